// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlField>
#include <QString>

// Readings of database fields.
namespace ExtensionDatabase {

// The field's value as text: empty for NULL or no value, text columns as
// they are, bytes settled to text (their encoding may be anything), other
// values in their text form (42 gives "42"). Never throws.
QString StringValueTVX(const QSqlField &field);

} // namespace ExtensionDatabase
