// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/SystemLook.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace SystemLook {

QFont font(const QString &name, double size)
{
    QFont font = QApplication::font();
    // The font is made 2 smaller in whichever unit the application font is set in, points or
    // pixels, never below 1: 9 pt gives 7 pt, and 2 px gives 1 px.
    if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(qMax(1.0, font.pointSizeF() - 2));
        else if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, font.pixelSize() - 2));
    } else if (!name.isEmpty() && name.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0) {
        font.setFamilies({name});
    }
    // A pixel size replaces the SmallSystem reduction. std::lround rounds 12.5 to 13, and qMax
    // lifts 0.3 to 1.
    if (size > 0)
        font.setPixelSize(qMax(1, int(std::lround(size))));
    return font;
}

QColor disabledTextColor()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

} // namespace SystemLook
