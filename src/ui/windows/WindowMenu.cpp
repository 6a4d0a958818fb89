// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/WindowMenu.h"

#include "platform/gui/WindowRegistry.h"
#include "ui/windows/WindowTVX.h"

#include <QHash>
#include <QMenu>

namespace {
// The menu model keeps the Window menu under this name; WindowMenu and buildWindowMenu both look
// it up by it.
const QString kWindowMenu = QStringLiteral("WindowMenu");

// Returns null for anything but a visible WindowTVX that wants to be listed and has a document or
// metal frame. Both passes use it, so they agree on which windows count.
WindowTVX *listedWindow(QWidget *widget)
{
    auto *window = qobject_cast<WindowTVX *>(widget);
    if (!window || !window->isVisible() || !window->IncludeInWindowMenu)
        return nullptr;
    const fw::FrameType frame = window->frameType();
    if (frame != fw::FrameType::Document && frame != fw::FrameType::Metal)
        return nullptr;
    return window;
}
} // namespace

MenuItem_Window::MenuItem_Window(QObject *parent)
    : fw::MenuItem(parent)
{
}

bool MenuItem_Window::Event_Action()
{
    fw::WindowRegistry &registry = fw::WindowRegistry::instance();
    // The Tag holds the handle set by WindowMenuCreate. The registry is scanned in order, and the
    // first window with that handle is shown.
    const qint32 handle = Tag.toInt();
    for (int i = 0; i < registry.windowCount(); ++i) {
        auto *window = qobject_cast<WindowTVX *>(registry.window(i));
        if (window && window->Handle() == handle) {
            window->Show(QString(), false);
            return true;
        }
    }
    // No window has that handle any more, so the choice is reported as not handled.
    return false;
}

namespace CoreBasicUI {

QMenu *WindowMenu()
{
    return fw::MenuDispatcher::instance().menu(kWindowMenu);
}

QMenu *buildWindowMenu()
{
    fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
    // A second call returns the menu already there and does not add its items again.
    if (QMenu *existing = menus.menu(kWindowMenu))
        return existing;
    QMenu *menu = menus.addMenu(kWindowMenu, QObject::tr("Window"));
    menus.addItem(menu, QStringLiteral("WindowMinimize"), QObject::tr("Minimize"),
                  QKeySequence(Qt::CTRL | Qt::Key_M), false);
    menus.addItem(menu, QStringLiteral("WindowZoom"), QObject::tr("Zoom"), QKeySequence(), false);
    menus.addSeparator(menu, QStringLiteral("UntitledSeparator0"));
    menus.addItem(menu, QStringLiteral("WindowBringAlltoFront"), QObject::tr("Bring All to Front"),
                  QKeySequence(), false);
    menus.addSeparator(menu, QStringLiteral("UntitledSeparator1"));
    return menu;
}

void WindowMenuCreate()
{
    QMenu *menu = WindowMenu();
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    // Only window entries are removed, so the fixed items and separators stay. Each removed entry
    // is also deleted, because removing an action from a menu does not free it.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (qobject_cast<MenuItem_Window *>(*it)) {
            menu->removeAction(*it);
            delete *it;
        }
    }
    fw::WindowRegistry &registry = fw::WindowRegistry::instance();
    for (int i = 0; i < registry.windowCount(); ++i) {
        WindowTVX *window = listedWindow(registry.window(i));
        if (!window)
            continue;
        auto *entry = new MenuItem_Window(menu);
        entry->setText(fw::escapedMnemonicText(window->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(false);
        // Only the handle links the entry to its window; Event_Action and WindowMenuEnable look
        // the window up again by it.
        entry->Tag = window->Handle();
        entry->setEnabled(false);
        // With AutoEnable off, generic enabling leaves the entry alone; only WindowMenuEnable
        // turns it on.
        entry->AutoEnable = false;
        fw::MenuDispatcher::instance().appendItem(menu, entry);
    }
}

void WindowMenuEnable()
{
    QMenu *menu = WindowMenu();
    fw::WindowRegistry &registry = fw::WindowRegistry::instance();
    QHash<qint32, WindowTVX *> listed;
    qint32 frontHandle = 0;
    for (int i = 0; i < registry.windowCount(); ++i) {
        WindowTVX *window = listedWindow(registry.window(i));
        if (!window)
            continue;
        listed.insert(window->Handle(), window);
        // Only the registry's first window can be the front one. If it is not listed or is
        // minimized, frontHandle keeps 0.
        if (i == 0 && !window->IsMinimizedTVX())
            frontHandle = window->Handle();
    }
    if (!menu)
        return;
    QAction *bringAllToFront = fw::MenuDispatcher::instance().item(QStringLiteral("WindowBringAlltoFront"));
    const QList<QAction *> items = menu->actions();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (auto *entry = qobject_cast<MenuItem_Window *>(*it)) {
            // An entry whose window is no longer listed keeps its state from before, which is
            // disabled when it is fresh from WindowMenuCreate.
            WindowTVX *window = listed.value(entry->Tag.toInt());
            if (!window)
                continue;
            entry->setChecked(!window->IsMinimizedTVX() && window->Handle() == frontHandle);
            entry->setText(fw::escapedMnemonicText(window->windowTitle()));
            entry->setEnabled(true);
        }
        // This runs once per action in the menu, so Bring All to Front is enabled whenever the
        // menu holds any action at all.
        if (bringAllToFront)
            bringAllToFront->setEnabled(true);
    }
}

} // namespace CoreBasicUI
