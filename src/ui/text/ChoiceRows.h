// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// What the popup menu and the combo box share about their rows.
namespace ChoiceRows {

// The rows of a layout's InitialValue: one a line, the lines ending in CR,
// LF or CR LF; an empty text gives none.
QStringList initialRows(const QString &initialValue);

} // namespace ChoiceRows
