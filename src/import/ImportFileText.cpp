// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportFileText.h"

#include "files/FileSizeLimits.h"
#include "files/TextFiles.h"

#include <new>

namespace ImportFileText {

QString refusalBeforeReading(const FolderItem &file, const TextEncoding &encoding, const QString &label)
{
    // A null encoding stands for "Automatic", so only a chosen encoding is checked for a
    // converter, and that check comes before any byte is read.
    if (!encoding.isNull() && !encoding.canConvert()) {
        return QStringLiteral("The chosen file cannot be read.\n\nThis system has no converter for the "
                              "encoding \"%1\". Please choose another encoding.")
            .arg(label);
    }
    // Without an encoding refusal, the answer depends only on the file's size against the memory
    // its rows would need at the delimited-text expansion; an empty string lets read() go on.
    return FileSizeLimits::memoryRefusal(file, FileSizeLimits::kDelimitedTextExpansion);
}

QString emptyFileMessage()
{
    return QStringLiteral("The chosen file was empty!\n\nPlease choose an alternative file to import.");
}

Outcome read(const FolderItem &file, const TextEncoding &encoding, const QString &label)
{
    Outcome outcome;
    // No file: the outcome stays NotRead, with an empty message and text, and nothing is checked.
    if (file.isNull())
        return outcome;
    if (QString refusal = refusalBeforeReading(file, encoding, label); !refusal.isEmpty()) {
        outcome.kind = Outcome::Refused;
        outcome.message = std::move(refusal);
        return outcome;
    }
    TaggedText text;
    try {
        if (const Failure failure = FolderItemExtension::ReadContentsSmartTVX(file, text, encoding, true, true);
            failure.failed()) {
            outcome.kind = Outcome::Refused;
            outcome.message = failure.text();
            return outcome;
        }
    } catch (const std::bad_alloc &) {
        outcome.kind = Outcome::Refused;
        outcome.message = FileSizeLimits::readOutOfMemoryText(file);
        return outcome;
    }
    if (text.bytes.isEmpty()) {
        outcome.kind = Outcome::Refused;
        outcome.message = emptyFileMessage();
        return outcome;
    }
    outcome.kind = Outcome::Read;
    // The bytes are moved out, leaving text.bytes empty, so the outcome does not share them with
    // the local.
    outcome.text = std::exchange(text.bytes, {});
    return outcome;
}

} // namespace ImportFileText
