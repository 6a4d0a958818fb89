// SPDX-License-Identifier: GPL-3.0-or-later
#include "apptest_helper.h"

#include "message_window/wndMessage.h"
#include "platform/gui/WindowRegistry.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "ui/window_services/MessageBoxWindows.h"
#include "ui/windows/WindowTVX.h"

#include <QLabel>
#include <QPushButton>

// While this object lives, the observer runs for each message box the program shows. It records
// the box's text and dismisses the box.
MessageBoxes::MessageBoxes()
{
    CoreBasicUI::setMsgBoxObserver([this](WindowTVX *box, ccMsgBox *pane) {
        Q_UNUSED(box);
        // The header counts only when it is visible within the pane. The description joins it
        // after a blank line only when it has text, so a box with just a description records that
        // text alone.
        QString text = pane->lblHeader->isVisibleTo(pane) ? pane->lblHeader->text() : QString();
        if (!pane->lblDescription->text().isEmpty())
            text += QStringLiteral("\n\n") + pane->lblDescription->text();
        texts.append(text);
        // The click is queued, so it runs once control returns to the event loop rather than
        // inside the observer call.
        QMetaObject::invokeMethod(pane->btnDismiss, &QPushButton::click, Qt::QueuedConnection);
    });
}

MessageBoxes::~MessageBoxes()
{
    // Clearing the observer here stops later boxes from reaching a lambda whose texts list is
    // gone.
    CoreBasicUI::setMsgBoxObserver({});
}

void closeAllWindows()
{
    // The loop runs over a copy of the list, so any change the closes make to the registry does
    // not disturb it.
    const QList<QWidget *> windows = fw::WindowRegistry::instance().windows();
    for (QWidget *window : windows) {
        // With delete-on-close set, each close queues a deferred delete.
        if (auto *base = qobject_cast<WindowTVX *>(window))
            base->setAttribute(Qt::WA_DeleteOnClose, true);
        // A changed mailing would ask whether to save it.
        if (auto *message = qobject_cast<wndMessage *>(window))
            message->ContentsChanged = false;
        // Windows that are not WindowTVX are closed as they stand.
        if (window)
            window->close();
    }
    // Carrying out the queued deletes now means the next test starts with none of the closed
    // windows still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
