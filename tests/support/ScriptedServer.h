// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <optional>

class QTcpServer;
class QTimer;
class QTcpSocket;

// A mail server that plays a script on 127.0.0.1 and checks, byte for byte,
// what the client writes. The first connection gets the script; later ones
// are closed at once.
//
// Steps run in order: send() writes, expect() waits for exactly those bytes,
// expectLine() for one line beginning with the prefix, expectData() for a
// message's data up to and including "CR LF . CR LF" (kept for the test),
// close() ends the connection, startTls() turns the connection into TLS
// with the configuration given to setUpgradeConfiguration() (STARTTLS,
// STLS: the script goes on once the handshake is done; a failed handshake
// ends the connection), pause() waits until the test calls resume(),
// endless() sends its bytes again and again until the connection ends, as
// fast as the client takes them (a flood) or once every intervalMs (a
// trickle), and lets no later step run. A script that ends without close() keeps the
// connection open and silent, like a server that stopped answering. The
// first difference from the script is kept in mismatch() and ends the
// connection.
class ScriptedServer : public QObject
{
    Q_OBJECT

public:
    struct Step
    {
        enum Kind { Send, Expect, ExpectLine, ExpectData, Close, StartTls, Pause, Endless } kind;
        QByteArray bytes;
        int intervalMs = 0;
    };
    static Step send(const QByteArray &bytes) { return {Step::Send, bytes}; }
    static Step expect(const QByteArray &bytes) { return {Step::Expect, bytes}; }
    static Step expectLine(const QByteArray &prefix) { return {Step::ExpectLine, prefix}; }
    static Step expectData() { return {Step::ExpectData, {}}; }
    static Step close() { return {Step::Close, {}}; }
    static Step startTls() { return {Step::StartTls, {}}; }
    static Step pause() { return {Step::Pause, {}}; }
    static Step endless(const QByteArray &bytes, int intervalMs = 0) { return {Step::Endless, bytes, intervalMs}; }

    // With a TLS configuration the server speaks TLS from the first byte.
    explicit ScriptedServer(QList<Step> script, std::optional<QSslConfiguration> tls = std::nullopt,
                            QObject *parent = nullptr);
    ~ScriptedServer() override;

    quint16 port() const;
    void setUpgradeConfiguration(const QSslConfiguration &configuration) { m_upgrade = configuration; }
    // Goes on after a pause() step; before it is reached, lets it pass.
    void resume();
    // True while the script waits at a pause() step.
    bool paused() const;
    // True once a startTls() step's handshake has completed.
    bool upgraded() const { return m_upgraded; }
    // Everything the client wrote, in order.
    QByteArray received() const { return m_received; }
    // The message data blocks caught by expectData(), in order.
    QList<QByteArray> dataBlocks() const { return m_dataBlocks; }
    QString mismatch() const { return m_mismatch; }
    // True once every step has run; an endless step that ends the script
    // counts once it has begun.
    bool finished() const { return m_step >= m_script.size() || m_endless == m_script.size() - 1; }
    // True once the client has closed its side or the script closed it.
    bool connectionClosed() const { return m_closed; }
    int connectionCount() const { return m_connections; }

private:
    void accept();
    void run();
    void fail(const QString &why);
    void stream();

    QList<Step> m_script;
    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_received;
    QByteArray m_unread;
    QList<QByteArray> m_dataBlocks;
    QString m_mismatch;
    QSslConfiguration m_upgrade;
    qsizetype m_step = 0;
    int m_resumes = 0;
    bool m_upgrading = false;
    bool m_upgraded = false;
    int m_connections = 0;
    bool m_closed = false;
    // The endless step under way, fed by the timer or as the client reads.
    qsizetype m_endless = -1;
    QTimer *m_trickle = nullptr;
};
