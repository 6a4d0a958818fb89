// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/PopupMenuTVX.h"

#include "core/FrameworkText.h"
#include "platform/gui/Picture.h"
#include "platform/system/FWErrors.h"
#include "ui/services/ExtensionRectControl.h"
#include "ui/text/ChoiceRows.h"

#include <QIcon>
#include <QPixmap>

namespace {

constexpr int kIconSize = 16;

// Only integer and floating types count as numeric, plus texts that FWText::IsNumeric accepts, so
// a tag stored as text can still match a number. Bool, invalid and every other type are not
// numeric.
bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    case QMetaType::QString:
        return FWText::IsNumeric(value.toString());
    default:
        return false;
    }
}

double numberOf(const QVariant &value)
{
    // Texts are read with FWText::Val so that they parse the same way IsNumeric judged them; other
    // types use QVariant's own conversion.
    if (value.typeId() == QMetaType::QString)
        return FWText::Val(value.toString());
    return value.toDouble();
}

// Two values compared as the program's values are: texts ignoring letter
// case, numbers by value, nothing equal only to nothing.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // An invalid value equals only another invalid value.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    // If either side is text, both sides are compared as text. For example, int 2 and the text "2"
    // both become "2" and match.
    if (aText || bText)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    if (isNumeric(a) && isNumeric(b))
        return a.toDouble() == b.toDouble();
    return a == b;
}

bool tagMatches(const QVariant &tag, const QVariant &value, bool bothNumeric)
{
    // An invalid tag converts to 0, so under the either-side rule an untagged row matches the
    // value 0. The both-sides rule used for the fallback search keeps untagged rows out of numeric
    // matches.
    const bool numeric = bothNumeric ? isNumeric(tag) && isNumeric(value) : isNumeric(tag) || isNumeric(value);
    if (numeric)
        return numberOf(tag) == numberOf(value);
    return sameValue(tag, value);
}

QPixmap iconPixmap(const QImage &image, qreal ratio)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    // The ratio makes the pixmap take up its pixel size divided by the ratio in logical pixels.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

PopupMenuTVX::PopupMenuTVX(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setIconSize(QSize(kIconSize, kIconSize));
}

void PopupMenuTVX::setInitialValue(const QString &rows)
{
    m_initialValue = rows;
    for (const QString &row : ChoiceRows::initialRows(rows))
        AddRowWithTagTVX(row, QVariant(), nullptr, false);
}

void PopupMenuTVX::AddRowWithTagTVX(const QString &text, const QVariant &tag, const PictureTVXPtr &icon,
                                    bool escapeAmpersands)
{
    QString row = text;
    if (escapeAmpersands)
        row.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (count() > 0) {
        addItem(row, tag);
    } else {
        // The toolkit chooses the first row put into an empty menu and
        // reports a change; a row added here is offered, not chosen, so the
        // menu shows no choice until its holder makes one.
        const QSignalBlocker quiet(this);
        addItem(row, tag);
        setCurrentIndex(-1);
    }
    if (!icon)
        return;
    const float scale = ExtensionRectControl::BackingScaleFactorTVX(window());
    // The 2x picture is used only when the scale calls for it and that picture exists and is
    // non-empty; otherwise the 1x picture is used.
    const bool sharp = Picture::scaleForRatio(scale) == 2 && icon->Pic2x && !icon->Pic2x->isEmpty();
    const PicturePtr &picture = sharp ? icon->Pic2x : icon->Pic;
    if (!picture || picture->isEmpty())
        return;
    // The 2x picture stands at the 1x picture's size.
    const qreal ratio = sharp && icon->Pic ? qreal(picture->width()) / qMax(1, icon->Pic->width()) : 1.0;
    // The row just added is the last row, whichever branch above added it.
    setItemIcon(count() - 1, QIcon(iconPixmap(picture->composedImage(), ratio)));
}

void PopupMenuTVX::SetPopupSelectionTVX(const QVariant &value, bool byTag, const QVariant &fallback,
                                        bool searchFallback)
{
    // Rows are tried from the top and the first match wins, so duplicate tags or texts always
    // resolve to the earliest row.
    const auto find = [this, byTag](const QVariant &wanted, bool bothNumeric) -> qint32 {
        for (qint32 row = 0; row < count(); ++row) {
            const bool match = byTag ? tagMatches(itemData(row), wanted, bothNumeric)
                                     : itemText(row).compare(wanted.toString(), Qt::CaseInsensitive) == 0;
            if (match)
                return row;
        }
        return -1;
    };
    qint32 row = find(value, false);
    if (row < 0) {
        if (searchFallback) {
            // Here both sides must be numeric to compare as numbers. If this search fails, row
            // stays -1 and nothing is selected.
            row = find(fallback, true);
        } else {
            // The fallback is taken as a row index; an invalid fallback converts to 0, the first
            // row.
            row = fallback.toInt();
            if (row == -2)
                row = -1;
        }
    }
    setCurrentIndex(row);
}

void PopupMenuTVX::PopMenuIconTVX(qint32 row, const QImage &image)
{
    // The row is checked before the image, so a bad row with a null image reports the row.
    if (row < 0 || row >= count())
        throw OutOfBoundsException(QStringLiteral("No row %1 in the popup menu").arg(row));
    if (image.isNull())
        throw NilObjectException(QStringLiteral("No image for the popup menu row"));
    // For example, a 32-wide image gets ratio 2 and is drawn at 16. The ratio never drops below 1,
    // so a smaller image is not enlarged by it.
    const qreal ratio = qMax<qreal>(1.0, qreal(image.width()) / kIconSize);
    setItemIcon(row, QIcon(iconPixmap(image, ratio)));
}
