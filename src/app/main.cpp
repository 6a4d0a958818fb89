// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/DisplayPlatform.h"
#include "platform/system/gui/MessageBoxAlert.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    fw::DisplayPlatform::preferPositionablePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("tavrel.com"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    qm::installMessageBoxAlert();
    return QApplication::exec();
}
