// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/PictureTVX.h"

#include "platform/system/FWErrors.h"
#include "ui/services/ExtensionGraphics.h"

#include <functional>

namespace {

// Every accessor and derivation goes through here, so a pair lacking a picture throws
// NilObjectException on first use instead of dereferencing nil.
PicturePtr requirePicture(const PicturePtr &picture)
{
    if (!picture)
        throw NilObjectException(QStringLiteral("The picture pair has no picture."));
    return picture;
}

// Both pictures transformed the same way, kept as they come out.
PictureTVXPtr derivedPair(const PicturePtr &pic, const PicturePtr &pic2x,
                          const std::function<PicturePtr(const Picture &)> &transform)
{
    // The 1x picture is checked and transformed before the 2x one, so a pair lacking its 1x
    // picture throws before either transform runs. Nil results of the transform are stored as they
    // are.
    PicturePtr one = transform(*requirePicture(pic));
    PicturePtr two = transform(*requirePicture(pic2x));
    return std::make_shared<PictureTVX>(one, two);
}

} // namespace

// A pair made from two nils stays empty, and any later use of it throws.
PictureTVX::PictureTVX(PicturePtr pic, PicturePtr pic2x) : Pic(std::move(pic)), Pic2x(std::move(pic2x))
{
    if (!Pic && !Pic2x)
        return;
    if (!Pic) {
        // The halving truncates: a 65×41 2x picture gives a 32×20 1x picture.
        const auto width = qint32(Pic2x->width() / 2.0);
        const auto height = qint32(Pic2x->height() / 2.0);
        Pic = ExtensionGraphics::ScaleTVX(Pic2x, width, height, false, false, false, false);
    }
    // If the halving above gave no picture, Pic is still nil and no doubling is tried. Doubling
    // passes enlarge as true so the 1x picture may grow, for example 16×16 to 32×32.
    if (Pic && !Pic2x)
        Pic2x = ExtensionGraphics::ScaleTVX(Pic, 2 * Pic->width(), 2 * Pic->height(), true, false, false, false);
}

Picture &PictureTVX::pic() const
{
    return *requirePicture(Pic);
}

Picture &PictureTVX::pic2x() const
{
    return *requirePicture(Pic2x);
}

qint32 PictureTVX::WidthTVX() const
{
    return pic().width();
}

qint32 PictureTVX::HeightTVX() const
{
    return pic().height();
}

void PictureTVX::DrawStringTVX(const QString &text, qint32 x, qint32 y, qint32 wrapWidth, bool condense)
{
    pic().graphics().drawString(text, x, y, wrapWidth, condense);
    // The position and wrap width are doubled so the text lands at the same visual place on the 2x
    // picture: x 10 becomes 20.
    pic2x().graphics().drawString(text, 2 * x, 2 * y, 2 * wrapWidth, condense);
}

void PictureTVX::TextFontTVX(const QString &fontName)
{
    pic().graphics().setTextFont(fontName);
    pic2x().graphics().setTextFont(fontName);
}

// The getters read only the 1x context. The setters keep both contexts in step, so the 1x values
// stand for the whole pair.
QString PictureTVX::TextFontTVX() const
{
    return pic().graphics().textFont();
}

void PictureTVX::TextSizeTVX(double size)
{
    pic().graphics().setTextSize(size);
    // A size of 12 becomes 24 on the 2x context, matching its doubled coordinates.
    pic2x().graphics().setTextSize(2 * size);
}

double PictureTVX::TextSizeTVX() const
{
    return pic().graphics().textSize();
}

QColor PictureTVX::ForeColorTVX() const
{
    return pic().graphics().foreColor();
}

void PictureTVX::ForeColorTVX(const QColor &color)
{
    pic().graphics().setForeColor(color);
    pic2x().graphics().setForeColor(color);
}

void PictureTVX::FillRectTVX(qint32 x, qint32 y, qint32 width, qint32 height)
{
    pic().graphics().fillRect(x, y, width, height);
    // Every fill value is doubled: (5, 5, 10, 10) becomes (10, 10, 20, 20) on the 2x picture.
    pic2x().graphics().fillRect(2 * x, 2 * y, 2 * width, 2 * height);
}

double PictureTVX::StringWidthTVX(const QString &text) const
{
    // Widths and heights are measured on the 1x context, so callers lay out in 1x units whatever
    // picture is drawn.
    return pic().graphics().stringWidth(text);
}

qint32 PictureTVX::TextHeightTVX() const
{
    return pic().graphics().textHeight();
}

qint32 PictureTVX::StringHeightTVX(const QString &text, qint32 wrapWidth) const
{
    return pic().graphics().stringHeight(text, wrapWidth);
}

void PictureTVX::BoldTVX(bool bold)
{
    pic().graphics().setBold(bold);
    pic2x().graphics().setBold(bold);
}

qint32 PictureTVX::TextAscentTVX() const
{
    return pic().graphics().textAscent();
}

PictureTVXPtr PictureTVX::CreateDisabledTVX() const
{
    // Each picture is rebuilt from its unmasked colours plus a copy of its mask lightened by 150.
    // Both pictures must be present.
    return derivedPair(Pic, Pic2x, [](const Picture &source) {
        PicturePtr faded = source.copyWithoutMask();
        faded->setMask(source.copyMask()->brightenedLinear(150).get());
        return faded;
    });
}

PictureTVXPtr PictureTVX::HMirrorTVX() const
{
    return derivedPair(Pic, Pic2x, [](const Picture &source) {
        // The colours and the mask are mirrored separately and then rejoined, so the transparency
        // stays aligned with the flipped pixels.
        PicturePtr mirrored = source.copyWithoutMask()->mirroredHorizontally();
        mirrored->setMask(source.copyMask()->mirroredHorizontally().get());
        return mirrored;
    });
}

PictureTVXPtr PictureTVX::MakeDisabledTVX(qint32 kind) const
{
    // Unlike derivedPair, the result goes through the constructor, so if one side comes back nil
    // it is derived from the other.
    return std::make_shared<PictureTVX>(ExtensionGraphics::MakeDisabledTVX(requirePicture(Pic), kind),
                                        ExtensionGraphics::MakeDisabledTVX(requirePicture(Pic2x), kind));
}

PictureTVXPtr PictureTVX::ScaleTVX(qint32 width, qint32 height, bool enlarge, bool centre, bool fill,
                                   bool highQuality) const
{
    // A picture that failed to scale stays nil: nothing is derived for it.
    auto pair = std::make_shared<PictureTVX>(nullptr, nullptr);
    // The fields are set after construction, so the constructor's halving and doubling never runs
    // for this pair.
    pair->Pic = ExtensionGraphics::ScaleTVX(requirePicture(Pic), width, height, enlarge, centre, fill, highQuality);
    // The 2x target is twice the requested size: 16×16 asks for 32×32.
    pair->Pic2x = ExtensionGraphics::ScaleTVX(requirePicture(Pic2x), 2 * width, 2 * height, enlarge, centre, fill,
                                              highQuality);
    return pair;
}

PictureTVXPtr PictureTVX::InvertTVX() const
{
    return derivedPair(Pic, Pic2x, [](const Picture &source) {
        PicturePtr inverted = source.copyWithoutMask()->inverted();
        // Only the colours are inverted. The picture's existing mask is attached unchanged, so the
        // transparency is kept.
        inverted->setMask(source.existingMask());
        return inverted;
    });
}
