// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/ExtensionGraphics.h"

#include "core/GlobalMethods.h"
#include "files/gui/FileIcons.h"
#include "platform/gui/SystemLook.h"
#include "platform/system/FWErrors.h"
#include "ui/services/PictureAssets.h"

#include <algorithm>
#include <cmath>

namespace {

// The shares of the end colour (t = step / last) and of the start colour
// (s = (last - step) / last), each divided on its own: s is not 1 - t to
// the last bit, and the truncated channels show the difference. An extent
// of 0 (no caller passes one) keeps the start colour instead of dividing by
// zero.
struct Shares
{
    double s;
    double t;
};

// Example: step 1 of last 2 gives s = 0.5 and t = 0.5; step 2 of last 2 gives s = 0 and t = 1, the
// pure end colour.
Shares shares(qint32 step, qint32 last)
{
    if (last == 0)
        return {1.0, 0.0};
    return {double(last - step) / last, double(step) / last};
}

int mixChannel(int start, int end, double s, double t)
{
    // int() truncates, so a mix never rounds up: start 100 and end 201 at s = t = 0.5 give 150.5,
    // stored as 150. The clamp keeps a channel within 0..255.
    return std::clamp(int(s * start + t * end), 0, 255);
}

// Red, green and blue are mixed each on its own, and no alpha is passed, so the result is always
// an opaque colour.
QColor mixRgb(const QColor &start, const QColor &end, double s, double t)
{
    return QColor(mixChannel(start.red(), end.red(), s, t), mixChannel(start.green(), end.green(), s, t),
                  mixChannel(start.blue(), end.blue(), s, t));
}

// Hue, saturation and value each in 0..1; a grey has hue 0.
void hsv(const QColor &color, float &hue, float &saturation, float &value)
{
    // Qt reports hue -1 for an achromatic colour; it is set to 0 so that the mix below stays
    // within 0..1.
    color.toHsv().getHsvF(&hue, &saturation, &value);
    if (hue < 0)
        hue = 0;
}

// Mixing a grey (hue 0) with a colour of hue 0.667 at t = 0.5 gives hue 0.333, because the grey's
// hue counts as 0.
QColor mixHsv(const QColor &start, const QColor &end, double s, double t)
{
    float h1, s1, v1, h2, s2, v2;
    hsv(start, h1, s1, v1);
    hsv(end, h2, s2, v2);
    // Hue is mixed as a plain number, not around the colour circle: from hue 0.9 to hue 0.1 the
    // midpoint is 0.5.
    const auto mix = [&](float a, float b) { return float(std::clamp(s * a + t * b, 0.0, 1.0)); };
    // The colour is built from hue, saturation and value, then converted back to RGB before any
    // drawing uses it.
    return QColor::fromHsvF(mix(h1, h2), mix(s1, s2), mix(v1, v2)).toRgb();
}

// The face gradient runs from top to bottom, the frame line uses border, and the caption text uses
// caption.
struct ButtonColors
{
    QColor top, bottom, border, caption;
};

// Any value other than 1 or 2, negative ones included, gives the normal look.
ButtonColors buttonColors(qint32 state)
{
    switch (state) {
    case 2:
        return {QColor(246, 246, 246), QColor(235, 235, 235), QColor(183, 183, 183),
                SystemLook::disabledTextColor()};
    case 1:
        return {QColor(130, 130, 130), QColor(187, 187, 187), QColor(101, 102, 102), Qt::black};
    default:
        return {QColor(253, 253, 253), QColor(217, 217, 217), QColor(141, 141, 141), Qt::black};
    }
}

// The face of a flat button, painted at twice the resolution so it is sharp
// on high-density screens and drawn at half its pixel size everywhere.
PicturePtr buttonFace(int pixelWidth, const ButtonColors &colors, bool rounded)
{
    // 32 pixels high is 16 points at double resolution; drawn at y + 1, it fills the 16 inner rows
    // of the 18-point frame.
    auto face = std::make_shared<Picture>(pixelWidth, 32);
    // Rows 0 to 31 with last step 31, so the bottom row is exactly the bottom colour; a horizontal
    // extent of -1 makes every row span the whole picture width.
    ExtensionGraphics::PaintGradientTVX(face->graphics(), 0, 31, 0, colors.top, colors.bottom, -1, -1, false);
    Graphics &mask = face->mask().graphics();
    // The mask is cleared first and then the shape is filled in black, so with rounded set the
    // corners outside the radius-9 shape keep the cleared value.
    mask.clearRect(0, 0, face->width(), face->height());
    mask.setForeColor(Qt::black);
    if (rounded)
        mask.fillRoundRect(0, 0, face->width(), face->height(), 9, 9);
    else
        mask.fillRect(0, 0, face->width(), face->height());
    return face;
}

} // namespace

namespace ExtensionGraphics {

PicturePtr ScaleTVX(const PicturePtr &picture, qint32 width, qint32 height, bool enlarge, bool centre, bool fill,
                    bool highQuality)
{
    // A pass-through; any change to ScalePictureWithMask applies to both.
    return ScalePictureWithMask(picture, width, height, enlarge, centre, fill, highQuality);
}

PicturePtr ScalePictureWithMask(const PicturePtr &picture, qint32 width, qint32 height, bool enlarge, bool centre,
                                bool fill, bool highQuality)
{
    if (!picture)
        return nullptr;
    const qint32 sourceWidth = picture->width();
    const qint32 sourceHeight = picture->height();
    // The caller gets the same shared picture object back, not a new one.
    if (width == sourceWidth && height == sourceHeight)
        return picture;

    // The smaller ratio makes the picture fit both ways, and max(…, 1) avoids a division by zero
    // for an empty source. Example: 200x100 into 50x50 gives min(0.25, 0.5) = 0.25, which is
    // 50x25.
    const double factor = std::min(double(width) / std::max(sourceWidth, 1), double(height) / std::max(sourceHeight, 1));
    qint32 scaledWidth = 0;
    qint32 scaledHeight = 0;
    // A picture that already fits and may not grow keeps its size; fill still puts it on a
    // full-size canvas.
    if (sourceWidth <= width && sourceHeight <= height && !enlarge) {
        if (!fill)
            return picture;
        scaledWidth = sourceWidth;
        scaledHeight = sourceHeight;
    } else {
        // Floored, with at least 1 pixel: 3x1000 into 10x10 gives factor 0.01, so a width of
        // floor(0.03) = 0, raised to 1, and a height of 10.
        scaledWidth = std::max(qint32(std::floor(factor * sourceWidth)), 1);
        scaledHeight = std::max(qint32(std::floor(factor * sourceHeight)), 1);
    }

    // Colour and mask are resampled to the same size so that they line up. A failure of either one
    // returns nullptr rather than a picture without its mask.
    const PicturePtr body = picture->copyWithoutMask()->resampled(scaledWidth, scaledHeight, highQuality);
    if (!body)
        return nullptr;
    PicturePtr mask;
    if (picture->hasMask()) {
        mask = picture->copyMask()->resampled(scaledWidth, scaledHeight, highQuality);
        if (!mask)
            return nullptr;
    }

    // Without fill the canvas is exactly the scaled size, so centre has no effect. Example: 50x25
    // with fill and centre on 50x50 gives top = 12 (12.5 truncated).
    const qint32 canvasWidth = fill ? width : scaledWidth;
    const qint32 canvasHeight = fill ? height : scaledHeight;
    auto result = std::make_shared<Picture>(canvasWidth, canvasHeight);
    qint32 left = 0;
    qint32 top = 0;
    if (centre) {
        left = qint32((canvasWidth - scaledWidth) / 2.0);
        top = qint32((canvasHeight - scaledHeight) / 2.0);
    }
    result->graphics().drawPicture(*body, left, top);
    if (mask) {
        Graphics &maskGraphics = result->mask().graphics();
        // The whole mask canvas is cleared before the scaled mask is drawn, so the margins around
        // the picture keep the cleared value.
        maskGraphics.clearRect(0, 0, canvasWidth, canvasHeight);
        maskGraphics.drawPicture(*mask, left, top);
    }
    return result;
}

PicturePtr MakeDisabledTVX(const PicturePtr &picture, qint32 kind)
{
    if (!picture)
        throw NilObjectException(QStringLiteral("MakeDisabledTVX needs a picture."));
    // Only kinds 1 and 2 are special; 0, negative and all other values use 150.
    const int amount = kind == 1 ? 220 : kind == 2 ? 75 : 150;
    PicturePtr lighter = picture->copyWithoutMask()->brightenedLinear(amount);
    // Only the colour is lightened; the source's mask is set on the result, so its transparency
    // does not change.
    lighter->setMask(picture->existingMask());
    return lighter;
}

void PaintGradientTVX(Graphics &g, qint32 firstStep, qint32 verticalExtent, qint32 verticalOffset,
                      const QColor &startColor, const QColor &endColor, qint32 horizontalOffset,
                      qint32 horizontalExtent, bool horizontal)
{
    const qint32 last = horizontal ? horizontalExtent : verticalExtent;
    // If firstStep is greater than last, nothing is drawn. A firstStep above 0 skips the first
    // lines, but the colours are still mixed relative to step 0.
    for (qint32 step = firstStep; step <= last; ++step) {
        const auto [s, t] = shares(step, last);
        if (horizontal) {
            g.setForeColor(mixHsv(startColor, endColor, s, t));
            g.drawLine(horizontalOffset + step, verticalOffset, horizontalOffset + step,
                       verticalExtent - verticalOffset - 1);
        } else {
            g.setForeColor(mixRgb(startColor, endColor, s, t));
            // With -1 each line reaches the context's width; otherwise the right end is the last
            // pixel inside the extent.
            const qint32 right = horizontalExtent == -1 ? g.width() : horizontalOffset + horizontalExtent - 1;
            g.drawLine(horizontalOffset, verticalOffset + step, right, verticalOffset + step);
        }
    }
}

void PaintGradientNewTVX(Graphics &g, bool horizontal, qint32 x, qint32 y, qint32 width, qint32 height,
                         const QColor &startColor, const QColor &endColor, qint32 firstStep,
                         bool useSmoothGradient)
{
    // Lines are forced to 1 pixel whatever pen an earlier caller left, and the pen stays 1 x 1
    // afterwards.
    g.setPenWidth(1);
    g.setPenHeight(1);
    if (horizontal) {
        // The loop runs up to and including width, so it draws width + 1 columns, and the last
        // column, at x + width, is exactly the end colour.
        for (qint32 step = firstStep; step <= width; ++step) {
            const auto [s, t] = shares(step, width);
            g.setForeColor(mixHsv(startColor, endColor, s, t));
            g.drawLine(x + step, y, x + step, y + height);
        }
        return;
    }
    // This path ignores x, width and firstStep.
    if (useSmoothGradient) {
        g.fillVerticalGradient(0, y, g.width(), height, startColor, endColor);
        return;
    }
    const qint32 right = width == -1 ? g.width() : x + width - 1;
    // Example: height 4 draws rows 0 to 3 with t = 0, 0.25, 0.5 and 0.75.
    for (qint32 step = firstStep; step <= height - 1; ++step) {
        const auto [s, t] = shares(step, height);
        g.setForeColor(mixRgb(startColor, endColor, s, t));
        g.drawLine(x, y + step, right, y + step);
    }
}

void PaintGlassTVX(Graphics &g, qint32 x, qint32 y, qint32 width, qint32 height, const QColor &upperStart,
                   const QColor &upperEnd, const QColor &lowerStart, const QColor &lowerEnd,
                   bool useSmoothGradient)
{
    // Height 7 gives an upper band of 4 rows and a lower band of 3, which starts at y + 4, so the
    // two bands cover the height without a gap.
    const auto upper = qint32(std::ceil(height / 2.0));
    const qint32 lower = height / 2;
    PaintGradientNewTVX(g, false, x, y, width, upper, upperStart, upperEnd, 0, useSmoothGradient);
    PaintGradientNewTVX(g, false, x, y + upper, width, lower, lowerStart, lowerEnd, 0, useSmoothGradient);
}

qint32 DrawFlatButtonTVX(Graphics &g, qint32 x, qint32 y, qint32 scale, const QString &caption,
                         const PictureTVXPtr &icon, qint32 width, qint32 maximumWidth, qint32 state, bool square,
                         bool leftEdge, bool rightEdge, bool popupArrows)
{
    constexpr qint32 buttonHeight = 18;
    const PictureTVXPtr arrows = popupArrows ? PictureAssets::Pair(QStringLiteral("picPopupArrows")) : nullptr;
    const qint32 arrowsWidth = arrows ? arrows->WidthTVX() : 0;
    // The padding kept on each side of the contents.
    const qint32 inset = square ? 6 : 9;

    const QString smallFont = QStringLiteral("SmallSystem");
    g.setTextFont(smallFont);
    g.setTextSize(GlobalMethods::Win32FixFontSize(smallFont, 0));
    // With arrows, 4 points are added to the caption width as a gap before the arrows.
    const auto captionWidth = qint32(g.stringWidth(caption) + (popupArrows ? 4 : 0));
    const ButtonColors colors = buttonColors(state);
    // The icon's width plus a 4-point gap before the caption.
    const qint32 iconWidth = icon ? icon->WidthTVX() + 4 : 0;

    // Example: a rounded button with a 40-point caption and no icon or arrows is 9 + 40 + 9 = 58
    // points wide.
    qint32 buttonWidth = width == -1 ? inset + iconWidth + captionWidth + arrowsWidth + inset : width;
    if (maximumWidth != -1)
        buttonWidth = std::min(buttonWidth, maximumWidth);
    // This floor is applied after maximumWidth, so the result can exceed the maximum. Example: a
    // 16-point icon gives 9 + 20 + 9 = 38 even with a maximum of 20.
    buttonWidth = std::max(buttonWidth, inset + iconWidth + arrowsWidth + inset);

    g.setForeColor(colors.border);
    if (square) {
        qint32 frameLeft = x;
        qint32 frameWidth = buttonWidth;
        // Example: at x = 100 and width 50 with both edge flags false, the frame spans from 99
        // with a width of 52, so it overlaps the borders of both neighbours.
        if (!leftEdge) {
            frameLeft -= 1;
            frameWidth += 1;
        }
        if (!rightEdge)
            frameWidth += 1;
        const PicturePtr face = buttonFace(2 * frameWidth, colors, false);
        // Shifted one point right, the face would stick out past the right
        // border of the last segment; it is kept within the frame.
        Graphics frame = g.clip(frameLeft, y, frameWidth, buttonHeight);
        frame.drawPicture(*face, 1, 1, face->width() / 2, face->height() / 2, 0, 0, face->width(), face->height());
        g.setForeColor(colors.border);
        g.drawRect(frameLeft, y, frameWidth, buttonHeight);
    } else {
        // The face is 2 points narrower than the button and is drawn at x + 1, which leaves a
        // 1-point border on each side.
        const PicturePtr face = buttonFace(2 * (buttonWidth - 2), colors, true);
        g.drawPicture(*face, x + 1, y + 1, face->width() / 2, face->height() / 2, 0, 0, face->width(),
                      face->height());
        g.setForeColor(colors.border);
        g.drawRoundRect(x, y, buttonWidth, buttonHeight, 9, 9);
    }

    if (arrows)
        DrawPictureTVX(g, arrows, x + buttonWidth - arrowsWidth - inset,
                       qint32(y + (buttonHeight - arrows->HeightTVX()) / 2.0), scale);
    if (icon)
        DrawPictureTVX(g, icon, x + inset, qint32(y + (buttonHeight - icon->HeightTVX()) / 2.0), scale);

    qint32 captionLeft = x + inset + iconWidth;
    if (!popupArrows) {
        const double freeSpace = buttonWidth - inset - iconWidth - captionWidth - arrowsWidth - inset;
        // The caption is centred in the free space but never placed left of the padding. Example:
        // width 100, inset 9, a 40-point caption and no icon give 42 free points, so the caption
        // starts at x + 30.
        captionLeft = std::max(qint32(x + inset + iconWidth + freeSpace / 2.0), x + inset + iconWidth);
    }
    const qint32 available = g.width() - x - captionLeft - inset - arrowsWidth;
    // If no width is left, only the caption is skipped; the frame and pictures are already drawn.
    if (available >= 1) {
        // Example: text height 14 and ascent 11 put the baseline at y + (18 - 14) / 2 + 11 = y +
        // 13.
        const auto baseline = qint32((buttonHeight - g.textHeight()) / 2.0 + g.textAscent() + y);
        g.setForeColor(colors.caption);
        g.drawString(caption, captionLeft, baseline, available, true);
    }
    return buttonWidth;
}

void DrawFlatPopupTVX(Graphics &g, qint32 x, qint32 y, qint32 scale, const QString &caption,
                      const PictureTVXPtr &icon, qint32 width, qint32 maximumWidth, qint32 state, bool square,
                      bool leftEdge, bool rightEdge)
{
    // The button's width is discarded here.
    DrawFlatButtonTVX(g, x, y, scale, caption, icon, width, maximumWidth, state, square, leftEdge, rightEdge, true);
}

void DrawPictureTVX(Graphics &g, const PictureTVXPtr &pair, qint32 x, qint32 y, qint32 scale)
{
    if (!pair)
        return;
    // Screens between the two picture scales were mapped to 1 or 2 by the
    // caller; anything above 2 still takes the sharper picture, and a scale
    // below 1 cannot shrink a picture to nothing.
    const qint32 pictureScale = scale >= 2 ? 2 : 1;
    const PicturePtr &picture = pictureScale == 2 ? pair->Pic2x : pair->Pic;
    if (!picture)
        return;
    // A 32-pixel Pic2x drawn with scale 2 takes up 16 points.
    g.drawPicture(*picture, x, y, qint32(double(picture->width()) / pictureScale),
                  qint32(double(picture->height()) / pictureScale), 0, 0, picture->width(), picture->height());
}

PictureTVXPtr IconRetinaTVX(const FolderItem &file, qint32 size, const PictureTVXPtr &fallback, bool flag,
                            qint32 iconMode)
{
    if (file.isNull())
        throw NilObjectException(QStringLiteral("IconRetinaTVX needs a file."));
    // A missing file returns the fallback object itself, which may be nil.
    if (!file.exists())
        return fallback;
    PicturePtr icon = FolderItemExtension::IconTVX(file, size, flag, iconMode);
    PicturePtr icon2x = FolderItemExtension::IconTVX(file, 2 * size, flag, iconMode);
    // The fallback's pictures fill only the slots whose lookup gave nothing.
    if (fallback) {
        if (!icon && fallback->Pic)
            icon = fallback->Pic->clone();
        if (!icon2x && fallback->Pic2x)
            icon2x = fallback->Pic2x->clone();
    }
    // With no 1x icon from either source, the result is the fallback itself.
    if (!icon)
        return fallback;
    // The 2x slot may still be nil here.
    return std::make_shared<PictureTVX>(icon, icon2x);
}

} // namespace ExtensionGraphics
