// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The value of a hexadecimal digit in either letter case, -1 for any other
// character. Bytes of a QByteArray may come in as negative chars: they turn
// into code units far above "f" and give -1 as well.
constexpr int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}
