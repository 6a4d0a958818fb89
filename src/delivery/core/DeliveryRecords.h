// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/DeliveryJournal.h"
#include "model/QMAddressList.h"

#include <QBitArray>
#include <QHash>
#include <QSet>
#include <QString>

class EmailMessage;

// The recipient records of a delivery sheet and the words its runs give
// them. A message finds its record through a map from UniqueID made when a
// run starts (the list's own lookup walks the list, which would make a
// large run quadratic); a message whose record is gone changes nothing.
//
// The words of one mailing are truthful for records with several
// addresses: a failure word is never replaced by "Sent" within the mailing,
// and among failure words the later one wins. The addresses the server
// accepted are remembered for the sheet's life, so a run started again
// never sends to them again.
class DeliveryRecords
{
public:
    explicit DeliveryRecords(QMAddressListRef recipients);

    const QMAddressListRef &list() const { return m_list; }

    // Prepares the chosen records for a run: a record whose every address
    // was accepted earlier from this sheet keeps its word and is not taken
    // again; every other chosen record loses its mailing flags. Returns how
    // many records the run will send to.
    qint64 prepareRun();

    // The chosen records, counted once per record.
    qint64 chosenCount() const;

    QMContactEntry *find(qint32 uid) const;
    // The record of a message of the run, or none.
    QMContactEntry *recordOf(const EmailMessage &message) const;

    // The server accepted the message: its record becomes "Sent" unless a
    // failure word came first in this mailing. False when no record has it.
    bool accepted(const EmailMessage &message);
    // The message failed with the word; it replaces whatever the record had.
    // A message whose data went out and whose answer never came keeps that
    // in the journal: its recipient may have it.
    bool failed(const EmailMessage &message, const QString &word);
    // The message's data is about to go out: the journal names it as sent
    // without an answer, with the word its record takes should none come,
    // until its answer replaces that.
    void dataGoingOut(const EmailMessage &message);
    // The server answered the message (a refusal's word follows through
    // failed()).
    void answered(const EmailMessage &message);
    // Every chosen record without a word of this mailing gets the word; it
    // still counts as having none.
    void giveUnsetWord(const QString &word);

    // From now on every word given to a record of the list is journaled,
    // the list counting as the document's list of that number; nullptr
    // stops it. The words records keep from an earlier run of the sheet
    // (prepareRun) are journaled at once: the document's file lacks them
    // as much as the new ones.
    void journalTo(DeliveryJournal::Writer *journal, qint32 listNumber);

    // Per record UniqueID, the addresses (by position) accepted so far.
    const QHash<qint32, QBitArray> &acceptedParts() const { return m_accepted; }

    // The messages a set starting at record index first will build: the
    // chosen records not yet attempted, up to limit records, one message per
    // address not accepted before.
    qint64 expectedMessages(qsizetype first, qint32 limit) const;

private:
    struct Place
    {
        QMContactEntry *record = nullptr;
        qsizetype index = -1;
    };
    Place placeOf(const EmailMessage &message) const;
    DeliveryJournal::Entry entryOf(const Place &place) const;
    void journal(const Place &place);

    QMAddressListRef m_list;
    QHash<qint32, Place> m_byUid;
    DeliveryJournal::Writer *m_journal = nullptr;
    qint32 m_journalListNumber = 0;
    QHash<qint32, QBitArray> m_accepted;
    QSet<qint32> m_failed;
    // While journaling, per record UniqueID, the To (as the log shows it) of
    // its message whose data went out and is waiting for its answer, and of
    // one whose answer never came.
    QHash<qint32, QString> m_awaiting;
    QHash<qint32, QString> m_unanswered;
};
