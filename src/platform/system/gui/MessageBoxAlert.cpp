// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/gui/MessageBoxAlert.h"

#include "platform/system/PlainAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace qm {

namespace {
void showBox(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok);
    box.exec();
}
} // namespace

void installMessageBoxAlert()
{
    PlainAlert::setHandler([](const QString &text) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread()) {
            showBox(text);
            return;
        }
        QMetaObject::invokeMethod(app, [text] { showBox(text); }, Qt::BlockingQueuedConnection);
    });
}

} // namespace qm
