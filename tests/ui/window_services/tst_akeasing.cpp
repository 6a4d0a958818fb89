// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_services/AKEasing.h"

#include <QTest>

#include <cmath>

using namespace AKEasing;

class TestAKEasing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows cover each method number from 0 through 30, the whole range the later tests treat as
    // known; unknownMethodGivesZero starts at 31.
    void everyCurveRunsFromStartToEnd_data()
    {
        QTest::addColumn<int>("method");
        for (int method = 0; method <= 30; ++method)
            QTest::addRow("%d", method) << method;
    }
    // Start 100, change 50 and duration 250000 put the end at 150 and the halfway time at 125000.
    void everyCurveRunsFromStartToEnd()
    {
        QFETCH(int, method);
        // At time zero the start must come back exactly, while the end only needs to lie within
        // 1e-9 of 150.
        QCOMPARE(getEaseValue(method, 0, 100, 50, 250000), 100.0);
        QVERIFY(std::fabs(getEaseValue(method, 250000, 100, 50, 250000) - 150.0) < 1e-9);
        // Halfway every curve is somewhere reasonable and a number.
        const double middle = getEaseValue(method, 125000, 100, 50, 250000);
        QVERIFY(std::isfinite(middle));
        // The bounds reach well past 100 and 150 on both sides because the back and elastic curves
        // may overshoot either way.
        QVERIFY(middle > 50 && middle < 200);
        // No duration: the end at once, never a division by zero.
        QCOMPARE(getEaseValue(method, 0, 100, 50, 0), 150.0);
    }

    // With start 0, change 1 and duration 1 the result is the bare curve at t; for example in quad
    // at 0.5 gives 0.5² = 0.25 and out quad gives 1 − 0.5² = 0.75.
    void knownValues_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("expected");
        // b = 0, c = 1, d = 1
        QTest::newRow("linear") << 0 << 0.25 << 0.25;
        QTest::newRow("in quad") << 1 << 0.5 << 0.25;
        QTest::newRow("out quad") << 2 << 0.5 << 0.75;
        // The first half doubles the square, 2 × 0.25² = 0.125, and the second half mirrors it, 1
        // − 0.125 = 0.875 at 0.75.
        QTest::newRow("in-out quad, first half") << 3 << 0.25 << 0.125;
        QTest::newRow("in-out quad, second half") << 3 << 0.75 << 0.875;
        QTest::newRow("in cubic") << 4 << 0.5 << 0.125;
        QTest::newRow("out cubic") << 5 << 0.5 << 0.875;
        QTest::newRow("in quart") << 7 << 0.5 << 0.0625;
        QTest::newRow("in-out quint") << 12 << 0.75 << 0.984375;
        QTest::newRow("in sine") << 13 << 0.5 << 1 - std::cos(M_PI / 4);
        QTest::newRow("in-out sine") << 15 << 0.5 << 0.5;
        // Two to the power 10 × (0.5 − 1) = −5 is 0.03125.
        QTest::newRow("in expo") << 16 << 0.5 << std::pow(2, -5);
        QTest::newRow("out circ") << 20 << 0.5 << std::sqrt(0.75);
        // 0.2 lies on the first arc, where the value is 7.5625 t² = 7.5625 × 0.04 = 0.3025.
        QTest::newRow("out bounce, first arc") << 29 << 0.2 << 7.5625 * 0.04;
        QTest::newRow("in-out bounce, middle") << 30 << 0.5 << 0.5;
    }
    void knownValues()
    {
        QFETCH(int, method);
        QFETCH(double, t);
        QFETCH(double, expected);
        // On failure the actual value is printed with 17 significant digits, so it can be compared
        // with the expected double digit for digit.
        QVERIFY2(std::fabs(getEaseValue(method, t, 0, 1, 1) - expected) < 1e-12,
                 qPrintable(QString::number(getEaseValue(method, t, 0, 1, 1), 'g', 17)));
    }

    void closedForms_data()
    {
        // b = 10, c = 20, d = 4: the start, change and duration all count.
        // Values worked out from the published equations.
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("expected");
        QTest::newRow("in elastic, early swing") << 22 << 1.0 << 9.889514565439601;
        QTest::newRow("in elastic, half") << 22 << 2.0 << 9.6875;
        QTest::newRow("in elastic, late") << 22 << 3.0 << 11.767766952966369;
        QTest::newRow("out elastic, early") << 23 << 1.0 << 28.23223304703363;
        QTest::newRow("out elastic, half") << 23 << 2.0 << 30.3125;
        QTest::newRow("out elastic, late") << 23 << 3.0 << 30.1104854345604;
        QTest::newRow("in-out elastic, first half") << 24 << 1.0 << 10.23938888847468;
        QTest::newRow("in-out elastic, second half") << 24 << 3.0 << 29.760611111525318;
        QTest::newRow("in back") << 25 << 1.0 << 8.71726875;
        QTest::newRow("out back") << 26 << 3.0 << 31.28273125;
        QTest::newRow("in-out back, first half") << 27 << 1.0 << 8.006363125;
        QTest::newRow("in-out back, second half") << 27 << 3.0 << 31.993636875;
        QTest::newRow("out bounce, second arc") << 29 << 2.0 << 25.3125;
        QTest::newRow("out bounce, third arc") << 29 << 3.4 << 28.903125;
        QTest::newRow("out bounce, last arc") << 29 << 3.8 << 29.690625;
        QTest::newRow("in bounce") << 28 << 1.0 << 10.546875;
        QTest::newRow("in-out bounce, first half") << 30 << 1.0 << 12.34375;
        QTest::newRow("in-out bounce, second half") << 30 << 3.0 << 27.65625;
        QTest::newRow("out expo") << 17 << 1.0 << 26.464466094067262;
        // Halfway is t = 2, so t = 1 is 0.5 of the first half: 20 / 2 × 2^(10 × (0.5 − 1)) = 10 ×
        // 0.03125 = 0.3125, plus the start 10 gives 10.3125.
        QTest::newRow("in-out expo, first half") << 18 << 1.0 << 10.3125;
        QTest::newRow("in-out expo, second half") << 18 << 3.0 << 29.6875;
        QTest::newRow("in-out circ, first half") << 21 << 1.0 << 11.339745962155614;
        QTest::newRow("in-out circ, second half") << 21 << 3.0 << 28.660254037844386;
        // t / d = 0.25, and 20 × (1 − (0.25 − 1)⁴) = 20 × (1 − 0.31640625) = 13.671875, plus 10
        // gives 23.671875.
        QTest::newRow("out quart") << 8 << 1.0 << 23.671875;
        QTest::newRow("in-out quart, second half") << 9 << 3.0 << 29.375;
        QTest::newRow("in-out cubic, second half") << 6 << 3.0 << 28.75;
        QTest::newRow("out sine") << 14 << 1.0 << 17.653668647301796;
    }
    void closedForms()
    {
        QFETCH(int, method);
        QFETCH(double, t);
        QFETCH(double, expected);
        const double value = getEaseValue(method, t, 10, 20, 4);
        QVERIFY2(std::fabs(value - expected) < 1e-9, qPrintable(QString::number(value, 'g', 17)));
    }

    // Numbers below 0, just past 30 and far past it must all be rejected the same way.
    void unknownMethodGivesZero_data()
    {
        QTest::addColumn<int>("method");
        QTest::newRow("-1") << -1;
        QTest::newRow("31") << 31;
        QTest::newRow("1000") << 1000;
    }
    // Time, start, change and duration are all valid here, so a zero can only come from the
    // unknown method number.
    void unknownMethodGivesZero()
    {
        QFETCH(int, method);
        QCOMPARE(getEaseValue(method, 5, 100, 50, 10), 0.0);
    }

    // With zero change each elastic curve must return the start, 7, at every sampled time,
    // including times where a swing would otherwise move the value.
    void elasticWithoutChangeStaysPut()
    {
        for (int method : {22, 23, 24})
            for (double t : {0.0, 0.1, 0.37, 0.5, 0.9})
                QCOMPARE(getEaseValue(method, t, 7, 0, 1), 7.0);
    }

    // With start 0 and change 1, a value below 0 or above 1 is an overshoot past the start or the
    // end.
    void overshootingCurves()
    {
        QVERIFY(getEaseValue(25, 0.2, 0, 1, 1) < 0);           // in back dips below the start
        QVERIFY(getEaseValue(26, 0.8, 0, 1, 1) > 1);           // out back passes the end
        QVERIFY(getEaseValue(23, 0.2, 0, 1, 1) > 1);           // out elastic swings past the end
        QVERIFY(getEaseValue(22, 0.8, 0, 1, 1) < 0);           // in elastic swings below the start
        QCOMPARE(easeInBack(0.5, 0, 1, 1, 0), 0.125);          // no overshoot is a cubic
    }

    // Times past the duration are not clamped: in circ at 1.5 needs the square root of 1 − 1.5² =
    // −1.25, and out circ at 2.5 the same after shifting by 1, so both give NaN.
    void circularCurvesPastTheEndHaveNoValue()
    {
        QVERIFY(std::isnan(getEaseValue(19, 1.5, 0, 1, 1)));
        QVERIFY(std::isnan(getEaseValue(20, 2.5, 0, 1, 1)));
    }
};

// A core application is enough, as the curves are plain arithmetic.
QTEST_GUILESS_MAIN(TestAKEasing)
#include "tst_akeasing.moc"
