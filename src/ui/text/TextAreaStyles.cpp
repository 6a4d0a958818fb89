// SPDX-License-Identifier: GPL-3.0-or-later
// The styled-text services of the text area: the styles and alignment of the
// selection, the saved selection, paragraph alignments and the placeholder
// replacement inside styled text.
#include "ui/text/TextAreaUndo.h"

#include "core/StyledTextArea.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// Codes are 1 for left, 2 for centre and 3 for right. Centre is tested first; justified, leading
// and left all give 1, and trailing gives 3.
qint32 alignmentCode(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return 2;
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return 3;
    return 1;
}

// Any code other than 2 or 3, such as 0 or 4, gives left.
Qt::Alignment alignmentOf(qint32 code)
{
    if (code == 2)
        return Qt::AlignHCenter;
    if (code == 3)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// The style of a selection is the style of its first character, as the
// style buttons show it.
QTextCharFormat firstSelectedFormat(const QTextEdit &area)
{
    QTextCursor first(area.document());
    // QTextCursor::charFormat reports the character just before the cursor, so placing it one past
    // the selection start reads the first selected character.
    first.setPosition(area.textCursor().selectionStart() + 1);
    return first.charFormat();
}

void mergeIntoSelection(QTextEdit &area, const QTextCharFormat &format)
{
    QTextCursor cursor = area.textCursor();
    // The edit block makes the whole merge a single undo step.
    cursor.beginEditBlock();
    cursor.mergeCharFormat(format);
    cursor.endEditBlock();
}

} // namespace

bool TextAreaUndo::SelBold() const
{
    // With no selection this is false whatever the typing style is; the toggles below read the
    // typing style instead.
    return SelLength() != 0 && firstSelectedFormat(*this).font().bold();
}

void TextAreaUndo::setSelBold(bool bold)
{
    // Bold, italic and underline setters do nothing without a selection. The toggle methods are
    // what change the typing style.
    if (SelLength() == 0)
        return;
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeIntoSelection(*this, format);
}

QString TextAreaUndo::SelTextFont() const
{
    // With no selection, the typing style (current char format) names the font.
    const QTextCharFormat format = SelLength() != 0 ? firstSelectedFormat(*this) : currentCharFormat();
    return format.font().family();
}

void TextAreaUndo::setSelTextFont(const QString &family)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    // With no selection, the family becomes the typing style for the next characters typed.
    if (SelLength() == 0) {
        mergeCurrentCharFormat(format);
        return;
    }
    mergeIntoSelection(*this, format);
}

namespace {

// Applies the format to the selection, or makes it the typing style when
// nothing is selected.
void mergeIntoSelectionOrTyping(QTextEdit &area, const QTextCharFormat &format)
{
    if (area.textCursor().hasSelection())
        mergeIntoSelection(area, format);
    else
        area.mergeCurrentCharFormat(format);
}

} // namespace

double TextAreaUndo::SelTextSize() const
{
    const QTextCharFormat format = SelLength() != 0 ? firstSelectedFormat(*this) : currentCharFormat();
    // An unset or zero size falls back to the document's default font. If that font's size was
    // given in pixels, pointSizeF is -1, and the widget font's size is used instead.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    const QFont base = document()->defaultFont();
    return base.pointSizeF() > 0 ? base.pointSizeF() : font().pointSizeF();
}

void TextAreaUndo::setSelTextSize(double size)
{
    // A run of no size at all would not show; the smallest size stands in.
    QTextCharFormat format;
    format.setFontPointSize(size > 0 ? size : 1.0);
    mergeIntoSelectionOrTyping(*this, format);
}

QColor TextAreaUndo::SelTextColor() const
{
    const QTextCharFormat format = SelLength() != 0 ? firstSelectedFormat(*this) : currentCharFormat();
    // A foreground set to no brush counts as no colour at all, so the area's default text colour
    // is reported.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
    return DefaultTextColor();
}

void TextAreaUndo::setSelTextColor(const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(color);
    mergeIntoSelectionOrTyping(*this, format);
}

bool TextAreaUndo::SelItalic() const
{
    return SelLength() != 0 && firstSelectedFormat(*this).fontItalic();
}

void TextAreaUndo::setSelItalic(bool italic)
{
    if (SelLength() == 0)
        return;
    QTextCharFormat format;
    format.setFontItalic(italic);
    mergeIntoSelection(*this, format);
}

bool TextAreaUndo::SelUnderline() const
{
    return SelLength() != 0 && firstSelectedFormat(*this).fontUnderline();
}

void TextAreaUndo::setSelUnderline(bool underline)
{
    if (SelLength() == 0)
        return;
    QTextCharFormat format;
    format.setFontUnderline(underline);
    mergeIntoSelection(*this, format);
}

qint32 TextAreaUndo::SelAlignment() const
{
    // With no selection this reports 1 (left), whatever the paragraph's alignment.
    if (SelLength() == 0)
        return 1;
    // Only the paragraph holding the selection start is read, so a selection across mixed
    // paragraphs reports the first one.
    return alignmentCode(document()->findBlock(SelStart()).blockFormat().alignment());
}

void TextAreaUndo::setSelAlignment(qint32 code)
{
    if (SelLength() == 0)
        return;
    QTextBlockFormat format;
    format.setAlignment(alignmentOf(code));
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    // With a selection, mergeBlockFormat changes every paragraph the selection touches, even
    // partly.
    cursor.mergeBlockFormat(format);
    cursor.endEditBlock();
}

void TextAreaUndo::ToggleSelectionBold()
{
    // With a selection, the new state is the opposite of the first selected character's state,
    // applied to the whole selection. Without a selection, the typing style flips.
    if (SelLength() != 0) {
        setSelBold(!SelBold());
        return;
    }
    QTextCharFormat format;
    format.setFontWeight(currentCharFormat().font().bold() ? QFont::Normal : QFont::Bold);
    mergeCurrentCharFormat(format);
}

void TextAreaUndo::ToggleSelectionItalic()
{
    if (SelLength() != 0) {
        setSelItalic(!SelItalic());
        return;
    }
    QTextCharFormat format;
    format.setFontItalic(!currentCharFormat().fontItalic());
    mergeCurrentCharFormat(format);
}

void TextAreaUndo::ToggleSelectionUnderline()
{
    if (SelLength() != 0) {
        setSelUnderline(!SelUnderline());
        return;
    }
    QTextCharFormat format;
    format.setFontUnderline(!currentCharFormat().fontUnderline());
    mergeCurrentCharFormat(format);
}

void TextAreaUndo::SaveSelectionTVX()
{
    // The saved values are plain positions, so after edits they point into the text as it is at
    // restore time.
    SavedSelStart = SelStart();
    SavedSelLength = SelLength();
}

void TextAreaUndo::RestoreSelectionTVX()
{
    // The start is set before the length, since the length counts from that start.
    setSelStart(SavedSelStart);
    setSelLength(SavedSelLength);
}

QList<qint32> TextAreaUndo::ParaghraphAlignments() const
{
    QList<qint32> codes;
    // A plain text area reports no alignments, and the setter below ignores it.
    if (!Styled())
        return codes;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        codes.append(alignmentCode(block.blockFormat().alignment()));
    return codes;
}

void TextAreaUndo::setParaghraphAlignments(const QList<qint32> &codes)
{
    if (!Styled())
        return;
    QTextCursor cursor(document());
    // All the paragraph changes form a single undo step.
    cursor.beginEditBlock();
    qsizetype i = 0;
    // The loop stops at whichever runs out first, paragraphs or codes. For example, with three
    // paragraphs and codes [2], the first is centred and the other two keep their alignment.
    for (QTextBlock block = document()->begin(); block.isValid() && i < codes.size(); block = block.next(), ++i) {
        QTextBlockFormat format;
        format.setAlignment(alignmentOf(codes.at(i)));
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(format);
    }
    cursor.endEditBlock();
}

void TextAreaUndo::StyleReplace(const QString &find, const QString &replacement)
{
    // A read-only area or an empty search text changes nothing.
    if (isReadOnly() || find.isEmpty())
        return;
    QTextCursor step(document());
    // The edit block turns every replacement made by StyledTextArea into one undo step. Matching
    // ignores letter case.
    step.beginEditBlock();
    StyledTextArea::StyleReplace(*document(), find, replacement, Qt::CaseInsensitive);
    step.endEditBlock();
}

void TextAreaUndo::StyleReplaceAll(const QString &find, const QString &replacement)
{
    if (isReadOnly() || find.isEmpty())
        return;
    QTextCursor step(document());
    step.beginEditBlock();
    StyledTextArea::StyleReplaceAll(*document(), find, replacement, Qt::CaseInsensitive);
    step.endEditBlock();
}
