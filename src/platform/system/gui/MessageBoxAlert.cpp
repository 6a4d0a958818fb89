// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/gui/MessageBoxAlert.h"

#include "platform/system/PlainAlert.h"

#include <QApplication>
#include <QMessageBox>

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
    // PlainAlert calls it on the main thread only.
    PlainAlert::setHandler(&showBox);
}

} // namespace qm
