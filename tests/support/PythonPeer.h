// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A test peer run by /usr/bin/python3: it prints "READY <port>" once it
// listens on 127.0.0.1 and is killed when this object goes.
class PythonPeer
{
public:
    ~PythonPeer();
    // False, with the reason in error(), when the peer does not come up.
    bool start(const QString &script, const QStringList &arguments);
    quint16 port() const { return m_port; }
    // The words of the READY line after the port.
    QStringList readyWords() const { return m_readyWords; }
    QString error() const { return m_error; }
    QString output();
    // Writes the line to the peer's standard input and waits for the answer
    // line on its output; false when it does not come.
    bool request(const QByteArray &line, const QByteArray &answer);

private:
    QProcess m_process;
    quint16 m_port = 0;
    QStringList m_readyWords;
    QString m_error;
};

// Runs /usr/bin/python3 with the arguments and returns its standard output;
// empty when it fails.
QByteArray runPython(const QStringList &arguments);
