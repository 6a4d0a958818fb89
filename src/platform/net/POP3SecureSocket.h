// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailMessage.h"
#include "platform/net/MailClientBase.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

using EmailMessagePtr = std::shared_ptr<EmailMessage>;

// The codes of ServerError for a refused command; every other code is a
// socket error code (SocketErrorCode).
namespace POP3Error {
constexpr int PasswordRefused = 1;
constexpr int UserRefused = 2;
constexpr int DeleteFailed = 3;
constexpr int ListFailed = 4;
constexpr int TopFailed = 5; // kept for the code table; no TOP command is offered
constexpr int RetrieveFailed = 6;
} // namespace POP3Error

// The POP3 client the mailbox check reads and cleans a mailbox with, on the
// main thread, by events.
//
// Connect opens the connection and logs in by itself, USER then PASS, so a
// refused user name (code 2) and a refused password (code 1) are told apart.
// On a plain connection it first asks CAPA; when the server offers STLS the
// connection becomes TLS before the login, verified as for TLS from the
// first byte, and a refused or failed upgrade is a failure with code 111
// (SocketErrorCode::SecureChannelFailed), never a login in the clear. With
// Secure off, a server that offers no upgrade (or no CAPA) is spoken to in
// plain text; with Secure on (TLS required) a server that greets in plain
// text and offers no STLS is a failure with code 111 right after CAPA,
// before USER.
// Each command gets its own event: ListReceived with the whole reply to LIST,
// its "+OK" status line and closing "." line included; MessageReceived with
// the message read by the MIME reader (its RawSource dot-unstuffed, without
// the status and closing lines); MessageDeleted; or ServerError(code, the
// server's words, message number) when the server refuses. Commands go out
// one at a time: one given while another is under way, or before the login
// has finished, waits its turn. ListMessages asks STAT first, then LIST; a
// refused STAT is a refused listing (code 4).
//
// Every reply is bounded while it streams, never after it was held whole, so
// a server that floods or trickles without end cannot keep a check going:
// LIST by the message count STAT gave and by maxMessageBytes, RETR by twice
// the size LIST gave for the message plus 64 KiB, and always by
// maxMessageBytes, and every reply by its deadline (timeLimits). A reply
// past its bound is not read any further: the session ends with QUIT and a
// failure, code 4 for the listing, 6 for a message, 110 for the deadline.
//
// checkServerAvailable tests a server without logging in: it connects as
// Connect does, and once the server has greeted (and, with TLS required on a
// plain greeting, the upgrade has passed) it sends QUIT, closes the
// connection and raises ServerAvailable, with IsConnected() already false;
// a failure is a ServerError with the socket code, as for Connect. Neither
// ConnectionEstablished nor Disconnected comes with it.
//
// DisconnectFromServer sends QUIT, which is when the server really deletes
// the messages marked, and Disconnected follows its answer. Disconnected
// also follows when the server closes an open session. A failure (no
// connection, a failed TLS handshake, a time limit, a reply that is not
// POP3, no STLS where TLS is required) is instead a ServerError with the
// socket error code, its text the reason in words (the certificate's fault,
// the time limit that ran out...), and IsConnected() already false; no
// Disconnected follows it. The failures of a reply past its bound come the
// same way, with the listing's or the message's code. Terminal events always
// come from the event loop, never from inside the call that caused them.
//
// The password never reaches a log line, an event or an exception.
class POP3SecureSocket : public MailClientBase
{
    Q_OBJECT

public:
    explicit POP3SecureSocket(QObject *parent = nullptr);
    ~POP3SecureSocket() override;

    // A message or a listing larger than this ends the session: its
    // retrieval fails with code 6, the listing with code 4, so one huge
    // reply cannot exhaust memory.
    qint64 maxMessageBytes = qint64(256) * 1024 * 1024;

    void Connect();
    // Does nothing while connected.
    void checkServerAvailable();
    void ListMessages();
    void RetrieveMessage(qint32 number);
    void DeleteMessage(qint32 number);
    void DisconnectFromServer();

    // True from Connect until Disconnected or a failure has been reported.
    bool IsConnected() const { return m_live; }
    // The client's own words for its last failure, the text its ServerError
    // carried: why it ended the session, or why a command found none.
    // Connect empties it, and a refusal leaves it so: its words are the
    // server's.
    QString LastErrorReason() const { return m_lastErrorReason; }

Q_SIGNALS:
    void ConnectionEstablished();
    void LoginSuccessful();
    void ListReceived(const QString &listing);
    void MessageReceived(qint32 number, const EmailMessagePtr &message);
    void MessageDeleted(qint32 number);
    void ServerError(qint32 code, const QString &text, qint32 number);
    void ServerAvailable();
    void Disconnected();

protected:
    void transportReady() override;
    void transportReadable() override;
    void transportFailed(QAbstractSocket::SocketError error) override;
    void timeLimitExpired() override;
    void transportEncrypted() override;

private:
    enum class Kind { Greeting, Capa, Stls, User, Pass, Stat, List, Retrieve, Delete, Quit };
    struct Command
    {
        Kind kind;
        qint32 number = 0;
    };

    void open(bool serverTest);
    void enqueue(Kind kind, qint32 number);
    void sendNext();
    void sendCommand(const Command &command);
    bool readMultiLine();
    // Sets the bound of the multi-line reply whose status line just came.
    void startBody(Kind kind, const QByteArray &statusLine);
    // One line of a listing: counted against the count STAT gave, its size
    // kept for the retrieval's bound. False once the session has failed.
    bool takeListingLine(const QByteArray &line);
    void failTooLong();
    void startReplyDeadline(const Command &command);
    void replyDeadlinePassed();
    void finishCommand(bool positive, const QString &text);
    void commandDone(const Command &command, bool positive, const QString &text);
    void startLogin();
    // Whether one line of the CAPA reply offers STLS.
    static bool offersStls(const QByteArray &capabilityLine);
    // Ends the session with a ServerError of the code (a socket code, or the
    // listing's or message's code for a reply past its bound); without a
    // reason of its own, the code's reason is taken from the connection.
    void fail(int socketCode, bool quitFirst = false, const QString &reason = {});
    void serverAvailable();
    void closed();
    void endSession(bool flushFirst);
    void emitLater(std::function<void()> emitter);

    std::deque<Command> m_queue;
    std::optional<Command> m_current;
    bool m_live = false;
    bool m_sessionOpen = false;
    bool m_loggedIn = false;   // the login exchange has ended, either way
    bool m_quitting = false;
    bool m_serverTest = false; // the connection only tests the server
    quint64 m_session = 0;

    // The multi-line reply being read after its "+OK" line: the bytes of
    // its lines so far and the most it may have, and why.
    bool m_readingBody = false;
    QString m_statusText;
    QByteArray m_body;
    qint64 m_bodyBytes = 0;
    qint64 m_bodyLimit = 0;
    // The count STAT gave, the lines of the listing so far, and the size
    // the listing gave for each message number.
    qint64 m_messageCount = 0;
    qint64 m_listingLines = 0;
    QHash<qint32, qint64> m_listedSizes;
    // The deadline of the reply under way, however steadily it trickles.
    QTimer m_replyDeadline;
    QString m_replyName; // the command it answers, as the reason names it
    QString m_lastErrorReason;
    // The CAPA reply is read line by line and not kept.
    qsizetype m_capabilityLines = 0;
    bool m_stlsOffered = false;
};
