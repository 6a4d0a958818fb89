// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Graphics.h"
#include "platform/gui/ListboxRowSource.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <unordered_map>
#include <vector>

class QHeaderView;

class QMenu;
class QMimeData;
class QScrollBar;

namespace fw {

class ListboxHeaderModel;

// The framework's list box: rows of cells under an optional heading, drawn
// cell by cell through the paint hooks, scrolled in whole rows.
//
// Rows live in the list (AddRow and the rest) or come from a row source
// (setRowSource), which the list reads when it paints, sorts and types
// ahead; everything else, events and painting included, is the same for
// both. Per-row and per-cell state that the holder sets (tags, cell types,
// checks, styles, selection) is kept only for the rows that have some.
//
// Coordinates of the mouse hooks, RowFromXY and ColumnFromXY are those of
// the rows area: (0, 0) is the top-left corner of the first visible row,
// below the heading. Rows and columns outside the list raise
// OutOfBoundsException where an operation needs a real row or column.
//
// Events reach subclasses through the protected virtual functions; the
// defaults do nothing and answer false, so the list then does its own part.
class Listbox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit Listbox(QWidget *parent = nullptr);
    ~Listbox() override;

    // --- rows
    // The first text goes to column 0, each further text to the next column.
    virtual void AddRow(const QStringList &texts);
    // depth is the hierarchy depth of the new row.
    virtual void InsertRow(int row, const QString &text, int depth = 0);
    virtual void AddFolder(const QString &text);
    virtual void InsertFolder(int row, const QString &text, int depth = 0);
    // An expanded folder loses its children with it.
    virtual void RemoveRow(int row);
    // Also ends a row source.
    virtual void DeleteAllRows();
    int ListCount() const;
    // The row last added or inserted; -1 before the first.
    int LastIndex() const { return m_lastIndex; }

    // Rows come from the source from now on; the list's own rows and every
    // per-row state go. An empty source (no RowCount) gives an empty list.
    void setRowSource(ListboxRowSource source);
    bool hasRowSource() const { return m_sourceMode; }
    // The holder's rows changed: the list reads the count again and drops
    // its per-row state (selection, tags, cell settings), then sorts again
    // when it has a sort column.
    void rowSourceChanged();
    // The holder appended rows at the end of its source and changed nothing
    // else: the list reads the count again and keeps its per-row state
    // (selection, tags, cell settings). With a sort column the new rows are
    // sorted among themselves and merged into the order, exactly where a
    // stable sort of the whole list would put them, without sorting the
    // rows already there again.
    void rowSourceAppended();
    // The holder's number of the row shown at the position (the position
    // itself when the list keeps its own rows).
    int sourceRow(int row) const;
    // The number of characters of the cell's text.
    int cellLength(int row, int column) const;
    // Counts every change of the rows, their texts, tags and order, so that
    // what was learnt about the rows can be known to still hold.
    quint64 contentGeneration() const { return m_contentGeneration; }
    // The same without the changes of order alone (sorts and moves).
    quint64 rowsGeneration() const { return m_rowsGeneration; }
    // Whether the cell's text begins with the text, in any letter case;
    // the list's own rows answer without a copy of the cell.
    bool cellStartsWith(int row, int column, const QString &text) const;
    // The first row from `from` on whose cell of the column begins with the
    // text, in any letter case; ListCount() when there is none.
    int nextRowStartingWith(int from, int column, const QString &text) const;

    // Rows split at CR (or LF), cells at TAB; with a heading the first line
    // gives the headings. The rows are added to those already there.
    QString InitialValue() const { return m_initialValue; }
    void InitialValue(const QString &text);

    // --- cells
    QString Cell(int row, int column) const;
    // The holder's texts are the source's own: a list with a row source
    // keeps no text of its own, so this does nothing there. Texts of
    // columns past the last are kept for when the list gets more columns.
    void Cell(int row, int column, const QString &text);
    virtual QVariant RowTag(int row);
    virtual void RowTag(int row, const QVariant &tag);
    virtual QVariant CellTag(int row, int column);
    virtual void CellTag(int row, int column, const QVariant &tag);
    // 0 default (the column's), 1 normal, 2 checkbox, 3 editable text.
    int CellType(int row, int column) const;
    void CellType(int row, int column, int type);
    bool CellCheck(int row, int column) const;
    virtual void CellCheck(int row, int column, bool checked);
    bool CellBold(int row, int column) const;
    void CellBold(int row, int column, bool on);
    bool CellItalic(int row, int column) const;
    void CellItalic(int row, int column, bool on);
    bool CellUnderline(int row, int column) const;
    void CellUnderline(int row, int column, bool on);
    // 0 default (the column's), 1 left, 2 centre, 3 right, 4 decimal.
    int CellAlignment(int row, int column) const;
    void CellAlignment(int row, int column, int alignment);
    int CellAlignmentOffset(int row, int column) const;
    void CellAlignmentOffset(int row, int column, int offset);

    // --- selection
    bool Selected(int row) const;
    void Selected(int row, bool selected);
    int SelCount() const;
    // The selected rows, first to last.
    QList<int> selectedRows() const;
    // The first selected row, -1 when none. Setting selects that row alone
    // (-1: none) and scrolls it into view.
    int ListIndex() const;
    void ListIndex(int row);
    // 0 one row, 1 several.
    int SelectionType() const { return m_selectionType; }
    void SelectionType(int type) { m_selectionType = type; }
    bool RequiresSelection() const { return m_requiresSelection; }
    void RequiresSelection(bool on) { m_requiresSelection = on; }

    // --- folders
    bool Hierarchical() const { return m_hierarchical; }
    void Hierarchical(bool on);
    bool RowIsFolder(int row) const;
    int RowDepth(int row) const;
    bool Expanded(int row) const;
    // Expanding raises ExpandRow, during which the rows added go below the
    // folder, one level deeper; collapsing removes the folder's children.
    void Expanded(int row, bool expanded);

    // --- scrolling and geometry
    // The first visible row. The scroll bar runs from 0 to
    // max(0, ListCount - whole visible rows + 1); values outside are held.
    int ScrollPosition() const { return m_scrollPosition; }
    void ScrollPosition(int row);
    int ScrollPositionX() const { return m_scrollPositionX; }
    void ScrollPositionX(int pixels);
    int RowHeight() const;
    // -1: from the text size.
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void DefaultRowHeight(int height);
    // Whole rows the rows area shows.
    int visibleRowCount() const;
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;
    // The cell's rectangle in the rows area (a column of -1 spans the row).
    QRect cellRect(int row, int column) const;

    // --- columns
    int ColumnCount() const { return int(m_columns.size()); }
    virtual void ColumnCount(int count);
    QString ColumnWidths() const;
    void ColumnWidths(const QString &widths);
    int WidthActual(int column) const;
    void WidthActual(int column, int width);
    int MinWidthActual(int column) const;
    void MinWidthActual(int column, int width);
    // -1: no maximum.
    int MaxWidthActual(int column) const;
    void MaxWidthActual(int column, int width);
    bool UserResizable(int column) const;
    void UserResizable(int column, bool on);
    // True once the user has dragged the column's width (the header's edge,
    // or a holder's own resizing); the holder's fitting to the contents
    // leaves such a width alone until it clears the mark.
    bool WidthSetByUser(int column) const;
    void WidthSetByUser(int column, bool set);
    int ColumnAlignment(int column) const;
    void ColumnAlignment(int column, int alignment);
    // 1 ascending, -1 descending.
    int ColumnSortDirection(int column) const;
    void ColumnSortDirection(int column, int direction);
    // 0 a heading that sorts, 1 one that does not.
    int HeaderType(int column) const;
    void HeaderType(int column, int type);
    bool ColumnsResizable() const { return m_columnsResizable; }
    void ColumnsResizable(bool on);

    bool HasHeading() const { return m_hasHeading; }
    void HasHeading(bool on);
    // Column -1 sets every heading from a tab-separated text.
    QString Heading(int column) const;
    void Heading(int column, const QString &text);
    // The width of the column's heading text in the font the heading row
    // draws it in, which is not the cells' font.
    double headingTextWidth(int column) const;
    int HeadingIndex() const { return m_headingIndex; }
    virtual void HeadingIndex(int column);
    // -1: none. Setting does not sort; Sort does.
    int SortedColumn() const { return m_sortedColumn; }
    virtual void SortedColumn(int column);
    // Sorts by SortedColumn in its direction. Stable; CompareRows decides,
    // else the cell texts in case-insensitive order; children stay under
    // their folder.
    void Sort();
    // As a click on the heading: HeaderPressed, then unless it answers true
    // the column becomes the sort column and SortColumn, then unless that
    // answers true, Sort. A press from code keeps the direction; a click on
    // the heading of the sort column turns it.
    virtual void PressHeader(int column);

    // --- look
    QString TextFont() const { return m_textFont; }
    void TextFont(const QString &name);
    double TextSize() const { return m_textSize; }
    virtual void TextSize(double size);
    bool Border() const { return m_border; }
    void Border(bool on);
    bool GridLinesHorizontal() const { return m_gridLinesHorizontal; }
    void GridLinesHorizontal(bool on);
    bool GridLinesVertical() const { return m_gridLinesVertical; }
    void GridLinesVertical(bool on);
    bool ScrollbarHorizontal() const { return m_scrollbarHorizontal; }
    void ScrollbarHorizontal(bool on);
    bool ScrollBarVertical() const { return m_scrollBarVertical; }
    void ScrollBarVertical(bool on);
    bool AutoHideScrollbars() const { return m_autoHideScrollbars; }
    void AutoHideScrollbars(bool on);
    // True while the list's window is the active window.
    bool Active() const;

    // --- drag and drop
    bool EnableDrag() const { return m_enableDrag; }
    void EnableDrag(bool on) { m_enableDrag = on; }
    bool EnableDragReorder() const { return m_enableDragReorder; }
    void EnableDragReorder(bool on);
    bool AcceptFileDrop() const { return m_acceptFileDrop; }
    void AcceptFileDrop(bool on);
    // Starts dragging the row as a press and move would; used by the mouse
    // handling and by tests.
    void startRowDrag(int row);

    // Runs a drag the list starts, answering what the drop did. Tests catch
    // drags through this; an empty runner runs a real QDrag. Returns the
    // previous runner.
    using DragRunner = std::function<Qt::DropAction(QMimeData *)>;
    static DragRunner setDragRunner(DragRunner runner);

    // --- repainting and editing
    // Row or column -1 stands for every row or column.
    void InvalidateCell(int row, int column);
    void Invalidate(bool eraseBackground = true);
    // A line edit over the cell: the list scrolls to the cell and the edit
    // takes the focus. Return or the focus leaving commits the text and
    // raises CellAction; Escape cancels.
    void EditCell(int row, int column);
    // The line edit of the cell being edited, nullptr when none.
    QLineEdit *activeCellEditor() const { return m_editor; }
    // Ends an open cell edit with the text typed so far, as Return does.
    // Taking the focus away commits as well, but only from a widget that
    // really has it, which a window in the background does not.
    void commitCellEdit() { commitEdit(); }

    // Raises Open the first time; the list calls it when it is first shown.
    void raiseOpen();

    QHeaderView *headerView() const { return m_header; }

protected:
    // --- events. g covers one cell: its origin is the cell's top-left
    // corner and nothing is drawn outside it. Rows past the end of the list
    // get CellBackgroundPaint too, so backgrounds can fill the list.
    virtual bool CellBackgroundPaint(Graphics &g, int row, int column);
    // g covers the text area of the cell; x and y are where the list would
    // draw the text (y is the baseline).
    virtual bool CellTextPaint(Graphics &g, int row, int column, int x, int y);
    virtual void Change();
    virtual bool CellClick(int row, int column, int x, int y);
    virtual void CellAction(int row, int column);
    // result < 0: row1 first; > 0: row2 first; answered for an ascending
    // sort.
    virtual bool CompareRows(int row1, int row2, int column, int &result);
    virtual bool SortColumn(int column);
    virtual bool HeaderPressed(int column);
    virtual void ExpandRow(int row);
    virtual void CollapseRow(int row);
    virtual void DoubleClick();
    // A press the hook takes (true) is the hook's: the list neither selects
    // nor drags, and the release goes to MouseUp. Drags are reported either
    // way until a row drag starts.
    virtual bool MouseDown(int x, int y);
    virtual void MouseUp(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void MouseEnter();
    virtual void MouseExit();
    // Deltas in rows (and pixels across), positive downwards and to the
    // right.
    virtual bool MouseWheel(int x, int y, int deltaX, int deltaY);
    virtual bool KeyDown(const QString &key);
    virtual void KeyUp(const QString &key);
    virtual void GotFocus();
    virtual void LostFocus();
    // Fill the menu and answer true to show it; the chosen item goes to
    // ContextualMenuAction.
    virtual bool ConstructContextualMenu(QMenu &base, int x, int y);
    virtual bool ContextualMenuAction(QAction *item);
    virtual bool DragRow(DragItem &drag, int row);
    // true refuses the move.
    virtual bool DragReorderRows(int newPosition, int parentRow);
    // Files dropped on the list; also raised, with no file, when a drag
    // of the list's own rows has ended.
    virtual void DropObject(const QStringList &files);
    virtual void Open();

    // Brackets of every sort, for subclasses that read row data while
    // comparing: between the two calls CompareRows gets the row numbers of
    // the order before the sort.
    virtual void sortStarting(int column);
    virtual void sortFinished();
    // Whether the ranks of the row source may order the column in place of
    // CompareRows; a subclass whose comparison puts some rows first says
    // no for a list that has such rows.
    virtual bool sortsByRanks(int column);

    void contentChanged()
    {
        ++m_contentGeneration;
        ++m_rowsGeneration;
    }
    // 1 (ascending) or -1 (descending) while the rows stand in the order of
    // the column's case-folded texts, as a sort left them; 0 when that is
    // not known.
    int textOrderDirection(int column) const;
    // The tags of the rows that keep state of their own.
    std::vector<const QVariant *> storedRowTags() const;

    // The list's own painting of a cell background and text, which the
    // hooks replace when they answer true.
    void paintDefaultBackground(Graphics &g, int row, int column);
    void paintDefaultText(Graphics &g, int row, int column, int x, int y);
    // The left edge of a cell's content: the folder indent of column 0 in a
    // hierarchical list, then the check box of a checkbox cell.
    int contentIndent(int row, int column) const;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

    // The framework tag stored for the row, without a copy; nullptr when
    // the list keeps none for it (a row source's row that nothing was set
    // on).
    const QVariant *storedRowTag(int row) const;
    // ListIndex without the Change report, for subclasses that report the
    // change themselves.
    void setListIndexQuietly(int row);
    // Selected(row, true) for each row in turn (a list of one row keeps
    // the last alone), with one Change for all of them: a range of many
    // thousand rows costs no Change, and no look at every row, per row.
    void selectRows(const QList<int> &rows);
    // The button of the press being handled (or last handled).
    Qt::MouseButton pressedButton() const { return m_pressButton; }

private:
    struct CellState
    {
        QVariant tag;
        int alignmentOffset = 0;
        qint8 type = 0;
        qint8 alignment = 0;
        bool check = false;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    struct RowState
    {
        QStringList texts;
        QVariant tag;
        std::vector<CellState> cells;
        int depth = 0;
        bool selected = false;
        bool folder = false;
        bool expanded = false;
    };
    struct ColumnState
    {
        QString heading;
        QString widthExpression = QStringLiteral("*");
        int widthActual = 0;
        int minWidth = 0;
        int maxWidth = -1;
        int alignment = 0;
        int sortDirection = 1;
        int headerType = 0;
        bool userResizable = true;
        bool widthSetByUser = false;
    };

    // rows and cells
    void checkRow(int row) const;
    void checkCell(int row, int column) const;
    void checkColumn(int column) const;
    const RowState *peekRow(int row) const;
    RowState &rowState(int row);
    const CellState *peekCell(int row, int column) const;
    CellState &cellState(int row, int column);
    template <typename T>
    T cellField(int row, int column, T CellState::*field) const;
    template <typename T>
    void setCellField(int row, int column, T CellState::*field, T value);
    int insertRowImpl(int row, const QStringList &texts, bool folder, int depth);
    void removeRowsImpl(int first, int count);
    void removeChildren(int row);
    int childEnd(int row) const;
    void moveRows(const QList<int> &rows, int newPosition);
    void applyOrder(const std::vector<int> &order);
    void mergeAppendedRows(int before);
    void rebuildInverse();

    // selection
    bool setSelectedImpl(int row, bool selected);
    bool clearSelection(int except = -1);
    void selectionChanged();
    void scrollToRow(int row);
    void pressRow(int row, Qt::KeyboardModifiers modifiers);
    bool moveCurrent(int step, bool extend);

    // columns and layout
    void relayoutColumns();
    void syncHeader();
    void scheduleLayout();
    void ensureLayout();
    void setScrollRange(QScrollBar *bar, int maximum);
    int maxScrollPosition() const;
    int columnLeft(int column) const;
    int totalColumnWidth() const;
    void headerSectionResized(int column, int oldSize, int newSize);
    void headerSectionClicked(int column);
    void pressHeaderImpl(int column, bool turnDirection);
    QFont listFont() const;

    // painting
    void paintCell(Graphics &rows, QPainter &painter, int row, int column, int x, int y, int width);
    void paintCheckIndicator(QPainter &painter, const QRect &box, bool checked);
    void paintDisclosure(QPainter &painter, const QRect &area, bool expanded);
    QRect checkBoxRect(int row, int column) const;
    QRect disclosureRect(int row) const;

    // sorting
    void sortRange(std::vector<int> &rows, int column, int direction, const std::vector<QString> &keys);
    int compare(int row1, int row2, int column, const std::vector<QString> &keys);
    // The source's ranks of the column, one per source row; false when the
    // cells are to be compared.
    bool holderRanks(int column, std::vector<qint32> &ranks);
    // The positions in the stable order of their rows' ranks (descending:
    // higher ranks first), as a stable sort by the comparison the ranks
    // stand for would leave them.
    std::vector<int> orderByRanks(const std::vector<int> &positions, const std::vector<qint32> &ranks,
                                  int direction) const;
    // The rank of each source row in the order a sort found (positions
    // before the sort, in sorted order), for the row source's RanksFound.
    std::vector<qint32> ranksOf(const std::vector<int> &order, int column, int direction,
                                const std::vector<QString> &keys);
    // Notes, after the order was applied, whether the rows now stand in the
    // order of the column's folded texts.
    void noteTextOrder(int column, int direction, bool byText);
    void noteTextOrder(int column, int direction, const std::vector<int> &order, const std::vector<QString> &keys);

    // editing
    void commitEdit();
    void cancelEdit();
    // Takes the cell editor away, answering its text.
    QString closeEditor();

    // input
    QPoint pointOf(const QPointF &position) const;
    int dropPosition(int y) const;

    // storage
    std::vector<RowState> m_rows;
    bool m_sourceMode = false;
    ListboxRowSource m_source;
    int m_sourceCount = 0;
    std::vector<int> m_order;   // position -> source row; empty while unsorted
    std::vector<int> m_inverse; // source row -> position; empty while unsorted
    std::unordered_map<int, RowState> m_sourceStates;
    quint64 m_contentGeneration = 0;
    quint64 m_rowsGeneration = 0;
    struct TextOrder
    {
        int column = -1;
        int direction = 0;
        quint64 generation = 0;
    };
    TextOrder m_textOrder;
    QList<ColumnState> m_columns;
    int m_lastIndex = -1;
    QString m_initialValue;
    // How many of the list's own rows are selected, so that finding them
    // stops at the last.
    int m_selectedOwnRows = 0;

    // folders
    bool m_hierarchical = false;
    int m_expandInsertAt = -1;
    int m_expandDepth = 0;

    // selection
    int m_selectionType = 0;
    bool m_requiresSelection = false;
    int m_anchorRow = -1;
    int m_changeDepth = 0;

    // geometry and look
    int m_scrollPosition = 0;
    int m_scrollPositionX = 0;
    int m_defaultRowHeight = -1;
    bool m_hasHeading = false;
    int m_headingIndex = -1;
    int m_sortedColumn = -1;
    bool m_columnsResizable = true;
    QString m_textFont = QStringLiteral("System");
    double m_textSize = 0;
    bool m_border = true;
    bool m_gridLinesHorizontal = false;
    bool m_gridLinesVertical = false;
    bool m_scrollbarHorizontal = false;
    bool m_scrollBarVertical = true;
    bool m_autoHideScrollbars = true;
    bool m_layoutPending = false;
    mutable int m_automaticRowHeight = -1;
    bool m_inLayout = false;
    bool m_settingScrollRange = false;
    bool m_syncingHeader = false;
    int m_wheelRemainder = 0;     // eighths of a degree not yet scrolled
    int m_pixelRemainder = 0;     // touchpad pixels not yet scrolled
    QHeaderView *m_header = nullptr;
    ListboxHeaderModel *m_headerModel = nullptr;

    // mouse, drag and drop
    QPoint m_pressPoint;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    bool m_contextPressTaken = false;
    int m_pressRow = -1;
    bool m_buttonDown = false;
    bool m_pressTaken = false;
    bool m_dragStarted = false;
    int m_deferredSelectRow = -1;
    bool m_enableDrag = false;
    bool m_enableDragReorder = false;
    bool m_acceptFileDrop = false;
    int m_dropIndicator = -1;

    // editing
    QPointer<QLineEdit> m_editor;
    int m_editRow = -1;
    int m_editColumn = -1;

    bool m_opened = false;
    bool m_focusReported = false;
};

} // namespace fw
