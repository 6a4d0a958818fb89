// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace GlobalLocalization {

// Fills the placeholders "^0", "^1", ... of a user-visible text: for each
// value in index order, every "^" + index in the text as it stands so far is
// replaced with the value. Plain replacement, on purpose: "^10" loses its
// "^1" to the second value first, a value holding a later placeholder is
// filled in its turn, and a placeholder without a value stays.
QString LocalizeTVX(const QString &text, const QStringList &values = {});

} // namespace GlobalLocalization
