// SPDX-License-Identifier: GPL-3.0-or-later
// The setters and factories of the classes that exist: the framework's
// controls, the timers, the canvases of the window kit, the toolbar facade,
// the framework toolbar and the window itself.
#include "ui/layout/CheckBox.h"
#include "ui/layout/Label.h"
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutSetters.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/layout/RadioButton.h"
#include "ui/layout/ScrollBar.h"
#include "ui/layout/Separator.h"
#include "ui/layout/WindowContentSize.h"
#include "ui/services/AlertCanvas.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/windows/ControlRegistry.h"
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/NSToolbarTVX.h"
#include "ui/windows/WindowTVX.h"

#include <QMenuBar>

using LayoutSetters::as;
using LayoutSetters::call;
using LayoutSetters::keep;
using LayoutSetters::widgetFactory;

namespace {

// Gives back the window the layout is built for, or throws LayoutDescriptionError when the context
// has none. The what text names the thing in the message, so requireOwner(context, "timer") fails
// with "A timer needs a window to belong to." The timer factories and the radio button hook both
// depend on it.
QObject *requireOwner(const LayoutContext &context, const char *what)
{
    if (!context.owner)
        throw LayoutDescriptionError(QStringLiteral("A %1 needs a window to belong to.").arg(QLatin1String(what)));
    return context.owner;
}

// The page panel's count and current value go straight to its own setters. Its shared visual
// setters are added later, in bindFrameworkClasses.
void bindPagePanel(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"PagePanel");
    t.bind(u"PanelCount", call(&fw::PagePanel::setPanelCount, "PagePanel"));
    t.bind(u"Value", call(&fw::PagePanel::setValue, "PagePanel"));
    classes.setFactory(QStringLiteral("PagePanel"), widgetFactory<fw::PagePanel>());
}

void bindCheckBox(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"CheckBox");
    t.bind(u"Caption", call(&fw::CheckBox::setCaption, "CheckBox"));
    t.bind(u"State", call(&fw::CheckBox::setState, "CheckBox"));
    t.bind(u"Value", call(&fw::CheckBox::setValue, "CheckBox"));
    classes.setFactory(QStringLiteral("CheckBox"), widgetFactory<fw::CheckBox>());
}

void bindLabel(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"Label");
    t.bind(u"Text", call(&fw::Label::setText, "Label"));
    t.bind(u"TextAlign", call(&fw::Label::setTextAlign, "Label"));
    t.bind(u"TextColor", call(&fw::Label::setTextColor, "Label"));
    t.bind(u"MultiLine", call(&fw::Label::setMultiLine, "Label"));
    t.bind(u"Selectable", call(&fw::Label::setSelectable, "Label"));
    t.bind(u"Transparent", call(&fw::Label::setTransparent, "Label"));
    classes.setFactory(QStringLiteral("Label"), widgetFactory<fw::Label>());
}

void bindRadioButton(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"RadioButton");
    t.bind(u"Caption", call(&fw::RadioButton::setCaption, "RadioButton"));
    t.bind(u"Value", call(&fw::RadioButton::setValue, "RadioButton"));
    classes.setFactory(QStringLiteral("RadioButton"), widgetFactory<fw::RadioButton>());
    // The members of one set are one exclusive group; a radio button of no
    // set goes with the others of its parent, as Qt does by itself.
    classes.setPlacedHook(QStringLiteral("RadioButton"),
                          [](QObject *control, const LayoutContext &context, const QString &name) {
                              // The hook runs once a radio button has been placed. A button that
                              // ControlRegistry gives no index to stops here and never reaches
                              // joinSet.
                              if (ControlRegistry::controlIndex(control) == ControlRegistry::NoIndex)
                                  return;
                              // joinSet gets the button, its window and the name the hook
                              // receives. With no owner in the context, requireOwner throws before
                              // any set is joined.
                              fw::RadioButton::joinSet(as<fw::RadioButton>(control, "RadioButton"),
                                                       requireOwner(context, "radio button set"), name);
                          });
}

void bindScrollBar(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"ScrollBar");
    t.bind(u"Minimum", call(&fw::ScrollBar::setMinimum, "ScrollBar"));
    t.bind(u"Value", call(&fw::ScrollBar::setValue, "ScrollBar"));
    t.bind(u"Maximum", call(&fw::ScrollBar::setMaximum, "ScrollBar"));
    t.bind(u"LineStep", call(&fw::ScrollBar::setSingleStep, "ScrollBar"));
    t.bind(u"PageStep", call(&fw::ScrollBar::setPageStep, "ScrollBar"));
    t.bind(u"LiveScroll", call(&fw::ScrollBar::setTracking, "ScrollBar"));
    t.bind(u"AcceptFocus", call(&fw::ScrollBar::setAcceptFocus, "ScrollBar"));
    classes.setFactory(QStringLiteral("ScrollBar"), widgetFactory<fw::ScrollBar>());
}

void bindTimers(LayoutClasses &classes)
{
    // Timer and TimerChangePaneCheck share the Mode and Period setters, both cast under the Timer
    // name. The pane check's table is then fetched again to add its three fields of its own.
    for (const QString &name : {QStringLiteral("Timer"), QStringLiteral("TimerChangePaneCheck")}) {
        PropertyTable &t = classes.table(name);
        t.bind(u"Mode", call(&Timer::setMode, "Timer"));
        t.bind(u"Period", call(&Timer::setPeriod, "Timer"));
    }
    PropertyTable &paneCheck = classes.table(u"TimerChangePaneCheck");
    // Each of the three fields takes value.toInt(), so a value that does not convert to a number
    // stores 0.
    paneCheck.bind(u"FinalWidth", [](QObject *object, const QVariant &value) {
        as<TimerChangePaneCheck>(object, "TimerChangePaneCheck")->FinalWidth = value.toInt();
    });
    paneCheck.bind(u"FinalHeight", [](QObject *object, const QVariant &value) {
        as<TimerChangePaneCheck>(object, "TimerChangePaneCheck")->FinalHeight = value.toInt();
    });
    paneCheck.bind(u"DestinationPanel", [](QObject *object, const QVariant &value) {
        as<TimerChangePaneCheck>(object, "TimerChangePaneCheck")->DestinationPanel = value.toInt();
    });
    // A timer knows its window through its parent.
    classes.setFactory(QStringLiteral("Timer"), [](const LayoutContext &context) -> QObject * {
        return new Timer(requireOwner(context, "timer"));
    });
    // Both timer kinds take the owner as their QObject parent, so a context without a window
    // throws rather than making a timer with no window.
    classes.setFactory(QStringLiteral("TimerChangePaneCheck"), [](const LayoutContext &context) -> QObject * {
        return new TimerChangePaneCheck(requireOwner(context, "timer"));
    });
}

void bindToolbars(LayoutClasses &classes)
{
    PropertyTable &facade = classes.table(u"CrossToolbarTVX");
    // These names are bound through keep and reach no setter of CrossToolbarTVX.
    for (const QString &name : {QStringLiteral("_mInitialParent"), QStringLiteral("_mPanelIndex"),
                                QStringLiteral("_mName"), QStringLiteral("_mIndex"), QStringLiteral("PanelIndex"),
                                QStringLiteral("TabPanelIndex")}) {
        facade.bind(name, keep(name));
    }
    // Scaling is written straight to the facade's field as an integer, and a value that does not
    // convert becomes 0.
    facade.bind(u"Scaling", [](QObject *object, const QVariant &value) {
        as<CrossToolbarTVX>(object, "CrossToolbarTVX")->Scaling = value.toInt();
    });
    classes.setFactory(QStringLiteral("CrossToolbarTVX"), [](const LayoutContext &context) -> QObject * {
        // qobject_cast gives null both when the owner is missing and when it is not a WindowTVX.
        // Either case therefore throws here, and no toolbar is built without a program window.
        auto *window = qobject_cast<WindowTVX *>(context.owner);
        if (!window)
            throw LayoutDescriptionError(QStringLiteral("A toolbar control needs a program window."));
        return new CrossToolbarTVX(window);
    });
    // The framework toolbar gets only a factory here. The loop in bindFrameworkClasses gives it
    // its table entries.
    classes.setFactory(QStringLiteral("FWToolbarTVX"), widgetFactory<FWToolbarTVX>());
}

void bindWindow(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"Window");
    auto window = [](QObject *object) { return as<WindowTVX>(object, "Window"); };
    // Every size and size-limit setter below goes to the window's WindowContentSize, which is
    // looked up anew on each call.
    auto content = [window](QObject *object) { return WindowContentSize::of(window(object)); };
    // The frame a window has is its class's, chosen when it is made; the
    // others have no meaning on Linux.
    for (const QString &name : {QStringLiteral("Placement"), QStringLiteral("Frame"), QStringLiteral("Composite"),
                                QStringLiteral("LiveResize"), QStringLiteral("FullScreenButton"),
                                QStringLiteral("MacProcId")}) {
        t.bind(name, keep(name));
    }
    t.bind(u"Width", [content](QObject *o, const QVariant &v) { content(o)->setContentWidth(v.toInt()); });
    t.bind(u"Height", [content](QObject *o, const QVariant &v) { content(o)->setContentHeight(v.toInt()); });
    t.bind(u"MinWidth",
           [content](QObject *o, const QVariant &v) { content(o)->setContentMinimumWidth(v.toInt()); });
    t.bind(u"MinHeight",
           [content](QObject *o, const QVariant &v) { content(o)->setContentMinimumHeight(v.toInt()); });
    t.bind(u"MaxWidth",
           [content](QObject *o, const QVariant &v) { content(o)->setContentMaximumWidth(v.toInt()); });
    t.bind(u"MaxHeight",
           [content](QObject *o, const QVariant &v) { content(o)->setContentMaximumHeight(v.toInt()); });
    // HasBackColor is only kept. The BackColor setter reads it back with property(), so a
    // description must give it before BackColor for the colour to show.
    t.bind(u"HasBackColor", keep(QStringLiteral("HasBackColor")));
    // The colour is always stored on the window as a property, but the content area is painted
    // only when HasBackColor reads true. An unset HasBackColor gives an invalid QVariant, whose
    // toBool() is false, so the colour stays unpainted.
    t.bind(u"BackColor", [window](QObject *o, const QVariant &v) {
        o->setProperty("BackColor", v);
        if (!o->property("HasBackColor").toBool())
            return;
        QWidget *area = window(o)->contentArea();
        QPalette colors = area->palette();
        colors.setColor(QPalette::Window, v.value<QColor>());
        area->setPalette(colors);
        // Setting the palette alone draws nothing. Auto-fill makes the area paint its Window role
        // behind its children.
        area->setAutoFillBackground(true);
    });
    t.bind(u"Title", [window](QObject *o, const QVariant &v) { window(o)->setWindowTitle(v.toString()); });
    t.bind(u"Visible", [window](QObject *o, const QVariant &v) {
        // Show is queued to the window's event loop, so it runs after the current build returns.
        // Hiding happens at once, and is skipped on a window that is not visible.
        WindowTVX *target = window(o);
        // A window is shown once it is built, never halfway through.
        if (v.toBool())
            QMetaObject::invokeMethod(target, [target] { target->Show(); }, Qt::QueuedConnection);
        else if (target->isVisible())
            target->hide();
    });
    t.bind(u"FullScreen", [window](QObject *o, const QVariant &v) {
        WindowTVX *target = window(o);
        // windowState() returns a copy, and setFlag changes only its full-screen bit. A maximized
        // or minimized flag therefore survives when full screen is set or cleared.
        target->setWindowState(target->windowState().setFlag(Qt::WindowFullScreen, v.toBool()));
    });
    t.bind(u"MenuBarVisible", [window](QObject *o, const QVariant &v) {
        // A window without a menu widget ignores the value.
        if (QWidget *bar = window(o)->menuWidget())
            bar->setVisible(v.toBool());
    });
    t.bind(u"CloseButton", [window](QObject *o, const QVariant &v) { window(o)->setHasCloseBoxTVX(v.toBool()); });
    t.bind(u"Resizeable", [window](QObject *o, const QVariant &v) { window(o)->setResizeableTVX(v.toBool()); });
    t.bind(u"MaximizeButton",
           [window](QObject *o, const QVariant &v) { window(o)->setHasMaximizeBoxTVX(v.toBool()); });
    t.bind(u"MinimizeButton",
           [window](QObject *o, const QVariant &v) { window(o)->setHasMinimizeBoxTVX(v.toBool()); });
}

} // namespace

// Each class's own setters and factory are bound first. The loop below then adds the shared visual
// setters for the widget classes, and the calls after it add identity setters for the toolbar
// facade and canvas setters for the two canvases. The timers and the window get none of these
// shared sets.
void LayoutClasses::bindFrameworkClasses()
{
    bindPagePanel(*this);
    bindCheckBox(*this);
    bindLabel(*this);
    bindRadioButton(*this);
    bindScrollBar(*this);
    // Separator and ProgressWheel have no setters of their own. The loop below gives them the only
    // table entries they get here.
    setFactory(QStringLiteral("Separator"), widgetFactory<fw::Separator>());
    setFactory(QStringLiteral("ProgressWheel"), widgetFactory<fw::ProgressWheel>());
    bindTimers(*this);
    bindToolbars(*this);
    bindWindow(*this);

    // The two canvases of the window kit get only factories here. Their setters come from
    // bindVisualCommon and bindCanvasCommon below.
    setFactory(QStringLiteral("CanvasTVX"), widgetFactory<CanvasTVX>());
    setFactory(QStringLiteral("AlertCanvas"), widgetFactory<AlertCanvas>());

    // What every control of a kind stores the same way.
    for (const QString &name :
         {QStringLiteral("PagePanel"), QStringLiteral("CheckBox"), QStringLiteral("Label"),
          QStringLiteral("RadioButton"), QStringLiteral("Separator"), QStringLiteral("ScrollBar"),
          QStringLiteral("ProgressWheel"), QStringLiteral("FWToolbarTVX"), QStringLiteral("CanvasTVX"),
          QStringLiteral("AlertCanvas")}) {
        LayoutSetters::bindVisualCommon(table(name));
    }
    // The toolbar facade is left out of the visual loop and gets only the identity setters.
    LayoutSetters::bindIdentity(table(u"CrossToolbarTVX"));
    LayoutSetters::bindCanvasCommon(table(u"CanvasTVX"));
    LayoutSetters::bindCanvasCommon(table(u"AlertCanvas"));
}
