// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CSVImportLoad.h"

#include "import/CSVRecordSetTVX.h"
#include "import/ImportFileText.h"

#include <algorithm>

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
    // The text comes with its line ends made LF, and every record ends at
    // one or at the end of the text: room enough, taken once instead of
    // copying a million rows at each doubling. A line end inside a quoted
    // field only leaves room unused.
    records.reserve(qsizetype(std::count(utf8.cbegin(), utf8.cend(), '\n')) + 1);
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
