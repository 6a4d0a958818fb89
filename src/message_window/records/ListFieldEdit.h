// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"

#include <QString>
#include <QStringList>

// What a confirmed edit of an address list does to the list: it takes its
// new name and field names, and every record's custom values are rebuilt
// with exactly the new fields, in their order, in one pass.
//
// Each field of the editor remembers the name it had when the editor
// opened, so a renamed field carries its values over to its new name. A
// field added in the editor starts empty in every record, and a removed
// field's values are dropped. Reordering changes no value.
namespace ListFieldEdit {

// originalNames runs beside newNames: the name each field had when the
// editor opened, empty for a field added there.
//
// The caller stops the list's record filter first: every record changes.
void apply(QMAddressList &list, const QString &newName, const QStringList &newNames,
           const QStringList &originalNames);

} // namespace ListFieldEdit
