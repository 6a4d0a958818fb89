// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar list and the mouse: cell checkboxes, the pinned header,
// column resizing from the rows, dragging rows, and typed sorting.
#include "core/FWDate.h"
#include "sidebartest_helper.h"
#include "support/ListRowDrag.h"

#include <QMimeData>
#include <QTest>

namespace {

// Adds up the actual widths of the columns to the left of the target, then counts rows from the
// top visible row. For example, with column 0 at 80, row 1, column 1, offset (4, 10), no scrolling
// and rows 20 high, the point is (84, 30).
QPoint cellPoint(SidebarListbox &list, int row, int column, int x, int y)
{
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += list.WidthActual(c);
    return QPoint(left + x, (row - list.ScrollPosition()) * list.RowHeight() + y);
}

// The text a drag of the list's selection carries.
QString draggedText(SidebarListbox &list, int row)
{
    QString text;
    // The runner records the MIME text and reports a copy, so no real drag ever starts; the old
    // runner is put back afterwards. If no drag runs, the text stays empty.
    const auto previous = fw::Listbox::setDragRunner([&text](QMimeData *mime) {
        text = mime->text();
        return Qt::CopyAction;
    });
    list.startRowDrag(row);
    fw::Listbox::setDragRunner(previous);
    return text;
}

} // namespace

class TestSidebarMouse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkboxHitsAtTheEdges_data()
    {
        QTest::addColumn<bool>("fromSource");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("toggles");
        // Column 1: indent 4, a 16 x 16 box, rows 20 high: the box answers
        // from x 4 to 24 and from y 2 to 18.
        for (bool fromSource : {false, true}) {
            // Every edge case is added once per form, so each point is checked against both kept
            // rows and a row source.
            const char *form = fromSource ? "source" : "rows";
            QTest::addRow("%s: left edge", form) << fromSource << QPoint(4, 10) << true;
            QTest::addRow("%s: right edge with the gap", form) << fromSource << QPoint(24, 10) << true;
            QTest::addRow("%s: top edge", form) << fromSource << QPoint(10, 2) << true;
            QTest::addRow("%s: bottom edge", form) << fromSource << QPoint(10, 18) << true;
            QTest::addRow("%s: left of it", form) << fromSource << QPoint(3, 10) << false;
            QTest::addRow("%s: right of it", form) << fromSource << QPoint(25, 10) << false;
            QTest::addRow("%s: above it", form) << fromSource << QPoint(10, 1) << false;
            QTest::addRow("%s: below it", form) << fromSource << QPoint(10, 19) << false;
        }
    }
    void checkboxHitsAtTheEdges()
    {
        QFETCH(bool, fromSource);
        QFETCH(QPoint, point);
        QFETCH(bool, toggles);
        SidebarListbox list;
        // Column 0 is 80 wide, so the box in row 1, column 1 starts at x 84 in the viewport.
        fillSidebar(list, {{"a", "one"}, {"b", "two"}}, fromSource);
        list.ColumnWidths(QStringLiteral("80,*"));
        showActive(list, 300, 100);
        list.CellHasCheckBoxTVX(1, 1, true);
        QStringList events;
        // A hit on the box should fire only CellAction; a miss should fire only CellClick, with
        // coordinates relative to the cell.
        list.on.CellAction = [&](qint32 row, qint32 column) { events << QStringLiteral("action %1,%2").arg(row).arg(column); };
        list.on.CellClick = [&](qint32 row, qint32 column, qint32 x, qint32 y) {
            events << QStringLiteral("click %1,%2 at %3,%4").arg(row).arg(column).arg(x).arg(y);
            return false;
        };
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellPoint(list, 1, 1, point.x(), point.y()));
        // The box starts unticked, so toggles being true means the click ticked it.
        QCOMPARE(list.CellCheck(1, 1), toggles);
        if (toggles)
            QCOMPARE(events, QStringList{"action 1,1"});
        else
            QCOMPARE(events, QStringList{QStringLiteral("click 1,1 at %1,%2").arg(point.x()).arg(point.y())});
    }

    void checkboxOfAHolderIsFoundInColumnZero_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("inside");
        // The 16-pixel box starts 4 pixels in, 20 on a folder row, and
        // ends at start + 16; the height of the click is not looked at.
        QTest::newRow("row: left edge") << false << 0 << 0 << 4 << true;
        QTest::newRow("row: right edge") << false << 0 << 0 << 20 << true;
        QTest::newRow("row: left of it") << false << 0 << 0 << 3 << false;
        QTest::newRow("row: right of it") << false << 0 << 0 << 21 << false;
        QTest::newRow("folder: left edge") << true << 0 << 0 << 20 << true;
        QTest::newRow("folder: right edge") << true << 0 << 0 << 36 << true;
        QTest::newRow("folder: where a row's box is") << true << 0 << 0 << 4 << false;
        QTest::newRow("another column") << false << 0 << 1 << 10 << false;
        QTest::newRow("below the last row") << false << 2 << 0 << 10 << false;
    }
    void checkboxOfAHolderIsFoundInColumnZero()
    {
        QFETCH(bool, folder);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, x);
        QFETCH(bool, inside);
        SidebarListbox list;
        list.ColumnCount(2);
        if (folder)
            list.AddFolderSmartTVX(QStringLiteral("f"), false, QVariant(), nullptr, 0);
        else
            list.AddRow({QStringLiteral("a"), QStringLiteral("b")});
        list.AddRow({QStringLiteral("c"), QStringLiteral("d")});
        // A y of 1000 lies far below any row, which shows that only x decides the result; row 2
        // does not exist, because only two rows are added.
        QCOMPARE(list.ClickWasInCheckbox(row, column, x, 1000), inside);
    }

    void pinnedHeaderSorts_data() { addBothForms(); }
    void pinnedHeaderSorts()
    {
        QFETCH(bool, fromSource);
        SidebarListbox list;
        // Row 0 is the whole-list header; the numbers sort as numbers.
        fillSidebar(list, {{"Name", "Count"}, {"b", "10"}, {"c", "9"}, {"a", "100"}, {"d", "9.5"}}, fromSource);
        // Row 0 acts as the whole-list header: it stays on top through each sort, and its cells
        // answer clicks as column headers.
        list.ActualRowIsEntireListHeaderTVX(0, true);
        list.BackgroundStyle(1);
        showActive(list, 200, 200);
        QStringList pressed;
        list.on.HeaderPressed = [&](qint32 column) {
            pressed << QString::number(column);
            return false;
        };
        const QPoint countHeader = cellPoint(list, 0, 1, 20, 10);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, countHeader);
        QCOMPARE(columnTexts(list, 1), QStringList({"Count", "9", "9.5", "10", "100"}));
        QCOMPARE(list.SortedColumn(), 1);
        // A second click on the same column turns the sort direction to descending, -1.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, countHeader);
        QCOMPARE(list.ColumnSortDirection(1), -1);
        QCOMPARE(columnTexts(list, 1), QStringList({"Count", "100", "10", "9.5", "9"}));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellPoint(list, 0, 0, 20, 10));
        QCOMPARE(list.SortedColumn(), 0);
        QCOMPARE(columnTexts(list, 0), QStringList({"Name", "a", "b", "c", "d"}));
        // HeaderPressed returned false each time and the list still sorted, once for each press.
        QCOMPARE(pressed, QStringList({"1", "1", "0"}));
        // The header press selects nothing.
        QCOMPARE(list.SelCount(), 0);
    }

    void sortingWhileScrolledKeepsTheCoveredRowInPlace()
    {
        // The row under the pinned header is an ordinary row: it does not
        // join the header on top.
        SidebarListbox list;
        // Row 0, "Name", is followed by the letters a to t, one row each.
        QList<QStringList> rows{{"Name"}};
        for (int i = 0; i < 20; ++i)
            rows << QStringList{QString(QChar('a' + i))};
        fillSidebar(list, rows, false);
        // The inserted row lands at 0 and pushes "Name" to row 1, which is then removed, leaving
        // "Heading" followed by a to t: 21 rows.
        list.InsertRowSmartTVX(0, QStringLiteral("Heading"), false, QVariant(), nullptr, 0, true);
        list.RemoveRow(1);
        list.DefaultRowHeight(20);
        list.resize(200, 100);
        // At 20 pixels a row, 100 pixels show five rows, and scrolling to 10 puts row 10 directly
        // under the header.
        list.ScrollPosition(10);
        list.ColumnSortDirection(0, -1);
        list.SortedColumn(0);
        // The sort is descending, so t moves up to row 1 and a drops to row 20, while only
        // "Heading" stays at the top.
        list.Sort();
        QCOMPARE(list.Cell(0, 0), QStringLiteral("Heading"));
        QCOMPARE(list.Cell(1, 0), QStringLiteral("t"));
        QCOMPARE(list.Cell(20, 0), QStringLiteral("a"));
    }

    void compareRows_data()
    {
        QTest::addColumn<bool>("byTag");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        // true: the second row sorts before the first.
        QTest::addColumn<bool>("swapped");
        QTest::newRow("numbers by value") << false << QVariant("10") << QVariant("9") << true;
        // By Val, "abc" counts as 0, so -1 sorts before it.
        QTest::newRow("text against a number by Val") << false << QVariant("abc") << QVariant("-1") << true;
        QTest::newRow("two texts in text order") << false << QVariant("b") << QVariant("A") << true;
        // "a" and "A" compare equal, and the sort keeps equal rows in their original order.
        QTest::newRow("equal texts keep their order") << false << QVariant("a") << QVariant("A") << false;
        QTest::newRow("tags: numbers") << true << QVariant(10) << QVariant(9.5) << true;
        QTest::newRow("tags: a date before a text") << true << QVariant("text")
                                                    << QVariant::fromValue(FWDate::fromTotalSeconds(5)) << true;
        QTest::newRow("tags: dates by time") << true << QVariant::fromValue(FWDate::fromTotalSeconds(9))
                                             << QVariant::fromValue(FWDate::fromTotalSeconds(5)) << true;
        QTest::newRow("tags: false before true") << true << QVariant(true) << QVariant(false) << true;
        QTest::newRow("tags: nil before a text") << true << QVariant("x") << QVariant() << true;
        QTest::newRow("tags: texts ignore case") << true << QVariant("b") << QVariant("A") << true;
        QTest::newRow("tags: equal") << true << QVariant("a") << QVariant("A") << false;
    }
    void compareRows()
    {
        QFETCH(bool, byTag);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(bool, swapped);
        SidebarListbox list;
        list.CompareRowsCellTag = byTag;
        // In tag mode the texts are fixed at "first" and "second", which are already in text
        // order, so any swap has to come from the tags.
        list.AddRow({byTag ? QStringLiteral("first") : first.toString()});
        list.AddRow({byTag ? QStringLiteral("second") : second.toString()});
        if (byTag) {
            list.CellTag(0, 0, first);
            list.CellTag(1, 0, second);
        }
        // The row tags 1 and 2 mark which row started first, so the tag found at row 0 after
        // sorting shows whether the rows swapped.
        list.RowTag(0, 1);
        list.RowTag(1, 2);
        list.SortedColumn(0);
        list.Sort();
        QCOMPARE(list.RowTag(0), QVariant(swapped ? 2 : 1));
    }

    void theHoldersComparisonComesAfterTheHeader()
    {
        SidebarListbox list;
        fillSidebar(list, {{"Heading"}, {"x"}, {"y"}, {"z"}}, true);
        list.ActualRowIsEntireListHeaderTVX(0, true);
        // The handler compares the rows in reverse and returns true, so its result is used instead
        // of the list's own comparison.
        list.on.CompareRows = [&list](qint32 row1, qint32 row2, qint32, qint32 &result) {
            // Reversed order, on the rows of the order before the sort.
            result = list.Cell(row2, 0).compare(list.Cell(row1, 0));
            return true;
        };
        list.SortedColumn(0);
        list.Sort();
        // The header stays at row 0, and only the rows below it are reordered by the handler.
        QCOMPARE(columnTexts(list, 0), QStringList({"Heading", "z", "y", "x"}));
    }

    void columnsResizeFromTheRows_data()
    {
        QTest::addColumn<int>("downX");
        QTest::addColumn<int>("dragX");
        QTest::addColumn<QString>("widths");
        // The border between the columns is at x 100. A press up to two pixels inside column 0
        // still grabs it, three pixels inside does not, and a drag to 5 stops at the minimum width
        // of 30.
        QTest::newRow("on the border: the left column") << 100 << 130 << "130,*";
        QTest::newRow("two pixels inside") << 98 << 128 << "130,*";
        QTest::newRow("three pixels inside: no resize") << 97 << 127 << "100,*";
        QTest::newRow("never below the minimum") << 100 << 5 << "30,*";
    }
    void columnsResizeFromTheRows()
    {
        QFETCH(int, downX);
        QFETCH(int, dragX);
        QFETCH(QString, widths);
        SidebarListbox list;
        fillSidebar(list, {{"a", "b"}, {"c", "d"}}, false);
        list.ColumnWidths(QStringLiteral("100,*"));
        list.ColumnsResizableFromRows(true);
        showActive(list, 300, 100);
        // The minimum is set after the list is shown, so the clamp is tested on the shown list.
        list.MinWidthActual(0, 30);
        // The press falls on row 0 and not on a heading, so the resize is started from the rows
        // themselves.
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(downX, 10));
        QTest::mouseMove(list.viewport(), QPoint(dragX, 12));
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(dragX, 12));
        QCOMPARE(list.ColumnWidths(), widths);
    }

    void rowsDragOutAsText()
    {
        SidebarListbox list;
        fillSidebar(list, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}, false);
        list.HasHeading(true);
        list.Heading(-1, QStringLiteral("One\tTwo\tThree"));
        list.SelectionType(1);
        list.EnableDrag(true);
        list.Selected(0, true);
        list.Selected(2, true);
        // Selected rows come out in list order whichever row the drag starts from: cells joined by
        // tabs and rows joined by newlines, with no newline at the end.
        QCOMPARE(draggedText(list, 2), QStringLiteral("a\tb\tc\ng\th\ti"));
        list.Selected(1, true);
        // With all three rows selected, the heading line leads the text.
        QCOMPARE(draggedText(list, 0), QStringLiteral("One\tTwo\tThree\na\tb\tc\nd\te\tf\ng\th\ti"));
        // A DragRow handler that returns true replaces the text with whatever it set.
        list.on.DragRow = [](fw::DragItem &drag, qint32 row) {
            drag.Text = QStringLiteral("holder %1").arg(row);
            return true;
        };
        QCOMPARE(draggedText(list, 1), QStringLiteral("holder 1"));
        list.on.DragRow = nullptr;
        list.EnableDrag(false);
        list.EnableDragReorder(true);
        // With plain dragging off and only reordering on, no text is carried.
        QCOMPARE(draggedText(list, 1), QString());
    }

    void rowsNeverMoveAcrossAHeader_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("dropY");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("holderAsked");
        // Rows 20 high; a drop at y lands between the rows around it.
        QTest::newRow("up across the header") << 4 << 40 << QStringList{"a", "b", "H", "c", "d"} << false;
        QTest::newRow("down across the header") << 0 << 80 << QStringList{"a", "b", "H", "c", "d"} << false;
        QTest::newRow("within the section") << 4 << 60 << QStringList{"a", "b", "H", "d", "c"} << true;
        // A drop below the last row moves c to the end.
        QTest::newRow("past the end") << 3 << 100 << QStringList{"a", "b", "H", "d", "c"} << true;
    }
    void rowsNeverMoveAcrossAHeader()
    {
        QFETCH(int, from);
        QFETCH(int, dropY);
        QFETCH(QStringList, order);
        QFETCH(bool, holderAsked);
        SidebarListbox list;
        fillSidebar(list, {{"a"}, {"b"}, {"H"}, {"c"}, {"d"}}, false);
        list.RowIsHeader(2, true);
        list.DefaultRowHeight(20);
        list.resize(200, 200);
        list.EnableDragReorder(true);
        bool asked = false;
        // The handler returns false, and in the allowed cases the rows are still reordered.
        list.on.DragReorderRows = [&](qint32, qint32) {
            asked = true;
            return false;
        };
        // The dragged row is selected first, so the drag moves the row that is selected.
        list.ListIndex(from);
        QVERIFY(dragOwnRow(list, from, QPoint(10, dropY)));
        QCOMPARE(columnTexts(list, 0), order);
        QCOMPARE(asked, holderAsked);
    }

    void theWheelStopsAtTheLastPage()
    {
        SidebarListbox list;
        QList<QStringList> rows;
        for (int i = 0; i < 30; ++i)
            rows << QStringList{QString::number(i), QStringLiteral("x")};
        fillSidebar(list, rows, true);
        // Two columns of 150 add up to 300 in a list 200 wide, so the list can scroll at most 100
        // pixels sideways.
        list.ColumnWidths(QStringLiteral("150,150"));
        showActive(list, 200, 100);
        // 100 pixels of 20: 5 rows; the wheel stops at 30 - 5 + 1.
        for (int notch = 0; notch < 20; ++notch) {
            QWheelEvent wheel(QPointF(10, 10), list.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list.viewport(), &wheel);
        }
        QCOMPARE(list.ScrollPosition(), 26);
        // A single large sideways delta scrolls to the horizontal limit of 100 and no further.
        QWheelEvent across(QPointF(10, 10), list.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(-600, 0),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list.viewport(), &across);
        QCOMPARE(list.ScrollPositionX(), 100);
        for (int notch = 0; notch < 40; ++notch) {
            // Each of these events moves both ways at once, and 40 notches are more than enough to
            // bring both positions back to 0.
            QWheelEvent back(QPointF(10, 10), list.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(120, 120),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list.viewport(), &back);
        }
        QCOMPARE(list.ScrollPosition(), 0);
        QCOMPARE(list.ScrollPositionX(), 0);
    }

    void dragSelection_data()
    {
        QTest::addColumn<bool>("fromSource");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("selectionType");
        QTest::addColumn<QList<int>>("selected"); // first, last and count of the selected rows
        QTest::addColumn<int>("changes");
        for (bool fromSource : {false, true}) {
            const char *form = fromSource ? "source" : "rows";
            // Row 0 is pressed, the list scrolled to 900 with the button
            // held, and the mouse dragged to row 905; rows 3 and 903 are
            // headers.
            QTest::addRow("%s: plain drag moves the selection", form)
                << fromSource << 0 << 1 << QList<int>{905, 905, 1} << 1;
            // From row 0 to row 905 there are 906 rows; leaving out the two headers, 3 and 903,
            // gives 904.
            QTest::addRow("%s: Shift selects the rows between, once", form)
                << fromSource << int(Qt::ShiftModifier) << 1 << QList<int>{0, 905, 904} << 1;
            // Selection type 0 allows one row, so Shift just moves the selection.
            QTest::addRow("%s: Shift in a list of one row keeps the last", form)
                << fromSource << int(Qt::ShiftModifier) << 0 << QList<int>{905, 905, 1} << 1;
            QTest::addRow("%s: Command adds the row", form)
                << fromSource << int(Qt::ControlModifier) << 1 << QList<int>{0, 905, 2} << 1;
        }
    }
    void dragSelection()
    {
        QFETCH(bool, fromSource);
        QFETCH(int, modifiers);
        QFETCH(int, selectionType);
        QFETCH(QList<int>, selected);
        QFETCH(int, changes);
        SidebarListbox list;
        QList<QStringList> rows;
        for (int i = 0; i < 1000; ++i)
            rows << QStringList{QString::number(i)};
        fillSidebar(list, rows, fromSource);
        list.RowIsHeader(3, true);
        list.RowIsHeader(903, true);
        list.SelectionType(selectionType);
        showActive(list, 200, 200);
        int changed = 0;
        list.on.Change = [&] { ++changed; };
        // The point (10, 10) lies in row 0, and the change counter is reset after the press so
        // that only the drag is counted.
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(list.ListIndex(), 0);
        changed = 0;
        list.ScrollPosition(900);
        // The keys are held only after the press, so they apply to the move and the release, which
        // send no modifiers of their own.
        const HeldKeys keys{Qt::KeyboardModifiers(modifiers)};
        // The point y = 5 * 20 + 10 is 110, in the sixth visible row, which is row 905 once the
        // list is scrolled to 900.
        QTest::mouseMove(list.viewport(), QPoint(10, 5 * 20 + 10));
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(10, 5 * 20 + 10));
        const QList<int> now = list.selectedRows();
        QCOMPARE(QList<int>({now.first(), now.last(), int(now.size())}), selected);
        // However many rows the drag covers, the holder hears of it once.
        QCOMPARE(changed, changes);
    }

    void doubleClicksOpenFoldersAndEditCells()
    {
        SidebarListbox list;
        list.Hierarchical(true);
        list.ColumnCount(2);
        // The one child is added directly under the folder, which pushes "plain" down to row 2.
        list.on.ExpandRow = [&list](qint32) { list.AddRow({QStringLiteral("child"), QString()}); };
        list.AddFolderSmartTVX(QStringLiteral("folder"), false, QVariant(), nullptr, 0);
        list.AddRow({QStringLiteral("plain"), QStringLiteral("edit me")});
        list.CellType(1, 1, 3);
        list.ColumnWidths(QStringLiteral("100,*"));
        showActive(list, 300, 100);
        int doubleClicks = 0;
        list.on.DoubleClick = [&] { ++doubleClicks; };
        // A double click on the folder's text, not on its toggle, expands it.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cellPoint(list, 0, 0, 60, 10));
        QVERIFY(list.Expanded(0));
        QCOMPARE(list.ListCount(), 3);
        // Column 1 of "plain" was given cell type 3 at row 1, and after the child is added it is
        // at row 2; a double click there opens an editor that holds the cell's text.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cellPoint(list, 2, 1, 30, 10));
        QVERIFY(list.activeCellEditor());
        QCOMPARE(list.activeCellEditor()->text(), QStringLiteral("edit me"));
        // The holder hears both double clicks, the one that expands and the one that edits.
        QCOMPARE(doubleClicks, 2);
    }
};

// QTEST_MAIN creates the application and runs each private slot, running its _data slot first
// where there is one.
QTEST_MAIN(TestSidebarMouse)
#include "tst_sidebarmouse.moc"
