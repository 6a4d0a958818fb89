// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/system/AddressBook.h"
#include "platform/system/Failure.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the address-book pane offers, without its widgets: the source it
// reads (the desktop's address book, or vCard files chosen for this
// opening), the line that names it, the group and label choices, and the
// check of chosen files. Nothing is remembered between openings.
namespace AddressBookChoices {

inline const QString kHeadline = QStringLiteral("Import people from your address book or from vCard files.");
inline const QString kChooseFiles = QStringLiteral("Choose vCard Files...");
inline const QString kNoCard = QStringLiteral("The chosen file cannot be read.\n\nIt holds no contact card (vCard).");

// Opens the address book of the sources, running Evolution's export tool
// through the process runner (no shell, ten seconds at most). Chosen files
// whose cards the check has read are not read again.
AddressBook open(const QList<AddressBookSource> &sources, const AddressBook::CardsRead &cardsRead = {});

// The sources of chosen files, in the order chosen.
QList<AddressBookSource> fileSources(const QList<FolderItem> &files);

// The source line under the headline: "Source: desktop address book (N
// contacts)", "Source: N vCard files (M contacts)" ("1 vCard file" for
// one), or, with no source at all, the hint to choose files.
QString sourceLine(const QList<AddressBookSource> &sources, const AddressBook &book);
// Whether Import can be pressed: a source is there.
bool canImport(const AddressBook &book);

// The group names, empty ones left out, equal ones all kept, sorted
// ignoring letter case (the exact text decides ties).
QStringList groupNames(const AddressBook &book);
// The e-mail labels in display form, each once (letter case ignored),
// sorted the same way.
QStringList labels(const AddressBook &book);

// Checks one chosen file, read as every text file is read (its byte-order
// mark, UTF-16): a file that cannot be read fails with the read service's
// words, a file with no card with kNoCard, for the pane to show. Either way
// it is left out. The cards of a file that passes go into cardsRead under
// its path, for open().
Failure checkChosenFile(const FolderItem &file, AddressBook::CardsRead *cardsRead = nullptr);

} // namespace AddressBookChoices
