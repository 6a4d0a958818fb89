// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/MailClientBase.h"

#include "core/GlobalMethods.h"
#include "platform/net/SocketErrorCodes.h"
#include "platform/system/DebugLog.h"

#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {

// Received bytes already read are dropped from the front of the buffer once
// they are this many and at least half of it.
constexpr qsizetype kCompactAfter = 64 * 1024;
// A socket closed gracefully gets this long to flush before it is cut.
constexpr int kFlushGraceMs = 5'000;

} // namespace

MailClientBase::MailClientBase(qint32 defaultPort, QObject *parent)
    : QObject(parent)
    , m_factory(&MailClientBase::makeDefaultSocket)
{
    Port = defaultPort;
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this, [this] { timeLimitExpired(); });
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
    m_debugging = GlobalMethods::DebuggingEnabledTVX();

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

    connect(socket, &QSslSocket::readyRead, this, &MailClientBase::onReadable);
    connect(socket, &QSslSocket::errorOccurred, this, &MailClientBase::onError);
    connect(socket, &QSslSocket::bytesWritten, this, &MailClientBase::onBytesWritten);
    connect(socket, &QSslSocket::disconnected, this,
            [this] { onError(QAbstractSocket::RemoteHostClosedError); });
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            DebugLog::write(QStringLiteral("Mail connection to %1: %2").arg(Address, error.errorString()));
    });
    if (Secure) {
        connect(socket, &QSslSocket::encrypted, this, [this] {
            disarmTimeLimit();
            transportReady();
        });
    } else {
        connect(socket, &QSslSocket::connected, this, [this] {
            disarmTimeLimit();
            transportReady();
        });
    }

    armTimeLimit(timeLimits.connectMs);
    const quint16 port = quint16(Port);
    if (Secure)
        socket->connectToHostEncrypted(Address.trimmed(), port);
    else
        socket->connectToHost(Address.trimmed(), port);
    return 0;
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
    connect(socket, &QSslSocket::encrypted, this, [this] {
        m_upgrading = false;
        disarmTimeLimit();
        transportEncrypted();
    });
    armTimeLimit(timeLimits.connectMs);
    // The peer name checked is the host the connection was opened to, and
    // the configuration set when it opened (TLS 1.2 or later, peer verified)
    // applies to the handshake.
    socket->startClientEncryption();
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
    m_timeLimit.start(std::max(milliseconds, 1));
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
    transportReadable();
}

void MailClientBase::onError(QAbstractSocket::SocketError error)
{
    QSslSocket *socket = m_socket.data();
    if (!socket)
        return;
    // A reply that came with the close (a "421 closing") is read first.
    if (socket->bytesAvailable() > 0) {
        pullIncoming();
        transportReadable();
        if (m_socket != socket)
            return;
    }
    debugLine(QStringLiteral("Mail connection to %1 failed: %2").arg(Address, socket->errorString()));
    transportFailed(error);
}

void MailClientBase::onBytesWritten(qint64 count)
{
    m_confirmed += count;
    transportWritten();
}
