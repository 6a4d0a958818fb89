// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>

namespace fw {

// A text label. The text shows as stored except that "&&" reads as one "&"
// (and never as markup); it wraps while MultiLine is on, can be selected with
// the mouse while Selectable is on, and is drawn at the top of the label,
// left, centred or right by TextAlign 0, 1 or 2.
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(QWidget *parent = nullptr);

    QString Text() const { return m_text; }
    void setText(const QString &stored);
    qint32 TextAlign() const { return m_textAlign; }
    // Values other than 0, 1 and 2 count as 0.
    void setTextAlign(qint32 align);
    QColor TextColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    bool MultiLine() const { return wordWrap(); }
    void setMultiLine(bool multiLine) { setWordWrap(multiLine); }
    bool Selectable() const;
    void setSelectable(bool selectable);
    // No background is painted.
    bool Transparent() const { return !autoFillBackground(); }
    void setTransparent(bool transparent) { setAutoFillBackground(!transparent); }
    // A one-line text too long for the label then ends in "…", and shows
    // whole as the label's tip, rather than being cut off wherever the edge
    // falls. Text() stays the whole text.
    void setElidesText(bool elides);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showText();

    QString m_text;
    bool m_elides = false;
    qint32 m_textAlign = 0;
    QColor m_textColor = Qt::black;
};

} // namespace fw
