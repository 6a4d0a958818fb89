// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"

#include <QString>

// The numbers and texts a delivery run computes from its settings and
// counters. None of them divides by zero.
namespace DeliveryFormulas {

// The whole number a setting's text starts with (blanks, then an optional
// sign and digits); 0 when it starts with none. Saturates instead of
// overflowing.
qint64 leadingInteger(const QString &text);

// The server as the progress page names it: the host, ":" and the number
// the port field starts with ("0587" shows as 587).
QString serverLabel(const QString &server, const QString &portText);

// Records per set: with the limit on, the number in the field and at least
// 1; otherwise every record of the list.
qint32 recordLimit(bool limitOn, const QString &limitText, qsizetype recordCount);

// A pause of so many seconds in milliseconds, 0 for a negative one; held in
// 64 bits, since a 32-bit count ends short of 25 days.
qint64 pauseMilliseconds(qint64 seconds);

// value / maximum x 100, rounded to the nearest whole number (halves away
// from zero); 0 when whole is 0.
qint32 percent(double part, double whole);

// The completion label beside the main bar: the percentage and "%", or
// empty while the bar's maximum is 0 (an indeterminate bar shows no
// figure, whatever its value).
QString percentText(qint32 value, qint32 maximum);

// The elapsed time since the run started, E seconds ago, as English text.
QString elapsedText(double elapsedSeconds, const FWDate &now = FWDate());

// The time left, estimated from the average time per message sent so far:
// "Calculating..." during the first 5 seconds and until 2 messages were
// sent; empty when the estimate is 0 or less (every record has had a
// message, or records with several addresses made the count pass the total).
QString remainingText(double elapsedSeconds, double totalCount, double sentCount, const FWDate &now = FWDate());

} // namespace DeliveryFormulas
