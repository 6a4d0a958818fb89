// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QTextDocument;

// Replacing text inside a styled document so that everything around the
// replaced stretch keeps its look: the inserted text takes the one style of
// the first replaced character, and paragraphs keep their alignment.
// Positions count characters from 0; paragraph ends count one each.
namespace StyledTextArea {

// Replaces length characters from start by text.
void ReplaceRange(QTextDocument &document, int start, int length, const QString &text);

// Replaces every occurrence of find, searching from the start of the text
// and going on after each inserted replacement, so the replacement is never
// searched again. Letter case counts unless the caller says otherwise (the
// text area's placeholder replacement ignores it). Nothing happens for an
// empty find.
void StyleReplaceAll(QTextDocument &document, const QString &find, const QString &replacement,
                     Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The first occurrence only.
void StyleReplace(QTextDocument &document, const QString &find, const QString &replacement,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Every occurrence, each replaced by the text that replacementFor gives at
// that moment (one call per occurrence, left to right).
void StyleReplaceEach(QTextDocument &document, const QString &find, const std::function<QString()> &replacementFor,
                      Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Makes the stretch from each opening marker to the first closing marker at
// or after it one run, in the style of its first character.
void MakeSingleRuns(QTextDocument &document, const QString &opening, const QString &closing);

// The copy of source's text, styles and paragraph formats into target,
// which loses what it held.
void CopyDocument(const QTextDocument &source, QTextDocument &target);

} // namespace StyledTextArea
