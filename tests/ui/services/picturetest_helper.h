// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/PictureTVX.h"

#include <QColor>

// An opaque picture of one colour, and a pair made from it as the 1x picture.
PicturePtr solidPicture(int width, int height, const QColor &color = Qt::black);
PictureTVXPtr solidPair(int width, int height, const QColor &color);
