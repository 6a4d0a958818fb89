// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the progress page and the two buttons of the delivery sheet show,
// one member per control, as a run leaves them. The sheet copies it into
// its controls; a label is rewritten only when its text differs.
struct DeliveryDisplay
{
    QString primaryTask = QStringLiteral("None");   // lblPrimaryTask
    QString secondaryTask = QStringLiteral("None"); // lblSecondaryTask
    qint32 progressValue = 0;                       // progCompletion
    qint32 progressMaximum = 100;                   // 0: indeterminate
    QString completionPercent = QStringLiteral("0%"); // lblCompletionPercent
    qint32 secondaryValue = 0;                      // progCompletionSecondary
    qint32 secondaryMaximum = 100;                  // 0: indeterminate
    QString sentMessages = QStringLiteral("0");     // lblSentMessages
    QString totalMessages = QStringLiteral("0");    // lblTotalMessages
    QString timeElapsed = QStringLiteral("--");     // lblTimeElapsed
    QString timeRemaining = QStringLiteral("--");   // lblTimeRemaining
    bool busy = false;                              // arwSending shown
    bool deliverEnabled = true;                     // btnDeliver
    QString cancelCaption = QStringLiteral("Done"); // btnCancel
    bool cancelEnabled = true;

    bool operator==(const DeliveryDisplay &) const = default;
};
