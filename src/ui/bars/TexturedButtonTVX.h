// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/CanvasTVX.h"

// A push button drawn by the program: a rounded face with a light gradient
// or, as a dark button, a two-part glass fill, a one-point frame and a
// centred caption. The face is 23 points high (or the control's height with
// DynamicHeight); a control under 23 points high at its first paint draws
// the small 18- or 19-point face for good. Action follows a release inside
// the button, or Return, Enter or space while it has the keyboard focus.
class TexturedButtonTVX : public CanvasTVX
{
    Q_OBJECT

public:
    explicit TexturedButtonTVX(QWidget *parent = nullptr);

    // Each setter repaints, also when the value does not change.
    QString Caption() const { return mCaption; }
    void setCaption(const QString &caption);
    bool DrawPressed() const { return mDrawPressed; }
    void setDrawPressed(bool pressed);
    bool TextBold() const { return mTextBold; }
    void setTextBold(bool bold);
    bool TextItalic() const { return mTextItalic; }
    void setTextItalic(bool italic);
    bool TextUnderline() const { return mTextUnderline; }
    void setTextUnderline(bool underline);
    bool DarkButton() const { return mDarkButton; }
    void setDarkButton(bool dark);
    // Dark buttons only: what the line under the face stands on.
    bool OnDarkBackground() const { return mOnDarkBackground; }
    void setOnDarkBackground(bool dark);
    // Regular size only: the face as high as the control, its corners a
    // third of that.
    bool DynamicHeight() const { return mDynamicHeight; }
    void setDynamicHeight(bool dynamic);
    // Points; 0 is the font's own size.
    qint32 TextSize() const { return mTextSize; }
    void setTextSize(qint32 size);
    // Kept for the layouts that set it; the caption's weight is TextBold.
    bool Bold() const { return mBold; }
    void setBold(bool bold);

    // Raises Action (0, 0); the look does not change.
    void Push();
    // Decides the size class once, from the height at that moment.
    void InitializeControl();
    bool isSmallVersion() const { return small_version; }

Q_SIGNALS:
    // A release inside the button (its point), or Push (0, 0).
    void Action(qint32 x, qint32 y);

protected:
    void Paint(Graphics &g) override;
    bool MouseDown(qint32 x, qint32 y) override;
    void MouseDrag(qint32 x, qint32 y) override;
    void MouseUp(qint32 x, qint32 y) override;
    void Open() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool inside(qint32 x, qint32 y) const;
    void paintDarkFace(Graphics &g, qint32 scale, qint32 faceHeight, qint32 corner, bool pressed);
    void paintLightFace(Graphics &g, qint32 scale, qint32 faceHeight, qint32 corner, bool pressed);
    void changed();

    QString mCaption;
    bool mDrawPressed = false;
    bool mTextBold = false;
    bool mTextItalic = false;
    bool mTextUnderline = false;
    bool mDarkButton = false;
    bool mOnDarkBackground = false;
    bool mDynamicHeight = false;
    qint32 mTextSize = 0;
    bool mBold = false;

    bool MousePressed = false;
    bool MouseIn = false;
    bool HasInitialized = false;
    bool small_version = false;
};
