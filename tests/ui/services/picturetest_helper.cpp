// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturetest_helper.h"

// Fills the whole width by height area with the colour through the picture's graphics, so every
// pixel is that colour.
PicturePtr solidPicture(int width, int height, const QColor &color)
{
    auto picture = std::make_shared<Picture>(width, height);
    picture->graphics().setForeColor(color);
    picture->graphics().fillRect(0, 0, width, height);
    return picture;
}

PictureTVXPtr solidPair(int width, int height, const QColor &color)
{
    // The second argument is null, so the pair is built from the solid picture alone.
    return std::make_shared<PictureTVX>(solidPicture(width, height, color), nullptr);
}
