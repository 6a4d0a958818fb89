// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedTextImport.h"

#include "import/DelimitedTokenizer.h"

namespace DelimitedTextImport {

QStringList delimiterItems()
{
    return {QStringLiteral("Comma"), QStringLiteral("Space"), QStringLiteral("Tab"), QStringLiteral("Linebreak"),
            kOther};
}

// Compares item against each menu text in turn; an item that is not one of them gives an empty
// delimiter, which split() reads as no split at all.
QString delimiter(const QString &item, const QString &customText)
{
    if (item == QLatin1String("Comma"))
        return QStringLiteral(",");
    if (item == QLatin1String("Space"))
        return QStringLiteral(" ");
    if (item == QLatin1String("Tab"))
        return QStringLiteral("\t");
    if (item == QLatin1String("Linebreak"))
        return QStringLiteral("\n");
    if (item == kOther)
        return customText;
    return {};
}

GenericImportRecords split(const QByteArray &utf8, const QString &recordDelimiter, const QString &fieldDelimiter,
                           bool removeQuotes)
{
    GenericImportRecords rows;
    // An empty text gives no row, returned before a tokenizer is built.
    if (utf8.isEmpty())
        return rows;
    DelimitedFormat format;
    format.fieldDelimiter = fieldDelimiter.toUtf8();
    format.recordDelimiter = recordDelimiter.toUtf8();
    // With an empty record delimiter, records are not split, rather than split at any line end, so
    // the whole text stays one row.
    format.splitRecords = !recordDelimiter.isEmpty();
    format.quoting = removeQuotes;
    // A malformed quoted field is kept as written instead of stopping the split, so next() answers
    // false only at the end of the text.
    format.malformedQuotesAsText = true;
    DelimitedTokenizer tokenizer(utf8, format);
    QStringList fields;
    // Appending shares the fields list with the row, so next() finds it shared and starts a fresh
    // one sized for the last record.
    while (tokenizer.next(fields))
        rows.append({fields});
    return rows;
}

} // namespace DelimitedTextImport
