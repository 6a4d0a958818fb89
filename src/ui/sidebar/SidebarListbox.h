// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ListSortRule.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Listbox.h"
#include "ui/services/PictureTVX.h"
#include "ui/sidebar/SidebarListboxCellData.h"
#include "ui/sidebar/SidebarListboxData.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QMenu;

// The list behind nearly every list of the program. It draws every cell
// itself and adds header rows that are never selected, a whole-list header
// pinned to the first visible line, count badges, cell checkboxes, indent
// levels, row pictures supplied on demand, background styles, type-ahead,
// column resizing from inside the rows, dragging rows out as text and typed
// sorting.
//
// Each row carries a SidebarListboxData and each cell asked about a
// SidebarListboxCellData in the framework list's own tags; RowTag and
// CellTag read and write the holder's tags inside them, so sorting,
// reordering and removing rows need no bookkeeping. With a row source the
// rows that nobody set anything on have no record: they read as default
// rows whose tag is the source's.
//
// Holders get the events through `on`; an event without a handler counts as
// false (or nil, or no change), and the list applies its own default.
class SidebarListbox : public fw::Listbox
{
    Q_OBJECT

public:
    explicit SidebarListbox(QWidget *parent = nullptr);

    struct Handlers
    {
        std::function<bool(const QString &key)> KeyDown;
        std::function<void()> Change;
        std::function<void()> DoubleClick;
        std::function<void()> Open;
        std::function<bool(Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y)> CellTextPaint;
        std::function<bool(Graphics &g, qint32 row, qint32 column)> CellBackgroundPaint;
        std::function<PictureTVXPtr(qint32 row)> GetCustomRowIcon;
        std::function<bool(qint32 newPosition, qint32 parentRow)> DragReorderRows;
        std::function<bool(qint32 x, qint32 y, qint32 columnX, qint32 row, qint32 column)> MouseDown;
        std::function<void(qint32 x, qint32 y)> MouseUp;
        std::function<void(qint32 x, qint32 y)> MouseDrag;
        std::function<bool(qint32 row, qint32 column, qint32 x, qint32 y)> CellClick;
        std::function<void(qint32 row)> CollapseRow;
        std::function<bool(fw::DragItem &drag, qint32 row)> DragRow;
        std::function<bool(qint32 row1, qint32 row2, qint32 column, qint32 &result)> CompareRows;
        std::function<bool(qint32 row, qint32 column, qint32 &width)> GetCustomCellWidth;
        std::function<void(qint32 x, qint32 y)> MouseMove;
        std::function<bool(QMenu &base, qint32 x, qint32 y)> ConstructContextualMenu;
        std::function<bool(qint32 column)> HeaderPressed;
        std::function<void(qint32 row)> ExpandRow;
        std::function<void(const QString &key)> KeyUp;
        std::function<void(qint32 row, qint32 column)> CellAction;
        std::function<void()> UpdateScrollbar;
        std::function<bool(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY)> MouseWheel;
        // Framework events the list leaves to its holder.
        std::function<bool(qint32 column)> SortColumn;
        std::function<void(const QStringList &files)> DropObject;
        std::function<bool(QAction *item)> ContextualMenuAction;
    };
    Handlers on;

    // --- computed properties; writing any but ColumnsResizableFromRows
    // repaints every cell.
    // 1 striped, 2 source list, 3 dark, 4 and 5 dark blue-grey, 6 striped
    // with every row a header, 7 messages, 8 minimal, 9 rounded minimal,
    // anything else plain.
    qint32 BackgroundStyle() const { return mBackgroundStyle; }
    void BackgroundStyle(qint32 style);
    bool HasRightBorder() const { return mHasRightBorder; }
    void HasRightBorder(bool on);
    bool ColumnsResizableFromRows() const { return mColumnsResizableFromRows; }
    void ColumnsResizableFromRows(bool on) { mColumnsResizableFromRows = on; }
    bool ShowGridLines() const { return mShowGridLines; }
    void ShowGridLines(bool on);
    QString CellTextFont() const { return mCellTextFont; }
    void CellTextFont(const QString &font);
    // Points; 0 the toolkit's default size.
    qint32 CellTextSize() const { return mCellTextSize; }
    void CellTextSize(qint32 size);
    // Refuses header rows and rows out of range; an accepted row (or -1)
    // always raises Change.
    int ListIndex() const { return fw::Listbox::ListIndex(); }
    void ListIndex(int row);

    // --- public properties, set by the holder's layout
    bool SearchOnKeydown = false;
    qint32 DefaultSearchColumn = 0;
    // -1: column 0.
    qint32 CustomRowPictureColumn = 0;
    bool SkipDefaultIndent = false;
    bool CompareRowsCellTag = false;
    bool HasFocus = false;
    bool MouseWithinBounds = false;
    qint32 LastClickedRow = 0;
    qint32 LastClickedColumn = 0;
    QColor TextShadowColor = QColor(0, 0, 0);
    bool TextShadowEnabled = false;
    // Written for style 7 for holders that draw a smaller text themselves.
    QString SmallTextFontFont;
    double SmallTextFontSize = 0;
    QColor SmallTextShadowColor = QColor(0, 0, 0);
    bool SmallTextShadowEnabled = false;
    QColor SmallTextColor = QColor(0, 0, 0);

    // --- the framework's operations, replaced so every row gets its record
    void AddRow(const QStringList &texts) override;
    // indent is in pixels, not a depth.
    void InsertRow(int row, const QString &text, int indent = 0) override;
    void AddFolder(const QString &text) override;
    using fw::Listbox::InsertFolder;
    void RemoveRow(int row) override;
    void DeleteAllRows() override;
    QVariant RowTag(int row) override;
    void RowTag(int row, const QVariant &tag) override;
    QVariant CellTag(int row, int column) override;
    void CellTag(int row, int column, const QVariant &tag) override;
    using fw::Listbox::CellCheck;
    // Also raises CellAction, as a click does.
    void CellCheck(int row, int column, bool checked) override;
    void PressHeader(int column) override;
    using fw::Listbox::ColumnCount;
    void ColumnCount(int count) override;
    using fw::Listbox::SortedColumn;
    void SortedColumn(int column) override;
    using fw::Listbox::HeadingIndex;
    void HeadingIndex(int column) override;
    using fw::Listbox::TextSize;
    void TextSize(double size) override;
    using fw::Listbox::ColumnFromXY;

    // --- rows
    void AddRowSmartTVX(const QString &text, bool isHeader, const QVariant &tag, const PictureTVXPtr &picture,
                        qint32 indent);
    void InsertRowSmartTVX(qint32 row, const QString &text, bool isHeader, const QVariant &tag,
                           const PictureTVXPtr &picture, qint32 indent, bool isEntireListHeader);
    bool RowInBounds(qint32 row) const;
    bool ColumnInBounds(qint32 column) const;
    bool CellInBounds(qint32 row, qint32 column) const;
    virtual void SetSelectionFromXY(qint32 x, qint32 y);
    qint32 RowTypeForIndex(qint32 row);
    void AddFolderSmartTVX(const QString &text, bool isHeader, const QVariant &tag, const PictureTVXPtr &picture,
                           qint32 indent);
    virtual void InsertFolder(qint32 row, const QString &text, bool isHeader, const QVariant &tag,
                              const PictureTVXPtr &picture, qint32 indent);
    bool RowShowCount(qint32 row);
    void RowShowCount(qint32 row, bool show);
    QVariant RowCountBoxValue(qint32 row);
    void RowCountBoxValue(qint32 row, const QVariant &value);
    // False for a row outside the list.
    bool RowIsHeader(qint32 row);
    void RowIsHeader(qint32 row, bool header);
    qint32 LastListIndex() const { return mLastListIndex; }
    void SetHighlightRow(qint32 row);
    qint32 GetHighlightRow() const { return mDragHighlightRow; }
    // Above 2,000 rows only the 200 longest texts of each column (by
    // character count) are measured, and the heading. Forgets the widths the
    // user set (WidthSetByUser).
    void AdjustColumnWidths();
    // The rows' rowsGeneration when AdjustColumnWidths last ran (0 before
    // it ever ran): the rows the widths were fitted to.
    quint64 columnFitGeneration() const { return m_columnFitGeneration; }
    // Widens, to fit, the columns whose contents need more room than they
    // needed at any time since the last AdjustColumnWidths; the other
    // columns keep their widths. A column whose width the user set keeps it
    // whatever its contents need, until AdjustColumnWidths fits it again.
    void growColumnWidths();
    void AddRowWithCellTagsTVX(const QString &text, const QVariantList &cellTags = {});
    // At most 65 texts are used (columns 0 to 64).
    void AddRowWithColumnsTVX(const QStringList &texts);
    virtual void SetProperListTextStyle(Graphics &g, qint32 row, qint32 column);
    // useFramework false: a point on a column border belongs to the left
    // column, -1 past the last one.
    virtual qint32 ColumnFromXY(qint32 x, qint32 y, bool useFramework);
    // For holders that draw a checkbox of their own in column 0: whether x
    // falls on it (it starts 20 pixels in on a folder row, 4 otherwise).
    // y is not looked at.
    bool ClickWasInCheckbox(qint32 row, qint32 column, qint32 x, qint32 y);
    // The first row whose tag equals the first tag, else the second, else
    // the fallback row, through ListIndex.
    void SetListboxSelection(const QVariant &firstTag, const QVariant &secondTag, qint32 fallbackRow);
    void AddRowWithRowTagAndCellTagsTVX(const QString &text, const QVariant &rowTag, const QVariantList &cellTags = {});
    QString GetActualColumnWidths(qint32 minimumWidth) const;
    void RowPictureRetina(qint32 row, const PictureTVXPtr &picture);
    // The picture of every row of a row source that has none of its own:
    // one shared pair instead of one per row.
    void setSourceRowPicture(const PictureTVXPtr &picture);
    // askHolder: a row without picture asks GetCustomRowIcon, and keeps what
    // it answers.
    PictureTVXPtr RowPictureRetina(qint32 row, bool askHolder);
    bool UseAltRowTextColor(qint32 row);
    void UseAltRowTextColor(qint32 row, bool use);
    QColor RowTextColor(qint32 row);
    void RowTextColor(qint32 row, const QColor &color);
    // Row 0's flag also covers the row at the scroll position.
    bool ActualRowIsEntireListHeaderTVX(qint32 row);
    void ActualRowIsEntireListHeaderTVX(qint32 row, bool header);
    qint32 SelEndIndex() const;
    qint32 RowLevelTVX(qint32 row);
    void RowLevelTVX(qint32 row, qint32 level);

    // --- geometry
    qint32 AbsoluteCellTextIndentTVX(qint32 row, qint32 column);
    qint32 AbsoluteCellIndentTVX(qint32 row, qint32 column);
    qint32 AbsoluteCellExtrasWidthTVX(qint32 row, qint32 column);
    qint32 VisibleRowCountTVX() const;
    qint32 GetTotalColumnWidths() const;
    // Where a holder's own drawing of the cell starts: past the cell's
    // checkbox, the source-list margin and the indent its row was added
    // with; levels and pictures are not counted. 0 out of range.
    qint32 GetRowCellIndent(qint32 row, qint32 column);

    void CellHasCheckBoxTVX(qint32 row, qint32 column, bool hasCheckbox);
    bool CellHasCheckboxTVX(qint32 row, qint32 column);
    // Raises UpdateScrollbar, holds the scroll position to the row count and
    // moves the pinned header to the first visible row.
    virtual void UpdateScrollbar();
    // Whether the row is drawn as the whole-list header.
    virtual bool VisualRowIsEntireListHeaderTVX(qint32 row);
    qint32 AbsoluteCellTextRightIndentTVX(qint32 row, qint32 column);

protected:
    bool CellBackgroundPaint(Graphics &g, int row, int column) override;
    bool KeyDown(const QString &key) override;
    void Change() override;
    bool CellClick(int row, int column, int x, int y) override;
    bool MouseDown(int x, int y) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void CollapseRow(int row) override;
    void DoubleClick() override;
    void Open() override;
    void GotFocus() override;
    void LostFocus() override;
    bool DragReorderRows(int newPosition, int parentRow) override;
    void MouseExit() override;
    void MouseEnter() override;
    bool DragRow(fw::DragItem &drag, int row) override;
    bool CompareRows(int row1, int row2, int column, int &result) override;
    void MouseMove(int x, int y) override;
    bool ConstructContextualMenu(QMenu &base, int x, int y) override;
    bool HeaderPressed(int column) override;
    void ExpandRow(int row) override;
    bool MouseWheel(int x, int y, int deltaX, int deltaY) override;
    void KeyUp(const QString &key) override;
    void CellAction(int row, int column) override;
    bool CellTextPaint(Graphics &g, int row, int column, int x, int y) override;
    bool SortColumn(int column) override;
    void DropObject(const QStringList &files) override;
    bool ContextualMenuAction(QAction *item) override;
    void sortStarting(int column) override;
    void sortFinished() override;
    bool sortsByRanks(int column) override;

private:
    // records
    SidebarListboxDataPtr PrivateRowData(qint32 row);
    void PrivateRowData(qint32 row, const SidebarListboxDataPtr &record);
    SidebarListboxCellDataPtr PrivateCellData(qint32 row, qint32 column);
    void PrivateCellData(qint32 row, qint32 column, const SidebarListboxCellDataPtr &record);
    // The row's record when it has one, without making one: painting and
    // searching look at every row and must not fill a row source's list
    // with records.
    SidebarListboxDataPtr peekRowData(qint32 row);
    const SidebarListboxData &rowInfo(qint32 row);
    // The record a stored row tag holds, read in place; null when it holds
    // none.
    static const SidebarListboxData *recordHeldIn(const QVariant *tag);
    bool isHeaderRow(qint32 row);
    bool cellHasCheckbox(qint32 row, qint32 column);
    QVariant holderCellTag(qint32 row, qint32 column);
    void addRecord(qint32 row, bool isHeader, const PictureTVXPtr &picture, qint32 type, const QVariant &tag,
                   bool isEntireListHeader);
    void repaintAll();
    void raiseChange();
    QList<qint32> rowsToMeasure(qint32 column) const;
    QList<qint32> fittedColumnWidths();
    // Column 0's margin under a source-list look.
    qint32 sourceListMargin(qint32 row);
    // A cell checkbox and the gap after it.
    qint32 checkboxRoom() const;

    // selection and keys
    bool HandleKeyDownSearch(const QString &key);
    // The first row, header rows passed over, whose cell of the column
    // begins with the letters typed; -1 when none.
    qint32 typeAheadRow(qint32 column);
    // The same, found by halving the rows, which stand in the order of the
    // column's folded texts (direction 1 ascending, -1 descending).
    qint32 typeAheadRowInTextOrder(qint32 column, int direction);
    void Handle_DoubleClick();

    // comparison
    // Numbers, and texts that read as one, as the framework's numeric
    // test of a value takes them.
    static bool isNumericValue(const QVariant &value);
    int compareTags(const QVariant &a, const QVariant &b) const;
    bool isWholeListHeaderForSort(qint32 row);

    // painting
    bool activeLook() const;
    bool focusedLook() const;
    bool mouseButtonDown() const;
    void PaintCellText(Graphics &g, qint32 row, qint32 column, bool skipHolderEvent);
    void paintCountBadge(Graphics &g, qint32 row, qint32 left, qint32 &rightIndent, bool highlighted);
    void PaintGradient(Graphics &g, const QColor &lineColour, const QColor &topColour, const QColor &bottomColour);
    PictureTVXPtr GetCheckboxImage(bool checked) const;
    void PaintBackground_Striped(Graphics &g, qint32 row, qint32 column, bool everyRowHeader);
    void PaintBackground_SourcesList(Graphics &g, qint32 row, qint32 column);
    void PaintBackground_Default(Graphics &g, qint32 row, qint32 column);
    void PaintBackground_Dark(Graphics &g, qint32 row, qint32 column);
    void PaintBackground_Duranium(Graphics &g, qint32 row, qint32 column, bool pill);
    void PaintBackground_MessagesApp(Graphics &g, qint32 row, qint32 column);
    void PaintBackground_Minimal(Graphics &g, qint32 row, qint32 column);
    void PaintBackground_MinimalRounded(Graphics &g, qint32 row, qint32 column);
    void paintColumnHeaderCell(Graphics &g, qint32 row, qint32 column, bool pressed, bool dark);
    void paintGridLines(Graphics &g, qint32 row, qint32 column, const QColor &oddLight, const QColor &oddDark,
                        const QColor &evenLight, const QColor &evenDark);
    void paintDropOrSelection(Graphics &g, qint32 row);
    int checkboxPictureScale() const;

    qint32 mBackgroundStyle = 0;
    bool mHasRightBorder = false;
    bool mColumnsResizableFromRows = false;
    bool mShowGridLines = false;
    QString mCellTextFont;
    qint32 mCellTextSize = 0;
    PictureTVXPtr mSourceRowPicture;
    // The most room each column's contents needed since the last fit.
    QList<qint32> m_contentWidths;
    quint64 m_columnFitGeneration = 0;

    qint32 MouseDownX = 0;
    qint32 MouseDownY = 0;
    QString LastKeyPressed;
    double LastKeyPressedAt = 0;
    // The last type-ahead: what was typed, in which column, the row it
    // found (-1 none), and the rows it was found among. Letters typed on
    // match no row before that one.
    struct TypeAheadFound
    {
        QString typed;
        qint32 column = -1;
        qint32 row = -1;
        quint64 generation = 0;
        bool valid = false;
    };
    TypeAheadFound m_typeAheadFound;
    qint32 mDragHighlightRow = -1;
    qint32 mLastListIndex = -1;
    qint32 LastCellClickRow = 0;
    qint32 LastCellClickColumn = 0;
    QColor OddRowColor;
    QColor EvenRowColor;
    bool CurrentlyResizingColumn = false;
    qint32 ColumnDownNum = 0;
    qint32 ColumnDownLocalStart = 0;
    qint32 ColumnDownDistToEnd = 0;
    bool CurrentlyPressingHeader = false;
    qint32 LastCustomHeaderRowDrawnAs = -1;

    // Per-row facts read while a sort runs, by the row numbers of the order
    // before the sort.
    struct SortFacts
    {
        bool wholeListHeader = false;
        ListSortRule::Facts cell;
    };
    std::vector<SortFacts> m_sortFacts;
};
