// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDictionary.h"

#include <QString>

// Entries of stored dictionaries (preferences, other programs' settings) read
// as the kinds of the fields they fill. A value of another kind converts the
// way the program converts values: a number from text by its leading number
// (C locale), text from a number by its decimal form.
namespace DictionaryEntries {

// The entry as text; the empty text when it is missing.
QString text(const FWDictionary &dictionary, const QString &key);
// The entry as a 32-bit integer (fraction dropped, held at the range's ends);
// missing when it is missing.
qint32 int32(const FWDictionary &dictionary, const QString &key, qint32 missing);

} // namespace DictionaryEntries
