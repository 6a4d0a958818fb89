// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PrivateMounts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>

#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

// A name server that never answers, for the tests of what waits on a name
// lookup. A program runs in a child process with a network namespace of its
// own (and a mount namespace, with a user namespace first when the test does
// not run as root), where the loopback is up, a UDP socket on 127.0.0.1:53
// takes the queries and never answers them, and /etc/resolv.conf names it
// with one attempt of kLookupSeconds. Neither the test process nor the
// machine sees any of it.
namespace PrivateNetwork {

constexpr int kLookupSeconds = 10;

// The output of a child that could not set up its network; the test skips.
inline QByteArray skipMarker() { return QByteArrayLiteral("skip: no private network namespace on this system"); }

struct ProgramRun
{
    // What the program wrote to its standard output, or skipMarker().
    QByteArray output;
    // From the child's start to the program's end.
    qint64 milliseconds = -1;
    int exitCode = -1;
};

namespace detail {

inline bool bringLoopbackUp()
{
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(control, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags |= IFF_UP;
        up = ::ioctl(control, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(control);
    return up;
}

// Bound and never read, without close-on-exec: it lives as long as the
// program, and the queries pile up unanswered.
inline bool openSilentNameServer()
{
    const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return server >= 0 && ::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

// A name cache on the machine (nscd) answers through a socket in the file
// system, which a network of our own does not cut off: its folder is
// hidden under an empty one.
inline bool hideNameCache()
{
    struct stat info = {};
    if (::stat("/var/run/nscd", &info) != 0)
        return true;
    return ::mount("none", "/var/run/nscd", "tmpfs", 0, nullptr) == 0;
}

inline bool bindOver(const QByteArray &source, const char *target)
{
    return ::mount(source.constData(), target, nullptr, MS_BIND, nullptr) == 0;
}

inline bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace detail

// Runs the program in the child with the name server that never answers;
// folder holds the child's configuration files.
inline ProgramRun runWithSilentNameServer(const QString &program, const QStringList &arguments, const QString &folder)
{
    ProgramRun run;
    const QByteArray resolvConf = QFile::encodeName(QDir(folder).filePath(QStringLiteral("resolv.conf")));
    const QByteArray nsswitchConf = QFile::encodeName(QDir(folder).filePath(QStringLiteral("nsswitch.conf")));
    if (!detail::writeFile(QFile::decodeName(resolvConf),
                           "nameserver 127.0.0.1\noptions attempts:1 timeout:" + QByteArray::number(kLookupSeconds) + "\n")
        || !detail::writeFile(QFile::decodeName(nsswitchConf), "hosts: files dns\n"))
        return run;
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return run;
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (!PrivateMounts::enterOwnMountNamespace() || ::unshare(CLONE_NEWNET) != 0 || !detail::bringLoopbackUp()
            || !detail::openSilentNameServer() || !detail::bindOver(resolvConf, "/etc/resolv.conf")
            || !detail::bindOver(nsswitchConf, "/etc/nsswitch.conf") || !detail::hideNameCache()) {
            const QByteArray marker = skipMarker();
            [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], marker.constData(), size_t(marker.size()));
            ::_exit(0);
        }
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::execv(argv.front(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    run.output = PrivateMounts::detail::readToEnd(pipeEnds[0]);
    ::close(pipeEnds[0]);
    PrivateMounts::ChildResult ended;
    PrivateMounts::detail::reap(child, ended);
    run.milliseconds = clock.elapsed();
    run.exitCode = ended.exitCode;
    return run;
}

} // namespace PrivateNetwork
