// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of the delivery log, each in the one form the log shows and
// saves. Numbers are decimal; addresses in "To" fields are shown with their
// encoded words decoded, as a reader sees them.
namespace DeliveryLog {

inline const QString kConfiguring = QStringLiteral("Configuring...");
inline const QString kCreatingMessages = QStringLiteral("Creating custom messages...");
inline const QString kConnecting = QStringLiteral("Connecting...");
inline const QString kNoMessagesLeft = QStringLiteral("No messages left to send.");
inline const QString kMailQueueDelivered = QStringLiteral("Mail Queue Delivered.");
inline const QString kDisconnected = QStringLiteral("Disconnected.");
inline const QString kDisconnecting = QStringLiteral("Disconnecting...");
inline const QString kCancelledDelivery = QStringLiteral("Cancelled Delivery");
inline const QString kServiceUnavailable = QStringLiteral("Service Unavailable");
inline const QString kAuthenticationFailed = QStringLiteral("Authentication Failed");
// The journal's file stopped taking lines; its path and the reason follow.
inline const QString kJournalNotWritten =
    QStringLiteral("Delivery stopped: its journal could not be written, so nothing more was sent.");
// The journal failed as the run ended, or in its last sync; its path and
// the reason follow.
inline const QString kJournalNotWrittenAtEnd =
    QStringLiteral("The delivery ended, but its journal could not be written: save this message now, so that a "
                   "crash cannot lose the statuses it gave.");

// "Created message(s) for " + the record's whole address field.
QString createdFor(const QString &addressField);
// "Failed to create message for " + the address + ": " + the reason.
QString failedToCreate(const QString &address, const QString &reason);
// "Connected: " + the server's greeting.
QString connected(const QString &greeting);
// "Message Delivered To: " + the message's To field.
QString deliveredTo(const QString &toField);
// "Server Error During Send To: " + To + " (" + first reply line + ": " +
// code + ")".
QString serverErrorDuringSend(const QString &toField, const QString &reply, int code);
// "Server Error: " + first reply line + " (" + code + ")".
QString serverError(const QString &reply, int code);
// "No answer after the message was sent to: " + To: the message's data went
// out, then the connection ended before the server's answer, so it may have
// been delivered.
QString noAnswerAfterData(const QString &toField);
// "Failed to send " + N + " message(s). Skipped." and, with messages still
// queued (they are then discarded), "... Skipped...".
QString failedToSend(qint64 count, bool stillQueued);
// "Pausing for " + P + " second(s).".
QString pausing(qint64 seconds);
// The text of a socket error that ends a run: the names of the known codes,
// else "Socket Error: " + the code. The client's reason, when it has one,
// follows on a line of its own.
QString socketError(int code);

// A reply's first line: its text up to the first line end of any kind.
QString firstLine(const QString &reply);
// The To field as the log shows it.
QString displayedTo(const QString &toField);

// The saved log: the lines joined by LF, none after the last, UTF-8 without
// a byte-order mark.
QByteArray fileBytes(const QStringList &lines);

} // namespace DeliveryLog
