// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/ControlAnchors.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {

// One axis: the start and length of a child for a parent that grew by delta.
void follow(int &start, int &length, bool lockStart, bool lockEnd, int delta)
{
    // Example: the parent grew by 50 and the child sits at 10 with length 100. Locked at both
    // ends, the length becomes 150; locked at the end only, the start becomes 60. A negative delta
    // can make the length negative; place clips it only for the widget.
    if (lockStart && lockEnd)
        length += delta;
    else if (lockEnd)
        start += delta;
    // Locked at the start only, or not at all: the child stays.
}

} // namespace

ControlAnchors::ControlAnchors(QWidget *parent)
    : QObject(parent)
    , m_parent(parent)
{
    setObjectName(QStringLiteral("qmControlAnchors"));
    // Only resize events of this parent lead to a relayout, through eventFilter.
    parent->installEventFilter(this);
}

ControlAnchors *ControlAnchors::of(QWidget *parent)
{
    // Reusing the engine found keeps one engine per parent, so every caller adds to the same list
    // of children.
    if (ControlAnchors *existing = find(parent))
        return existing;
    return new ControlAnchors(parent);
}

ControlAnchors *ControlAnchors::find(const QWidget *parent)
{
    // Only direct children are searched, so an engine belonging to a nested widget is never taken
    // for this parent's.
    return parent ? parent->findChild<ControlAnchors *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ControlAnchors::setDesignSize(const QSize &size)
{
    m_designSize = size;
}

void ControlAnchors::add(QWidget *child, const QRect &designRect, AnchorLocks locks)
{
    // Removing first is what makes a second add replace the child's anchors instead of listing the
    // child twice.
    remove(child);
    // Without a design size, the parent's size at this moment becomes it, and every later child is
    // measured against that same size.
    if (!hasDesignSize())
        m_designSize = m_parent->size();
    Anchored anchored;
    anchored.child = child;
    anchored.locks = locks;
    anchored.wanted = designRect;
    // base is the parent size that wanted belongs to; place shifts the child by the difference
    // between the present size and base.
    anchored.base = m_designSize;
    m_children.append(anchored);
    place(m_children.last(), m_parent->size());
}

void ControlAnchors::anchor(QWidget *child, const QRect &designRect, QStringView locks)
{
    of(child->parentWidget())
        ->add(child, designRect,
              {locks.contains(u'L'), locks.contains(u'T'), locks.contains(u'R'), locks.contains(u'B')});
}

void ControlAnchors::addFilling(QWidget *child)
{
    remove(child);
    Anchored anchored;
    anchored.child = child;
    anchored.filling = true;
    m_children.append(anchored);
    place(m_children.last(), m_parent->size());
}

void ControlAnchors::remove(QWidget *child)
{
    m_children.removeIf([child](const Anchored &anchored) { return anchored.child == child; });
}

bool ControlAnchors::contains(const QWidget *child) const
{
    return std::any_of(m_children.cbegin(), m_children.cend(),
                       [child](const Anchored &anchored) { return anchored.child == child; });
}

void ControlAnchors::relayout()
{
    const QSize size = m_parent->size();
    // A child that went elsewhere or is gone is no longer anchored here.
    m_children.removeIf([this](const Anchored &anchored) {
        // The QPointer turns null once the child is deleted, so deleted and reparented children
        // are dropped before any child is placed.
        return !anchored.child || anchored.child->parentWidget() != m_parent;
    });
    for (Anchored &anchored : m_children)
        place(anchored, size);
}

void ControlAnchors::place(Anchored &anchored, const QSize &parentSize)
{
    QWidget *child = anchored.child;
    if (!child)
        return;
    QRect target;
    if (anchored.filling) {
        target = QRect(QPoint(0, 0), parentSize);
    } else {
        // given is what the engine last set; any other geometry means other code changed it, and
        // that geometry becomes the new starting point.
        if (anchored.placed && child->geometry() != anchored.given) {
            // Moved or resized by code since: its distances are those it has now.
            anchored.wanted = child->geometry();
        }
        int x = anchored.wanted.x();
        int y = anchored.wanted.y();
        int width = anchored.wanted.width();
        int height = anchored.wanted.height();
        follow(x, width, anchored.locks.left, anchored.locks.right, parentSize.width() - anchored.base.width());
        follow(y, height, anchored.locks.top, anchored.locks.bottom, parentSize.height() - anchored.base.height());
        // Example: width 100 locked on both sides and the parent 150 narrower gives a wanted width
        // of -50, shown as 0; when the parent grows 150 again, the width is back to 100.
        anchored.wanted = QRect(x, y, width, height);
        anchored.base = parentSize;
        target = QRect(x, y, qMax(0, width), qMax(0, height));
    }
    const QSize before = child->size();
    child->setGeometry(target);
    anchored.given = child->geometry();
    anchored.placed = true;
    // A hidden child hears of its new size only when it shows; its own
    // children must be in place before that.
    if (!child->isVisible() || child->size() != before)
        relayoutChildrenOf(child);
}

void ControlAnchors::relayoutChildrenOf(QWidget *widget)
{
    if (ControlAnchors *anchors = find(widget))
        anchors->relayout();
}

bool ControlAnchors::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on unchanged, so the parent and any other filters still see it.
    if (watched == m_parent && event->type() == QEvent::Resize)
        relayout();
    return QObject::eventFilter(watched, event);
}
