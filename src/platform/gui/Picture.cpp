// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Picture.h"

#include <QImageReader>

namespace {

// A size of 0 or below in either direction gives a null image, which is how a 0 x 0 picture
// becomes the empty one; any other size gives an opaque white RGB32 image.
QImage blankImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

int lighten(int channel, int amount)
{
    // A positive amount covers that fraction of the distance to 255, and a negative one that
    // fraction of the distance to 0. Channel 100 with amount 51 gives 100 + 51*155/255 = 131; with
    // amount -51 it gives 100 - 5100/255 = 80. Amounts beyond ±255 overshoot, e.g. -300 gives -17,
    // which qBound clamps to 0.
    const int moved = amount >= 0 ? channel + amount * (255 - channel) / 255 : channel + amount * channel / 255;
    return qBound(0, moved, 255);
}

} // namespace

Picture::Picture(int width, int height) : Picture(blankImage(width, height)) {}

// m_graphics is built on the address of m_image, so m_image must stay declared before m_graphics;
// this is also why a Picture cannot be copied.
Picture::Picture(const QImage &colors) : m_image(colors), m_graphics(&m_image) {}

Picture::~Picture() = default;

PicturePtr Picture::fromImage(const QImage &image)
{
    // A null image gives the empty picture, not nullptr.
    if (image.isNull())
        return PicturePtr(new Picture(QImage()));
    if (!image.hasAlphaChannel())
        return PicturePtr(new Picture(image.convertToFormat(QImage::Format_RGB32)));

    // Straight ARGB32 lets qAlpha read each pixel's own alpha; the colour data keeps only RGB32.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    PicturePtr picture(new Picture(straight.convertToFormat(QImage::Format_RGB32)));
    QImage mask(straight.size(), QImage::Format_RGB32);
    for (int y = 0; y < straight.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
        auto *target = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            // Alpha 255 gives grey 0 (black, opaque), alpha 0 gives 255 (white, fully
            // transparent), and alpha 64 gives 191.
            const int grey = 255 - qAlpha(source[x]);
            target[x] = qRgb(grey, grey, grey);
        }
    }
    picture->m_mask.reset(new Picture(mask));
    return picture;
}

PicturePtr Picture::fromFile(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    // Unlike fromImage, an unreadable file gives nullptr rather than the empty picture.
    if (image.isNull())
        return nullptr;
    return fromImage(image);
}

qint32 Picture::scaleForRatio(double devicePixelRatio)
{
    // 1.25 gives 1, 1.5 gives 2, and 3.0 also gives 2, because no larger scale is returned.
    return devicePixelRatio >= 1.5 ? 2 : 1;
}

Picture &Picture::mask()
{
    // After the first call hasMask() is true. For the empty picture the fill is skipped and the
    // mask is the empty picture too.
    if (!m_mask) {
        QImage black = blankImage(width(), height());
        if (!black.isNull())
            black.fill(Qt::black);
        m_mask.reset(new Picture(black));
    }
    return *m_mask;
}

void Picture::setMask(const Picture *mask)
{
    if (!mask) {
        m_mask.reset();
        return;
    }
    QImage copy = mask->m_image;
    // When this picture is empty, the copy keeps its own size.
    if (copy.size() != m_image.size() && !m_image.isNull())
        copy = copy.scaled(m_image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_mask.reset(new Picture(copy.convertToFormat(QImage::Format_RGB32)));
}

QImage Picture::composedImage() const
{
    if (m_image.isNull())
        return QImage();
    // A mask whose size differs from the colours is ignored, and the picture draws fully opaque.
    if (!m_mask || m_mask->m_image.size() != m_image.size())
        return m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage composed(m_image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < m_image.height(); ++y) {
        const auto *colors = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
        const auto *greys = reinterpret_cast<const QRgb *>(m_mask->m_image.constScanLine(y));
        auto *target = reinterpret_cast<QRgb *>(composed.scanLine(y));
        // Alpha is 255 minus the mask's qGray level: black gives 255 (opaque), white gives 0, and
        // mid grey 128 gives 127.
        for (int x = 0; x < m_image.width(); ++x)
            target[x] = qRgba(qRed(colors[x]), qGreen(colors[x]), qBlue(colors[x]), 255 - qGray(greys[x]));
    }
    // The result is returned premultiplied, ready for drawing.
    return composed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

PicturePtr Picture::clone() const
{
    // The deep copies let the clone be painted without touching this picture.
    PicturePtr copy(new Picture(m_image.copy()));
    if (m_mask)
        copy->m_mask.reset(new Picture(m_mask->m_image.copy()));
    return copy;
}

PicturePtr Picture::copyWithoutMask() const
{
    return PicturePtr(new Picture(m_image.copy()));
}

PicturePtr Picture::copyMask() const
{
    // The mask comes back as a picture of its own, without a mask of its own.
    if (m_mask)
        return m_mask->copyWithoutMask();
    QImage black = blankImage(width(), height());
    if (!black.isNull())
        black.fill(Qt::black);
    return PicturePtr(new Picture(black));
}

PicturePtr Picture::mirroredHorizontally() const
{
    return PicturePtr(new Picture(m_image.mirrored(true, false)));
}

PicturePtr Picture::inverted() const
{
    QImage copy = m_image.copy();
    copy.invertPixels(QImage::InvertRgb);
    return PicturePtr(new Picture(copy));
}

PicturePtr Picture::brightenedLinear(int amount) const
{
    QImage copy = m_image.copy();
    for (int y = 0; y < copy.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            line[x] = qRgb(lighten(qRed(line[x]), amount), lighten(qGreen(line[x]), amount),
                           lighten(qBlue(line[x]), amount));
    }
    return PicturePtr(new Picture(copy));
}

PicturePtr Picture::resampled(int width, int height, bool smooth) const
{
    if (width < 1 || height < 1)
        return nullptr;
    if (m_image.isNull())
        return PicturePtr(new Picture(width, height));
    return PicturePtr(new Picture(m_image.scaled(width, height, Qt::IgnoreAspectRatio,
                                                 smooth ? Qt::SmoothTransformation : Qt::FastTransformation)));
}
