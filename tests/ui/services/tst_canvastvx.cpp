// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/AlertCanvas.h"
#include "ui/services/ApplicationIconCanvas.h"
#include "ui/services/CanvasTVX.h"
#include "ui/services/PictureAssets.h"

#include "support/LogRecorder.h"
#include "picturetest_helper.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A canvas that writes down the events that reach it, with the mouse state
// it saw at that moment.
class RecordingCanvas : public CanvasTVX
{
public:
    // Sizes the canvas to 20 by 10, so the test points sit just inside or just outside its edges.
    // It hooks all five handlers to note, so each event lands in events together with the mouse
    // state at that moment.
    RecordingCanvas()
    {
        resize(20, 10);
        // The press handler returns answer, which lets a test refuse the press and check what
        // follows.
        on.MouseDown = [this](qint32 x, qint32 y) {
            note(QStringLiteral("down %1,%2").arg(x).arg(y));
            return answer;
        };
        on.MouseUp = [this](qint32 x, qint32 y) { note(QStringLiteral("up %1,%2").arg(x).arg(y)); };
        on.MouseDrag = [this](qint32 x, qint32 y) { note(QStringLiteral("drag %1,%2").arg(x).arg(y)); };
        on.MouseMove = [this](qint32 x, qint32 y) { note(QStringLiteral("move %1,%2").arg(x).arg(y)); };
        on.Paint = [this](Graphics &) { note(QStringLiteral("paint")); };
    }
    void note(const QString &event)
    {
        // An entry reads like "down 2,3 in down": the event text, then " in" or " out" from
        // MouseIsWithin, then " down" only while MouseIsDown holds.
        events << event + (MouseIsWithin() ? " in" : " out") + (MouseIsDown() ? " down" : "");
    }
    // This is what MouseDown hands back. It is true by default, and unhandledPressGetsNoRelease
    // sets it to false.
    bool answer = true;
    QStringList events;
};

// The grab is converted to RGB32 so that pixel() results can be compared directly with qRgb
// values.
QImage rendered(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestCanvasTVX : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The canvas is 20 by 10, so 19,9 is its last pixel, and 20 or 10 on either axis is one step
    // past it.
    void insideMeansWithinTheLastPixel_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("origin") << QPoint(0, 0) << true;
        QTest::newRow("last pixel") << QPoint(19, 9) << true;
        QTest::newRow("right of it") << QPoint(20, 5) << false;
        QTest::newRow("below it") << QPoint(5, 10) << false;
        QTest::newRow("left of it") << QPoint(-1, 5) << false;
        QTest::newRow("above it") << QPoint(5, -1) << false;
    }
    void insideMeansWithinTheLastPixel()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        RecordingCanvas canvas;
        // The press lands inside at 1,1, so only the release point decides MouseIsWithin, and
        // after the release MouseIsDown must be false.
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, point);
        QCOMPARE(canvas.MouseIsWithin(), inside);
        QVERIFY(!canvas.MouseIsDown());
    }

    void pressDragAndRelease()
    {
        RecordingCanvas canvas;
        canvas.show();
        // Events are only checked once the window is exposed. Clearing the list afterwards drops
        // the paint entries that showing the window produced.
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        canvas.events.clear();
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(2, 3));
        QCOMPARE(canvas.MouseLastDragX(), 2);
        QCOMPARE(canvas.MouseLastDragY(), 3);
        // The expected list has no entry for this move, because a move to the point just pressed
        // is not reported as a drag.
        QTest::mouseMove(&canvas, QPoint(2, 3)); // the same point again
        QTest::mouseMove(&canvas, QPoint(25, 4));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(25, 4));
        // At 25,4 the drag is past the 20-pixel width, so it reads "out". By the time the up
        // handler runs, the button no longer counts as down.
        QCOMPARE(canvas.events, QStringList({"down 2,3 in down", "drag 25,4 out down", "up 25,4 out"}));
        QCOMPARE(canvas.MouseLastDragX(), 25);
    }

    // When the press handler returns false, the drag is still reported but MouseUp never runs, and
    // the button state is still cleared afterwards.
    void unhandledPressGetsNoRelease()
    {
        RecordingCanvas canvas;
        canvas.answer = false;
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        canvas.events.clear();
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(2, 3));
        QTest::mouseMove(&canvas, QPoint(4, 3));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(4, 3));
        QCOMPARE(canvas.events, QStringList({"down 2,3 in down", "drag 4,3 in down"}));
        QVERIFY(!canvas.MouseIsDown());
    }

    // A plain move after a release is reported as "move" and leaves MouseLastDrag at the earlier
    // press point, 2,3.
    void movingLeavesTheDragPointAlone()
    {
        RecordingCanvas canvas;
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(2, 3));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(2, 3));
        canvas.events.clear();
        QTest::mouseMove(&canvas, QPoint(7, 8));
        QCOMPARE(canvas.events, QStringList({"move 7,8 in"}));
        QCOMPARE(canvas.MouseLastDragX(), 2);
        QCOMPARE(canvas.MouseLastDragY(), 3);
    }

    void backdropIsCentredBeforeThePaint()
    {
        RecordingCanvas canvas;
        // An odd width of 21 is used, so the centring divides an odd difference: (21 - 25) / 2
        // gives -2, and columns 0 to 20 all fall inside the backdrop's -2 to 22.
        canvas.resize(21, 10);
        // Wider than the canvas: clipped evenly on both sides.
        canvas.BackdropTVX(solidPair(25, 4, Qt::blue));
        canvas.setEraseBackground(true);
        QImage image = rendered(canvas);
        QCOMPARE(image.pixel(0, 3), qRgb(0, 0, 255));  // left = (21 - 25) / 2 = -2
        QCOMPARE(image.pixel(20, 3), qRgb(0, 0, 255));
        // top = (10 - 4) / 2: rows 3 to 6
        QVERIFY(image.pixel(10, 2) != qRgb(0, 0, 255));
        QCOMPARE(image.pixel(10, 3), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(10, 6), qRgb(0, 0, 255));
        QVERIFY(image.pixel(10, 7) != qRgb(0, 0, 255));
        // The Paint handler still ran on top of the backdrop, with the mouse outside the canvas.
        QVERIFY(canvas.events.contains(QStringLiteral("paint out")));

        canvas.events.clear();
        // A null backdrop removes it: row 4, which was blue before, is no longer blue, and Paint
        // still runs.
        canvas.BackdropTVX(nullptr);
        image = rendered(canvas);
        QVERIFY(image.pixel(10, 4) != qRgb(0, 0, 255));
        QVERIFY(canvas.events.contains(QStringLiteral("paint out")));
    }

    // The requested sizes of 40 and 10 are overridden once the window is shown: the alert canvas
    // stays 16 by 16 and the icon canvas stays 64 by 64.
    void iconCanvasesKeepTheirSize()
    {
        QWidget window;
        AlertCanvas alert(&window);
        alert.resize(40, 40);
        ApplicationIconCanvas icon(&window);
        icon.resize(10, 10);
        int opened = 0;
        alert.on.Open = [&opened] { ++opened; };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(alert.size(), QSize(16, 16));
        QCOMPARE(icon.size(), QSize(64, 64));
        QCOMPARE(opened, 0); // the alert canvas keeps its Open to itself

        const QImage drawn = rendered(alert);
        QCOMPARE(drawn.size(), QSize(16, 16));
        // Pixel 4,12 must be strong in red and weak in blue.
        QVERIFY(qRed(drawn.pixel(4, 12)) > 150); // the amber triangle
        QVERIFY(qBlue(drawn.pixel(4, 12)) < 100);
    }

    void applicationIconFallsBackToTheProgramFile()
    {
        LogRecorder log;
        QTemporaryDir empty;
        // The asset folder points at an empty directory while the icon draws. It is put back
        // before the first QVERIFY, so a failing check cannot leave later tests with the wrong
        // folder.
        const QString previous = PictureAssets::setFolder(empty.path());
        ApplicationIconCanvas icon;
        bool painted = false;
        icon.on.Paint = [&painted](Graphics &) { painted = true; };
        // Open is raised before the grab, so whatever Open sets up is drawn.
        icon.raiseOpen();
        const QImage drawn = rendered(icon);
        PictureAssets::setFolder(previous);
        QVERIFY(painted);
        QCOMPARE(drawn.size(), QSize(64, 64));
        // The image must not be one flat colour: the scan stops at the first pixel that differs
        // from the top-left one.
        bool anyInk = false;
        for (int y = 0; y < 64 && !anyInk; ++y)
            for (int x = 0; x < 64 && !anyInk; ++x)
                anyInk = drawn.pixel(x, y) != drawn.pixel(0, 0);
        QVERIFY(anyInk);
    }

    // Loading a name with or without ".png" returns the very same shared picture. Pair yields a
    // 16-pixel picture with a 32-pixel double, and neither lookup writes to the log.
    void picturesOfTheProgram()
    {
        LogRecorder log;
        const PicturePtr icon = PictureAssets::Load(QStringLiteral("picAppIcon.png"));
        QCOMPARE(icon->width(), 64);
        QCOMPARE(PictureAssets::Load(QStringLiteral("picAppIcon")).get(), icon.get());
        const PictureTVXPtr pair = PictureAssets::Pair(QStringLiteral("picModernAlert16px.png"));
        QCOMPARE(pair->Pic->width(), 16);
        QCOMPARE(pair->Pic2x->width(), 32);
        QVERIFY(pair->Pic->hasMask());
        QVERIFY(log.logLines().isEmpty());

        // A missing name still yields a non-null picture, only an empty one. A missing pair holds
        // an empty Pic and reports width 0. The two failed lookups leave two log lines, and the
        // first of them names the picture.
        const PicturePtr missing = PictureAssets::Load(QStringLiteral("picNoSuchPicture.png"));
        QVERIFY(missing && missing->isEmpty());
        const PictureTVXPtr missingPair = PictureAssets::Pair(QStringLiteral("picNoSuchPicture"));
        QVERIFY(missingPair->Pic && missingPair->Pic->isEmpty());
        QCOMPARE(missingPair->WidthTVX(), 0);
        QCOMPARE(log.logLines().size(), 2);
        QVERIFY(log.logLines().first().contains(QStringLiteral("picNoSuchPicture")));
    }
};

QTEST_MAIN(TestCanvasTVX)
#include "tst_canvastvx.moc"
