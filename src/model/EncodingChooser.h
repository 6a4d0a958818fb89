// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/TextEncoding.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The text encodings offered for reading a text file (the import panes):
// "Automatic", which carries no encoding and lets the reader detect it, a
// group of thirteen common encodings and a group of eighty further ones, 96
// rows with the two separators.
//
// Each row carries its encoding as the row tag, so the reader of a choice
// takes the tag and never parses the label. Some old Mac OS script
// encodings have no converter on this system: their rows stay, their tags
// answer canConvert() false (a pop-up may grey them), and reading with them
// fails with a clear answer instead of guessing.
namespace Engine {

struct EncodingChoice
{
    bool separator = false;
    QString label;
    // Null for "Automatic" and for separators.
    TextEncoding encoding;

    // The row tag: the encoding as a variant, nil for "Automatic".
    QVariant tag() const { return encoding.isNull() ? QVariant() : QVariant::fromValue(encoding); }
};

// The rows in their fixed order; each encoding is looked up by name when the
// list is made.
QList<EncodingChoice> EncodingChoices();

// Appends the rows through the pop-up's two operations (a row with its label
// and tag, a separator row), after whatever rows the pop-up holds; it
// neither clears the pop-up nor selects a row.
void PopulateEncodings(const std::function<void(const QString &label, const QVariant &tag)> &addRow,
                       const std::function<void()> &addSeparator);

} // namespace Engine
