// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The line-ending diagnostic of the body editors: how many parts a text
// splits into at each kind of line ending.
namespace LineEndings {

// Each count is the number of separators found from left to right without
// overlap, plus one. The single characters count inside a CR LF pair as
// well. eol is the platform's line ending.
struct Counts
{
    qint32 lf = 1;
    qint32 crlf = 1;
    qint32 cr = 1;
    qint32 eol = 1;
    bool operator==(const Counts &other) const = default;
};

// The platform's line ending: "\n".
QString platformLineEnding();

Counts count(const QString &text, const QString &eol = platformLineEnding());

// header, two line endings, then "LF: n", "CRLF: n", "CR: n" and "EOL: n",
// each followed by a line ending.
QString report(const QString &header, const Counts &counts, const QString &eol = platformLineEnding());

} // namespace LineEndings
