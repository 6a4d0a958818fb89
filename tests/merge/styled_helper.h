// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextDocument;

// Fills a document from a small markup, so a test states its styled text in
// one line. Text is inserted as it stands, "\n" begins a paragraph, and
// braces switch the style of what follows:
//   {b} {i} {u}      bold, italic, underline on
//   {#RRGGBB}        text colour
//   {f:Family}       font family
//   {s:N}            size in points
//   {/}              back to the plain style
//   {c} {r} {l}      alignment of the current paragraph
// The document's font is Helvetica 12, so plain text shows in it.
void fillStyledDocument(QTextDocument &document, const QString &markup);

// The CSS declaration the conversion writes for Helvetica 12 in black.
QString plainDeclaration();
