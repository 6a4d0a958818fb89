// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

class QObject;

// The four Lock flags: the edges of its parent a control keeps its distance
// to when the parent changes size.
struct AnchorLocks
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;

    friend bool operator==(const AnchorLocks &, const AnchorLocks &) = default;
};

// Where a layout description puts a control: its rectangle in the window's
// content coordinates, its locks, its parent by name (empty: the window), the
// 1-based page of the nearest page panel around it (0: none), its place in
// the focus order and whether it shows. The rectangle's setters only note
// the values; the control is put in place once its whole description has
// been applied, when its parent is known. The record stays on the control,
// so its children and the focus order can read it later.
struct ControlPlacement
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
    bool hasRect = false;
    AnchorLocks locks;
    QString parentName;
    qint32 page = 0;
    qint32 tabIndex = 0;
    bool hasTabIndex = false;
    bool visible = true;
    bool placed = false;

    QRect designRect() const { return QRect(left, top, width, height); }

    static ControlPlacement of(const QObject *control);
    static void store(QObject *control, const ControlPlacement &placement);
    // Changes one part of the record on the control.
    template<typename Change>
    static void update(QObject *control, Change change)
    {
        ControlPlacement placement = of(control);
        change(placement);
        store(control, placement);
    }
};
