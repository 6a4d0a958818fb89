// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QTimer>

#include <functional>

class QSslSocket;

// The server settings as the delivery and the mailbox check set them.
//
// Secure off is a plain connection, upgraded when the server offers it
// (STARTTLS, STLS). Secure on means TLS is required, TLS 1.2 or later, with
// the server's certificate and host name verified, whatever ConnectionType
// says: its codes (0 SSL 2, 1 SSL 3 with SSL 2, 2 SSL 3, 3 TLS) keep their
// labels for the settings, but SSL 2 and SSL 3 no longer exist. A server
// that speaks TLS at once gets it from the first byte; one that greets in
// plain text must offer the upgrade, or the session ends before anything
// but the greeting and the request for its offer has passed.
// CertificatePassword is kept for the settings and not used.
struct MailServerSettings
{
    QString Address;
    qint32 Port = 0;
    QString Username;
    QString Password;
    bool Secure = false;
    qint32 ConnectionType = 2;
    QString CertificatePassword;
};

// Every wait on the server is bounded. Tests shorten them.
struct MailTimeLimits
{
    int connectMs = 60'000;  // name lookup, TCP connection and TLS handshake
    int replyMs = 300'000;   // each reply, and each stall while sending data
    int dataEndMs = 600'000; // the reply after a message's data
    // How long a graceful stop waits for the answers to messages whose data
    // has fully gone out.
    int stopAnswerMs = 30'000;
    // With TLS required, on a port that says nothing about it, how long the
    // server may take to greet in plain text; a server still silent then is
    // taken for one that waits for the TLS handshake.
    int greetingWaitMs = 3'000;
    // POP3: however steadily its bytes trickle in, a reply must end within
    // this long after its command, plus the time the listing or message it
    // announced takes at slowLinkBytesPerSecond (a slow mobile link), so a
    // real large mailbox still gets through.
    int replyDeadlineMs = 600'000;
    int slowLinkBytesPerSecond = 8 * 1024;
};

// Makes the socket of one connection. Tests and the benchmark add trusted
// certificate authorities this way; the client itself enforces the protocol
// version and peer verification on whatever socket it gets.
using MailSocketFactory = std::function<QSslSocket *()>;

// What the SMTP and the POP3 client share: the settings, the socket of the
// current connection, its time limit and the bytes received but not yet read.
// A subclass drives the protocol through the protected hooks; after it calls
// dropTransport() the old socket never calls back again.
class MailClientBase : public QObject, public MailServerSettings
{
    Q_OBJECT

public:
    explicit MailClientBase(qint32 defaultPort, QObject *parent = nullptr);
    ~MailClientBase() override;

    MailTimeLimits timeLimits;

    void setSocketFactory(MailSocketFactory factory);
    // A plain QSslSocket that trusts the system's certificate authorities
    // and bypasses any application proxy.
    static QSslSocket *makeDefaultSocket();
    // Default sockets that also trust the certificate authorities of the
    // PEM file (a private mail server's own authority).
    static MailSocketFactory factoryTrusting(const QString &caFile);
    // A time limit in words: "1 second", "0.5 seconds", "600 seconds".
    static QString secondsText(int milliseconds);

protected:
    // Starts the connection the settings describe. Returns 0, or the error
    // code when no connection can even be tried.
    int openTransport();
    bool hasTransport() const { return !m_socket.isNull(); }
    QHostAddress localAddress() const;
    // Detaches the socket. With flushFirst the bytes already written still go
    // out before the connection closes (and, with TLS, the close is
    // announced); otherwise the connection is cut at once.
    void dropTransport(bool flushFirst);

    void sendBytes(const QByteArray &bytes);
    // Hands what was written to the network now instead of at the next turn
    // of the event loop.
    void flushTransport();
    // Bytes handed to the socket, and of those the bytes the socket has
    // passed on to the network, since the connection opened.
    qint64 bytesHandedOver() const { return m_handedOver; }
    qint64 bytesConfirmed() const { return m_confirmed; }

    // One line of the received bytes without its line end (CR LF or a bare
    // LF). Lines longer than maxLength are refused as LineTooLong.
    enum class LineResult { Line, NeedMore, LineTooLong };
    LineResult takeLine(QByteArray *line, qsizetype maxLength);

    void armTimeLimit(int milliseconds);
    void disarmTimeLimit();

    // Turns the plain connection into TLS (STARTTLS, STLS), verified exactly
    // as a connection that is TLS from the first byte. Whatever the server
    // sent in the clear and was not read yet is dropped unread, so nothing
    // slipped in before the handshake passes for an answer of the protected
    // session. transportEncrypted() follows the handshake; a failed one is
    // a transportFailed() while upgrading() is still true.
    void startTls();
    bool upgrading() const { return m_upgrading; }
    bool transportIsEncrypted() const;
    // TLS is required and the server greeted in plain text: the session
    // becomes TLS before anything else is said, or ends.
    bool mustUpgrade() const { return Secure && hasTransport() && !transportIsEncrypted(); }

    // The reason of a failure with the socket code, in words for the user:
    // the certificate's fault, the time limit that ran out, what the socket
    // reported. Empty for a lost session (102), which says enough itself.
    QString failureReason(int code) const;

    // A line for the debug log while debugging is on; the subclass keeps
    // secrets out of it.
    void debugLine(const QString &line) const;
    bool debugging() const { return m_debugging; }

    virtual void transportReady() = 0;
    virtual void transportReadable() = 0;
    // The connection failed or the server closed it. Bytes that arrived with
    // the close have been offered to transportReadable() first.
    virtual void transportFailed(QAbstractSocket::SocketError error) = 0;
    virtual void transportWritten() {}
    virtual void transportEncrypted() {}
    virtual void timeLimitExpired() = 0;

private:
    void onReadable();
    void onError(QAbstractSocket::SocketError error);
    void onBytesWritten(qint64 count);
    void onTimeLimit();
    void pullIncoming();
    // Hands what arrived to the subclass; the first bytes of a server that
    // may greet in plain text open the session first.
    void offerIncoming();
    // The server said nothing while it had the chance to greet in plain
    // text: the TLS handshake starts.
    void startTlsAfterSilence();
    QString tlsFailureReason() const;

    MailSocketFactory m_factory;
    QPointer<QSslSocket> m_socket;
    QTimer m_timeLimit;
    QByteArray m_inbox;
    qsizetype m_inboxPos = 0;
    qsizetype m_scanFrom = 0;
    qint64 m_handedOver = 0;
    qint64 m_confirmed = 0;
    bool m_debugging = false;
    bool m_upgrading = false;
    // Waiting for the first bytes that tell a plain greeting from a server
    // that waits for the handshake.
    bool m_awaitingFirstBytes = false;
    // Until the session is ready: the connection, the handshake, the wait
    // for the first bytes.
    bool m_connecting = false;
    int m_armedMs = 0;
    // What the socket said about the last failure, kept past the socket.
    QString m_socketErrorText;
    QList<QSslError> m_sslErrors;
};
