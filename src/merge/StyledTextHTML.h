// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StyleRun.h"

#include <QList>
#include <QString>

class QTextDocument;

namespace Engine {

// The marker between the CSS rules and the body in MakeHTMLFromField's answer.
inline constexpr char16_t kHTMLDelimiter[] = u"__DELIMITER___";

// A stretch of the document with one style, as the HTML conversion sees it:
// a paragraph end belongs to the run before it, and neighbouring stretches of
// equal style are one run, so a run may reach over several paragraphs.
struct StyledRun
{
    StyleRun style;
    // Document position of the run's first character.
    int start = 0;
};

// The runs of the document in order; their texts hold "\n" for paragraph
// ends (and for line separators inside a paragraph).
QList<StyledRun> StyleRuns(const QTextDocument &document);

// The two pieces of the conversion below.
struct StyledHTML
{
    QString rules;
    QString body;
};
StyledHTML ConvertStyledText(const QTextDocument &field);

// The styled text as CSS class rules and an HTML body fragment:
// rules joined by "\n", then kHTMLDelimiter, then the body. One rule
// ("\t\tspan.customN{...}") per distinct style, numbered in order of first
// use; the body is <div align='...'> blocks holding <span class='customN'>
// spans with the escaped text. Every paragraph keeps its own alignment.
QString MakeHTMLFromField(const QTextDocument &field);

} // namespace Engine
