// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/LayoutClasses.h"

#include <QSize>

class ControlRegistry;
class QWidget;

// Builds a window's members from their layout descriptions, one after
// another in creation order. For each member: make an instance of its class
// in the content area, give a set member its index, register it, apply the
// class's settings made in code, then its description, and put it in its
// place: into its parent (the content area, a named container, or the page
// of a named page panel), its rectangle turned from content coordinates
// into the parent's, anchored by its locks. The window binds its events and
// menu items afterwards.
//
// Any failure (a class that cannot be made, a description that cannot be
// applied, a parent that does not exist) raises an exception and ends the
// window's construction.
class LayoutBuilder
{
public:
    // The content area is `designSize` in the window's design; the owner
    // (the window) holds the members that are not drawn.
    LayoutBuilder(QWidget *contentArea, QObject *owner, ControlRegistry &registry, const QSize &designSize);

    // index is ControlRegistry::NoIndex for a plain member.
    QObject *createMember(const QString &className, const QString &name, qint32 index,
                          const QByteArray &description);

    // Chains the keyboard focus through the placed controls: within each
    // parent and page in ascending TabIndex (ties in creation order), a
    // container's own controls right after it.
    void applyTabOrder() const;
    // The focus order applyTabOrder sets, first to last.
    QList<QWidget *> tabOrder() const;

    const LayoutContext &context() const { return m_context; }

private:
    void place(QObject *control, const QString &className, const QString &name);
    QWidget *hostFor(const QString &parentName, qint32 page, QPoint &origin, QSize &designSize) const;
    void collectTabOrder(QWidget *host, QList<QWidget *> &order) const;

    LayoutContext m_context;
    ControlRegistry &m_registry;
};
