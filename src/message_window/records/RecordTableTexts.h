// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The texts of the two record tables of the message window: the status
// strip under each table and the scopes of the address search.
namespace RecordTableTexts {

// The status strip: " 1 record" (with its leading blank) for one row, else
// the count and " records"; then, with exactly one row selected,
// " @ position " and the selected record's index in its list plus 1, or
// with several, ", " and their number and " selected". No thousands
// separators. recordIndex is only read with one row selected.
QString statusText(qsizetype rowCount, qsizetype selectedCount, qsizetype recordIndex);

// One item of the address search's scope menu: its text, and the tag that
// becomes the bar's scope when it is chosen.
struct Scope
{
    QString text;
    QVariant tag;
};
// "Everywhere" (the empty text), "Full Name" -104, "First Name" -102,
// "Last Name" -103, "E-Mail Address" -101, "Status" -105, then each custom
// field name of the shown list, in its order, as its own tag.
QList<Scope> searchScopes(const QStringList &fieldNames);

// The heading of a custom field column: its name, or one blank for an empty
// name.
QString customHeading(const QString &fieldName);

} // namespace RecordTableTexts
