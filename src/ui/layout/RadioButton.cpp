// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/RadioButton.h"

#include "ui/layout/LayoutText.h"

#include <QButtonGroup>

namespace fw {

namespace {
// A set named "Sizes" gives the object name "qmRadioSet:Sizes", which is how setGroup finds the
// group again among the owner's children.
QString groupName(const QString &setName)
{
    return QStringLiteral("qmRadioSet:") + setName;
}
} // namespace

RadioButton::RadioButton(QWidget *parent)
    : QRadioButton(parent)
{
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires for the button that turns off. Only the turn-on emits action, so a
        // switch within a group gives one action, from the new member.
        if (on)
            Q_EMIT action();
    });
}

void RadioButton::setCaption(const QString &stored)
{
    m_caption = stored;
    setText(LayoutText::buttonCaption(stored));
}

QButtonGroup *RadioButton::setGroup(const QObject *owner, const QString &setName)
{
    // A null owner, or one without a group of that name as a direct child, gives nullptr.
    return owner ? owner->findChild<QButtonGroup *>(groupName(setName), Qt::FindDirectChildrenOnly) : nullptr;
}

QButtonGroup *RadioButton::joinSet(RadioButton *button, QObject *owner, const QString &setName)
{
    QButtonGroup *group = setGroup(owner, setName);
    if (!group) {
        // The group is a child of the owner, so it lasts as long as the window and setGroup finds
        // it there on later calls.
        group = new QButtonGroup(owner);
        group->setObjectName(groupName(setName));
        group->setExclusive(true);
    }
    // Joining the same set again leaves the group as it was.
    if (!group->buttons().contains(button))
        group->addButton(button);
    return group;
}

} // namespace fw
