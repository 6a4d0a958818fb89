// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"

#include <QStringList>

// What the message window does with a confirmed "Edit Address List": the
// list takes its new name and field names, and every record's custom values
// are rebuilt with exactly those fields, in their order.
//
// A field keeps its values through a rename: each kept field takes the
// record's value under the name it had when the sheet opened (so "Phone"
// renamed "PHONE" keeps its numbers). A field added in the sheet takes the
// value under its own name only when no kept field came from that name
// (a field removed and added again under its old name), else it starts
// empty. A removed field's values are dropped.
namespace AddressListFieldEdit {

// originalNames runs beside newNames; an empty entry marks an added field.
// The caller stops the list's record filter first: the records change.
void apply(QMAddressList &list, const QString &newName, const QStringList &newNames,
           const QStringList &originalNames);

} // namespace AddressListFieldEdit
