// SPDX-License-Identifier: GPL-3.0-or-later
// Makes one request with the web client in a process of its own, so a test
// can tell from the process's peak resident memory (VmHWM) what the request
// took, whatever the tests before it used:
//
//   http_request_helper URL [--deadline-ms N] [--no-traffic-ms N] [--limit N]
//                           [--file PATH] [--authority FILE] [--busy-ms N]
//                           [--end-after-ms N --end-by disconnect|destroy|quit]
//
// --deadline-ms shortens the request's deadline, --no-traffic-ms its time
// without traffic, --limit sets the cap of the answer in bytes, --file
// writes the answer into the file, --authority trusts that certificate
// authority besides the system's, --busy-ms keeps the main thread busy that
// long once the headers are in, as a window at other work would.
// --end-after-ms ends the request that long after its start: by Disconnect,
// by destroying the socket, or by quitting with the request under way, as
// the program does at Quit.
//
// Prints, one a line: "peak-before <kB>" and "read-before <bytes>" once the
// socket is made, the request's end ("page <status> <bytes>", "download
// <status>", "error <code>", or "ended-in <ms>", how long Disconnect or
// the socket's destruction took), "read-after <bytes>", "reason
// <LastErrorReason>" and "peak-after <kB>". The bytes read are all the
// process's read calls returned and what recv(2) returned, with which
// libcurl reads a connection and which the kernel's count leaves out.
#include "platform/filesystem/FolderItem.h"
#include "platform/net/HTTPSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {

std::atomic<qint64> &receivedBytes()
{
    static std::atomic<qint64> bytes{0};
    return bytes;
}

// A figure of a file of /proc/self: "VmHWM" of status (kB), "rchar" of io
// (the bytes the process's read calls returned, its sockets' included).
qint64 figure(const QString &file, const QByteArray &name)
{
    QFile source(QStringLiteral("/proc/self/") + file);
    if (!source.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : source.readAll().split('\n')) {
        if (line.startsWith(name) && line.mid(name.size()).startsWith(':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 bytesRead()
{
    return figure(QStringLiteral("io"), "rchar") + receivedBytes().load();
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

extern "C" ssize_t recv(int socket, void *buffer, size_t length, int flags)
{
    static const auto next = reinterpret_cast<ssize_t (*)(int, void *, size_t, int)>(::dlsym(RTLD_NEXT, "recv"));
    const ssize_t received = next(socket, buffer, length, flags);
    if (received > 0)
        receivedBytes() += received;
    return received;
}

namespace {

void end(const QString &line)
{
    say(line);
    QCoreApplication::quit();
}

void reportEnds(HTTPSocket &socket)
{
    QObject::connect(&socket, &HTTPSocket::PageReceived, qApp,
                     [](const QString &, qint32 status, const HTTPHeaders &, const QByteArray &content) {
                         end(QStringLiteral("page %1 %2").arg(status).arg(content.size()));
                     });
    QObject::connect(&socket, &HTTPSocket::DownloadComplete, qApp,
                     [](const QString &, qint32 status, const HTTPHeaders &, const FolderItem &) {
                         end(QStringLiteral("download %1").arg(status));
                     });
    QObject::connect(&socket, &HTTPSocket::Error, qApp, [](qint32 code) { end(QStringLiteral("error %1").arg(code)); });
}

// Ends the request under way after the given time, the given way.
void endAfter(std::unique_ptr<HTTPSocket> &socket, const QString &milliseconds, const QString &way)
{
    QTimer::singleShot(milliseconds.toInt(), qApp, [&socket, way] {
        if (way == QLatin1String("quit")) {
            QCoreApplication::quit();
            return;
        }
        QElapsedTimer took;
        took.start();
        if (way == QLatin1String("destroy"))
            socket.reset();
        else
            socket->Disconnect();
        end(QStringLiteral("ended-in %1").arg(took.elapsed()));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2)
        return 2;
    const QString url = arguments.at(1);
    const auto option = [&arguments](const QString &name) {
        const qsizetype at = arguments.indexOf(name);
        return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    if (const QString authority = option(QStringLiteral("--authority")); !authority.isEmpty())
        HTTPSocket::setAdditionalAuthorities(QSslCertificate::fromPath(authority));
    if (const QString limit = option(QStringLiteral("--no-traffic-ms")); !limit.isEmpty())
        HTTPSocket::setNoTrafficLimit(std::chrono::milliseconds(limit.toLongLong()));

    auto socket = std::make_unique<HTTPSocket>();
    if (const QString deadline = option(QStringLiteral("--deadline-ms")); !deadline.isEmpty())
        socket->setAnswerDeadline(std::chrono::milliseconds(deadline.toLongLong()));
    if (const QString limit = option(QStringLiteral("--limit")); !limit.isEmpty())
        socket->setAnswerLimit(limit.toLongLong());
    if (const QString busy = option(QStringLiteral("--busy-ms")); !busy.isEmpty()) {
        QObject::connect(socket.get(), &HTTPSocket::HeadersReceived, &application,
                         [busy] { QThread::msleep(busy.toULong()); });
    }
    reportEnds(*socket);
    if (const QString after = option(QStringLiteral("--end-after-ms")); !after.isEmpty())
        endAfter(socket, after, option(QStringLiteral("--end-by")));

    say(QStringLiteral("peak-before %1").arg(figure(QStringLiteral("status"), "VmHWM")));
    say(QStringLiteral("read-before %1").arg(bytesRead()));
    if (const QString file = option(QStringLiteral("--file")); !file.isEmpty())
        socket->Get(url, FolderItem(file));
    else
        socket->Get(url);
    application.exec();
    say(QStringLiteral("read-after %1").arg(bytesRead()));
    if (socket)
        say(QStringLiteral("reason ") + socket->LastErrorReason());
    say(QStringLiteral("peak-after %1").arg(figure(QStringLiteral("status"), "VmHWM")));
    return 0;
}
