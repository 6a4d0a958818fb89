// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailMessage.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

using EmailMessagePtr = std::shared_ptr<EmailMessage>;

// The SMTP client as a delivery run uses it: a queue, one session per set,
// and six events. SmtpDeliveryClient puts the program's SMTP client behind
// it; tests put a fake there and raise the events themselves.
//
// What a run relies on: after SendMail, ConnectionEstablished once; for
// each queued message, in order, MessageDataGoingOut carrying it just
// before its data and end of data go out (none when it is refused before),
// then MessageSent or ServerError carrying it (it has left Messages() by
// then); the answers before a message's end of data are reported before its
// MessageDataGoingOut; ServerError without a message for a
// refusal of the session; MailSent when the queue is empty; Error last,
// with LastErrorCode() 102 when an open session ended (whoever ended it)
// and another code for a failure. IsConnected() is true from SendMail until
// the session has ended. Error comes from the event loop, never from
// inside a call of the run.
class DeliveryClient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DeliveryClient() override;

    virtual void AppendMessage(EmailMessagePtr message) = 0;
    // The messages not yet reported, in queue order.
    virtual QList<EmailMessagePtr> Messages() const = 0;
    virtual qsizetype QueuedCount() const = 0;
    virtual void DeleteAllMessages() = 0;
    // Opens a session and sends the queue, or, on an open session, sends
    // what was queued since.
    virtual void SendMail() = 0;
    // Ends the session now.
    virtual void Disconnect() = 0;
    // Ends the session once the messages whose data has fully gone out are
    // answered, keeping the others off the wire, within a time limit.
    virtual void DisconnectGracefully() = 0;
    // Of the last session: the messages whose data had fully gone out and
    // that got no answer.
    virtual QList<EmailMessagePtr> UnansweredMessages() const = 0;
    virtual bool IsConnected() const = 0;
    virtual qint32 LastErrorCode() const = 0;
    // Why the last session failed, in words for the user; empty when there
    // is nothing to add to the code.
    virtual QString LastErrorReason() const = 0;

Q_SIGNALS:
    void ConnectionEstablished(const QString &greeting);
    // A handler records what must outlive the process; it never calls the
    // client.
    void MessageDataGoingOut(const EmailMessagePtr &message);
    void MessageSent(const EmailMessagePtr &message);
    void ServerError(qint32 code, const QString &replyText, const EmailMessagePtr &message);
    void MailSent();
    bool SendProgress(qint32 bytesSent, qint32 bytesLeft);
    void Error();
};
