// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

// One running Quillmarsh per user. A launch first offers its request (the
// documents to open, or none to bring the program forward) to a running
// instance through a local socket in a private runtime folder; when one
// takes it, the launch ends there. Otherwise the launch becomes the running
// instance and listens for the requests of later launches.
//
// The socket accepts its own user only (checked on every connection), one
// length-prefixed message of at most 1 MiB per connection holding at most
// 1,000 absolute paths; anything else is dropped unread. A socket nobody
// answers is left over from an instance that ended without cleaning up: it
// is removed, under a lock file, and replaced.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Outcome {
        HandedOff,   // a running instance took the request
        Refused,     // a running instance answered but did not take it
        Listening,   // this launch is now the running instance
        Unavailable, // no private folder or socket could be had
    };
    // Offers the request to a running instance, else starts listening.
    Outcome claim(const QStringList &paths);

    // The private folder of the socket: $XDG_RUNTIME_DIR/com.tavrel.quillmarsh,
    // else com.tavrel.quillmarsh-<uid> in the temporary folder; created 0700
    // and checked to be a real folder of this user with no access for
    // others. Empty when no such folder can be had.
    static QString socketFolder();

    static constexpr qint64 kMaximumMessageBytes = 1024 * 1024;
    static constexpr qsizetype kMaximumPaths = 1000;

    // The message of a request: a 4-byte big-endian length, then the paths
    // in UTF-8, each ended by a NUL byte.
    static QByteArray encode(const QStringList &paths);
    // The paths of a message body; nullopt when it breaks a rule (not UTF-8,
    // a path that is empty or not absolute, too many paths).
    static std::optional<QStringList> decode(const QByteArray &body);

Q_SIGNALS:
    // A later launch's request, checked: absolute paths, none to come
    // forward.
    void requestReceived(const QStringList &paths);

private:
    enum class Answer { Taken, Refused, NoInstance };
    static Answer offer(const QString &path, const QStringList &paths);
    bool listen(const QString &path);
    void accept();
    void read(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
};
