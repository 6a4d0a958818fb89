// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// A calendar date as the program's stored data expect it: TotalSeconds counts
// wall-clock seconds from 1904-01-01 00:00:00 in the date's own zone, and
// GMTOffset (hours, fractions allowed) says which zone that is. A date made
// for the local zone follows the system zone (daylight saving included) when
// its fields or seconds change; changing GMTOffset keeps the moment and moves
// the fields, and from then on the offset stays fixed.
//
// Field setters carry over like a calendar: day 32 of January is 1 February,
// month 13 is January of the next year.
class FWDate
{
public:
    // The current moment in the local zone.
    FWDate();
    static FWDate now() { return FWDate(); }
    // A local date whose TotalSeconds are the given count.
    static FWDate fromTotalSeconds(double totalSeconds);
    // A local date with exactly these fields (carried over where out of range).
    static FWDate fromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // A date with these fields in a fixed zone.
    static FWDate fromFieldsAtOffset(int year, int month, int day, int hour, int minute, int second,
                                     double gmtOffsetHours);
    static FWDate fromDateTime(const QDateTime &dateTime);

    double TotalSeconds() const { return m_total; }
    void setTotalSeconds(double totalSeconds);
    double GMTOffset() const { return m_offsetHours; }
    void setGMTOffset(double hours);
    bool followsLocalZone() const { return m_local; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int DayOfWeek() const; // 1 = Sunday ... 7 = Saturday
    int DayOfYear() const;

    void setYear(int year);
    void setMonth(int month);
    void setDay(int day);
    void setHour(int hour);
    void setMinute(int minute);
    void setSecond(int second);
    void setFields(int year, int month, int day, int hour, int minute, int second);

    // The moment, as a QDateTime in UTC.
    QDateTime toUtc() const;
    // The fields as a local-time QDateTime of the same moment.
    QDateTime toLocalDateTime() const;
    QDate date() const;
    QTime time() const;

    // "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS" of the date's own fields.
    QString SQLDate() const;
    QString SQLDateTime() const;
    // The system's date and time forms, after the user's locale.
    QString AbbreviatedDate() const;
    QString ShortDate() const;
    QString LongDate() const;
    QString ShortTime() const;
    QString LongTime() const;

    // The same moment and the same fields.
    bool operator==(const FWDate &other) const
    {
        return m_total == other.m_total && m_offsetHours == other.m_offsetHours;
    }

    // Offset of the system zone, in hours, for a wall-clock count of seconds.
    static double localOffsetHoursAt(double wallTotalSeconds);
    // Seconds from 1904-01-01 to 1970-01-01, for converting to Unix time.
    static constexpr double kSecondsTo1970 = 2082844800.0;

private:
    void setFromWall(double total); // keeps the zone rule
    double m_total = 0;
    double m_offsetHours = 0;
    bool m_local = true;
};

Q_DECLARE_METATYPE(FWDate)
