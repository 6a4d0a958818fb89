// SPDX-License-Identifier: GPL-3.0-or-later
// The list box's mouse, keyboard, wheel, focus, context menu, drag and drop
// and cell editing.
#include "platform/gui/Listbox.h"

#include "platform/gui/Keyboard.h"
#include "platform/system/SwappableHook.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>

namespace fw {

namespace {

// Marks a drag of rows inside one list; the data names the list.
const QString kRowsMimeType = QStringLiteral("application/x-quillmarsh-listbox-rows");

// One hook is shared by every list and created on first use. A runner set through setDragRunner is
// used in place of QDrag when a row drag starts.
SwappableHook<Listbox::DragRunner> &dragRunner()
{
    static SwappableHook<Listbox::DragRunner> hook;
    return hook;
}

// The list's address as decimal text is stored in a row drag, so a drop reorders only when the
// drag came from this same list.
QByteArray listIdentity(const Listbox *list)
{
    return QByteArray::number(quintptr(list));
}

// This collects local file paths from the dragged URLs. Other URLs are skipped, and missing data
// gives an empty list.
QStringList localFiles(const QMimeData *mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

Listbox::DragRunner Listbox::setDragRunner(DragRunner runner)
{
    return dragRunner().exchange(std::move(runner));
}

// A floating event position is rounded to whole pixels.
QPoint Listbox::pointOf(const QPointF &position) const
{
    return position.toPoint();
}

// --- mouse

void Listbox::pressRow(int row, Qt::KeyboardModifiers modifiers)
{
    // A click is applied to the selection as follows when several rows may be selected (type 1).
    // Control toggles the row, and Shift selects from the anchor to the row. A plain press on a
    // selected row while dragging is enabled waits for the release. Anything else selects just
    // this row. selectionChanged fires once, and only if something changed.
    const bool several = m_selectionType == 1;
    bool changed = false;
    if (several && modifiers.testFlag(Qt::ControlModifier)) {
        changed = setSelectedImpl(row, !Selected(row));
        m_anchorRow = row;
    } else if (several && modifiers.testFlag(Qt::ShiftModifier) && m_anchorRow >= 0 && m_anchorRow < ListCount()) {
        // With anchor 7 and row 3, Shift selects rows 3 to 7 and nothing else.
        const int first = qMin(m_anchorRow, row);
        const int last = qMax(m_anchorRow, row);
        changed = clearSelection();
        for (int r = first; r <= last; ++r)
            changed = setSelectedImpl(r, true) || changed;
    } else if (several && Selected(row) && (m_enableDrag || m_enableDragReorder)) {
        // The press may start dragging the whole selection; the release
        // makes it a plain click.
        m_deferredSelectRow = row;
        m_anchorRow = row;
    } else {
        changed = clearSelection(row);
        changed = setSelectedImpl(row, true) || changed;
        m_anchorRow = row;
    }
    if (changed)
        selectionChanged();
}

// A press commits any open edit, records the point and button, and offers the press to MouseDown
// first. If MouseDown returns true, the list does nothing more until release. A right press taken
// this way also swallows the context menu that follows.
void Listbox::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = pointOf(event->position());
    if (m_editor)
        commitEdit();
    m_pressPoint = point;
    m_buttonDown = true;
    m_dragStarted = false;
    m_deferredSelectRow = -1;
    m_pressRow = RowFromXY(point.x(), point.y());
    m_pressButton = event->button();
    m_pressTaken = MouseDown(point.x(), point.y());
    if (event->button() == Qt::RightButton)
        m_contextPressTaken = m_pressTaken;
    event->accept();
    if (m_pressTaken)
        return;
    const int row = m_pressRow;
    const int column = ColumnFromXY(point.x(), point.y());
    // The holder's MouseDown and CellClick may take rows away and still
    // leave the press to the list: a row that went is no longer selected.
    if (row >= ListCount())
        return;
    if (row < 0) {
        // A left press below the rows clears the selection unless a selection is required.
        if (!m_requiresSelection && event->button() == Qt::LeftButton && clearSelection())
            selectionChanged();
        return;
    }
    // Other buttons leave the selection alone when the row is already in it. On an unselected row
    // they select just that row, ignoring modifiers.
    if (event->button() != Qt::LeftButton) {
        if (!Selected(row))
            pressRow(row, Qt::NoModifier);
        return;
    }
    const QRect cell = cellRect(row, column);
    const QPoint inCell = point - cell.topLeft();
    // In a hierarchical list, a press on the disclosure area in column 0 of a folder row toggles
    // expansion instead of selecting.
    if (m_hierarchical && column == 0 && RowIsFolder(row) && disclosureRect(row).contains(inCell)) {
        Expanded(row, !Expanded(row));
        return;
    }
    if (column >= 0 && CellType(row, column) == 2 && checkBoxRect(row, column).contains(inCell)) {
        // The list's own check box: one change, one CellAction.
        cellState(row, column).check = !CellCheck(row, column);
        InvalidateCell(row, column);
        CellAction(row, column);
        return;
    }
    // CellClick gets the press position within the cell. If it returns true, the selection is not
    // touched.
    if (column >= 0 && CellClick(row, column, inCell.x(), inCell.y()))
        return;
    // The row is checked again because CellClick may have removed rows.
    if (row >= ListCount())
        return;
    pressRow(row, event->modifiers());
}

void Listbox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press first.
    mousePressEvent(event);
    DoubleClick();
}

// With no button held, a move goes to MouseMove. With a button held, a row drag starts once the
// pointer passes the start-drag distance from a press on a row that MouseDown did not take. Other
// held moves go to MouseDrag. After a drag has started, the remaining moves are dropped.
void Listbox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = pointOf(event->position());
    if (!m_buttonDown || event->buttons() == Qt::NoButton) {
        MouseMove(point.x(), point.y());
        return;
    }
    if (m_dragStarted)
        return;
    if (!m_pressTaken && (m_enableDrag || m_enableDragReorder) && m_pressRow >= 0
        && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = m_pressRow;
        // Dragging cancels the selection that the press deferred.
        m_deferredSelectRow = -1;
        startRowDrag(row);
        if (m_dragStarted)
            return;
    }
    MouseDrag(point.x(), point.y());
}

// A deferred plain click on a selected row now selects just that row. MouseUp reaches the holder
// only when its MouseDown took the press.
void Listbox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = pointOf(event->position());
    const bool taken = m_pressTaken;
    m_buttonDown = false;
    m_pressTaken = false;
    if (m_deferredSelectRow >= 0 && m_deferredSelectRow < ListCount()) {
        const int row = m_deferredSelectRow;
        m_deferredSelectRow = -1;
        bool changed = clearSelection(row);
        changed = setSelectedImpl(row, true) || changed;
        if (changed)
            selectionChanged();
    }
    if (taken)
        MouseUp(point.x(), point.y());
    event->accept();
}

bool Listbox::event(QEvent *event)
{
    // The painters draw an active and an inactive look; the window's
    // activation reaches every widget in it, and the palette alone would
    // repaint only when its colours differ.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate
        || event->type() == QEvent::EnabledChange)
        viewport()->update();
    return QAbstractScrollArea::event(event);
}

bool Listbox::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        MouseEnter();
        break;
    case QEvent::Leave:
        MouseExit();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Pixel and angle deltas each keep a remainder between events, so slow scrolling still adds up,
// and a standard notch is 120. An angle delta of +240 gives -2 notches, which scrolls up by twice
// the system's lines per notch. A pixel delta of 50 with 20-pixel rows scrolls up 2 rows and keeps
// -10.
void Listbox::wheelEvent(QWheelEvent *event)
{
    const QPoint point = pointOf(event->position());
    int rows = 0;
    int across = 0;
    if (!event->pixelDelta().isNull()) {
        // Touchpads scroll in pixels; they add up into whole rows.
        m_pixelRemainder -= event->pixelDelta().y();
        rows = m_pixelRemainder / RowHeight();
        m_pixelRemainder -= rows * RowHeight();
        across = -event->pixelDelta().x();
    } else {
        m_wheelRemainder -= event->angleDelta().y();
        const int notches = m_wheelRemainder / 120;
        m_wheelRemainder -= notches * 120;
        rows = notches * QApplication::wheelScrollLines();
        // Each horizontal notch moves one row height, and no remainder is kept.
        across = -event->angleDelta().x() / 120 * RowHeight();
    }
    event->accept();
    if (rows == 0 && across == 0)
        return;
    // MouseWheel gets the pixel and row amounts first. If it returns true, the list does not
    // scroll.
    if (MouseWheel(point.x(), point.y(), across, rows))
        return;
    ScrollPosition(m_scrollPosition + rows);
    ScrollPositionX(m_scrollPositionX + across);
}

// --- keyboard and focus

bool Listbox::moveCurrent(int step, bool extend)
{
    // The current row moves by step, clamped to the list. With no current row, a forward step
    // picks the first row and a backward step the last. Shift in a multiple-selection list instead
    // selects from the anchor to the target, and the anchor stays where it was.
    if (ListCount() == 0)
        return false;
    const int current = ListIndex();
    int target = current < 0 ? (step > 0 ? 0 : ListCount() - 1) : qBound(0, current + step, ListCount() - 1);
    if (extend && m_selectionType == 1 && current >= 0) {
        const int from = m_anchorRow >= 0 ? m_anchorRow : current;
        bool changed = clearSelection();
        for (int row = qMin(from, target); row <= qMax(from, target); ++row)
            changed = setSelectedImpl(row, true) || changed;
        scrollToRow(target);
        if (changed)
            selectionChanged();
        return true;
    }
    ListIndex(target);
    return true;
}

void Listbox::keyPressEvent(QKeyEvent *event)
{
    const QString key = Keyboard::keyText(event);
    if (KeyDown(key)) {
        event->accept();
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    // A page is one row less than what fits, and at least one row.
    const int page = qMax(1, visibleRowCount() - 1);
    const int current = ListIndex();
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrent(-1, extend);
        break;
    case Qt::Key_Down:
        moveCurrent(1, extend);
        break;
    case Qt::Key_PageUp:
        moveCurrent(-page, extend);
        break;
    case Qt::Key_PageDown:
        moveCurrent(page, extend);
        break;
    case Qt::Key_Home:
        // Home and End step by the whole count, which the clamping turns into the first and last
        // row.
        moveCurrent(-ListCount(), extend);
        break;
    case Qt::Key_End:
        moveCurrent(ListCount(), extend);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // In a hierarchical list with a current row, Left collapses and Right expands it.
        // Otherwise the key is ignored and goes to the parent.
        if (!m_hierarchical || current < 0)
            event->ignore();
        else
            Expanded(current, event->key() == Qt::Key_Right);
        return;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

// Auto-repeated releases are dropped, so KeyUp comes once per physical release.
void Listbox::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    KeyUp(Keyboard::keyText(event));
}

void Listbox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // A window going inactive or a menu opening takes no focus (below), so
    // their return gives none either; the first focus counts, whatever
    // brought it.
    if (!m_focusReported) {
        m_focusReported = true;
        GotFocus();
    }
}

// LostFocus is held back when focus goes to another window, a popup or the list's own cell editor.
// It is raised only after a GotFocus, which keeps the two paired.
void Listbox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason
        && !(m_editor && m_editor->hasFocus()) && m_focusReported) {
        m_focusReported = false;
        LostFocus();
    }
}

void Listbox::contextMenuEvent(QContextMenuEvent *event)
{
    // A right press that MouseDown took is the hook's, menu included.
    if (event->reason() == QContextMenuEvent::Mouse && m_contextPressTaken) {
        m_contextPressTaken = false;
        event->accept();
        return;
    }
    // Mouse menus come through the rows area, keyboard ones to the list.
    const QPoint point = event->reason() == QContextMenuEvent::Mouse ? event->pos()
                                                                     : viewport()->mapFrom(this, event->pos());
    // The menu is shown only when the holder fills it and says so, and the chosen action goes back
    // to ContextualMenuAction.
    QMenu menu(this);
    if (ConstructContextualMenu(menu, point.x(), point.y()) && !menu.isEmpty()) {
        if (QAction *chosen = menu.exec(event->globalPos()))
            ContextualMenuAction(chosen);
    }
    event->accept();
}

// --- drag and drop

void Listbox::startRowDrag(int row)
{
    // The drag carries the holder's DragRow text when plain dragging is on, and the list's
    // identity when reordering is on. With neither, the data is deleted and no drag starts. A set
    // runner gets the data instead of QDrag, and the data is deleted after the runner returns.
    // Otherwise QDrag takes ownership of the data.
    if (row < 0 || row >= ListCount())
        return;
    auto *mime = new QMimeData;
    bool carries = false;
    if (m_enableDrag) {
        DragItem item;
        if (DragRow(item, row)) {
            mime->setText(item.Text);
            carries = true;
        }
    }
    if (m_enableDragReorder) {
        mime->setData(kRowsMimeType, listIdentity(this));
        carries = true;
    }
    if (!carries) {
        delete mime;
        return;
    }
    m_dragStarted = true;
    if (const DragRunner runner = dragRunner().get()) {
        runner(mime);
        delete mime;
    } else {
        auto *drag = new QDrag(viewport());
        drag->setMimeData(mime);
        // Move is offered only for reordering, and copy is the default.
        drag->exec(m_enableDragReorder ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction, Qt::CopyAction);
    }
    // QDrag::exec returns when the drag ends, so the button state and drop line are reset
    // afterwards.
    m_buttonDown = false;
    m_dropIndicator = -1;
    viewport()->update();
}

// This finds the insertion slot between rows nearest to y, from 0 to ListCount. With 20-pixel rows
// and top row 0, y 29 gives slot 1 and y 31 gives slot 2.
int Listbox::dropPosition(int y) const
{
    const int height = RowHeight();
    return qBound(0, m_scrollPosition + (y + height / 2) / height, ListCount());
}

void Listbox::dragEnterEvent(QDragEnterEvent *event)
{
    // An entering drag is answered as a move over the rows.
    dragMoveEvent(event);
}

// A drag of this list's own rows shows a drop line at the slot under the pointer and is taken as a
// move. Local files are accepted when file drops are on, and anything else is refused.
void Listbox::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (m_enableDragReorder && mime->data(kRowsMimeType) == listIdentity(this)) {
        const int position = dropPosition(pointOf(event->position()).y());
        if (position != m_dropIndicator) {
            m_dropIndicator = position;
            viewport()->update();
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else if (m_acceptFileDrop && !localFiles(mime).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Listbox::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dropIndicator = -1;
    viewport()->update();
    event->accept();
}

void Listbox::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    m_dropIndicator = -1;
    viewport()->update();
    if (m_enableDragReorder && mime->data(kRowsMimeType) == listIdentity(this)) {
        const int position = dropPosition(pointOf(event->position()).y());
        event->setDropAction(Qt::MoveAction);
        event->accept();
        // DragReorderRows may carry out the reorder itself. Otherwise the selected rows move to
        // the slot.
        if (!DragReorderRows(position, -1))
            moveRows(selectedRows(), position);
        // A drag of the list's own rows ends with the drop event as well,
        // without files, so a holder can store the order the rows now have.
        DropObject({});
        return;
    }
    const QStringList files = localFiles(mime);
    if (m_acceptFileDrop && !files.isEmpty()) {
        event->acceptProposedAction();
        DropObject(files);
        return;
    }
    event->ignore();
}

// --- cell editing

void Listbox::EditCell(int row, int column)
{
    // The row is scrolled into view and the layout runs now so cellRect is current. Then a
    // frameless line edit is laid over the cell, starting at the cell's indent, with all its text
    // selected. Any earlier edit is cancelled first.
    checkCell(row, column);
    cancelEdit();
    scrollToRow(row);
    ensureLayout();
    const QRect cell = cellRect(row, column);
    const int indent = contentIndent(row, column);
    m_editRow = row;
    m_editColumn = column;
    m_editor = new QLineEdit(viewport());
    m_editor->setFrame(false);
    m_editor->setFont(listFont());
    m_editor->setText(Cell(row, column));
    m_editor->selectAll();
    m_editor->setGeometry(cell.adjusted(indent - 2, 0, 0, 0));
    m_editor->installEventFilter(this);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Return or Enter commits the edit and Escape cancels it, and the key is consumed. Losing focus
// also commits, unless a popup or another window took the focus.
bool Listbox::eventFilter(QObject *watched, QEvent *event)
{
    if (m_editor && watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                commitEdit();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                cancelEdit();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto *focus = static_cast<QFocusEvent *>(event);
            if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason)
                commitEdit();
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// The editor is detached from m_editor and its event filter is removed before hiding, so the focus
// loss caused by hiding does not commit again. deleteLater waits for the event loop because this
// may run from inside the editor's own key event. Focus returns to the list if the editor had it.
QString Listbox::closeEditor()
{
    QLineEdit *editor = m_editor;
    m_editor = nullptr;
    const QString text = editor->text();
    const bool hadFocus = editor->hasFocus();
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    return text;
}

// The text is written and CellAction raised only if the edited cell still exists after any change
// to rows or columns.
void Listbox::commitEdit()
{
    if (!m_editor)
        return;
    const QString text = closeEditor();
    if (m_editRow < 0 || m_editRow >= ListCount() || m_editColumn < 0 || m_editColumn >= ColumnCount())
        return;
    Cell(m_editRow, m_editColumn, text);
    CellAction(m_editRow, m_editColumn);
}

void Listbox::cancelEdit()
{
    if (m_editor)
        closeEditor();
}

// The viewport accepts drops while either reordering or file dropping is on.
void Listbox::EnableDragReorder(bool on)
{
    m_enableDragReorder = on;
    viewport()->setAcceptDrops(m_enableDragReorder || m_acceptFileDrop);
}

void Listbox::AcceptFileDrop(bool on)
{
    m_acceptFileDrop = on;
    viewport()->setAcceptDrops(m_enableDragReorder || m_acceptFileDrop);
}

} // namespace fw
