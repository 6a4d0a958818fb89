// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

// One row of a loaded file: its field texts by column index from 0, in file
// order, exactly as read.
struct GenericImportRecord
{
    QStringList xFields;
};

// Moved as plain bytes, so a list of a million rows grows in place.
Q_DECLARE_TYPEINFO(GenericImportRecord, Q_RELOCATABLE_TYPE);

using GenericImportRecords = QList<GenericImportRecord>;
