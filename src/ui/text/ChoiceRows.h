// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QVariant>

class QComboBox;

// What the popup menu and the combo box share about their rows.
namespace ChoiceRows {

// Appends a row with its tag. A list with no row chosen keeps none chosen
// (Qt would choose the first row of an empty list) and a combo box keeps
// the text it shows: adding rows is no choice, and raises no change.
void append(QComboBox &box, const QString &text, const QVariant &tag);

// The rows of a layout's InitialValue: one a line, the lines ending in CR,
// LF or CR LF; an empty text gives none.
QStringList initialRows(const QString &initialValue);

} // namespace ChoiceRows
