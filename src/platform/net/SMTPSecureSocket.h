// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailMessage.h"
#include "platform/mail/MessageWriter.h"
#include "platform/net/MailClientBase.h"
#include "platform/net/SMTPWireAhead.h"
#include "platform/net/SocketErrorCodes.h"

#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <utility>

// The SMTP client the delivery sends each set through: one SendMail sends
// the whole queue over one connection, on the main thread, by events. The
// wire forms of the next few messages are written on a thread of the
// client's own meanwhile (SMTPWireAhead).
//
// Events of one session, in this order:
// - ConnectionEstablished(greeting) once the server has greeted;
// - MessageDataGoingOut(it) just before a message's data, up to its end,
//   is handed to the connection, after the events of every answer read
//   before: a caller can write down which messages the server may hold
//   before one more can reach it; a handler may only Disconnect, and the
//   data then never goes out;
// - for each queued message, in queue order, exactly one of MessageSent(it)
//   (the server took its data) or ServerError(code, reply, it); the message
//   has left Messages() when its event comes, and after a refusal the client
//   goes on with the next message by itself;
// - ServerError(code, reply, nullptr) for a refusal that concerns no message
//   (a refused greeting, EHLO and HELO, authentication);
// - MailSent() once the queue is empty;
// - SendProgress(sent, left) while a message's data goes out; a handler that
//   returns true cuts the connection;
// - Error() with LastErrorCode(), the last event of every session. Code 102
//   (SocketErrorCode::LostConnection) whenever an open session ends, whoever
//   ended it; another code for a failure, in particular every failure before
//   the session opened, with LastErrorReason() saying why in words. IsConnected()
//   is false by the time Error() comes, and Error() comes only after the call
//   that caused it has returned.
//
// IsConnected() is true from SendMail until the session has ended; while it
// is true an Error() event is still to come. Handlers may call Disconnect,
// DeleteAllMessages, AppendMessage and SendMail from inside any event.
//
// The dialogue: EHLO (HELO when refused); on a plain connection whose EHLO
// reply offers STARTTLS, STARTTLS, the TLS handshake verified as for TLS
// from the first byte, and EHLO again: a refused or failed upgrade ends the
// session with code 111 (SocketErrorCode::SecureChannelFailed), never
// carrying on in the clear. With Secure off, a server that offers no upgrade
// is spoken to in plain text; with Secure on (TLS required) a server that
// greets in plain text and offers no STARTTLS (or refuses EHLO) ends the
// session with QUIT and code 111 right after its EHLO reply, before any
// credentials. Then AUTH PLAIN or LOGIN as offered
// when a user name is set, then per message MAIL FROM the sender's bare
// address, RCPT TO every To, CC and BCC address and DATA with the message in
// CR LF lines, dot-stuffed. A refused MAIL, RCPT or DATA is followed by RSET.
// A reply counts by the code of its last line; one whose lines carry
// different codes is not SMTP (code 113).
// When the server offers PIPELINING, the envelope and DATA go out in one
// write, after the previous message's data, so each message costs one round
// trip. Disconnect sends QUIT when the dialogue is between commands, and cuts
// the connection while data is still going out.
//
// DisconnectGracefully stops without losing an answer: the messages whose
// transaction has not reached their data are withdrawn (they stay queued,
// and no event comes for them); a message whose data has fully gone out
// waits for its answer, whose MessageSent or ServerError comes as usual, for
// at most timeLimits.stopAnswerMs; then the session ends (QUIT when no reply
// is due any more, else a cut) with Error 102. A message whose data is only
// partly out is cut off at once, with the connection.
//
// The password never reaches a log line, an event or an exception.
class SMTPSecureSocket : public MailClientBase
{
    Q_OBJECT

public:
    explicit SMTPSecureSocket(QObject *parent = nullptr);
    ~SMTPSecureSocket() override;

    // How each message's wire form is written, on the client's writing
    // thread; MessageWriter::write unless set. A refusal is reported for a
    // message whose writer throws, with the exception's text, and the queue
    // goes on.
    void setWireWriter(SMTPWireAhead::Writer writer) { m_wireAhead.setWriter(std::move(writer)); }

    // Kept for the settings; there is one connection mode.
    qint32 SMTPConnectionMode = 0;
    // Off sends every command on its own even when the server offers
    // PIPELINING.
    bool usePipelining = true;

    // The messages not yet reported, in queue order. A queued message is
    // written out up to a few messages before its turn, on the client's
    // writing thread, from a copy taken on this thread: it must not change
    // any more, as a change would not reach the server.
    const QList<EmailMessagePtr> &Messages() const { return m_messages; }
    void AppendMessage(EmailMessagePtr message);
    // Empties the queue. A message whose transaction is already on the wire
    // is dropped with it: no event comes for it, and if the server is
    // already waiting for its data the connection is cut (Error 102). No
    // MailSent follows for a queue emptied this way.
    void DeleteAllMessages();

    // Connects and sends the queue, or, on an open idle session, sends what
    // has been queued since.
    void SendMail();
    void Disconnect();
    void DisconnectGracefully();

    // The messages of the last session whose data had fully gone out and
    // whose answer never came; each may have been delivered or not. Kept
    // from the end of a session until the next SendMail or
    // DeleteAllMessages.
    QList<EmailMessagePtr> UnansweredMessages() const { return m_unanswered; }

    bool IsConnected() const { return m_live; }
    qint32 LastErrorCode() const { return m_lastErrorCode; }
    // Why the last session failed, in words for the user (the certificate's
    // fault, no STARTTLS offered, the time limit that ran out...); empty
    // after code 102.
    QString LastErrorReason() const { return m_lastErrorReason; }

Q_SIGNALS:
    void ConnectionEstablished(const QString &greeting);
    void MessageDataGoingOut(const EmailMessagePtr &message);
    void MessageSent(const EmailMessagePtr &message);
    void ServerError(qint32 code, const QString &replyText, const EmailMessagePtr &message);
    void MailSent();
    bool SendProgress(qint32 bytesSent, qint32 bytesLeft);
    void Error();

protected:
    void transportReady() override;
    void transportReadable() override;
    void transportFailed(QAbstractSocket::SocketError error) override;
    void transportWritten() override;
    void transportEncrypted() override;
    void timeLimitExpired() override;

private:
    struct Transaction;
    enum class Expect {
        Greeting,
        Ehlo,
        Helo,
        StartTls,
        AuthPlain,
        AuthLoginUser,
        AuthLoginPassword,
        AuthLoginDone,
        Mail,
        Rcpt,
        Data,
        DataEnd,
        Rset,
    };
    using TransactionPtr = std::shared_ptr<Transaction>;
    struct Pending
    {
        Expect kind;
        TransactionPtr transaction;
    };
    struct Notice
    {
        int code = 0;
        QString text;
    };
    enum class Closing { Cut, Flush, Quit };
    enum class Stage { Closed, Connecting, Greeting, Hello, Upgrading, Authenticating, Ready };

    void handleReply(int code, const QString &text);
    void handleGreeting(int code, const QString &text);
    void handleHello(Expect kind, int code, const QString &text);
    void handleStartTls(int code, const QString &text);
    void handleAuth(Expect kind, int code, const QString &text);
    void handleTransactionReply(const Pending &pending, int code, const QString &text);
    void envelopeReplyRead(const TransactionPtr &transaction);
    void failSession(int code, const QString &text, bool quit, int endCode = SocketErrorCode::LostConnection,
                     const QString &endReason = {});
    // TLS is required and the server offers no way to it.
    void refuseWithoutTls(const QString &why);
    bool awaitingAnswers() const;
    void readCapabilities(const QString &text);
    void startAuthentication();
    void sessionReady();

    void pump();
    bool reportDecided();
    bool startNextTransaction();
    void prepareNext();
    void beginData(const TransactionPtr &transaction);
    void reportProgress();

    void sendCommand(const QByteArray &command, Expect kind, const TransactionPtr &transaction = {},
                     const QString &logText = {});
    void armForNextReply();
    bool dataStillGoingOut() const;
    // Ends the session: IsConnected() turns false at once and Error() with
    // the code follows from the event loop. Without a reason of its own, the
    // code's reason is taken from what the connection saw.
    void endSession(int code, Closing closing, const QString &reason = {});
    void protocolViolation(const QString &why);

    QString heloName() const;

    QList<EmailMessagePtr> m_messages;
    qsizetype m_startedCount = 0; // messages at the head of m_messages that are on the wire
    // Transactions in queue order whose outcome has not been reported yet.
    std::deque<TransactionPtr> m_transactions;
    // The transaction whose MAIL, RCPT or DATA replies are still due.
    TransactionPtr m_envelope;
    // The wire forms of the next few messages, written on another thread
    // while the server answers the ones before.
    SMTPWireAhead m_wireAhead;
    // The replies still due, in the order the commands went out.
    std::deque<Pending> m_pending;

    Stage m_stage = Stage::Closed;
    bool m_live = false;
    bool m_sessionOpen = false;
    // A refusal of the session itself, reported once the outcomes before it
    // have been; then the session ends.
    std::optional<Notice> m_notice;
    bool m_endAfterNotice = false;
    bool m_quitAtEnd = false;
    int m_endCode = SocketErrorCode::LostConnection;
    QString m_endReason;
    // DisconnectGracefully is waiting for the answers due; the wait ends
    // at the deadline.
    bool m_stopping = false;
    QDeadlineTimer m_stopDeadline;
    QList<EmailMessagePtr> m_unanswered;
    quint64 m_session = 0;
    qint32 m_lastErrorCode = 0;
    QString m_lastErrorReason;
    bool m_mailSentDue = false;
    bool m_pumping = false;
    bool m_pumpAgain = false;

    // What the server offered in its EHLO reply, as far as the client uses
    // it: of the AUTH mechanisms only the two it can log in with.
    bool m_pipelining = false;
    bool m_eightBitMime = false;
    bool m_startTlsOffered = false;
    bool m_authPlain = false;
    bool m_authLogin = false;

    // The reply being read: its code and lines so far, and a line whose
    // code differs from the first's.
    int m_replyCode = 0;
    int m_replyOtherCode = 0;
    QStringList m_replyLines;
};
