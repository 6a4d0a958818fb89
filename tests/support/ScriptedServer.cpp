// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScriptedServer.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Hands out QSslSocket connections that speak plain until told otherwise,
// so a script can upgrade them.
class UpgradableServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    // Every connection is wrapped in a QSslSocket that stays plain until startServerEncryption(),
    // so a StartTls step can upgrade it. A descriptor the socket cannot adopt drops that
    // connection.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        addPendingConnection(socket);
    }
};

} // namespace

// With tls, the connection is TLS from its first byte. Port 0 lets the system choose a free port,
// which port() reads back.
ScriptedServer::ScriptedServer(QList<Step> script, std::optional<QSslConfiguration> tls, QObject *parent)
    : QObject(parent)
    , m_script(std::move(script))
{
    if (tls) {
        auto *server = new QSslServer(this);
        server->setSslConfiguration(*tls);
        m_server = server;
    } else {
        m_server = new UpgradableServer(this);
    }
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &ScriptedServer::accept);
    m_server->listen(QHostAddress::LocalHost, 0);
}

ScriptedServer::~ScriptedServer() = default;

quint16 ScriptedServer::port() const
{
    return m_server->serverPort();
}

void ScriptedServer::accept()
{
    // Every connection is counted, refused ones included. Because m_connections > 1 also refuses,
    // a new connection after the first one has gone away gets no script either.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        if (m_socket || m_connections > 1) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_socket = socket;
        // Each arrival goes both to m_received, the full record, and to m_unread, which the expect
        // steps consume, and then the script advances.
        connect(socket, &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = m_socket->readAll();
            m_received += bytes;
            m_unread += bytes;
            run();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
        // A flood (intervalMs 0) is refilled whenever bytes leave, so it keeps pace with how fast
        // the client reads. A trickle is fed by its timer instead.
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            if (m_endless >= 0 && m_script.at(m_endless).intervalMs == 0)
                stream();
        });
        // The script is run at once, so steps that send first, such as a greeting, go out before
        // the client writes anything.
        run();
    }
}

void ScriptedServer::resume()
{
    // Resumes are counted. A resume given before a pause is reached lets that pause pass at once,
    // and two resumes let two pauses pass.
    ++m_resumes;
    run();
}

bool ScriptedServer::paused() const
{
    // A stored resume means the pause would pass at the next run(), so the server counts as paused
    // only when none is stored.
    return m_step < m_script.size() && m_script.at(m_step).kind == Step::Pause && m_resumes == 0;
}

void ScriptedServer::run()
{
    // Each step that must wait for input, a resume or a handshake returns without advancing
    // m_step, so that same step is tried again on the next call. m_upgrading holds every step back
    // while a handshake is under way.
    while (m_socket && m_step < m_script.size() && !m_upgrading) {
        const Step &step = m_script.at(m_step);
        switch (step.kind) {
        case Step::Pause:
            if (m_resumes == 0)
                return;
            --m_resumes;
            break;
        case Step::StartTls: {
            auto *secure = qobject_cast<QSslSocket *>(m_socket.data());
            if (!secure)
                return fail(QStringLiteral("step %1: this connection cannot be upgraded").arg(m_step));
            // What arrived before the handshake and was not expected is a
            // fault of the client: it must wait for our answer.
            if (!m_unread.isEmpty())
                return fail(QStringLiteral("step %1: bytes before the handshake: \"%2\"")
                                .arg(m_step)
                                .arg(QString::fromUtf8(m_unread.left(200))));
            // The step counts as done once the handshake starts. The encrypted handler takes the
            // script up again at the next step, while a handshake that fails leaves the script
            // stopped.
            m_upgrading = true;
            ++m_step;
            secure->setSslConfiguration(m_upgrade);
            connect(secure, &QSslSocket::encrypted, this, [this] {
                m_upgrading = false;
                m_upgraded = true;
                run();
            });
            secure->startServerEncryption();
            return;
        }
        case Step::Send:
            m_socket->write(step.bytes);
            break;
        case Step::Endless:
            // Only one endless step can run. Because m_step stays on it, later steps do not run.
            if (m_endless >= 0)
                return;
            m_endless = m_step;
            if (step.intervalMs > 0) {
                m_trickle = new QTimer(this);
                connect(m_trickle, &QTimer::timeout, this, &ScriptedServer::stream);
                m_trickle->start(step.intervalMs);
            }
            stream();
            return;
        case Step::Close:
            m_socket->disconnectFromHost();
            m_closed = true;
            break;
        case Step::Expect: {
            // Only the part received so far is compared. Expecting "EHLO x\r\n" with "EHL" unread
            // matches so far and waits for more, while "HELO" fails at once.
            const qsizetype n = std::min(m_unread.size(), step.bytes.size());
            if (m_unread.left(n) != step.bytes.left(n))
                return fail(QStringLiteral("step %1: expected \"%2\", got \"%3\"")
                                .arg(m_step)
                                .arg(QString::fromUtf8(step.bytes), QString::fromUtf8(m_unread.left(200))));
            if (n < step.bytes.size())
                return;
            m_unread.remove(0, n);
            break;
        }
        case Step::ExpectLine: {
            // For example, "MAIL FROM:<a>\r\n" passes the prefix "MAIL FROM:", and end + 2 removes
            // the line together with its CR LF.
            const qsizetype end = m_unread.indexOf("\r\n");
            if (end < 0)
                return;
            const QByteArray line = m_unread.left(end);
            if (!line.startsWith(step.bytes))
                return fail(QStringLiteral("step %1: expected a line \"%2...\", got \"%3\"")
                                .arg(m_step)
                                .arg(QString::fromUtf8(step.bytes), QString::fromUtf8(line)));
            m_unread.remove(0, end + 2);
            break;
        }
        case Step::ExpectData: {
            // An empty message begins with ".\r\n" and gives end 0 + 3 = 3. Otherwise the
            // terminator's index plus 5 keeps "\r\n.\r\n" in the block: "Hi\r\n.\r\n" gives 2 + 5
            // = 7, the whole text.
            qsizetype end = m_unread.startsWith(".\r\n") ? 0 : m_unread.indexOf("\r\n.\r\n");
            if (end < 0)
                return;
            end += m_unread.startsWith(".\r\n") ? 3 : 5;
            m_dataBlocks.append(m_unread.left(end));
            m_unread.remove(0, end);
            break;
        }
        }
        ++m_step;
    }
}

void ScriptedServer::stream()
{
    // The trickle timer is stopped once the connection is gone or closed, so it stops firing into
    // nothing.
    if (!m_socket || m_closed || m_socket->state() != QAbstractSocket::ConnectedState) {
        if (m_trickle)
            m_trickle->stop();
        return;
    }
    // A flood keeps a little ahead of the client, never more.
    constexpr qint64 kAhead = 256 * 1024;
    const Step &step = m_script.at(m_endless);
    // A trickle writes once per timer tick. A flood writes until 256 KiB are waiting in the
    // socket, then waits for bytesWritten.
    do {
        m_socket->write(step.bytes);
    } while (step.intervalMs == 0 && m_socket->bytesToWrite() < kAhead);
}

void ScriptedServer::fail(const QString &why)
{
    // The first mismatch is kept, and later ones only abort again.
    if (m_mismatch.isEmpty())
        m_mismatch = why;
    if (m_socket)
        m_socket->abort();
    m_closed = true;
}
