// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"
#include "platform/system/Failure.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTimer;

// The status words a delivery run gives its recipients reach the document
// only when the user saves. A program that dies before that (a crash, a
// kill, a power cut) would leave every record "Ready" in the file, and the
// advice to deliver to the "Ready" records again would mail everyone a
// second time. So each word a run gives is appended to a journal beside the
// program's state, and the journal stays until a save of the document has
// put the words into its file (or the user drops them): a document opened,
// or delivered, with a journal waiting offers its words.
//
// One journal per document file, named by the SHA-256 of the document's
// canonical path: StateFolders::root()/Journals/<hex>.journal (the folder
// 0700, the file 0600). UTF-8 text, one line each, fields separated by one
// blank, every text URL-encoded (StringCoding::EncodingToURL):
//   QuillmarshDeliveryJournal 1
//   document <canonical path of the document>
//   run <run id> <when it began>
//   record <list number> <list name> <record index> <address field> <word>
//   unanswered <list number> <list name> <record index> <address field> <word> <to>
//   ...
//   ended
//   run <run id> <when it began>
//   ...
// Each run begins with "run", its id (32 hex digits, new for every run) and
// when it began (ISO 8601 in UTC, to the second; journals of earlier
// versions have no time, or no id either), and, when it ends in the
// program's own hands (finished, stopped, the sheet closed), ends with
// "ended"; several runs without a save between follow one another, of one
// window or of several (another copy of the program with the same document
// open). A window holds the words of some runs (its own, those
// it applied), and its save takes out just those runs: the others' words
// are still in no file. The list number counts the
// document's address lists from 1 in the order the file keeps them; the
// record index counts the list's records from 0 as the run saw them. A
// later line for the same record replaces an earlier one. A line without
// its line end (the program died while writing it) and a line that does
// not parse are left out; journals of earlier versions, without "run" and
// "ended", read as a run that never ended, and a run without an id is
// known by the SHA-256 of its lines, which no rewrite changes.
//
// An "unanswered" line is in the file before a message's end of data goes
// out, and the server's answer replaces it: one still standing names a
// message that may or may not have reached its recipient (<to>, its To as
// the delivery log shows it), whose record takes <word>.
//
// A run holds an exclusive lock (flock) on its journal from begin() to
// finish(), so a second run of the same document, in this process or
// another, is refused, and nothing removes a journal a run is writing.
namespace DeliveryJournal {

struct Entry
{
    Entry() = default;
    Entry(qint32 number, QString list, qsizetype index, QString addressField, QString givenWord)
        : listNumber(number)
        , listName(std::move(list))
        , recordIndex(index)
        , address(std::move(addressField))
        , word(std::move(givenWord))
    {
    }

    qint32 listNumber = 0;
    QString listName;
    qsizetype recordIndex = -1;
    QString address;
    QString word;
    // The record's message went out and its answer never came: the
    // recipient may have it already.
    bool unanswered = false;
    QString to;
    // Where the run that gave the word stands among the runs read, from 0:
    // a later run's is larger. Not written; read() sets it.
    qint32 runOrder = 0;
};

// The delivery log's line for a message whose data went out and whose
// answer never came, with its To as the log shows it.
QString noAnswerLine(const QString &shownTo);

struct Contents
{
    QString documentPath;
    // The last run read ended in the program's hands: its words are all
    // given, they were only never saved.
    bool finished = false;
    // One per record as the runs named it, with its last word, in the
    // order first journaled. Two runs name one record two ways when its
    // list was renamed or a record above it came or went between them;
    // match() gives it the later word.
    QList<Entry> entries;
    // The ids of the runs read, in the file's order.
    QStringList runs;
    // When the last of them that gave a word began; invalid when it does
    // not say (an earlier version wrote it) or none gave one.
    QDateTime newestBegan;
    // The length of the file up to the end of its last whole line.
    qint64 completeBytes = 0;
};

// Which runs of a journal to read; every run when empty.
using RunFilter = std::function<bool(const QString &run)>;

// StateFolders::root()/Journals.
QString folder();
// The document's path with links resolved; as given, made absolute and
// clean, when the file is gone, or when the resolved path is not UTF-8 (its
// text would be another file's path).
QString canonicalPath(const QString &documentPath);
// The journal file of the document.
QString pathFor(const QString &documentPath);

// The journal of the document, of the runs the filter takes; none when
// there is none, or the file is of another document or no journal at all.
std::optional<Contents> read(const QString &documentPath, const RunFilter &runs = {});
// A run of the document is writing its journal now (in this process or
// another).
bool inUse(const QString &documentPath);
// Removes the document's journal, unless a run is writing it; true when
// none is left.
bool remove(const QString &documentPath);
// Takes the runs' lines out of the document's journal, and the journal
// itself once no other run has a word in it; the others' lines stay as
// they were. Fails, with why, while a run is writing the journal or when
// the file cannot be rewritten; nothing has changed then.
Failure removeRuns(const QString &documentPath, const QSet<QString> &runs);

// The journal's words against the document's address lists.
struct Matched
{
    struct Found
    {
        QMContactEntryRef record;
        QString word;
    };
    // One per record, in the order of the entries.
    QList<Found> found;
    // Entries whose list or record the document no longer has. An entry
    // whose record has the word of a later run is superseded, and counted
    // neither here nor in found.
    qsizetype missing = 0;
    // The word of every entry found or missing, with its count, the most
    // frequent first: the words the recipients end with.
    QList<QPair<QString, qsizetype>> wordCounts;
    // The To of each of those entries whose message went out without an
    // answer, in the order of the entries.
    QStringList unansweredTo;
    // The status words of the records the journal does not name, of the
    // lists it names, each once, in list order: the words a delivery again
    // to those not yet mailed would choose them by.
    QStringList otherWords;
};
// lists: the document's address lists in the order its file keeps them. A
// list is the one of that number when its name matches, else the first of
// that name, else the one of that number (a list renamed in the window and
// not saved since). A record is the one at the index when its address
// field matches; else, in a list found by its name, the record with that
// address field nearest to the index that no entry names, or else the
// nearest that an older run names in its place; in a list found by its
// number alone, only the record at the index, so that words never reach
// another list that happens to stand at that place. Every entry looks in
// its place before any looks by address, the latest run first each time.
// A record named by several runs keeps the latest run's word: the older
// entries are superseded.
Matched match(const Contents &journal, const QList<QMAddressListRef> &lists);

// The journal of one delivery run, written as the run goes. Lines gather in
// memory and reach the file with one write(2) when flushed, when a good deal
// has gathered, and when the writer goes; the run flushes before every end
// of data, so a kill finds them in the kernel's hands. Against a power cut,
// the file and its folder entry are synced as soon as the file is made, and
// what was written at least once a second: never on the calling thread
// (a sync can take long), but on a thread of the journal's own.
class Writer
{
public:
    Writer();
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Starts the journal of a run of the document: takes the journal's
    // lock and makes its file, with its heading, at once. What a journal of
    // the document already holds stays (runs not yet saved). The failure,
    // in words, when another run holds the journal or the file cannot be
    // made; nothing is journaled then.
    Failure begin(const QString &documentPath);
    bool isActive() const { return m_active; }
    // The id of the run begun last; empty before.
    const QString &runId() const { return m_runId; }
    void append(const Entry &entry);
    // False when the file could not take the lines, and from then on:
    // a journal with a gap would name less than the server took.
    bool flush();
    // Why the file stopped taking lines, with the journal's path; empty
    // while it takes them.
    const QString &failureText() const { return m_failure; }
    // The run has ended: the journal says so and is let go, its lines stay
    // until the document is saved. False when the end could not be written
    // (failureText() says why): what the run gave since the last flush may
    // be missing from the file.
    bool finish();
    // Where a sync that fails after the run let its journal go is told, on
    // the calling thread, with the journal's path and the reason; to the
    // debug log while none is set or once the writer has gone.
    void setLateFailureHandler(std::function<void(const QString &failure)> handler);
    // Where that handler is kept, for the syncs to find while it lives.
    struct LateFailure;

    // A run's lines gathered beyond this many bytes are written at once.
    static constexpr qsizetype kFlushBytes = 64 * 1024;
    // At most this long between a write and the start of its sync.
    static constexpr int kSyncMilliseconds = 1000;

private:
    struct OpenFile;
    void release();
    void failWith(int errorNumber);
    void syncSoon();
    void startSync(bool withFolder);

    bool m_active = false;
    QString m_path;
    QString m_runId;
    QString m_failure;
    // The bytes the file holds as far as the writer knows them whole.
    qint64 m_written = 0;
    QByteArray m_pending;
    std::shared_ptr<OpenFile> m_file;
    std::unique_ptr<QTimer> m_syncTimer;
    std::shared_ptr<LateFailure> m_lateFailure;
};

} // namespace DeliveryJournal
