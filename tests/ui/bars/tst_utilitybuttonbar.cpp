// SPDX-License-Identifier: GPL-3.0-or-later
#include "barstest_helper.h"

#include "platform/gui/Clock.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/services/PictureAssets.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The test's own tick clock, in microseconds.
double g_now = 1e9;

// One tick is a sixtieth of a second, so advancing n ticks adds n × 1e6 / 60 microseconds; for
// example, 30 ticks adds 500000.
void advanceTicks(int ticks)
{
    g_now += ticks * 1e6 / 60.0;
}
} // namespace

// Exercises the utility bar's face, borders, caption, icon, mouse, double-click, resizer and key
// handling against a clock the test controls.
class TestUtilityButtonBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clock reads g_now for the whole run, so any timing in ticks depends only on advanceTicks;
    // cleanup passes an empty source.
    void initTestCase() { Clock::setSource([] { return g_now; }); }
    void cleanupTestCase() { Clock::setSource({}); }

    void theFaceIsAGradientThenFlat_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("topBorder");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QList<QColor>>("colors");
        // Pixels are sampled at column 30 of a 60 by 23 bar: the colour changes from row 0 to row
        // 9, then rows 10 to 22 hold one flat colour. Under a top border, row 0 becomes the border
        // and the whole face starts one row lower.
        QTest::newRow("normal") << false << false << QList<int>{0, 9, 10, 22}
                                << QList<QColor>{QColor(0xFE, 0xFE, 0xFE), QColor(0xF6, 0xF6, 0xF6),
                                                 QColor(0xEB, 0xEB, 0xEB), QColor(0xEB, 0xEB, 0xEB)};
        QTest::newRow("pressed") << true << false << QList<int>{0, 9, 10}
                                 << QList<QColor>{QColor(0xC5, 0xC5, 0xC5), QColor(0xC1, 0xC1, 0xC1),
                                                  QColor(0xBA, 0xBA, 0xBA)};
        QTest::newRow("under a top border") << false << true << QList<int>{0, 1, 10, 11}
                                            << QList<QColor>{QColor(0xB8, 0xB8, 0xB8), QColor(0xFE, 0xFE, 0xFE),
                                                             QColor(0xF6, 0xF6, 0xF6), QColor(0xEB, 0xEB, 0xEB)};
    }

    void theFaceIsAGradientThenFlat()
    {
        QFETCH(bool, pressed);
        QFETCH(bool, topBorder);
        QFETCH(QList<int>, rows);
        QFETCH(QList<QColor>, colors);
        UtilityButtonBar bar;
        bar.resize(60, 23);
        bar.setBorderColor(QColor(0xB8, 0xB8, 0xB8));
        bar.HasTopBorder = topBorder;
        bar.setDrawPressed(pressed);
        const QImage image = paintedImage(bar);
        // rows and colors are parallel lists, compared index by index.
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(pixel(image, 30, rows.at(i)).rgb(), colors.at(i).rgb());
    }

    void bordersAndTheArrowAreDrawnLast()
    {
        UtilityButtonBar bar;
        bar.resize(60, 23);
        bar.setBorderColor(QColor(0xB8, 0xB8, 0xB8));
        bar.HasLeftBorder = true;
        bar.HasRightBorder = true;
        bar.HasBottomBorder = true;
        bar.IsPopupButton = true;
        const QImage image = paintedImage(bar);
        const QRgb border = QColor(0xB8, 0xB8, 0xB8).rgb();
        // The left, right and bottom borders fall on the outermost pixels, columns 0 and 59 and
        // row 22; without HasTopBorder, row 0 keeps the face colour.
        QCOMPARE(pixel(image, 0, 12).rgb(), border);
        QCOMPARE(pixel(image, 59, 12).rgb(), border);
        QCOMPARE(pixel(image, 30, 22).rgb(), border);
        QCOMPARE(pixel(image, 30, 0).rgb(), QColor(0xFE, 0xFE, 0xFE).rgb());
        // The arrow's top row: 46 to 52 at row 10.
        QCOMPARE(pixel(image, 49, 10).rgb(), QColor(0, 0, 0).rgb());
    }

    // At 24 points the caption is not drawn, and a left border takes one more point out of the
    // room, so 25 points with a border still shows nothing.
    void aLeftCaptionNeedsMoreThanTwentyFourPoints_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("border");
        QTest::addColumn<bool>("shown");
        QTest::newRow("24 points") << 24 << false << false;
        QTest::newRow("25 points with a border") << 25 << true << false;
        QTest::newRow("60 points") << 60 << false << true;
    }

    void aLeftCaptionNeedsMoreThanTwentyFourPoints()
    {
        QFETCH(int, width);
        QFETCH(bool, border);
        QFETCH(bool, shown);
        UtilityButtonBar captioned;
        UtilityButtonBar plain;
        // Both bars get the same size, alignment and border, so any difference in pixels comes
        // from the caption alone.
        for (UtilityButtonBar *bar : {&captioned, &plain}) {
            bar->resize(width, 23);
            bar->setCaptionAlignment(1);
            bar->HasLeftBorder = border;
        }
        captioned.setCaption(QStringLiteral("Record 0 of 0"));
        QCOMPARE(paintedImage(captioned) != paintedImage(plain), shown);
    }

    void theIconComesFromTheHolderAtEveryPaint()
    {
        UtilityButtonBar bar;
        bar.resize(40, 23);
        int asked = 0;
        const PictureTVXPtr icon = PictureAssets::Pair(QStringLiteral("picModernAlert16px"));
        // ProvideIcons is asked on every paint while no icon is set, and is no longer asked once
        // setIcon has given one; a disabled icon is painted as well.
        bar.ProvideIcons = [&] {
            ++asked;
            return icon;
        };
        paintedImage(bar);
        paintedImage(bar);
        QCOMPARE(asked, 2);
        QCOMPARE(bar.paintedIcon(), icon);
        QVERIFY(bar.paintedDisabledIcon());
        bar.setIcon(icon);
        paintedImage(bar);
        QCOMPARE(asked, 2);
        // A resizer handle shows its own picture.
        bar.IsResizerHandle = true;
        paintedImage(bar);
        QVERIFY(bar.paintedIcon() != icon);
    }

    void aButtonActsOnlyOnAReleaseInside_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("raised");
        // The bottom-right point (40, 23) of a 40 by 23 bar still counts as inside; x 90 does not.
        QTest::newRow("inside") << QPoint(10, 10) << true;
        QTest::newRow("on the edge") << QPoint(40, 23) << true;
        QTest::newRow("dragged off") << QPoint(90, 10) << false;
    }

    void aButtonActsOnlyOnAReleaseInside()
    {
        QFETCH(QPoint, release);
        QFETCH(bool, raised);
        UtilityButtonBar bar;
        bar.resize(40, 23);
        bar.IsButton = true;
        QStringList order;
        bar.on.MouseUp = [&](qint32, qint32) { order.append(QStringLiteral("MouseUp")); };
        connect(&bar, &UtilityButtonBar::Action, &bar, [&] { order.append(QStringLiteral("Action")); });
        // The clock moves on by 100 ticks before the press, which keeps it well past the 30-tick
        // window that doubleClicksAreCountedInTicks shows, so the press is not taken as the second
        // half of a double click.
        advanceTicks(100);
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(&bar, release);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, release);
        // MouseUp always comes first, even for a release outside; Action follows it only when the
        // release is inside.
        QCOMPARE(order, raised ? QStringList({"MouseUp", "Action"}) : QStringList({"MouseUp"}));
    }

    void aStripWithoutMouseDownGetsNoMouseUp()
    {
        UtilityButtonBar strip;
        strip.resize(40, 23);
        int drags = 0;
        int ups = 0;
        strip.on.MouseDrag = [&](qint32, qint32) { ++drags; };
        strip.on.MouseUp = [&](qint32, qint32) { ++ups; };
        advanceTicks(100);
        QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(&strip, QPoint(8, 5));
        QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(8, 5));
        // Without MouseDown set, the strip still reports the drag but never calls MouseUp.
        QCOMPARE(drags, 1);
        QCOMPARE(ups, 0);
    }

    void doubleClicksAreCountedInTicks()
    {
        UtilityButtonBar bar;
        bar.resize(40, 23);
        int doubles = 0;
        bar.on.DoubleClick = [&](qint32, qint32) { ++doubles; };
        advanceTicks(100);
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(5, 5));
        // A second press 30 ticks after the first counts as a double click.
        advanceTicks(30);
        // The platform reports the second press as a double click too: one
        // event all the same.
        QTest::mouseDClick(&bar, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(doubles, 1);
        advanceTicks(5);
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(5, 5));
        // A press 5 ticks after a double click does not make another double; the count starts
        // again.
        QCOMPARE(doubles, 1);
        advanceTicks(31);
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(5, 5));
        // A gap of 31 ticks is too long, so 30 is the largest gap that still counts.
        QCOMPARE(doubles, 1);
    }

    void aResizerAsksToMove_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<QList<int>>("asked");
        // The handle sits at (30, 50) and is pressed at (5, 4). Dragging a 100 by 8 handle to y 14
        // moves it down 10, so 50 + 10 = 60; an 8 by 100 handle dragged to x 7 moves right 2, so
        // 30 + 2 = 32. A horizontal handle dragged only along x asks for nothing.
        QTest::newRow("horizontal handle, new top") << QSize(100, 8) << QPoint(50, 14) << QList<int>{60};
        QTest::newRow("vertical handle, new left") << QSize(8, 100) << QPoint(7, 50) << QList<int>{32};
        QTest::newRow("no move") << QSize(100, 8) << QPoint(51, 4) << QList<int>{};
    }

    void aResizerAsksToMove()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, drag);
        QFETCH(QList<int>, asked);
        QWidget window;
        window.resize(300, 300);
        auto *handle = new UtilityButtonBar(&window);
        handle->IsResizerHandle = true;
        handle->setGeometry(QRect(QPoint(30, 50), size));
        QList<int> positions;
        connect(handle, &UtilityButtonBar::RequestNewPosition, handle, [&](qint32 position) { positions.append(position); });
        advanceTicks(100);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 4));
        QTest::mouseMove(handle, drag);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, drag);
        QCOMPARE(positions, asked);
    }

    void keysPushOnlyAButton()
    {
        UtilityButtonBar bar;
        QSignalSpy actions(&bar, &UtilityButtonBar::Action);
        QTest::keyClick(&bar, Qt::Key_Return);
        // Keys do nothing until IsButton is set.
        QCOMPARE(actions.size(), 0);
        bar.IsButton = true;
        QTest::keyClick(&bar, Qt::Key_Space);
        QTest::keyClick(&bar, Qt::Key_Tab);
        QCOMPARE(actions.size(), 1);
        // Once IsButton is set, space pushes the button once and Tab does not, and the action
        // reports (0, 0).
        QCOMPARE(actions.first(), (QVariantList{0, 0}));
    }
};

QTEST_MAIN(TestUtilityButtonBar)
#include "tst_utilitybuttonbar.moc"
