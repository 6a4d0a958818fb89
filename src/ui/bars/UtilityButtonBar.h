// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/CanvasTVX.h"

#include <QColor>
#include <QVariant>

#include <functional>

// One segment of the thin button strips under lists and editors: a push
// button with an icon and/or a caption, a pop-up button with a downward
// arrow, a plain strip with a status caption, or a handle the user drags to
// move a divider. Neighbouring segments share their edges through the
// per-side border flags, so a row of them reads as one bar.
//
// Holders get Action, RequestNewPosition and (through `on`) MouseDown,
// MouseDrag, MouseUp, DoubleClick and Open, and supply the icon through
// ProvideIcons when Icon is not set.
class UtilityButtonBar : public CanvasTVX
{
    Q_OBJECT

public:
    explicit UtilityButtonBar(QWidget *parent = nullptr);

    bool IsButton = false;
    bool IsPopupButton = false;
    bool IsResizerHandle = false;
    bool HasTopBorder = false;
    bool HasLeftBorder = false;
    bool HasRightBorder = false;
    bool HasBottomBorder = false;
    QString TextFont;
    qint32 TextSize = 0;
    // For the holder's own use; the bar never reads it.
    QVariant CaptionTag;

    QString Caption() const { return mCaption; }
    void setCaption(const QString &caption);
    // 1: after the icon at the left; anything else: centred. Shown from the
    // next paint on.
    qint32 CaptionAlignment() const { return mCaptionAlignment; }
    void setCaptionAlignment(qint32 alignment) { mCaptionAlignment = alignment; }
    QColor BorderColor() const { return mBorderColor; }
    void setBorderColor(const QColor &color) { mBorderColor = color; }
    PictureTVXPtr Icon() const { return mIcon; }
    void setIcon(PictureTVXPtr icon);
    bool TextBold() const { return mTextBold; }
    void setTextBold(bool bold);
    bool TextItalic() const { return mTextItalic; }
    void setTextItalic(bool italic);
    bool TextUnderline() const { return mTextUnderline; }
    void setTextUnderline(bool underline);
    // A toggled-on button; repaints only when the value changes.
    bool DrawPressed() const { return mDrawPressed; }
    void setDrawPressed(bool pressed);

    // Asked at every paint while Icon is nil (not for a resizer handle).
    std::function<PictureTVXPtr()> ProvideIcons;

    // A button raises Action (0, 0); other bars do nothing.
    void Push();

    // The icons in use at the latest paint.
    PictureTVXPtr paintedIcon() const { return pIcon; }
    PictureTVXPtr paintedDisabledIcon() const { return pIconDisabled; }

Q_SIGNALS:
    // A button's release inside the bar (its point), or Push (0, 0).
    void Action(qint32 x, qint32 y);
    // A resizer handle dragged: where its top (a handle wider than high) or
    // its left should be, in its window's coordinates. The holder moves it.
    void RequestNewPosition(qint32 position);

protected:
    void Paint(Graphics &g) override;
    bool MouseDown(qint32 x, qint32 y) override;
    void MouseDrag(qint32 x, qint32 y) override;
    void MouseUp(qint32 x, qint32 y) override;
    void DoubleClick(qint32 x, qint32 y) override;
    void Open() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintBackground(Graphics &g, bool pressed) const;
    void paintCaption(Graphics &g, qint32 indent, qint32 baseline) const;
    void paintBorders(Graphics &g) const;

    QString mCaption;
    qint32 mCaptionAlignment = 0;
    QColor mBorderColor = QColor(0, 0, 0);
    PictureTVXPtr mIcon;
    bool mTextBold = false;
    bool mTextItalic = false;
    bool mTextUnderline = false;
    bool mDrawPressed = false;

    PictureTVXPtr pIcon;
    PictureTVXPtr pIconDisabled;
    qint32 xMouseDown = 0;
    qint32 yMouseDown = 0;
    qint32 iDownMode = 0;
    double lastClickTicks = 0;
    // The press being handled was already taken as a double click by its
    // timing; the platform's own notice of it is then the same event.
    bool m_pressWasDoubleClick = false;
};
