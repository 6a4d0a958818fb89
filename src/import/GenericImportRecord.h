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

using GenericImportRecords = QList<GenericImportRecord>;
