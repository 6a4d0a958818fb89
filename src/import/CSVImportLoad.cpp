// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CSVImportLoad.h"

#include "files/FileSizeLimits.h"
#include "files/TextFiles.h"
#include "import/CSVRecordSetTVX.h"
#include "import/DelimitedTokenizer.h"
#include "import/ImportFileText.h"

#include <algorithm>
#include <new>
#include <optional>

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

namespace {

// The file's UTF-8 text read in pieces straight into rows, without a
// buffer of the file's size or a pass that makes its line ends LF first.
// None when the text is not what this reading takes as it stands (not
// valid UTF-8, holding NUL characters) or not CSV, which the reading of
// the whole file then deals with as it always has.
std::optional<Outcome> loadPieces(FolderItemExtension::TextFilePieces &pieces)
{
    DelimitedFormat format;
    format.lineEndsAsLF = true;
    DelimitedTokenizer reader(QByteArray(), format);
    Outcome outcome;
    QByteArray window;
    window.reserve(2 * kPieceBytes);
    for (;;) {
        if (const Failure failure = pieces.readMore(window, std::max(kPieceBytes, qint64(window.size())));
            failure.failed())
            return refused(failure.text());
        const bool final = pieces.atEnd();
        if (final && window.isEmpty() && outcome.records.isEmpty())
            return refused(ImportFileText::emptyFileMessage());
        reader.continueWith(window);
        if (!reader.readAvailable(outcome.records, final))
            return std::nullopt;
        // Whole records: a character is never cut in two.
        const QByteArrayView taken(window.constData(), reader.consumed());
        if (!taken.isValidUtf8() || taken.contains('\0'))
            return std::nullopt;
        if (final)
            break;
        // The reader lets go of the window before its rest moves up.
        reader.continueWith(QByteArray());
        window.remove(0, taken.size());
    }
    outcome.kind = Outcome::Loaded;
    return outcome;
}

// The load once the file may be read.
Outcome loadChecked(const FolderItem &file, const TextEncoding &encoding, const QString &label)
{
    {
        FolderItemExtension::TextFilePieces pieces;
        if (const Failure failure = pieces.open(file, encoding); failure.failed())
            return refused(failure.text());
        if (pieces.encoding().isNull() || pieces.encoding().isUtf8()) {
            if (std::optional<Outcome> loaded = loadPieces(pieces))
                return std::move(*loaded);
        }
    }
    // Another encoding, or a text the pieces did not take: made UTF-8 and
    // its line ends LF as a whole, then parsed.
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

} // namespace

Outcome load(const FolderItem &file, const TextEncoding &encoding, const QString &label)
{
    if (file.isNull())
        return {};
    if (QString refusal = ImportFileText::refusalBeforeReading(file, encoding, label); !refusal.isEmpty())
        return refused(refusal);
    try {
        return loadChecked(file, encoding, label);
    } catch (const std::bad_alloc &) {
        // The rows read so far went with the unwinding; the pane keeps
        // what it had.
        return refused(FileSizeLimits::readOutOfMemoryText(file));
    }
}

} // namespace CSVImportLoad
