// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ExtensionDate.h"

#include <QTest>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

using namespace ExtensionDate;

namespace {

// The date code follows the process zone, so setting TZ and calling tzset here changes the zone
// seen by every later conversion.
void useZone(const char *zone)
{
    qputenv("TZ", zone);
    tzset();
}

// Builds the expected moment as a UTC QDateTime to compare with toUtc().
QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// The offset is in hours and may be fractional: 5.5 means five and a half hours east of UTC.
// Omitted time fields default to midnight.
FWDate at(double offset, int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return FWDate::fromFieldsAtOffset(year, month, day, hour, minute, second, offset);
}

// The date follows the local zone set through TZ, so its UTC moment depends on daylight saving at
// that date.
FWDate local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return FWDate::fromFields(year, month, day, hour, minute, second);
}

// Sets total seconds directly, to build fractions, NaN or huge values that the field constructors
// cannot express.
FWDate withTotalSeconds(FWDate date, double total)
{
    date.setTotalSeconds(total);
    return date;
}

} // namespace

class TestExtensionDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // One hour east of UTC in winter, two in summer: shows both zone
        // mistakes and daylight-saving mistakes.
        useZone("Europe/Berlin");
    }

    // QTest calls cleanup after every test function, so a test that switches to Asia/Kolkata
    // cannot leak that zone into later tests.
    void cleanup() { useZone("Europe/Berlin"); }

    // Both stamps are in UTC. For example, 10:05:02 at +1 gives 09:05:02Z, and 22:00 at -5 on 6
    // March gives 03:00 on 7 March. Local noon on 1 July is +2 in Berlin, giving 10:00Z. Years are
    // padded to four digits, and longer years are printed in full.
    void utcStamps_data()
    {
        QTest::addColumn<FWDate>("date");
        QTest::addColumn<QString>("gmtStamp");
        QTest::addColumn<QString>("isoStamp");
        QTest::newRow("offset +1") << at(1, 2015, 3, 7, 10, 5, 2) << "2015-03-07T09:05:02.000Z"
                                   << "20150307T090502Z";
        QTest::newRow("offset +5.5") << at(5.5, 2015, 3, 7, 10, 5, 2) << "2015-03-07T04:35:02.000Z"
                                     << "20150307T043502Z";
        QTest::newRow("negative offset crosses midnight") << at(-5, 2015, 3, 6, 22, 0, 0) << "2015-03-07T03:00:00.000Z"
                                                          << "20150307T030000Z";
        QTest::newRow("local summer time") << local(2015, 7, 1, 12, 0, 0) << "2015-07-01T10:00:00.000Z"
                                           << "20150701T100000Z";
        QTest::newRow("year 999") << at(0, 999, 1, 2, 3, 4, 5) << "0999-01-02T03:04:05.000Z"
                                  << "09990102T030405Z";
        QTest::newRow("five-digit year") << at(0, 12345, 12, 31, 23, 59, 59) << "12345-12-31T23:59:59.000Z"
                                         << "123451231T235959Z";
    }
    void utcStamps()
    {
        QFETCH(FWDate, date);
        QFETCH(QString, gmtStamp);
        QFETCH(QString, isoStamp);
        QCOMPARE(GMTTimeStampTVX(date), gmtStamp);
        QCOMPARE(ToISO8601TVX(date), isoStamp);
    }

    // The date read back follows the local zone. So 09:05:02Z shows 10:05:02 in winter, and 12:00Z
    // shows 14:00:00 in summer.
    void readUtcStamp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("localFields");
        QTest::newRow("winter") << "2015-03-07T09:05:02.000Z" << utc(2015, 3, 7, 9, 5, 2) << "2015-03-07 10:05:02";
        QTest::newRow("summer") << "2015-07-01T12:00:00.000Z" << utc(2015, 7, 1, 12, 0, 0) << "2015-07-01 14:00:00";
        QTest::newRow("date alone is UTC midnight")
            << "2015-03-07" << utc(2015, 3, 7, 0, 0, 0) << "2015-03-07 01:00:00";
        QTest::newRow("fraction of a second is dropped")
            << "2015-03-07T09:05:02.999Z" << utc(2015, 3, 7, 9, 5, 2) << "2015-03-07 10:05:02";
        QTest::newRow("unpadded fields") << "2015-3-7T9:5:2Z" << utc(2015, 3, 7, 9, 5, 2) << "2015-03-07 10:05:02";
        // Unreadable fields become 0. Month 0 falls before January, giving 7 December 2014, and
        // hour 0 leaves 00:05 UTC.
        QTest::newRow("unreadable month and hour read as 0")
            << "2015-xx-07Tab:05" << utc(2014, 12, 7, 0, 5, 0) << "2014-12-07 01:05:00";
        // Only the date part and the first time part are read. Anything after a second T is
        // ignored.
        QTest::newRow("text after the second T is ignored")
            << "2015-03-07T09:05:02T11:11:11" << utc(2015, 3, 7, 9, 5, 2) << "2015-03-07 10:05:02";
    }
    void readUtcStamp()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        QFETCH(QString, localFields);
        const std::optional<FWDate> date = GMTTimeStampToLocalDateTVX(text);
        QVERIFY(date);
        QCOMPARE(date->toUtc(), moment);
        QCOMPARE(date->SQLDateTime(), localFields);
        // The reader returns a date that follows the local zone, not the Z offset of the text.
        QVERIFY(date->followsLocalZone());
    }

    void readersGiveNothingForEmptyText()
    {
        QVERIFY(!GMTTimeStampToLocalDateTVX(QString()));
        QVERIFY(!YMDHISTimeStampToDate(QString()));
    }

    void readersSurviveAbsurdNumbers()
    {
        // Huge fields must still produce some date rather than nothing. No particular value is
        // checked.
        const QString huge = QStringLiteral("99999999999999999999");
        QVERIFY(GMTTimeStampToLocalDateTVX(huge + QLatin1Char('-') + huge + QLatin1Char('T') + huge));
        QVERIFY(YMDHISTimeStampToDate(QLatin1Char('-') + huge + QStringLiteral("-1-1 ") + huge));
    }

    void readUtcStampAtHalfHourOffset()
    {
        useZone("Asia/Kolkata");
        const std::optional<FWDate> date = GMTTimeStampToLocalDateTVX(QStringLiteral("2015-03-07T09:05:02.000Z"));
        QVERIFY(date);
        // Kolkata is five and a half hours east of UTC, so 09:05:02Z becomes 14:35:02 local time.
        QCOMPARE(date->GMTOffset(), 5.5);
        QCOMPARE(date->SQLDateTime(), QStringLiteral("2015-03-07 14:35:02"));
    }

    void utcStampRoundTripKeepsTheMoment_data()
    {
        QTest::addColumn<FWDate>("date");
        QTest::newRow("local winter") << local(2015, 3, 7, 10, 5, 2);
        QTest::newRow("local summer") << local(2015, 7, 1, 23, 30, 0);
        // 02:30 happens twice that night; the stamp must name the later one.
        QTest::newRow("second pass of the fall-back hour") << FWDate::fromDateTime(utc(2015, 10, 25, 1, 30, 0));
        QTest::newRow("fixed +5.5") << at(5.5, 2015, 3, 7, 0, 10, 0);
        QTest::newRow("fraction of a second")
            << withTotalSeconds(local(2015, 3, 7), local(2015, 3, 7).TotalSeconds() + 0.75);
    }
    void utcStampRoundTripKeepsTheMoment()
    {
        QFETCH(FWDate, date);
        const std::optional<FWDate> back = GMTTimeStampToLocalDateTVX(GMTTimeStampTVX(date));
        QVERIFY(back);
        // The reader drops the fraction of a second, so the expected moment is cut to whole
        // seconds. For the 0.75 row, midnight plus 0.75 seconds is expected back as midnight.
        QDateTime expected = date.toUtc();
        expected.setTime(QTime(expected.time().hour(), expected.time().minute(), expected.time().second()));
        QCOMPARE(back->toUtc(), expected);
    }

    void ymdhisStampWritesTheDatesOwnFields_data()
    {
        QTest::addColumn<FWDate>("date");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("local") << local(2015, 3, 7, 9, 5, 2) << "2015-03-07 09:05:02";
        // The fields are written as the date holds them, without conversion, so 09:05:02 at +5.5
        // prints as 09:05:02.
        QTest::newRow("other zone, no conversion") << at(5.5, 2015, 3, 7, 9, 5, 2) << "2015-03-07 09:05:02";
        QTest::newRow("year 999") << at(0, 999, 1, 2, 3, 4, 5) << "0999-01-02 03:04:05";
    }
    void ymdhisStampWritesTheDatesOwnFields()
    {
        QFETCH(FWDate, date);
        QFETCH(QString, stamp);
        QCOMPARE(YMDHISTimeStamp(date), stamp);
    }

    void readYmdhisStamp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FWDate>("expected");
        QTest::newRow("padded") << "2015-03-07 09:05:02" << local(2015, 3, 7, 9, 5, 2);
        QTest::newRow("unpadded") << "2015-3-7 9:5:2" << local(2015, 3, 7, 9, 5, 2);
        QTest::newRow("date alone is local midnight") << "2015-03-07" << local(2015, 3, 7);
        QTest::newRow("missing seconds") << "2015-03-07 09:05" << local(2015, 3, 7, 9, 5, 0);
        // Only a blank separates date and time here. With a T there is no blank, so only the date
        // is read, giving local midnight.
        QTest::newRow("a T is no separator here") << "2015-03-07T09:05:02" << local(2015, 3, 7);
        QTest::newRow("text after the second blank is ignored")
            << "2015-03-07 09:05:02 12:00:00" << local(2015, 3, 7, 9, 5, 2);
        QTest::newRow("summer") << "2015-07-01 12:00:00" << local(2015, 7, 1, 12, 0, 0);
    }
    void readYmdhisStamp()
    {
        QFETCH(QString, text);
        QFETCH(FWDate, expected);
        const std::optional<FWDate> date = YMDHISTimeStampToDate(text);
        QVERIFY(date);
        QCOMPARE(date->SQLDateTime(), expected.SQLDateTime());
        QCOMPARE(date->toUtc(), expected.toUtc());
        QVERIFY(date->followsLocalZone());
        // Writing the stamp and reading it back must give the same moment.
        QCOMPARE(YMDHISTimeStampToDate(YMDHISTimeStamp(*date))->toUtc(), date->toUtc());
    }

    void niceDate()
    {
        const FWDate date = local(2015, 3, 7, 9, 5, 2);
        // Without time, the first flag has no effect. With time, true appends the short time and
        // false appends the long time.
        QCOMPARE(NiceDateTVX(date, true, false), date.AbbreviatedDate());
        QCOMPARE(NiceDateTVX(date, false, false), date.AbbreviatedDate());
        QCOMPARE(NiceDateTVX(date, true, true), date.AbbreviatedDate() + QLatin1Char(' ') + date.ShortTime());
        QCOMPARE(NiceDateTVX(date, false, true), date.AbbreviatedDate() + QLatin1Char(' ') + date.LongTime());
    }

    // The result lists non-zero units from years down to seconds, singular for 1 and plural
    // otherwise, and is empty under one second. A month counts as complete when it reaches the end
    // of a shorter month: 31 January to 28 February is 1 month. From 31 January 10:00 to 28
    // February 09:00, the month is an hour short, which gives 27 days, 23 hours.
    void englishDifference_data()
    {
        QTest::addColumn<FWDate>("first");
        QTest::addColumn<FWDate>("second");
        QTest::addColumn<QString>("expected");
        const FWDate start = local(2014, 1, 15, 10, 0, 0);
        QTest::newRow("equal") << start << start << "";
        QTest::newRow("less than a second") << withTotalSeconds(start, start.TotalSeconds() + 0.9) << start << "";
        QTest::newRow("singular units and skipped zeros")
            << local(2015, 3, 15, 13, 0, 1) << start << "1 year, 2 months, 3 hours, 1 second";
        QTest::newRow("plural units") << local(2017, 1, 3, 0, 2, 5) << local(2015, 1, 1)
                                      << "2 years, 2 days, 2 minutes, 5 seconds";
        QTest::newRow("every unit") << local(2016, 3, 16, 11, 1, 1) << start
                                    << "2 years, 2 months, 1 day, 1 hour, 1 minute, 1 second";
        QTest::newRow("borrows across the year end")
            << local(2015, 1, 1, 0, 0, 0) << local(2014, 12, 31, 23, 59, 59) << "1 second";
        QTest::newRow("31 January to 28 February") << local(2015, 2, 28) << local(2015, 1, 31) << "1 month";
        QTest::newRow("31 January to 1 March") << local(2015, 3, 1) << local(2015, 1, 31) << "1 month, 1 day";
        QTest::newRow("31 January to leap day") << local(2016, 2, 29) << local(2016, 1, 31) << "1 month";
        QTest::newRow("leap day to 28 February") << local(2017, 2, 28) << local(2016, 2, 29) << "1 year";
        QTest::newRow("31 March to 30 April") << local(2015, 4, 30) << local(2015, 3, 31) << "1 month";
        QTest::newRow("an hour short of a month")
            << local(2015, 2, 28, 9, 0, 0) << local(2015, 1, 31, 10, 0, 0) << "27 days, 23 hours";
        // The clock fields are counted, so the spring daylight-saving change does not cost an
        // hour.
        QTest::newRow("daylight saving keeps the clock")
            << local(2015, 4, 15, 10, 0, 0) << local(2015, 3, 15, 10, 0, 0) << "1 month";
        // 14:35 at +5.5 and 10:05 at +1 are both 09:05Z, so the result is empty. In the next row,
        // 15:35 at +5.5 is 10:05Z, while local 10:05 in March is 09:05Z, so the difference is 1
        // hour.
        QTest::newRow("same moment in two zones")
            << at(5.5, 2015, 3, 7, 14, 35, 0) << at(1, 2015, 3, 7, 10, 5, 0) << "";
        QTest::newRow("local and another zone")
            << at(5.5, 2015, 3, 7, 15, 35, 0) << local(2015, 3, 7, 10, 5, 0) << "1 hour";
        // A NaN or 1e300 total gives empty text rather than a count.
        QTest::newRow("not a number") << withTotalSeconds(at(0, 2015, 1, 1), std::numeric_limits<double>::quiet_NaN())
                                      << start << "";
        QTest::newRow("beyond the calendar") << withTotalSeconds(at(0, 2015, 1, 1), 1e300) << start << "";
    }
    void englishDifference()
    {
        QFETCH(FWDate, first);
        QFETCH(FWDate, second);
        QFETCH(QString, expected);
        QCOMPARE(GetEnglishDifferenceTVX(first, second), expected);
        // Both argument orders must give the same text, so the order of the two dates never
        // matters.
        QCOMPARE(GetEnglishDifferenceTVX(second, first), expected);
    }
};

QTEST_GUILESS_MAIN(TestExtensionDate)
#include "tst_extensiondate.moc"
