// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/ccSoftwareUpdate.h"

#include "ui/text/CheckboxTVX.h"

ccSoftwareUpdate::ccSoftwareUpdate(QWidget *parent)
    : ContainerTVX(parent)
{
    setObjectName(QStringLiteral("ccSoftwareUpdate"));
    resize(481, 215);
    m_checkAtStartup = new CheckboxTVX(tr("Check for updates on launch"), this);
    m_checkAtStartup->setObjectName(QStringLiteral("chkSUCheckAtStartup"));
    m_checkAtStartup->setGeometry(20, 68, 441, 20);
}

void ccSoftwareUpdate::onOpen()
{
    resize(width(), 215);
}

void ccSoftwareUpdate::LoadSettings() {}

void ccSoftwareUpdate::UpdateFromStatus(qint32 value, qint32 maximum, bool busy, const QString &message)
{
    Q_UNUSED(value);
    Q_UNUSED(maximum);
    Q_UNUSED(busy);
    Q_UNUSED(message);
}
