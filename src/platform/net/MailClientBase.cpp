// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/MailClientBase.h"

#include "platform/net/SocketErrorCodes.h"
#include "platform/net/TlsFailureText.h"
#include "platform/system/DebugLog.h"

#include <QDateTime>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>

namespace {

// Received bytes already read are dropped from the front of the buffer once
// they are this many and at least half of it.
constexpr qsizetype kCompactAfter = 64 * 1024;
// A socket closed gracefully gets this long to flush before it is cut.
constexpr int kFlushGraceMs = 5'000;

// How a connection that requires TLS begins. The ports of TLS from the
// first byte (SMTP 465, POP3 995) start the handshake at once. On the ports
// where servers greet in plain text (SMTP 25, 587 and 2525, POP3 110) the
// greeting is awaited however slow it is, since a server that delays it on
// purpose would take an early handshake for a client that talks out of
// turn. Elsewhere the server shows which it is: it greets, or keeps silent
// waiting for the handshake.
enum class TlsStart { AtOnce, AfterPlainGreeting, ByServer };

TlsStart tlsStartFor(qint32 port)
{
    switch (port) {
    case 465:
    case 995:
        return TlsStart::AtOnce;
    case 25:
    case 110:
    case 587:
    case 2525:
        return TlsStart::AfterPlainGreeting;
    default:
        return TlsStart::ByServer;
    }
}

// The host names a certificate is made out to: its alternative names, or,
// only where it has none, its common name, as the verification reads them.
QString certificateNames(const QSslCertificate &certificate)
{
    QStringList names = certificate.subjectAlternativeNames().values(QSsl::DnsEntry);
    if (names.isEmpty())
        names = certificate.subjectInfo(QSslCertificate::CommonName);
    return names.join(QStringLiteral(", "));
}

// One certificate fault in words.
QString certificateFault(const QSslError &error, const QString &host)
{
    const QSslCertificate certificate = error.certificate();
    switch (error.error()) {
    case QSslError::CertificateExpired:
        return TlsFailureText::expired(certificate.isNull() ? QDateTime() : certificate.expiryDate());
    case QSslError::CertificateNotYetValid:
        return TlsFailureText::notValidYet(certificate.isNull() ? QDateTime() : certificate.effectiveDate());
    case QSslError::HostNameMismatch:
        return TlsFailureText::notMadeOutTo(host, certificateNames(certificate));
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return TlsFailureText::untrusted();
    case QSslError::CertificateRevoked:
        return TlsFailureText::revoked();
    default:
        return error.errorString() + QLatin1Char('.');
    }
}

} // namespace

MailClientBase::MailClientBase(qint32 defaultPort, QObject *parent)
    : QObject(parent)
    , m_factory(&MailClientBase::makeDefaultSocket)
{
    Port = defaultPort;
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this, &MailClientBase::onTimeLimit);
}

MailClientBase::~MailClientBase()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket.data();
    }
}

void MailClientBase::setSocketFactory(MailSocketFactory factory)
{
    m_factory = factory ? std::move(factory) : MailSocketFactory(&MailClientBase::makeDefaultSocket);
}

QSslSocket *MailClientBase::makeDefaultSocket()
{
    auto *socket = new QSslSocket;
    // Mail goes straight to the server; a proxy set for the web client must
    // not capture it.
    socket->setProxy(QNetworkProxy::NoProxy);
    return socket;
}

MailSocketFactory MailClientBase::factoryTrusting(const QString &caFile)
{
    // Setting authorities turns off Qt's on-demand loading of the system's
    // own, so they are named here together with the private one.
    const QList<QSslCertificate> authorities =
        QSslConfiguration::systemCaCertificates() + QSslCertificate::fromPath(caFile);
    return [authorities] {
        QSslSocket *socket = makeDefaultSocket();
        QSslConfiguration config = socket->sslConfiguration();
        config.setCaCertificates(authorities);
        socket->setSslConfiguration(config);
        return socket;
    };
}

int MailClientBase::openTransport()
{
    dropTransport(false);
    m_inbox.clear();
    m_inboxPos = 0;
    m_scanFrom = 0;
    m_handedOver = 0;
    m_confirmed = 0;
    m_upgrading = false;
    m_awaitingFirstBytes = false;
    m_connecting = true;
    m_socketErrorText.clear();
    m_sslErrors.clear();
    m_debugging = DebugLog::debugMode.load();

    if (Port < 1 || Port > 65535)
        return SocketErrorCode::PortOutOfRange;
    if (Address.trimmed().isEmpty())
        return SocketErrorCode::NameResolutionFailed;
    if (Secure && !QSslSocket::supportsSsl())
        return SocketErrorCode::DriverInitializationFailed;

    QSslSocket *socket = m_factory();
    if (!socket)
        return SocketErrorCode::OutOfMemory;
    socket->setParent(this);
    m_socket = socket;

    // The policy is ours, not the factory's: TLS 1.2 or later and a verified
    // peer. Errors are never ignored, so a failed verification fails the
    // handshake and nothing is sent in the clear.
    QSslConfiguration config = socket->sslConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket->setSslConfiguration(config);

    const TlsStart tlsStart = Secure ? tlsStartFor(Port) : TlsStart::AfterPlainGreeting;
    connect(socket, &QSslSocket::readyRead, this, &MailClientBase::onReadable);
    connect(socket, &QSslSocket::errorOccurred, this, &MailClientBase::onError);
    connect(socket, &QSslSocket::bytesWritten, this, &MailClientBase::onBytesWritten);
    connect(socket, &QSslSocket::disconnected, this,
            [this] { onError(QAbstractSocket::RemoteHostClosedError); });
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        m_sslErrors += errors;
        for (const QSslError &error : errors)
            DebugLog::write(QStringLiteral("Mail connection to %1: %2").arg(Address, error.errorString()));
    });
    connect(socket, &QSslSocket::encrypted, this, [this] {
        disarmTimeLimit();
        if (m_upgrading) {
            m_upgrading = false;
            transportEncrypted();
        } else {
            m_connecting = false;
            transportReady();
        }
    });
    if (tlsStart != TlsStart::AtOnce) {
        connect(socket, &QSslSocket::connected, this, [this, tlsStart] {
            if (tlsStart == TlsStart::ByServer) {
                m_awaitingFirstBytes = true;
                armTimeLimit(timeLimits.greetingWaitMs);
                return;
            }
            disarmTimeLimit();
            m_connecting = false;
            transportReady();
        });
    }

    armTimeLimit(timeLimits.connectMs);
    const quint16 port = quint16(Port);
    if (tlsStart == TlsStart::AtOnce)
        socket->connectToHostEncrypted(Address.trimmed(), port);
    else
        socket->connectToHost(Address.trimmed(), port);
    return 0;
}

void MailClientBase::startTlsAfterSilence()
{
    m_awaitingFirstBytes = false;
    debugLine(QStringLiteral("Mail connection to %1: no plain greeting, starting TLS").arg(Address));
    armTimeLimit(timeLimits.connectMs);
    // The peer name checked is the host the connection was opened to.
    m_socket->startClientEncryption();
}

void MailClientBase::startTls()
{
    QSslSocket *socket = m_socket.data();
    if (!socket || m_upgrading || socket->isEncrypted())
        return;
    m_inbox.clear();
    m_inboxPos = 0;
    m_scanFrom = 0;
    socket->readAll();
    m_upgrading = true;
    armTimeLimit(timeLimits.connectMs);
    // The peer name checked is the host the connection was opened to, and
    // the configuration set when it opened (TLS 1.2 or later, peer verified)
    // applies to the handshake.
    socket->startClientEncryption();
}

bool MailClientBase::transportIsEncrypted() const
{
    return m_socket && m_socket->isEncrypted();
}

void MailClientBase::dropTransport(bool flushFirst)
{
    disarmTimeLimit();
    m_upgrading = false;
    QSslSocket *socket = m_socket.data();
    m_socket.clear();
    if (!socket)
        return;
    socket->disconnect(this);
    if (flushFirst && socket->state() == QAbstractSocket::ConnectedState) {
        // The socket lives on until its last bytes are out; a server that
        // stops reading does not keep it forever.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kFlushGraceMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        socket->disconnectFromHost();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

QHostAddress MailClientBase::localAddress() const
{
    return m_socket ? m_socket->localAddress() : QHostAddress();
}

void MailClientBase::sendBytes(const QByteArray &bytes)
{
    if (!m_socket || bytes.isEmpty())
        return;
    m_handedOver += bytes.size();
    m_socket->write(bytes);
}

void MailClientBase::flushTransport()
{
    if (m_socket)
        m_socket->flush();
}

MailClientBase::LineResult MailClientBase::takeLine(QByteArray *line, qsizetype maxLength)
{
    const qsizetype end = m_inbox.indexOf('\n', std::max(m_inboxPos, m_scanFrom));
    if (end < 0) {
        // Remember how far we looked, so a long line arriving in pieces is
        // scanned once, not once per piece.
        m_scanFrom = m_inbox.size();
        return m_inbox.size() - m_inboxPos > maxLength ? LineResult::LineTooLong : LineResult::NeedMore;
    }
    qsizetype length = end - m_inboxPos;
    if (length > 0 && m_inbox.at(end - 1) == '\r')
        --length;
    if (length > maxLength)
        return LineResult::LineTooLong;
    *line = m_inbox.mid(m_inboxPos, length);
    m_inboxPos = end + 1;
    m_scanFrom = m_inboxPos;
    if (m_inboxPos >= kCompactAfter && m_inboxPos * 2 >= m_inbox.size()) {
        m_inbox.remove(0, m_inboxPos);
        m_scanFrom -= m_inboxPos;
        m_inboxPos = 0;
    }
    return LineResult::Line;
}

void MailClientBase::armTimeLimit(int milliseconds)
{
    m_armedMs = std::max(milliseconds, 1);
    m_timeLimit.start(m_armedMs);
}

void MailClientBase::disarmTimeLimit()
{
    m_timeLimit.stop();
}

void MailClientBase::debugLine(const QString &line) const
{
    if (m_debugging)
        DebugLog::write(line);
}

void MailClientBase::pullIncoming()
{
    if (m_socket && m_socket->bytesAvailable() > 0)
        m_inbox.append(m_socket->readAll());
}

void MailClientBase::onReadable()
{
    pullIncoming();
    offerIncoming();
}

void MailClientBase::offerIncoming()
{
    if (m_awaitingFirstBytes) {
        // A server that speaks first in plain text: the session starts in
        // the clear, to be upgraded before anything else.
        m_awaitingFirstBytes = false;
        disarmTimeLimit();
        m_connecting = false;
        QSslSocket *socket = m_socket.data();
        transportReady();
        if (m_socket != socket)
            return;
    }
    transportReadable();
}

void MailClientBase::onTimeLimit()
{
    if (m_awaitingFirstBytes && m_socket) {
        startTlsAfterSilence();
        return;
    }
    timeLimitExpired();
}

void MailClientBase::onError(QAbstractSocket::SocketError error)
{
    QSslSocket *socket = m_socket.data();
    if (!socket)
        return;
    // A reply that came with the close (a "421 closing") is read first.
    if (socket->bytesAvailable() > 0) {
        pullIncoming();
        offerIncoming();
        if (m_socket != socket)
            return;
    }
    m_socketErrorText = socket->errorString();
    debugLine(QStringLiteral("Mail connection to %1 failed: %2").arg(Address, m_socketErrorText));
    transportFailed(error);
}

QString MailClientBase::tlsFailureReason() const
{
    const QString host = Address.trimmed();
    QStringList faults;
    for (const QSslError &error : m_sslErrors) {
        const QString fault = certificateFault(error, host);
        if (!faults.contains(fault))
            faults.append(fault);
    }
    if (!faults.isEmpty())
        return faults.join(QLatin1Char(' '));
    return TlsFailureText::handshakeFailed(host, m_socketErrorText);
}

QString MailClientBase::secondsText(int milliseconds)
{
    if (milliseconds == 1000)
        return QStringLiteral("1 second");
    if (milliseconds % 1000 == 0)
        return QString::number(milliseconds / 1000) + QStringLiteral(" seconds");
    return QString::number(milliseconds / 1000.0, 'f', 1) + QStringLiteral(" seconds");
}

QString MailClientBase::failureReason(int code) const
{
    const QString host = Address.trimmed();
    switch (code) {
    case SocketErrorCode::LostConnection:
        return QString();
    case SocketErrorCode::ConnectionRefused:
        return QStringLiteral("%1 refused the connection on port %2.").arg(host).arg(Port);
    case SocketErrorCode::NameResolutionFailed:
        return host.isEmpty() ? QStringLiteral("No server name is set.")
                              : QStringLiteral("The server name %1 could not be found.").arg(host);
    case SocketErrorCode::PortOutOfRange:
        return QStringLiteral("%1 is not a port number (1 to 65535).").arg(Port);
    case SocketErrorCode::DriverInitializationFailed:
        if (Secure && !QSslSocket::supportsSsl())
            return QStringLiteral("TLS is not available on this computer.");
        break;
    case SocketErrorCode::TimedOut:
        if (m_connecting)
            return QStringLiteral("No connection to %1 on port %2 within %3.")
                .arg(host)
                .arg(Port)
                .arg(secondsText(m_armedMs));
        return QStringLiteral("The server did not answer within %1.").arg(secondsText(m_armedMs));
    case SocketErrorCode::SecureChannelFailed:
        return tlsFailureReason();
    case SocketErrorCode::SessionRefused:
        return QStringLiteral("%1 closed the connection before the session began.").arg(host);
    default:
        break;
    }
    if (!m_socketErrorText.isEmpty())
        return m_socketErrorText + QLatin1Char('.');
    return QString();
}

void MailClientBase::onBytesWritten(qint64 count)
{
    m_confirmed += count;
    transportWritten();
}
