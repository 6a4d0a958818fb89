// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FWDate.h"
#include "core/FWDictionary.h"
#include "platform/filesystem/FolderItem.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdlib>
#include <limits>

class TestValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A zone with daylight saving and a non-zero offset shows zone
        // mistakes that UTC would hide.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library read the TZ value just set, so local-time conversions in every
        // test use this zone.
        tzset();
    }

    void dateFieldsAndTotalSecondsAgree()
    {
        // Total seconds are counted from this local date, so it is 0.
        const FWDate epoch = FWDate::fromFields(1904, 1, 1);
        QCOMPARE(epoch.TotalSeconds(), 0.0);
        const FWDate d = FWDate::fromFields(2015, 3, 7, 10, 5, 2);
        QCOMPARE(d.Year(), 2015);
        QCOMPARE(d.Month(), 3);
        QCOMPARE(d.Day(), 7);
        QCOMPARE(d.Hour(), 10);
        QCOMPARE(d.Minute(), 5);
        QCOMPARE(d.Second(), 2);
        // Berlin is one hour ahead in March, so 10:05:02 local is 09:05:02 UTC, as checked on the
        // next line.
        QCOMPARE(d.GMTOffset(), 1.0);
        QCOMPARE(d.toUtc(), QDateTime(QDate(2015, 3, 7), QTime(9, 5, 2), QTimeZone::utc()));
        QCOMPARE(d.SQLDateTime(), QStringLiteral("2015-03-07 10:05:02"));
        // Summer time moves the offset of a local date.
        QCOMPARE(FWDate::fromFields(2015, 7, 1).GMTOffset(), 2.0);
    }

    void fractionsOfSecondsSurvive()
    {
        // 0.75 is exact in binary, so the exact comparison of doubles holds, and so does the round
        // trip on the next line.
        const FWDate d = FWDate::fromTotalSeconds(123456.75);
        QCOMPARE(d.TotalSeconds(), 123456.75);
        QCOMPARE(FWDate::fromTotalSeconds(d.TotalSeconds()), d);
    }

    void fieldsCarryOver_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("expected");
        // Out-of-range fields carry over. January 32 becomes February 1. Month 13 becomes January
        // of the next year, and month 0 December of the year before. Day 0 becomes the last day of
        // the month before, which is February 28 in 2015, not a leap year.
        QTest::newRow("day past January") << 1 << 32 << QDate(2015, 2, 1);
        QTest::newRow("month 13") << 13 << 1 << QDate(2016, 1, 1);
        QTest::newRow("month 0") << 0 << 1 << QDate(2014, 12, 1);
        QTest::newRow("day 0") << 3 << 0 << QDate(2015, 2, 28);
    }
    void fieldsCarryOver()
    {
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, expected);
        QCOMPARE(FWDate::fromFields(2015, month, day).date(), expected);
    }

    void extremeDatesStayUsable()
    {
        // Year 0 is kept as a year and printed with four digits.
        const FWDate yearZero = FWDate::fromFields(0, 1, 1);
        QCOMPARE(yearZero.Year(), 0);
        QCOMPARE(yearZero.SQLDate(), QStringLiteral("0000-01-01"));
        // December 32 of year 0 carries into January of year 1.
        QCOMPARE(FWDate::fromFields(0, 12, 32).Year(), 1);
        // Nonsense counts give a date, never undefined arithmetic.
        QCOMPARE(FWDate::fromTotalSeconds(std::numeric_limits<double>::quiet_NaN()).Year(), 1904);
        QVERIFY(FWDate::fromTotalSeconds(1e300).Year() > 1904);
    }

    void changingTheOffsetKeepsTheMoment()
    {
        FWDate d = FWDate::fromFields(2015, 3, 7, 10, 5, 2);
        const QDateTime moment = d.toUtc();
        // The moment is kept and only the offset changes: 09:05:02 UTC plus 5:30 is 14:35:02, so
        // Hour is 14 and Minute 35.
        d.setGMTOffset(5.5);
        QCOMPARE(d.toUtc(), moment);
        QCOMPARE(d.Hour(), 14);
        QCOMPARE(d.Minute(), 35);
        // Once an explicit offset is set, the date no longer follows the local zone.
        QVERIFY(!d.followsLocalZone());
    }

    void nowIsTheCurrentMoment()
    {
        // Up to one second apart is allowed in case a second boundary falls between the two reads.
        const qint64 diff = FWDate::now().toUtc().secsTo(QDateTime::currentDateTimeUtc());
        QVERIFY(std::abs(diff) <= 1);
    }

    void dictionaryKeepsOrderAndIgnoresCaseOfTextKeys()
    {
        // Text keys ignore letter case, so "NAME" replaces the value stored under "Name" but keeps
        // the first spelling and its position. The integer 5 is a key of its own, distinct from
        // the text "5".
        FWDictionary d;
        d.setValue(QStringLiteral("Name"), 1);
        d.setValue(5, QStringLiteral("five"));
        d.setValue(QStringLiteral("NAME"), 2);
        QCOMPARE(d.Count(), 2);
        QCOMPARE(d.Key(0).toString(), QStringLiteral("Name"));
        QCOMPARE(d.Value(QStringLiteral("name")).toInt(), 2);
        QVERIFY(!d.HasKey(QStringLiteral("5")));
        QVERIFY(d.HasKey(5));
        // An absent key gives an invalid QVariant, not a default value.
        QVERIFY(!d.Value(QStringLiteral("missing")).isValid());
        QVERIFY(d.Remove(QStringLiteral("nAmE")));
        QCOMPARE(d.Count(), 1);
        // Stored in a variant, dictionaries compare by content.
        QCOMPARE(QVariant::fromValue(d), QVariant::fromValue(FWDictionary{{5, QStringLiteral("five")}}));
    }

    void folderItemNavigates()
    {
        QTemporaryDir dir;
        const FolderItem folder(dir.path());
        QVERIFY(folder.exists());
        QVERIFY(folder.isFolder());
        const FolderItem file = folder.child(QStringLiteral("a.txt"));
        QVERIFY(!file.exists());
        QCOMPARE(file.name(), QStringLiteral("a.txt"));
        QCOMPARE(file.parent(), folder);
        // The child names "..", "x/y" and any name holding a NUL give a null item rather than a
        // path outside the folder.
        QVERIFY(folder.child(QStringLiteral("..")).isNull());
        QVERIFY(folder.child(QStringLiteral("x/y")).isNull());
        // No file name holds a NUL; system calls would read such a path only
        // up to it, and so name another file.
        QVERIFY(folder.child(QStringLiteral("a") + QChar(0) + QStringLiteral("b")).isNull());
        QVERIFY(FolderItem(dir.path() + QChar(0)).isNull());
        QVERIFY(FolderItem().isNull());
        // The root has no parent, so it gives a null item.
        QVERIFY(FolderItem(QStringLiteral("/")).parent().isNull());
        // Paths are normalized: "//" collapses, ".." drops the component before it, and the
        // trailing slash goes, so "/a//b/../c/" becomes "/a/c".
        QCOMPARE(FolderItem(QStringLiteral("/a//b/../c/")).path(), QStringLiteral("/a/c"));
    }
};

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
