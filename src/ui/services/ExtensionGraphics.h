// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Picture.h"
#include "ui/services/PictureTVX.h"

#include <QColor>
#include <QString>

// The look of the custom-drawn controls, and the picture transforms that
// picture pairs rest on. The drawing functions keep no state: each draws
// into the context it is given. Coordinates are points of the context; a
// scale argument is the picture scale of the window being painted, 1 or 2
// (Picture::scaleForRatio).
namespace ExtensionGraphics {

// --- pictures

// Exactly ScalePictureWithMask.
PicturePtr ScaleTVX(const PicturePtr &picture, qint32 width, qint32 height, bool enlarge, bool centre, bool fill,
                    bool highQuality);
// The picture scaled to fit (width, height) keeping its aspect ratio, colour
// and mask resampled apart. Returns the very same picture when the size is
// already right, or when it is smaller and neither enlarge nor fill is set.
// enlarge: a smaller picture may grow; centre: centred on the canvas instead
// of at its top-left corner; fill: the canvas has exactly the requested size
// (transparent around the picture when it has a mask); highQuality: smooth
// resampling. nullptr for a nil picture or when resampling fails.
PicturePtr ScalePictureWithMask(const PicturePtr &picture, qint32 width, qint32 height, bool enlarge, bool centre,
                                bool fill, bool highQuality);
// A lightened copy with the source's mask: by 220 for kind 1, 75 for kind 2,
// 150 for any other kind. A nil picture raises NilObjectException.
PicturePtr MakeDisabledTVX(const PicturePtr &picture, qint32 kind);

// --- drawing

// One line per step from firstStep to the last step inclusive, its colour
// interpolated from start (step 0) to end (last step). Vertical (bands
// stacked downwards): the last step is verticalExtent, the colour mixes red,
// green and blue, and step s is the line from (horizontalOffset,
// verticalOffset + s) to the context's width (horizontalExtent -1) or to
// horizontalOffset + horizontalExtent - 1. Horizontal: the last step is
// horizontalExtent, the colour mixes hue, saturation and value, and step s
// is the column horizontalOffset + s from verticalOffset to
// verticalExtent - verticalOffset - 1. The context keeps the last colour.
void PaintGradientTVX(Graphics &g, qint32 firstStep, qint32 verticalExtent, qint32 verticalOffset,
                      const QColor &startColor, const QColor &endColor, qint32 horizontalOffset,
                      qint32 horizontalExtent, bool horizontal);
// The pen becomes 1 x 1. Horizontal: columns x + step for step firstStep to
// width, each from y to y + height, hue/saturation/value mixed with
// t = step / width. Vertical: rows y + step for step firstStep to
// height - 1 from x to x + width - 1 (or the context's width for width -1),
// red/green/blue mixed with t = step / height, so the last row stops one
// step short of the end colour. useSmoothGradient fills the vertical band in
// one operation instead, across the whole context, start colour at row y and
// end colour at row y + height.
void PaintGradientNewTVX(Graphics &g, bool horizontal, qint32 x, qint32 y, qint32 width, qint32 height,
                         const QColor &startColor, const QColor &endColor, qint32 firstStep,
                         bool useSmoothGradient);
// Two vertical bands: the upper ceil(height / 2) rows, then the lower
// truncate(height / 2).
void PaintGlassTVX(Graphics &g, qint32 x, qint32 y, qint32 width, qint32 height, const QColor &upperStart,
                   const QColor &upperEnd, const QColor &lowerStart, const QColor &lowerEnd,
                   bool useSmoothGradient);
// A flat button 18 points high at (x, y); returns its width. width -1 sizes
// it to its contents, maximumWidth -1 sets no limit; state 1 is pressed, 2
// disabled, anything else normal. A square button with an edge flag false
// shares that border with its neighbour. An icon pair without a 1x picture
// raises NilObjectException.
qint32 DrawFlatButtonTVX(Graphics &g, qint32 x, qint32 y, qint32 scale, const QString &caption,
                         const PictureTVXPtr &icon, qint32 width, qint32 maximumWidth, qint32 state, bool square,
                         bool leftEdge, bool rightEdge, bool popupArrows);
// DrawFlatButtonTVX with popup arrows.
void DrawFlatPopupTVX(Graphics &g, qint32 x, qint32 y, qint32 scale, const QString &caption,
                      const PictureTVXPtr &icon, qint32 width, qint32 maximumWidth, qint32 state, bool square,
                      bool leftEdge, bool rightEdge);
// The pair's picture for the scale (Pic2x from scale 2 on) at (x, y), shown
// at its size divided by the scale. Nothing for a nil pair or picture.
void DrawPictureTVX(Graphics &g, const PictureTVXPtr &pair, qint32 x, qint32 y, qint32 scale);
// The desktop's icon of a file as a pair of size and 2 x size pixels. The
// fallback itself when the file is missing or has no icon; a missing 2x icon
// is a copy of the fallback's Pic2x, or the 1x icon doubled without a
// fallback. A nil file raises NilObjectException.
PictureTVXPtr IconRetinaTVX(const FolderItem &file, qint32 size, const PictureTVXPtr &fallback, bool flag,
                            qint32 iconMode);

} // namespace ExtensionGraphics
