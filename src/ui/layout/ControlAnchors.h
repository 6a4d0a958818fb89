// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/ControlPlacement.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// The anchor engine of one parent: whenever the parent changes size, each
// of its anchored children keeps its distances to the edges it is locked to.
// Locked left and right, a child stretches with the width; locked right
// only, it moves with the right edge; otherwise it keeps its left position.
// The same holds vertically. No Qt layout is involved.
//
// Each child's rectangle is kept unclipped, so a child squeezed to nothing
// gets its size back exactly when the parent grows again. A child that code
// has moved or resized keeps the distances it has then.
//
// The parent's new size reaches its children at once, also while they are
// hidden, and from them their own children, so hidden pages are in place
// before they show.
class ControlAnchors : public QObject
{
    Q_OBJECT

public:
    // The engine of the parent, made on first use.
    static ControlAnchors *of(QWidget *parent);
    // nullptr when the parent has none.
    static ControlAnchors *find(const QWidget *parent);

    // The size the parent has in the design, against which the rectangles of
    // its children are given. Until it is set, the parent's size when the
    // first child comes.
    QSize designSize() const { return m_designSize; }
    void setDesignSize(const QSize &size);
    bool hasDesignSize() const { return m_designSize.isValid(); }

    // Anchors the child at the rectangle (in the parent's coordinates, at the
    // parent's design size) and puts it in place for the parent's present
    // size. Adding a child again replaces its anchors.
    void add(QWidget *child, const QRect &designRect, AnchorLocks locks);
    // The same through the child's parent, the locks written as the edges'
    // letters ("LTRB", "LB", "" ...), as the windows' control tables give them.
    static void anchor(QWidget *child, const QRect &designRect, QStringView locks);
    // A child that always fills the whole parent (the pages of a page panel).
    void addFilling(QWidget *child);
    void remove(QWidget *child);
    bool contains(const QWidget *child) const;

    // Puts every child in place for the parent's present size.
    void relayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ControlAnchors(QWidget *parent);

    struct Anchored
    {
        QPointer<QWidget> child;
        AnchorLocks locks;
        bool filling = false;
        // The child's rectangle for the parent size `base`, unclipped.
        QRect wanted;
        QSize base;
        // What the engine last gave the child; anything else was code.
        QRect given;
        bool placed = false;
    };

    void place(Anchored &anchored, const QSize &parentSize);
    static void relayoutChildrenOf(QWidget *widget);

    QWidget *m_parent;
    QSize m_designSize;
    QList<Anchored> m_children;
};
