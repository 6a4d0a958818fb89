// SPDX-License-Identifier: GPL-3.0-or-later
// Where the sidebar list draws, and what: indents, column widths and the
// pixels of its painting styles.
#include "picturetest_helper.h"
#include "platform/system/FWErrors.h"
#include "sidebartest_helper.h"
#include "ui/services/CoreBasicUIServices.h"

#include <QHeaderView>
#include <QTest>

namespace {

// Installed as the highlight colours in initTestCase, so the selected-row pixels in stripedStyle
// can be compared exactly rather than against a system colour.
const QColor kDarkHighlight(0x38, 0x75, 0xD7);
const QColor kInactiveHighlight(0xCA, 0xCA, 0xCA);

// QColor::fromRgb with a QRgb ignores the alpha byte, so 0xF2F2F2 gives an opaque grey that
// compares equal to a pixel read from an RGB32 render.
QColor rgb(quint32 value)
{
    return QColor::fromRgb(value);
}

// Whether the rectangle holds a pixel of the colour, give or take the
// tolerance in each channel.
bool holds(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 0)
{
    // QRect's right and bottom are inclusive, so both loops run to them. An empty rectangle
    // returns false, the first match returns at once, and alpha is never compared.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// The width of a heading as the list's heading row draws it.
double headingWidth(SidebarListbox &list, int column)
{
    // Measures with the font of the list's QHeaderView child, not the cell font. The heading row
    // can be larger than the cells, as adjustedWidthsFollowTheCells checks.
    return QFontMetricsF(list.findChild<QHeaderView *>()->font()).horizontalAdvance(list.Heading(column));
}

QRect rowBand(int row, int left, int right)
{
    // Assumes rows 20 pixels high from the top: row 2 covers y 40 to 59 between the given x
    // bounds, both inclusive.
    return QRect(QPoint(left, row * 20), QPoint(right, row * 20 + 19));
}

// Each value picks one setup branch in indents(). The data table stores it as an int because QTest
// columns take plain types.
enum class Indent {
    Levels,
    LevelsSkipDefault,
    LevelsHeader,
    Checkbox,
    Picture,
    RightAligned,
    PinnedHeader,
    FrameworkCheckbox,
    RoundedSelected,
    AddedWithIndent
};

} // namespace

class TestSidebarPaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every test slot, so all renders share the two highlight colours above.
    void initTestCase()
    {
        CoreBasicUI::setDarkHighlightColor(kDarkHighlight);
        CoreBasicUI::setInactiveHighlightColor(kInactiveHighlight);
    }

    // The expected columns feed AbsoluteCellIndentTVX, AbsoluteCellTextIndentTVX,
    // AbsoluteCellTextRightIndentTVX and GetRowCellIndent, in that order, for row 1.
    void indents_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("right");
        // rowCell: where a holder's own drawing starts (GetRowCellIndent).
        QTest::addColumn<int>("rowCell");
        // Skipping the default indent takes 12 off both the content and row-cell indents (56 to
        // 44, 16 to 4). A header row at level 2 gets the same 44 and 4 without the flag.
        QTest::newRow("hierarchical, level 2, source list") << int(Indent::Levels) << 0 << 56 << 56 << 0 << 16;
        QTest::newRow("the same without the default indent")
            << int(Indent::LevelsSkipDefault) << 0 << 44 << 44 << 0 << 4;
        QTest::newRow("the same on a header row") << int(Indent::LevelsHeader) << 0 << 44 << 44 << 0 << 4;
        // The checkbox pushes the text 20 past the content start (4 to 24), and the row-cell
        // indent follows to 24.
        QTest::newRow("checkbox in column 1") << int(Indent::Checkbox) << 1 << 4 << 24 << 0 << 24;
        QTest::newRow("row picture in column 0") << int(Indent::Picture) << 0 << 4 << 24 << 0 << 4;
        // With right alignment the checkbox moves no text indent: text stays at 4, and the right
        // indent becomes 4.
        QTest::newRow("right-aligned column") << int(Indent::RightAligned) << 1 << 4 << 4 << 4 << 24;
        QTest::newRow("under the pinned header") << int(Indent::PinnedHeader) << 1 << 4 << 4 << 0 << 24;
        QTest::newRow("framework checkbox cell") << int(Indent::FrameworkCheckbox) << 1 << 24 << 24 << 0 << 4;
        // The rounded selected style adds 9 on the outer side only: the text indent becomes 13 in
        // the first column, and the right indent becomes 9 in the last.
        QTest::newRow("rounded style, selected, first column")
            << int(Indent::RoundedSelected) << 0 << 4 << 13 << 0 << 4;
        QTest::newRow("rounded style, selected, last column") << int(Indent::RoundedSelected) << 1 << 4 << 4 << 9 << 4;
        // The 10 is the indent argument InsertRowSmartTVX receives in the AddedWithIndent branch,
        // added to 4 + 12.
        QTest::newRow("added with an indent, source list")
            << int(Indent::AddedWithIndent) << 0 << 16 << 16 << 0 << 4 + 12 + 10;
    }
    void indents()
    {
        QFETCH(int, kind);
        QFETCH(int, column);
        QFETCH(int, content);
        QFETCH(int, text);
        QFETCH(int, right);
        QFETCH(int, rowCell);
        // Three 20-pixel rows fit in 60 pixels of five, so the list can scroll, which the
        // PinnedHeader case relies on.
        SidebarListbox list;
        list.DefaultRowHeight(20);
        list.resize(200, 60);
        fillSidebar(list, {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}, {"i", "j"}}, false);
        const int row = 1;
        switch (Indent(kind)) {
        case Indent::Levels:
        case Indent::LevelsSkipDefault:
        case Indent::LevelsHeader:
            list.Hierarchical(true);
            list.BackgroundStyle(2);
            list.RowLevelTVX(row, 2);
            // SkipDefaultIndent is a plain field, set false for the other two level cases so only
            // LevelsSkipDefault loses the 12.
            list.SkipDefaultIndent = Indent(kind) == Indent::LevelsSkipDefault;
            list.RowIsHeader(row, Indent(kind) == Indent::LevelsHeader);
            break;
        case Indent::Checkbox:
            list.CellHasCheckBoxTVX(row, 1, true);
            break;
        case Indent::Picture:
            list.RowPictureRetina(row, solidPair(16, 16, Qt::red));
            break;
        case Indent::RightAligned:
            list.ColumnAlignment(1, 3);
            list.CellHasCheckBoxTVX(row, 1, true);
            break;
        case Indent::PinnedHeader:
            // Row 0 becomes the whole-list header, and scrolling to row 1 makes row 1 the first
            // visible row. The QCOMPARE confirms the scroll took before the indents are read.
            list.ActualRowIsEntireListHeaderTVX(0, true);
            list.ScrollPosition(row);
            QCOMPARE(list.ScrollPosition(), row);
            list.CellHasCheckBoxTVX(row, 1, true);
            break;
        case Indent::FrameworkCheckbox:
            list.CellType(row, 1, 2);
            break;
        case Indent::RoundedSelected:
            list.BackgroundStyle(9);
            // Selects row 1, so the indents are those of a selected row in style 9.
            list.ListIndex(row);
            break;
        case Indent::AddedWithIndent:
            list.BackgroundStyle(2);
            // Inserts at row 1, so the queried row is the new one with indent 10, not the filled
            // row that moves down.
            list.InsertRowSmartTVX(row, QStringLiteral("x"), false, QVariant(), nullptr, 10, false);
            break;
        }
        QCOMPARE(list.AbsoluteCellIndentTVX(row, column), content);
        QCOMPARE(list.AbsoluteCellTextIndentTVX(row, column), text);
        QCOMPARE(list.AbsoluteCellTextRightIndentTVX(row, column), right);
        QCOMPARE(list.GetRowCellIndent(row, column), rowCell);
        // Out-of-range queries answer 0 instead of failing: column 2 in a two-column list, and row
        // -1.
        QCOMPARE(list.AbsoluteCellIndentTVX(row, 2), 0);
        QCOMPARE(list.AbsoluteCellTextIndentTVX(-1, column), 0);
        QCOMPARE(list.GetRowCellIndent(-1, column), 0);
    }

    void columnWidths()
    {
        SidebarListbox list;
        // Without border and vertical scroll bar the three widths 120 + 40 + 300 fill the 460
        // width exactly, as GetTotalColumnWidths confirms.
        list.Border(false);
        list.ScrollBarVertical(false);
        list.resize(460, 100);
        list.ColumnCount(3);
        list.ColumnWidths(QStringLiteral("120,40,300"));
        // Only column 1 changes (40 to 50) when GetActualColumnWidths is given 50; 120 and 300
        // come back as set.
        QCOMPARE(list.GetActualColumnWidths(50), QStringLiteral("120,50,300"));
        QCOMPARE(list.GetTotalColumnWidths(), 460);

        // An empty list keeps its widths unless a heading needs more.
        list.Heading(-1, QStringLiteral("A\tA heading that needs far more room\tC"));
        list.AdjustColumnWidths();
        // Worked: a heading measuring 200.3 gives max(212.3, 36) + 4 = 216.3, truncated to 216.
        // The 40 - 4 floor keeps a short heading at the column's 40 (36 + 4).
        const int heading = int(qMax(headingWidth(list, 1) + 12, 40.0 - 4) + 4);
        QCOMPARE(list.ColumnWidths(), QStringLiteral("120,%1,300").arg(heading));

        // The minimum is applied last.
        list.MaxWidthActual(2, 50);
        list.MinWidthActual(2, 70);
        list.AdjustColumnWidths();
        QCOMPARE(list.WidthActual(2), 70);

        // Integer division: 100 / 18 is 5, since the sixth row would not fit whole.
        QCOMPARE(list.VisibleRowCountTVX(), 100 / list.RowHeight());
        list.DefaultRowHeight(18);
        QCOMPARE(list.VisibleRowCountTVX(), 5);
    }

    void longListsAreFittedToTheirLongestTexts()
    {
        SidebarListbox list;
        list.resize(400, 100);
        QImage scratch(1, 1, QImage::Format_RGB32);
        Graphics measure(&scratch);
        measure.setTextFont(list.CellTextFont());
        measure.setTextSize(list.CellTextSize());
        // Worked: a text 60.5 wide gives int(68.5) = 68, then 72 with the column's extra 4.
        const auto fitted = [&measure](const QString &text) { return int(4 + measure.stringWidth(text) + 4) + 4; };
        // A wide text of few characters among many narrow ones of more.
        const QString narrow = QStringLiteral("iiiiiiiiii");
        const QString wide = QStringLiteral("WWWWWWW");
        // The premise of the test: the 7 Ws must measure wider than the 10 is, or the two cases
        // below would not differ.
        QVERIFY(measure.stringWidth(wide) > measure.stringWidth(narrow));
        // Exactly 2,000 rows, the largest count at which every cell is still measured; only row 10
        // holds the wide text.
        QList<QStringList> rows(2000, QStringList{narrow});
        rows[10] = {wide};
        list.Heading(0, QStringLiteral("H"));

        // Up to 2,000 rows every cell is measured.
        fillSidebar(list, rows, true);
        list.AdjustColumnWidths();
        QCOMPARE(list.WidthActual(0), fitted(wide));

        // Past that, only the 200 longest texts: the wide one is not among
        // them.
        rows.append(QStringList{narrow});
        // At 2,001 rows the 200 longest texts by character count are all 10-character narrow ones,
        // so the 7-character wide text is skipped and the column fits the narrow width.
        fillSidebar(list, rows, true);
        list.AdjustColumnWidths();
        QCOMPARE(list.WidthActual(0), fitted(narrow));
    }

    void rowsOfASourceShareOnePicture()
    {
        SidebarListbox list;
        fillSidebar(list, {{"a"}, {"b"}}, true);
        // The pictures carry no images; they are compared as shared pointers, so only their
        // identity matters.
        const PictureTVXPtr picture = std::make_shared<PictureTVX>(nullptr, nullptr);
        list.setSourceRowPicture(picture);
        QCOMPARE(list.RowPictureRetina(0, true), picture);
        QCOMPARE(list.RowPictureRetina(1, true), picture);
        // A row's own picture still wins.
        const PictureTVXPtr own = std::make_shared<PictureTVX>(nullptr, nullptr);
        list.RowPictureRetina(1, own);
        QCOMPARE(list.RowPictureRetina(1, true), own);
    }

    void adjustedWidthsFollowTheCells()
    {
        SidebarListbox list;
        list.resize(400, 100);
        // The cells in the small font, as in the record tables; the
        // headings are drawn in the heading row's larger one.
        list.CellTextFont(QStringLiteral("SmallSystem"));
        fillSidebar(list, {{"short", "x"}, {"a longer text", "y"}}, false);
        list.Heading(-1, QStringLiteral("Longest heading of them all\tB"));
        // The last cell measured is bold: the heading is still measured
        // in the regular weight.
        list.CellBold(1, 1, true);
        // Returning true replaces the measured width of row 0, column 1 with 90; every other cell
        // is measured. Column 1 thus ends at 90 + 4 = 94.
        list.on.GetCustomCellWidth = [](qint32 row, qint32 column, qint32 &width) {
            if (row == 0 && column == 1) {
                width = 90;
                return true;
            }
            return false;
        };
        list.AdjustColumnWidths();
        QImage scratch(1, 1, QImage::Format_RGB32);
        Graphics measure(&scratch);
        measure.setTextFont(list.CellTextFont());
        measure.setTextSize(list.CellTextSize());
        // Same padding as a measured cell: 4 on each side of the text, in the cell font set above.
        const int longText = int(4 + measure.stringWidth(QStringLiteral("a longer text")) + 4);
        const int heading0 = int(headingWidth(list, 0) + 12);
        // Premise: the heading font must be wider than the cell font for this check to tell the
        // two apart.
        QVERIFY(headingWidth(list, 0) > measure.stringWidth(list.Heading(0)));
        // Column 0 takes the wider of heading + 12 and the longest text with its padding, then the
        // extra 4 every adjusted column gets.
        QCOMPARE(list.WidthActual(0), qMax(heading0, longText) + 4);
        QCOMPARE(list.WidthActual(1), 90 + 4);
    }

    void stripedStyle_data() { addBothForms(); }
    void stripedStyle()
    {
        QFETCH(bool, fromSource);
        SidebarListbox list;
        list.BackgroundStyle(1);
        list.HasRightBorder(true);
        fillSidebar(list, {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"Section", ""}}, fromSource);
        list.RowIsHeader(3, true);
        list.ColumnWidths(QStringLiteral("100,*"));
        // Rows are 20 high here, so y 10, 30, 50 and 70 land in rows 0 to 3.
        showActive(list, 200, 120);
        list.ListIndex(2);
        QImage image = rendered(list);
        // Even rows are grey F2F2F2 and odd rows white; row 2 at y 50 is selected instead.
        QCOMPARE(image.pixelColor(90, 10), rgb(0xF2F2F2));
        QCOMPARE(image.pixelColor(150, 30), rgb(0xFFFFFF));
        QCOMPARE(image.pixelColor(90, 50), kDarkHighlight);
        // A header row: the blue gradient under its top line.
        QCOMPARE(image.pixelColor(90, 60), rgb(0x68788C));
        // y 70 lies half-way into the header row (60 to 79); the gradient there is a mix, not a
        // plain hex value.
        QCOMPARE(image.pixelColor(90, 70), QColor(0x62, 0x76, 0x8C));
        // Rows past the end go on striping.
        QCOMPARE(image.pixelColor(90, 90), rgb(0xF2F2F2));
        QCOMPARE(image.pixelColor(90, 110), rgb(0xFFFFFF));
        // The right border closes the last column.
        QCOMPARE(image.pixelColor(199, 10), rgb(0xC3C3C3));
        QCOMPARE(image.pixelColor(199, 110), rgb(0xC3C3C3));
        // x 99 is the last pixel of the 100-wide column 0. It stays stripe grey, so only the right
        // edge at x 199 gets the border colour.
        QCOMPARE(image.pixelColor(99, 10), rgb(0xF2F2F2));
        // Black text on ordinary rows, white on the focused selection.
        QVERIFY(holds(image, rowBand(0, 4, 20), Qt::black, 40));
        QVERIFY(holds(image, rowBand(2, 4, 20), Qt::white, 40));

        // Without the focus the selection takes the inactive colour.
        list.HasFocus = false;
        image = rendered(list);
        QCOMPARE(image.pixelColor(90, 50), kInactiveHighlight);
        QVERIFY(!holds(image, rowBand(2, 4, 20), Qt::white, 40));
    }

    void pinnedHeaderLooksLikeAColumnHeader_data() { addBothForms(); }
    void pinnedHeaderLooksLikeAColumnHeader()
    {
        QFETCH(bool, fromSource);
        SidebarListbox list;
        list.BackgroundStyle(1);
        QList<QStringList> rows{{"Name", "Size"}};
        for (int i = 0; i < 20; ++i)
            rows << QStringList{QStringLiteral("row %1").arg(i), QString::number(i)};
        fillSidebar(list, rows, fromSource);
        // Row 0 is both the whole-list header and a header row, so it is drawn pinned at the top
        // however far the list scrolls.
        list.ActualRowIsEntireListHeaderTVX(0, true);
        list.RowIsHeader(0, true);
        list.ColumnWidths(QStringLiteral("100,*"));
        showActive(list, 200, 100);
        int updates = 0;
        // Counts scroll bar updates; the scroll to row 5 must cause at least one.
        list.on.UpdateScrollbar = [&] { ++updates; };
        list.ScrollPosition(5);
        list.CellHasCheckBoxTVX(5, 1, true);
        QStringList texts;
        // Returning false lets the list draw its own text too. The handler only records which
        // cells were painted, in paint order.
        list.on.CellTextPaint = [&](Graphics &, qint32 row, qint32 column, qint32, qint32) {
            texts << QStringLiteral("%1,%2").arg(row).arg(column);
            return false;
        };
        const QImage image = rendered(list);
        QVERIFY(updates >= 1);
        // Row 5 shows row 0's text as a column header: light bands, the
        // bottom line, no checkbox.
        QCOMPARE(texts.mid(0, 2), QStringList({"0,0", "0,1"}));
        QCOMPARE(image.pixelColor(90, 19), rgb(0xA6A6A6));
        QCOMPARE(image.pixelColor(90, 0), rgb(0xFFFFFF));
        QCOMPARE(image.pixelColor(199, 5), rgb(0xC1C1C1));
        // Row 5 has a checkbox in column 1, at x 104 to 119, but the pinned header covers it, so
        // no checkbox blue appears there.
        QVERIFY(!holds(image, QRect(104, 2, 16, 16), rgb(0x2F72D8), 30));
        // Sorted by the second column: blue, with its arrow.
        list.SortedColumn(1);
        const QImage sorted = rendered(list);
        QCOMPARE(sorted.pixelColor(150, 0), rgb(0x7CA2E2));
        // The sort arrow lies near the right end of column 1, within x 182 to 191.
        QVERIFY(holds(sorted, QRect(182, 5, 10, 10), rgb(0x285AAC)));
    }

    void sourceListStyle_data() { addBothForms(); }
    void sourceListStyle()
    {
        QFETCH(bool, fromSource);
        SidebarListbox list;
        list.BackgroundStyle(2);
        // Row 0 is a header, rows 1 and 2 carry badges (88 and "new"), and row 2 is selected once
        // shown.
        fillSidebar(list, {{"Lists"}, {"Customers"}, {"Friends"}, {"Staff"}}, fromSource);
        list.RowIsHeader(0, true);
        list.RowShowCount(1, true);
        list.RowCountBoxValue(1, 88);
        list.RowShowCount(2, true);
        list.RowCountBoxValue(2, QStringLiteral("new"));
        showActive(list, 200, 120);
        list.ListIndex(2);
        QImage image = rendered(list);
        // The tinted fill everywhere, rows past the end too.
        QCOMPARE(image.pixelColor(150, 10), rgb(0xCCD3DD));
        QCOMPARE(image.pixelColor(150, 110), rgb(0xCCD3DD));
        // The header's text in its small bold grey.
        QVERIFY(holds(image, rowBand(0, 10, 80), rgb(0x728291), 30));
        // The selection gradient: its top line, then half-way.
        QCOMPARE(image.pixelColor(100, 40), rgb(0xA1B1C9));
        QCOMPARE(image.pixelColor(100, 50), QColor(0x98, 0xAA, 0xC6));
        // Badges: blue-grey pill with white text, white pill with blue
        // text on the selection.
        QVERIFY(holds(image, rowBand(1, 120, 199), rgb(0x8898BC)));
        QVERIFY(holds(image, rowBand(1, 120, 199), rgb(0xFFFFFF), 30));
        QVERIFY(holds(image, rowBand(2, 120, 199), rgb(0xFFFFFF)));
        QVERIFY(holds(image, rowBand(2, 120, 199), rgb(0x4289D6), 40));
        QVERIFY(!holds(image, rowBand(2, 120, 199), rgb(0x8898BC)));

        // The drop target: a blue ring round a pale inside, solid when the
        // row is selected as well.
        list.SetHighlightRow(3);
        image = rendered(list);
        QCOMPARE(image.pixelColor(100, 60), rgb(0x4D73D4));
        QCOMPARE(image.pixelColor(100, 61), rgb(0x4D73D4));
        QCOMPARE(image.pixelColor(150, 70), rgb(0xCFDFF3));
        QCOMPARE(list.GetHighlightRow(), 3);
        // Row 2 is both drop target and selected, so its middle at y 50 is the solid ring colour,
        // not the selection gradient.
        list.SetHighlightRow(2);
        image = rendered(list);
        QCOMPARE(image.pixelColor(100, 50), rgb(0x4D73D4));
        // A drop target that is not selected shows its badge highlighted.
        list.ListIndex(3);
        image = rendered(list);
        QVERIFY(holds(image, rowBand(2, 120, 199), rgb(0x4289D6), 40));

        // Inactive look: grey fill and grey selection.
        list.SetHighlightRow(-1);
        list.setEnabled(false);
        image = rendered(list);
        QCOMPARE(image.pixelColor(150, 10), rgb(0xE8E8E8));
        QCOMPARE(image.pixelColor(100, 60), rgb(0xA8A8A8));
    }

    // The row gradients line by line, at heights where mixing the two
    // colours another way than channel = i / H x bottom + (H - i) / H x top
    // lands one below in a channel.
    void rowGradientLines_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("line");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("selection, 20 high, under the top line") << 2 << false << 20 << 1 << rgb(0xADBCD5);
        QTest::newRow("selection, 20 high, last line") << 2 << false << 20 << 19 << rgb(0x8298B7);
        QTest::newRow("selection, 18 high, line 6") << 2 << false << 18 << 6 << QColor(160, 177, 203);
        QTest::newRow("selection, 21 high, line 7") << 2 << false << 21 << 7 << QColor(160, 177, 203);
        QTest::newRow("header row, 25 high, line 24") << 1 << true << 25 << 24 << QColor(69, 92, 116);
    }
    void rowGradientLines()
    {
        QFETCH(int, style);
        QFETCH(bool, header);
        QFETCH(int, rowHeight);
        QFETCH(int, line);
        QFETCH(QColor, colour);
        SidebarListbox list;
        list.BackgroundStyle(style);
        fillSidebar(list, {{"a"}, {"b"}}, false);
        showActive(list, 100, 60);
        // Set after showing, so the render picks up the new height; line is a y inside row 0.
        list.DefaultRowHeight(rowHeight);
        if (header)
            list.RowIsHeader(0, true);
        else
            list.ListIndex(0);
        // Left of the text, which starts at 4.
        QCOMPARE(rendered(list).pixelColor(1, line), colour);
    }

    void holderDrawingAndText()
    {
        SidebarListbox list;
        list.BackgroundStyle(1);
        fillSidebar(list, {{"WWWW"}, {"WWWW"}}, false);
        // Fills the whole cell red for every row, but answers true only for row 0. The text checks
        // below show the list still draws its text on both.
        list.on.CellBackgroundPaint = [](Graphics &g, qint32 row, qint32) {
            g.setForeColor(Qt::red);
            g.fillRect(0, 0, g.width(), g.height());
            return row == 0;
        };
        // True on row 1 means the handler drew the text itself, so the list draws none there; row
        // 0 gets the list's black text.
        list.on.CellTextPaint = [](Graphics &, qint32 row, qint32, qint32, qint32) { return row == 1; };
        showActive(list, 200, 60);
        const QImage image = rendered(list);
        // The holder's fill, and the list's text over it however the
        // background handler answered; no text where the text handler drew.
        QCOMPARE(image.pixelColor(150, 10), QColor(Qt::red));
        QVERIFY(holds(image, rowBand(0, 4, 60), Qt::black, 60));
        QVERIFY(!holds(image, rowBand(1, 4, 60), Qt::black, 60));
    }

    void otherStylesPaint_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("plainRow");
        // plainRow is the colour at the middle of row 2 (y 50). Row 2 is neither a header (rows 0
        // and 4), the selection (row 3) nor the drop target (row 5).
        QTest::newRow("3 dark") << 3 << rgb(0x262626);
        QTest::newRow("4 dark blue-grey") << 4 << rgb(0x202630);
        QTest::newRow("5 dark blue-grey, capsule") << 5 << rgb(0x202630);
        // Style 6 draws every row as a header, so the plain row shows the header colour seen
        // half-way down a header in stripedStyle.
        QTest::newRow("6 every row a header") << 6 << QColor(0x62, 0x76, 0x8C);
        QTest::newRow("7 messages") << 7 << rgb(0xEFEFEF);
        QTest::newRow("8 minimal") << 8 << rgb(0xFFFFFF);
        QTest::newRow("9 rounded minimal") << 9 << rgb(0xF2F2F2);
        QTest::newRow("0 plain") << 0 << rgb(0xFFFFFF);
    }
    void otherStylesPaint()
    {
        QFETCH(int, style);
        QFETCH(QColor, plainRow);
        SidebarListbox list;
        list.BackgroundStyle(style);
        list.ShowGridLines(true);
        list.HasRightBorder(true);
        QList<QStringList> rows{{"Name", "Count"}};
        for (int i = 0; i < 8; ++i)
            rows << QStringList{QStringLiteral("row %1").arg(i), QString::number(i)};
        fillSidebar(list, rows, false);
        list.ActualRowIsEntireListHeaderTVX(0, true);
        list.RowIsHeader(0, true);
        list.RowIsHeader(4, true);
        list.CellHasCheckBoxTVX(3, 1, true);
        list.CellCheck(3, 1, true);
        list.RowShowCount(1, true);
        list.RowCountBoxValue(1, 12);
        list.RowShowCount(3, true);
        list.RowCountBoxValue(3, 3);
        list.SortedColumn(1);
        list.ColumnWidths(QStringLiteral("100,*"));
        showActive(list, 240, 200);
        list.ListIndex(3);
        list.SetHighlightRow(5);
        const QImage image = rendered(list);
        QCOMPARE(image.pixelColor(90, 2 * 20 + 10), plainRow);
        // Something of every kind was drawn: more than a handful of colours.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY(colours.size() > 8);
    }

    // Column 1 starts at x 100, and the checkbox sits 4 in, so its 16-pixel box spans x 104 to
    // 119, y 2 to 17.
    void checkboxPictures()
    {
        SidebarListbox list;
        fillSidebar(list, {{"a", "b"}}, false);
        list.CellHasCheckBoxTVX(0, 1, true);
        list.ColumnWidths(QStringLiteral("100,*"));
        list.BackgroundStyle(1);
        showActive(list, 200, 40);
        QVERIFY(!holds(rendered(list), QRect(104, 2, 16, 16), rgb(0x2F72D8), 30));
        list.CellCheck(0, 1, true);
        QVERIFY(holds(rendered(list), QRect(104, 2, 16, 16), rgb(0x2F72D8), 40));
        list.BackgroundStyle(4);
        // Style 4 draws the checked box in a darker blue than style 1.
        QVERIFY(holds(rendered(list), QRect(104, 2, 16, 16), rgb(0x1C4284), 40));
    }
};

// QTEST_MAIN supplies main, which runs every private slot with its _data rows.
QTEST_MAIN(TestSidebarPaint)
#include "tst_sidebarpaint.moc"
