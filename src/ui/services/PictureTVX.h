// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Picture.h"

#include <QColor>
#include <QString>

#include <memory>

class PictureTVX;
using PictureTVXPtr = std::shared_ptr<PictureTVX>;

// One interface picture at 1x (Pic) and 2x (Pic2x). A pair made from one
// picture derives the other: a missing 2x picture is the 1x one doubled, a
// missing 1x picture the 2x one halved keeping its aspect ratio. Text and
// fills land on both pictures at their scale; measurements come from the 1x
// picture, in 1x units. Every derivation returns a new pair.
//
// The fields are public: painters pick the picture for a backing scale
// themselves. Operations that need a picture raise NilObjectException when
// the pair lacks it (both constructor arguments nil, or a failed
// derivation).
class PictureTVX
{
public:
    PictureTVX(PicturePtr pic, PicturePtr pic2x);

    PicturePtr Pic;
    PicturePtr Pic2x;

    qint32 WidthTVX() const;
    qint32 HeightTVX() const;

    void DrawStringTVX(const QString &text, qint32 x, qint32 y, qint32 wrapWidth, bool condense);
    void TextFontTVX(const QString &fontName);
    QString TextFontTVX() const;
    // The 2x context gets twice the size.
    void TextSizeTVX(double size);
    double TextSizeTVX() const;
    QColor ForeColorTVX() const;
    void ForeColorTVX(const QColor &color);
    void FillRectTVX(qint32 x, qint32 y, qint32 width, qint32 height);
    double StringWidthTVX(const QString &text) const;
    qint32 TextHeightTVX() const;
    qint32 StringHeightTVX(const QString &text, qint32 wrapWidth) const;
    void BoldTVX(bool bold);
    qint32 TextAscentTVX() const;

    // The colours stay and the mask is lightened: a faded, partly
    // transparent pair.
    PictureTVXPtr CreateDisabledTVX() const;
    PictureTVXPtr HMirrorTVX() const;
    // Lighter colours, the same transparency (ExtensionGraphics::MakeDisabledTVX).
    PictureTVXPtr MakeDisabledTVX(qint32 kind) const;
    // Pic to (width, height) and Pic2x to twice that, with the flags of
    // ExtensionGraphics::ScaleTVX. A picture that cannot be scaled is left
    // nil in the new pair.
    PictureTVXPtr ScaleTVX(qint32 width, qint32 height, bool enlarge, bool centre, bool fill,
                           bool highQuality) const;
    PictureTVXPtr InvertTVX() const;

private:
    Picture &pic() const;
    Picture &pic2x() const;
};
