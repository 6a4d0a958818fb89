// SPDX-License-Identifier: GPL-3.0-or-later
// The records themselves: what a new row's record holds, and that asking
// about a cell leaves its record in the framework list's cell tag.
#include "ui/sidebar/SidebarListbox.h"
#include "ui/sidebar/SidebarListboxCellData.h"
#include "ui/sidebar/SidebarListboxData.h"

#include <QTest>

namespace {
// The record in the framework list's own row tag.
SidebarListboxDataPtr rowRecord(SidebarListbox &list, int row)
{
    return list.fw::Listbox::RowTag(row).value<SidebarListboxDataPtr>();
}
} // namespace

class TestSidebarRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewRowsRecordHoldsTheDefaults()
    {
        SidebarListbox list;
        list.ColumnCount(2);
        list.AddRow({QStringLiteral("a"), QStringLiteral("b")});
        const SidebarListboxDataPtr record = rowRecord(list, 0);
        QVERIFY(record);
        QVERIFY(!record->RowIsHeader);
        QVERIFY(!record->RowPicture);
        QCOMPARE(record->RowType, 0);
        QVERIFY(!record->RowTag.isValid());
        QVERIFY(!record->RowShowCount);
        QVERIFY(!record->RowCountBoxValue.isValid());
        QCOMPARE(record->RowTextColor, QColor(0, 0, 0));
        QVERIFY(!record->UseAltRowTextColor);
        QVERIFY(!record->RowIsEntireListHeader);
        QVERIFY(!record->HasCheckBox);
        QVERIFY(!record->IsChecked);
        QCOMPARE(record->RowLevel, 0);
        // The same record on every look: it lives in the row.
        QCOMPARE(rowRecord(list, 0), record);
    }

    void readingACellLeavesItsRecord()
    {
        SidebarListbox list;
        list.ColumnCount(2);
        list.AddRow({QStringLiteral("a"), QStringLiteral("b")});
        QVERIFY(!list.fw::Listbox::CellTag(0, 1).isValid());
        QCOMPARE(list.CellTag(0, 1), QVariant());
        const QVariant stored = list.fw::Listbox::CellTag(0, 1);
        QVERIFY(stored.canConvert<SidebarListboxCellDataPtr>());
        const SidebarListboxCellDataPtr record = stored.value<SidebarListboxCellDataPtr>();
        QVERIFY(record);
        QVERIFY(!record->HasCheckbox);
        list.CellTag(0, 1);
        QCOMPARE(list.fw::Listbox::CellTag(0, 1).value<SidebarListboxCellDataPtr>(), record);
        // The other cell was never asked about.
        QVERIFY(!list.fw::Listbox::CellTag(0, 0).isValid());
    }

    void onlyAWholeListHeaderInsertMarksTheRecord()
    {
        SidebarListbox list;
        list.AddRowSmartTVX(QStringLiteral("a"), true, QVariant(), nullptr, 0);
        list.AddFolderSmartTVX(QStringLiteral("b"), true, QVariant(), nullptr, 0);
        list.InsertRowSmartTVX(0, QStringLiteral("header"), true, QVariant(), nullptr, 0, true);
        QVERIFY(rowRecord(list, 0)->RowIsEntireListHeader);
        QVERIFY(!rowRecord(list, 1)->RowIsEntireListHeader);
        QVERIFY(!rowRecord(list, 2)->RowIsEntireListHeader);
    }
};

QTEST_MAIN(TestSidebarRecords)
#include "tst_sidebarrecords.moc"
