// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturetest_helper.h"
#include "platform/system/FWErrors.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/PictureTVX.h"

#include <QTest>

namespace {

// The bounding box of the pixels of the colour.
QRect areaOf(const QImage &image, QRgb color)
{
    // Unions a 1 by 1 rect for each matching pixel. The result is a null QRect when there are
    // none.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QRect darkArea(const QImage &image)
{
    // Same as areaOf, but it collects pixels with a grey level below 128.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class TestPictureTVX : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingPictureIsDerived_data()
    {
        // Each row gives one picture as either 1x or 2x, leaving the other slot null, and lists
        // the sizes expected for both.
        QTest::addColumn<QSize>("given");
        QTest::addColumn<bool>("givenIs2x");
        QTest::addColumn<QSize>("pic");
        QTest::addColumn<QSize>("pic2x");
        QTest::newRow("1x alone") << QSize(16, 16) << false << QSize(16, 16) << QSize(32, 32);
        QTest::newRow("2x alone") << QSize(32, 32) << true << QSize(16, 16) << QSize(32, 32);
        // A 33 by 32 double becomes 16 by 15 rather than 16 by 16, keeping its slightly wide
        // shape.
        QTest::newRow("odd 2x keeps its aspect") << QSize(33, 32) << true << QSize(16, 15) << QSize(33, 32);
        // A 1 by 1 double still yields a 1 by 1 picture, never a zero size.
        QTest::newRow("tiny 2x") << QSize(1, 1) << true << QSize(1, 1) << QSize(1, 1);
    }
    void missingPictureIsDerived()
    {
        QFETCH(QSize, given);
        QFETCH(bool, givenIs2x);
        QFETCH(QSize, pic);
        QFETCH(QSize, pic2x);
        const PicturePtr picture = solidPicture(given.width(), given.height());
        const PictureTVX pair(givenIs2x ? nullptr : picture, givenIs2x ? picture : nullptr);
        QVERIFY(pair.Pic && pair.Pic2x);
        QCOMPARE(QSize(pair.Pic->width(), pair.Pic->height()), pic);
        QCOMPARE(QSize(pair.Pic2x->width(), pair.Pic2x->height()), pic2x);
        // The given picture sits in its own slot as the very same object.
        QCOMPARE((givenIs2x ? pair.Pic2x : pair.Pic).get(), picture.get());
    }

    void givenPicturesAreKeptAsTheyAre()
    {
        const PicturePtr one = solidPicture(10, 10);
        const PicturePtr two = solidPicture(13, 7);
        // When both pictures are given, neither is replaced, even though 13 by 7 is not double of
        // 10 by 10.
        const PictureTVX pair(one, two);
        QCOMPARE(pair.Pic.get(), one.get());
        QCOMPARE(pair.Pic2x.get(), two.get());
    }

    void emptyPairRaisesOnUse()
    {
        PictureTVX pair(nullptr, nullptr);
        QVERIFY(!pair.Pic && !pair.Pic2x);
        // With both pictures null, using the pair raises NilObjectException.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, pair.WidthTVX());
        QVERIFY_THROWS_EXCEPTION(NilObjectException, pair.FillRectTVX(0, 0, 1, 1));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, pair.CreateDisabledTVX());
    }

    void drawingLandsOnBothAtTheirScale()
    {
        PictureTVX pair(std::make_shared<Picture>(20, 20), nullptr);
        pair.ForeColorTVX(QColor(1, 2, 3));
        // The 2x picture is derived from the 20 by 20 picture. A fill at 1,2 of size 3 by 4 lands
        // at double every number there.
        pair.FillRectTVX(1, 2, 3, 4);
        QCOMPARE(areaOf(pair.Pic->colorImage(), qRgb(1, 2, 3)), QRect(1, 2, 3, 4));
        QCOMPARE(areaOf(pair.Pic2x->colorImage(), qRgb(1, 2, 3)), QRect(2, 4, 6, 8));

        // Setting a text size of 11 gives the 2x graphics 22. Font and bold reach both pictures,
        // and the getters read the 1x picture.
        pair.TextSizeTVX(11);
        QCOMPARE(pair.TextSizeTVX(), 11.0);
        QCOMPARE(pair.Pic2x->graphics().textSize(), 22.0);
        pair.TextFontTVX(QStringLiteral("DejaVu Sans"));
        QCOMPARE(pair.Pic2x->graphics().textFont(), QStringLiteral("DejaVu Sans"));
        pair.BoldTVX(true);
        QVERIFY(pair.Pic->graphics().bold() && pair.Pic2x->graphics().bold());
        QCOMPARE(pair.ForeColorTVX(), QColor(1, 2, 3));
        QCOMPARE(pair.TextHeightTVX(), pair.Pic->graphics().textHeight());
        QCOMPARE(pair.StringWidthTVX(QStringLiteral("Wide")), pair.Pic->graphics().stringWidth(QStringLiteral("Wide")));
    }

    void textOnThe2xPictureIsTwiceAsLarge()
    {
        PictureTVX pair(std::make_shared<Picture>(60, 30), nullptr);
        pair.TextSizeTVX(12);
        pair.ForeColorTVX(Qt::black);
        pair.DrawStringTVX(QStringLiteral("Hi"), 2, 20, 0, false);
        const QRect one = darkArea(pair.Pic->colorImage());
        const QRect two = darkArea(pair.Pic2x->colorImage());
        QVERIFY(!one.isEmpty());
        // The heights and bottoms of the text on the two pictures must match at double scale. The
        // tolerances of 2 and 3 pixels allow for rounding in glyph rendering.
        QVERIFY(qAbs(two.height() - 2 * one.height()) <= 2);
        QVERIFY(qAbs(two.bottom() - 2 * one.bottom()) <= 3);
    }

    void scaling_data()
    {
        // A row with same expects the very picture back. Otherwise canvas is the result's size and
        // body is its fully opaque area.
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("enlarge");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("same");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QRect>("body");
        QTest::newRow("own size") << QSize(10, 10) << QSize(10, 10) << true << true << true << true << QSize() << QRect();
        QTest::newRow("smaller, no enlarge") << QSize(10, 10) << QSize(20, 20) << false << false << false << true << QSize() << QRect();
        QTest::newRow("smaller, fill") << QSize(10, 10) << QSize(20, 20) << false << false << true << false << QSize(20, 20) << QRect(0, 0, 10, 10);
        QTest::newRow("smaller, fill, centre") << QSize(10, 10) << QSize(20, 20) << false << true << true << false << QSize(20, 20) << QRect(5, 5, 10, 10);
        // 40 by 20 shrinks to 20 by 10, and centring in 20 by 20 puts it at (20 - 10) / 2 = 5.
        QTest::newRow("wide into square") << QSize(40, 20) << QSize(20, 20) << false << true << true << false << QSize(20, 20) << QRect(0, 5, 20, 10);
        QTest::newRow("wide, no fill") << QSize(40, 20) << QSize(20, 20) << false << true << false << false << QSize(20, 10) << QRect(0, 0, 20, 10);
        // Enlarging 10 by 5 to fit 30 by 30 scales it by 3, to 30 by 15.
        QTest::newRow("enlarged") << QSize(10, 5) << QSize(30, 30) << true << false << false << false << QSize(30, 15) << QRect(0, 0, 30, 15);
    }
    void scaling()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(bool, enlarge);
        QFETCH(bool, centre);
        QFETCH(bool, fill);
        QFETCH(bool, same);
        QFETCH(QSize, canvas);
        QFETCH(QRect, body);
        const PicturePtr picture = solidPicture(source.width(), source.height(), QColor(200, 0, 0));
        picture->mask(); // all opaque
        const PicturePtr scaled = ExtensionGraphics::ScaleTVX(picture, target.width(), target.height(), enlarge,
                                                              centre, fill, false);
        QVERIFY(scaled);
        if (same) {
            QCOMPARE(scaled.get(), picture.get());
            return;
        }
        QVERIFY(scaled.get() != picture.get());
        QCOMPARE(QSize(scaled->width(), scaled->height()), canvas);
        const QImage composed = scaled->composedImage();
        // The opaque area is collected from alpha 255 in the composed image, and its centre must
        // keep the source red.
        QRect opaque;
        for (int y = 0; y < composed.height(); ++y)
            for (int x = 0; x < composed.width(); ++x)
                if (qAlpha(composed.pixel(x, y)) == 255)
                    opaque |= QRect(x, y, 1, 1);
        QCOMPARE(opaque, body);
        QCOMPARE(scaled->colorImage().pixel(body.center()), qRgb(200, 0, 0));
    }

    void scalingNothingGivesNothing()
    {
        QVERIFY(!ExtensionGraphics::ScaleTVX(nullptr, 5, 5, true, true, true, true));
    }

    void pairScalesBothPictures()
    {
        const PictureTVX pair(solidPicture(10, 10), nullptr);
        // 10 by 10 fitted to 20 by 5 is limited by the height, so it becomes 5 wide. The 2x
        // picture becomes 10 by 10.
        const PictureTVXPtr scaled = pair.ScaleTVX(20, 5, true, false, false, true);
        QCOMPARE(scaled->Pic->width(), 5);
        QCOMPARE(scaled->Pic2x->width(), 10);
        QCOMPARE(scaled->Pic2x->height(), 10);
    }

    void makeDisabledLightens_data()
    {
        // Each kind is paired with how far it lifts black.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("amount");
        QTest::newRow("0") << 0 << 150;
        QTest::newRow("1") << 1 << 220;
        QTest::newRow("2") << 2 << 75;
        QTest::newRow("3") << 3 << 150;
    }
    void makeDisabledLightens()
    {
        QFETCH(int, kind);
        QFETCH(int, amount);
        const PicturePtr picture = solidPicture(4, 4, Qt::black);
        // The two left columns are cleared in the mask. The mask must come through the call
        // unchanged.
        picture->mask().graphics().clearRect(0, 0, 2, 4);
        const PicturePtr lighter = ExtensionGraphics::MakeDisabledTVX(picture, kind);
        // Black moves up by exactly the amount on the linear curve.
        QCOMPARE(lighter->colorImage().pixel(3, 3), qRgb(amount, amount, amount));
        QCOMPARE(lighter->existingMask()->colorImage(), picture->existingMask()->colorImage());

        const PictureTVXPtr pair = PictureTVX(picture, nullptr).MakeDisabledTVX(kind);
        // Disabling through the pair lightens the derived 2x picture by the same amount.
        QCOMPARE(pair->Pic2x->colorImage().pixel(0, 0), qRgb(amount, amount, amount));
    }

    void derivedPairs()
    {
        // The 2 by 1 picture has a dark opaque pixel at 0 and a light pixel at 1 that the mask
        // clears.
        const PicturePtr picture = solidPicture(2, 1, QColor(10, 20, 30));
        picture->graphics().setForeColor(QColor(250, 250, 250));
        picture->graphics().fillRect(1, 0, 1, 1);
        picture->mask().graphics().clearRect(1, 0, 1, 1);
        const PictureTVX pair(picture, nullptr);

        const PictureTVXPtr faded = pair.CreateDisabledTVX();
        QCOMPARE(faded->Pic->colorImage().pixel(0, 0), qRgb(10, 20, 30));
        // 255 - 150 gives 105. Only the mask fades, and the colour image keeps 10, 20, 30.
        QCOMPARE(qAlpha(faded->Pic->composedImage().pixel(0, 0)), 105); // mask 0 lightened by 150
        QCOMPARE(qAlpha(faded->Pic->composedImage().pixel(1, 0)), 0);
        QCOMPARE(faded->Pic2x->width(), 4);

        const PictureTVXPtr mirrored = pair.HMirrorTVX();
        // Mirroring moves the dark opaque pixel to column 1, and the mask is mirrored with it.
        QCOMPARE(mirrored->Pic->colorImage().pixel(1, 0), qRgb(10, 20, 30));
        QCOMPARE(qAlpha(mirrored->Pic->composedImage().pixel(0, 0)), 0);

        const PictureTVXPtr inverted = pair.InvertTVX();
        // Inverting gives 255 minus each channel, 245, 235 and 225, while the mask still hides
        // pixel 1.
        QCOMPARE(inverted->Pic->colorImage().pixel(0, 0), qRgb(245, 235, 225));
        QCOMPARE(qAlpha(inverted->Pic->composedImage().pixel(1, 0)), 0);

        // The source pair is left as it was.
        QCOMPARE(pair.Pic->colorImage().pixel(0, 0), qRgb(10, 20, 30));
    }

    void derivationsOfPicturesWithoutMask()
    {
        // With no mask, mirroring stays fully opaque. Disabling yields partial alpha, while
        // inverting produces no mask at all.
        const PictureTVX pair(solidPicture(3, 3, Qt::red), nullptr);
        QCOMPARE(qAlpha(pair.HMirrorTVX()->Pic->composedImage().pixel(1, 1)), 255);
        QVERIFY(qAlpha(pair.CreateDisabledTVX()->Pic->composedImage().pixel(1, 1)) < 255);
        QVERIFY(!pair.InvertTVX()->Pic->hasMask());
    }
};

QTEST_MAIN(TestPictureTVX)
#include "tst_picturetvx.moc"
