// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CSVImportLoad.h"

#include "files/TextFiles.h"
#include "import/CSVRecordSetTVX.h"

namespace CSVImportLoad {

namespace {

Outcome refused(const QString &message)
{
    Outcome outcome;
    outcome.kind = Outcome::Refused;
    outcome.message = message;
    return outcome;
}

} // namespace

Outcome parse(const QByteArray &utf8)
{
    if (utf8.isEmpty())
        return refused(QStringLiteral("This file does not contain any valid records."));
    CSVRecordSetTVX reader(utf8);
    Outcome outcome;
    GenericImportRecords &records = outcome.records;
    if (!reader.HasError()) {
        do {
            records.append({reader.CurrentRow()});
        } while (reader.MoveNext());
    }
    if (reader.HasError()) {
        return refused(QStringLiteral("The chosen file cannot be read as CSV.\n\n") + reader.ErrorText());
    }
    outcome.kind = Outcome::Loaded;
    return outcome;
}

Outcome load(const FolderItem &file, const TextEncoding &encoding, const QString &label)
{
    if (file.isNull())
        return {};
    if (!encoding.isNull() && !encoding.canConvert()) {
        return refused(QStringLiteral("The chosen file cannot be read.\n\nThis system has no converter for the "
                                      "encoding \"%1\". Please choose another encoding.")
                           .arg(label));
    }
    TaggedText text;
    if (!FolderItemExtension::ReadContentsSmartTVX(file, text, encoding, true, true, true))
        return {};
    if (text.bytes.isEmpty())
        return refused(QStringLiteral("The chosen file was empty!\n\nPlease choose an alternative file to import."));
    return parse(std::exchange(text.bytes, {}));
}

} // namespace CSVImportLoad
