// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu's standard items and the focused text widget's own editing.
#include "platform/gui/BuiltInEditing.h"
#include "platform/gui/MenuDispatcher.h"

namespace fw {

void MenuDispatcher::enableEditItems()
{
    QWidget *text = BuiltInEditing::textWidgetFor(focusedControl());
    for (QAction *action : allItems()) {
        const QString name = action->objectName();
        if (!BuiltInEditing::isEditItem(name))
            continue;
        // An item that opts out of automatic enabling stays disabled until
        // a handler that knows it enables it.
        if (auto *item = qobject_cast<MenuItem *>(action); item && !item->AutoEnable)
            continue;
        action->setEnabled(text && BuiltInEditing::canPerform(text, name));
    }
}

bool MenuDispatcher::dispatchEditItem(const QString &name)
{
    QList<MenuTarget *> chain = targetChain();
    QWidget *focus = focusedControl();
    // The focused control's own handler comes first, so a control can
    // replace the toolkit's editing (or refuse it).
    if (focus && !chain.isEmpty() && dynamic_cast<MenuTarget *>(focus) == chain.first()) {
        if (chain.takeFirst()->handleMenuItem(name))
            return true;
    }
    if (BuiltInEditing::perform(BuiltInEditing::textWidgetFor(focus), name))
        return true;
    for (MenuTarget *target : std::as_const(chain)) {
        if (target->handleMenuItem(name))
            return true;
    }
    return m_application && m_application->handleMenuItem(name);
}

} // namespace fw
