// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ForwardingProxy.h"

#include <QTcpServer>
#include <QTcpSocket>

ForwardingProxy::ForwardingProxy(const QHostAddress &target, quint16 targetPort, QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_targetPort(targetPort)
    , m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port on the loopback address; port() reports which one
    // the test should point its client at.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &ForwardingProxy::accept);
}

ForwardingProxy::~ForwardingProxy()
{
    // Both sockets are dropped at once without waiting for unsent bytes; the QPointer members
    // become null once a socket object is deleted, so these checks stay valid.
    if (m_client)
        m_client->abort();
    if (m_upstream)
        m_upstream->abort();
}

quint16 ForwardingProxy::port() const
{
    return m_server->serverPort();
}

void ForwardingProxy::cutAfter(const QByteArray &prefix, int count)
{
    m_cutPrefix = prefix.toUpper();
    m_cutCount = count;
}

void ForwardingProxy::hideServerLine(const QByteArray &line)
{
    m_hidden.append(line.toUpper());
}

void ForwardingProxy::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Only one client is served: while m_client holds a socket, every further connection is
        // aborted at once.
        if (m_client) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_client = socket;
        // Only the per-connection buffers and flags are reset here; m_lines, m_seen and m_cut
        // carry over from earlier connections.
        m_pendingLine.clear();
        m_pendingServerLine.clear();
        m_clientClosed = false;
        m_serverClosed = false;
        m_upstream = new QTcpSocket(this);
        connect(m_client, &QTcpSocket::readyRead, this, &ForwardingProxy::fromClient);
        connect(m_client, &QTcpSocket::disconnected, this, [this] {
            m_clientClosed = true;
            if (m_upstream)
                m_upstream->disconnectFromHost();
        });
        connect(m_upstream, &QTcpSocket::readyRead, this, &ForwardingProxy::fromServer);
        // Bytes the client sent before the server connection was up wait in m_toServer; exchange
        // empties it, so they go out once.
        connect(m_upstream, &QTcpSocket::connected, this, [this] {
            m_upstream->write(std::exchange(m_toServer, {}));
        });
        connect(m_upstream, &QTcpSocket::disconnected, this, [this] {
            m_serverClosed = true;
            if (m_client)
                m_client->disconnectFromHost();
        });
        // The server connection starts only when a client arrives, which is why early client bytes
        // must be buffered.
        m_upstream->connectToHost(m_target, m_targetPort);
    }
}

void ForwardingProxy::fromClient()
{
    if (!m_client || m_cut)
        return;
    const QByteArray bytes = m_client->readAll();
    bool cutNow = false;
    // A chunk such as "USER a\r\nPA" yields the line "USER a" and keeps "PA" pending until its
    // line end arrives.
    m_pendingLine += bytes;
    for (qsizetype end = m_pendingLine.indexOf('\n'); end >= 0; end = m_pendingLine.indexOf('\n')) {
        QByteArray line = m_pendingLine.left(end);
        m_pendingLine.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines.append(line);
        if (onClientLine)
            onClientLine(line);
        // m_cutPrefix is already uppercase, so matching ignores case; m_seen counts only lines
        // that match, across chunks, so cutAfter("RETR", 2) cuts after the second RETR line.
        if (!m_cutPrefix.isEmpty() && line.toUpper().startsWith(m_cutPrefix) && ++m_seen == m_cutCount)
            cutNow = true;
    }
    // The raw chunk, not the split lines, is forwarded, so line ends pass unchanged and the
    // matching line reaches the server before the cut.
    if (m_upstream && m_upstream->state() == QAbstractSocket::ConnectedState) {
        m_upstream->write(bytes);
        m_upstream->flush();
    } else {
        m_toServer += bytes;
    }
    if (cutNow)
        cut();
}

void ForwardingProxy::fromServer()
{
    if (!m_upstream || !m_client || m_cut)
        return;
    // With nothing to hide, the server's bytes pass straight through without line buffering.
    if (m_hidden.isEmpty()) {
        m_client->write(m_upstream->readAll());
        return;
    }
    m_pendingServerLine += m_upstream->readAll();
    QByteArray passed;
    for (qsizetype end = m_pendingServerLine.indexOf('\n'); end >= 0; end = m_pendingServerLine.indexOf('\n')) {
        // Each line keeps its own line end, so passed lines reach the client unchanged; trimming
        // and uppercasing let "stls\r\n" match a hidden "STLS". A trailing partial line waits for
        // more bytes.
        const QByteArray line = m_pendingServerLine.left(end + 1);
        m_pendingServerLine.remove(0, end + 1);
        if (!m_hidden.contains(line.trimmed().toUpper()))
            passed += line;
    }
    m_client->write(passed);
}

void ForwardingProxy::cut()
{
    // Both flags are set here, so wasCut() and clientClosed() report the cut at once.
    m_cut = true;
    m_clientClosed = true;
    if (m_client)
        m_client->abort();
    // The last command still reaches the server before its connection goes.
    if (m_upstream)
        m_upstream->disconnectFromHost();
}
