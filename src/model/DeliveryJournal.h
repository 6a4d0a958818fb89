// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QFile;

// The status words a delivery run gives its recipients reach the document
// only when the user saves. A run the program never finished (a crash, a
// kill) would leave every record "Ready" in the file, and the advice to
// deliver to the "Ready" records again would mail everyone a second time.
// So while a run goes, each word it gives is appended to a journal beside
// the program's state; a run that ends normally takes its lines out again,
// and a document opened with a journal left over offers its words.
//
// One journal per document file, named by the SHA-256 of the document's
// canonical path: StateFolders::root()/Journals/<hex>.journal (the folder
// 0700, the file 0600). UTF-8 text, one line each, fields separated by one
// blank, every text URL-encoded (StringCoding::EncodingToURL):
//   QuillmarshDeliveryJournal 1
//   document <canonical path of the document>
//   record <list number> <list name> <record index> <address field> <word>
//   unanswered <list number> <list name> <record index> <address field> <word> <to>
//   ...
// The list number counts the document's address lists from 1 in the order
// the file keeps them; the record index counts the list's records from 0 as
// the run saw them. A later line for the same record replaces an earlier
// one. A line without its line end (the program died while writing it) and
// a line that does not parse are left out.
//
// An "unanswered" line is in the file before a message's end of data goes
// out, and the server's answer replaces it: one still standing names a
// message that may or may not have reached its recipient (<to>, its To as
// the delivery log shows it), whose record takes <word>. Journals without
// such lines read as before.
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
};

// The delivery log's line for a message whose data went out and whose
// answer never came, with its To as the log shows it.
QString noAnswerLine(const QString &shownTo);

struct Contents
{
    QString documentPath;
    // One per record, with its last word, in the order first journaled.
    QList<Entry> entries;
    // The length of the file up to the end of its last whole line.
    qint64 completeBytes = 0;
};

// StateFolders::root()/Journals.
QString folder();
// The document's path with links resolved (as given, made absolute and
// clean, when the file is gone).
QString canonicalPath(const QString &documentPath);
// The journal file of the document.
QString pathFor(const QString &documentPath);

// The journal of the document; none when there is none, or the file is of
// another document or no journal at all.
std::optional<Contents> read(const QString &documentPath);
// Removes the document's journal; true when none is left.
bool remove(const QString &documentPath);

// The journal's words against the document's address lists.
struct Matched
{
    struct Found
    {
        QMContactEntryRef record;
        QString word;
    };
    QList<Found> found;
    // Entries whose list or record the document no longer has.
    qsizetype missing = 0;
    // Every entry's word with its count, the most frequent first.
    QList<QPair<QString, qsizetype>> wordCounts;
    // The status words of the records the journal does not name, of the
    // lists it names, each once, in list order: the words a delivery again
    // to those not yet mailed would choose them by.
    QStringList otherWords;
};
// lists: the document's address lists in the order its file keeps them. A
// list is the one of that number when its name matches, else the first of
// that name, else the one of that number; a record is the one at the index
// when its address field matches, else the first of the list with that
// address field that no other entry took.
Matched match(const Contents &journal, const QList<QMAddressListRef> &lists);

// The journal of one delivery run, written as the run goes. Lines gather in
// memory and reach the file with one write(2) (no sync: what the kernel
// holds outlives the process) when flushed, when a good deal has gathered,
// and when the writer goes; the run flushes before every end of data.
class Writer
{
public:
    Writer();
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Starts the journal of a run over a list of the document, and makes
    // its file with its heading at once. What a journal of the document
    // already holds stays (words of a run that did not finish, not yet
    // applied). False, journaling nothing, when the file cannot be made.
    bool begin(const QString &documentPath);
    bool isActive() const { return m_active; }
    void append(const Entry &entry);
    // False when the file could not take the lines; they are tried again at
    // the next flush.
    bool flush();
    // The run has ended and its words are in the window: its lines go,
    // what the journal held before it began stays (no journal is left when
    // it held nothing).
    void finish();

    // A run's lines gathered beyond this many bytes are written at once.
    static constexpr qsizetype kFlushBytes = 64 * 1024;

private:
    bool openFile();

    bool m_active = false;
    QString m_document;
    QString m_path;
    // The bytes of whole lines the file held before the run began.
    qint64 m_kept = 0;
    // The bytes the file holds as far as the writer knows them whole.
    qint64 m_written = 0;
    QByteArray m_pending;
    std::unique_ptr<QFile> m_file;
};

} // namespace DeliveryJournal
