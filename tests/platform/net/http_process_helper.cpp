// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_process_helper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

// The process's resident memory in kB (VmRSS), -1 when it cannot be read.
qint64 residentKilobytes(qint64 pid)
{
    // The status file is read from the Linux /proc tree; where it cannot be opened the result is
    // -1.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

HelperRequest HelperRequest::fromOutput(const QByteArray &output)
{
    HelperRequest result;
    // Each line is "key value", where the value is everything after the first space.
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        const QString value = line.section(QLatin1Char(' '), 1);
        if (key == QLatin1String("peak-before"))
            result.peakBefore = value.toLongLong();
        else if (key == QLatin1String("peak-after"))
            result.peakAfter = value.toLongLong();
        else if (key == QLatin1String("read-before"))
            result.readBefore = value.toLongLong();
        else if (key == QLatin1String("read-after"))
            result.readAfter = value.toLongLong();
        else if (key == QLatin1String("reason"))
            result.reason = value;
        else if (!key.isEmpty())
            result.end = line;
    }
    return result;
}

QString httpRequestHelper()
{
    return QStringLiteral(QM_HTTP_REQUEST_HELPER);
}

HelperRequest requestInAProcess(const QStringList &arguments)
{
    // 512 MiB, expressed in kB.
    constexpr qint64 kMostResidentKilobytes = 512 * 1024;
    HelperRequest result;
    QProcess helper;
    helper.start(httpRequestHelper(), arguments);
    if (!helper.waitForStarted()) {
        result.failure = helper.errorString();
        return result;
    }
    QElapsedTimer patience;
    patience.start();
    // Polling every 50 ms lets memory be sampled while the helper runs; a reading of -1 never
    // passes the limit.
    while (!helper.waitForFinished(50)) {
        const qint64 resident = residentKilobytes(helper.processId());
        // The helper gets 60 seconds in all.
        if (resident > kMostResidentKilobytes || patience.elapsed() > 60'000) {
            result.failure =
                QStringLiteral("killed after %1 ms at %2 kB resident").arg(patience.elapsed()).arg(resident);
            helper.kill();
            // Waits until the killed process has ended before returning.
            helper.waitForFinished();
            return result;
        }
    }
    // Fields the helper did not print keep their default of -1.
    return HelperRequest::fromOutput(helper.readAllStandardOutput());
}
