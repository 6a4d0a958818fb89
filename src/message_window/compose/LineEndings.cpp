// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/compose/LineEndings.h"

namespace LineEndings {

namespace {

qint32 fields(const QString &text, const QString &separator)
{
    // An empty separator would match at every position and never move the search forward, so it
    // counts as a single field.
    if (separator.isEmpty())
        return 1;
    qint32 found = 0;
    // The search resumes after the whole match, so matches never overlap. For example, "\r\n\r\n"
    // gives 2 matches and a count of 3 for both "\r\n" and "\n".
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, at + separator.size()))
        ++found;
    return found + 1;
}

} // namespace

QString platformLineEnding()
{
    return QStringLiteral("\n");
}

Counts count(const QString &text, const QString &eol)
{
    // The same text is scanned four times, once per separator, and eol is counted even when it
    // equals one of the first three.
    return {fields(text, QStringLiteral("\n")), fields(text, QStringLiteral("\r\n")),
            fields(text, QStringLiteral("\r")), fields(text, eol)};
}

QString report(const QString &header, const Counts &counts, const QString &eol)
{
    return header + eol + eol + QStringLiteral("LF: ") + QString::number(counts.lf) + eol + QStringLiteral("CRLF: ")
           + QString::number(counts.crlf) + eol + QStringLiteral("CR: ") + QString::number(counts.cr) + eol
           + QStringLiteral("EOL: ") + QString::number(counts.eol) + eol;
}

} // namespace LineEndings
