// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include "platform/system/DebugLog.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kName = QStringLiteral("com.tavrel.quillmarsh");
// Milliseconds a launch waits to connect to a running instance; a failure within it means there is
// no instance.
constexpr int kConnectMs = 1000;
// Milliseconds allowed for each write, for the answer, and for taking the instance lock.
constexpr int kAnswerMs = 5000;
// A client that has not sent its whole message by then is dropped.
constexpr int kReadLimitMs = 10000;
// The single byte a running instance replies with once it has accepted a request.
constexpr char kTaken = '\x01';

// A folder of ours that no one else can enter: made 0700 when missing, and
// refused when it is a link, belongs to someone else or lets others in.
bool isPrivateFolder(const QString &folder)
{
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    // lstat reports a link itself rather than its target, so S_ISDIR fails for a link; mkdir's
    // result is not needed, since this check decides either way.
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool peerIsOurUser(const QLocalSocket *socket)
{
    // SO_PEERCRED gives the credentials of the connecting process; if they cannot be read the peer
    // counts as another user.
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

// Tries XDG_RUNTIME_DIR first when it is an absolute, existing folder, then the temporary folder
// with the user's id appended, for id 1000 a name ending in "-1000"; an empty string when neither
// folder is private.
QString SingleInstance::socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isAbsolute() && QFileInfo(runtime).isDir()) {
        const QString folder = runtime + QLatin1Char('/') + kName;
        if (isPrivateFolder(folder))
            return folder;
    }
    const QString folder = QDir::tempPath() + QLatin1Char('/') + kName + QLatin1Char('-') + QString::number(::getuid());
    return isPrivateFolder(folder) ? folder : QString();
}

// Length-prefixed: {"/a", "/b"} gives the body "/a\0/b\0", 6 bytes, after the four big-endian
// bytes 00 00 00 06.
QByteArray SingleInstance::encode(const QStringList &paths)
{
    QByteArray body;
    for (const QString &path : paths) {
        body += path.toUtf8();
        body += '\0';
    }
    QByteArray message(4, '\0');
    qToBigEndian(quint32(body.size()), message.data());
    return message + body;
}

// Mirrors encode: "/a\0/b\0" loses its last NUL and splits into "/a" and "/b"; a doubled NUL makes
// an empty path and rejects the whole message, as does a relative path or bad UTF-8.
std::optional<QStringList> SingleInstance::decode(const QByteArray &body)
{
    if (body.size() > kMaximumMessageBytes)
        return std::nullopt;
    if (body.isEmpty())
        return QStringList();
    if (!body.endsWith('\0'))
        return std::nullopt;
    QStringList paths;
    const QList<QByteArray> pieces = body.chopped(1).split('\0');
    if (pieces.size() > kMaximumPaths)
        return std::nullopt;
    for (const QByteArray &piece : pieces) {
        // A fresh decoder per piece, so hasError speaks for this path only.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = utf8.decode(piece);
        if (utf8.hasError() || path.isEmpty() || !path.startsWith(QLatin1Char('/')))
            return std::nullopt;
        paths.append(path);
    }
    return paths;
}

// NoInstance only when the connection fails; once connected, any stall or a reply other than
// kTaken is Refused.
SingleInstance::Answer SingleInstance::offer(const QString &path, const QStringList &paths)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectMs))
        return Answer::NoInstance;
    socket.write(encode(paths));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kAnswerMs))
            return Answer::Refused;
    }
    if (!socket.waitForReadyRead(kAnswerMs))
        return Answer::Refused;
    char answer = 0;
    return socket.getChar(&answer) && answer == kTaken ? Answer::Taken : Answer::Refused;
}

SingleInstance::Outcome SingleInstance::claim(const QStringList &paths)
{
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return Outcome::Unavailable;
    const QString path = folder + QLatin1Char('/') + kName;
    // What a running instance made of the request, if one answered.
    const auto answered = [&]() -> std::optional<Outcome> {
        switch (offer(path, paths)) {
        case Answer::Taken:
            return Outcome::HandedOff;
        case Answer::Refused:
            return Outcome::Refused;
        case Answer::NoInstance:
            break;
        }
        return std::nullopt;
    };
    if (const std::optional<Outcome> outcome = answered())
        return *outcome;
    // Two launches at once: the one holding the lock becomes the instance,
    // the other finds it listening on its second try.
    QLockFile lock(folder + QStringLiteral("/instance.lock"));
    lock.setStaleLockTime(30000);
    // tryLock waits up to kAnswerMs and a failure is only logged; the lock is released when it
    // goes out of scope on return, so it is held through listen.
    if (!lock.tryLock(kAnswerMs))
        DebugLog::write(QStringLiteral("The instance lock %1 could not be taken").arg(folder));
    // Asks again, for an instance that began listening while this launch waited on the lock.
    if (const std::optional<Outcome> outcome = answered())
        return *outcome;
    return listen(path) ? Outcome::Listening : Outcome::Unavailable;
}

bool SingleInstance::listen(const QString &path)
{
    // Nobody answers on it: what is left there is stale.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // UserAccessOption limits connections to the owning user; on failure below m_server goes back
    // to null.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        DebugLog::write(QStringLiteral("Cannot listen for other launches at %1: %2").arg(path, m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    // Drains every pending connection; each socket is deleted once it disconnects.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsOurUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The timer is a child of the socket, so it goes with it; the first read runs at once for
        // bytes that came with the connection.
        auto *limit = new QTimer(socket);
        limit->setSingleShot(true);
        connect(limit, &QTimer::timeout, socket, &QLocalSocket::abort);
        limit->start(kReadLimitMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    // qmDone keeps a handled socket from being read again; the header is only peeked, so a partial
    // message waits for the next readyRead.
    if (socket->property("qmDone").toBool() || socket->bytesAvailable() < 4)
        return;
    char header[4];
    socket->peek(header, 4);
    const qint64 length = qFromBigEndian<quint32>(header);
    if (length > kMaximumMessageBytes) {
        socket->abort();
        return;
    }
    // With header 00 00 00 06, nothing is consumed until 10 bytes are there.
    if (socket->bytesAvailable() < 4 + length)
        return;
    socket->read(4);
    const std::optional<QStringList> paths = decode(socket->read(length));
    socket->setProperty("qmDone", true);
    if (!paths) {
        // A rejected message gets no kTaken byte, so the sender's offer reports Refused.
        socket->disconnectFromServer();
        return;
    }
    socket->putChar(kTaken);
    socket->flush();
    socket->disconnectFromServer();
    // Emitted after the reply is flushed, so the sender already has its answer.
    Q_EMIT requestReceived(*paths);
}
