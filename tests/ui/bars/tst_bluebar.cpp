// SPDX-License-Identifier: GPL-3.0-or-later
#include "barstest_helper.h"

#include "ui/bars/BluebarTVX.h"

#include <QSignalSpy>
#include <QTest>

// Checks how the bar pieces paint, where the caption comes from, which piece accepts a search
// menu, and how the scope cap and cancel button handle the mouse.
class TestBluebar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPiecePaintsTheGradientAndLines_data()
    {
        // Each row gives a piece type, a graphical style and the colours expected at column 2 of a
        // 31-high piece in row 0, row 1 and the last row, 30; type 7 matches no kind.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("start");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        const QColor blueStart(0x28, 0x82, 0xEA), blueTop(0x42, 0x91, 0xEC), blueBottom(0x01, 0x50, 0xCD);
        QTest::newRow("caption, blue") << 0 << 0 << blueStart << blueTop << blueBottom;
        QTest::newRow("caption, graphite") << 0 << 1 << QColor(0x75, 0x87, 0x9C) << QColor(0x84, 0x95, 0xA8)
                                           << QColor(0x45, 0x5B, 0x73);
        QTest::newRow("a piece of no kind") << 7 << 0 << blueStart << blueTop << blueBottom;
    }

    void everyPiecePaintsTheGradientAndLines()
    {
        QFETCH(int, type);
        QFETCH(int, style);
        QFETCH(QColor, start);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        BluebarTVX piece;
        piece.BlueType = type;
        piece.setGraphicalStyle(style);
        piece.resize(220, 31);
        int paints = 0;
        // The holder's Paint callback must run exactly once per render, whatever the type.
        piece.on.Paint = [&](Graphics &) { ++paints; };
        const QImage image = paintedImage(piece);
        QCOMPARE(paints, 1);
        // A piece of no kind draws only the two lines.
        if (type == 7)
            QCOMPARE(pixel(image, 2, 0).alpha(), 0);
        else
            QCOMPARE(pixel(image, 2, 0).rgb(), start.rgb());
        // Rows 1 and 30 are checked for every type, including the one that draws nothing in row 0.
        QCOMPARE(pixel(image, 2, 1).rgb(), top.rgb());
        QCOMPARE(pixel(image, 2, 30).rgb(), bottom.rgb());
    }

    void theCaptionIsTheBarsOrSearch()
    {
        BluebarTVX alone;
        // With no parent widget, the caption falls back to Search.
        QCOMPARE(alone.GetCaption(), QStringLiteral("Search"));
        QWidget bar;
        // The caption is read from the parent's CustomSearchCaption property at each call, so a
        // later change shows at once, and an empty string falls back to Search.
        bar.setProperty("CustomSearchCaption", QStringLiteral("Find"));
        BluebarTVX held(&bar);
        QCOMPARE(held.GetCaption(), QStringLiteral("Find"));
        bar.setProperty("CustomSearchCaption", QString());
        QCOMPARE(held.GetCaption(), QStringLiteral("Search"));
    }

    void onlyTheScopeCapTakesASearchMenu()
    {
        BluebarTVX cap;
        cap.BlueType = 1;
        // Type 1 keeps the flag; type 4 ignores setHasSearchMenu and stays false.
        cap.setHasSearchMenu(true);
        QVERIFY(cap.HasSearchMenu());
        BluebarTVX other;
        other.BlueType = 4;
        other.setHasSearchMenu(true);
        QVERIFY(!other.HasSearchMenu());
    }

    void theScopeCapOpensItsMenuOnARelease_data()
    {
        QTest::addColumn<bool>("hasMenu");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("raised");
        QTest::newRow("with a menu") << true << QPoint(10, 10) << true;
        // A release at (23, 31) on a 23 by 31 cap still counts, so the inside test includes the
        // right and bottom edges; x 30 is outside.
        QTest::newRow("on the corner") << true << QPoint(23, 31) << true;
        QTest::newRow("released outside") << true << QPoint(30, 10) << false;
        QTest::newRow("without a menu") << false << QPoint(10, 10) << false;
    }

    void theScopeCapOpensItsMenuOnARelease()
    {
        QFETCH(bool, hasMenu);
        QFETCH(QPoint, release);
        QFETCH(bool, raised);
        BluebarTVX cap;
        cap.BlueType = 1;
        cap.resize(23, 31);
        cap.setHasSearchMenu(hasMenu);
        QSignalSpy menus(&cap, &BluebarTVX::ShowSearchMenu);
        QTest::mousePress(&cap, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(&cap, release);
        QTest::mouseRelease(&cap, Qt::LeftButton, {}, release);
        // Without a menu, even a release inside raises nothing.
        QCOMPARE(menus.size(), raised ? 1 : 0);
        if (raised)
            QCOMPARE(menus.first(), (QVariantList{release.x(), release.y()}));
    }

    void theCancelButtonStopsAnActiveSearch_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("active") << true << QPoint(10, 10) << true;
        // A release at x 40 is outside the 22-wide button, and with no active search nothing is
        // stopped either.
        QTest::newRow("released outside") << true << QPoint(40, 10) << false;
        QTest::newRow("no search") << false << QPoint(10, 10) << false;
    }

    void theCancelButtonStopsAnActiveSearch()
    {
        QFETCH(bool, active);
        QFETCH(QPoint, release);
        QFETCH(bool, stopped);
        BluebarTVX cancel;
        cancel.BlueType = 4;
        cancel.resize(22, 32);
        cancel.SearchActive = active;
        // The idle image is taken before the press so the pressed look can be compared with it:
        // the face changes on a press only while a search is active.
        const QImage idle = paintedImage(cancel);
        QSignalSpy stops(&cancel, &BluebarTVX::StopSearch);
        QTest::mousePress(&cancel, Qt::LeftButton, {}, QPoint(10, 10));
        const QImage pressed = paintedImage(cancel);
        QCOMPARE(pressed != idle, active);
        QTest::mouseMove(&cancel, release);
        QTest::mouseRelease(&cancel, Qt::LeftButton, {}, release);
        QCOMPARE(stops.size(), stopped ? 1 : 0);
        // A stop clears SearchActive; otherwise SearchActive keeps the value it had.
        QCOMPARE(cancel.SearchActive, active && !stopped);
    }
};

QTEST_MAIN(TestBluebar)
#include "tst_bluebar.moc"
