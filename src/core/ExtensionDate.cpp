// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ExtensionDate.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Stamps are stored data: plain ASCII digits, never the locale's.
QString pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The date's own fields: year, month and day joined by `dateSeparator`, then
// `middle`, then hour, minute and second joined by `timeSeparator`, then `tail`.
QString stamp(const FWDate &date, QLatin1String dateSeparator, QLatin1Char middle, QLatin1String timeSeparator,
              QLatin1String tail)
{
    return pad(date.Year(), 4) + dateSeparator + pad(date.Month(), 2) + dateSeparator + pad(date.Day(), 2) + middle +
           pad(date.Hour(), 2) + timeSeparator + pad(date.Minute(), 2) + timeSeparator + pad(date.Second(), 2) + tail;
}

FWDate inUtc(const FWDate &date)
{
    FWDate utc = date;
    utc.setGMTOffset(0);
    return utc;
}

// Readers take whatever number a field begins with. Far larger numbers than
// any date needs are capped so the calendar arithmetic stays in range.
constexpr qint64 kFieldLimit = 99'999'999;

int leadingNumber(QStringView field)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == QLatin1Char('-') || field[i] == QLatin1Char('+'))) {
        negative = field[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < field.size() && field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'); ++i)
        value = std::min(value * 10 + (field[i].unicode() - '0'), kFieldLimit);
    return int(negative ? -value : value);
}

// The numbers the first three fields of a separated part begin with; a
// missing field reads as 0.
std::array<int, 3> threeFields(QStringView part, QChar separator)
{
    std::array<int, 3> numbers{0, 0, 0};
    const QList<QStringView> fields = part.split(separator);
    for (qsizetype i = 0; i < 3 && i < fields.size(); ++i)
        numbers[size_t(i)] = leadingNumber(fields[i]);
    return numbers;
}

struct StampFields
{
    int year, month, day, hour, minute, second;
};

// The date part is what precedes the first `partSeparator`, the time part
// what lies between the first and the second; their fields are separated by
// "-" and ":".
StampFields readStamp(QStringView text, QChar partSeparator)
{
    const QList<QStringView> parts = text.split(partSeparator);
    const auto [year, month, day] = threeFields(parts.value(0), QLatin1Char('-'));
    const auto [hour, minute, second] = threeFields(parts.value(1), QLatin1Char(':'));
    return {year, month, day, hour, minute, second};
}

// Dates far outside any calendar (not finite, or beyond millions of years)
// would overflow the field arithmetic; they count as invalid.
bool onCalendar(const FWDate &date)
{
    const double total = date.TotalSeconds();
    return std::isfinite(total) && std::abs(total) < 1e15 && date.date().isValid();
}

// The same moment on the clock of the zone that `zoneOf` is in.
FWDate sameMomentInZoneOf(const FWDate &zoneOf, const FWDate &date)
{
    if (zoneOf.followsLocalZone())
        return date.followsLocalZone() ? date : FWDate::fromDateTime(date.toUtc());
    FWDate moved = date;
    moved.setGMTOffset(zoneOf.GMTOffset());
    return moved;
}

struct Wall
{
    QDate date;
    QTime time;
    bool operator<=(const Wall &other) const { return date < other.date || (date == other.date && time <= other.time); }
};

QString piece(qint64 count, const char *unit)
{
    if (count == 1)
        return QStringLiteral("1 ") + QLatin1String(unit);
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(unit) + QLatin1Char('s');
}

} // namespace

namespace ExtensionDate {

QString GMTTimeStampTVX(const FWDate &date)
{
    return stamp(inUtc(date), QLatin1String("-"), QLatin1Char('T'), QLatin1String(":"), QLatin1String(".000Z"));
}

std::optional<FWDate> GMTTimeStampToLocalDateTVX(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const StampFields f = readStamp(text, QLatin1Char('T'));
    const FWDate utc = FWDate::fromFieldsAtOffset(f.year, f.month, f.day, f.hour, f.minute, f.second, 0);
    return FWDate::fromDateTime(utc.toUtc());
}

QString ToISO8601TVX(const FWDate &date)
{
    return stamp(inUtc(date), QLatin1String(), QLatin1Char('T'), QLatin1String(), QLatin1String("Z"));
}

QString YMDHISTimeStamp(const FWDate &date)
{
    return stamp(date, QLatin1String("-"), QLatin1Char(' '), QLatin1String(":"), QLatin1String());
}

std::optional<FWDate> YMDHISTimeStampToDate(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const StampFields f = readStamp(text, QLatin1Char(' '));
    return FWDate::fromFields(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

QString NiceDateTVX(const FWDate &date, bool shortTime, bool withTime)
{
    if (!withTime)
        return date.AbbreviatedDate();
    return date.AbbreviatedDate() + QLatin1Char(' ') + (shortTime ? date.ShortTime() : date.LongTime());
}

// Counted on the clock of the first date's zone, from the earlier date to the
// later one, so the order of the arguments does not matter and every count is
// zero or more. Whole months are counted first: the most months that, added
// to the earlier date (a day past the end of the target month falls back to
// its last day, so 31 January plus one month is 28 February), do not pass the
// later date. The rest is counted in days, hours, minutes and seconds.
// Fractions of a second are not counted.
QString GetEnglishDifferenceTVX(const FWDate &first, const FWDate &second)
{
    if (!onCalendar(first) || !onCalendar(second))
        return QString();
    const FWDate other = sameMomentInZoneOf(first, second);
    if (!onCalendar(other))
        return QString();

    Wall earlier{first.date(), first.time()};
    Wall later{other.date(), other.time()};
    if (!(earlier <= later))
        std::swap(earlier, later);

    const auto anchor = [&](qint64 months) { return Wall{earlier.date.addMonths(int(months)), earlier.time}; };
    qint64 months = qint64(later.date.year() - earlier.date.year()) * 12 + (later.date.month() - earlier.date.month());
    // The estimate is off by at most one either way (a day or a time of day
    // past the later one's, or the missing year 0 of the calendar).
    while (months > 0 && !(anchor(months) <= later))
        --months;
    while (anchor(months + 1) <= later)
        ++months;

    const Wall start = anchor(months);
    qint64 rest = start.date.daysTo(later.date) * 86400 + start.time.secsTo(later.time);
    const qint64 counts[] = {months / 12, months % 12, rest / 86400, rest % 86400 / 3600, rest % 3600 / 60, rest % 60};
    static const char *const units[] = {"year", "month", "day", "hour", "minute", "second"};

    QStringList pieces;
    for (size_t i = 0; i < std::size(counts); ++i) {
        if (counts[i] != 0)
            pieces << piece(counts[i], units[i]);
    }
    return pieces.join(QStringLiteral(", "));
}

} // namespace ExtensionDate
