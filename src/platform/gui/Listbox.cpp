// SPDX-License-Identifier: GPL-3.0-or-later
// The list box's rows and cells. Selection and folders are in
// ListboxSelection.cpp, columns, the heading, scrolling and sorting in
// ListboxColumns.cpp, painting in ListboxPaint.cpp, mouse, keys, drag and
// drop and editing in ListboxInput.cpp, the events unanswered in
// ListboxEvents.cpp.
#include "platform/gui/Listbox.h"

#include "platform/gui/ListboxHeaderModel.h"
#include "platform/system/FWErrors.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace fw {

Listbox::Listbox(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The list takes focus from both clicks and Tab, so key handling and type-ahead can reach it.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    m_headerModel = new ListboxHeaderModel(this);
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setModel(m_headerModel);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setSortIndicatorShown(false);
    m_header->setFocusPolicy(Qt::NoFocus);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum section size of 0 lets a column be dragged down to no width at all.
    m_header->setMinimumSectionSize(0);
    // The heading stays hidden until one is asked for.
    m_header->hide();
    connect(m_header, &QHeaderView::sectionResized, this, &Listbox::headerSectionResized);
    connect(m_header, &QHeaderView::sectionClicked, this, &Listbox::headerSectionClicked);
    verticalScrollBar()->setSingleStep(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list starts with one column and an empty heading, so ColumnCount() is at least 1 before
    // any column is set up.
    m_columns.append(ColumnState());
    m_headerModel->setHeadings({QString()});
    relayoutColumns();
}

Listbox::~Listbox() = default;

// --- checks and storage

void Listbox::checkRow(int row) const
{
    // ListCount() covers both own rows and source rows, so one bound check serves both modes. The
    // message gives the row and the count, e.g. "Row 5 is outside the list of 5 rows."
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException(QStringLiteral("Row %1 is outside the list of %2 rows.").arg(row).arg(ListCount()));
}

void Listbox::checkColumn(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException(
            QStringLiteral("Column %1 is outside the list of %2 columns.").arg(column).arg(ColumnCount()));
}

void Listbox::checkCell(int row, int column) const
{
    checkRow(row);
    checkColumn(column);
}

int Listbox::ListCount() const
{
    // In source mode the count is the one cached by the last setRowSource, rowSourceChanged or
    // rowSourceAppended; the source is not asked again here.
    return m_sourceMode ? m_sourceCount : int(m_rows.size());
}

int Listbox::sourceRow(int row) const
{
    // An empty m_order means the source's own order. Otherwise position i shows source row
    // m_order[i]: with {2,0,1}, position 0 shows source row 2.
    if (!m_sourceMode || m_order.empty())
        return row;
    return m_order.at(size_t(row));
}

const Listbox::RowState *Listbox::peekRow(int row) const
{
    // Own rows always have a state, and at() throws for positions outside them. Source rows have
    // state only once something was stored for them, so nullptr means every setting is at its
    // default.
    if (!m_sourceMode)
        return &m_rows.at(size_t(row));
    const auto found = m_sourceStates.find(sourceRow(row));
    return found == m_sourceStates.end() ? nullptr : &found->second;
}

Listbox::RowState &Listbox::rowState(int row)
{
    if (!m_sourceMode)
        return m_rows.at(size_t(row));
    // operator[] creates the entry on first write. It is keyed by source row, so a row's tag,
    // cells and selection follow it when sorting moves it.
    return m_sourceStates[sourceRow(row)];
}

const Listbox::CellState *Listbox::peekCell(int row, int column) const
{
    const RowState *state = peekRow(row);
    if (!state || size_t(column) >= state->cells.size())
        return nullptr;
    return &state->cells.at(size_t(column));
}

Listbox::CellState &Listbox::cellState(int row, int column)
{
    RowState &state = rowState(row);
    // The cells grow to at least ColumnCount(), so later columns need no further resize. For
    // example, with 3 columns, writing column 1 gives 3 cells, and writing column 5 gives 6.
    if (state.cells.size() <= size_t(column))
        state.cells.resize(size_t(ColumnCount()) > size_t(column) ? size_t(ColumnCount()) : size_t(column) + 1);
    return state.cells[size_t(column)];
}

// --- rows

int Listbox::insertRowImpl(int row, const QStringList &texts, bool folder, int depth)
{
    // A row source owns its rows, so inserting returns -1 and changes nothing.
    if (m_sourceMode) {
        qWarning("fw::Listbox: rows of a list with a row source come from the source");
        return -1;
    }
    // While a folder expands, m_expandInsertAt is 0 or more. Rows appended then go to consecutive
    // places after the folder at its child depth, so they keep the order they were added in.
    if (m_expandInsertAt >= 0 && row == ListCount()) {
        // Rows added while a folder expands are its children.
        row = m_expandInsertAt++;
        depth = m_expandDepth;
    }
    // The position is clamped, so callers inside this class may pass any value and land at the
    // start or the end.
    row = qBound(0, row, ListCount());
    RowState state;
    state.texts.reserve(qMax(int(texts.size()), ColumnCount()));
    state.texts = texts;
    state.folder = folder;
    state.depth = qMax(0, depth);
    m_rows.insert(m_rows.begin() + row, std::move(state));
    contentChanged();
    // An anchor at or after the new row moves down one, so it still names the same row.
    if (m_anchorRow >= row)
        ++m_anchorRow;
    m_lastIndex = row;
    scheduleLayout();
    return row;
}

void Listbox::AddRow(const QStringList &texts)
{
    // An empty list of texts still makes a row with one empty first cell.
    insertRowImpl(ListCount(), texts.isEmpty() ? QStringList{QString()} : texts, false, 0);
}

void Listbox::InsertRow(int row, const QString &text, int depth)
{
    // A row equal to ListCount() is allowed and appends. Only a position outside 0..ListCount()
    // reaches checkRow, which then throws.
    if (row < 0 || row > ListCount())
        checkRow(row);
    insertRowImpl(row, {text}, false, depth);
}

void Listbox::AddFolder(const QString &text)
{
    insertRowImpl(ListCount(), {text}, true, 0);
}

void Listbox::InsertFolder(int row, const QString &text, int depth)
{
    if (row < 0 || row > ListCount())
        checkRow(row);
    insertRowImpl(row, {text}, true, depth);
}

int Listbox::childEnd(int row) const
{
    // childEnd gives the position just past the last row deeper than this one. For example, with
    // depths [0,1,2,1,0], row 0 gives 4 and row 1 gives 3.
    const int depth = RowDepth(row);
    int end = row + 1;
    while (end < ListCount() && RowDepth(end) > depth)
        ++end;
    return end;
}

void Listbox::removeRowsImpl(int first, int count)
{
    // Only own rows are removed here, since m_rows is indexed directly.
    if (count <= 0)
        return;
    // An edit open on a row that is going is cancelled first, so the editor is never left on a
    // missing row.
    if (m_editor && m_editRow >= first && m_editRow < first + count)
        cancelEdit();
    int selectedGone = 0;
    // Selected rows are counted before the erase, so m_selectedOwnRows still matches the rows that
    // remain.
    for (int row = first; row < first + count; ++row)
        selectedGone += m_rows.at(size_t(row)).selected ? 1 : 0;
    const bool hadSelection = selectedGone > 0;
    m_selectedOwnRows -= selectedGone;
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    contentChanged();
    // An anchor after the removed block shifts up by the count. An anchor inside the block is
    // dropped to -1.
    if (m_anchorRow >= first + count)
        m_anchorRow -= count;
    else if (m_anchorRow >= first)
        m_anchorRow = -1;
    // When the list becomes empty, m_lastIndex becomes -1.
    if (m_lastIndex >= ListCount())
        m_lastIndex = ListCount() - 1;
    ScrollPosition(m_scrollPosition);
    scheduleLayout();
    // Listeners hear of a selection change only when a selected row was among those removed.
    if (hadSelection)
        selectionChanged();
}

void Listbox::removeChildren(int row)
{
    const int end = childEnd(row);
    // The folder row itself stays; only the rows below it that are deeper are removed.
    removeRowsImpl(row + 1, end - row - 1);
}

void Listbox::RemoveRow(int row)
{
    checkRow(row);
    if (m_sourceMode) {
        qWarning("fw::Listbox: rows of a list with a row source come from the source");
        return;
    }
    // A row is removed together with every deeper row that follows it, so a folder takes its
    // children with it.
    removeRowsImpl(row, childEnd(row) - row);
}

void Listbox::DeleteAllRows()
{
    cancelEdit();
    // Whether anything was selected is read before the rows and source state are cleared, since
    // SelCount() depends on them.
    const bool hadSelection = SelCount() > 0;
    m_rows.clear();
    m_selectedOwnRows = 0;
    contentChanged();
    // Clearing the list also leaves source mode, so the list again holds its own rows.
    m_sourceMode = false;
    m_source = {};
    m_sourceCount = 0;
    m_order.clear();
    m_inverse.clear();
    m_sourceStates.clear();
    m_anchorRow = -1;
    m_lastIndex = -1;
    m_scrollPosition = 0;
    scheduleLayout();
    if (hadSelection)
        selectionChanged();
}

void Listbox::setRowSource(ListboxRowSource source)
{
    cancelEdit();
    const bool hadSelection = SelCount() > 0;
    m_rows.clear();
    m_selectedOwnRows = 0;
    contentChanged();
    m_source = std::move(source);
    m_sourceMode = true;
    m_order.clear();
    m_inverse.clear();
    m_sourceStates.clear();
    // A source without RowCount gives 0 rows, and a negative count is treated as 0.
    m_sourceCount = m_source.RowCount ? qMax(0, m_source.RowCount()) : 0;
    m_anchorRow = -1;
    m_lastIndex = m_sourceCount - 1;
    m_scrollPosition = 0;
    scheduleLayout();
    if (hadSelection)
        selectionChanged();
}

void Listbox::rowSourceChanged()
{
    if (!m_sourceMode)
        return;
    cancelEdit();
    const bool hadSelection = SelCount() > 0;
    contentChanged();
    m_order.clear();
    m_inverse.clear();
    m_sourceStates.clear();
    m_sourceCount = m_source.RowCount ? qMax(0, m_source.RowCount()) : 0;
    m_anchorRow = -1;
    m_lastIndex = m_sourceCount - 1;
    ScrollPosition(m_scrollPosition);
    if (m_sortedColumn >= 0)
        Sort();
    scheduleLayout();
    if (hadSelection)
        selectionChanged();
}

void Listbox::rowSourceAppended()
{
    if (!m_sourceMode)
        return;
    const int before = m_sourceCount;
    const int now = m_source.RowCount ? qMax(0, m_source.RowCount()) : 0;
    // If the source shrank, the rows can't be treated as appended, so everything is rebuilt. If
    // nothing was added, nothing changes.
    if (now < before) {
        rowSourceChanged();
        return;
    }
    if (now == before)
        return;
    // Rows already sorted stay as they are; unsorted rows (a sort column set
    // but never applied) get their first sort now.
    const bool merge = m_sortedColumn >= 0 && m_sortedColumn < ColumnCount() && (!m_order.empty() || before < 2);
    // The anchor is kept as a source row while positions move, then mapped back through m_inverse.
    // For example, an anchor at position 3 showing source row 7 becomes 5 if m_inverse[7] is 5.
    const int anchorSource = m_anchorRow >= 0 ? sourceRow(m_anchorRow) : -1;
    if (m_editor)
        cancelEdit();
    contentChanged();
    m_sourceCount = now;
    m_lastIndex = now - 1;
    if (merge)
        mergeAppendedRows(before);
    else if (m_sortedColumn >= 0)
        Sort();
    if (anchorSource >= 0)
        m_anchorRow = m_inverse.empty() ? anchorSource : m_inverse.at(size_t(anchorSource));
    scheduleLayout();
    viewport()->update();
}

void Listbox::mergeAppendedRows(int before)
{
    // The old rows are already in order, so only the new rows are sorted and the two runs are
    // merged, instead of sorting the whole list again.
    const int count = ListCount();
    // The order as positions: the rows there in their order, then the new
    // rows as the source adds them.
    std::vector<int> sources = m_order;
    // An empty m_order stands for the identity, so it is spelled out as 0..before-1 before the new
    // rows are added at the end.
    if (sources.empty()) {
        sources.resize(size_t(before));
        for (int row = 0; row < before; ++row)
            sources[size_t(row)] = row;
    }
    for (int row = before; row < count; ++row)
        sources.push_back(row);
    m_order = std::move(sources);
    rebuildInverse();

    const int column = m_sortedColumn;
    // Any sort direction other than -1 sorts ascending.
    const int direction = m_columns.at(column).sortDirection == -1 ? -1 : 1;
    std::vector<int> added(static_cast<size_t>(count - before));
    for (int row = before; row < count; ++row)
        added[size_t(row - before)] = row;
    // Equal rows keep the ones already there first, as a stable sort of the
    // whole list would.
    const auto merge = [before, count, &added](const auto &first) {
        std::vector<int> merged;
        merged.reserve(size_t(count));
        int old = 0;
        size_t next = 0;
        while (old < before && next < added.size()) {
            // first(new, old) is true only when the new row strictly precedes the old one, so ties
            // take the old row. For example, old [a, c] and new [b, c'] merge to [a, b, c, c'].
            if (first(added[next], old))
                merged.push_back(added[next++]);
            else
                merged.push_back(old++);
        }
        while (old < before)
            merged.push_back(old++);
        while (next < added.size())
            merged.push_back(added[next++]);
        return merged;
    };

    std::vector<qint32> ranks;
    // When holderRanks fills ranks, they are indexed by source row. rankAt reads a position
    // through m_order, whose new positions map to the same source row numbers.
    if (holderRanks(column, ranks)) {
        // Whole numbers only: no cell is read.
        added = orderByRanks(added, ranks, direction);
        const auto rankAt = [this, &ranks](int position) { return ranks[size_t(m_order[size_t(position)])]; };
        applyOrder(merge([&rankAt, direction](int row, int old) {
            return direction == -1 ? rankAt(row) > rankAt(old) : rankAt(row) < rankAt(old);
        }));
        noteTextOrder(column, direction, m_source.RanksFollowText && m_source.RanksFollowText(column));
        return;
    }

    std::vector<QString> keys(static_cast<size_t>(count));
    // The case-folded text of each position is built once, so comparisons during the sort and
    // merge don't fetch cells again.
    for (int row = 0; row < count; ++row)
        keys[size_t(row)] = Cell(row, column).toCaseFolded();
    sortStarting(column);
    std::vector<int> merged;
    // If a comparison throws, sortFinished still runs before the exception goes on. applyOrder
    // runs only after the merge is complete.
    try {
        sortRange(added, column, direction, keys);
        merged = merge([this, column, direction, &keys](int row, int old) {
            const int result = compare(row, old, column, keys);
            return direction == -1 ? result > 0 : result < 0;
        });
    } catch (...) {
        sortFinished();
        throw;
    }
    sortFinished();
    applyOrder(merged);
    noteTextOrder(column, direction, merged, keys);
}

void Listbox::InitialValue(const QString &text)
{
    m_initialValue = text;
    QString normalised = text;
    // CR LF, LF and CR all end a line. For example, "A\tB\r\nC" gives rows [A, B] and [C], or C
    // alone when the first line is the heading.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QStringList lines = normalised.split(QLatin1Char('\r'));
    if (m_hasHeading && !lines.isEmpty())
        Heading(-1, lines.takeFirst());
    for (const QString &line : std::as_const(lines)) {
        // Empty lines add no row.
        if (!line.isEmpty())
            insertRowImpl(ListCount(), line.split(QLatin1Char('\t')), false, 0);
    }
}

void Listbox::rebuildInverse()
{
    // m_inverse[source row] is its position; m_order must hold each of 0..n-1 once. For example,
    // m_order {2,0,1} gives m_inverse {1,2,0}.
    m_inverse.assign(m_order.size(), 0);
    for (size_t position = 0; position < m_order.size(); ++position)
        m_inverse[size_t(m_order[position])] = int(position);
}

void Listbox::applyOrder(const std::vector<int> &order)
{
    // order[i] is the position, before the move, of the row that goes to i.
    if (m_sourceMode) {
        // In source mode the old mapping is composed with the move: the row coming from position
        // order[i] keeps its source row.
        std::vector<int> sources(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            sources[i] = sourceRow(order[i]);
        m_order = std::move(sources);
        rebuildInverse();
    } else {
        std::vector<RowState> moved;
        moved.reserve(m_rows.size());
        // Own rows move whole, so texts, tags, cells and selection travel together.
        for (int from : order)
            moved.push_back(std::move(m_rows[size_t(from)]));
        m_rows = std::move(moved);
    }
    // Positions change meaning, so the anchor no longer names a row.
    m_anchorRow = -1;
    m_lastIndex = qMin(m_lastIndex, ListCount() - 1);
    // The same rows in another order.
    ++m_contentGeneration;
}

void Listbox::moveRows(const QList<int> &rows, int newPosition)
{
    if (rows.isEmpty())
        return;
    // The place was found before the holder answered the drop; rows it
    // took away meanwhile must not leave the moved rows with no place.
    newPosition = qBound(0, newPosition, ListCount());
    // Positions are counted before the move. For example, 5 rows, moving {1,3} to 0, gives the
    // order [1,3,0,2,4].
    std::vector<char> moving(size_t(ListCount()), 0);
    for (int row : rows)
        moving[size_t(row)] = 1;
    std::vector<int> order;
    order.reserve(size_t(ListCount()));
    // The walk goes one past the last row, so a newPosition equal to ListCount() puts the moved
    // rows at the end.
    for (int row = 0; row <= ListCount(); ++row) {
        if (row == newPosition) {
            for (int moved : rows)
                order.push_back(moved);
        }
        if (row < ListCount() && !moving[size_t(row)])
            order.push_back(row);
    }
    applyOrder(order);
    viewport()->update();
}

// --- cells

QString Listbox::Cell(int row, int column) const
{
    checkRow(row);
    // Only a negative column throws. A column past an own row's texts reads as empty through
    // QStringList::value, and a source without CellText gives empty text.
    if (column < 0)
        checkColumn(column);
    if (m_sourceMode)
        return m_source.CellText ? m_source.CellText(sourceRow(row), column) : QString();
    return m_rows.at(size_t(row)).texts.value(column);
}

int Listbox::cellLength(int row, int column) const
{
    // A source with CellLength gives the length without building the text.
    if (m_sourceMode && m_source.CellLength) {
        checkRow(row);
        return m_source.CellLength(sourceRow(row), column);
    }
    return int(Cell(row, column).size());
}

bool Listbox::cellStartsWith(int row, int column, const QString &text) const
{
    if (m_sourceMode)
        return Cell(row, column).startsWith(text, Qt::CaseInsensitive);
    checkRow(row);
    if (column < 0)
        checkColumn(column);
    // Own cells are compared in place through a view, with no copy of the text.
    const QStringList &texts = m_rows[size_t(row)].texts;
    const QStringView cell = column < texts.size() ? QStringView(texts.at(column)) : QStringView();
    return cell.startsWith(text, Qt::CaseInsensitive);
}

namespace {

// Whether the text begins with `start`, in any letter case, as
// QStringView::startsWith answers it; `folded` is `start` case-folded. Most
// texts of a long walk differ in the last letter typed, which is looked at
// first; texts with surrogates are left to Qt.
bool beginsWith(QStringView text, QStringView start, QStringView folded)
{
    // The comparison runs from the last character back. ASCII is folded inline, and any surrogate
    // sends the whole test to Qt so pairs fold as whole code points. For example, text "Abx"
    // against "ab" checks 'b' first, then 'A' folded to 'a'.
    const qsizetype length = start.size();
    if (text.size() < length)
        return false;
    const auto fold = [](char16_t c) {
        return c < 0x80 ? char16_t(c >= u'A' && c <= u'Z' ? c + 32 : c) : QChar(c).toCaseFolded().unicode();
    };
    for (qsizetype i = length; i-- > 0;) {
        const char16_t c = text[i].unicode();
        if (QChar::isSurrogate(c) || QChar::isSurrogate(start[i].unicode()))
            return text.startsWith(start, Qt::CaseInsensitive);
        if (fold(c) != folded[i].unicode())
            return false;
    }
    return true;
}

} // namespace

int Listbox::nextRowStartingWith(int from, int column, const QString &text) const
{
    // When no row matches, the result is count, not -1, and a negative from starts at 0.
    const int count = ListCount();
    const QString folded = text.toCaseFolded();
    if (m_sourceMode) {
        for (int row = qMax(from, 0); row < count; ++row) {
            if (beginsWith(Cell(row, column), text, folded))
                return row;
        }
        return count;
    }
    if (column < 0)
        checkColumn(column);
    const auto cellOf = [this, column](int row) -> const QString * {
        const QStringList &texts = m_rows[size_t(row)].texts;
        return column < texts.size() ? &texts.at(column) : nullptr;
    };
    // Each row's texts lie apart in memory, and a walk over many thousand
    // rows waits on them more than it compares: those of the rows a little
    // ahead are fetched while this one is compared.
    constexpr int kAhead = 16;
    for (int row = qMax(from, 0); row < count; ++row) {
        // Prefetching runs at two distances. A row's text list is fetched 32 rows ahead, so by 16
        // rows ahead that list is loaded and the pointer to the cell's characters can be read and
        // fetched.
        if (row + 2 * kAhead < count)
            __builtin_prefetch(m_rows[size_t(row + 2 * kAhead)].texts.constData());
        if (row + kAhead < count) {
            if (const QString *ahead = cellOf(row + kAhead))
                __builtin_prefetch(ahead->constData());
        }
        const QString *cell = cellOf(row);
        // A row with fewer texts than the column matches only the empty text.
        if (cell ? beginsWith(*cell, text, folded) : text.isEmpty())
            return row;
    }
    return count;
}

void Listbox::Cell(int row, int column, const QString &text)
{
    checkRow(row);
    if (column < 0)
        checkColumn(column);
    // In source mode cells come from the source, so setting a cell does nothing.
    if (m_sourceMode)
        return;
    QStringList &texts = m_rows[size_t(row)].texts;
    if (texts.size() <= column)
        texts.resize(column + 1);
    texts[column] = text;
    contentChanged();
    InvalidateCell(row, column);
}

QVariant Listbox::RowTag(int row)
{
    checkRow(row);
    const RowState *state = peekRow(row);
    // Own rows always return their stored tag. A source row returns its stored tag only if that
    // tag is valid, and otherwise asks the source's RowTag.
    if (state && (!m_sourceMode || state->tag.isValid()))
        return state->tag;
    if (m_sourceMode && m_source.RowTag)
        return m_source.RowTag(sourceRow(row));
    return {};
}

const QVariant *Listbox::storedRowTag(int row) const
{
    // The source is not asked here: a source row with nothing stored gives nullptr.
    checkRow(row);
    const RowState *state = peekRow(row);
    return state ? &state->tag : nullptr;
}

void Listbox::RowTag(int row, const QVariant &tag)
{
    checkRow(row);
    // In source mode this creates state for the row, keyed by its source row.
    rowState(row).tag = tag;
    // Subclasses keep what they know of a row in its tag.
    contentChanged();
}

std::vector<const QVariant *> Listbox::storedRowTags() const
{
    std::vector<const QVariant *> tags;
    // In source mode only rows with stored state are listed, in the map's order rather than
    // display order.
    if (m_sourceMode) {
        tags.reserve(m_sourceStates.size());
        for (const auto &entry : m_sourceStates)
            tags.push_back(&entry.second.tag);
    } else {
        tags.reserve(m_rows.size());
        for (const RowState &row : m_rows)
            tags.push_back(&row.tag);
    }
    return tags;
}

QVariant Listbox::CellTag(int row, int column)
{
    checkCell(row, column);
    // A cell with nothing stored reads as an invalid QVariant.
    const CellState *cell = peekCell(row, column);
    return cell ? cell->tag : QVariant();
}

void Listbox::CellTag(int row, int column, const QVariant &tag)
{
    checkCell(row, column);
    cellState(row, column).tag = tag;
}

template <typename T>
T Listbox::cellField(int row, int column, T CellState::*field) const
{
    checkCell(row, column);
    const CellState *cell = peekCell(row, column);
    // A cell with nothing stored reads as the field of a default CellState, so getters agree with
    // cells never set.
    return cell ? cell->*field : CellState().*field;
}

template <typename T>
void Listbox::setCellField(int row, int column, T CellState::*field, T value)
{
    checkCell(row, column);
    // Setting the value a cell already has costs no storage: every row the
    // sidebar adds sets its indent, mostly to 0.
    if (cellField(row, column, field) == value)
        return;
    // The repaint request follows only an actual change.
    cellState(row, column).*field = value;
    InvalidateCell(row, column);
}

int Listbox::CellType(int row, int column) const
{
    return cellField(row, column, &CellState::type);
}

void Listbox::CellType(int row, int column, int type)
{
    // The type is stored as qint8, so only values -128 to 127 are kept as given.
    setCellField(row, column, &CellState::type, qint8(type));
}

bool Listbox::CellCheck(int row, int column) const
{
    return cellField(row, column, &CellState::check);
}

void Listbox::CellCheck(int row, int column, bool checked)
{
    setCellField(row, column, &CellState::check, checked);
}

bool Listbox::CellBold(int row, int column) const
{
    return cellField(row, column, &CellState::bold);
}

void Listbox::CellBold(int row, int column, bool on)
{
    setCellField(row, column, &CellState::bold, on);
}

bool Listbox::CellItalic(int row, int column) const
{
    return cellField(row, column, &CellState::italic);
}

void Listbox::CellItalic(int row, int column, bool on)
{
    setCellField(row, column, &CellState::italic, on);
}

bool Listbox::CellUnderline(int row, int column) const
{
    return cellField(row, column, &CellState::underline);
}

void Listbox::CellUnderline(int row, int column, bool on)
{
    setCellField(row, column, &CellState::underline, on);
}

int Listbox::CellAlignment(int row, int column) const
{
    return cellField(row, column, &CellState::alignment);
}

void Listbox::CellAlignment(int row, int column, int alignment)
{
    // Alignment is also stored as qint8; the offset beside it keeps a full int.
    setCellField(row, column, &CellState::alignment, qint8(alignment));
}

int Listbox::CellAlignmentOffset(int row, int column) const
{
    return cellField(row, column, &CellState::alignmentOffset);
}

void Listbox::CellAlignmentOffset(int row, int column, int offset)
{
    setCellField(row, column, &CellState::alignmentOffset, offset);
}

} // namespace fw
