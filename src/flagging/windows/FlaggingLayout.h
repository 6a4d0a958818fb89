// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

class QWidget;
class SidebarListbox;

namespace fw {
class Label;
} // namespace fw

// The labels and lists both returned-mail sheets are built of.
namespace FlaggingLayout {

// A heading (lblBigInfo): bold, in the system font, one line.
fw::Label *heading(QWidget *parent, qint32 index, const QString &text, const QRect &rect);
// An explanation or caption (lblSmallInfo, or a named one), in the small
// system font; bold for captions, wrapped for explanations.
fw::Label *smallLabel(QWidget *parent, const QString &name, qint32 index, const QString &text, const QRect &rect,
                      bool bold, bool multiLine);
// The member of the set with that name and index among the window's
// labels.
fw::Label *member(const QWidget *holder, const QString &name, qint32 index);

// A striped list in the small system font with type-ahead in its first
// column and no row pictures; headings from the tab-separated line, none
// when empty.
SidebarListbox *list(QWidget *parent, const QString &name, const QRect &rect, qint32 columns,
                     const QString &headings, bool multipleSelection);

} // namespace FlaggingLayout
