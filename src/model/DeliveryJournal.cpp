// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DeliveryJournal.h"

#include "core/StringCoding.h"
#include "platform/system/StateFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace DeliveryJournal {

namespace {

const QByteArray kFirstLine = QByteArrayLiteral("QuillmarshDeliveryJournal 1");
const QByteArray kDocument = QByteArrayLiteral("document ");
const QByteArray kRecord = QByteArrayLiteral("record");
const QByteArray kUnanswered = QByteArrayLiteral("unanswered");
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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

QMAddressListRef listOf(const Entry &entry, const QList<QMAddressListRef> &lists)
{
    const qsizetype position = qsizetype(entry.listNumber) - 1;
    const QMAddressListRef numbered = position >= 0 && position < lists.size() ? lists.at(position) : nullptr;
    if (numbered && numbered->Name == entry.listName)
        return numbered;
    const auto named = std::find_if(lists.cbegin(), lists.cend(),
                                    [&entry](const QMAddressListRef &list) { return list->Name == entry.listName; });
    return named != lists.cend() ? *named : numbered;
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
    std::optional<Contents> contents = parse(file.readAll());
    // Another document's path with the same name would be a collision of
    // SHA-256; a journal copied from elsewhere is as foreign.
    if (!contents || contents->documentPath != canonicalPath(documentPath))
        return std::nullopt;
    return contents;
}

bool remove(const QString &documentPath)
{
    const QString path = pathFor(documentPath);
    return QFile::remove(path) || !QFileInfo::exists(path);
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

Writer::Writer() = default;

Writer::~Writer()
{
    // A run that never ended keeps its journal: that is what it is for.
    if (m_active)
        flush();
}

bool Writer::begin(const QString &documentPath)
{
    if (m_active)
        finish();
    if (!StateFolders::preparePrivate(folder()))
        return false;
    m_document = canonicalPath(documentPath);
    m_path = pathFor(documentPath);
    const std::optional<Contents> existing = read(documentPath);
    m_kept = existing && !existing->entries.isEmpty() ? existing->completeBytes : 0;
    m_pending.clear();
    m_file.reset();
    m_active = true;
    // The file is there before the first connection: a run killed at any
    // moment leaves a journal, even one without a word.
    if (!openFile() || !flush()) {
        finish();
        return false;
    }
    return true;
}

void Writer::append(const Entry &entry)
{
    if (!m_active)
        return;
    m_pending += recordLine(entry);
    if (m_pending.size() >= kFlushBytes)
        flush();
}

bool Writer::openFile()
{
    auto file = std::make_unique<QFile>(m_path);
    const bool opened = m_kept > 0 ? file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)
                                   : file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered,
                                                kPrivate);
    // A line torn when the program died goes before the first new one.
    if (!opened || !file->setPermissions(kPrivate) || !file->resize(m_kept) || !file->seek(m_kept))
        return false;
    if (m_kept == 0)
        m_pending.prepend(header(m_document));
    m_written = m_kept;
    m_file = std::move(file);
    return true;
}

bool Writer::flush()
{
    // An active writer holds its file from begin() on.
    if (!m_active || m_pending.isEmpty())
        return true;
    const qint64 wrote = m_file->write(m_pending);
    if (wrote != m_pending.size()) {
        // Half a line would spoil the line after it.
        m_file->resize(m_written);
        m_file->seek(m_written);
        return false;
    }
    m_written += wrote;
    m_pending.clear();
    return true;
}

void Writer::finish()
{
    if (!m_active)
        return;
    m_active = false;
    m_pending.clear();
    if (m_kept > 0) {
        if (m_file)
            m_file->resize(m_kept);
    } else {
        m_file.reset();
        QFile::remove(m_path);
    }
    m_file.reset();
}

} // namespace DeliveryJournal
