// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/MenuDispatcher.h"

#include "platform/gui/BuiltInEditing.h"

#include <QApplication>
#include <QKeyEvent>

namespace fw {

QString escapedMnemonicText(const QString &plain)
{
    QString escaped = plain;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

MenuItem::MenuItem(QObject *parent)
    : QAction(parent)
{
}

MenuItem::MenuItem(const QString &name, const QString &text, QObject *parent)
    : QAction(text, parent)
{
    setObjectName(name);
}

MenuDispatcher &MenuDispatcher::instance()
{
    static MenuDispatcher *dispatcher = new MenuDispatcher;
    return *dispatcher;
}

namespace {

bool isMenuWidget(const QWidget *widget)
{
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget);
}

} // namespace

MenuDispatcher::MenuDispatcher()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        setParent(app);
    }
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

void MenuDispatcher::focusMoved(QWidget *now)
{
    if (now && !isMenuWidget(now))
        m_lastControl = now;
}

QWidget *MenuDispatcher::focusedControl()
{
    QWidget *window = commandWindow();
    QWidget *focus = QApplication::focusWidget();
    // The menu bar answers no command: they are the control's that had the
    // focus before it.
    if (isMenuWidget(focus))
        focus = instance().m_lastControl;
    return window && focus && focus->window() == window ? focus : nullptr;
}

QMenu *MenuDispatcher::addMenu(const QString &name, const QString &title)
{
    if (QMenu *existing = menu(name))
        return existing;
    // The menus belong to no window: every window's bar shows them, and a
    // window that closes must not take them along.
    auto *created = new QMenu(title);
    created->setObjectName(name);
    connect(this, &QObject::destroyed, created, &QObject::deleteLater);
    watchMenu(created);
    m_menus.append(created);
    for (const QPointer<QMenuBar> &bar : std::as_const(m_bars)) {
        if (bar)
            bar->addMenu(created);
    }
    return created;
}

QMenu *MenuDispatcher::menu(const QString &name) const
{
    for (const QPointer<QMenu> &menu : m_menus) {
        if (menu && menu->objectName() == name)
            return menu;
    }
    return nullptr;
}

QList<QMenu *> MenuDispatcher::menus() const
{
    QList<QMenu *> result;
    for (const QPointer<QMenu> &menu : m_menus) {
        if (menu)
            result.append(menu);
    }
    return result;
}

MenuItem *MenuDispatcher::addItem(QMenu *menu, const QString &name, const QString &text,
                                  const QKeySequence &shortcut, bool autoEnable)
{
    auto *item = new MenuItem(name, text, menu);
    item->AutoEnable = autoEnable;
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    appendItem(menu, item);
    return item;
}

QAction *MenuDispatcher::addSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

void MenuDispatcher::appendItem(QMenu *menu, QAction *item)
{
    if (!item->parent())
        item->setParent(menu);
    menu->addAction(item);
    if (QMenu *submenu = item->menu())
        watchMenu(submenu);
    route(item);
    attachShortcutItem(item);
}

void MenuDispatcher::route(QAction *item)
{
    // An item appended twice (moved between menus) is still routed once.
    if (item->property("fwRouted").toBool())
        return;
    item->setProperty("fwRouted", true);
    connect(item, &QAction::triggered, this, [this, item] { dispatch(item); });
}

void MenuDispatcher::watchMenu(QMenu *menu)
{
    connect(menu, &QMenu::aboutToShow, this, &MenuDispatcher::runEnablingPass, Qt::UniqueConnection);
}

QAction *MenuDispatcher::item(const QString &name) const
{
    for (QAction *action : allItems()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

QList<QAction *> MenuDispatcher::allItems() const
{
    QList<QAction *> result;
    QList<QMenu *> pending = menus();
    while (!pending.isEmpty()) {
        QMenu *current = pending.takeFirst();
        for (QAction *action : current->actions()) {
            result.append(action);
            if (QMenu *submenu = action->menu())
                pending.append(submenu);
        }
    }
    return result;
}

QMenuBar *MenuDispatcher::createMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    for (QMenu *menu : menus())
        bar->addMenu(menu);
    m_bars.append(bar);
    return bar;
}

void MenuDispatcher::setApplicationTarget(MenuTarget *target)
{
    m_application = target;
}

MenuTarget *MenuDispatcher::applicationTarget() const
{
    return m_application;
}

QWidget *MenuDispatcher::commandWindow()
{
    return QApplication::activeWindow();
}

QList<MenuTarget *> MenuDispatcher::targetChain()
{
    // From the focused control outwards to its window.
    QList<MenuTarget *> chain;
    QWidget *window = commandWindow();
    if (!window)
        return chain;
    QWidget *widget = focusedControl();
    if (!widget)
        widget = window;
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (auto *target = dynamic_cast<MenuTarget *>(widget))
            chain.append(target);
    }
    return chain;
}

void MenuDispatcher::runEnablingPass()
{
    const QList<QAction *> items = allItems();
    for (QAction *action : items) {
        if (action->isSeparator() || action->menu())
            continue;
        auto *item = qobject_cast<MenuItem *>(action);
        action->setEnabled(!item || item->AutoEnable);
    }
    enableEditItems();
    if (m_application)
        m_application->enableMenuItems();
    // The window first, the focused control last: the innermost has the
    // last word, as it has the first word when a command is chosen.
    const QList<MenuTarget *> chain = targetChain();
    for (auto it = chain.crbegin(); it != chain.crend(); ++it)
        (*it)->enableMenuItems();
    // The handlers may have rebuilt entries (a list of recent files): the
    // items' own events go to the items as they stand now.
    for (QAction *action : allItems()) {
        if (auto *item = qobject_cast<MenuItem *>(action))
            item->Event_EnableMenu();
    }
}

bool MenuDispatcher::dispatch(QAction *item)
{
    if (!item)
        return false;
    const QPointer<QAction> guard(item);
    if (auto *own = qobject_cast<MenuItem *>(item); own && own->Event_Action())
        return true;
    if (!guard)
        return true;
    const QString name = item->objectName();
    if (BuiltInEditing::isEditItem(name))
        return dispatchEditItem(name);
    for (MenuTarget *target : targetChain()) {
        if (target->handleMenuItem(name))
            return true;
    }
    return m_application && m_application->handleMenuItem(name);
}

bool MenuDispatcher::matchesShortcut(const QKeySequence &keys) const
{
    for (QAction *action : allItems()) {
        for (const QKeySequence &shortcut : action->shortcuts()) {
            if (shortcut.matches(keys) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return false;
}

bool MenuDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Qt asks the focus object whether it wants a key before it looks for a
    // shortcut; that is the moment to bring the items' states up to date, so
    // a shortcut fires exactly when its item would be enabled in the menu.
    if (event->type() == QEvent::ShortcutOverride && watched == QGuiApplication::focusObject()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (matchesShortcut(QKeySequence(key->keyCombination())))
            runEnablingPass();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fw

namespace {
// From the moment the application object exists: every window must be seen
// from its first event on.
void createMenuDispatcher()
{
    fw::MenuDispatcher::instance();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(createMenuDispatcher)
