// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// Numbers written as text the way the controls and stored values expect,
// always in the C locale (a "." before the decimals, no grouping), whatever
// the user's locale is.
namespace FWText {

// The value written by a digit pattern: a run of "0" (at least that many
// digits before the point, padded with zeros), then optionally "." and a
// run of "0" (exactly that many decimals, rounded). "0.00" gives 12.50 for
// 12.5, "0000" gives 0007 for 7, "00" gives 03 for 3, "0" gives 4 for 3.7.
// A "-" stands in front of a negative value when a digit other than zero
// shows, so -0.001 with "0.00" is 0.00. A pattern of any other form throws
// UnsupportedFormatException.
QString Format(double value, const QString &pattern);

// The shortest plain text of a number: a whole number below 10^15 in
// magnitude as its digits ("42", "-7"), any other value with up to seven
// significant digits ("0.1", "3.141593", "1e+20").
QString Str(double value);

} // namespace FWText
