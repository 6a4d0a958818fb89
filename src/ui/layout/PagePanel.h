// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStackedWidget>

namespace fw {

// A panel of pages of which one shows at a time. Its pages are plain
// widgets that always fill the panel; controls are put on a page by its
// 0-based number (the layouts count pages from 1).
class PagePanel : public QStackedWidget
{
    Q_OBJECT

public:
    explicit PagePanel(QWidget *parent = nullptr);

    qint32 PanelCount() const { return qint32(count()); }
    // Adds empty pages at the end or removes the last ones with their
    // controls. A negative count raises OutOfBoundsException.
    void setPanelCount(qint32 pages);
    // The page shown, 0-based; -1 while the panel has no pages.
    qint32 Value() const { return qint32(currentIndex()); }
    // A page that does not exist raises OutOfBoundsException.
    void setValue(qint32 page);

    QWidget *page(qint32 index) const { return widget(index); }

Q_SIGNALS:
    // The page shown changed.
    void change();
};

} // namespace fw
