// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DeliveryJournal.h"

#include "core/StringCoding.h"
#include "platform/filesystem/FileErrors.h"
#include "platform/filesystem/PosixFiles.h"
#include "platform/system/DebugLog.h"
#include "platform/system/StateFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QCoreApplication>
#include <QDateTime>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DeliveryJournal {

namespace {

const QByteArray kFirstLine = QByteArrayLiteral("QuillmarshDeliveryJournal 1");
const QByteArray kDocument = QByteArrayLiteral("document ");
const QByteArray kRecord = QByteArrayLiteral("record");
const QByteArray kUnanswered = QByteArrayLiteral("unanswered");
const QByteArray kRunBegins = QByteArrayLiteral("run");
const QByteArray kRunEnded = QByteArrayLiteral("ended");

QByteArray encoded(const QString &text)
{
    return StringCoding::EncodingToURL(text.toUtf8());
}

QString decoded(const QByteArray &field)
{
    return QString::fromUtf8(StringCoding::DecodingFromURL(field));
}

QByteArray header(const QString &document)
{
    return kFirstLine + '\n' + kDocument + encoded(document) + '\n';
}

QByteArray recordLine(const Entry &entry)
{
    QByteArray line = (entry.unanswered ? kUnanswered : kRecord) + ' ' + QByteArray::number(entry.listNumber) + ' '
        + encoded(entry.listName) + ' ' + QByteArray::number(entry.recordIndex) + ' ' + encoded(entry.address) + ' '
        + encoded(entry.word);
    if (entry.unanswered)
        line += ' ' + encoded(entry.to);
    return line + '\n';
}

std::optional<Entry> parseRecord(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split(' ');
    Entry entry;
    entry.unanswered = fields.at(0) == kUnanswered;
    if (fields.size() != (entry.unanswered ? 7 : 6) || (!entry.unanswered && fields.at(0) != kRecord))
        return std::nullopt;
    bool numberOk = false;
    bool indexOk = false;
    entry.listNumber = fields.at(1).toInt(&numberOk);
    entry.recordIndex = fields.at(3).toLongLong(&indexOk);
    if (!numberOk || !indexOk || entry.recordIndex < 0)
        return std::nullopt;
    entry.listName = decoded(fields.at(2));
    entry.address = decoded(fields.at(4));
    entry.word = decoded(fields.at(5));
    if (entry.unanswered)
        entry.to = decoded(fields.at(6));
    return entry;
}

QString recordKey(const Entry &entry)
{
    return QString::number(entry.listNumber) + QLatin1Char('\n') + entry.listName + QLatin1Char('\n')
        + QString::number(entry.recordIndex) + QLatin1Char('\n') + entry.address;
}

// One run's lines as the file holds them.
struct RunLines
{
    QString id;
    // When the run began; invalid where an earlier version wrote it.
    QDateTime began;
    bool ended = false;
    // Its lines, "run" to the last whole one, as bytes of the file.
    qsizetype start = 0;
    qsizetype end = 0;
    QList<Entry> entries;
};

struct Parsed
{
    QString documentPath;
    // The heading's bytes.
    qsizetype headingEnd = 0;
    QList<RunLines> runs;
    qint64 completeBytes = 0;
};

// When a run begins, in UTC, to the second.
QByteArray timeField(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODate).toLatin1();
}

// A run begins with "run <id> <time>", or, where an earlier version wrote
// the journal, with "run <id>" or "run" alone (and the lines before any
// "run" are one).
bool beginsRun(const QByteArray &line, QString *id, QDateTime *began)
{
    id->clear();
    *began = QDateTime();
    if (line == kRunBegins)
        return true;
    if (line.size() <= kRunBegins.size() || !line.startsWith(kRunBegins) || line.at(kRunBegins.size()) != ' ')
        return false;
    const QByteArray rest = line.mid(kRunBegins.size() + 1);
    const qsizetype blank = rest.indexOf(' ');
    *id = QString::fromLatin1(blank < 0 ? rest : rest.left(blank));
    if (blank >= 0) {
        const QDateTime time = QDateTime::fromString(QString::fromLatin1(rest.mid(blank + 1)), Qt::ISODate);
        if (time.isValid())
            *began = time;
    }
    return true;
}

// The whole lines of the file; none when its first two lines are not those
// of a journal.
std::optional<Parsed> parseRuns(const QByteArray &bytes)
{
    Parsed parsed;
    qsizetype start = 0;
    qsizetype lineStart = 0;
    int lineNumber = 0;
    const auto current = [&parsed, &lineStart]() -> RunLines & {
        if (parsed.runs.isEmpty())
            parsed.runs.append(RunLines{QString(), {}, false, lineStart, lineStart, {}});
        return parsed.runs.last();
    };
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', start), ++lineNumber) {
        const QByteArray line = bytes.mid(start, end - start);
        lineStart = start;
        start = end + 1;
        QString id;
        QDateTime began;
        if (lineNumber == 0) {
            if (line != kFirstLine)
                return std::nullopt;
        } else if (lineNumber == 1) {
            if (!line.startsWith(kDocument))
                return std::nullopt;
            parsed.documentPath = decoded(line.mid(kDocument.size()));
            parsed.headingEnd = start;
        } else if (beginsRun(line, &id, &began)) {
            parsed.runs.append(RunLines{id, began, false, lineStart, start, {}});
        } else if (line == kRunEnded) {
            current().ended = true;
        } else if (std::optional<Entry> entry = parseRecord(line)) {
            current().entries.append(std::move(*entry));
        }
        if (lineNumber >= 2)
            current().end = start;
        parsed.completeBytes = start;
    }
    if (lineNumber < 2)
        return std::nullopt;
    for (RunLines &run : parsed.runs) {
        if (run.id.isEmpty())
            run.id = QString::fromLatin1(
                QCryptographicHash::hash(bytes.mid(run.start, run.end - run.start), QCryptographicHash::Sha256)
                    .toHex());
    }
    return parsed;
}

// The runs the filter takes, each record with its last word.
Contents contentsOf(const Parsed &parsed, const RunFilter &takes)
{
    Contents contents;
    contents.documentPath = parsed.documentPath;
    contents.completeBytes = parsed.completeBytes;
    QHash<QString, qsizetype> byRecord;
    for (const RunLines &run : parsed.runs) {
        if (takes && !takes(run.id))
            continue;
        const qint32 order = qint32(contents.runs.size());
        contents.runs.append(run.id);
        contents.finished = run.ended;
        // Runs follow one another in the file: the last that gave a word
        // is the newest the words come from.
        if (!run.entries.isEmpty())
            contents.newestBegan = run.began;
        for (const Entry &entry : run.entries) {
            const QString key = recordKey(entry);
            qsizetype at = byRecord.value(key, -1);
            if (at < 0) {
                at = contents.entries.size();
                byRecord.insert(key, at);
                contents.entries.append(entry);
            } else {
                contents.entries[at] = entry;
            }
            contents.entries[at].runOrder = order;
        }
    }
    return contents;
}

// The journal the open file holds, read from where it stands, when it is
// the journal of the document at that canonical path.
std::optional<Parsed> journalOf(QFile &file, const QString &document)
{
    std::optional<Parsed> parsed = parseRuns(file.readAll());
    // Another document's path with the same name would be a collision of
    // SHA-256; a journal copied from elsewhere is as foreign.
    if (!parsed || parsed->documentPath != document)
        return std::nullopt;
    return parsed;
}

} // namespace

QString noAnswerLine(const QString &shownTo)
{
    return QStringLiteral("No answer after the message was sent to: ") + shownTo;
}

QString folder()
{
    return StateFolders::root() + QStringLiteral("/Journals");
}

QString canonicalPath(const QString &documentPath)
{
    const QString given = QDir::cleanPath(QFileInfo(documentPath).absoluteFilePath());
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(given).constData(), resolved))
        return given;
    const QByteArray real(resolved);
    const QString text = QFile::decodeName(real);
    // A real name that is not UTF-8 has no text of its own: the text read
    // from it names another file, whose journal this would be.
    return QFile::encodeName(text) == real ? text : given;
}

QString pathFor(const QString &documentPath)
{
    const QByteArray key =
        QCryptographicHash::hash(canonicalPath(documentPath).toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder() + QLatin1Char('/') + QString::fromLatin1(key) + QStringLiteral(".journal");
}

std::optional<Contents> read(const QString &documentPath, const RunFilter &runs)
{
    QFile file(pathFor(documentPath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Parsed> parsed = journalOf(file, canonicalPath(documentPath));
    if (!parsed)
        return std::nullopt;
    return contentsOf(*parsed, runs);
}

bool inUse(const QString &documentPath)
{
    const int descriptor = ::open(QFile::encodeName(pathFor(documentPath)).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

namespace {

// The journal file the name leads to, open and locked for this process
// alone; -1 with errno set when it is not there (ENOENT), another holds it
// (EWOULDBLOCK) or it cannot be opened. A file removed or replaced between
// the open and the lock is no longer the journal: the lock must be on the
// one the name leads to once it is held.
int openLocked(const QByteArray &path, int flags)
{
    for (int attempt = 0; attempt <= 8; ++attempt) {
        const int descriptor = ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0)
            return -1;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(descriptor);
            errno = error;
            return -1;
        }
        struct stat opened
        {
        };
        struct stat named
        {
        };
        if (::fstat(descriptor, &opened) == 0 && ::stat(path.constData(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return descriptor;
        ::close(descriptor);
    }
    errno = ENOENT;
    return -1;
}

QString notRemovedText(const QString &path, int errorNumber)
{
    return QStringLiteral("The delivery journal %1 could not be rewritten: %2")
        .arg(path, FolderItemExtension::FileErrorText(errorNumber).section(QLatin1Char('\n'), 0, 0));
}

// Writes the bytes to a new file beside the journal and renames it over
// the journal, whose lock the caller holds: the journal is whole, old or
// new, whenever the program or the machine stops.
int replaceJournal(const QByteArray &path, const QByteArray &bytes)
{
    const QByteArray fresh = path + ".new";
    const int descriptor = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return errno;
    int error = PosixFiles::writeAll(descriptor, bytes.constData(), bytes.size());
    if (error == 0 && ::fdatasync(descriptor) != 0 && errno != EINVAL)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(fresh.constData(), path.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(fresh.constData());
    return error;
}

} // namespace

bool remove(const QString &documentPath)
{
    const QByteArray path = QFile::encodeName(pathFor(documentPath));
    const int descriptor = openLocked(path, O_RDONLY);
    if (descriptor < 0)
        return errno == ENOENT;
    // Taken out under the lock: a run that opened the file meanwhile sees,
    // once it holds the lock, that its file is gone, and makes its own.
    const bool removed = ::unlink(path.constData()) == 0 || errno == ENOENT;
    ::close(descriptor);
    return removed;
}

Failure removeRuns(const QString &documentPath, const QSet<QString> &runs)
{
    const QString journal = pathFor(documentPath);
    const QByteArray path = QFile::encodeName(journal);
    const int descriptor = openLocked(path, O_RDONLY);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return {};
        if (errno == EWOULDBLOCK)
            return Failure(QStringLiteral("The delivery journal %1 could not be rewritten: a delivery is writing it.")
                               .arg(journal));
        return Failure(notRemovedText(journal, errno));
    }
    const QByteArray bytes = [descriptor] {
        QFile file;
        return file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) ? file.readAll() : QByteArray();
    }();
    const std::optional<Parsed> parsed = parseRuns(bytes);
    int error = 0;
    // Another document's journal, or none at all, is not ours to change.
    if (parsed && parsed->documentPath == canonicalPath(documentPath)) {
        // The others' lines as they stand, a torn last line left out.
        QByteArray kept = bytes.left(parsed->headingEnd);
        bool words = false;
        for (const RunLines &run : std::as_const(parsed->runs)) {
            if (runs.contains(run.id))
                continue;
            kept += bytes.mid(run.start, run.end - run.start);
            words = words || !run.entries.isEmpty();
        }
        if (!words)
            error = ::unlink(path.constData()) == 0 || errno == ENOENT ? 0 : errno;
        else if (kept.size() < bytes.size())
            error = replaceJournal(path, kept);
    }
    ::close(descriptor);
    return error == 0 ? Failure() : Failure(notRemovedText(journal, error));
}

// ---- Writer

namespace {

// The syncs wait for the disk, for as long as it takes; one thread does
// them all, in turn, so none of them holds up the thread that writes.
QThreadPool &syncThread()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        pool.setObjectName(QStringLiteral("DeliveryJournalSync"));
        return true;
    }();
    Q_UNUSED(once);
    return pool;
}

QString notMadeText(const QString &path, int errorNumber)
{
    return QStringLiteral("The delivery was not started, because its journal could not be made. The journal keeps "
                          "the recipients' statuses safe from a crash until this message is saved.")
        + QStringLiteral("\n\n") + FolderItemExtension::FileErrorText(errorNumber) + QStringLiteral("\n\n") + path;
}

QString inUseText()
{
    return QStringLiteral("The delivery was not started, because this message is being delivered already, in "
                          "another window or another copy of Quillmarsh. Try again once that delivery has ended.");
}

} // namespace

struct Writer::LateFailure
{
    std::function<void(const QString &failure)> handler;
};

namespace {

QString failureOf(const QString &path, int errorNumber)
{
    return path + QStringLiteral(": ")
        + FolderItemExtension::FileErrorText(errorNumber).section(QLatin1Char('\n'), 0, 0);
}

// A failure after the writer let its journal go reaches the writer's
// handler on the application's thread, or the debug log once nobody is
// left to tell.
void tellLate(const std::weak_ptr<Writer::LateFailure> &late, const QString &failure)
{
    const auto tell = [late, failure] {
        if (const std::shared_ptr<Writer::LateFailure> handler = late.lock(); handler && handler->handler)
            handler->handler(failure);
        else
            DebugLog::write(QStringLiteral("The delivery journal could not be synced after its run: ") + failure);
    };
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, tell, Qt::QueuedConnection);
    else
        tell();
}

} // namespace

// The journal's descriptor, shared with the sync in progress: it closes when
// both have let it go, so a sync never meets a descriptor closed or reused.
struct Writer::OpenFile
{
    OpenFile(int opened, QString journal)
        : descriptor(opened)
        , path(std::move(journal))
    {
    }
    ~OpenFile() { ::close(descriptor); }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    // A sync failed (on the sync thread): the writer's next flush tells it
    // while it holds the file; once it has let go, it is told late.
    void syncFailed(int error)
    {
        std::weak_ptr<LateFailure> late;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_released) {
                if (m_error == 0)
                    m_error = error;
                return;
            }
            late = m_late;
        }
        tellLate(late, failureOf(path, error));
    }
    // The failure of a sync, for a flush to tell, once.
    int takeError()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_error, 0);
    }
    // The writer lets go: a failure no flush has told is told late, as is
    // any that comes after.
    void letGo(std::weak_ptr<LateFailure> late)
    {
        int untold = 0;
        {
            const std::lock_guard lock(m_mutex);
            m_released = true;
            m_late = late;
            untold = std::exchange(m_error, 0);
        }
        if (untold != 0)
            tellLate(late, failureOf(path, untold));
    }

    const int descriptor;
    const QString path;
    std::atomic<bool> syncing{false};

private:
    std::mutex m_mutex;
    int m_error = 0;
    bool m_released = false;
    std::weak_ptr<LateFailure> m_late;
};

Writer::Writer() = default;

Writer::~Writer()
{
    // A run that never ended keeps its journal as it stands: that is what
    // it is for.
    if (m_active)
        flush();
    release();
}

void Writer::setLateFailureHandler(std::function<void(const QString &failure)> handler)
{
    if (!m_lateFailure)
        m_lateFailure = std::make_shared<LateFailure>();
    m_lateFailure->handler = std::move(handler);
}

Failure Writer::begin(const QString &documentPath)
{
    if (m_active)
        finish();
    m_failure.clear();
    m_pending.clear();
    const QString document = canonicalPath(documentPath);
    m_path = pathFor(documentPath);
    StateFolders::preparePrivate(folder());
    const QByteArray path = QFile::encodeName(m_path);
    const int descriptor = openLocked(path, O_RDWR | O_CREAT);
    if (descriptor < 0)
        return Failure(errno == EWOULDBLOCK ? inUseText() : notMadeText(m_path, errno));
    m_file = std::make_shared<OpenFile>(descriptor, m_path);
    ::fchmod(descriptor, S_IRUSR | S_IWUSR);

    // What an earlier run of the document left stays, up to its last whole
    // line: a line torn when the program died goes before the first new one.
    const std::optional<Parsed> existing = [descriptor, &document]() -> std::optional<Parsed> {
        QFile held;
        if (!held.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return std::nullopt;
        return journalOf(held, document);
    }();
    m_written = existing ? existing->completeBytes : 0;
    if (::ftruncate(descriptor, m_written) != 0 || ::lseek(descriptor, m_written, SEEK_SET) != m_written) {
        const int error = errno;
        release();
        return Failure(notMadeText(m_path, error));
    }
    if (m_written == 0)
        m_pending = header(document);
    m_runId = QUuid::createUuid().toString(QUuid::Id128);
    m_pending += kRunBegins + ' ' + m_runId.toLatin1() + ' ' + timeField(QDateTime::currentDateTimeUtc()) + '\n';
    m_active = true;
    if (!flush()) {
        const int error = errno;
        // A file this run made and could not begin is no journal.
        if (m_written == 0)
            ::unlink(path.constData());
        m_active = false;
        release();
        return Failure(notMadeText(m_path, error));
    }
    // The file and its name in the folder reach the disk at once; that
    // covers the heading just written.
    m_syncTimer->stop();
    startSync(true);
    return {};
}

void Writer::append(const Entry &entry)
{
    if (!m_active)
        return;
    m_pending += recordLine(entry);
    if (m_pending.size() >= kFlushBytes)
        flush();
}

bool Writer::flush()
{
    // An active writer holds its file from begin() on.
    if (!m_active || !m_failure.isEmpty())
        return m_failure.isEmpty();
    if (const int syncError = m_file->takeError()) {
        failWith(syncError);
        return false;
    }
    if (m_pending.isEmpty())
        return true;
    if (const int error = PosixFiles::writeAll(m_file->descriptor, m_pending.constData(), m_pending.size())) {
        // Half a line would spoil the line after it.
        if (::ftruncate(m_file->descriptor, m_written) == 0)
            ::lseek(m_file->descriptor, m_written, SEEK_SET);
        failWith(error);
        errno = error;
        return false;
    }
    m_written += m_pending.size();
    m_pending.clear();
    syncSoon();
    return true;
}

void Writer::failWith(int errorNumber)
{
    m_failure = failureOf(m_path, errorNumber);
}

bool Writer::finish()
{
    if (!m_active)
        return true;
    m_pending += kRunEnded + '\n';
    const bool written = flush();
    m_active = false;
    m_pending.clear();
    release();
    return written;
}

void Writer::release()
{
    if (!m_file)
        return;
    // Let go at once, so the next run need not wait for the disk; the last
    // sync closes the descriptor when it is done, and a failure of it is
    // told late.
    ::flock(m_file->descriptor, LOCK_UN);
    m_file->letGo(m_lateFailure);
    if (m_syncTimer && m_syncTimer->isActive()) {
        m_syncTimer->stop();
        startSync(false);
    }
    m_file.reset();
}

void Writer::syncSoon()
{
    if (!m_syncTimer) {
        m_syncTimer = std::make_unique<QTimer>();
        m_syncTimer->setSingleShot(true);
        QObject::connect(m_syncTimer.get(), &QTimer::timeout, m_syncTimer.get(), [this] {
            if (!m_file)
                return;
            // One sync at a time; the one in progress may have begun before
            // the last write, so another follows soon after it.
            if (m_file->syncing.load())
                m_syncTimer->start(kSyncMilliseconds / 10);
            else
                startSync(false);
        });
    }
    if (!m_syncTimer->isActive())
        m_syncTimer->start(kSyncMilliseconds);
}

void Writer::startSync(bool withFolder)
{
    std::shared_ptr<OpenFile> file = m_file;
    file->syncing.store(true);
    const QString place = withFolder ? folder() : QString();
    syncThread().start([file = std::move(file), place] {
        int error = ::fdatasync(file->descriptor) != 0 && errno != EINVAL ? errno : 0;
        if (error == 0 && !place.isEmpty())
            error = PosixFiles::syncFolder(place);
        if (error != 0)
            file->syncFailed(error);
        file->syncing.store(false);
    });
}

} // namespace DeliveryJournal
