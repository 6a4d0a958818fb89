// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// The control as it paints itself, on a transparent background.
QImage paintedImage(QWidget &control);
QColor pixel(const QImage &image, int x, int y);
// Whether any pixel in the rectangle has the colour exactly.
bool holdsColor(const QImage &image, const QRect &area, const QColor &color);
