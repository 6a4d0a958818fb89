// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FWDate.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

const QDate kEpoch(1904, 1, 1);
constexpr double kDay = 86400.0;

double wallFromFields(int year, int month, int day, int hour, int minute, int second)
{
    // Carry months into years first, then let days, hours, minutes and
    // seconds overflow into the count itself.
    int m0 = month - 1;
    int carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    year += carry;
    m0 -= carry * 12;
    // Counted astronomically, so year 0 exists (it is Qt's year -1).
    const QDate first(year <= 0 ? year - 1 : year, m0 + 1, 1);
    const double days = double(kEpoch.daysTo(first)) + double(day - 1);
    return days * kDay + double(hour) * 3600.0 + double(minute) * 60.0 + double(second);
}

struct Fields
{
    QDate date;
    int hour, minute, second;
};

Fields fieldsOf(double total)
{
    // Far beyond any calendar anyone keeps: keeps the day count inside what
    // QDate and a 64-bit integer can hold.
    constexpr double kLimit = 1e15;
    if (!std::isfinite(total))
        total = 0;
    total = std::clamp(total, -kLimit, kLimit);
    const double days = std::floor(total / kDay);
    double rest = total - days * kDay;
    int secs = int(std::floor(rest));
    if (secs >= 86400)
        secs = 86399;
    return {kEpoch.addDays(qint64(days)), secs / 3600, (secs / 60) % 60, secs % 60};
}

} // namespace

FWDate::FWDate()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_offsetHours = now.offsetFromUtc() / 3600.0;
    m_total = double(now.toSecsSinceEpoch()) + FWDate::kSecondsTo1970 + m_offsetHours * 3600.0;
    m_local = true;
}

FWDate FWDate::fromTotalSeconds(double totalSeconds)
{
    FWDate d;
    d.setFromWall(totalSeconds);
    return d;
}

FWDate FWDate::fromFields(int year, int month, int day, int hour, int minute, int second)
{
    return fromTotalSeconds(wallFromFields(year, month, day, hour, minute, second));
}

FWDate FWDate::fromFieldsAtOffset(int year, int month, int day, int hour, int minute, int second,
                                  double gmtOffsetHours)
{
    FWDate d;
    d.m_local = false;
    d.m_offsetHours = gmtOffsetHours;
    d.m_total = wallFromFields(year, month, day, hour, minute, second);
    return d;
}

FWDate FWDate::fromDateTime(const QDateTime &dateTime)
{
    FWDate d;
    const QDateTime local = dateTime.toLocalTime();
    d.m_offsetHours = local.offsetFromUtc() / 3600.0;
    d.m_total = double(dateTime.toMSecsSinceEpoch()) / 1000.0 + kSecondsTo1970 + d.m_offsetHours * 3600.0;
    d.m_local = true;
    return d;
}

double FWDate::localOffsetHoursAt(double wallTotalSeconds)
{
    const Fields f = fieldsOf(wallTotalSeconds);
    const QDateTime local(f.date, QTime(f.hour, f.minute, f.second), Qt::LocalTime);
    if (!local.isValid()) {
        // A wall time skipped by a daylight-saving change: take the offset
        // an hour later, which is the one the clock jumps to.
        const QDateTime later(f.date, QTime(f.hour, f.minute, f.second).addSecs(3600), Qt::LocalTime);
        return later.offsetFromUtc() / 3600.0;
    }
    return local.offsetFromUtc() / 3600.0;
}

void FWDate::setFromWall(double total)
{
    m_total = total;
    if (m_local)
        m_offsetHours = localOffsetHoursAt(total);
}

void FWDate::setTotalSeconds(double totalSeconds) { setFromWall(totalSeconds); }

void FWDate::setGMTOffset(double hours)
{
    const double moment = m_total - m_offsetHours * 3600.0;
    m_offsetHours = hours;
    m_total = moment + hours * 3600.0;
    m_local = false;
}

int FWDate::Year() const
{
    const int year = fieldsOf(m_total).date.year();
    return year < 0 ? year + 1 : year;
}
int FWDate::Month() const { return fieldsOf(m_total).date.month(); }
int FWDate::Day() const { return fieldsOf(m_total).date.day(); }
int FWDate::Hour() const { return fieldsOf(m_total).hour; }
int FWDate::Minute() const { return fieldsOf(m_total).minute; }
int FWDate::Second() const { return fieldsOf(m_total).second; }
int FWDate::DayOfWeek() const { return fieldsOf(m_total).date.dayOfWeek() % 7 + 1; }
int FWDate::DayOfYear() const { return fieldsOf(m_total).date.dayOfYear(); }

void FWDate::setFields(int year, int month, int day, int hour, int minute, int second)
{
    setFromWall(wallFromFields(year, month, day, hour, minute, second));
}

void FWDate::setYear(int year) { setFields(year, Month(), Day(), Hour(), Minute(), Second()); }
void FWDate::setMonth(int month) { setFields(Year(), month, Day(), Hour(), Minute(), Second()); }
void FWDate::setDay(int day) { setFields(Year(), Month(), day, Hour(), Minute(), Second()); }
void FWDate::setHour(int hour) { setFields(Year(), Month(), Day(), hour, Minute(), Second()); }
void FWDate::setMinute(int minute) { setFields(Year(), Month(), Day(), Hour(), minute, Second()); }
void FWDate::setSecond(int second) { setFields(Year(), Month(), Day(), Hour(), Minute(), second); }

QDateTime FWDate::toUtc() const
{
    const double unix = m_total - m_offsetHours * 3600.0 - kSecondsTo1970;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(unix * 1000.0)), QTimeZone::utc());
}

QDateTime FWDate::toLocalDateTime() const { return toUtc().toLocalTime(); }

QDate FWDate::date() const { return fieldsOf(m_total).date; }

QTime FWDate::time() const
{
    const Fields f = fieldsOf(m_total);
    return QTime(f.hour, f.minute, f.second);
}

QString FWDate::SQLDate() const
{
    const QDate d = date();
    return QStringLiteral("%1-%2-%3")
        .arg(Year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString FWDate::SQLDateTime() const
{
    const Fields f = fieldsOf(m_total);
    return SQLDate() + QStringLiteral(" %1:%2:%3")
                           .arg(f.hour, 2, 10, QLatin1Char('0'))
                           .arg(f.minute, 2, 10, QLatin1Char('0'))
                           .arg(f.second, 2, 10, QLatin1Char('0'));
}

// The display forms read the date's own fields, so a date kept at another
// offset shows that zone's clock, as it was asked to.
QString FWDate::AbbreviatedDate() const
{
    // "d MMM yyyy"-like forms differ per locale; Qt's short form of the month
    // name is what an abbreviated date is in every locale.
    QString format = QLocale::system().dateFormat(QLocale::LongFormat);
    format.replace(QStringLiteral("dddd"), QString());
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    format = format.trimmed();
    while (format.startsWith(QLatin1Char(',')) || format.startsWith(QLatin1Char(' ')))
        format.remove(0, 1);
    return QLocale::system().toString(date(), format);
}

QString FWDate::ShortDate() const { return QLocale::system().toString(date(), QLocale::ShortFormat); }
QString FWDate::LongDate() const { return QLocale::system().toString(date(), QLocale::LongFormat); }
QString FWDate::ShortTime() const { return QLocale::system().toString(time(), QLocale::ShortFormat); }

QString FWDate::LongTime() const
{
    // Qt's long time form carries the zone name; the framework's long time is
    // the clock with seconds.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(time(), format.trimmed());
}
