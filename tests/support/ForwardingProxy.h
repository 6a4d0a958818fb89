// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A TCP relay on 127.0.0.1 between a client under test and a real server,
// for what the server alone cannot show: the client's command lines in order
// with the test's own events, and a connection that breaks at a chosen
// command. One connection at a time; the bytes pass unchanged both ways.
class ForwardingProxy : public QObject
{
    Q_OBJECT

public:
    ForwardingProxy(const QHostAddress &target, quint16 targetPort, QObject *parent = nullptr);
    ~ForwardingProxy() override;

    quint16 port() const;

    // Called with each line the client sends (without its line end), before
    // it is passed on.
    std::function<void(const QByteArray &line)> onClientLine;

    // Cuts both connections right after passing on the count-th client line
    // that begins with prefix (letter case ignored).
    void cutAfter(const QByteArray &prefix, int count);
    // Drops every line of the server's that reads exactly line (letter case
    // ignored), such as "STLS" in a capability list, so the client sees a
    // server that offers no upgrade and the session stays readable here.
    void hideServerLine(const QByteArray &line);

    // Every client line so far, in order.
    QList<QByteArray> clientLines() const { return m_lines; }
    // True once the client's side of the current connection has closed or
    // been cut.
    bool clientClosed() const { return m_clientClosed; }
    bool wasCut() const { return m_cut; }
    // True once the server's side of the current connection has closed.
    bool serverClosed() const { return m_serverClosed; }

private:
    void accept();
    void fromClient();
    void fromServer();
    void cut();

    QHostAddress m_target;
    quint16 m_targetPort;
    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_upstream;
    QByteArray m_pendingLine;
    QByteArray m_pendingServerLine;
    QList<QByteArray> m_hidden;
    QByteArray m_toServer; // what the client sent before the server answered
    QList<QByteArray> m_lines;
    QByteArray m_cutPrefix;
    int m_cutCount = 0;
    int m_seen = 0;
    bool m_clientClosed = false;
    bool m_serverClosed = false;
    bool m_cut = false;
};
