// SPDX-License-Identifier: GPL-3.0-or-later
#include "texttest_helper.h"

#include "platform/gui/MenuDispatcher.h"
#include "ui/text/EditSpeechMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The first six names fill the Edit menu and the last two the Speech menu, because installMenus
// splits this list with mid(0, 6) and mid(6); enabledMenuItems walks it in this same order, so its
// results list Edit items before Speech items.
const QStringList kMenuItems{"EditUndo",      "EditCut",          "EditCopy",  "EditPaste",
                             "EditClear",     "EditSelectAll",    "SpeechStartSpeaking",
                             "SpeechStopSpeaking"};

void installMenus()
{
    fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
    // The dispatcher is process-wide, so a second window in the same test program finds the Edit
    // menu already present and adds nothing twice.
    if (menus.menu(QStringLiteral("EditMenu")))
        return;
    QMenu *edit = menus.addMenu(QStringLiteral("EditMenu"), QStringLiteral("Edit"));
    for (const QString &name : kMenuItems.mid(0, 6))
        menus.addItem(edit, name, name);
    QMenu *speech = menus.addMenu(QStringLiteral("SpeechMenu"), QStringLiteral("Speech"));
    // As the menu bar will have them: enabled only by the focused control.
    for (const QString &name : kMenuItems.mid(6))
        menus.addItem(speech, name, name, QKeySequence(), false);
}

// Flattens a menu into seen. A separator becomes the prefix plus "-". A submenu is walked with its
// title and a slash added to the prefix, so "Speech" holding "Start Speaking" gives "Speech/Start
// Speaking". Only leaf actions are checked for being enabled, so a submenu title never appears by
// itself.
void collect(const QMenu *menu, const QString &prefix, ContextMenuSeen &seen)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            seen.entries.append(prefix + QStringLiteral("-"));
        } else if (action->menu()) {
            collect(action->menu(), prefix + action->text() + QLatin1Char('/'), seen);
        } else {
            seen.entries.append(prefix + action->text());
            if (action->isEnabled())
                seen.enabled.append(prefix + action->text());
        }
    }
}

// Depth-first search for a leaf whose text equals the caption, entering submenus where they stand,
// so the first match in menu order wins. Separators are skipped. The result is null when nothing
// matches, and a disabled action can still be returned.
QAction *findEntry(const QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions()) {
        if (action->menu()) {
            if (QAction *inner = findEntry(action->menu(), caption))
                return inner;
        } else if (!action->isSeparator() && action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

TextTestWindow::TextTestWindow()
{
    installMenus();
    setMenuBar(fw::MenuDispatcher::instance().createMenuBar(this));
    auto *content = new QWidget(this);
    new QVBoxLayout(content);
    setCentralWidget(content);
    // The recording speech becomes the global backend, and the clock reads m_microseconds. The
    // previous clock source is kept so the destructor can put it back.
    fw::Speech::setBackend(speech);
    m_previousClock = Clock::setSource([this] { return m_microseconds; });
    resize(400, 300);
    show();
    activateWindow();
    // An inactive window only warns here; tests that need focus then fail through focusOn.
    if (!QTest::qWaitForWindowActive(this))
        qWarning("The test window did not become active");
}

TextTestWindow::~TextTestWindow()
{
    Clock::setSource(m_previousClock);
    fw::Speech::setBackend(nullptr);
}

void TextTestWindow::addControl(QWidget *control)
{
    control->setParent(centralWidget());
    centralWidget()->layout()->addWidget(control);
    control->show();
}

void TextTestWindow::clear()
{
    // Only direct QWidget children are deleted; the QVBoxLayout is not a widget, so it stays for
    // the next addControl.
    for (QWidget *child : centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
}

bool focusOn(QWidget *widget)
{
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    // Focus arrives through the event loop, so this polls for up to 2000 ms; false means it never
    // came.
    return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000);
}

QStringList enabledMenuItems()
{
    // The pass runs first so that each item's enabled state matches the current focus before it is
    // read.
    fw::MenuDispatcher::instance().runEnablingPass();
    QStringList enabled;
    for (const QString &name : kMenuItems) {
        if (fw::MenuDispatcher::instance().item(name)->isEnabled())
            enabled.append(name);
    }
    return enabled;
}

bool chooseMenuItem(const QString &name)
{
    return fw::MenuDispatcher::instance().dispatch(fw::MenuDispatcher::instance().item(name));
}

ContextMenuSeen openContextMenu(QWidget *widget, const QString &choose, bool byMouse, QPoint at)
{
    ContextMenuSeen seen;
    // seen and choose are captured by reference. This holds only because the hook is replaced at
    // the end of this function. The hook records the menu and returns the entry to choose, or null
    // when no caption was given.
    const auto previous = EditSpeechMenu::setChoiceHook([&seen, &choose](QMenu *menu) -> QAction * {
        collect(menu, QString(), seen);
        return choose.isEmpty() ? nullptr : findEntry(menu, choose);
    });
    if (byMouse) {
        QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
    } else {
        // Without a mouse, a Keyboard-reason event is sent with the local point and its global
        // mapping.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
    }
    // Restoring the previous hook before returning stops later menus from writing into this call's
    // dead locals.
    EditSpeechMenu::setChoiceHook(previous);
    return seen;
}
