// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/DeliveryFormulas.h"

#include "core/ExtensionDate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DeliveryFormulas {

namespace {

// Works on a copy, so the date passed in is left unchanged; a negative count moves the copy
// earlier.
FWDate movedBy(const FWDate &date, double seconds)
{
    FWDate moved = date;
    moved.setTotalSeconds(date.TotalSeconds() + seconds);
    return moved;
}

} // namespace

qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    // Only spaces and tabs are skipped; any other leading blank ends the scan and gives 0.
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    // A sign with no digit after it gives 0: "-" and "+x" both read as 0.
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    // isDigit alone would accept digits of other scripts; the unicode() < 128 test keeps only
    // ASCII 0-9.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        const int digit = text.at(i).unicode() - '0';
        // When value * 10 + digit would pass kMax, the value sticks at kMax; a negative text then
        // gives -kMax, e.g. " -12x" gives -12.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

QString serverLabel(const QString &server, const QString &portText)
{
    return server + QLatin1Char(':') + QString::number(leadingInteger(portText));
}

qint32 recordLimit(bool limitOn, const QString &limitText, qsizetype recordCount)
{
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    if (!limitOn)
        return qint32(std::clamp<qint64>(recordCount, 0, kMax));
    // With the limit on, "0", "-5" and "abc" all give 1.
    return qint32(std::clamp<qint64>(leadingInteger(limitText), 1, kMax));
}

qint64 pauseMilliseconds(qint64 seconds)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 1000;
    // Clamping to max / 1000 before multiplying keeps the product in range: -3 gives 0, 30 gives
    // 30000.
    return std::clamp<qint64>(seconds, 0, kMax) * 1000;
}

qint32 percent(double part, double whole)
{
    if (whole == 0)
        return 0;
    // lround takes halves away from zero: 1 of 8 is 12.5, shown as 13.
    return qint32(std::lround(part / whole * 100.0));
}

QString percentText(qint32 value, qint32 maximum)
{
    if (maximum == 0)
        return QString();
    return QString::number(percent(value, maximum)) + QLatin1Char('%');
}

QString elapsedText(double elapsedSeconds, const FWDate &now)
{
    // The start is rebuilt as now moved back by the elapsed seconds; the later date goes first, as
    // in remainingText.
    return ExtensionDate::GetEnglishDifferenceTVX(now, movedBy(now, -elapsedSeconds));
}

QString remainingText(double elapsedSeconds, double totalCount, double sentCount, const FWDate &now)
{
    if (elapsedSeconds < 5 || sentCount <= 1)
        return QStringLiteral("Calculating...");
    // E.g. 10 seconds elapsed with 4 of 20 sent: (20 - 4) * 10 / 4 gives 40 seconds left.
    const double remaining = (totalCount - sentCount) * elapsedSeconds / sentCount;
    if (remaining <= 0)
        return QString();
    return ExtensionDate::GetEnglishDifferenceTVX(movedBy(now, remaining), now);
}

} // namespace DeliveryFormulas
