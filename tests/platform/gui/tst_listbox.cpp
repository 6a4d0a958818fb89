// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Listbox.h"
#include "platform/gui/ListboxColumnWidths.h"
#include "platform/system/FWErrors.h"
#include "support/ListRowDrag.h"

#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

// A list that writes down the events it gets and can answer some of them.
class RecordingList : public fw::Listbox
{
public:
    // Callbacks log here in call order as short strings, such as "action 1,1" or "reorder 1,-1",
    // which tests compare whole or filter.
    QStringList events;
    // Answers CompareRows when set; a false return leaves the comparison to the list.
    std::function<bool(int, int, int, int &)> compare;
    // Returned by DragReorderRows; true leaves the rows where they were, as rowsDragOutAndReorder
    // checks.
    bool refuseReorder = false;
    // Prefix of the dragged row's text; while it is empty, DragRow answers false.
    QString dragText;
    // Counts CellBackgroundPaint calls, so a test can see the list repaint.
    int backgrounds = 0;
    // When these are unset, MouseDown and CellClick answer false.
    std::function<bool(int, int)> mouseDown;
    std::function<bool(int, int)> cellClick;
    // Runs inside DragReorderRows before the answer, so a test can change the rows in the middle
    // of a drop.
    std::function<void()> beforeReorder;

protected:
    bool CellBackgroundPaint(Graphics &, int, int) override
    {
        ++backgrounds;
        return false;
    }
    void Change() override { events << QStringLiteral("change"); }
    bool MouseDown(int x, int y) override { return mouseDown ? mouseDown(x, y) : false; }
    bool CellClick(int row, int column, int, int) override { return cellClick ? cellClick(row, column) : false; }
    void CellAction(int row, int column) override { events << QStringLiteral("action %1,%2").arg(row).arg(column); }
    bool CompareRows(int row1, int row2, int column, int &result) override
    {
        return compare ? compare(row1, row2, column, result) : false;
    }
    void DropObject(const QStringList &files) override { events << QStringLiteral("drop ") + files.join(','); }
    bool DragReorderRows(int newPosition, int parentRow) override
    {
        events << QStringLiteral("reorder %1,%2").arg(newPosition).arg(parentRow);
        if (beforeReorder)
            beforeReorder();
        return refuseReorder;
    }
    bool DragRow(fw::DragItem &drag, int row) override
    {
        drag.Text = dragText + QString::number(row);
        return !dragText.isEmpty();
    }
    // Adds two rows while row is opening; the sort test shows them placed right after it at depth
    // 1.
    void ExpandRow(int row) override
    {
        events << QStringLiteral("expand %1").arg(row);
        AddRow({QStringLiteral("child a")});
        AddRow({QStringLiteral("child b")});
    }
    void CollapseRow(int row) override { events << QStringLiteral("collapse %1").arg(row); }
};

// The rows of a test, held either by the list or by a row source.
struct Rows
{
    QList<QStringList> texts;
    QList<int> tags;
};

// Loads the rows either with AddRow and RowTag or through a ListboxRowSource whose callbacks read
// rows by reference, so rows must outlive the list's use of them, and later edits show after
// rowSourceAppended. The column count comes from the first row, and a missing tag defaults to the
// row index, so row 3 gets tag 3.
void fill(RecordingList &list, Rows &rows, bool fromSource)
{
    list.ColumnCount(int(rows.texts.value(0).size()));
    if (fromSource) {
        fw::ListboxRowSource source;
        source.RowCount = [&rows] { return int(rows.texts.size()); };
        source.CellText = [&rows](int row, int column) { return rows.texts.at(row).value(column); };
        source.RowTag = [&rows](int row) { return QVariant(rows.tags.value(row, row)); };
        list.setRowSource(source);
        return;
    }
    for (qsizetype row = 0; row < rows.texts.size(); ++row) {
        list.AddRow(rows.texts.at(row));
        list.RowTag(list.LastIndex(), rows.tags.value(row, int(row)));
    }
}

// Reads one column top to bottom, the order tests check after sorts, merges and moves.
QStringList column(fw::Listbox &list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.ListCount(); ++row)
        texts << list.Cell(row, column);
    return texts;
}

} // namespace

class TestListbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // parse fills missing expressions up to the column count, and they then act as "*" shares.
    // layout gives pixels first, then percentages of the list width, and splits the rest among
    // shares by weight: "1*,2*,50" over 350 leaves 300, split 1:2 into 100 and 200. The rounding
    // remainder goes to the last share (33, 33, 34); widths beyond the list leave shares 0; an
    // unreadable expression is a share; a minimum or maximum clamps its column, and the minimum
    // wins a conflict.
    void columnWidths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<QList<int>>("minimums");
        QTest::addColumn<QList<int>>("maximums");
        QTest::addColumn<QList<int>>("widths");
        const QList<int> none;
        QTest::newRow("pixels and the rest") << "50,*" << 2 << 300 << none << none << QList<int>{50, 250};
        QTest::newRow("empty: equal shares") << "" << 3 << 300 << none << none << QList<int>{100, 100, 100};
        QTest::newRow("missing expressions share") << "60" << 3 << 300 << none << none << QList<int>{60, 120, 120};
        QTest::newRow("percent") << "25%,*" << 2 << 400 << none << none << QList<int>{100, 300};
        QTest::newRow("weighted shares") << "1*,2*,50" << 3 << 350 << none << none << QList<int>{100, 200, 50};
        QTest::newRow("rounding goes to the last share") << "*,*,*" << 3 << 100 << none << none
                                                         << QList<int>{33, 33, 34};
        QTest::newRow("blanks around") << " 40 , 2* , * " << 3 << 340 << none << none
                                       << QList<int>{40, 200, 100};
        QTest::newRow("overfull leaves shares nothing") << "200,200,*" << 3 << 300 << none << none
                                                        << QList<int>{200, 200, 0};
        QTest::newRow("unreadable is a share") << "abc,50" << 2 << 150 << none << none << QList<int>{100, 50};
        QTest::newRow("held by minimum and maximum") << "*,*" << 2 << 100 << QList<int>{0, 70}
                                                     << QList<int>{30, -1} << QList<int>{30, 70};
        QTest::newRow("minimum beats maximum") << "10" << 1 << 100 << QList<int>{40} << QList<int>{20}
                                               << QList<int>{40};
    }
    void columnWidths()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(int, listWidth);
        QFETCH(QList<int>, minimums);
        QFETCH(QList<int>, maximums);
        QFETCH(QList<int>, widths);
        // Parsing and layout are checked apart from any widget.
        const QStringList expressions = fw::ListboxColumnWidths::parse(text, columns);
        QCOMPARE(fw::ListboxColumnWidths::layout(expressions, listWidth, minimums, maximums), widths);
    }

    // No border and no vertical bar leave all 400 pixels to the columns: 50, then 25% is 100, and
    // the added "*" takes the 250 left.
    void columnWidthsFollowTheListAndItsColumns()
    {
        RecordingList list;
        list.Border(false);
        list.ScrollBarVertical(false);
        list.resize(400, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.ColumnCount(3);
        list.ColumnWidths(QStringLiteral("50,25%"));
        QCOMPARE(list.ColumnWidths(), QStringLiteral("50,25%,*"));
        QCOMPARE(list.WidthActual(0), 50);
        QCOMPARE(list.WidthActual(1), 100);
        QCOMPARE(list.WidthActual(2), 250);
        // A width set in pixels becomes that column's expression.
        list.WidthActual(1, 80);
        QCOMPARE(list.ColumnWidths(), QStringLiteral("50,80,*"));
        // The share follows: 400 - 50 - 80 = 270, and after resizing to 500 it is 370.
        QCOMPARE(list.WidthActual(2), 270);
        list.resize(500, 200);
        QTRY_COMPARE(list.WidthActual(2), 370);
        // Column 3 is past the three columns, and a count of 0 is refused; both throw
        // OutOfBoundsException.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.WidthActual(3));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.ColumnCount(0));
    }

    // ScrollPosition is the top row. It is clamped to 0 and to one row past the start of the last
    // full page: with 10 rows and 5 visible the last page starts at 5, so 6 is the largest and 100
    // becomes 6; with 3 rows all fit and 2 becomes 0. Each case runs for rows held by the list and
    // by a source.
    void scrollPositionIsHeld_data()
    {
        QTest::addColumn<bool>("fromSource");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("held");
        // 100 pixels of 20-pixel rows: 5 whole rows.
        for (bool fromSource : {false, true}) {
            const char *form = fromSource ? "source" : "rows";
            QTest::addRow("%s: below 0", form) << fromSource << 10 << -3 << 0;
            QTest::addRow("%s: in range", form) << fromSource << 10 << 4 << 4;
            QTest::addRow("%s: one past the last page", form) << fromSource << 10 << 6 << 6;
            QTest::addRow("%s: beyond", form) << fromSource << 10 << 100 << 6;
            QTest::addRow("%s: all rows fit", form) << fromSource << 3 << 2 << 0;
        }
    }
    void scrollPositionIsHeld()
    {
        QFETCH(bool, fromSource);
        QFETCH(int, rows);
        QFETCH(int, wanted);
        QFETCH(int, held);
        RecordingList list;
        list.Border(false);
        list.ScrollbarHorizontal(false);
        list.DefaultRowHeight(20);
        list.resize(200, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        Rows data;
        for (int row = 0; row < rows; ++row)
            data.texts << QStringList{QString::number(row)};
        fill(list, data, fromSource);
        list.ScrollPosition(wanted);
        // The stored position is already clamped when read back at once.
        QCOMPARE(list.ScrollPosition(), held);
        // The bar agrees: its maximum is rows - 5 + 1 but never below 0, so 6 for 10 rows and 0
        // for 3; QTRY_COMPARE waits until the range matches.
        QTRY_COMPARE(list.verticalScrollBar()->maximum(), qMax(0, rows - 5 + 1));
        QCOMPARE(list.verticalScrollBar()->value(), held);
    }

    void asNeededBarsFollowTheContent_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("fromSource");
        QTest::newRow("vertical, rows") << false << false;
        QTest::newRow("vertical, source") << false << true;
        QTest::newRow("horizontal") << true << false;
    }
    // A bar is shown only while the content overflows: 30 rows of 20 pixels exceed the 100-pixel
    // height, and widths "300,300" exceed the 200-pixel width, while "50,*" fits across.
    void asNeededBarsFollowTheContent()
    {
        QFETCH(bool, horizontal);
        QFETCH(bool, fromSource);
        RecordingList list;
        list.DefaultRowHeight(20);
        list.ScrollbarHorizontal(true);
        list.resize(200, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QScrollBar *bar = horizontal ? list.horizontalScrollBar() : list.verticalScrollBar();
        QTRY_VERIFY(!bar->isVisible());
        // Once the list was shown empty: another list fills it, or an
        // import into an empty one.
        Rows many;
        for (int row = 0; row < 30; ++row)
            many.texts << QStringList{QString::number(row), QStringLiteral("x")};
        const auto fillAndWiden = [&](Rows &rows) {
            fill(list, rows, fromSource);
            list.ColumnWidths(horizontal ? QStringLiteral("300,300") : QStringLiteral("50,*"));
        };
        fillAndWiden(many);
        QTRY_VERIFY(bar->isVisible());
        // Back to what fits, and again.
        Rows few{{{QStringLiteral("a"), QStringLiteral("b")}}, {}};
        list.DeleteAllRows();
        fillAndWiden(few);
        // Puts the widths back to ones that fit across, so the horizontal case can hide its bar
        // too.
        list.ColumnWidths(QStringLiteral("50,*"));
        QTRY_VERIFY(!bar->isVisible());
        fillAndWiden(many);
        QTRY_VERIFY(bar->isVisible());
    }

    void sortIsStableAndCaseInsensitive_data()
    {
        QTest::addColumn<bool>("fromSource");
        QTest::newRow("rows") << false;
        QTest::newRow("source") << true;
    }
    // Cells compare without regard to case, and ties keep their previous order, so A(2), a(3),
    // a(6) stay in row order, then b(1), B(4), c(5). Descending reverses the groups but not the
    // ties: 5, 1, 4, 2, 3, 6. Each case runs with rows held by the list and by a source.
    void sortIsStableAndCaseInsensitive()
    {
        QFETCH(bool, fromSource);
        RecordingList list;
        Rows data;
        data.texts = {{"b", "1"}, {"A", "2"}, {"a", "3"}, {"B", "4"}, {"c", "5"}, {"a", "6"}};
        fill(list, data, fromSource);
        // Row 3 is "B" with tag 3; after the sort it is at index 4.
        list.Selected(3, true);
        list.SortedColumn(0);
        list.Sort();
        QCOMPARE(column(list, 1), QStringList({"2", "3", "6", "1", "4", "5"}));
        // The selection and the tags go with their rows.
        QCOMPARE(list.ListIndex(), 4);
        QCOMPARE(list.RowTag(4), QVariant(3));
        list.ColumnSortDirection(0, -1);
        list.Sort();
        QCOMPARE(column(list, 1), QStringList({"5", "1", "4", "2", "3", "6"}));

        // CompareRows decides when it answers; the rows it gets are those
        // of the order before the sort.
        QStringList seen;
        list.compare = [&](int row1, int row2, int, int &result) {
            const int a = list.Cell(row1, 1).toInt();
            const int b = list.Cell(row2, 1).toInt();
            seen << QString::number(a);
            // Orders by column 1 as numbers, ignoring column 0, so the order 1 to 6 shows that
            // this answer replaced the text comparison.
            result = a < b ? -1 : (a > b ? 1 : 0);
            return true;
        };
        list.ColumnSortDirection(0, 1);
        list.Sort();
        QCOMPARE(column(list, 1), QStringList({"1", "2", "3", "4", "5", "6"}));
        QVERIFY(!seen.isEmpty());
    }

    void appendedRowsMergeIntoTheSortOrder_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("ascending") << 1;
        QTest::newRow("descending") << -1;
    }
    // The first three rows come from a source and are sorted once; each batch is then added to
    // data, which the source reads by reference, and announced with rowSourceAppended. compare
    // counts calls but answers false, so the list's own comparison orders the rows.
    void appendedRowsMergeIntoTheSortOrder()
    {
        QFETCH(int, direction);
        RecordingList list;
        Rows data;
        data.texts = {{"b", "1"}, {"A", "2"}, {"d", "3"}};
        fill(list, data, true);
        list.ColumnSortDirection(0, direction);
        list.SortedColumn(0);
        list.Sort();
        // Selects the last row and keeps its tag to find it again after the merges.
        list.Selected(list.ListCount() - 1, true);
        const QVariant selectedTag = list.RowTag(list.ListIndex());
        // Only events from the appends are checked below.
        list.events.clear();
        int compared = 0;
        list.compare = [&compared](int, int, int, int &) {
            ++compared;
            return false;
        };
        // Batches arrive, each with ties against rows already shown.
        for (const QList<QStringList> &batch : QList<QList<QStringList>>{
                 {{"a", "4"}, {"c", "5"}, {"B", "6"}}, {{"e", "7"}}, {{"a", "8"}, {"0", "9"}, {"d", "10"}}}) {
            data.texts += batch;
            compared = 0;
            list.rowSourceAppended();
            // The new rows are sorted and merged: far fewer comparisons
            // than sorting every row again would make.
            QVERIFY(compared > 0);
        }
        // Where a stable sort of every row would put them.
        RecordingList reference;
        // Gets every row at once for one full sort to compare against.
        Rows all = data;
        fill(reference, all, true);
        reference.ColumnSortDirection(0, direction);
        reference.SortedColumn(0);
        reference.Sort();
        QCOMPARE(column(list, 1), column(reference, 1));
        // The selection stays with its row, and nothing reported a change.
        QCOMPARE(list.SelCount(), 1);
        QCOMPARE(list.RowTag(list.ListIndex()), selectedTag);
        QVERIFY(!list.events.contains(QStringLiteral("change")));
    }

    void holderRanksOrderRowsAsTheCellsWould_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("ascending") << 1;
        QTest::newRow("descending") << -1;
    }
    // Runs in both directions, comparing a list that reads cells with one that sorts only from
    // ranks.
    void holderRanksOrderRowsAsTheCellsWould()
    {
        QFETCH(int, direction);
        const QList<QStringList> all = {{"b", "1"}, {"A", "2"}, {"d", "3"}, {"a", "4"}, {"c", "5"},  {"B", "6"},
                                        {"e", "7"}, {"a", "8"}, {"0", "9"}, {"d", "10"}, {"Ä", "11"}};
        // The list compares the cells and tells the ranks it found.
        RecordingList reference;
        Rows referenceRows;
        referenceRows.texts = all;
        fill(reference, referenceRows, true);
        // Receives from RanksFound one rank per source row, indexed by row.
        std::vector<qint32> ranks;
        fw::ListboxRowSource told;
        told.RowCount = [&referenceRows] { return int(referenceRows.texts.size()); };
        told.CellText = [&referenceRows](int row, int column) { return referenceRows.texts.at(row).value(column); };
        told.RanksFound = [&ranks](int, const std::vector<qint32> &found) { ranks = found; };
        reference.setRowSource(told);
        reference.ColumnSortDirection(0, direction);
        reference.SortedColumn(0);
        reference.Sort();
        // One rank arrives for each of the 11 rows.
        QCOMPARE(ranks.size(), size_t(all.size()));
        // Texts equal but for their case share a rank; "0" < "a" < "b".
        QCOMPARE(ranks[1], ranks[3]);
        QCOMPARE(ranks[0], ranks[5]);
        // Row 8 is "0", row 3 is "a" and row 0 is "b".
        QVERIFY(ranks[8] < ranks[3] && ranks[3] < ranks[0]);

        // A list given those ranks sorts and merges batches without reading
        // a cell, into the order the comparison gave.
        RecordingList ranked;
        Rows rows;
        // rows starts as the first three of all.
        rows.texts = all.mid(0, 3);
        bool counting = false;
        int cellsRead = 0;
        fw::ListboxRowSource source;
        source.RowCount = [&rows] { return int(rows.texts.size()); };
        // Counts reads only while counting is on, that is during the sort and the appends.
        source.CellText = [&](int row, int column) {
            cellsRead += counting ? 1 : 0;
            return rows.texts.at(row).value(column);
        };
        // Hands over the reference ranks for the rows present now, so each growth of rows exposes
        // more of the same ranks; returning true lets the list order by them alone, as the zero
        // read count shows.
        source.SortRanks = [&rows, &ranks](int, std::vector<qint32> &out) {
            out.assign(ranks.begin(), ranks.begin() + rows.texts.size());
            return true;
        };
        ranked.ColumnCount(2);
        ranked.setRowSource(source);
        ranked.ColumnSortDirection(0, direction);
        ranked.SortedColumn(0);
        counting = true;
        ranked.Sort();
        // Grows from 3 rows to 6, 7 and 11, each batch merged by rank.
        for (const qsizetype end : {6, 7, 11}) {
            rows.texts = all.mid(0, end);
            ranked.rowSourceAppended();
        }
        counting = false;
        QCOMPARE(cellsRead, 0);
        QCOMPARE(column(ranked, 1), column(reference, 1));
        // Sorting again the other way: equal rows keep the order they had,
        // as with the cells compared.
        reference.ColumnSortDirection(0, -direction);
        reference.Sort();
        ranked.ColumnSortDirection(0, -direction);
        ranked.Sort();
        QCOMPARE(column(ranked, 1), column(reference, 1));
    }

    // Without a sorted column, appended rows go to the end in source order and the selection stays
    // on row 1; LastIndex is the last row, 3.
    void appendedRowsWithoutASortColumnKeepTheirPlaces()
    {
        RecordingList list;
        Rows data;
        data.texts = {{"b"}, {"a"}};
        fill(list, data, true);
        list.Selected(1, true);
        // Two rows are appended after the selected one.
        data.texts += QList<QStringList>{{"c"}, {"0"}};
        list.rowSourceAppended();
        QCOMPARE(column(list, 0), QStringList({"b", "a", "c", "0"}));
        QCOMPARE(list.ListIndex(), 1);
        QCOMPARE(list.LastIndex(), 3);
        // Fewer rows than before is a change of the rows, not an addition.
        data.texts.removeLast();
        data.texts.removeLast();
        data.texts.removeLast();
        list.rowSourceAppended();
        // Four rows become one, and the selection on row 1 is dropped.
        QCOMPARE(column(list, 0), QStringList({"b"}));
        QCOMPARE(list.SelCount(), 0);
    }

    // Expanding row 1 makes ExpandRow add its children at depth 1 right after it. A descending
    // sort orders rows within each level and carries children with their folder: z folder, its
    // children in reverse, m, a folder. Collapsing row 0, now z folder, removes its children and
    // reports index 0.
    void sortKeepsChildrenUnderTheirFolder()
    {
        RecordingList list;
        list.Hierarchical(true);
        list.AddRow({QStringLiteral("m")});
        list.AddFolder(QStringLiteral("z folder"));
        list.AddFolder(QStringLiteral("a folder"));
        list.Expanded(1, true);
        QCOMPARE(column(list, 0), QStringList({"m", "z folder", "child a", "child b", "a folder"}));
        QCOMPARE(list.RowDepth(2), 1);
        list.SortedColumn(0);
        list.ColumnSortDirection(0, -1);
        list.Sort();
        QCOMPARE(column(list, 0), QStringList({"z folder", "child b", "child a", "m", "a folder"}));
        list.Expanded(0, false);
        QCOMPARE(column(list, 0), QStringList({"z folder", "m", "a folder"}));
        QCOMPARE(list.events, QStringList({"expand 1", "collapse 0"}));
    }

    void editCellCommitsOrCancels_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("return commits") << int(Qt::Key_Return) << "new" << QStringList{"action 1,1"};
        QTest::newRow("escape cancels") << int(Qt::Key_Escape) << "two" << QStringList{};
        QTest::newRow("focus loss commits") << 0 << "new" << QStringList{"action 1,1"};
    }
    // Editing (1,1) scrolls it into view and opens a focused line editor holding the cell text,
    // selected, since typing "new" replaces it. Return, or moving focus to the other widget,
    // writes the text back and calls CellAction; Escape keeps "two" and reports nothing.
    // Afterwards no editor is open.
    void editCellCommitsOrCancels()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QStringList, events);
        QWidget window;
        // The window owns both widgets and deletes them with itself.
        auto *list = new RecordingList;
        auto *other = new QLineEdit;
        list->setParent(&window);
        other->setParent(&window);
        other->move(0, 150);
        list->resize(200, 100);
        list->DefaultRowHeight(20);
        list->ColumnCount(2);
        for (int row = 0; row < 8; ++row)
            list->AddRow({QStringLiteral("one"), QStringLiteral("two")});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->ScrollPosition(5);
        list->EditCell(1, 1);
        QCOMPARE(list->ScrollPosition(), 1); // scrolled to the cell
        QLineEdit *editor = list->activeCellEditor();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), QStringLiteral("two"));
        QTest::keyClicks(editor, QStringLiteral("new"));
        // A key of 0 stands for the focus-loss row.
        if (key != 0)
            QTest::keyClick(editor, Qt::Key(key));
        else
            other->setFocus(Qt::MouseFocusReason);
        // The editor is gone as soon as the key or the focus change is handled.
        QVERIFY(!list->activeCellEditor());
        QCOMPARE(list->Cell(1, 1), text);
        QCOMPARE(list->events, events);
    }

    // Drops are ignored until AcceptFileDrop(true). Then DropObject gets only the local file
    // paths, with the web URL left out, and plain text without URLs calls nothing.
    void filesDropOnlyWhenAccepted()
    {
        RecordingList list;
        list.resize(200, 100);
        list.AddRow({QStringLiteral("row")});
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl(QStringLiteral("https://example.org/")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
        dropOn(list, &mime, QPoint(5, 5));
        QVERIFY(list.events.isEmpty());
        list.AcceptFileDrop(true);
        dropOn(list, &mime, QPoint(5, 5));
        QCOMPARE(list.events, QStringList{"drop /tmp/a.txt,/tmp/b.txt"});
        QMimeData text;
        text.setText(QStringLiteral("plain"));
        dropOn(list, &text, QPoint(5, 5));
        QCOMPARE(list.events.size(), 1);
    }

    void rowsDragOutAndReorder_data()
    {
        QTest::addColumn<bool>("fromSource");
        QTest::newRow("rows") << false;
        QTest::newRow("source") << true;
    }
    // DragRow gives the carried text "row 3" for row 3. y 22 is two pixels into row 1 of 20-pixel
    // rows, so the new position is 1 and the parent -1. When refused nothing moves; when accepted,
    // r3 moves there, stays selected and keeps tag 3.
    void rowsDragOutAndReorder()
    {
        QFETCH(bool, fromSource);
        RecordingList list;
        list.DefaultRowHeight(20);
        list.resize(200, 200);
        Rows data;
        data.texts = {{"r0"}, {"r1"}, {"r2"}, {"r3"}};
        fill(list, data, fromSource);
        list.EnableDrag(true);
        list.EnableDragReorder(true);
        list.dragText = QStringLiteral("row ");
        list.ListIndex(3);
        const std::unique_ptr<QMimeData> carried = caughtDrag(list, 3);
        QVERIFY(carried);
        QCOMPARE(carried->text(), QStringLiteral("row 3"));

        // Dropped between rows 0 and 1: refused first, then moved.
        list.refuseReorder = true;
        dropOn(list, carried.get(), QPoint(5, 22));
        QCOMPARE(column(list, 0), QStringList({"r0", "r1", "r2", "r3"}));
        list.refuseReorder = false;
        dropOn(list, carried.get(), QPoint(5, 22));
        QCOMPARE(column(list, 0), QStringList({"r0", "r3", "r1", "r2"}));
        QCOMPARE(list.ListIndex(), 1);
        QCOMPARE(list.RowTag(1), QVariant(3));
        // DragReorderRows is called for both drops, the refused one included.
        QCOMPARE(list.events.filter("reorder"), QStringList({"reorder 1,-1", "reorder 1,-1"}));
        // Each drag of its own rows ends with a drop of no file, after the
        // rows have moved, so the holder can store their order.
        QCOMPARE(list.events.filter("drop"), QStringList({"drop ", "drop "}));
        QCOMPARE(list.events.last(), QStringLiteral("drop "));
        // Another list's rows do not reorder this one.
        RecordingList stranger;
        stranger.EnableDragReorder(true);
        // The carried data came from list, so stranger neither reorders nor reports a drop.
        dropOn(stranger, carried.get(), QPoint(5, 5));
        QVERIFY(stranger.events.isEmpty());
    }

    void reorderAfterTheHolderTookRows()
    {
        // The holder takes a row away while answering the drop and leaves
        // the move to the list: the dragged row lands at the new end, and
        // no row is lost.
        RecordingList list;
        list.DefaultRowHeight(20);
        list.resize(200, 200);
        for (const char *text : {"r0", "r1", "r2", "r3"})
            list.AddRow({QString::fromLatin1(text)});
        list.EnableDragReorder(true);
        // Removes the last row, r3, from within the drop.
        list.beforeReorder = [&list] { list.RemoveRow(3); };
        list.ListIndex(0);
        const std::unique_ptr<QMimeData> carried = caughtDrag(list, 0);
        QVERIFY(carried);
        // y 85 is below the four rows, so position 4 is reported; beforeReorder then removes r3,
        // and r0 ends last of the three rows left.
        dropOn(list, carried.get(), QPoint(5, 4 * 20 + 5));
        QCOMPARE(list.events.filter("reorder"), QStringList{"reorder 4,-1"});
        QCOMPARE(column(list, 0), QStringList({"r1", "r2", "r0"}));
    }

    // With CellType 2 on cell (0,0), a click at x 10 sets CellCheck and reports one CellAction. A
    // second click further along the row leaves it checked and reports only Change.
    void checkboxCellsToggleOnce()
    {
        RecordingList list;
        list.DefaultRowHeight(20);
        list.resize(200, 100);
        list.AddRow({QStringLiteral("a")});
        list.CellType(0, 0, 2);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // (10, 10) lies inside row 0.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(list.CellCheck(0, 0));
        QCOMPARE(list.events, QStringList{"action 0,0"});
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(100, 10));
        QVERIFY(list.CellCheck(0, 0));
        QCOMPARE(list.events, QStringList({"action 0,0", "change"}));
    }

    void rowsRemovedWhileAPressIsHandled_data()
    {
        QTest::addColumn<bool>("inMouseDown");
        QTest::addColumn<int>("button");
        QTest::newRow("MouseDown empties the list") << true << int(Qt::LeftButton);
        QTest::newRow("MouseDown empties the list, right button") << true << int(Qt::RightButton);
        QTest::newRow("CellClick removes the clicked row") << false << int(Qt::LeftButton);
    }
    void rowsRemovedWhileAPressIsHandled()
    {
        // The holder answers false after taking rows away: the list has
        // nothing left to select there, and must not reach for the row.
        QFETCH(bool, inMouseDown);
        QFETCH(int, button);
        RecordingList list;
        list.DefaultRowHeight(20);
        list.resize(200, 100);
        for (int row = 0; row < 3; ++row)
            list.AddRow({QString::number(row)});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        if (inMouseDown) {
            list.mouseDown = [&list](int, int) {
                list.DeleteAllRows();
                return false;
            };
        } else {
            // Removes the very row being clicked, then declines the press.
            list.cellClick = [&list](int row, int) {
                list.RemoveRow(row);
                return false;
            };
        }
        // y 50 is row 2 of 20-pixel rows.
        QTest::mouseClick(list.viewport(), Qt::MouseButton(button), {}, QPoint(10, 2 * 20 + 10));
        // MouseDown empties the list, while CellClick removes row 2 only, leaving 2; either way no
        // row is selected.
        QCOMPARE(list.ListCount(), inMouseDown ? 0 : 2);
        QCOMPARE(list.SelCount(), 0);
    }

    void repaintsWhenItsWindowChangesActivation()
    {
        // The painters draw an active and an inactive look, whatever the
        // palette says.
        RecordingList list;
        list.setFocusPolicy(Qt::NoFocus); // no focus change to repaint it
        list.resize(100, 60);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // Waits for the first paint, then gives another window activation; the count must rise
        // without any focus change.
        QTRY_VERIFY(list.backgrounds > 0);
        const int before = list.backgrounds;
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(list.backgrounds > before);
    }

    // Rows, columns, tags and the index outside the single row and column throw
    // OutOfBoundsException; ListIndex(-1) is accepted and reads back as -1.
    void outOfRangeRowsRaise()
    {
        RecordingList list;
        list.AddRow({QStringLiteral("a")});
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.Cell(1, 0));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.RowTag(-1));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.ListIndex(2));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.Cell(0, -1));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.CellBold(0, 1));
        list.ListIndex(-1);
        QCOMPARE(list.ListIndex(), -1);
    }
};

QTEST_MAIN(TestListbox)
#include "tst_listbox.moc"
