// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FrameworkFormat.h"
#include "platform/system/FWErrors.h"

#include <QLocale>
#include <QTest>

#include <limits>

class TestFrameworkFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once before the first test function, so every row of format and str below
    // runs with German as the default locale.
    void initTestCase()
    {
        // Field values are stored and compared as texts: a decimal comma in
        // the user's locale must not reach them.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Each pattern is a run of zeros, optionally followed by a point and more zeros. The integer
    // zeros set a minimum width, padded with leading zeros, and the decimal zeros set a fixed
    // number of decimals.
    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals padded") << 12.5 << "0.00" << "12.50";
        // Rounding goes to the nearest value at the pattern's precision: 1.006 at two decimals
        // becomes 1.01, not 1.00.
        QTest::newRow("two decimals rounded") << 1.006 << "0.00" << "1.01";
        QTest::newRow("zero with decimals") << 0.0 << "0.00" << "0.00";
        QTest::newRow("negative keeps its sign") << -5.0 << "0.00" << "-5.00";
        QTest::newRow("negative rounding to zero") << -0.001 << "0.00" << "0.00";
        QTest::newRow("year padded") << 7.0 << "0000" << "0007";
        QTest::newRow("year zero") << 0.0 << "0000" << "0000";
        // The four zeros give a minimum width, not a maximum: 12345 keeps all five digits.
        QTest::newRow("year beyond four digits") << 12345.0 << "0000" << "12345";
        QTest::newRow("leading zero") << 3.0 << "00" << "03";
        QTest::newRow("two digits stay") << 12.0 << "00" << "12";
        QTest::newRow("plain digit") << 3.0 << "0" << "3";
        QTest::newRow("plain rounds") << 3.7 << "0" << "4";
        QTest::newRow("large") << 1234567.0 << "0" << "1234567";
    }
    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(FWText::Format(value, pattern), expected);
    }

    // Each row breaks the shape the accepted patterns share, whether by having no zeros at all, a
    // grouping comma, a point with no zeros after it, no zero before the point, or extra text.
    void unsupportedPatternThrows_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty") << "";
        QTest::newRow("grouping") << "#,##0";
        QTest::newRow("point without decimals") << "0.";
        QTest::newRow("no integer digit") << ".00";
        QTest::newRow("trailing text") << "0.00%";
    }
    void unsupportedPatternThrows()
    {
        QFETCH(QString, pattern);
        // The check fails if Format returns normally or throws a different type, so a silent
        // fallback for an unknown pattern would be caught here.
        QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, FWText::Format(1.0, pattern));
    }

    // Str gives the shortest text: 42 has no point, -0.0 loses its sign, 3.14159265 is cut to
    // seven significant digits (3.141593), and 1e20 switches to exponent form.
    void str_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 42.0 << "42";
        QTest::newRow("negative whole") << -7.0 << "-7";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("fraction") << 0.1 << "0.1";
        QTest::newRow("seven digits") << 3.14159265 << "3.141593";
        QTest::newRow("huge") << 1e20 << "1e+20";
    }
    void str()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FWText::Str(value), expected);
    }
};

QTEST_APPLESS_MAIN(TestFrameworkFormat)
#include "tst_frameworkformat.moc"
