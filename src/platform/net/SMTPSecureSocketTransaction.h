// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The SMTP client's record of one message's transaction, shared by its
// session code and its queue code; nothing outside the client uses it.
#include "platform/net/SMTPSecureSocket.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace SmtpReply {

inline bool isPositive(int code)
{
    return code >= 200 && code < 300;
}

} // namespace SmtpReply

struct SMTPSecureSocket::Transaction
{
    EmailMessagePtr message;
    QString sender;
    QStringList recipients;
    bool eightBit = false;
    QByteArray data; // dot-stuffed, ends CR LF . CR LF

    int envelopeRepliesDue = 0;
    int recipientsSent = 0;
    int recipientsAnswered = 0;
    bool dataCommandSent = false;

    bool decided = false;
    bool sent = false;
    bool dropped = false; // DeleteAllMessages took the message away
    bool withdrawn = false; // a graceful stop kept it off the wire; it stays queued
    int code = 0;
    QString text;

    qint64 dataFrom = -1; // where its data lies in the bytes sent
    qint64 dataTo = -1;
    qint64 progressReported = -1;

    void refuse(int replyCode, const QString &replyText)
    {
        if (decided)
            return;
        decided = true;
        code = replyCode;
        text = replyText;
    }
};
