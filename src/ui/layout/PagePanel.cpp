// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/PagePanel.h"

#include "platform/system/FWErrors.h"
#include "ui/layout/ControlAnchors.h"

namespace fw {

PagePanel::PagePanel(QWidget *parent)
    : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, &PagePanel::change);
}

void PagePanel::setPanelCount(qint32 pages)
{
    if (pages < 0)
        throw OutOfBoundsException(QStringLiteral("A page panel cannot have %1 pages.").arg(pages));
    while (count() > pages) {
        QWidget *last = widget(count() - 1);
        removeWidget(last);
        delete last;
    }
    while (count() < pages) {
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(count() + 1));
        addWidget(page);
        // The stacked layout sizes only the page shown; every page follows
        // the panel, so hidden pages are in place before they show.
        ControlAnchors::of(this)->addFilling(page);
    }
}

void PagePanel::setValue(qint32 page)
{
    if (page < 0 || page >= count()) {
        throw OutOfBoundsException(
            QStringLiteral("Page %1 of a panel of %2 pages cannot be shown.").arg(page).arg(count()));
    }
    setCurrentIndex(page);
}

} // namespace fw
