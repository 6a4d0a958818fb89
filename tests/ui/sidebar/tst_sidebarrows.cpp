// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar list's rows and their records: how each operation makes a
// row, what records hold, and that they stay with their rows.
#include "platform/system/FWErrors.h"
#include "sidebartest_helper.h"

#include "picturetest_helper.h"

#include <QTest>

namespace {

// One value per adding operation; addOne maps each to its call, and the data table pairs it with
// the expected record.
enum class Adding { RowSmart, InsertRowSmart, FolderSmart, InsertFolderSmart, Folder, InsertRow, Row };

// One row added by the operation at row 1 of a list of two rows; answers
// the new row's number.
int addOne(SidebarListbox &list, Adding operation, const PictureTVXPtr &picture)
{
    // The list already has two rows: appending operations put the new row at 2, inserting ones at
    // 1. The -1 after the switch is reached only by a value outside the enum.
    const QVariant tag(QStringLiteral("tag"));
    switch (operation) {
    case Adding::RowSmart:
        list.AddRowSmartTVX(QStringLiteral("new"), true, tag, picture, 7);
        return 2;
    case Adding::InsertRowSmart:
        list.InsertRowSmartTVX(1, QStringLiteral("new"), true, tag, picture, 7, false);
        return 1;
    case Adding::FolderSmart:
        list.AddFolderSmartTVX(QStringLiteral("new"), true, tag, picture, 7);
        return 2;
    case Adding::InsertFolderSmart:
        list.InsertFolder(1, QStringLiteral("new"), true, tag, picture, 7);
        return 1;
    case Adding::Folder:
        list.AddFolder(QStringLiteral("new"));
        return 2;
    case Adding::InsertRow:
        list.InsertRow(1, QStringLiteral("new"), 7);
        return 1;
    case Adding::Row:
        list.AddRow({QStringLiteral("new"), QStringLiteral("second")});
        return 2;
    }
    return -1;
}

} // namespace

class TestSidebarRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // type is 1 for folders and 0 for plain rows; indent is the expected CellAlignmentOffset of
    // column 0.
    void addingOperationsMakeTheirRecords_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("smart"); // header flag, tag, picture and indent from the arguments
        QTest::addColumn<int>("indent");
        QTest::newRow("AddRowSmartTVX") << int(Adding::RowSmart) << 0 << true << 7;
        QTest::newRow("InsertRowSmartTVX") << int(Adding::InsertRowSmart) << 0 << true << 7;
        QTest::newRow("AddFolderSmartTVX") << int(Adding::FolderSmart) << 1 << true << 7;
        QTest::newRow("InsertFolder") << int(Adding::InsertFolderSmart) << 1 << true << 7;
        // AddFolder and AddRow take no indent, so theirs is 0; InsertRow passes 7 but, not being
        // smart, gets no header flag, tag or picture.
        QTest::newRow("AddFolder") << int(Adding::Folder) << 1 << false << 0;
        QTest::newRow("InsertRow") << int(Adding::InsertRow) << 0 << false << 7;
        QTest::newRow("AddRow") << int(Adding::Row) << 0 << false << 0;
    }
    void addingOperationsMakeTheirRecords()
    {
        QFETCH(int, operation);
        QFETCH(int, type);
        QFETCH(bool, smart);
        QFETCH(int, indent);
        SidebarListbox list;
        list.ColumnCount(2);
        list.AddRow({QStringLiteral("first"), QStringLiteral("1")});
        list.AddRow({QStringLiteral("last"), QStringLiteral("2")});
        // Row 1 moves to 2 when an insert lands at 1, which is why the check below picks row 2 or
        // 1 by where the new row went.
        list.RowTag(1, QStringLiteral("kept"));
        int updates = 0;
        QVariant tagSeenByTheHolder;
        // The handler runs once per addition. It reads LastIndex, which reports the row just
        // added, 1 for inserts, so tagSeenByTheHolder shows the record was complete when it ran.
        list.on.UpdateScrollbar = [&] {
            ++updates;
            // The holder sees the new row complete.
            tagSeenByTheHolder = list.RowTag(list.LastIndex());
        };
        const PictureTVXPtr picture = solidPair(8, 8, Qt::red);
        const int row = addOne(list, Adding(operation), picture);

        QCOMPARE(list.ListCount(), 3);
        QCOMPARE(list.LastIndex(), row);
        QCOMPARE(list.Cell(row, 0), QStringLiteral("new"));
        QCOMPARE(list.RowTypeForIndex(row), type);
        QCOMPARE(list.RowIsHeader(row), smart);
        QCOMPARE(list.RowTag(row), smart ? QVariant(QStringLiteral("tag")) : QVariant());
        // Asking without the second flag reads only the stored picture, so operations that take no
        // picture answer nullptr.
        QCOMPARE(list.RowPictureRetina(row, false), smart ? picture : nullptr);
        QCOMPARE(list.CellAlignmentOffset(row, 0), indent);
        QCOMPARE(list.RowLevelTVX(row), 0);
        QCOMPARE(updates, 1);
        QCOMPARE(tagSeenByTheHolder, list.RowTag(row));
        // The rows around keep their own records.
        QCOMPARE(list.RowTag(row == 1 ? 2 : 1), QVariant(QStringLiteral("kept")));
        if (Adding(operation) == Adding::Row)
            QCOMPARE(list.Cell(row, 1), QStringLiteral("second"));
    }

    void recordsStayWithTheirRows_data() { addBothForms(); }
    void recordsStayWithTheirRows()
    {
        QFETCH(bool, fromSource);
        SidebarListbox list;
        fillSidebar(list, {{"c", "3"}, {"a", "1"}, {"b", "2"}}, fromSource);
        // Reading a value of a row makes its record with the defaults.
        QVERIFY(!list.RowShowCount(1));
        QCOMPARE(list.CellTag(1, 1), QVariant());
        list.CellTag(1, 1, QStringLiteral("cell of a"));
        list.RowCountBoxValue(0, 7);
        list.RowLevelTVX(2, 2);
        list.CellHasCheckBoxTVX(2, 1, true);
        list.UseAltRowTextColor(0, true);

        // Sorting by column 0 moves "a" from row 1 to 0, "b" from 2 to 1 and "c" from 0 to 2. Each
        // check below reads a record at its row's new place.
        list.SortedColumn(0);
        list.Sort();
        QCOMPARE(columnTexts(list, 0), QStringList({"a", "b", "c"}));
        // The tag of the "a" row, which sat at index 1 before the sort.
        QCOMPARE(list.RowTag(0), QVariant(QStringLiteral("t1")));
        QCOMPARE(list.CellTag(0, 1), QVariant(QStringLiteral("cell of a")));
        QCOMPARE(list.RowLevelTVX(1), 2);
        QVERIFY(list.CellHasCheckboxTVX(1, 1));
        QCOMPARE(list.RowCountBoxValue(2), QVariant(7));
        QVERIFY(list.UseAltRowTextColor(2));
        // "c" had no cell tag set, so its row 2 still answers the empty default after the sort.
        QCOMPARE(list.CellTag(2, 1), QVariant());
    }

    void removedRowsTakeTheirRecords()
    {
        SidebarListbox list;
        fillSidebar(list, {{"a"}, {"b"}, {"c"}}, false);
        list.RowIsHeader(1, true);
        list.CellTag(1, 0, QStringLiteral("old"));
        // The new row at 1 gets a fresh record: neither the header flag nor the cell tag of the
        // removed row carries over. Row 2 is "c" again with its own tag.
        list.RemoveRow(1);
        list.InsertRow(1, QStringLiteral("new"));
        QVERIFY(!list.RowIsHeader(1));
        QCOMPARE(list.CellTag(1, 0), QVariant());
        QCOMPARE(list.RowTag(1), QVariant());
        QCOMPARE(list.RowTag(2), QVariant(QStringLiteral("t2")));
        // With three rows, index 3 is out of range and throws rather than being ignored.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.RemoveRow(3));
    }

    void removingKeepsTheScrollPositionInside()
    {
        SidebarListbox list;
        list.DefaultRowHeight(20);
        list.resize(200, 100);
        for (int row = 0; row < 30; ++row)
            list.AddRow({QString::number(row)});
        // Thirty 20-pixel rows in 100 pixels allow scrolling to 25. Removing rows 29 to 10 leaves
        // 10, so the position must be pulled back inside.
        list.ScrollPosition(25);
        QCOMPARE(list.ScrollPosition(), 25);
        for (int row = 29; row >= 10; --row)
            list.RemoveRow(row);
        QVERIFY(list.ScrollPosition() <= list.ListCount());
        list.DeleteAllRows();
        QCOMPARE(list.ScrollPosition(), 0);
        QCOMPARE(list.ListCount(), 0);
    }

    void anExpandedFolderGoesWithItsChildren()
    {
        SidebarListbox list;
        list.Hierarchical(true);
        // Expanding runs this handler, whose AddRowSmartTVX calls place the children right after
        // the folder rather than at the list's end.
        list.on.ExpandRow = [&list](qint32) {
            list.AddRowSmartTVX(QStringLiteral("child 1"), false, 1, nullptr, 0);
            list.AddRowSmartTVX(QStringLiteral("child 2"), false, 2, nullptr, 0);
        };
        list.AddRow({QStringLiteral("before")});
        list.AddFolderSmartTVX(QStringLiteral("folder"), false, QStringLiteral("f"), nullptr, 0);
        list.AddRow({QStringLiteral("after")});
        list.Expanded(1, true);
        QCOMPARE(columnTexts(list, 0), QStringList({"before", "folder", "child 1", "child 2", "after"}));
        QCOMPARE(list.RowTag(3), QVariant(2));
        // Removing the folder removes its two children too, leaving only "before" and "after".
        list.RemoveRow(1);
        QCOMPARE(columnTexts(list, 0), QStringList({"before", "after"}));
    }

    void moreTextsThanColumnsAndCellTags()
    {
        SidebarListbox list;
        list.ColumnCount(65);
        QStringList seventy;
        for (int i = 0; i < 70; ++i)
            seventy << QString::number(i);
        // 70 texts in 65 columns: texts beyond column 64 are dropped, and column 65 reads as an
        // empty string.
        list.AddRowWithColumnsTVX(seventy);
        QCOMPARE(list.ListCount(), 1);
        QCOMPARE(list.Cell(0, 64), QStringLiteral("64"));
        QCOMPARE(list.Cell(0, 65), QString());
        // An empty text list adds no row, so the count stays 1.
        list.AddRowWithColumnsTVX({});
        QCOMPARE(list.ListCount(), 1);

        list.AddRowWithCellTagsTVX(QStringLiteral("no tags"));
        QCOMPARE(list.ListCount(), 2);
        // Cell tags are given in column order: "x" to column 0, 9 to column 1.
        list.AddRowWithRowTagAndCellTagsTVX(QStringLiteral("tags"), 5, {QStringLiteral("x"), 9});
        QCOMPARE(list.RowTag(2), QVariant(5));
        QCOMPARE(list.CellTag(2, 0), QVariant(QStringLiteral("x")));
        QCOMPARE(list.CellTag(2, 1), QVariant(9));
        // An AddRow without texts touches no row.
        list.CellAlignmentOffset(2, 0, 12);
        list.AddRow({});
        QCOMPARE(list.ListCount(), 3);
        QCOMPARE(list.CellAlignmentOffset(2, 0), 12);
    }

    void wholeListHeaderCoversTheFirstVisibleRow()
    {
        SidebarListbox list;
        list.DefaultRowHeight(20);
        list.resize(200, 100);
        for (int row = 0; row < 20; ++row)
            list.AddRow({QString::number(row)});
        // The header is inserted at 0, so the list now has 21 rows.
        list.InsertRowSmartTVX(0, QStringLiteral("Name"), false, QVariant(), nullptr, 0, true);
        list.ScrollPosition(5);
        // After scrolling, row 5 is the first visible row and reports as the whole-list header
        // though never marked; row 6 does not.
        QVERIFY(list.ActualRowIsEntireListHeaderTVX(5));
        QVERIFY(!list.ActualRowIsEntireListHeaderTVX(6));
        QVERIFY(list.VisualRowIsEntireListHeaderTVX(5));
        QVERIFY(list.ActualRowIsEntireListHeaderTVX(0));
        list.ActualRowIsEntireListHeaderTVX(6, true);
        QVERIFY(list.ActualRowIsEntireListHeaderTVX(6));
        // Rows outside answer false without a record, or fail.
        QVERIFY(!list.ActualRowIsEntireListHeaderTVX(-1));
        QVERIFY(!list.RowIsHeader(list.ListCount()));
        // Some queries out of range fail: RowShowCount(-1) and a column past the list's columns
        // throw OutOfBoundsException, unlike the two queries above.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.RowShowCount(-1));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.CellTag(0, 3));
    }

    void checksReportLikeClicks()
    {
        SidebarListbox list;
        list.ColumnCount(2);
        for (int row = 0; row < 3; ++row)
            list.AddRow({QStringLiteral("a"), QStringLiteral("b")});
        QStringList actions;
        list.on.CellAction = [&](qint32 row, qint32 column) { actions << QStringLiteral("%1,%2").arg(row).arg(column); };
        // Setting the same check twice reports an action each time, so CellAction does not depend
        // on the value changing.
        list.CellCheck(2, 0, true);
        list.CellCheck(2, 0, true);
        QCOMPARE(actions, QStringList({"2,0", "2,0"}));
        QVERIFY(list.CellCheck(2, 0));
    }

    void sortColumnAndHeaderPresses()
    {
        SidebarListbox list;
        fillSidebar(list, {{"b", "2", "x"}, {"a", "1", "y"}}, false);
        int sortEvents = 0;
        list.on.SortColumn = [&](qint32) {
            ++sortEvents;
            return false;
        };
        // A press sorts by that column ("1" before "2", so "a" first), and the SortColumn handler
        // is raised once. Returning false lets the list do the sort.
        list.PressHeader(1);
        QCOMPARE(list.SortedColumn(), 1);
        QCOMPARE(list.HeadingIndex(), 1);
        QCOMPARE(columnTexts(list, 0), QStringList({"a", "b"}));
        QCOMPARE(sortEvents, 1);
        // A second press on the same column raises no SortColumn event; afterwards column 1's sort
        // direction is 1.
        list.PressHeader(1);
        QCOMPARE(sortEvents, 1);
        QCOMPARE(list.ColumnSortDirection(1), 1);

        list.SortedColumn(0);
        QCOMPARE(list.SortedColumn(), 0);
        // Column 7 does not exist among three, so the sort column and heading index both become
        // -1, and asking again changes nothing.
        list.SortedColumn(7);
        QCOMPARE(list.SortedColumn(), -1);
        QCOMPARE(list.HeadingIndex(), -1);
        list.SortedColumn(7);
        QCOMPARE(list.SortedColumn(), -1);

        // Fewer columns clear a sort column that goes; more keep it.
        list.SortedColumn(2);
        // Dropping to two columns removes column 2, so its sort is cleared; growing to four keeps
        // column 1.
        list.ColumnCount(2);
        QCOMPARE(list.SortedColumn(), -1);
        QCOMPARE(list.HeadingIndex(), -1);
        list.SortedColumn(1);
        list.ColumnCount(4);
        QCOMPARE(list.SortedColumn(), 1);
        // A column count of 0 throws and leaves the count at 4.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.ColumnCount(0));
        QCOMPARE(list.ColumnCount(), 4);
    }

    void rowPicturesAreAskedForOnce()
    {
        SidebarListbox list;
        fillSidebar(list, {{"a"}, {"b"}}, false);
        int asked = 0;
        const PictureTVXPtr picture = solidPair(16, 16, Qt::blue);
        list.on.GetCustomRowIcon = [&](qint32 row) {
            ++asked;
            return row == 0 ? picture : nullptr;
        };
        // With false the holder is not asked, so nothing is cached yet and asked stays 0.
        QCOMPARE(list.RowPictureRetina(0, false), nullptr);
        QCOMPARE(asked, 0);
        QCOMPARE(list.RowPictureRetina(0, true), picture);
        QCOMPARE(list.RowPictureRetina(0, true), picture);
        QCOMPARE(asked, 1);
        // A holder that answers nil is asked again next time.
        QCOMPARE(list.RowPictureRetina(1, true), nullptr);
        QCOMPARE(list.RowPictureRetina(1, true), nullptr);
        // One ask for row 0, whose picture is then kept, plus two for row 1, whose nullptr answer
        // is not kept: 3 in all.
        QCOMPARE(asked, 3);
    }

    void openingGivesTheLayoutsRowsTheirRecords()
    {
        SidebarListbox list;
        list.HasHeading(true);
        list.ColumnCount(2);
        // Tabs separate columns and \r separates rows. With HasHeading the first line becomes the
        // headings, leaving two data rows.
        list.InitialValue(QStringLiteral("Page\tKind\rGeneral\tone\rServers\ttwo"));
        // A holder that fills its list before it is first shown keeps what
        // it set.
        list.AddRowSmartTVX(QStringLiteral("filled early"), true, 42, nullptr, 0);
        int opened = 0;
        list.on.Open = [&] { ++opened; };
        list.TextFont(QStringLiteral("Helvetica Neue"));
        // Set on the framework list, so 13.4 reaches the cell text size as the whole 13 checked
        // below.
        list.fw::Listbox::TextSize(13.4);
        // The second raiseOpen does not raise Open again. The layout's two rows come first, and
        // the early row follows at index 2 with its tag and header flag.
        list.raiseOpen();
        list.raiseOpen();
        QCOMPARE(opened, 1);
        QCOMPARE(list.ListCount(), 3);
        QCOMPARE(list.Heading(1), QStringLiteral("Kind"));
        QCOMPARE(list.Cell(1, 1), QStringLiteral("two"));
        QCOMPARE(list.RowTag(1), QVariant());
        QVERIFY(!list.RowIsHeader(1));
        QCOMPARE(list.RowTag(2), QVariant(42));
        QVERIFY(list.RowIsHeader(2));
        QCOMPARE(list.MinWidthActual(0), 20);
        QCOMPARE(list.CellTextFont(), QStringLiteral("Helvetica Neue"));
        QCOMPARE(list.CellTextSize(), 13);
        // The list's own TextSize sets both the framework size and the cell text size.
        list.TextSize(12.0);
        QCOMPARE(list.fw::Listbox::TextSize(), 12.0);
        QCOMPARE(list.CellTextSize(), 12);
    }

    void stripeColoursFollowTheSystem()
    {
        // The running system is always one of the later ones.
        SidebarListbox list;
        // The list has one column and no rows, so the stripes drawn are those past the end of the
        // list.
        list.BackgroundStyle(1);
        list.ColumnCount(1);
        showActive(list, 100, 60);
        const QImage image = rendered(list);
        QCOMPARE(image.pixelColor(90, 10), QColor(0xF2, 0xF2, 0xF2));
        QCOMPARE(image.pixelColor(90, 30), QColor(0xFF, 0xFF, 0xFF));
    }
};

QTEST_MAIN(TestSidebarRows)
#include "tst_sidebarrows.moc"
