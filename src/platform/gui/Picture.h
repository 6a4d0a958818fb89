// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Graphics.h"

#include <QImage>

#include <memory>

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// A picture as the window kit's painters know it: opaque colour data and an
// optional mask, a grey picture of the same size whose grey level is the
// transparency of each pixel (black opaque, white fully transparent). The
// two are kept apart because the transforms treat them apart (a faded
// picture lightens only its mask); they are put together when the picture
// is drawn. A picture is shared by reference (PicturePtr); the copying
// operations below each return a new picture and leave this one unchanged.
class Picture
{
public:
    // A new opaque white picture; negative sizes count as 0. A 0 x 0
    // picture is the empty picture: it draws nothing and transforms to
    // itself.
    Picture(int width, int height);
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;
    ~Picture();

    // A picture of the image's colours; an image with an alpha channel
    // gives its transparency to the mask.
    static PicturePtr fromImage(const QImage &image);
    // nullptr when the file cannot be read as an image.
    static PicturePtr fromFile(const QString &path);

    // The picture scale for a screen's device pixel ratio: 2 (use the 2x
    // picture) from 1.5 on, else 1. Fractional desktop scales fall on the
    // side of the picture that needs the least resampling.
    static qint32 scaleForRatio(double devicePixelRatio);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    bool isEmpty() const { return m_image.isNull(); }

    // The drawing context of the colour data. It is the same object on every
    // call and keeps its font, size, style and colour between uses.
    Graphics &graphics() { return m_graphics; }

    bool hasMask() const { return m_mask != nullptr; }
    // The mask, made all black (fully opaque, so the picture looks the
    // same) on the first call.
    Picture &mask();
    // The mask when there is one, else nullptr.
    const Picture *existingMask() const { return m_mask.get(); }
    // Copies the given picture as this picture's mask, resampled to this
    // picture's size if it differs; nullptr removes the mask.
    void setMask(const Picture *mask);

    // The colour data alone.
    const QImage &colorImage() const { return m_image; }
    // The picture as it looks when drawn: colours with the mask's
    // transparency.
    QImage composedImage() const;

    // The picture operations the painters rely on. Each returns a new
    // picture (or nullptr where noted) and leaves this one as it is. The
    // transforms below clone() work on the colour data only and give a
    // picture without a mask: a mask is transformed by calling them on
    // copyMask().
    PicturePtr clone() const;               // colours and mask
    PicturePtr copyWithoutMask() const;     // colours only
    // The mask as a picture of its own; a picture without a mask gives an
    // all-black one (everything opaque), so transforms of the mask always
    // have something to work on.
    PicturePtr copyMask() const;
    PicturePtr mirroredHorizontally() const;
    PicturePtr inverted() const;            // every colour channel inverted
    // A positive amount moves every channel towards 255 (a larger amount
    // further), a negative one towards 0; amount 255 gives white.
    PicturePtr brightenedLinear(int amount) const;
    // Resampled to exactly the size; smooth selects the better filter.
    // nullptr for a size below 1 x 1.
    PicturePtr resampled(int width, int height, bool smooth) const;

private:
    explicit Picture(const QImage &colors);

    QImage m_image; // Format_RGB32
    std::unique_ptr<Picture> m_mask;
    Graphics m_graphics;
};
