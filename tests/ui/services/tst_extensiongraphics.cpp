// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturetest_helper.h"
#include "platform/gui/SystemLook.h"
#include "platform/system/FWErrors.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/PictureAssets.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace ExtensionGraphics;

namespace {

// Magenta fill for untouched pixels. Any pixel that is no longer this colour was drawn on.
const QRgb untouched = qRgb(255, 0, 255);

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(untouched);
    return image;
}

QRgb grey(int level)
{
    return qRgb(level, level, level);
}

// Columns of the row that were drawn on.
QPair<int, int> drawnSpan(const QImage &image, int row)
{
    // Gives the first and last columns that differ from untouched, or -1 and -1 when the row has
    // none. Gaps between the two columns are not checked.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, row) != untouched) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// Leftmost column holding a dark pixel within the rows, -1 for none.
int firstDarkColumn(const QImage &image, int fromRow, int toRow, int fromColumn = 0)
{
    // The scan goes column by column, so the leftmost hit is found first. A grey level below 100
    // counts as dark, and fromColumn lets a caller skip past a border column.
    for (int x = fromColumn; x < image.width(); ++x)
        for (int y = fromRow; y <= toRow; ++y)
            if (qGray(image.pixel(x, y)) < 100)
                return x;
    return -1;
}

double captionWidth(const QString &caption)
{
    // The caption is measured in SmallSystem on a scratch image, and the expected button widths
    // below are built from this measure.
    QImage scratch = canvas(10, 10);
    Graphics g(&scratch);
    g.setTextFont(QStringLiteral("SmallSystem"));
    return g.stringWidth(caption);
}

} // namespace

class TestExtensionGraphics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verticalGradientRows()
    {
        QImage image = canvas(30, 20);
        Graphics g(&image);
        // Steps 0 to 9 are drawn shifted down by 5, so they land on rows 5 to 14. The -1, -1
        // extent makes them cover every column.
        PaintGradientTVX(g, 0, 9, 5, grey(254), grey(246), -1, -1, false);
        QCOMPARE(image.pixel(3, 4), untouched);
        QCOMPARE(image.pixel(3, 5), grey(254));
        // 8/9 * 254 = 225.78 and 1/9 * 246 = 27.33, which sum to 253.11 and truncate to 253.
        QCOMPARE(image.pixel(3, 6), grey(253)); // truncate(8/9 * 254 + 1/9 * 246)
        QCOMPARE(image.pixel(3, 14), grey(246));
        QCOMPARE(image.pixel(3, 15), untouched);
        QCOMPARE(drawnSpan(image, 10), qMakePair(0, 29));
        // The painter is left holding the end colour.
        QCOMPARE(g.foreColor(), QColor(246, 246, 246));
    }

    void gradientSharesAreTakenApart_data()
    {
        QTest::addColumn<bool>("newForm");
        QTest::newRow("gradient") << false;
        QTest::newRow("new gradient") << true;
    }
    void gradientSharesAreTakenApart()
    {
        // Row 1 of three: truncate(2/3 * 20 + 1/3 * 254), where the two
        // shares, each divided on its own, sum to a hair below 98.
        QFETCH(bool, newForm);
        QImage image = canvas(10, 10);
        Graphics g(&image);
        // Both forms put row 1 one third of the way from 20 to 254, so the same truncated value is
        // expected from each.
        if (newForm)
            PaintGradientNewTVX(g, false, 0, 0, -1, 3, grey(20), grey(254), 0, false);
        else
            PaintGradientTVX(g, 0, 3, 0, grey(20), grey(254), -1, -1, false);
        // The first row gets the start colour exactly.
        QCOMPARE(image.pixel(0, 0), grey(20));
        QCOMPARE(image.pixel(0, 1), grey(97));
    }

    void verticalGradientWithExtent()
    {
        QImage image = canvas(40, 20);
        Graphics g(&image);
        // The extent 10, 20 gives columns 10 to 29, a start column and then a width, instead of
        // the full row.
        PaintGradientTVX(g, 0, 9, 0, grey(200), grey(100), 10, 20, false);
        QCOMPARE(drawnSpan(image, 3), qMakePair(10, 29));
    }

    void gradientTail()
    {
        // Steps 19 to 31 of a 31-step band, shifted up by 19: rows 0 to 12.
        QImage image = canvas(10, 20);
        Graphics g(&image);
        PaintGradientTVX(g, 19, 31, -19, grey(0), grey(248), -1, -1, false);
        // Row 0 is step 19, because it is shifted by -19. Since 248 / 31 = 8, this is 8 * 19 =
        // 152.
        QCOMPARE(image.pixel(0, 0), grey(int(12.0 / 31 * 0 + 19.0 / 31 * 248)));
        QCOMPARE(image.pixel(0, 12), grey(248));
        // Step 31 lands on row 12, so nothing is drawn below it.
        QCOMPARE(image.pixel(0, 13), untouched);
    }

    void horizontalGradientMixesHueSaturationValue()
    {
        QImage image = canvas(20, 20);
        Graphics g(&image);
        const QColor red = QColor::fromHsvF(0.0f, 1.0f, 1.0f);
        const QColor cyan = QColor::fromHsvF(0.5f, 1.0f, 1.0f);
        // The colour runs across columns 3 to 13, red to cyan, so column 8 is the midpoint. Rows 2
        // to 12 are covered.
        PaintGradientTVX(g, 0, 15, 2, red, cyan, 3, 10, true);
        QCOMPARE(image.pixel(3, 2), red.rgb());
        QCOMPARE(image.pixel(13, 2), cyan.rgb());
        QCOMPARE(image.pixel(14, 2), untouched);
        // Halfway the hue is a quarter turn: green, not the grey an RGB mix gives.
        QCOMPARE(image.pixel(8, 5), QColor::fromHsvF(0.25f, 1.0f, 1.0f).rgb());
        QCOMPARE(image.pixel(8, 1), untouched);
        QCOMPARE(image.pixel(8, 12), QColor::fromHsvF(0.25f, 1.0f, 1.0f).rgb()); // to 15 - 2 - 1
        QCOMPARE(image.pixel(8, 13), untouched);
    }

    void newGradientStopsShortOfTheEnd()
    {
        QImage image = canvas(20, 20);
        Graphics g(&image);
        // The pen is widened to 3 first, to show that the call leaves it at 1.
        g.setPenWidth(3);
        // Rows 3 to 12 and columns 2 to 6 are filled. The tenth row is at 9/10, so the end colour
        // itself is never drawn.
        PaintGradientNewTVX(g, false, 2, 3, 5, 10, grey(0), grey(100), 0, false);
        QCOMPARE(image.pixel(4, 3), grey(0));
        QCOMPARE(image.pixel(4, 12), grey(90)); // t = 0.9
        QCOMPARE(image.pixel(4, 13), untouched);
        QCOMPARE(drawnSpan(image, 5), qMakePair(2, 6));
        QCOMPARE(g.penWidth(), 1);
    }

    void smoothGradientCoversTheBand()
    {
        QImage image = canvas(20, 30);
        Graphics g(&image);
        // With the last flag set, the band covers every column rather than columns 5 to 7, and
        // rows 4 to 23. Its ends only come close to 0 and 200.
        PaintGradientNewTVX(g, false, 5, 4, 3, 20, grey(0), grey(200), 0, true);
        QCOMPARE(drawnSpan(image, 10), qMakePair(0, 19));
        QCOMPARE(image.pixel(0, 3), untouched);
        QCOMPARE(image.pixel(0, 24), untouched);
        QVERIFY(qGray(image.pixel(0, 4)) < 10);
        QVERIFY(qGray(image.pixel(0, 23)) > 185);
    }

    void glassHasTwoBands()
    {
        QImage image = canvas(10, 30);
        Graphics g(&image);
        // The 21 rows from row 2 split into rows 2 to 12 in the first colour pair and rows 13 to
        // 22 in the second.
        PaintGlassTVX(g, 0, 2, 10, 21, Qt::red, Qt::red, Qt::blue, Qt::blue, false);
        QCOMPARE(image.pixel(0, 1), untouched);
        QCOMPARE(image.pixel(0, 2), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(0, 12), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(0, 13), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(0, 22), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(0, 23), untouched);
    }

    void flatButtonSizesItselfToItsCaption()
    {
        QImage image = canvas(200, 30);
        Graphics g(&image);
        const QString caption = QStringLiteral("Sample");
        const qint32 width = DrawFlatButtonTVX(g, 10, 5, 1, caption, nullptr, -1, -1, 0, false, true, true, false);
        // The width is a 9-pixel inset on each side of the measured caption.
        QCOMPARE(width, 9 + qint32(captionWidth(caption)) + 9);
        // Border on top and bottom, face between.
        QCOMPARE(image.pixel(10 + width / 2, 5), grey(141));
        // The bottom border sits on row 22, which makes the button 18 rows tall starting at row 5.
        QCOMPARE(image.pixel(10 + width / 2, 22), grey(141));
        QCOMPARE(image.pixel(10 + width / 2, 23), untouched);
        QVERIFY(qAbs(qGray(image.pixel(10 + width / 2, 6)) - 253) <= 1);
        QCOMPARE(image.pixel(10 + width, 12), untouched);
        // The rounded corner leaves the very corner alone.
        QCOMPARE(image.pixel(10, 5), untouched);
        // The search starts at column 11 to step past the left border, and the caption is expected
        // about 9 pixels in from x = 10.
        const int captionLeft = firstDarkColumn(image, 7, 20, 11);
        QVERIFY(captionLeft >= 19 && captionLeft <= 21);
    }

    void flatButtonStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QRgb>("border");
        QTest::addColumn<int>("face");
        // In each row, the state number is followed by its expected border colour and face grey
        // level.
        QTest::newRow("normal") << 0 << grey(141) << 253;
        QTest::newRow("pressed") << 1 << qRgb(101, 102, 102) << 130;
        QTest::newRow("disabled") << 2 << grey(183) << 246;
    }
    void flatButtonStates()
    {
        QFETCH(int, state);
        QFETCH(QRgb, border);
        QFETCH(int, face);
        QImage image = canvas(100, 20);
        Graphics g(&image);
        // A fixed width of 40 is returned as it was given, even with no caption, and columns 0 to
        // 39 are drawn.
        const qint32 width = DrawFlatButtonTVX(g, 0, 0, 1, QString(), nullptr, 40, -1, state, true, true, true, false);
        QCOMPARE(width, 40);
        QCOMPARE(image.pixel(20, 0), border);
        QCOMPARE(image.pixel(0, 9), border);
        QCOMPARE(image.pixel(39, 9), border);
        QCOMPARE(image.pixel(40, 9), untouched);
        // The face grey level may be off by one.
        QVERIFY(qAbs(qGray(image.pixel(20, 1)) - face) <= 1);
    }

    void squareSegmentsShareTheirBorders()
    {
        QImage image = canvas(100, 20);
        Graphics g(&image);
        // With these flags off, the border moves one column outward on each side, to 9 and 40 for
        // a segment at 10 that is 30 wide. Adjacent segments can therefore share one border
        // column.
        DrawFlatButtonTVX(g, 10, 0, 1, QString(), nullptr, 30, -1, 0, true, false, false, false);
        QCOMPARE(image.pixel(9, 9), grey(141));   // one to the left
        QCOMPARE(image.pixel(40, 9), grey(141));  // one further on the right
        QCOMPARE(image.pixel(8, 9), untouched);
        QCOMPARE(image.pixel(41, 9), untouched);
    }

    void iconAndCaptionMustFit()
    {
        const PictureTVXPtr icon = solidPair(16, 16, Qt::green);
        const QString caption = QStringLiteral("Caption");

        QImage narrow = canvas(38, 20);
        Graphics g(&narrow);
        // The same call draws the caption only if there is room: on 38 columns only the icon
        // appears, while on 100 columns the caption also appears.
        QCOMPARE(DrawFlatButtonTVX(g, 0, 0, 1, caption, icon, -1, 30, 0, false, true, true, false), 38);
        QCOMPARE(narrow.pixel(9, 1), qRgb(0, 255, 0)); // icon at x + inset, centred: (18 - 16) / 2
        // Column 1 skips the border. A result of -1 means no dark pixel was found anywhere in rows
        // 3 to 15.
        QCOMPARE(firstDarkColumn(narrow, 3, 15, 1), -1); // no room left for the caption

        QImage wide = canvas(100, 20);
        Graphics g2(&wide);
        DrawFlatButtonTVX(g2, 0, 0, 1, caption, icon, -1, 30, 0, false, true, true, false);
        const int captionLeft = firstDarkColumn(wide, 3, 15, 1);
        QVERIFY(captionLeft >= 29 && captionLeft <= 31);
    }

    void popupPlacesArrowsAndCaption()
    {
        const PictureTVXPtr arrows = PictureAssets::Pair(QStringLiteral("picPopupArrows"));
        QCOMPARE(arrows->WidthTVX(), 7);
        QImage image = canvas(200, 20);
        Graphics g(&image);
        const QString caption = QStringLiteral("Choice");
        DrawFlatPopupTVX(g, 5, 0, 1, caption, nullptr, -1, -1, 0, false, true, true);
        // The width is the inset, the caption plus 4, the 7-pixel arrows, and the inset again. The
        // right border sits on the last column of that width.
        const qint32 width = 9 + qint32(captionWidth(caption) + 4) + 7 + 9;
        QCOMPARE(image.pixel(5 + width - 1, 9), grey(141));
        QCOMPARE(image.pixel(5 + width, 9), untouched);
        // The arrows end one inset short of the right edge. The search starts 3 columns early so
        // that ink drawn too soon would still be caught.
        const int arrowsLeft = 5 + width - 7 - 9;
        const int arrowsInk = firstDarkColumn(image, 2, 15, arrowsLeft - 3);
        QVERIFY(arrowsInk >= arrowsLeft && arrowsInk <= arrowsLeft + 1);
        const int captionLeft = firstDarkColumn(image, 2, 15, 6);
        // The caption is expected about one inset in from x = 5.
        QVERIFY(captionLeft >= 14 && captionLeft <= 16);
    }

    void pictureForTheScale()
    {
        // Each scale has its own look: the 1x picture is all green, and the 2x picture is red on
        // its left half and blue on its right.
        auto pic = std::make_shared<Picture>(16, 16);
        pic->graphics().setForeColor(Qt::green);
        pic->graphics().fillRect(0, 0, 16, 16);
        auto pic2x = std::make_shared<Picture>(32, 32);
        pic2x->graphics().setForeColor(Qt::red);
        pic2x->graphics().fillRect(0, 0, 16, 32);
        pic2x->graphics().setForeColor(Qt::blue);
        pic2x->graphics().fillRect(16, 0, 16, 32);
        const auto pair = std::make_shared<PictureTVX>(pic, pic2x);

        QImage sharp(64, 64, QImage::Format_RGB32);
        sharp.setDevicePixelRatio(2);
        sharp.fill(untouched);
        Graphics g2(&sharp);
        // On an image with device pixel ratio 2, drawing at scale 2 uses the 2x picture. Logical
        // 4,4 maps to device 8,8, so red fills columns 8 to 23 and blue fills 24 to 39.
        DrawPictureTVX(g2, pair, 4, 4, 2);
        QCOMPARE(sharp.pixel(8, 8), qRgb(255, 0, 0));
        QCOMPARE(sharp.pixel(23, 8), qRgb(255, 0, 0));
        QCOMPARE(sharp.pixel(24, 8), qRgb(0, 0, 255));
        QCOMPARE(sharp.pixel(39, 39), qRgb(0, 0, 255));
        QCOMPARE(sharp.pixel(40, 40), untouched);

        QImage plain = canvas(32, 32);
        Graphics g1(&plain);
        // At scale 1 the green 1x picture covers 4 to 19 on both axes.
        DrawPictureTVX(g1, pair, 4, 4, 1);
        QCOMPARE(plain.pixel(4, 4), qRgb(0, 255, 0));
        QCOMPARE(plain.pixel(19, 19), qRgb(0, 255, 0));
        QCOMPARE(plain.pixel(20, 20), untouched);

        // A null pair, and a pair without pictures, both leave the image untouched.
        DrawPictureTVX(g1, nullptr, 0, 0, 1);
        DrawPictureTVX(g1, std::make_shared<PictureTVX>(nullptr, nullptr), 0, 0, 1);
        QCOMPARE(plain.pixel(0, 0), untouched);
    }

    void fileIconPairs()
    {
        QTemporaryDir dir;
        const FolderItem missing(dir.filePath(QStringLiteral("missing.txt")));
        const PictureTVXPtr fallback = solidPair(16, 16, Qt::gray);
        // For a missing file, the fallback comes back as the same object. With no fallback, the
        // result is null.
        QCOMPARE(IconRetinaTVX(missing, 16, fallback, false, -1).get(), fallback.get());
        QVERIFY(!IconRetinaTVX(missing, 16, nullptr, false, -1));
        // A FolderItem built with no path raises NilObjectException.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, IconRetinaTVX(FolderItem(), 16, fallback, false, -1));

        QFile file(dir.filePath(QStringLiteral("present.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An existing file gets a new pair, not the fallback: 16 pixels at 1x and 32 by 32 at 2x.
        const PictureTVXPtr icon = IconRetinaTVX(FolderItem(file.fileName()), 16, fallback, false, -1);
        QVERIFY(icon && icon != fallback);
        QCOMPARE(icon->Pic->width(), 16);
        QCOMPARE(icon->Pic2x->width(), 32);
        QCOMPARE(icon->Pic2x->height(), 32);
    }
};

QTEST_MAIN(TestExtensionGraphics)
#include "tst_extensiongraphics.moc"
