// SPDX-License-Identifier: GPL-3.0-or-later
#include "barstest_helper.h"

QImage paintedImage(QWidget &control)
{
    QImage image(control.size(), QImage::Format_ARGB32);
    // Filling with transparent first means any pixel the control leaves unpainted reads back with
    // alpha 0, which the tests use to tell drawn areas from empty ones.
    image.fill(Qt::transparent);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

bool holdsColor(const QImage &image, const QRect &area, const QColor &color)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Colour and full opacity must both match, and the loops include the rectangle's right
            // and bottom edges.
            if (image.pixelColor(x, y).rgb() == color.rgb() && image.pixelColor(x, y).alpha() == 255)
                return true;
        }
    }
    return false;
}
