// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/LayoutEvents.h"

#include "platform/gui/Timer.h"
#include "ui/bars/BlueSearchBar.h"
#include "ui/bars/PopupCanvasTVX.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/LayoutSetters.h"
#include "ui/layout/RadioButton.h"
#include "ui/services/CanvasTVX.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/windows/CrossToolbarTVX.h"

#include <QHash>

namespace LayoutEvents {

namespace {

using Binder = std::function<void(QObject *control, const Handler &handler)>;

// Handler is a std::variant: get_if checks that the handler has the shape this event calls. The
// `!*found` check also refuses an empty function of the right shape. `what` only names the event
// in the error message.
template<typename Shape> const Shape &shaped(const Handler &handler, const QString &what)
{
    const Shape *found = std::get_if<Shape>(&handler);
    if (!found || !*found)
        throw LayoutDescriptionError(QStringLiteral("The handler of %1 does not take what the event gives.").arg(what));
    return *found;
}

template<typename Control> Control *control(QObject *object)
{
    // The Qt class name from the meta-object is passed to LayoutSetters::as together with the
    // object.
    return LayoutSetters::as<Control>(object, Control::staticMetaObject.className());
}

// An event that comes as a signal without arguments.
template<typename Control, typename Signal> Binder plainSignal(Signal signal, const char *what)
{
    // The handler's shape is checked before the control is cast, so a mismatched handler fails
    // with the handler error whatever the control is.
    return [signal, what](QObject *object, const Handler &handler) {
        const Plain run = shaped<Plain>(handler, QLatin1String(what));
        Control *target = control<Control>(object);
        // The control itself is the connection's context, so the connection ends when the control
        // is destroyed. The handler is captured by value and so stays alive after binding.
        QObject::connect(target, signal, target, [run, target] { run(target); });
    };
}

// An event the control raises through a holder function without arguments.
template<typename Control> Binder plainHolder(std::function<void()> Control::Handlers::*slot, const char *what)
{
    return [slot, what](QObject *object, const Handler &handler) {
        const Plain run = shaped<Plain>(handler, QLatin1String(what));
        Control *target = control<Control>(object);
        // The handler is assigned into the control's `on` holder. This replaces any earlier
        // handler for that event, whereas connect adds another one.
        target->on.*slot = [run, target] { run(target); };
    };
}

QHash<QString, Binder> makeBinders()
{
    // Keys are "Class.Event" and are matched exactly, letter case included.
    QHash<QString, Binder> b;
    b.insert(QStringLiteral("CheckBox.Action"), plainSignal<fw::CheckBox>(&fw::CheckBox::action, "Action"));
    b.insert(QStringLiteral("RadioButton.Action"), plainSignal<fw::RadioButton>(&fw::RadioButton::action, "Action"));
    // A row chosen, or the choice set by code.
    b.insert(QStringLiteral("PopupMenuTVX.Change"),
             plainSignal<PopupMenuTVX>(&QComboBox::currentIndexChanged, "Change"));
    b.insert(QStringLiteral("ComboBoxUndo.Change"),
             plainSignal<ComboBoxUndo>(&QComboBox::currentIndexChanged, "Change"));
    b.insert(QStringLiteral("ComboBoxUndo.TextChanged"),
             plainHolder<ComboBoxUndo>(&ComboBoxUndo::Handlers::TextChanged, "TextChanged"));
    b.insert(QStringLiteral("TextFieldUndo.TextChange"),
             plainHolder<TextFieldUndo>(&TextFieldUndo::Handlers::TextChange, "TextChange"));
    b.insert(QStringLiteral("TextAreaUndo.TextChange"),
             plainHolder<TextAreaUndo>(&TextAreaUndo::Handlers::TextChange, "TextChange"));
    b.insert(QStringLiteral("TextAreaUndo.GotFocus"),
             plainHolder<TextAreaUndo>(&TextAreaUndo::Handlers::GotFocus, "GotFocus"));
    b.insert(QStringLiteral("TextAreaUndo.LostFocus"),
             plainHolder<TextAreaUndo>(&TextAreaUndo::Handlers::LostFocus, "LostFocus"));
    // The insertion point moved or the selection changed.
    b.insert(QStringLiteral("TextAreaUndo.SelChange"), [](QObject *object, const Handler &handler) {
        const Plain run = shaped<Plain>(handler, QStringLiteral("SelChange"));
        auto *area = control<TextAreaUndo>(object);
        QObject::connect(area, &QTextEdit::cursorPositionChanged, area, [run, area] { run(area); });
        QObject::connect(area, &QTextEdit::selectionChanged, area, [run, area] { run(area); });
    });
    b.insert(QStringLiteral("CanvasTVX.Open"), plainHolder<CanvasTVX>(&CanvasTVX::Handlers::Open, "Open"));

    b.insert(QStringLiteral("UtilityButtonBar.Action"), [](QObject *object, const Handler &handler) {
        const Pair run = shaped<Pair>(handler, QStringLiteral("Action"));
        auto *piece = control<UtilityButtonBar>(object);
        // The bar's two integers are passed on unchanged after the control.
        QObject::connect(piece, &UtilityButtonBar::Action, piece,
                         [run, piece](qint32 x, qint32 y) { run(piece, x, y); });
    });
    b.insert(QStringLiteral("UtilityButtonBar.ProvideIcons"), [](QObject *object, const Handler &handler) {
        const Icon run = shaped<Icon>(handler, QStringLiteral("ProvideIcons"));
        auto *piece = control<UtilityButtonBar>(object);
        // This event returns a value: whatever the handler returns becomes ProvideIcons' result.
        piece->ProvideIcons = [run, piece] { return run(piece); };
    });
    b.insert(QStringLiteral("TexturedButtonTVX.Action"), [](QObject *object, const Handler &handler) {
        const Pair run = shaped<Pair>(handler, QStringLiteral("Action"));
        auto *button = control<TexturedButtonTVX>(object);
        QObject::connect(button, &TexturedButtonTVX::Action, button,
                         [run, button](qint32 x, qint32 y) { run(button, x, y); });
    });
    b.insert(QStringLiteral("PopupCanvasTVX.HandlePopupMenu"), [](QObject *object, const Handler &handler) {
        const Pair run = shaped<Pair>(handler, QStringLiteral("HandlePopupMenu"));
        auto *popup = control<PopupCanvasTVX>(object);
        // A plain member function on the popup, not a signal, so binding again replaces the
        // earlier handler.
        popup->HandlePopupMenu = [run, popup](qint32 x, qint32 y) { run(popup, x, y); };
    });

    b.insert(QStringLiteral("SidebarListbox.Change"),
             plainHolder<SidebarListbox>(&SidebarListbox::Handlers::Change, "Change"));
    b.insert(QStringLiteral("SidebarListbox.DoubleClick"),
             plainHolder<SidebarListbox>(&SidebarListbox::Handlers::DoubleClick, "DoubleClick"));
    b.insert(QStringLiteral("SidebarListbox.Open"),
             plainHolder<SidebarListbox>(&SidebarListbox::Handlers::Open, "Open"));
    b.insert(QStringLiteral("SidebarListbox.KeyDown"), [](QObject *object, const Handler &handler) {
        const Key run = shaped<Key>(handler, QStringLiteral("KeyDown"));
        auto *list = control<SidebarListbox>(object);
        // The handler's return value is passed back to the list as KeyDown's result.
        list->on.KeyDown = [run, list](const QString &key) { return run(list, key); };
    });
    b.insert(QStringLiteral("SidebarListbox.CellAction"), [](QObject *object, const Handler &handler) {
        const Pair run = shaped<Pair>(handler, QStringLiteral("CellAction"));
        auto *list = control<SidebarListbox>(object);
        list->on.CellAction = [run, list](qint32 row, qint32 column) { run(list, row, column); };
    });
    b.insert(QStringLiteral("SidebarListbox.CellTextPaint"), [](QObject *object, const Handler &handler) {
        const CellTextPaint run = shaped<CellTextPaint>(handler, QStringLiteral("CellTextPaint"));
        auto *list = control<SidebarListbox>(object);
        // The graphics object is passed by reference through to the handler, together with the
        // cell and its coordinates; the handler's result goes back to the list.
        list->on.CellTextPaint = [run, list](Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y) {
            return run(list, g, row, column, x, y);
        };
    });
    b.insert(QStringLiteral("SidebarListbox.CellBackgroundPaint"), [](QObject *object, const Handler &handler) {
        const CellBackgroundPaint run = shaped<CellBackgroundPaint>(handler, QStringLiteral("CellBackgroundPaint"));
        auto *list = control<SidebarListbox>(object);
        list->on.CellBackgroundPaint = [run, list](Graphics &g, qint32 row, qint32 column) {
            return run(list, g, row, column);
        };
    });
    b.insert(QStringLiteral("SidebarListbox.DragReorderRows"), [](QObject *object, const Handler &handler) {
        const Reorder run = shaped<Reorder>(handler, QStringLiteral("DragReorderRows"));
        auto *list = control<SidebarListbox>(object);
        // The handler gets the drop position and the parent row, and its result goes back to the
        // list.
        list->on.DragReorderRows = [run, list](qint32 position, qint32 parentRow) {
            return run(list, position, parentRow);
        };
    });
    b.insert(QStringLiteral("SidebarListbox.DropObject"), [](QObject *object, const Handler &handler) {
        const Drop run = shaped<Drop>(handler, QStringLiteral("DropObject"));
        auto *list = control<SidebarListbox>(object);
        // The dropped file list is passed on to the handler.
        list->on.DropObject = [run, list](const QStringList &files) { run(list, files); };
    });
    b.insert(QStringLiteral("SidebarListbox.GetCustomRowIcon"), [](QObject *object, const Handler &handler) {
        const RowIcon run = shaped<RowIcon>(handler, QStringLiteral("GetCustomRowIcon"));
        auto *list = control<SidebarListbox>(object);
        // The handler's result for the row is returned to the list as its custom icon.
        list->on.GetCustomRowIcon = [run, list](qint32 row) { return run(list, row); };
    });

    b.insert(QStringLiteral("BlueSearchBar.SearchBegin"), [](QObject *object, const Handler &handler) {
        const Text run = shaped<Text>(handler, QStringLiteral("SearchBegin"));
        auto *bar = control<BlueSearchBar>(object);
        // The search text arrives with the signal and is passed on to the handler.
        QObject::connect(bar, &BlueSearchBar::SearchBegin, bar, [run, bar](const QString &text) { run(bar, text); });
    });
    b.insert(QStringLiteral("BlueSearchBar.PopulateDropDown"), [](QObject *object, const Handler &handler) {
        const DropDown run = shaped<DropDown>(handler, QStringLiteral("PopulateDropDown"));
        auto *bar = control<BlueSearchBar>(object);
        // The menu pointer is passed by reference, so the handler may set or replace the menu the
        // bar then uses.
        bar->PopulateDropDown = [run, bar](QMenu *&menu) { return run(bar, menu); };
    });

    b.insert(QStringLiteral("Timer.Action"), plainSignal<Timer>(&Timer::action, "Action"));
    // A second class name using the same binder: the control is still cast as Timer and its action
    // signal is connected.
    b.insert(QStringLiteral("TimerChangePaneCheck.Action"), plainSignal<Timer>(&Timer::action, "Action"));
    b.insert(QStringLiteral("CrossToolbarTVX.Action"), [](QObject *object, const Handler &handler) {
        const ToolbarItem run = shaped<ToolbarItem>(handler, QStringLiteral("Action"));
        auto *toolbar = control<CrossToolbarTVX>(object);
        // The clicked toolbar item is passed to the handler together with the toolbar.
        toolbar->Action = [run, toolbar](const CrossToolbarItemPtr &item) { run(toolbar, item); };
    });
    return b;
}

const QHash<QString, Binder> &binders()
{
    // The table is built once, on first use, and is read only after that.
    static const QHash<QString, Binder> all = makeBinders();
    return all;
}

QString keyOf(QStringView className, QStringView event)
{
    // For example, "CheckBox" and "Action" give the key "CheckBox.Action".
    return className.toString() + QLatin1Char('.') + event.toString();
}

} // namespace

bool knows(QStringView className, QStringView event)
{
    // Lets a caller test for an event before binding, without catching an exception.
    return binders().contains(keyOf(className, event));
}

void bind(QStringView className, QObject *control, QStringView event, const Handler &handler)
{
    const auto found = binders().constFind(keyOf(className, event));
    // An unknown class and event pair throws here; a known one can still throw inside the binder
    // when the handler's shape does not match.
    if (found == binders().constEnd()) {
        throw LayoutDescriptionError(
            QStringLiteral("Controls of class %1 raise no event %2.").arg(className.toString(), event.toString()));
    }
    (*found)(control, handler);
}

} // namespace LayoutEvents
