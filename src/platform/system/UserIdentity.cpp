// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/UserIdentity.h"

#include <QMutex>
#include <QMutexLocker>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace UserIdentity {

namespace {

// Guards g_source; currentAccount copies the source under this lock and calls the copy after
// releasing it, so a slow source never blocks setAccountSource.
QMutex g_sourceMutex;
AccountSource g_source;

Account systemAccount()
{
    // getpwuid_r: the lookup may run on a worker thread.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and a 16 KiB buffer is used then.
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    passwd entry{};
    passwd *found = nullptr;
    // On a failed lookup or an unknown user id, the login name comes from $USER and the comment
    // field is empty, so systemUserName falls back to that name.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {qEnvironmentVariable("USER"), QString()};
    return {QString::fromLocal8Bit(found->pw_name),
            found->pw_gecos ? QString::fromLocal8Bit(found->pw_gecos) : QString()};
}

} // namespace

Account currentAccount()
{
    AccountSource source;
    {
        QMutexLocker lock(&g_sourceMutex);
        source = g_source;
    }
    // An empty std::function tests false, so after setAccountSource({}) the real account database
    // is read again.
    return source ? source() : systemAccount();
}

QString fullNameFromGecos(const QString &gecos, const QString &loginName)
{
    // Example: gecos "& Smith,Room 4" with login "alice" gives "& Smith", then "Alice Smith".
    QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    if (name.contains(QLatin1Char('&'))) {
        QString capitalised = loginName;
        if (!capitalised.isEmpty())
            capitalised[0] = capitalised[0].toUpper();
        name.replace(QLatin1Char('&'), capitalised);
    }
    return name;
}

QString systemUserName()
{
    const Account account = currentAccount();
    const QString fullName = fullNameFromGecos(account.gecos, account.loginName);
    return fullName.isEmpty() ? account.loginName : fullName;
}

QString emailAddress() { return qEnvironmentVariable("EMAIL").trimmed(); }

AccountSource setAccountSource(AccountSource source)
{
    QMutexLocker lock(&g_sourceMutex);
    // The previous source is handed back so a test can put it back when it ends.
    return std::exchange(g_source, std::move(source));
}

} // namespace UserIdentity
