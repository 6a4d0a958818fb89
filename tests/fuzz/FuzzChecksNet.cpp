// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the mail clients: a session of the real SMTP or POP3 client
// against a peer on the loopback that plays the input as its replies.
#include "FuzzChecks.h"

#include "platform/net/POP3SecureSocket.h"
#include "platform/net/SMTPSecureSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cctype>
#include <functional>
#include <optional>

namespace FuzzChecks {

namespace {

const QString kUser = QStringLiteral("fuzzuser");
const QString kPassword = QStringLiteral("fuzz-secret");
// The replies of the input are parted by this byte.
constexpr char kReplySeparator = '\x1e';

// A server that answers each line the client writes with the replies of
// the input, the first being its greeting, and closes the connection once
// the last is sent. It reads what it sent as the client does, one reply per
// command in order: a command finds its reply already sent when an earlier
// piece held more than one, and when a piece leaves a reply unfinished the
// next one follows at once, so the two sides never wait on each other. Once
// the client has taken a reply as the acceptance of its upgrade to TLS, the
// peer reads no more lines: it keeps what the client writes and plays the
// rest of its replies as they are, which no handshake takes.
class ReplyPeer
{
public:
    enum class Protocol { Smtp, Pop3 };

    ReplyPeer(Protocol protocol, const QByteArray &replies) : m_protocol(protocol)
    {
        m_replies = replies.split(kReplySeparator);
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    quint16 port() const { return m_server.serverPort(); }
    // What the client wrote after it took its upgrade to TLS as accepted.
    QByteArray afterUpgrade() const { return m_upgraded ? m_received.mid(m_upgradeAt) : QByteArray(); }
    bool upgraded() const { return m_upgraded; }

private:
    void accept()
    {
        QTcpSocket *socket = m_server.nextPendingConnection();
        if (m_socket) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        m_socket = socket;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { readable(); });
        answer(QByteArray());
    }

    void readable()
    {
        const QByteArray bytes = m_socket->readAll();
        m_received += bytes;
        if (m_upgraded) {
            sendNext();
            return;
        }
        m_pending += bytes;
        for (;;) {
            const qsizetype end = m_pending.indexOf('\n');
            if (end < 0 || !m_socket)
                break;
            QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            if (m_inData) {
                if (line == ".") {
                    m_inData = false;
                    answer("DATA-END");
                }
                continue;
            }
            answer(line.trimmed().toUpper().split(' ').value(0));
            if (m_upgraded) {
                m_upgradeAt = m_received.size() - m_pending.size();
                m_pending.clear();
                break;
            }
        }
    }

    bool sendNext()
    {
        if (!m_socket)
            return false;
        if (m_next >= m_replies.size())
            return false;
        m_socket->write(m_replies.at(m_next));
        m_sent += m_replies.at(m_next++);
        // Nothing more to say: the client is not kept waiting for it.
        if (m_next >= m_replies.size())
            m_socket->disconnectFromHost();
        return true;
    }

    // The verb's reply as the client reads it from m_sent at m_readPos: its
    // first line, and where it ends; nullopt while it is not whole.
    std::optional<std::pair<QByteArray, qsizetype>> replyAt(const QByteArray &verb) const
    {
        static const QList<QByteArray> multiLine = {"CAPA", "LIST", "RETR", "UIDL", "TOP"};
        QByteArray first;
        qsizetype pos = m_readPos;
        for (bool firstLine = true;; firstLine = false) {
            const qsizetype end = m_sent.indexOf('\n', pos);
            if (end < 0)
                return std::nullopt;
            QByteArray line = m_sent.mid(pos, end - pos);
            if (line.endsWith('\r'))
                line.chop(1);
            pos = end + 1;
            if (firstLine)
                first = line;
            const bool more = m_protocol == Protocol::Smtp
                ? line.size() >= 4 && line[3] == '-' && std::isdigit(quint8(line[0]))
                : multiLine.contains(verb) && first.startsWith("+OK") && (firstLine || line != ".");
            if (!more)
                return std::pair{first, pos};
        }
    }

    void answer(const QByteArray &verb)
    {
        std::optional<std::pair<QByteArray, qsizetype>> reply;
        while (!(reply = replyAt(verb))) {
            if (!sendNext())
                return;
        }
        m_readPos = reply->second;
        const QByteArray &first = reply->first;
        if (m_protocol == Protocol::Smtp) {
            m_inData = verb == "DATA" && first.startsWith('3');
            m_upgraded = verb == "STARTTLS" && first.startsWith("220");
        } else {
            m_upgraded = verb == "STLS" && first.startsWith("+OK");
        }
    }

    Protocol m_protocol;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QList<QByteArray> m_replies;
    qsizetype m_next = 0;
    QByteArray m_sent;
    qsizetype m_readPos = 0;
    QByteArray m_received;
    QByteArray m_pending;
    bool m_inData = false;
    bool m_upgraded = false;
    qsizetype m_upgradeAt = 0;
};

// Short limits, the peer on the loopback, and the credentials when asked.
void setUpClient(MailClientBase &client, const ReplyPeer &peer, bool withCredentials)
{
    client.timeLimits.connectMs = 1'000;
    client.timeLimits.replyMs = 250;
    client.timeLimits.dataEndMs = 250;
    client.timeLimits.stopAnswerMs = 250;
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = peer.port();
    if (withCredentials) {
        client.Username = kUser;
        client.Password = kPassword;
    }
}

// Runs the event loop until done() holds, at most a few seconds; false when
// it never did.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() > 5'000)
            loop.quit();
    });
    look.start(1);
    if (!done())
        loop.exec();
    // Anything still queued comes now, for the checks to see it.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return done();
}

// Nothing of the session in the clear once the upgrade was accepted: the
// client's next bytes are a TLS handshake or nothing.
QString checkUpgrade(const ReplyPeer &peer)
{
    if (!peer.upgraded())
        return {};
    const QByteArray after = peer.afterUpgrade();
    if (after.isEmpty())
        return {};
    if (after[0] != '\x16')
        return QStringLiteral("the client wrote in the clear after its upgrade was accepted: ")
            + QString::fromLatin1(after.left(40).toPercentEncoding());
    for (const QByteArray &secret : {kUser.toUtf8(), kPassword.toUtf8(), kUser.toUtf8().toBase64(),
                                     kPassword.toUtf8().toBase64(), QByteArray("MAIL FROM"), QByteArray("USER "),
                                     QByteArray("PASS ")}) {
        if (after.contains(secret))
            return QStringLiteral("the client wrote credentials or commands in the clear after its upgrade");
    }
    return {};
}

} // namespace

QString smtpSession(const QByteArray &input)
{
    if (input.isEmpty())
        return {};
    const quint8 options = quint8(input[0]);
    ReplyPeer peer(ReplyPeer::Protocol::Smtp, input.mid(1));
    SMTPSecureSocket client;
    setUpClient(client, peer, options & 0x04);
    client.usePipelining = options & 0x08;
    QList<EmailMessagePtr> queued;
    for (int i = 0; i < (options & 0x03) + 1; ++i) {
        auto message = std::make_shared<EmailMessage>();
        message->setFromAddress(QStringLiteral("sender@example.org"));
        message->AddRecipient(QStringLiteral("to%1@example.org").arg(i));
        if (i == 1)
            message->AddRecipient(QStringLiteral("cc%1@example.org").arg(i));
        message->setSubject(QStringLiteral("Message %1").arg(i));
        message->setBodyPlainText(QStringLiteral("Line one.\n.\nLine three of %1.\n").arg(i));
        client.AppendMessage(message);
        queued.append(message);
    }

    QStringList events;
    QList<qsizetype> outcomes; // the queue position of each outcome, in order
    bool connectedAtError = false;
    const auto position = [&queued](const EmailMessagePtr &message) { return queued.indexOf(message); };
    QObject::connect(&client, &SMTPSecureSocket::ConnectionEstablished, &client,
                     [&] { events.append(QStringLiteral("established")); });
    QObject::connect(&client, &SMTPSecureSocket::MessageSent, &client, [&](const EmailMessagePtr &message) {
        events.append(QStringLiteral("sent"));
        outcomes.append(position(message));
    });
    QObject::connect(&client, &SMTPSecureSocket::ServerError, &client,
                     [&](qint32, const QString &, const EmailMessagePtr &message) {
                         events.append(message ? QStringLiteral("refused") : QStringLiteral("refusal"));
                         if (message)
                             outcomes.append(position(message));
                     });
    // The delivery ends the session once the queue is done; asked to, it
    // stops gracefully after the first outcome.
    QObject::connect(&client, &SMTPSecureSocket::MailSent, &client, [&] {
        events.append(QStringLiteral("mailsent"));
        client.Disconnect();
    });
    if (options & 0x10) {
        const auto stop = [&client] {
            if (client.IsConnected())
                client.DisconnectGracefully();
        };
        QObject::connect(&client, &SMTPSecureSocket::MessageSent, &client, stop);
        QObject::connect(&client, &SMTPSecureSocket::ServerError, &client, stop);
    }
    QObject::connect(&client, &SMTPSecureSocket::Error, &client, [&] {
        events.append(QStringLiteral("error"));
        connectedAtError = client.IsConnected();
    });

    client.SendMail();
    if (!runUntil([&] { return events.contains(QStringLiteral("error")); }))
        return QStringLiteral("the session did not end: ") + events.join(u' ');

    if (events.count(QStringLiteral("error")) != 1 || events.last() != u"error")
        return QStringLiteral("Error is not the last event, once: ") + events.join(u' ');
    if (connectedAtError)
        return QStringLiteral("the client is still connected at Error");
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        if (outcomes.at(i) < 0 || (i > 0 && outcomes.at(i) <= outcomes.at(i - 1)))
            return QStringLiteral("outcomes out of queue order or twice: ") + events.join(u' ');
    }
    const QList<EmailMessagePtr> unanswered = client.UnansweredMessages();
    for (qsizetype i = 0; i < queued.size(); ++i) {
        const bool reported = outcomes.contains(i);
        const bool left = client.Messages().contains(queued.at(i)) || unanswered.contains(queued.at(i));
        if (reported == left)
            return QStringLiteral("message %1 has %2 outcome and is %3 in the queue: ")
                       .arg(i)
                       .arg(QLatin1String(reported ? "an" : "no"), QLatin1String(left ? "still" : "not"))
                + events.join(u' ');
    }
    const qsizetype mailSent = events.indexOf(QStringLiteral("mailsent"));
    if (events.count(QStringLiteral("mailsent")) > 1
        || (mailSent >= 0 && (outcomes.size() != queued.size() || events.lastIndexOf(QStringLiteral("sent")) > mailSent
                              || events.lastIndexOf(QStringLiteral("refused")) > mailSent)))
        return QStringLiteral("MailSent before every outcome, or twice: ") + events.join(u' ');
    return checkUpgrade(peer);
}

QString pop3Session(const QByteArray &input)
{
    if (input.isEmpty())
        return {};
    const quint8 options = quint8(input[0]);
    ReplyPeer peer(ReplyPeer::Protocol::Pop3, input.mid(1));
    POP3SecureSocket client;
    setUpClient(client, peer, true);
    client.maxMessageBytes = 64 * 1024;

    // The commands of a mailbox check, each of which gets one event: LIST,
    // some retrievals, a deletion; then QUIT.
    QList<std::pair<char, qint32>> commands = {{'L', 0}};
    const int retrievals = options & 0x03;
    for (int i = 1; i <= retrievals; ++i)
        commands.append({'R', i});
    if (options & 0x04)
        commands.append({'D', 1});
    QList<std::pair<char, qint32>> answered;
    QStringList events;
    int terminal = 0;
    bool afterTerminal = false;
    bool connectedAtEnd = false;
    const auto note = [&](const QString &event, char kind, qint32 number) {
        events.append(event);
        if (terminal > 0)
            afterTerminal = true;
        if (kind)
            answered.append({kind, number});
        if (kind && answered.size() == commands.size() && client.IsConnected())
            client.DisconnectFromServer();
    };
    const auto end = [&](const QString &event) {
        events.append(event);
        if (terminal > 0)
            afterTerminal = true;
        ++terminal;
        connectedAtEnd = client.IsConnected();
    };
    QObject::connect(&client, &POP3SecureSocket::ConnectionEstablished, &client,
                     [&] { events.append(QStringLiteral("established")); });
    QObject::connect(&client, &POP3SecureSocket::LoginSuccessful, &client, [&] {
        events.append(QStringLiteral("login"));
        for (const auto &[kind, number] : std::as_const(commands)) {
            if (kind == 'L')
                client.ListMessages();
            else if (kind == 'R')
                client.RetrieveMessage(number);
            else
                client.DeleteMessage(number);
        }
    });
    // A listing is handed over whole or not at all: never one that lost its
    // status line or its end on the way.
    std::optional<QString> brokenListing;
    QObject::connect(&client, &POP3SecureSocket::ListReceived, &client, [&](const QString &listing) {
        if (!listing.startsWith(QLatin1String("+OK"), Qt::CaseInsensitive)
            || !listing.endsWith(QLatin1String("\r\n.\r\n")))
            brokenListing = listing.left(80);
        note(QStringLiteral("list"), 'L', 0);
    });
    QObject::connect(&client, &POP3SecureSocket::MessageReceived, &client,
                     [&](qint32 number, const EmailMessagePtr &) { note(QStringLiteral("message"), 'R', number); });
    QObject::connect(&client, &POP3SecureSocket::MessageDeleted, &client,
                     [&](qint32 number) { note(QStringLiteral("deleted"), 'D', number); });
    QObject::connect(&client, &POP3SecureSocket::ServerError, &client, [&](qint32 code, const QString &, qint32 number) {
        // A reply past its bound answers its command and ends the session.
        switch (code) {
        case POP3Error::ListFailed:
            note(QStringLiteral("listfailed"), 'L', 0);
            if (!client.IsConnected())
                end(QStringLiteral("error%1").arg(code));
            break;
        case POP3Error::RetrieveFailed:
            note(QStringLiteral("retrievefailed"), 'R', number);
            if (!client.IsConnected())
                end(QStringLiteral("error%1").arg(code));
            break;
        case POP3Error::DeleteFailed:
            // Also a refused QUIT, which answers no command of the list.
            note(QStringLiteral("deletefailed"), number > 0 ? 'D' : 0, number);
            break;
        case POP3Error::UserRefused:
        case POP3Error::PasswordRefused:
            note(QStringLiteral("loginrefused"), 0, 0);
            if (client.IsConnected())
                client.DisconnectFromServer();
            break;
        default:
            end(QStringLiteral("error%1").arg(code));
        }
    });
    QObject::connect(&client, &POP3SecureSocket::Disconnected, &client,
                     [&] { end(QStringLiteral("disconnected")); });

    client.Connect();
    if (!runUntil([&] { return terminal > 0; }))
        return QStringLiteral("the session did not end: ") + events.join(u' ');
    if (terminal != 1 || afterTerminal)
        return QStringLiteral("the session's end is not its last event, once: ") + events.join(u' ');
    if (connectedAtEnd)
        return QStringLiteral("the client is still connected at the session's end");
    if (answered != commands.mid(0, answered.size()))
        return QStringLiteral("the events answer other commands than were given: ") + events.join(u' ');
    if (brokenListing)
        return QStringLiteral("a listing was handed over without its status line or its end: ")
            + QString::fromLatin1(brokenListing->toUtf8().toPercentEncoding());
    return checkUpgrade(peer);
}

} // namespace FuzzChecks
