// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/MenuDispatcher.h"

namespace fw {

QAction *MenuDispatcher::item(const QString &name, qint32 index) const
{
    for (QAction *action : allItems()) {
        if (action->objectName() == name && indexOf(action) == index)
            return action;
    }
    return nullptr;
}

qint32 MenuDispatcher::indexOf(const QAction *item)
{
    if (!item)
        return -1;
    if (const auto *own = qobject_cast<const MenuItem *>(item); own && own->Index != -1)
        return own->Index;
    const QVariant index = item->property("Index");
    return index.isValid() ? index.toInt() : -1;
}

void MenuDispatcher::closeItem(QAction *item)
{
    if (!item)
        return;
    // Menus and windows hold the item by association only; each lets go.
    const QList<QObject *> holders = item->associatedObjects();
    for (QObject *holder : holders) {
        if (auto *widget = qobject_cast<QWidget *>(holder))
            widget->removeAction(item);
    }
    // The item may be closing itself from its own handler.
    item->deleteLater();
}

bool MenuDispatcher::answersOwnShortcut(const QAction *item)
{
    // An item whose sequence is shared shows it with a context that never
    // applies; the dispatcher's own action answers the key.
    return !item->shortcuts().isEmpty() && item->shortcutContext() == Qt::WindowShortcut;
}

void MenuDispatcher::attachShortcuts(QWidget *window)
{
    if (!window || m_shortcutWindows.contains(window))
        return;
    m_shortcutWindows.removeAll(nullptr);
    m_shortcutWindows.append(window);
    for (QAction *action : allItems()) {
        if (answersOwnShortcut(action))
            window->addAction(action);
    }
    for (QAction *shared : std::as_const(m_sharedShortcuts))
        window->addAction(shared);
}

void MenuDispatcher::attachShortcutItem(QAction *item)
{
    if (!answersOwnShortcut(item))
        return;
    for (const QPointer<QWidget> &window : std::as_const(m_shortcutWindows)) {
        if (window)
            window->addAction(item);
    }
}

void MenuDispatcher::shareShortcut(const QKeySequence &keys, const QList<QAction *> &items)
{
    QList<QPointer<QAction>> receivers;
    for (QAction *item : items) {
        if (!item)
            continue;
        // Shown in the menu, never matched: a menu's own widget never holds
        // the keyboard focus.
        item->setShortcutContext(Qt::WidgetShortcut);
        item->setShortcut(keys);
        for (const QPointer<QWidget> &window : std::as_const(m_shortcutWindows)) {
            if (window)
                window->removeAction(item);
        }
        receivers.append(item);
    }
    auto *shared = new QAction(this);
    shared->setObjectName(QStringLiteral("fwSharedShortcut"));
    shared->setShortcut(keys);
    connect(shared, &QAction::triggered, this, [this, receivers] {
        runEnablingPass();
        for (const QPointer<QAction> &receiver : receivers) {
            if (receiver && receiver->isEnabled() && receiver->isVisible()) {
                dispatch(receiver);
                return;
            }
        }
    });
    m_sharedShortcuts.append(shared);
    for (const QPointer<QWidget> &window : std::as_const(m_shortcutWindows)) {
        if (window)
            window->addAction(shared);
    }
}

} // namespace fw
