// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// Number readings of text as the rest of the program expects them. They use
// the C locale whatever the user's locale is: these functions read stored
// data (XML values, version numbers, preference texts), and a decimal comma
// must never change what a stored number means.
namespace FWText {

// The number the text begins with, 0 when it begins with none. Leading
// blanks (spaces, tabs, line ends) are skipped; then an optional sign,
// digits with an optional fraction after ".", and an optional exponent:
// "12abc" gives 12, " 3.5" gives 3.5, "-3" gives -3, "1e3" gives 1000,
// ".5" gives 0.5, "abc" and "" give 0.
double Val(QStringView text);
inline double Val(const QString &text)
{
    return Val(QStringView(text));
}

// True when the whole text, apart from blanks around it, is one number of
// the form Val reads ("0", "-1.5", "+2", "1e3", " 7 "); false for "",
// "12abc", "1,5", "0x10" and ".".
bool IsNumeric(QStringView text);
inline bool IsNumeric(const QString &text)
{
    return IsNumeric(QStringView(text));
}

// The program's text of a Boolean, as stored values and variant texts give
// it: "True" or "False" (CBool reads both back).
QString BooleanText(bool value);

// A number converted to a signed 32-bit integer the way stored values are:
// the fraction is dropped (towards zero), values beyond the range are held
// at its ends, and NaN gives 0.
qint32 ToInt32(double value);

// Upper-case hexadecimal digits of an integer, without prefix or padding:
// Hex(255) is "FF", Hex(0) is "0". A negative number gives its two's
// complement in the width of its type: Hex(qint32(-1)) is "FFFFFFFF".
QString Hex(qint32 value);
QString Hex(qint64 value);
QString Hex(quint32 value);
QString Hex(quint64 value);

} // namespace FWText
