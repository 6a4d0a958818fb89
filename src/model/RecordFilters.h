// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ThreadTVX.h"
#include "model/FieldValueMap.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"

#include <QList>
#include <QString>

// The record searches of the message window's list panes, run on a worker so
// that a long list is searched without blocking the window. A filter collects
// the positions of the passing records; the pane's timer turns them into
// table rows in batches while the filter waits (see RecordFilterPane).
//
// A filter works on a copy of the list's records taken when it is made, on
// the owner's thread: the window may append, replace or change records while
// it runs without the worker ever reading a record as it changes, and
// records appended later are not examined. Every change to a shown list ends
// with a reload that stops the filter and starts a new one; a change that
// removes records stops the filter first (RecordFilterPane::stop), so that no
// position of the old search reaches the table.
//
// Text containment ignores letter case, in every field and both filters.
class RecordFilterThread : public ThreadTVX
{
    Q_OBJECT

public:
    // Filters report every this many passing records.
    static constexpr int BatchSize = 100;

    // Positions (indexes into the list's records) that passed and that the
    // owner has not taken yet, ascending. Shared by the rule of ThreadTVX:
    // the owner touches it only while the filter is suspended or ended.
    QList<qint32> xFinalArrayPos;
    // As typed in the search bar.
    const QString SearchText;
    // The search scope code of the search bar (see ThreadLoadAddressListRecords).
    const QString MatchProvider;

protected:
    RecordFilterThread(const QString &searchText, const QString &matchProvider);

    // The number of records to examine.
    virtual qsizetype recordCount() const = 0;
    // Whether the record at the index passes SearchText; called with a
    // non-empty search text only.
    virtual bool passes(qsizetype index) const = 0;

    bool occursIn(const QString &text) const { return text.contains(SearchText, Qt::CaseInsensitive); }

private:
    // Hands the owner a batch before the passing record that fills it is
    // appended, so the first batch holds 99 positions and each later one
    // 100; a search with fewer than 100 passing records never waits.
    void Run() final;
};

// The search of an address list pane.
//
// Scope codes (MatchProvider), compared as whole texts:
//   ""      any field: first name, last name, address, company, status,
//           full name, then every custom value the record holds
//   "-102"  first name          "-103"  last name
//   "-101"  the address field   "-105"  status
//   "-100"  company             "-104"  full name (QMContactEntry::GetFullName)
//   other   the custom field of that name; a record without it passes
class ThreadLoadAddressListRecords : public RecordFilterThread
{
    Q_OBJECT

public:
    // Owner side: copies the records of the list as they are now.
    ThreadLoadAddressListRecords(const QMAddressListRef &list, const QString &searchText,
                                 const QString &matchProvider);

    const QMAddressListRef xAddressListRef;

protected:
    qsizetype recordCount() const override { return m_records.size(); }
    bool passes(qsizetype index) const override;

private:
    struct Record
    {
        QString firstName;
        QString lastName;
        QString companyName;
        QString address;
        QString status;
        FieldValueMap extraValues;
        QString fullName() const;
    };
    bool passesAnyField(const Record &record) const;

    QList<Record> m_records;
};

// The search of a variable list pane: a value passes when the search text
// occurs in it. The scope code plays no part.
class ThreadLoadVariableListRecords : public RecordFilterThread
{
    Q_OBJECT

public:
    // Owner side: copies the values of the list as they are now.
    ThreadLoadVariableListRecords(const QMVariableListRef &list, const QString &searchText,
                                  const QString &matchProvider);

    const QMVariableListRef xVariableListRef;

protected:
    qsizetype recordCount() const override { return m_values.size(); }
    bool passes(qsizetype index) const override { return occursIn(m_values.at(index)); }

private:
    QStringList m_values;
};
