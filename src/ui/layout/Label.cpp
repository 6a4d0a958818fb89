// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/Label.h"

#include "ui/layout/LayoutText.h"

#include <QEvent>

namespace fw {

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    // Plain text format means the shown text is never taken as rich text, whatever tags it holds.
    setTextFormat(Qt::PlainText);
    // Starts the label at TextAlign 0, left and top, through the same clamping and alignment path
    // the setter uses.
    setTextAlign(0);
}

void Label::setText(const QString &stored)
{
    // The stored text stays whole here; showText derives the visible form from it, so Text()
    // returns the full text even while the label shows it elided.
    m_text = stored;
    showText();
}

void Label::setElidesText(bool elides)
{
    // showText sets the tip only while eliding, so turning eliding off clears the tip here or it
    // would stay behind.
    if (m_elides && !elides)
        setToolTip(QString());
    m_elides = elides;
    showText();
}

void Label::showText()
{
    const QString shown = LayoutText::shown(m_text);
    // A wrapping label never elides: the whole shown text goes to QLabel, which wraps it.
    if (!m_elides || wordWrap()) {
        QLabel::setText(shown);
        return;
    }
    // The text is fitted to the contents width, inside the frame and margins; a text wider than
    // that is cut and ends in "…".
    const QString fitted = fontMetrics().elidedText(shown, Qt::ElideRight, contentsRect().width());
    QLabel::setText(fitted);
    // The tip appears only when something was cut, and clears once the text fits again.
    setToolTip(fitted == shown ? QString() : shown);
}

void Label::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // A new width changes what fits, so the elided text is redone after the base class has handled
    // the resize.
    if (m_elides)
        showText();
}

void Label::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A font change alters text widths, so the elided text is recomputed.
    if (m_elides && event->type() == QEvent::FontChange)
        showText();
}

void Label::setTextAlign(qint32 align)
{
    // Any other value counts as 0; for example 5 is stored as 0 and the label aligns left.
    m_textAlign = (align == 1 || align == 2) ? align : 0;
    const Qt::Alignment horizontal = m_textAlign == 1 ? Qt::AlignHCenter
                                     : m_textAlign == 2 ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    // Vertical alignment is always top; only the horizontal part follows TextAlign.
    setAlignment(horizontal | Qt::AlignTop);
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    QPalette colors = palette();
    // The disabled colour stays the style's, so a disabled label dims.
    colors.setColor(QPalette::Active, QPalette::WindowText, color);
    // Only Active and Inactive get the colour, so the palette's Disabled role keeps the style's
    // colour.
    colors.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(colors);
}

bool Label::Selectable() const
{
    return textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

void Label::setSelectable(bool selectable)
{
    // Turning selection off clears every text interaction flag, not only mouse selection.
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

} // namespace fw
