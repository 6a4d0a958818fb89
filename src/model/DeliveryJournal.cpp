// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DeliveryJournal.h"

#include "core/StringCoding.h"
#include "platform/filesystem/FileErrors.h"
#include "platform/filesystem/PosixFiles.h"
#include "platform/system/StateFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

// The whole lines of the file; none when its first two lines are not those
// of a journal.
std::optional<Contents> parse(const QByteArray &bytes)
{
    Contents contents;
    QHash<QString, qsizetype> byRecord;
    qsizetype start = 0;
    int lineNumber = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', start), ++lineNumber) {
        const QByteArray line = bytes.mid(start, end - start);
        start = end + 1;
        if (lineNumber == 0) {
            if (line != kFirstLine)
                return std::nullopt;
        } else if (lineNumber == 1) {
            if (!line.startsWith(kDocument))
                return std::nullopt;
            contents.documentPath = decoded(line.mid(kDocument.size()));
        } else if (line == kRunBegins || line == kRunEnded) {
            contents.finished = line == kRunEnded;
        } else if (const std::optional<Entry> entry = parseRecord(line)) {
            const QString key = recordKey(*entry);
            if (const auto at = byRecord.constFind(key); at != byRecord.cend()) {
                contents.entries[*at] = *entry;
            } else {
                byRecord.insert(key, contents.entries.size());
                contents.entries.append(*entry);
            }
        }
        contents.completeBytes = start;
    }
    if (lineNumber < 2)
        return std::nullopt;
    return contents;
}

// The journal the open file holds, read from where it stands, when it is
// the journal of the document at that canonical path.
std::optional<Contents> journalOf(QFile &file, const QString &document)
{
    std::optional<Contents> contents = parse(file.readAll());
    // Another document's path with the same name would be a collision of
    // SHA-256; a journal copied from elsewhere is as foreign.
    if (!contents || contents->documentPath != document)
        return std::nullopt;
    return contents;
}

QMAddressListRef listOf(const Entry &entry, const QList<QMAddressListRef> &lists)
{
    const qsizetype position = qsizetype(entry.listNumber) - 1;
    const QMAddressListRef numbered = position >= 0 && position < lists.size() ? lists.at(position) : nullptr;
    if (numbered && numbered->Name == entry.listName)
        return numbered;
    const auto named = std::find_if(lists.cbegin(), lists.cend(),
                                    [&entry](const QMAddressListRef &list) { return list->Name == entry.listName; });
    return named != lists.cend() ? *named : nullptr;
}

// The words of the records of the lists that no entry took, each once.
QStringList wordsOfTheOthers(const QList<QMAddressListRef> &listFor, const QSet<const QMContactEntry *> &taken)
{
    QStringList words;
    QSet<QString> found;
    QSet<const QMAddressList *> seen;
    for (const QMAddressListRef &list : listFor) {
        if (!list || seen.contains(list.get()))
            continue;
        seen.insert(list.get());
        for (const QMContactEntryRef &record : std::as_const(list->Records)) {
            if (!taken.contains(record.get()) && !found.contains(record->Status)) {
                found.insert(record->Status);
                words.append(record->Status);
            }
        }
    }
    return words;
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
    const QFileInfo info(documentPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString pathFor(const QString &documentPath)
{
    const QByteArray key =
        QCryptographicHash::hash(canonicalPath(documentPath).toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder() + QLatin1Char('/') + QString::fromLatin1(key) + QStringLiteral(".journal");
}

std::optional<Contents> read(const QString &documentPath)
{
    QFile file(pathFor(documentPath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return journalOf(file, canonicalPath(documentPath));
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

bool remove(const QString &documentPath)
{
    const QByteArray path = QFile::encodeName(pathFor(documentPath));
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return errno == ENOENT;
    // Taken out under the lock: a run that opened the file meanwhile sees,
    // once it holds the lock, that its file is gone, and makes its own.
    bool removed = false;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(path.constData()) == 0 || errno == ENOENT;
    ::close(descriptor);
    return removed;
}

Matched match(const Contents &journal, const QList<QMAddressListRef> &lists)
{
    Matched matched;
    QHash<QString, qsizetype> counts;
    QList<QMAddressListRef> listFor;
    listFor.reserve(journal.entries.size());
    QSet<const QMContactEntry *> taken;
    QList<QMContactEntryRef> records(journal.entries.size());

    // Records still where the run saw them come first, so that an entry
    // looked up by address never takes the record another entry names.
    for (qsizetype i = 0; i < journal.entries.size(); ++i) {
        const Entry &entry = journal.entries.at(i);
        ++counts[entry.word];
        const QMAddressListRef list = listOf(entry, lists);
        listFor.append(list);
        if (!list || entry.recordIndex >= list->Records.size())
            continue;
        const QMContactEntryRef &record = list->Records.at(entry.recordIndex);
        if (record->EMailAddress == entry.address && !taken.contains(record.get())) {
            taken.insert(record.get());
            records[i] = record;
        }
    }

    // The others by their address field, each list indexed once.
    QHash<const QMAddressList *, QMultiHash<QString, qsizetype>> byAddress;
    for (qsizetype i = 0; i < journal.entries.size(); ++i) {
        const QMAddressListRef &list = listFor.at(i);
        if (records.at(i) || !list)
            continue;
        auto index = byAddress.find(list.get());
        if (index == byAddress.end()) {
            index = byAddress.insert(list.get(), {});
            // Inserted last to first, so values() lists them first to last.
            for (qsizetype at = list->Records.size() - 1; at >= 0; --at)
                index->insert(list->Records.at(at)->EMailAddress, at);
        }
        for (const qsizetype at : index->values(journal.entries.at(i).address)) {
            const QMContactEntryRef &record = list->Records.at(at);
            if (!taken.contains(record.get())) {
                taken.insert(record.get());
                records[i] = record;
                break;
            }
        }
    }

    for (qsizetype i = 0; i < journal.entries.size(); ++i) {
        if (records.at(i))
            matched.found.append({records.at(i), journal.entries.at(i).word});
        else
            ++matched.missing;
    }
    matched.otherWords = wordsOfTheOthers(listFor, taken);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        matched.wordCounts.append({it.key(), it.value()});
    std::sort(matched.wordCounts.begin(), matched.wordCounts.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return matched;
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

// The journal's descriptor, shared with the sync in progress: it closes when
// both have let it go, so a sync never meets a descriptor closed or reused.
struct Writer::OpenFile
{
    explicit OpenFile(int opened) : descriptor(opened) {}
    ~OpenFile() { ::close(descriptor); }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    const int descriptor;
    // The errno of a failed sync, for the next flush to tell.
    std::atomic<int> syncError{0};
    std::atomic<bool> syncing{false};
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
    int descriptor = -1;
    // A journal removed between the open and the lock is gone for good:
    // the lock must be on the file the name leads to.
    for (int attempt = 0;; ++attempt) {
        descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0)
            return Failure(notMadeText(m_path, errno));
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(descriptor);
            return Failure(error == EWOULDBLOCK ? inUseText() : notMadeText(m_path, error));
        }
        struct stat opened
        {
        };
        struct stat named
        {
        };
        if (::fstat(descriptor, &opened) == 0 && ::stat(path.constData(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            break;
        ::close(descriptor);
        if (attempt == 8)
            return Failure(notMadeText(m_path, ENOENT));
    }
    m_file = std::make_shared<OpenFile>(descriptor);
    ::fchmod(descriptor, S_IRUSR | S_IWUSR);

    // What an earlier run of the document left stays, up to its last whole
    // line: a line torn when the program died goes before the first new one.
    const std::optional<Contents> existing = [descriptor, &document]() -> std::optional<Contents> {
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
    m_pending += kRunBegins + '\n';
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
    if (const int syncError = m_file->syncError.load()) {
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
    m_failure =
        m_path + QStringLiteral(": ") + FolderItemExtension::FileErrorText(errorNumber).section(QLatin1Char('\n'), 0, 0);
}

void Writer::finish()
{
    if (!m_active)
        return;
    m_pending += kRunEnded + '\n';
    flush();
    m_active = false;
    m_pending.clear();
    release();
}

void Writer::release()
{
    if (!m_file)
        return;
    // Let go at once, so the next run need not wait for the disk; the last
    // sync closes the descriptor when it is done.
    ::flock(m_file->descriptor, LOCK_UN);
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
        if (::fdatasync(file->descriptor) != 0 && errno != EINVAL)
            file->syncError.store(errno);
        if (!place.isEmpty()) {
            if (const int error = PosixFiles::syncFolder(place))
                file->syncError.store(error);
        }
        file->syncing.store(false);
    });
}

} // namespace DeliveryJournal
