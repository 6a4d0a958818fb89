// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CSVImportLoad.h"

#include "import/CSVRecordSetTVX.h"
#include "import/ImportFileText.h"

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
            records.append({reader.TakeCurrentRow()});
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
    ImportFileText::Outcome read = ImportFileText::read(file, encoding, label);
    switch (read.kind) {
    case ImportFileText::Outcome::NotRead:
        return {};
    case ImportFileText::Outcome::Refused:
        return refused(read.message);
    case ImportFileText::Outcome::Read:
        break;
    }
    return parse(std::exchange(read.text, {}));
}

} // namespace CSVImportLoad
