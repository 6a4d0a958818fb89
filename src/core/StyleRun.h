// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>

// One run of styled text: a stretch of text with one font, size, colour and
// one set of bold, italic and underline.
struct StyleRun
{
    QString Text;
    QString Font;
    float Size = 0.0f;
    QColor TextColor = QColor(0, 0, 0);
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

Q_DECLARE_METATYPE(StyleRun)
