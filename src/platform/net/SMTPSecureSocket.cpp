// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/SMTPSecureSocket.h"

#include "platform/net/SMTPSecureSocketTransaction.h"
#include "platform/net/SocketErrorCodes.h"

#include <QHostInfo>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
// Reply lines are at most 512 bytes by the standard; a generous bound still
// stops a server that never ends a line from filling the memory.
constexpr qsizetype kMaxReplyLine = 64 * 1024;
constexpr qsizetype kMaxReplyLines = 1000;

QString notAReply(const QByteArray &line)
{
    return QStringLiteral("The server's answer is not an SMTP reply: \"%1\".")
        .arg(QString::fromUtf8(line.left(80)).simplified());
}

} // namespace

SMTPSecureSocket::SMTPSecureSocket(QObject *parent)
    : MailClientBase(25, parent)
{
}

SMTPSecureSocket::~SMTPSecureSocket() = default;

void SMTPSecureSocket::SendMail()
{
    m_mailSentDue = true;
    if (m_live) {
        pump();
        return;
    }
    ++m_session;
    m_live = true;
    m_sessionOpen = false;
    m_stage = Stage::Connecting;
    m_pending.clear();
    m_transactions.clear();
    m_envelope.reset();
    m_startedCount = 0;
    m_notice.reset();
    m_endAfterNotice = false;
    m_quitAtEnd = false;
    m_endCode = SocketErrorCode::LostConnection;
    m_endReason.clear();
    m_stopping = false;
    m_unanswered.clear();
    m_pipelining = false;
    m_eightBitMime = false;
    m_startTlsOffered = false;
    m_authPlain = false;
    m_authLogin = false;
    m_replyCode = 0;
    m_replyOtherCode = 0;
    m_replyLines.clear();
    if (const int failure = openTransport())
        endSession(failure, Closing::Cut);
}

void SMTPSecureSocket::Disconnect()
{
    if (!m_live)
        return;
    // QUIT only between commands; data still going out is cut off, so a
    // stopped transfer never reaches a mailbox half-written. A QUIT in the
    // middle of a TLS handshake would be garbage to the server.
    const bool quit = m_sessionOpen && hasTransport() && !dataStillGoingOut() && m_stage != Stage::Upgrading;
    endSession(SocketErrorCode::LostConnection, quit ? Closing::Quit : Closing::Cut);
}

void SMTPSecureSocket::DisconnectGracefully()
{
    if (!m_live || m_stopping)
        return;
    if (m_stage != Stage::Ready) {
        // No message is on the wire before the session is ready.
        Disconnect();
        return;
    }
    for (const TransactionPtr &transaction : m_transactions) {
        if (transaction->decided || transaction->dropped)
            continue;
        if (transaction->dataFrom < 0) {
            transaction->withdrawn = true;
        } else if (transaction->dataTo > bytesConfirmed()) {
            // Cut in the middle of its data: the server discards it, and
            // every earlier message has been answered already, since the
            // server answers in order and this data went out after the
            // previous message's answer came.
            endSession(SocketErrorCode::LostConnection, Closing::Cut);
            return;
        }
    }
    m_stopping = true;
    m_stopDeadline.setRemainingTime(timeLimits.stopAnswerMs);
    m_mailSentDue = false;
    m_wireAhead.clear();
    pump();
}

void SMTPSecureSocket::endSession(int code, Closing closing, const QString &reason)
{
    if (!m_live)
        return;
    // Read before the connection goes: the reason may come from it.
    const QString why = reason.isEmpty() ? failureReason(code) : reason;
    if (!why.isEmpty())
        debugLine(QStringLiteral("SMTP: session with %1 ended (%2): %3").arg(Address).arg(code).arg(why));
    m_unanswered.clear();
    for (const TransactionPtr &transaction : m_transactions) {
        if (!transaction->decided && !transaction->dropped && !transaction->withdrawn && transaction->dataTo >= 0
            && transaction->dataTo <= bytesConfirmed())
            m_unanswered.append(transaction->message);
    }
    m_live = false;
    m_sessionOpen = false;
    m_stopping = false;
    m_stage = Stage::Closed;
    ++m_session;
    if (closing == Closing::Quit && hasTransport()) {
        debugLine(QStringLiteral("SMTP > QUIT"));
        sendBytes(QByteArrayLiteral("QUIT\r\n"));
    }
    dropTransport(closing != Closing::Cut);
    // Messages whose outcome was not reported stay queued.
    m_pending.clear();
    m_transactions.clear();
    m_envelope.reset();
    m_startedCount = 0;
    m_wireAhead.clear();
    m_notice.reset();
    m_endAfterNotice = false;
    m_endReason.clear();
    m_mailSentDue = false;
    QMetaObject::invokeMethod(
        this,
        [this, code, why] {
            m_lastErrorCode = code;
            m_lastErrorReason = why;
            Q_EMIT Error();
        },
        Qt::QueuedConnection);
}

// --- Transport -------------------------------------------------------------

void SMTPSecureSocket::transportReady()
{
    if (!m_live)
        return;
    m_stage = Stage::Greeting;
    m_pending.push_back({Expect::Greeting, {}});
    armForNextReply();
}

void SMTPSecureSocket::transportFailed(QAbstractSocket::SocketError error)
{
    if (upgrading()) {
        debugLine(QStringLiteral("SMTP: the TLS upgrade with %1 failed").arg(Address));
        endSession(SocketErrorCode::SecureChannelFailed, Closing::Cut);
        return;
    }
    endSession(m_sessionOpen ? SocketErrorCode::LostConnection : SocketErrorCode::fromSocketError(error),
               Closing::Cut);
}

void SMTPSecureSocket::timeLimitExpired()
{
    if (m_stopping) {
        // The stop was ours: the session ends as any disconnect does, and
        // the answers still due are lost.
        debugLine(QStringLiteral("SMTP: %1 did not answer before the stop's time limit").arg(Address));
        endSession(SocketErrorCode::LostConnection, Closing::Cut);
        return;
    }
    debugLine(QStringLiteral("SMTP: no answer from %1 in time").arg(Address));
    endSession(SocketErrorCode::TimedOut, Closing::Cut);
}

void SMTPSecureSocket::transportEncrypted()
{
    if (!m_live)
        return;
    // What the server said before the handshake may have been forged on the
    // way: its offer is read again over the protected connection.
    m_stage = Stage::Hello;
    m_pipelining = false;
    m_eightBitMime = false;
    m_startTlsOffered = false;
    m_authPlain = false;
    m_authLogin = false;
    sendCommand("EHLO " + heloName().toUtf8(), Expect::Ehlo);
    armForNextReply();
}

void SMTPSecureSocket::transportReadable()
{
    QPointer<SMTPSecureSocket> self(this);
    const quint64 session = m_session;
    while (self && m_live && m_session == session) {
        QByteArray line;
        const LineResult result = takeLine(&line, kMaxReplyLine);
        if (result == LineResult::NeedMore)
            return;
        const bool wellFormed = result == LineResult::Line && line.size() >= 3
            && std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })
            && (line.size() == 3 || line.at(3) == ' ' || line.at(3) == '-');
        if (!wellFormed || m_replyLines.size() >= kMaxReplyLines) {
            debugLine(QStringLiteral("SMTP < (not a reply) ") + QString::fromUtf8(line.left(200)));
            protocolViolation(result == LineResult::LineTooLong
                                  ? QStringLiteral("The server sent a line longer than %1 bytes.").arg(kMaxReplyLine)
                              : wellFormed
                                  ? QStringLiteral("The server's reply has more than %1 lines.").arg(kMaxReplyLines)
                                  : notAReply(line));
            return;
        }
        const int lineCode = line.left(3).toInt();
        if (m_replyLines.isEmpty())
            m_replyCode = lineCode;
        else if (lineCode != m_replyCode && m_replyOtherCode == 0)
            m_replyOtherCode = lineCode;
        m_replyLines.append(QString::fromUtf8(line.mid(4)));
        if (line.size() > 3 && line.at(3) == '-')
            continue;
        if (m_replyOtherCode != 0) {
            // "250-ok" then "550 no": accepted or refused? Neither can be
            // taken for the answer.
            debugLine(QStringLiteral("SMTP < (reply with codes %1 and %2) %3")
                          .arg(m_replyCode)
                          .arg(m_replyOtherCode)
                          .arg(m_replyLines.join(QLatin1Char('\n'))));
            protocolViolation(QStringLiteral("The lines of the server's reply carry different codes (%1 and %2).")
                                  .arg(m_replyCode)
                                  .arg(m_replyOtherCode));
            return;
        }
        const int code = lineCode;
        const QString text = m_replyLines.join(QLatin1Char('\n'));
        m_replyCode = 0;
        m_replyOtherCode = 0;
        m_replyLines.clear();
        if (debugging())
            debugLine(QStringLiteral("SMTP < %1 %2").arg(code).arg(text));
        handleReply(code, text);
    }
}

void SMTPSecureSocket::transportWritten()
{
    if (!m_live)
        return;
    reportProgress();
    if (!m_live)
        return;
    // A server that takes our data is alive: the time limit counts from the
    // last progress, and the wait for the reply starts when all is out.
    if (dataStillGoingOut())
        armTimeLimit(timeLimits.replyMs);
    else
        armForNextReply();
}

// --- Replies ---------------------------------------------------------------

void SMTPSecureSocket::handleReply(int code, const QString &text)
{
    if (m_pending.empty()) {
        // Nothing asked: a server closing an idle session says 421 first.
        if (code == 421)
            failSession(code, text, false);
        return;
    }
    const Pending pending = m_pending.front();
    m_pending.pop_front();
    armForNextReply();

    if (code == 421 && pending.kind != Expect::Greeting) {
        // The server is closing the session, whatever was asked.
        const TransactionPtr &transaction = pending.transaction;
        if (transaction && !transaction->decided && !transaction->dropped) {
            transaction->refuse(code, text);
            m_endAfterNotice = true;
            m_quitAtEnd = false;
            m_endCode = SocketErrorCode::LostConnection;
            pump();
        } else {
            failSession(code, text, false);
        }
        return;
    }

    switch (pending.kind) {
    case Expect::Greeting:
        handleGreeting(code, text);
        return;
    case Expect::Ehlo:
    case Expect::Helo:
        handleHello(pending.kind, code, text);
        break;
    case Expect::StartTls:
        handleStartTls(code, text);
        break;
    case Expect::AuthPlain:
    case Expect::AuthLoginUser:
    case Expect::AuthLoginPassword:
    case Expect::AuthLoginDone:
        handleAuth(pending.kind, code, text);
        break;
    case Expect::Rset:
        break;
    case Expect::Mail:
    case Expect::Rcpt:
    case Expect::Data:
    case Expect::DataEnd:
        handleTransactionReply(pending, code, text);
        break;
    }
    if (m_live)
        pump();
}

void SMTPSecureSocket::handleGreeting(int code, const QString &text)
{
    if (!SmtpReply::isPositive(code)) {
        // The session never opened: its end is a failure, not 102. The
        // refusal comes first, so the caller can show the server's words.
        endSession(SocketErrorCode::SessionRefused, Closing::Quit,
                   QStringLiteral("%1 refused the session.").arg(Address.trimmed()));
        Q_EMIT ServerError(code, text, nullptr);
        return;
    }
    m_sessionOpen = true;
    m_stage = Stage::Hello;
    QPointer<SMTPSecureSocket> self(this);
    const quint64 session = m_session;
    Q_EMIT ConnectionEstablished(text);
    if (!self || !m_live || m_session != session)
        return;
    sendCommand("EHLO " + heloName().toUtf8(), Expect::Ehlo);
}

void SMTPSecureSocket::handleHello(Expect kind, int code, const QString &text)
{
    if (kind == Expect::Ehlo) {
        if (SmtpReply::isPositive(code)) {
            readCapabilities(text);
            if (!transportIsEncrypted() && m_startTlsOffered) {
                // The server can protect the session: the password and the
                // messages never go out in the clear to it.
                sendCommand("STARTTLS", Expect::StartTls);
                return;
            }
            if (mustUpgrade()) {
                // Stripped from the reply on the way, or never offered: the
                // account asks for TLS, so nothing more is said in the clear.
                refuseWithoutTls(QStringLiteral("%1 does not offer STARTTLS, and this account requires TLS: "
                                                "nothing was sent.")
                                     .arg(Address.trimmed()));
                return;
            }
            startAuthentication();
        } else if (mustUpgrade()) {
            refuseWithoutTls(QStringLiteral("%1 refused EHLO, so it cannot offer STARTTLS, and this account "
                                            "requires TLS: nothing was sent.")
                                 .arg(Address.trimmed()));
        } else {
            sendCommand("HELO " + heloName().toUtf8(), Expect::Helo);
        }
        return;
    }
    if (SmtpReply::isPositive(code))
        startAuthentication();
    else
        failSession(code, text, true);
}

void SMTPSecureSocket::handleStartTls(int code, const QString &text)
{
    if (code != 220) {
        // An offer withdrawn is no licence to go on in the clear.
        failSession(code, text, true, SocketErrorCode::SecureChannelFailed,
                    QStringLiteral("%1 offered STARTTLS, then refused it: nothing was sent.").arg(Address.trimmed()));
        return;
    }
    m_stage = Stage::Upgrading;
    startTls();
}

void SMTPSecureSocket::readCapabilities(const QString &text)
{
    // The reply comes before STARTTLS, so anyone on the path can make it
    // megabytes of mechanism names: one pass, each word looked at once, and
    // nothing kept but what the client uses.
    const auto is = [](QStringView word, QLatin1String name) { return word.compare(name, Qt::CaseInsensitive) == 0; };
    const auto noteMechanism = [&](QStringView word) {
        if (is(word, QLatin1String("PLAIN")))
            m_authPlain = true;
        else if (is(word, QLatin1String("LOGIN")))
            m_authLogin = true;
    };
    bool greetingLine = true;
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        if (std::exchange(greetingLine, false))
            continue;
        const QString simple = line.toString().simplified();
        const qsizetype blank = simple.indexOf(u' ');
        const QStringView keyword = QStringView(simple).first(blank < 0 ? simple.size() : blank);
        const QStringView rest = blank < 0 ? QStringView() : QStringView(simple).sliced(blank + 1);
        // Old servers write "AUTH=LOGIN PLAIN".
        bool auth = is(keyword, QLatin1String("AUTH"));
        if (keyword.size() > 5 && is(keyword.first(5), QLatin1String("AUTH="))) {
            noteMechanism(keyword.sliced(5));
            auth = true;
        }
        if (auth) {
            for (const QStringView word : rest.tokenize(u' '))
                noteMechanism(word);
        } else if (is(keyword, QLatin1String("PIPELINING"))) {
            m_pipelining = true;
        } else if (is(keyword, QLatin1String("8BITMIME"))) {
            m_eightBitMime = true;
        } else if (is(keyword, QLatin1String("STARTTLS"))) {
            m_startTlsOffered = true;
        }
    }
}

void SMTPSecureSocket::startAuthentication()
{
    if (Username.isEmpty()) {
        sessionReady();
        return;
    }
    m_stage = Stage::Authenticating;
    if (m_authPlain) {
        const QByteArray credentials = '\0' + Username.toUtf8() + '\0' + Password.toUtf8();
        sendCommand("AUTH PLAIN " + credentials.toBase64(), Expect::AuthPlain, {},
                    QStringLiteral("AUTH PLAIN (credentials)"));
    } else if (m_authLogin) {
        sendCommand("AUTH LOGIN", Expect::AuthLoginUser);
    } else {
        // Nothing we can log in with: the server decides whether it relays.
        debugLine(QStringLiteral("SMTP: %1 offers no PLAIN or LOGIN authentication; sending without").arg(Address));
        sessionReady();
    }
}

void SMTPSecureSocket::handleAuth(Expect kind, int code, const QString &text)
{
    if (SmtpReply::isPositive(code)) {
        sessionReady();
        return;
    }
    if (code == 334) {
        switch (kind) {
        case Expect::AuthPlain: {
            // A server that wants the credentials after an empty challenge.
            const QByteArray credentials = '\0' + Username.toUtf8() + '\0' + Password.toUtf8();
            sendCommand(credentials.toBase64(), Expect::AuthLoginDone, {}, QStringLiteral("(credentials)"));
            return;
        }
        case Expect::AuthLoginUser:
            sendCommand(Username.toUtf8().toBase64(), Expect::AuthLoginPassword, {}, QStringLiteral("(user name)"));
            return;
        case Expect::AuthLoginPassword:
            sendCommand(Password.toUtf8().toBase64(), Expect::AuthLoginDone, {}, QStringLiteral("(password)"));
            return;
        default:
            break;
        }
    }
    failSession(code, text, true);
}

void SMTPSecureSocket::sessionReady()
{
    m_stage = Stage::Ready;
}

void SMTPSecureSocket::failSession(int code, const QString &text, bool quit, int endCode, const QString &endReason)
{
    m_notice = Notice{code, text};
    m_endAfterNotice = true;
    m_quitAtEnd = quit;
    m_endCode = endCode;
    m_endReason = endReason;
    pump();
}

void SMTPSecureSocket::refuseWithoutTls(const QString &why)
{
    endSession(SocketErrorCode::SecureChannelFailed, Closing::Quit, why);
}

void SMTPSecureSocket::protocolViolation(const QString &why)
{
    endSession(SocketErrorCode::ProtocolViolation, Closing::Cut, why);
}

// --- Writing ---------------------------------------------------------------

void SMTPSecureSocket::sendCommand(const QByteArray &command, Expect kind, const TransactionPtr &transaction,
                                   const QString &logText)
{
    if (debugging())
        debugLine(QStringLiteral("SMTP > ") + (logText.isEmpty() ? QString::fromUtf8(command) : logText));
    sendBytes(command + kCrLf);
    m_pending.push_back({kind, transaction});
}

void SMTPSecureSocket::armForNextReply()
{
    if (m_stage == Stage::Connecting || m_stage == Stage::Upgrading)
        return; // the connection's or the handshake's own limit runs
    if (m_stopping) {
        // One limit for the whole wait, however many answers trickle in.
        armTimeLimit(int(std::max<qint64>(m_stopDeadline.remainingTime(), 1)));
        return;
    }
    if (m_pending.empty()) {
        disarmTimeLimit();
        return;
    }
    if (dataStillGoingOut())
        return; // transportWritten() keeps the stall limit
    armTimeLimit(m_pending.front().kind == Expect::DataEnd ? timeLimits.dataEndMs : timeLimits.replyMs);
}

QString SMTPSecureSocket::heloName() const
{
    // A domain name when the machine has one, else our address as a literal,
    // which every server accepts as well formed.
    static const QRegularExpression domain(QStringLiteral("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    const QString host = QHostInfo::localHostName();
    if (domain.match(host).hasMatch())
        return host;
    const QHostAddress address = localAddress();
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[IPv6:") + address.toString() + QLatin1Char(']');
    if (address.isNull())
        return QStringLiteral("[127.0.0.1]");
    return QLatin1Char('[') + address.toString() + QLatin1Char(']');
}
