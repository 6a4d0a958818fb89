// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/MenuDispatcher.h"
#include "ui/services/MenuItems.h"

#include <QMenu>
#include <QTest>

class TestMenuItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accessorsFindTheModelsCommandItems()
    {
        // Before the items exist, both lookups return nullptr.
        QCOMPARE(MenuItems::EditUndo(), nullptr);
        QCOMPARE(MenuItems::SpeechStopSpeaking(), nullptr);

        fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
        QMenu *edit = menus.addMenu(QStringLiteral("EditMenu"), QStringLiteral("Edit"));
        QAction *undo = menus.addItem(edit, QStringLiteral("EditUndo"), QStringLiteral("Undo"));
        QAction *selectAll = menus.addItem(edit, QStringLiteral("EditSelectAll"), QStringLiteral("Select All"));
        // A submenu and a separator that carry item names are not command items.
        auto *speech = new QMenu(QStringLiteral("Speech"), edit);
        // Both the submenu's action and the separator carry command names, yet neither is
        // returned, so only plain command items are matched by name.
        speech->menuAction()->setObjectName(QStringLiteral("SpeechStartSpeaking"));
        menus.appendItem(edit, speech->menuAction());
        menus.addSeparator(edit, QStringLiteral("SpeechStopSpeaking"));

        QCOMPARE(MenuItems::EditUndo(), undo);
        QCOMPARE(MenuItems::EditSelectAll(), selectAll);
        QCOMPARE(MenuItems::SpeechStartSpeaking(), nullptr);
        QCOMPARE(MenuItems::SpeechStopSpeaking(), nullptr);
    }
};

QTEST_MAIN(TestMenuItems)
#include "tst_menuitems.moc"
