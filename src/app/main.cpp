// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/gui/MessageBoxAlert.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("tavrel.com"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    qm::installMessageBoxAlert();
    return QApplication::exec();
}
