// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PythonPeer.h"

#include <QDeadlineTimer>

// A peer still running is asked to stop first and killed only if it has not ended within three
// seconds, so each of the two waits is bounded.
PythonPeer::~PythonPeer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3'000)) {
            m_process.kill();
            m_process.waitForFinished(3'000);
        }
    }
}

// Standard output and standard error are kept apart, so the READY line is looked for only on
// standard output and standard error stays free for the failure reason.
bool PythonPeer::start(const QString &script, const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + arguments);
    if (!m_process.waitForStarted(10'000)) {
        m_error = QStringLiteral("cannot start /usr/bin/python3: ") + m_process.errorString();
        return false;
    }
    // One 20-second deadline covers the whole wait for READY, and each waitForReadyRead gets only
    // what remains of it. Lines other than READY are read and dropped.
    QDeadlineTimer deadline(20'000);
    while (!deadline.hasExpired()) {
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            break;
        }
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("READY ")) {
                // For example, "READY 5025 alpha beta" gives port 5025 and readyWords ["alpha",
                // "beta"]. A first word that is not a number gives port 0, and start() returns
                // false.
                m_readyWords = QString::fromLatin1(line.mid(6)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                m_port = quint16(m_readyWords.value(0).toUInt());
                m_readyWords = m_readyWords.mid(1);
                return m_port != 0;
            }
        }
    }
    m_error = QStringLiteral("the peer did not come up: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
    return false;
}

QString PythonPeer::output()
{
    // Both channels are read and emptied, so a second call returns only what the peer wrote after
    // the first.
    return QString::fromLocal8Bit(m_process.readAllStandardOutput() + m_process.readAllStandardError());
}

bool PythonPeer::request(const QByteArray &line, const QByteArray &answer)
{
    // Lines that come before the awaited answer are consumed and lost. The match is exact against
    // the trimmed line.
    m_process.write(line + '\n');
    QDeadlineTimer deadline(20'000);
    while (!deadline.hasExpired()) {
        while (m_process.canReadLine()) {
            if (m_process.readLine().trimmed() == answer)
                return true;
        }
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    m_error = QStringLiteral("the peer did not answer ") + QString::fromLatin1(line);
    return false;
}

QByteArray runPython(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    // A timeout and a non-zero exit both give empty bytes, as does a run that printed nothing, so
    // callers cannot tell these apart.
    if (!process.waitForFinished(30'000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}
