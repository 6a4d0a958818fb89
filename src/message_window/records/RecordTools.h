// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MailAddresses.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"

#include <QList>
#include <QString>
#include <QStringList>

// The record tools of the address lists page: cleaning the addresses of a
// list, flagging the records that fail a check, and setting, flagging and
// deleting records by status. Each works on the whole list in one pass (two
// for the duplicate checks), so a list of 100,000 records takes no longer
// than a few passes over it, and answers whether it changed the list; the
// window then marks the document changed and reloads the table. None of
// them asks or reports anything.
//
// The caller stops the list's record filter before calling any of them.
//
// An address text holds one or more addresses separated by ";". The tools
// cut it at each ";" without trimming: an empty text gives no part, two
// separators side by side give an empty part. Text comparisons ignore
// letter case.
namespace RecordTools {

// The status words of the "Flag", "Flag Selection As" and "Delete" menus,
// in menu order: every record status but "Unsubscribe".
const QStringList &statusWords();

// What a menu item of the record tools does, by its tag.
enum class Operation {
    None,
    CleanSubAddressing, // "CLEAN_SUBADDRESSING"
    CleanWhitespace, // "CLEAN_WHITESPACE"
    FlagFromFile, // "UNSUB_FILE"
    FlagFromMailbox, // "UNSUB_MAILBOX"
    FlagDuplicateEMails, // "FLAG_SAMEEMAIL"
    FlagDuplicateNames, // "FLAG_SAMENAME"
    FlagInvalidEMails, // "FLAG_INVALIDEMAIL"
    FlagByStatus, // "FLAG", the status word in the item's text
    FlagSelectionAs, // "SETFLAG"
    DeleteByStatus, // "DELETE"
};
// Letter case ignored; None for any other tag.
Operation operationFor(const QString &tag);

// The parts of an address text; none for the empty text.
QStringList addressParts(const QString &addresses);

// A part without its sub-address: the "+" and what follows it up to the
// "@" are removed from the local part of the address ("local+tag@domain"
// becomes "local@domain"). In "Name <address>" only the address in the
// angle brackets is looked at, and the name stays. A part whose address has
// no "+" before its first "@", or whose local part holds a double quote, is
// given back as it is.
QString withoutSubAddress(const QString &part);

bool cleanSubAddressing(QMAddressList &list);
// Each part loses the white space at both of its ends (QString::trimmed);
// empty parts stay between their separators.
bool cleanWhitespace(QMAddressList &list);

// Every record with an address part that occurs more than once in the list
// (in its own text too) gets "Duplicate E-Mail"; empty parts count.
bool flagDuplicateEMails(QMAddressList &list);
// Every record whose full name (non-empty; the company's, the person's or
// the address, as the preferences choose) is shared gets "Duplicate Name".
bool flagDuplicateNames(QMAddressList &list, const Engine::NameChoice &choice);
// Every record with an empty part, or a part in which the address pattern
// finds no address, gets "Invalid E-Mail".
bool flagInvalidEMails(QMAddressList &list);

// Every record whose whole status is the word gets "Flagged".
bool flagByStatus(QMAddressList &list, const QString &status);
// The records with the identifiers get the status; an identifier that
// names no record is passed over.
bool flagSelectionAs(QMAddressList &list, const QList<qint32> &recordIds, const QString &status);
// Removes every record whose whole status is the word; the others keep
// their order and identifiers.
bool deleteByStatus(QMAddressList &list, const QString &status);

// Removes the records (or values) with the identifiers, the rest keeping
// their order; answers how many went.
qsizetype deleteRecords(QMAddressList &list, const QList<qint32> &recordIds);
qsizetype deleteRecords(QMVariableList &list, const QList<qint32> &valueIds);

} // namespace RecordTools
