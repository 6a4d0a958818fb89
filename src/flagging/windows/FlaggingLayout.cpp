// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/windows/FlaggingLayout.h"

#include "platform/gui/SystemLook.h"
#include "ui/layout/Label.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/windows/ControlRegistry.h"

namespace FlaggingLayout {

fw::Label *heading(QWidget *parent, qint32 index, const QString &text, const QRect &rect)
{
    // Every heading shares the name lblBigInfo and is told apart by its control index, which
    // member looks up.
    auto *label = new fw::Label(parent);
    label->setObjectName(QStringLiteral("lblBigInfo"));
    QFont font = SystemLook::font(QStringLiteral("System"), 0);
    font.setBold(true);
    label->setFont(font);
    label->setText(text);
    label->setGeometry(rect);
    ControlRegistry::setControlIndex(label, index);
    return label;
}

fw::Label *smallLabel(QWidget *parent, const QString &name, qint32 index, const QString &text, const QRect &rect,
                      bool bold, bool multiLine)
{
    auto *label = new fw::Label(parent);
    label->setObjectName(name);
    QFont font = SystemLook::font(QStringLiteral("SmallSystem"), 0);
    font.setBold(bold);
    label->setFont(font);
    label->setMultiLine(multiLine);
    label->setText(text);
    label->setGeometry(rect);
    // NoIndex leaves a separately named label without a control index, while heading always sets
    // one.
    if (index != ControlRegistry::NoIndex)
        ControlRegistry::setControlIndex(label, index);
    return label;
}

fw::Label *member(const QWidget *holder, const QString &name, qint32 index)
{
    // findChildren searches all descendants, not only direct children; nullptr when no label of
    // that name carries the index.
    for (fw::Label *label : holder->findChildren<fw::Label *>(name)) {
        if (ControlRegistry::controlIndex(label) == index)
            return label;
    }
    return nullptr;
}

SidebarListbox *list(QWidget *parent, const QString &name, const QRect &rect, qint32 columns,
                     const QString &headings, bool multipleSelection)
{
    auto *list = new SidebarListbox(parent);
    list->setObjectName(name);
    list->setGeometry(rect);
    list->ColumnCount(columns);
    if (!headings.isEmpty()) {
        list->HasHeading(true);
        // Headings go to columns 0, 1 and so on, in the order of the tab-separated texts.
        const QStringList texts = headings.split(u'\t');
        for (qint32 column = 0; column < texts.size(); ++column)
            list->Heading(column, texts.at(column));
    }
    // Rows are 20 points high; the rule editor centres its 18-point pop-up in whatever RowHeight
    // reports.
    list->DefaultRowHeight(20);
    list->SelectionType(multipleSelection ? 1 : 0);
    list->BackgroundStyle(1);
    list->CellTextFont(QStringLiteral("SmallSystem"));
    list->SearchOnKeydown = true;
    list->DefaultSearchColumn = 0;
    list->CustomRowPictureColumn = -1;
    return list;
}

} // namespace FlaggingLayout
