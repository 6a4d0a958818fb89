// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Clock.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Picture.h"
#include "platform/gui/SystemLook.h"
#include "platform/gui/Timer.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// Tests draw on an RGB32 image filled white, so all ink found comes from the call under test.
QImage canvas(int width = 40, int height = 40)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Darker than mid grey counts as ink, so faint anti-aliased edges do not.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The pixels that are not white, as a set of points.
QList<QPoint> inked(const QImage &image)
{
    QList<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixel(x, y)))
                points << QPoint(x, y);
    return points;
}

QRect inkBounds(const QImage &image)
{
    // A null QRect united with a 1x1 rect gives that rect, so the bounds grow from the first ink
    // pixel and stay null when there is none; ink at (2,3) and (9,3) gives QRect(2,3,8,1).
    QRect bounds;
    for (const QPoint &point : inked(image))
        bounds |= QRect(point, QSize(1, 1));
    return bounds;
}

} // namespace

class TestGraphics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both end points are drawn, in either direction: (2,3)-(9,3) covers x 2 to 9, 8 pixels. The
    // pen extends right by its width and down by its height: height 3 there gives 8 x 3 = 24, and
    // a 2x2 pen down (2,2)-(2,5) covers 2 by 5 = 10.
    void linesIncludeBothEnds_data()
    {
        QTest::addColumn<QLine>("line");
        QTest::addColumn<QSize>("pen");
        QTest::addColumn<QRect>("covered");
        QTest::addColumn<int>("pixels");
        QTest::newRow("horizontal") << QLine(2, 3, 9, 3) << QSize(1, 1) << QRect(2, 3, 8, 1) << 8;
        QTest::newRow("vertical backwards") << QLine(5, 9, 5, 2) << QSize(1, 1) << QRect(5, 2, 1, 8) << 8;
        QTest::newRow("single point") << QLine(4, 4, 4, 4) << QSize(1, 1) << QRect(4, 4, 1, 1) << 1;
        QTest::newRow("diagonal") << QLine(1, 1, 6, 6) << QSize(1, 1) << QRect(1, 1, 6, 6) << 6;
        QTest::newRow("wide pen hangs right") << QLine(2, 3, 9, 3) << QSize(1, 3) << QRect(2, 3, 8, 3) << 24;
        QTest::newRow("pen on both axes") << QLine(2, 2, 2, 5) << QSize(2, 2) << QRect(2, 2, 2, 5) << 10;
    }
    void linesIncludeBothEnds()
    {
        QFETCH(QLine, line);
        QFETCH(QSize, pen);
        QFETCH(QRect, covered);
        QFETCH(int, pixels);
        QImage image = canvas();
        Graphics g(&image);
        g.setPenWidth(pen.width());
        g.setPenHeight(pen.height());
        g.drawLine(line.x1(), line.y1(), line.x2(), line.y2());
        QCOMPARE(inkBounds(image), covered);
        QCOMPARE(inked(image).size(), pixels);
    }

    // The frame stays within x 5 to 14 and y 5 to 12. Pen width 2 thickens only the left and right
    // sides; the top keeps the pen height, not set here, of one row, so (10,6) is empty.
    void rectangleFrameLiesInside()
    {
        QImage image = canvas();
        Graphics g(&image);
        g.setPenWidth(2);
        g.drawRect(5, 5, 10, 8);
        QCOMPARE(inkBounds(image), QRect(5, 5, 10, 8));
        QVERIFY(isInk(image.pixel(6, 9)));   // left side, two wide
        QVERIFY(!isInk(image.pixel(7, 9)));  // inside stays empty
        QVERIFY(!isInk(image.pixel(10, 6))); // top is one pen height
    }

    void roundRectArcsAreDiameters()
    {
        // With arcs of 20 the corner circle has radius 10: (4, 4) lies
        // inside it, as it would not for a radius of 20.
        QImage image = canvas();
        Graphics g(&image);
        g.fillRoundRect(0, 0, 40, 40, 20, 20);
        QVERIFY(!isInk(image.pixel(0, 0)));
        QVERIFY(!isInk(image.pixel(1, 1)));
        QVERIFY(isInk(image.pixel(4, 4)));
        QVERIFY(isInk(image.pixel(20, 0)));
    }

    // y 40 is the baseline: capitals end at most two rows above it and rise no more than
    // textAscent above it; the first ink may start up to 3 pixels right of x 10.
    void textSitsOnItsBaseline()
    {
        QImage image = canvas(120, 60);
        Graphics g(&image);
        g.setTextSize(20);
        g.drawString(QStringLiteral("HH"), 10, 40);
        const QRect ink = inkBounds(image);
        QVERIFY(ink.bottom() >= 38 && ink.bottom() <= 40);
        QVERIFY(ink.top() >= 40 - g.textAscent());
        QVERIFY(ink.left() >= 10 && ink.left() <= 13);
    }

    // The wrap is just wider than "three four", so the text needs at least three lines. A wrap of
    // 0 keeps one line, but \n and \r\n still break it, so "a\nb\r\nc" is three line heights.
    void wrappedTextTakesOneLineHeightPerLine()
    {
        QImage image = canvas(200, 200);
        Graphics g(&image);
        g.setTextSize(12);
        const QString text = QStringLiteral("one two three four five six seven eight");
        const int wrap = int(g.stringWidth(QStringLiteral("three four")) + 2);
        const int height = g.stringHeight(text, wrap);
        QVERIFY(height >= 3 * g.textHeight());
        QCOMPARE(height % g.textHeight(), 0);
        QCOMPARE(g.stringHeight(text, 0), g.textHeight());
        QCOMPARE(g.stringHeight(QStringLiteral("a\nb\r\nc"), 0), 3 * g.textHeight());

        g.drawString(text, 5, 20, wrap);
        const QRect ink = inkBounds(image);
        QVERIFY(ink.right() < 5 + wrap);
        QVERIFY(ink.bottom() > 20 + g.textHeight());
    }

    // The true argument squeezes the caption onto one line within 60 pixels: ink ends before x 65
    // and goes no lower than baseline 30 plus textHeight minus textAscent.
    void condensedTextStaysOnOneLineWithinTheWidth()
    {
        QImage image = canvas(200, 60);
        Graphics g(&image);
        g.setTextSize(12);
        g.drawString(QStringLiteral("a caption far too long for its button"), 5, 30, 60, true);
        const QRect ink = inkBounds(image);
        QVERIFY(ink.right() < 65);
        QVERIFY(ink.bottom() <= 30 + g.textHeight() - g.textAscent());
    }

    // clip returns a Graphics with the clip's origin and size that cuts all its drawing to that
    // area, so a huge fill inks only (10,12) 5x6. Nested, (5,5,20,20) inside (10,10,10,10) starts
    // at (15,15) and is cut at the outer edge 20, leaving 5x5.
    void clipMovesTheOriginAndConfinesDrawing()
    {
        QImage image = canvas();
        Graphics g(&image);
        Graphics sub = g.clip(10, 12, 5, 6);
        QCOMPARE(sub.width(), 5);
        QCOMPARE(sub.height(), 6);
        sub.fillRect(-20, -20, 100, 100);
        QCOMPARE(inkBounds(image), QRect(10, 12, 5, 6));

        QImage second = canvas();
        Graphics g2(&second);
        Graphics nested = g2.clip(10, 10, 10, 10).clip(5, 5, 20, 20);
        nested.fillRect(0, 0, 1, 1);
        nested.fillRect(0, 0, 40, 40);
        QCOMPARE(inkBounds(second), QRect(15, 15, 5, 5));
    }

    // fromImage moves alpha into a separate mask: opaque gives black, transparent gives white, and
    // the colour image becomes fully opaque; composedImage turns the mask back into alpha.
    void picturesKeepColourAndMaskApart()
    {
        QImage source(2, 1, QImage::Format_ARGB32);
        source.setPixel(0, 0, qRgba(255, 0, 0, 255));
        source.setPixel(1, 0, qRgba(0, 0, 255, 0));
        const PicturePtr picture = Picture::fromImage(source);
        QVERIFY(picture->hasMask());
        QCOMPARE(qGray(picture->existingMask()->colorImage().pixel(0, 0)), 0);
        QCOMPARE(qGray(picture->existingMask()->colorImage().pixel(1, 0)), 255);
        QCOMPARE(qAlpha(picture->colorImage().pixel(1, 0)), 255);

        const QImage composed = picture->composedImage();
        QCOMPARE(qAlpha(composed.pixel(0, 0)), 255);
        QCOMPARE(qAlpha(composed.pixel(1, 0)), 0);

        // A mask asked for on a picture without one starts all opaque.
        Picture plain(3, 3);
        QVERIFY(!plain.hasMask());
        // mask() creates the mask on demand, black and so opaque.
        QCOMPARE(qGray(plain.mask().colorImage().pixel(1, 1)), 0);
        QCOMPARE(qAlpha(plain.composedImage().pixel(1, 1)), 255);
        // Clearing the mask makes those pixels transparent when composed.
        plain.mask().graphics().clearRect(0, 0, 3, 3);
        QCOMPARE(qAlpha(plain.composedImage().pixel(1, 1)), 0);
    }

    // One white pixel becomes (10,100,200). Inverting takes each channel from 255: 245, 155, 55.
    // brightenedLinear leaves the colour at 0, reaches white at 255 and rises with the amounts
    // between.
    void pictureTransforms()
    {
        Picture picture(2, 1);
        picture.graphics().setForeColor(QColor(10, 100, 200));
        picture.graphics().fillRect(0, 0, 1, 1);

        const PicturePtr mirrored = picture.mirroredHorizontally();
        QCOMPARE(mirrored->colorImage().pixel(1, 0), qRgb(10, 100, 200));
        QCOMPARE(mirrored->colorImage().pixel(0, 0), qRgb(255, 255, 255));

        QCOMPARE(picture.inverted()->colorImage().pixel(0, 0), qRgb(245, 155, 55));
        QCOMPARE(picture.brightenedLinear(255)->colorImage().pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(picture.brightenedLinear(0)->colorImage().pixel(0, 0), qRgb(10, 100, 200));
        const QRgb lighter = picture.brightenedLinear(100)->colorImage().pixel(0, 0);
        const QRgb lightest = picture.brightenedLinear(200)->colorImage().pixel(0, 0);
        QVERIFY(qRed(lighter) > 10 && qRed(lightest) > qRed(lighter) && qBlue(lightest) <= 255);

        // A zero width gives a null pointer.
        const PicturePtr resampled = picture.resampled(7, 3, true);
        QCOMPARE(resampled->width(), 7);
        QCOMPARE(resampled->height(), 3);
        QVERIFY(!picture.resampled(0, 3, true));
        QVERIFY(!picture.copyWithoutMask()->hasMask());
    }

    // The test fills a 0x0 picture and then draws it, and expects no ink.
    void emptyPictureDrawsNothing()
    {
        Picture empty(0, 0);
        QVERIFY(empty.isEmpty());
        empty.graphics().fillRect(0, 0, 5, 5);
        QImage image = canvas();
        Graphics g(&image);
        g.drawPicture(empty, 0, 0);
        QVERIFY(inked(image).isEmpty());
    }

    // Ratios below 1.5 give scale 1; from 1.5 on they give 2, and 3 also gives 2.
    void pictureScaleFromRatio_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("scale");
        QTest::newRow("1") << 1.0 << 1;
        QTest::newRow("1.25") << 1.25 << 1;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2") << 2.0 << 2;
        QTest::newRow("3") << 3.0 << 2;
    }
    void pictureScaleFromRatio()
    {
        QFETCH(double, ratio);
        QFETCH(int, scale);
        QCOMPARE(Picture::scaleForRatio(ratio), scale);
    }

    // "SmallSystem" is the application font 2 points smaller; an empty name means "System"; other
    // names are a family at the given pixel size.
    void systemFonts()
    {
        const QFont system = SystemLook::font(QStringLiteral("System"), 0);
        const QFont small = SystemLook::font(QStringLiteral("SmallSystem"), 0);
        QCOMPARE(system, QApplication::font());
        QCOMPARE(small.pointSizeF(), system.pointSizeF() - 2);
        QCOMPARE(SystemLook::font(QString(), 0), system);
        QCOMPARE(SystemLook::font(QStringLiteral("DejaVu Serif"), 13).pixelSize(), 13);
        QCOMPARE(SystemLook::font(QStringLiteral("DejaVu Serif"), 13).families().first(), QStringLiteral("DejaVu Serif"));
    }

    // Ticks are sixtieths of a second: 5,000,000 microseconds is 300 ticks, and 1,000,000/60 more
    // makes 301. setSource returns the old source so it can be restored.
    void clockTicksFollowTheSource()
    {
        double now = 5'000'000;
        const Clock::Source previous = Clock::setSource([&now] { return now; });
        QCOMPARE(Clock::Microseconds(), 5'000'000.0);
        QCOMPARE(Clock::Ticks(), qint64(300));
        now += 1'000'000.0 / 60;
        QCOMPARE(Clock::Ticks(), qint64(301));
        Clock::setSource(previous);
        QVERIFY(Clock::Microseconds() > 0);
    }

    // A value that is none of the named modes, such as 7, leaves the timer off. ModeSingle emits
    // action once and falls back to ModeOff; ModeMultiple keeps its mode and fires repeatedly.
    void timerModes()
    {
        Timer timer;
        QSignalSpy fired(&timer, &Timer::action);
        timer.setMode(7);
        QCOMPARE(timer.mode(), qint32(Timer::ModeOff));
        QVERIFY(!timer.isRunning());

        timer.setPeriod(1);
        timer.setMode(Timer::ModeSingle);
        QVERIFY(timer.isRunning());
        QTRY_COMPARE(fired.size(), 1);
        QCOMPARE(timer.mode(), qint32(Timer::ModeOff));
        QVERIFY(!timer.isRunning());

        timer.setMode(Timer::ModeMultiple);
        QTRY_VERIFY(fired.size() >= 3);
        QCOMPARE(timer.mode(), qint32(Timer::ModeMultiple));
        timer.setMode(Timer::ModeOff);
        QVERIFY(!timer.isRunning());
    }
};

QTEST_MAIN(TestGraphics)
#include "tst_graphics.moc"
