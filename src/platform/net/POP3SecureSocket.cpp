// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/POP3SecureSocket.h"

#include "platform/mail/MimeReader.h"
#include "platform/net/ErrorCodeHandler.h"
#include "platform/net/SocketErrorCodes.h"

#include <QPointer>

#include <cctype>
#include <limits>

namespace {

// Lines from takeLine arrive without their ending (the closing line is compared as "."), so this
// ending is added back to each command line and to each line kept in a body.
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
// Status lines are at most 512 bytes by the standard.
constexpr qsizetype kMaxStatusLine = 64 * 1024;
// A capability list names a dozen; it comes before STLS, so anyone on the
// path could make it endless.
constexpr qsizetype kMaxCapabilityLines = 1000;
// What a message's listed size leaves room for: line ends the server stores
// bare, dot-stuffing, and a size the server only estimated.
constexpr qint64 kListedSizeFactor = 2;
// Worked example: a message listed at 1000 bytes may bring 1000 * 2 + 65536 = 67536 bytes of body
// before its retrieval fails.
constexpr qint64 kListedSizeSlack = 64 * 1024;
// The bytes a listing line takes at most ("4294967295 4294967295" and its
// line end, rounded up), for the listing's deadline.
constexpr qint64 kListingLineBytes = 32;

// Compares only the first prefix.size() bytes, ignoring case, so "+ok ready" counts as "+OK". A
// line shorter than the prefix never matches, which also keeps first() in bounds.
bool startsWithNoCase(const QByteArray &line, QByteArrayView prefix)
{
    return line.size() >= prefix.size() && QByteArrayView(line).first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// A value that would end the command line early and start another one.
bool breaksCommandLine(const QString &value)
{
    // Username and Password go into USER and PASS exactly as they are, so this test runs before
    // either is sent.
    return value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) || value.contains(QChar(0));
}

} // namespace

POP3SecureSocket::POP3SecureSocket(QObject *parent)
    : MailClientBase(110, parent)
{
    // Single-shot, restarted by startReplyDeadline for each reply and stopped in finishCommand and
    // endSession. A firing therefore means one reply ran past its whole allowance.
    m_replyDeadline.setSingleShot(true);
    connect(&m_replyDeadline, &QTimer::timeout, this, &POP3SecureSocket::replyDeadlinePassed);
}

POP3SecureSocket::~POP3SecureSocket() = default;

void POP3SecureSocket::Connect()
{
    open(false);
}

void POP3SecureSocket::checkServerAvailable()
{
    open(true);
}

void POP3SecureSocket::open(bool serverTest)
{
    // A second Connect or checkServerAvailable during a live session neither resets its state nor
    // opens another transport.
    if (m_live)
        return;
    // The new number makes a transportReadable loop or a commandDone still holding the old number
    // stop reading or sending.
    ++m_session;
    m_live = true;
    m_serverTest = serverTest;
    m_sessionOpen = false;
    m_loggedIn = false;
    m_quitting = false;
    m_queue.clear();
    m_current.reset();
    m_readingBody = false;
    m_body.clear();
    m_listedSizes.clear();
    m_lastErrorReason.clear();
    // A nonzero code from openTransport goes to fail, which queues the ServerError, so the caller
    // gets it after this call has returned.
    if (const int failure = openTransport())
        fail(failure);
}

void POP3SecureSocket::ListMessages()
{
    // The count STAT gives bounds the listing.
    enqueue(Kind::Stat, 0);
}

void POP3SecureSocket::RetrieveMessage(qint32 number)
{
    enqueue(Kind::Retrieve, number);
}

void POP3SecureSocket::DeleteMessage(qint32 number)
{
    enqueue(Kind::Delete, number);
}

void POP3SecureSocket::DisconnectFromServer()
{
    if (!m_live || m_quitting)
        return;
    m_quitting = true;
    // Waiting commands are dropped, so QUIT is the next and last command. A reply already under
    // way is still read before QUIT goes out (see finishCommand).
    m_queue.clear();
    // No QUIT is sent before the greeting has been answered or while the upgrade runs. The session
    // is closed and Disconnected is queued at once.
    if (!m_sessionOpen || upgrading()) {
        closed();
        return;
    }
    // QUIT goes out once the command under way has been answered; its event
    // is not raised any more.
    if (!m_current)
        sendCommand({Kind::Quit});
}

void POP3SecureSocket::enqueue(Kind kind, qint32 number)
{
    // Commands are refused during a server test too: such a session never sets m_loggedIn, so
    // sendNext would never release them.
    if (!m_live || m_quitting || m_serverTest) {
        m_lastErrorReason = QStringLiteral("No session with the POP3 server is open for this command.");
        // Queued rather than emitted, so the caller's slot never runs inside its own call. The
        // number lets the caller match the refusal to the message.
        emitLater([this, number, reason = m_lastErrorReason] {
            Q_EMIT ServerError(SocketErrorCode::InvalidState, reason, number);
        });
        return;
    }
    m_queue.push_back({kind, number});
    sendNext();
}

void POP3SecureSocket::sendNext()
{
    // One command at a time. Nothing goes out while a reply is awaited, before the greeting, or
    // before the login exchange has ended. Each answered command comes back here through
    // commandDone.
    if (m_current || !m_sessionOpen || !m_loggedIn || m_queue.empty())
        return;
    const Command command = m_queue.front();
    m_queue.pop_front();
    sendCommand(command);
}

void POP3SecureSocket::sendCommand(const Command &command)
{
    QByteArray line;
    QString logText;
    switch (command.kind) {
    // The greeting is only awaited, never sent, so m_current stays as transportReady set it.
    case Kind::Greeting:
        return;
    case Kind::Capa:
        line = "CAPA";
        break;
    case Kind::Stls:
        line = "STLS";
        break;
    case Kind::User:
        line = "USER " + Username.toUtf8();
        break;
    case Kind::Pass:
        line = "PASS " + Password.toUtf8();
        logText = QStringLiteral("PASS (password)");
        break;
    case Kind::Stat:
        line = "STAT";
        break;
    case Kind::List:
        line = "LIST";
        break;
    case Kind::Retrieve:
        line = "RETR " + QByteArray::number(command.number);
        break;
    case Kind::Delete:
        line = "DELE " + QByteArray::number(command.number);
        break;
    case Kind::Quit:
        line = "QUIT";
        break;
    }
    // Cleared only by finishCommand and endSession; while it is empty, transportReadable logs
    // incoming lines as unasked and drops them.
    m_current = command;
    // The verb, and the message number where there is one: never the
    // password.
    m_replyName = QString::fromLatin1(line.left(4));
    // For example, RETR 7 gives the reply name "RETR 7", and the PASS line gives only "PASS".
    if (command.number)
        m_replyName += QStringLiteral(" %1").arg(command.number);
    debugLine(QStringLiteral("POP3 > ") + (logText.isEmpty() ? QString::fromUtf8(line) : logText));
    sendBytes(line + kCrLf);
    // Two clocks run. The base class's limit catches silence and is rearmed as body bytes arrive;
    // the reply deadline bounds the whole reply, however steadily it trickles.
    armTimeLimit(timeLimits.replyMs);
    startReplyDeadline(command);
}

void POP3SecureSocket::startReplyDeadline(const Command &command)
{
    // A listing or a message may take the time its size takes on a slow
    // link, on top of what every reply gets.
    qint64 expectedBytes = 0;
    // Worked example: with STAT giving 100 messages, the listing may take 100 * 32 = 3200 bytes.
    // At 1000 bytes per second that adds 3200 ms to replyDeadlineMs. A message absent from the
    // listing counts as maxMessageBytes.
    if (command.kind == Kind::List)
        // The count is the server's: a huge one must not overflow the
        // deadline into none.
        expectedBytes = m_messageCount > maxMessageBytes / kListingLineBytes ? maxMessageBytes
                                                                                : m_messageCount * kListingLineBytes;
    else if (command.kind == Kind::Retrieve)
        expectedBytes = std::min(m_listedSizes.value(command.number, maxMessageBytes), maxMessageBytes);
    // A zero or negative setting still yields a deadline of at least 1 ms.
    qint64 milliseconds = std::max(timeLimits.replyDeadlineMs, 1);
    if (timeLimits.slowLinkBytesPerSecond > 0)
        milliseconds += expectedBytes * 1000 / timeLimits.slowLinkBytesPerSecond;
    // QTimer takes an int, so a large expected size is clamped here rather than wrapping to a
    // small or negative interval.
    m_replyDeadline.start(int(std::min<qint64>(milliseconds, std::numeric_limits<int>::max())));
}

void POP3SecureSocket::replyDeadlinePassed()
{
    // A firing that arrives after the session or the reply has ended is ignored.
    if (!m_live || !m_current)
        return;
    debugLine(QStringLiteral("POP3: the reply from %1 did not end in time").arg(Address));
    // An unanswered QUIT still ends the session the way it was asked to.
    if (m_quitting) {
        closed();
        return;
    }
    // No QUIT is sent first: before the greeting has been answered, the session is not open.
    if (m_current->kind == Kind::Greeting) {
        fail(SocketErrorCode::TimedOut, false,
             QStringLiteral("The server's greeting did not end within %1.").arg(secondsText(m_replyDeadline.interval())));
        return;
    }
    // QUIT goes out first only when the session had opened; a reply stalled during CAPA or STLS
    // ends without it.
    fail(SocketErrorCode::TimedOut, m_sessionOpen,
         QStringLiteral("The server's answer to %1 did not end within %2.")
             .arg(m_replyName, secondsText(m_replyDeadline.interval())));
}

// --- Transport -------------------------------------------------------------

void POP3SecureSocket::transportReady()
{
    if (!m_live)
        return;
    // The greeting is handled as the reply to a command, so the same reading loop, time limit and
    // deadline cover it.
    m_current = Command{Kind::Greeting};
    armTimeLimit(timeLimits.replyMs);
    startReplyDeadline(*m_current);
}

void POP3SecureSocket::transportFailed(QAbstractSocket::SocketError error)
{
    // During the upgrade, any socket error counts as the secure channel failing. Once the session
    // is open, a dropped connection is an ordinary Disconnected, not a failure.
    if (upgrading())
        fail(SocketErrorCode::SecureChannelFailed);
    else if (m_sessionOpen)
        closed();
    else
        fail(SocketErrorCode::fromSocketError(error));
}

void POP3SecureSocket::timeLimitExpired()
{
    debugLine(QStringLiteral("POP3: no answer from %1 in time").arg(Address));
    // An unanswered QUIT still ends the session the way it was asked to.
    if (m_quitting)
        closed();
    else
        fail(SocketErrorCode::TimedOut);
}

void POP3SecureSocket::transportReadable()
{
    // A slot connected to a signal emitted below may delete this object, or end and reopen the
    // session. The loop then stops, so buffered lines are never read as replies in the wrong
    // session.
    QPointer<POP3SecureSocket> self(this);
    const quint64 session = m_session;
    const auto stillHere = [&] { return self && m_live && m_session == session; };
    while (stillHere()) {
        // After a +OK has opened a multi-line reply, lines go to readMultiLine until its closing
        // "."; it returns false when it needs more bytes or has failed the session.
        if (m_readingBody) {
            if (!readMultiLine())
                break;
            continue;
        }
        QByteArray line;
        const LineResult result = takeLine(&line, kMaxStatusLine);
        if (result == LineResult::NeedMore)
            break;
        if (result == LineResult::LineTooLong) {
            fail(SocketErrorCode::ProtocolViolation, false,
                 QStringLiteral("The server sent a line longer than %1 bytes.").arg(kMaxStatusLine));
            return;
        }
        if (!m_current) {
            debugLine(QStringLiteral("POP3 < (unasked) ") + QString::fromUtf8(line.left(200)));
            continue;
        }
        // Matched without case, so "-err" is a refusal too. Any other line while a command awaits
        // its answer ends the session.
        const bool positive = startsWithNoCase(line, "+OK");
        if (!positive && !startsWithNoCase(line, "-ERR")) {
            debugLine(QStringLiteral("POP3 < (not a reply) ") + QString::fromUtf8(line.left(200)));
            fail(SocketErrorCode::ProtocolViolation, false,
                 QStringLiteral("The server's answer is not a POP3 reply: \"%1\".")
                     .arg(QString::fromUtf8(line.left(80)).simplified()));
            return;
        }
        debugLine(QStringLiteral("POP3 < ") + QString::fromUtf8(line));
        // For example, "+OK 2 320" gives "2 320", and "-ERR no such message" gives "no such
        // message".
        const QString text = QString::fromUtf8(line.mid(positive ? 3 : 4)).trimmed();
        const Kind kind = m_current->kind;
        // Only a positive answer to LIST, RETR or CAPA has a body. A -ERR to them is a single line
        // and goes straight to finishCommand.
        if (positive && (kind == Kind::List || kind == Kind::Retrieve || kind == Kind::Capa)) {
            m_statusText = text;
            startBody(kind, line);
            armTimeLimit(timeLimits.replyMs);
            continue;
        }
        finishCommand(positive, text);
    }
    // Bytes are coming: a long message is not a silent server.
    if (stillHere() && m_readingBody)
        armTimeLimit(timeLimits.replyMs);
}

void POP3SecureSocket::startBody(Kind kind, const QByteArray &statusLine)
{
    m_readingBody = true;
    m_capabilityLines = 0;
    m_stlsOffered = false;
    m_bodyBytes = 0;
    m_bodyLimit = maxMessageBytes;
    m_body.clear();
    if (kind == Kind::List) {
        // The listing is handed over whole, status line included.
        m_body = statusLine + kCrLf;
        m_listingLines = 0;
        // Sizes from an earlier listing are dropped, so retrievals are bounded by the latest
        // listing only.
        m_listedSizes.clear();
        return;
    }
    // For CAPA the number is 0; the lookup result is used only for RETR.
    const auto listed = m_listedSizes.constFind(m_current->number);
    if (kind == Kind::Retrieve && listed != m_listedSizes.cend()) {
        const qint64 size = *listed;
        // The division keeps a huge listed size from overflowing size * 2. With 256 MiB
        // (268435456) and the 65536 slack, any size above 134184960 keeps the full limit, while
        // 1000 gives 67536.
        const qint64 bound = size > (m_bodyLimit - kListedSizeSlack) / kListedSizeFactor
                                 ? m_bodyLimit
                                 : size * kListedSizeFactor + kListedSizeSlack;
        m_bodyLimit = std::min(bound, m_bodyLimit);
    }
}

void POP3SecureSocket::failTooLong()
{
    // The listing uses code 4 and sends QUIT first, as every over-long body does.
    if (m_current && m_current->kind == Kind::List) {
        fail(POP3Error::ListFailed, true,
             QStringLiteral("The list of messages is larger than %1 bytes.").arg(maxMessageBytes));
        return;
    }
    // A bound below the largest message taken came from the size listed.
    if (m_bodyLimit < maxMessageBytes) {
        fail(POP3Error::RetrieveFailed, true,
             QStringLiteral("The server sent more than %1 bytes for message %2, which it listed at %3 bytes.")
                 .arg(m_bodyLimit)
                 .arg(m_current->number)
                 .arg(m_listedSizes.value(m_current->number)));
        return;
    }
    fail(POP3Error::RetrieveFailed, true, QStringLiteral("The message is larger than %1 bytes.").arg(maxMessageBytes));
}

bool POP3SecureSocket::takeListingLine(const QByteArray &line)
{
    // Counted before the line is kept: when STAT said 2, a third line fails the listing with code
    // 4.
    if (++m_listingLines > m_messageCount) {
        fail(POP3Error::ListFailed, true,
             QStringLiteral("The server's list of messages is longer than the count it gave (%1).")
                 .arg(m_messageCount));
        return false;
    }
    // "3 1200" records 1200 bytes for message 3. A line that does not parse, or a negative size,
    // stays in the listing text but records no size, so that message's retrieval is bounded by
    // maxMessageBytes alone.
    const QList<QByteArray> fields = line.simplified().split(' ');
    bool numbered = false;
    bool sized = false;
    const qint32 number = fields.value(0).toInt(&numbered);
    const qint64 size = fields.value(1).toLongLong(&sized);
    if (numbered && sized && size >= 0)
        m_listedSizes.insert(number, size);
    return true;
}

bool POP3SecureSocket::readMultiLine()
{
    const bool listing = m_current && m_current->kind == Kind::List;
    const bool capabilities = m_current && m_current->kind == Kind::Capa;
    for (;;) {
        QByteArray line;
        // Never more is buffered than the reply may still bring; the line
        // end and the closing "." always fit.
        const qsizetype room =
            capabilities ? kMaxStatusLine : qsizetype(std::max<qint64>(m_bodyLimit - m_bodyBytes, 0)) + 2;
        // For example, with a limit of 67536 and 67000 bytes counted so far, a line longer than
        // 538 bytes is LineTooLong and fails the retrieval.
        const LineResult result = takeLine(&line, room);
        if (result == LineResult::NeedMore)
            return false;
        if (result == LineResult::LineTooLong) {
            if (capabilities)
                fail(SocketErrorCode::ProtocolViolation, false,
                     QStringLiteral("The server sent a line longer than %1 bytes.").arg(kMaxStatusLine));
            else
                failTooLong();
            return false;
        }
        // The end marker is tested before unstuffing, so ".." in a body becomes a kept "." line
        // rather than the end.
        if (line == ".") {
            if (listing)
                m_body += ".\r\n";
            m_readingBody = false;
            finishCommand(true, m_statusText);
            return true;
        }
        if (!capabilities) {
            // Counted as bytes on the wire, before unstuffing and with the line end. The
            // capability reply is bounded by its line count instead.
            m_bodyBytes += line.size() + kCrLf.size();
            if (m_bodyBytes > m_bodyLimit) {
                failTooLong();
                return false;
            }
        }
        if (line.startsWith('.'))
            line.remove(0, 1);
        if (capabilities) {
            // Read as it comes and not kept: however long the list, STLS
            // in it is seen.
            if (++m_capabilityLines > kMaxCapabilityLines) {
                fail(SocketErrorCode::ProtocolViolation, false,
                     QStringLiteral("The server's capability list has more than %1 lines.").arg(kMaxCapabilityLines));
                return false;
            }
            m_stlsOffered = m_stlsOffered || offersStls(line);
            continue;
        }
        if (listing && !takeListingLine(line))
            return false;
        m_body += line;
        m_body += kCrLf;
    }
}

// --- Outcomes --------------------------------------------------------------

void POP3SecureSocket::finishCommand(bool positive, const QString &text)
{
    // Copied before the reset, because commandDone may send the next command, which sets m_current
    // again.
    const Command command = *m_current;
    m_current.reset();
    disarmTimeLimit();
    m_replyDeadline.stop();
    // Once a disconnect was asked for, any body read for this reply is dropped and QUIT is sent
    // now that the connection is free.
    if (m_quitting && command.kind != Kind::Quit) {
        m_body.clear();
        sendCommand({Kind::Quit});
        return;
    }
    commandDone(command, positive, text);
}

void POP3SecureSocket::commandDone(const Command &command, bool positive, const QString &text)
{
    // A signal emitted below can run caller code that deletes this object or ends the session.
    // self and session are checked before anything more is sent.
    QPointer<POP3SecureSocket> self(this);
    const quint64 session = m_session;
    switch (command.kind) {
    case Kind::Greeting:
        if (!positive) {
            fail(SocketErrorCode::SessionRefused, false,
                 QStringLiteral("%1 refused the session: %2").arg(Address.trimmed(), text));
            return;
        }
        if (m_serverTest) {
            // The greeting is the answer, unless the account requires TLS
            // the server has yet to agree to; the server is not kept waiting.
            if (mustUpgrade()) {
                sendCommand({Kind::Capa});
                return;
            }
            serverAvailable();
            return;
        }
        m_sessionOpen = true;
        Q_EMIT ConnectionEstablished();
        if (!self || !m_live || m_session != session || m_quitting)
            return;
        // A connection that is already encrypted skips CAPA, and the login begins at once.
        if (!transportIsEncrypted()) {
            sendCommand({Kind::Capa});
            return;
        }
        startLogin();
        return;
    case Kind::Capa:
        // A server without CAPA offers nothing, STLS included.
        if (positive && m_stlsOffered) {
            sendCommand({Kind::Stls});
        } else if (mustUpgrade()) {
            // Stripped from the list on the way, or never offered: the
            // account asks for TLS, so the login never goes out in the clear.
            fail(SocketErrorCode::SecureChannelFailed, true,
                 QStringLiteral("%1 does not offer STLS, and this account requires TLS: the user name and password "
                                "were not sent.")
                     .arg(Address.trimmed()));
        } else {
            startLogin();
        }
        return;
    case Kind::Stls:
        if (!positive) {
            // An offer withdrawn is no licence to log in in the clear.
            fail(SocketErrorCode::SecureChannelFailed, true,
                 QStringLiteral("%1 offered STLS, then refused it: the user name and password were not sent.")
                     .arg(Address.trimmed()));
            return;
        }
        // The login resumes in transportEncrypted once the handshake has passed; a failed
        // handshake reaches transportFailed as SecureChannelFailed.
        startTls();
        return;
    case Kind::User:
        if (!positive) {
            // Set on refusal too: the login exchange has ended either way, so sendNext releases
            // the queued commands.
            m_loggedIn = true;
            Q_EMIT ServerError(POP3Error::UserRefused, text, 0);
            break;
        }
        // The password is checked only after USER was accepted, and it is never sent when it holds
        // CR, LF or NUL.
        if (breaksCommandLine(Password)) {
            m_loggedIn = true;
            Q_EMIT ServerError(POP3Error::PasswordRefused, QStringLiteral("The password holds a line break."), 0);
            break;
        }
        sendCommand({Kind::Pass});
        return;
    case Kind::Pass:
        m_loggedIn = true;
        if (positive)
            Q_EMIT LoginSuccessful();
        else
            Q_EMIT ServerError(POP3Error::PasswordRefused, text, 0);
        break;
    case Kind::Stat: {
        if (!positive) {
            Q_EMIT ServerError(POP3Error::ListFailed, text, 0);
            break;
        }
        // From "+OK 2 320" the text is "2 320", and the first field "2" is the count.
        const QByteArray count = text.toLatin1().simplified().split(' ').value(0);
        bool counted = false;
        m_messageCount = count.toLongLong(&counted);
        // The first-character test rejects a signed count such as "+2", which toLongLong accepts.
        // An empty field fails on counted first, so at(0) is never reached on it.
        if (!counted || m_messageCount < 0 || !std::isdigit(quint8(count.at(0)))) {
            fail(POP3Error::ListFailed, true, QStringLiteral("The server's answer to STAT gives no message count."));
            return;
        }
        // LIST is sent straight after STAT, bypassing the queue, so no other command comes between
        // them.
        sendCommand({Kind::List});
        return;
    }
    case Kind::List:
        if (positive)
            Q_EMIT ListReceived(QString::fromUtf8(std::exchange(m_body, {})));
        else
            Q_EMIT ServerError(POP3Error::ListFailed, text, 0);
        break;
    case Kind::Retrieve:
        if (positive) {
            // The body is already dot-unstuffed and holds neither the status line nor the closing
            // line.
            auto message = std::make_shared<EmailMessage>(MimeReader::read(std::exchange(m_body, {})));
            Q_EMIT MessageReceived(command.number, message);
        } else {
            Q_EMIT ServerError(POP3Error::RetrieveFailed, text, command.number);
        }
        break;
    case Kind::Delete:
        if (positive)
            Q_EMIT MessageDeleted(command.number);
        else
            Q_EMIT ServerError(POP3Error::DeleteFailed, text, command.number);
        break;
    case Kind::Quit:
        // A refused QUIT means the marked messages were not all deleted.
        if (!positive) {
            // Queued before closed queues Disconnected, so the refusal reaches the caller first.
            emitLater([this, text] { Q_EMIT ServerError(POP3Error::DeleteFailed, text, 0); });
        }
        closed();
        return;
    }
    if (self && m_live && m_session == session)
        sendNext();
}

void POP3SecureSocket::startLogin()
{
    // A user name holding CR, LF or NUL is refused locally with code 2 and never sent. m_loggedIn
    // is set so queued commands can still go out.
    if (breaksCommandLine(Username)) {
        m_loggedIn = true;
        QPointer<POP3SecureSocket> self(this);
        const quint64 session = m_session;
        Q_EMIT ServerError(POP3Error::UserRefused, QStringLiteral("The user name holds a line break."), 0);
        if (self && m_live && m_session == session)
            sendNext();
        return;
    }
    sendCommand({Kind::User});
}

bool POP3SecureSocket::offersStls(const QByteArray &capabilityLine)
{
    // Only the first word counts: "stls" matches, while "STLSX" and "USER STLS" do not. An empty
    // line never matches.
    const QByteArray simple = capabilityLine.simplified();
    const qsizetype blank = simple.indexOf(' ');
    return QByteArrayView(simple).first(blank < 0 ? simple.size() : blank).compare("STLS", Qt::CaseInsensitive) == 0;
}

void POP3SecureSocket::transportEncrypted()
{
    if (!m_live)
        return;
    // For a server test, a passed upgrade is the answer; no login follows.
    if (m_serverTest) {
        serverAvailable();
        return;
    }
    if (m_quitting) {
        closed();
        return;
    }
    startLogin();
}

void POP3SecureSocket::serverAvailable()
{
    debugLine(QStringLiteral("POP3 > QUIT"));
    // Written directly rather than through sendCommand, so no reply is awaited. endSession is
    // asked to flush first, so the QUIT can still go out.
    sendBytes(QByteArrayLiteral("QUIT\r\n"));
    endSession(true);
    emitLater([this] { Q_EMIT ServerAvailable(); });
}

void POP3SecureSocket::fail(int socketCode, bool quitFirst, const QString &reason)
{
    if (!m_live)
        return;
    // Taken before endSession resets m_current, so a failed RETR reports its message number.
    const qint32 number = m_current ? m_current->number : 0;
    // Read before the connection goes: the reason may come from it.
    QString why = reason.isEmpty() ? failureReason(socketCode) : reason;
    // The fallback order is the reason given here, then the connection's own reason, then the
    // generic text for the code.
    if (why.isEmpty())
        why = ErrorCodeHandler::GetSocketErrorMsg(socketCode);
    debugLine(QStringLiteral("POP3: session with %1 failed (%2): %3").arg(Address).arg(socketCode).arg(why));
    m_lastErrorReason = why;
    if (quitFirst) {
        debugLine(QStringLiteral("POP3 > QUIT"));
        sendBytes(QByteArrayLiteral("QUIT\r\n"));
    }
    endSession(quitFirst);
    emitLater([this, socketCode, why, number] { Q_EMIT ServerError(socketCode, why, number); });
}

void POP3SecureSocket::closed()
{
    // The guard makes a second call, or a call after fail, do nothing, so at most one terminal
    // event is queued per session.
    if (!m_live)
        return;
    endSession(true);
    emitLater([this] { Q_EMIT Disconnected(); });
}

void POP3SecureSocket::endSession(bool flushFirst)
{
    m_live = false;
    m_sessionOpen = false;
    // Bumping the session number stops any transportReadable loop or commandDone of the ended
    // session from reading or sending more.
    ++m_session;
    m_queue.clear();
    m_current.reset();
    m_replyDeadline.stop();
    m_readingBody = false;
    m_body.clear();
    dropTransport(flushFirst);
}

void POP3SecureSocket::emitLater(std::function<void()> emitter)
{
    // The call is queued with this object as context, so the event reaches the caller from the
    // event loop after the current call has returned.
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}
