// SPDX-License-Identifier: GPL-3.0-or-later
// The drawn controls on a screen of twice the pixel density: the faces are
// built at twice the size, and lines drawn with a pen of one point are two
// pixels thick.
#include "barstest_helper.h"

#include "ui/bars/TexturedButtonTVX.h"

#include <QApplication>
#include <QTest>

namespace {

// The control as it paints itself on the screen, pixel for pixel.
QImage paintedPixels(QWidget &control)
{
    const qreal ratio = control.devicePixelRatioF();
    QImage image(control.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void theDarkFaceKeepsItsOnePointLines_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("color");
        // The outline takes the first point, both of its pixel rows.
        QTest::newRow("outline, first pixel row") << 0 << QColor(0, 0, 0);
        QTest::newRow("outline, second pixel row") << 1 << QColor(0, 0, 0);
        QTest::newRow("highlight, first pixel row") << 2 << QColor(0x62, 0x62, 0x62);
        QTest::newRow("highlight, second pixel row") << 3 << QColor(0x62, 0x62, 0x62);
        QTest::newRow("line under the face, first pixel row") << 44 << QColor(255, 255, 255, 17);
        QTest::newRow("line under the face, second pixel row") << 45 << QColor(255, 255, 255, 17);
    }

    void theDarkFaceKeepsItsOnePointLines()
    {
        QFETCH(int, row);
        QFETCH(QColor, color);
        TexturedButtonTVX button;
        button.resize(80, 23);
        button.setDarkButton(true);
        const QImage image = paintedPixels(button);
        QCOMPARE(image.size(), QSize(160, 46));
        QCOMPARE(pixel(image, 80, row).rgba(), color.rgba());
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
