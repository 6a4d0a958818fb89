// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ThreadTVX.h"
#include "model/QMAddressList.h"
#include "platform/system/AddressBook.h"

#include <QList>
#include <QString>

// The worker of the address-book import: opens its own address book from
// the pane's sources, takes all people or the members of one group, and
// makes one new contact entry for every e-mail address the mode takes. It
// touches no list and no control; the pane's timer merges the entries once
// it has ended. Every status post is forced.
class ThreadImporterAB : public ThreadTVX
{
    Q_OBJECT

public:
    // Set by the pane before start(), then left alone.
    bool ImportOnlyFromGroup = false;
    QString SelectedGroupName;
    // 0: the first address of each person; 1: every address whose label
    // equals EMailImportLabelFilter (letter case ignored); 2: every address;
    // any other value takes none.
    qint32 EMailImportMode = 0;
    QString EMailImportLabelFilter;
    // The list the entries are made for (their extra fields).
    QMAddressListRef xAddressListRef;
    QList<AddressBookSource> Sources;

    // Read once the worker has ended: the entries in the order made, each
    // with UniqueID -1 and Status "Imported", and the reason the run ended
    // early ("" when it did not fail).
    QList<QMContactEntryRef> xImportedRecords;
    QString ErrorMessage;

protected:
    void Run() override;

    // Opens the address book; tests hand in their own.
    virtual AddressBook openAddressBook() const;

private:
    void post(const QString &status, qint32 maximum, qint32 value);
    void addEntries(const AddressBook::Person &person, const QMContactEntry &blank);
};
