// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/CanvasTVX.h"

// One drawn piece of the search bar: the caption at the left (BlueType 0),
// the rounded left end of the field with the scope arrow (1), the field's
// top and bottom edges around the text field (2 and 3) and the rounded
// right end with the cancel button (4). All paint one vertical gradient,
// blue, or graphite with GraphicalStyle 1.
class BluebarTVX : public CanvasTVX
{
    Q_OBJECT

public:
    explicit BluebarTVX(QWidget *parent = nullptr);

    qint32 BlueType = 0;
    // A search is in force: the cancel cap shows its button and takes
    // clicks.
    bool SearchActive = false;

    // Only the scope cap keeps it; elsewhere it stays false.
    bool HasSearchMenu() const { return mHasSearchMenu; }
    void setHasSearchMenu(bool hasMenu);
    qint32 GraphicalStyle() const { return mGraphicalStyle; }
    void setGraphicalStyle(qint32 style);

    // The caption piece's text: the holding search bar's custom caption, or
    // "Search".
    virtual QString GetCaption() const;

    // The colours of the current paint.
    QColor startColor() const { return StartColor; }
    QColor endColor() const { return EndColor; }

Q_SIGNALS:
    // The scope cap was clicked (the release point).
    void ShowSearchMenu(qint32 x, qint32 y);
    // The cancel button was clicked.
    void StopSearch();

protected:
    void Paint(Graphics &g) override;
    bool MouseDown(qint32 x, qint32 y) override;
    void MouseDrag(qint32 x, qint32 y) override;
    void MouseUp(qint32 x, qint32 y) override;
    void MouseMove(qint32 x, qint32 y) override;
    void MouseEnter() override;
    void MouseExit() override;

private:
    void SetColors();
    void paintGradient(Graphics &g, qint32 firstRow, qint32 offset) const;
    bool inBounds(qint32 x, qint32 y) const;

    QColor StartColor;
    QColor EndColor;
    QColor TopColor;
    QColor BottomColor;
    bool mHasSearchMenu = false;
    qint32 mGraphicalStyle = 0;
    bool MouseInBounds = false;
};
