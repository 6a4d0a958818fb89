// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Startup.h"
#include "platform/gui/DisplayPlatform.h"
#include "support/LogRecorder.h"
#include "ui/windows/WindowPlacement.h"
#include "windowtest_helper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace WindowPlacement;

namespace {
// A 1440 by 900 main screen at the origin. Zero and QWIDGETSIZE_MAX leave the size limits out of
// the calculation.
const QRect kMain(0, 0, 1440, 900);
const QSize kNoMinimum(0, 0);
const QSize kNoMaximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

// A window whose top the display never lets it take.
class StuckWindow : public RecordingWindow
{
public:
    using RecordingWindow::RecordingWindow;
    // The new top is ignored, so the window never reaches a requested top.
    void setTop(qint32 value) override { Q_UNUSED(value); }
};
} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topAndLeftStayReachable_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("expectedTop");
        QTest::addColumn<int>("expectedLeft");
        const QList<QRect> one{kMain};
        const QList<QRect> sideBySide{kMain, QRect(1440, 0, 1440, 900)};
        const QList<QRect> leftAndAbove{kMain, QRect(-1440, -900, 1440, 900)};
        // Menu bar and frame are 22 pixels each; the window is 600 wide.
        QTest::newRow("under the menu bar") << one << 0 << 100 << 44 << 100;
        // At least 10 pixels of the 600-pixel width stay on a screen: 0 - 600 + 10 = -590.
        QTest::newRow("far left") << one << 100 << -5000 << 100 << -590;
        // The screens end at x 2880, so a left of 9000 is pulled back to 2880 - 10 = 2870.
        QTest::newRow("right of the screens") << sideBySide << 100 << 9000 << 100 << 2870;
        // The top is held one frame height above the bottom of the screens: 900 - 22 = 878.
        QTest::newRow("below the screens") << one << 5000 << 100 << 878 << 100;
        QTest::newRow("reachable as it is") << sideBySide << 300 << 2000 << 300 << 2000;
        QTest::newRow("screen left of the main one") << leftAndAbove << 100 << -1000 << 100 << -1000;
        // The leftmost screen starts at -1440, so -1440 - 600 + 10 = -2030.
        QTest::newRow("far left of that screen") << leftAndAbove << 100 << -5000 << 100 << -2030;
        QTest::newRow("screen above the main one") << leftAndAbove << -500 << 100 << -500 << 100;
        // The topmost screen starts at y -900, so -900 + 22 + 22 = -856.
        QTest::newRow("above every screen") << leftAndAbove << -2000 << 100 << -856 << 100;
    }

    void topAndLeftStayReachable()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(int, top);
        QFETCH(int, left);
        WindowDimensionsTVX dims;
        dims.Top = top;
        dims.Left = left;
        // Only Top and Left are set here; the last argument is the window width of 600.
        fixTopLeft(dims, screenBounds(screens), 22, 22, 600);
        QTEST(dims.Top, "expectedTop");
        QTEST(dims.Left, "expectedLeft");
    }

    void sizeStaysWithinLimitsAndScreens_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("expected");
        const QList<QRect> stacked{kMain, QRect(0, 900, 1440, 900)};
        const QList<QRect> sideBySide{kMain, QRect(1440, 0, 1440, 900)};
        // Stacked screens are 1800 tall, and the menu bar and frame come off: 1800 - 22 - 22 =
        // 1756. Width is capped by the full span of the screens, 2880, with nothing taken off.
        QTest::newRow("taller than the screens") << stacked << QSize(800, 5000) << kNoMinimum << QSize(800, 1756);
        QTest::newRow("wider than the screens") << sideBySide << QSize(5000, 600) << kNoMinimum << QSize(2880, 600);
        QTest::newRow("below the minimum") << sideBySide << QSize(100, 50) << QSize(400, 300) << QSize(400, 300);
        // The minimum wins over the screen limit, even when it is larger than the screen.
        QTest::newRow("minimum beyond the screens")
            << QList<QRect>{kMain} << QSize(3000, 3000) << QSize(2000, 1200) << QSize(2000, 1200);
    }

    void sizeStaysWithinLimitsAndScreens()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QSize, asked);
        QFETCH(QSize, minimum);
        WindowDimensionsTVX dims;
        dims.Width = asked.width();
        dims.Height = asked.height();
        // With a left of 0 there is nothing to pull back, so no new left is returned.
        QCOMPARE(fixWidthHeight(dims, screenBounds(screens), 22, 22, minimum, kNoMaximum, 0), std::nullopt);
        QTEST(QSize(dims.Width, dims.Height), "expected");
    }

    void aWindowLeftOfTheScreensIsPulledBackAtOnce()
    {
        WindowDimensionsTVX dims;
        dims.Width = 500;
        dims.Height = 400;
        // A 500-wide window at -700 is moved to 10 - 500 = -490 so 10 pixels show. With a maximum
        // of 300, the width is clamped first and becomes 10 - 300 = -290.
        QCOMPARE(fixWidthHeight(dims, kMain, 22, 0, kNoMinimum, kNoMaximum, -700), std::optional<qint32>(-490));
        QCOMPARE(fixWidthHeight(dims, kMain, 22, 0, kNoMinimum, QSize(300, 300), -700), std::optional<qint32>(-290));
        QCOMPARE(dims.Width, 300);
    }

    void screenIndexByShare_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("expected");
        // The screen with the larger overlap wins. At x 1340 the window has 300 pixels on the
        // second screen and 100 on the first; at 1140 it is the other way round.
        QTest::newRow("wholly on the second") << QRect(1600, 100, 400, 300) << 1;
        QTest::newRow("mostly on the second") << QRect(1340, 100, 400, 300) << 1;
        QTest::newRow("mostly on the first") << QRect(1140, 100, 400, 300) << 0;
        // A window that overlaps no screen gives -1, but a zero-area rectangle gives 0.
        QTest::newRow("on none") << QRect(5000, 5000, 400, 300) << -1;
        QTest::newRow("zero area") << QRect(5000, 5000, 0, 0) << 0;
    }

    void screenIndexByShare()
    {
        QFETCH(QRect, window);
        QTEST(screenIndex(window, {kMain, QRect(1440, 0, 1440, 900)}), "expected");
    }

    void centredOnTheMainScreen()
    {
        const QPoint topLeft = centredTopLeft(kMain, QRect(0, 22, 1440, 878), QSize(600, 400), 22, 22);
        // Horizontally centred: (1440 - 600) / 2 = 420.
        QCOMPARE(topLeft, QPoint(420, 196));
        // Never above the free area.
        QCOMPARE(centredTopLeft(kMain, QRect(0, 22, 1440, 878), QSize(600, 900), 22, 0).y(), 44);
        // A main screen below (and right of) another one: the same place on it.
        const QRect lower(300, 900, 1440, 900);
        // On a main screen at (300, 900) the offsets are the same: 300 + 420 = 720 and 900 + 196 =
        // 1096.
        QCOMPARE(centredTopLeft(lower, QRect(300, 922, 1440, 878), QSize(600, 400), 22, 22), QPoint(720, 1096));
    }

    void savedFrameIsTakenAndCompletes()
    {
        RecordingWindow window(QStringLiteral("Restored"));
        window.setMinimumSize(200, 150);
        // The strings are top, left, width and height, so the 40 and 30 come back as y and x in
        // the geometry.
        window.PositionWindowStrTVX(QStringLiteral("40"), QStringLiteral("30"), QStringLiteral("320"),
                                    QStringLiteral("240"));
        QCOMPARE(window.geometry(), QRect(30, 40, 320, 240));
        // The first look at the window comes at the next turn of the loop.
        QCOMPARE(window.resizeWaitTimer()->period(), 0);
        // PositioningComplete is raised exactly once, and the wait timer stops afterwards.
        QTRY_COMPARE(window.events.count(QStringLiteral("PositioningComplete")), 1);
        QVERIFY(!window.resizeWaitTimer()->isWaiting());
    }

    void emptyTextsRequestNothingButTheMinimum()
    {
        RecordingWindow window(QStringLiteral("Unsaved"));
        window.resize(100, 100);
        window.setMinimumSize(250, 180);
        // Empty strings request nothing, but the window is still raised from 100 by 100 to its
        // minimum size.
        window.PositionWindowStrTVX({}, {}, {}, {});
        const WindowDimensionsTVX &asked = window.resizeWaitTimer()->destinationDimensions();
        QVERIFY(!asked.TopSet && !asked.LeftSet && !asked.WidthSet && !asked.HeightSet);
        QCOMPARE(window.size(), QSize(250, 180));
        QTRY_COMPARE(window.events.count(QStringLiteral("PositioningComplete")), 1);
    }

    void positionsAreNotAskedWhereTheDisplayPlacesWindows()
    {
        // Forces the case of a display that places windows itself. It is reset to nullopt straight
        // after, so later tests see the real platform.
        fw::DisplayPlatform::setCanPositionWindowsOverride(false);
        StuckWindow window(QStringLiteral("Wayland"));
        window.PositionWindowStrTVX(QStringLiteral("300"), QStringLiteral("200"), QStringLiteral("320"),
                                    QStringLiteral("240"));
        fw::DisplayPlatform::setCanPositionWindowsOverride(std::nullopt);
        const WindowDimensionsTVX &asked = window.resizeWaitTimer()->destinationDimensions();
        // Only the size is requested. The position is not, because StuckWindow could never reach
        // it.
        QVERIFY(!asked.TopSet && !asked.LeftSet && asked.WidthSet && asked.HeightSet);
        // Without the wait for a position that never comes.
        QTRY_COMPARE(window.events.count(QStringLiteral("PositioningComplete")), 1);
    }

    void aFrameNeverReachedGivesUpAfterFiveSeconds()
    {
        double now = 1000.0;
        // The injected clock counts in seconds that the test moves by hand. setClock returns the
        // clock it replaces, which is restored at the end.
        TimerWindowResizeWait::Clock previous = TimerWindowResizeWait::setClock([&now] { return now; });
        // Debug mode makes the give-up path write the log lines checked below.
        Startup::CachedDebugMode = true;
        LogRecorder log;
        StuckWindow window(QStringLiteral("Stuck"));
        window.PositionWindowStrTVX(QStringLiteral("300"), {}, {}, {});
        // The first check after the request finds the top not reached, so the timer keeps waiting.
        window.resizeWaitTimer()->Action();
        QVERIFY(window.resizeWaitTimer()->isWaiting());
        // Later looks at a window that is not there yet are spaced.
        QCOMPARE(window.resizeWaitTimer()->period(), 10);
        // At 4.9 seconds the timer is still waiting; at 5.0 seconds it gives up, completes
        // positioning and stops.
        now += 4.9;
        window.resizeWaitTimer()->Action();
        QVERIFY(window.resizeWaitTimer()->isWaiting());
        now += 0.1;
        // The timer runs on its own 10 ms period here, so the test polls for the event.
        QTRY_COMPARE(window.events.count(QStringLiteral("PositioningComplete")), 1);
        QVERIFY(!window.resizeWaitTimer()->isWaiting());
        const QStringList lines = log.logLines();
        // The desired values of left, width and height are 0 because only the top was given.
        QCOMPARE(lines.mid(0, 5),
                 QStringList({"Window did not get to desired position. Showing by default.",
                              QStringLiteral("Desired/Current Top: 300/%1").arg(window.Top()),
                              QStringLiteral("Desired/Current Left: 0/%1").arg(window.Left()),
                              QStringLiteral("Desired/Current Width: 0/%1").arg(window.Width()),
                              QStringLiteral("Desired/Current Height: 0/%1").arg(window.Height())}));
        QCOMPARE(lines.value(5), QStringLiteral("WindowTVX.PositioningComplete"));
        // Restores the global debug flag and the clock so later tests are not affected.
        Startup::CachedDebugMode = false;
        TimerWindowResizeWait::setClock(previous);
    }

    void representedFile()
    {
        RecordingWindow window(QStringLiteral("Document"));
        QVERIFY(window.GetWindowFileTVX().isNull());
        const FolderItem file(QDir::tempPath() + QStringLiteral("/letter.qmmsg"));
        // The file is stored and its path is passed on to Qt's windowFilePath.
        window.SetWindowFileTVX(file);
        QCOMPARE(window.GetWindowFileTVX(), file);
        QCOMPARE(window.windowFilePath(), file.path());
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
