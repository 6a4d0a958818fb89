// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystem/TemporaryNames.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TemporaryNames {

namespace {

constexpr qsizetype kIdDigits = 5;    // 36^5 is beyond the kernel's largest process id
constexpr qsizetype kStartDigits = 8; // 36^8 ticks: centuries at 100 a second
constexpr qsizetype kCheckDigits = 2;
constexpr quint64 kCheckRange = 36 * 36;
static_assert(kIdDigits + kStartDigits + kCheckDigits == kMarkLength);

// value in exactly `digits` base-36 digits; false when it needs more.
bool appendBase36(QString &text, quint64 value, qsizetype digits)
{
    const QString part = QString::number(value, 36);
    if (part.size() > digits)
        return false;
    text += part.rightJustified(digits, u'0');
    return true;
}

// Marks are matched as lower-case digits before they are read.
std::optional<quint64> fromBase36(QStringView digits)
{
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 36);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

// The process-id namespace this process sees, so that a mark is only read
// where its process id means the same process.
quint64 namespaceKey()
{
    static const quint64 key = [] {
        struct stat info = {};
        if (::stat("/proc/self/ns/pid", &info) != 0)
            return quint64(0);
        return quint64(info.st_ino) ^ (quint64(info.st_dev) << 32);
    }();
    return key;
}

// FNV-1a of the id and start digits and the namespace: a fixed function,
// the same in every process and every version.
QString checkOf(QStringView idAndStart)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](quint8 byte) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    };
    for (const QChar c : idAndStart)
        mix(quint8(c.unicode()));
    const quint64 key = namespaceKey();
    for (int shift = 0; shift < 64; shift += 8)
        mix(quint8(key >> shift));
    QString check;
    appendBase36(check, hash % kCheckRange, kCheckDigits);
    return check;
}

enum class Process { Running, Ended, Untold };

struct ProcessState
{
    Process process = Process::Untold;
    quint64 startTime = 0;
};

ProcessState stateOf(qint64 processId)
{
    const QByteArray path = "/proc/" + QByteArray::number(processId) + "/stat";
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {errno == ENOENT || errno == ESRCH ? Process::Ended : Process::Untold, 0};
    char buffer[1024];
    ssize_t got;
    do
        got = ::read(descriptor, buffer, sizeof buffer - 1);
    while (got < 0 && errno == EINTR);
    const int readFailure = got < 0 ? errno : 0;
    ::close(descriptor);
    // A process that ends between the open and the read reads as gone.
    if (got <= 0)
        return {readFailure == ESRCH ? Process::Ended : Process::Untold, 0};
    // The command name, field 2, may hold spaces and parentheses: the
    // fields after it are counted from its last ")". Field 3 is the state,
    // field 22 the start time.
    const QByteArray text(buffer, got);
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    const QList<QByteArray> fields = text.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 20)
        return {};
    if (fields.at(0) == "Z" || fields.at(0) == "X")
        return {Process::Ended, 0};
    bool ok = false;
    const quint64 startTime = fields.at(19).toULongLong(&ok);
    return ok ? ProcessState{Process::Running, startTime} : ProcessState{};
}

} // namespace

QString markFor(qint64 processId, quint64 startTime)
{
    QString mark;
    mark.reserve(kMarkLength);
    if (processId <= 0 || !appendBase36(mark, quint64(processId), kIdDigits)
        || !appendBase36(mark, startTime, kStartDigits))
        return {};
    return mark + checkOf(mark);
}

QString markPattern()
{
    return QStringLiteral("(?<mark>[a-z0-9]{%1})").arg(kMarkLength);
}

QString qtTemplate(const QString &path)
{
    return path + processMark() + QStringLiteral("XXXXXX");
}

QString qtNamePattern(const QString &prefix)
{
    return QRegularExpression::escape(prefix) + QStringLiteral("(?:") + markPattern()
        + QStringLiteral(")?[A-Za-z0-9]{6}");
}

QString processMark()
{
    // Kept by process id, so that a forked child makes its own.
    thread_local qint64 markedFor = 0;
    thread_local QString mark;
    const qint64 self = ::getpid();
    if (self != markedFor || mark.isEmpty()) {
        const std::optional<quint64> started = startTimeOf(self);
        mark = started ? markFor(self, *started) : QString();
        markedFor = self;
    }
    return mark;
}

std::optional<quint64> startTimeOf(qint64 processId)
{
    const ProcessState state = stateOf(processId);
    if (state.process != Process::Running)
        return std::nullopt;
    return state.startTime;
}

Maker makerOf(QStringView name)
{
    if (name.size() < kMarkLength)
        return Maker::Unknown;
    const QStringView mark = name.left(kMarkLength);
    const QStringView idAndStart = mark.left(kIdDigits + kStartDigits);
    const std::optional<quint64> processId = fromBase36(idAndStart.left(kIdDigits));
    const std::optional<quint64> startTime = fromBase36(idAndStart.mid(kIdDigits));
    if (!processId || !startTime || *processId == 0 || mark.mid(kIdDigits + kStartDigits) != checkOf(idAndStart))
        return Maker::Unknown;
    // Where this process cannot see itself, no process can be seen ended.
    if (processMark().isEmpty())
        return Maker::Unknown;
    const ProcessState state = stateOf(qint64(*processId));
    switch (state.process) {
    case Process::Untold:
        return Maker::Running;
    case Process::Ended:
        return Maker::Ended;
    case Process::Running:
        break;
    }
    // The id given again to a later process.
    return state.startTime == *startTime ? Maker::Running : Maker::Ended;
}

} // namespace TemporaryNames
