// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FrameworkText.h"

#include <QLocale>
#include <QTest>

#include <limits>

class TestFrameworkText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Run before every other test function, so each Val and IsNumeric row is read while the
    // default locale uses a decimal comma.
    void initTestCase()
    {
        // Stored numbers must read the same under a decimal-comma locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Val skips leading blanks and tabs, reads the longest number prefix it can, ignores the rest,
    // and gives 0 when no number starts the text. In "5-13-amd64" the "-" after 5 ends the number,
    // so the result is 5. In "2e" the "e" has no digits after it, so only 2 is read.
    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("leading number") << "12abc" << 12.0;
        QTest::newRow("leading blanks") << " \t3.5" << 3.5;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("plus sign") << "+4" << 4.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("exponent without digits") << "2e" << 2.0;
        QTest::newRow("fraction only") << ".5" << 0.5;
        QTest::newRow("trailing point") << "7." << 7.0;
        // The comma ends the number at "1" even though the German default locale uses it as the
        // decimal separator.
        QTest::newRow("decimal comma is not a point") << "1,5" << 1.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("version field") << "5-13-amd64" << 5.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(FWText::Val(text), expected);
    }

    // A number too large for a double reads as plus or minus infinity, and one too small in
    // magnitude reads as 0, rather than failing or giving 0 for every out-of-range case.
    void valSaturatesBeyondDoubleRange()
    {
        QCOMPARE(FWText::Val(QStringLiteral("1e999")), std::numeric_limits<double>::infinity());
        QCOMPARE(FWText::Val(QStringLiteral("-1e999")), -std::numeric_limits<double>::infinity());
        QCOMPARE(FWText::Val(QStringLiteral("1e-999")), 0.0);
        // Only the number itself tells which way it is out of range.
        QCOMPARE(FWText::Val(QStringLiteral("1e999 see-also")), std::numeric_limits<double>::infinity());
    }

    // Unlike Val, IsNumeric needs the whole text, apart from surrounding blanks, to be one number.
    // So "12abc" reads as 12 with Val but is not numeric here, and a hex prefix, a lone point or a
    // decimal comma all fail.
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("integer") << "0" << true;
        QTest::newRow("decimal") << "-1.5" << true;
        QTest::newRow("exponent") << "1e3" << true;
        QTest::newRow("blanks around") << " 7 " << true;
        QTest::newRow("trailing letters") << "12abc" << false;
        QTest::newRow("decimal comma") << "1,5" << false;
        QTest::newRow("hex prefix") << "0x10" << false;
        QTest::newRow("point alone") << "." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("two numbers") << "1 2" << false;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(FWText::IsNumeric(text), expected);
    }

    // ToInt32 truncates toward zero (12.9 gives 12, -12.9 gives -12), clamps values outside qint32
    // to its limits, and maps NaN to 0.
    void toInt32DropsFractionAndHoldsRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("fraction") << 12.9 << 12;
        QTest::newRow("negative fraction") << -12.9 << -12;
        QTest::newRow("too big") << 1e12 << std::numeric_limits<qint32>::max();
        QTest::newRow("too small") << -1e12 << std::numeric_limits<qint32>::min();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
    }
    void toInt32DropsFractionAndHoldsRange()
    {
        QFETCH(double, value);
        QFETCH(qint32, expected);
        QCOMPARE(FWText::ToInt32(value), expected);
    }

    // Hex writes upper-case digits with no leading zeros, and a negative value shows its
    // two's-complement bits at the argument's width: qint32 -1 gives eight F digits, while qint64
    // -1 gives sixteen.
    void hexIsUpperCaseWithoutPadding()
    {
        QCOMPARE(FWText::Hex(qint32(255)), QStringLiteral("FF"));
        QCOMPARE(FWText::Hex(qint32(0)), QStringLiteral("0"));
        QCOMPARE(FWText::Hex(qint32(10)), QStringLiteral("A"));
        QCOMPARE(FWText::Hex(qint32(-1)), QStringLiteral("FFFFFFFF"));
        QCOMPARE(FWText::Hex(qint64(-1)), QStringLiteral("FFFFFFFFFFFFFFFF"));
        QCOMPARE(FWText::Hex(quint32(0xABCDEF)), QStringLiteral("ABCDEF"));
    }
};

QTEST_GUILESS_MAIN(TestFrameworkText)
#include "tst_frameworktext.moc"
