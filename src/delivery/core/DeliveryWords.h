// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The status words a delivery run gives its recipient records, and the
// captions of the sheet that the run's parts set.
namespace DeliveryWords {

inline const QString kReady = QStringLiteral("Ready");
inline const QString kSent = QStringLiteral("Sent");
inline const QString kServerError = QStringLiteral("Server Error");
inline const QString kCancelled = QStringLiteral("Cancelled");
// Also the word of a message whose data went out and whose answer never
// came: it may have arrived, and is not sent again.
inline const QString kConnectionError = QStringLiteral("Connection Error");

inline const QString kNone = QStringLiteral("None");
inline const QString kDone = QStringLiteral("Done");
inline const QString kStop = QStringLiteral("Stop");
inline const QString kDeliveringMail = QStringLiteral("Delivering Mail...");
inline const QString kSendingMessage = QStringLiteral("Sending Message...");

} // namespace DeliveryWords
