// SPDX-License-Identifier: GPL-3.0-or-later
// The list box's selection and its folders: which rows are chosen, the
// current row, and opening and closing folders with their children.
#include "platform/gui/Listbox.h"

#include <QScrollBar>

#include <algorithm>

namespace fw {

// --- selection

bool Listbox::Selected(int row) const
{
    checkRow(row);
    // peekRow creates no state, so rows without stored state read as unselected.
    const RowState *state = peekRow(row);
    return state && state->selected;
}

bool Listbox::setSelectedImpl(int row, bool selected)
{
    const RowState *state = peekRow(row);
    // Returning false when nothing changes keeps m_selectedOwnRows from counting a row twice. That
    // counter covers only own rows; source mode counts by scanning m_sourceStates.
    if ((state && state->selected) == selected)
        return false;
    rowState(row).selected = selected;
    if (!m_sourceMode)
        m_selectedOwnRows += selected ? 1 : -1;
    // The change is not reported here. Callers collect the results and call selectionChanged once.
    InvalidateCell(row, -1);
    return true;
}

void Listbox::Selected(int row, bool selected)
{
    checkRow(row);
    bool changed = false;
    // Single selection (type 0) keeps only this row, whose state setSelectedImpl then sets.
    // Deselecting leaves the anchor where it was.
    if (selected && m_selectionType == 0)
        changed = clearSelection(row);
    changed = setSelectedImpl(row, selected) || changed;
    if (selected)
        m_anchorRow = row;
    if (changed)
        selectionChanged();
}

QList<int> Listbox::selectedRows() const
{
    QList<int> rows;
    if (!m_sourceMode) {
        // The loop stops as soon as the counted number of selected rows has been found.
        for (size_t row = 0; row < m_rows.size() && rows.size() < m_selectedOwnRows; ++row) {
            if (m_rows[row].selected)
                rows.append(int(row));
        }
        return rows;
    }
    for (const auto &[source, state] : m_sourceStates) {
        if (state.selected)
            rows.append(m_inverse.empty() ? source : m_inverse.at(size_t(source)));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int Listbox::SelCount() const
{
    if (!m_sourceMode)
        return m_selectedOwnRows;
    int count = 0;
    for (const auto &entry : m_sourceStates)
        count += entry.second.selected ? 1 : 0;
    return count;
}

int Listbox::ListIndex() const
{
    if (!m_sourceMode) {
        for (size_t row = 0; row < m_rows.size() && m_selectedOwnRows > 0; ++row) {
            if (m_rows[row].selected)
                return int(row);
        }
        return -1;
    }
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void Listbox::selectRows(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    // Every row is checked before any change is made. With single selection only the last row is
    // kept.
    for (int row : rows)
        checkRow(row);
    bool changed = false;
    if (m_selectionType == 0) {
        changed = clearSelection(rows.last());
        changed = setSelectedImpl(rows.last(), true) || changed;
    } else {
        for (int row : rows)
            changed = setSelectedImpl(row, true) || changed;
    }
    m_anchorRow = rows.last();
    if (changed)
        selectionChanged();
}

bool Listbox::clearSelection(int except)
{
    bool changed = false;
    // A row equal to except stays selected; -1 matches no row, so the whole selection is cleared.
    const QList<int> rows = selectedRows();
    for (int row : rows) {
        if (row != except)
            changed = setSelectedImpl(row, false) || changed;
    }
    return changed;
}

void Listbox::ListIndex(int row)
{
    if (row < -1 || row >= ListCount())
        checkRow(row);
    bool changed = clearSelection(row);
    // A row of -1 only clears the selection. A chosen row becomes the anchor and is scrolled into
    // view.
    if (row >= 0) {
        changed = setSelectedImpl(row, true) || changed;
        m_anchorRow = row;
        scrollToRow(row);
    }
    if (changed)
        selectionChanged();
}

void Listbox::setListIndexQuietly(int row)
{
    // Raising the depth makes selectionChanged skip Change. The depth is restored even if
    // ListIndex throws.
    ++m_changeDepth;
    try {
        ListIndex(row);
    } catch (...) {
        --m_changeDepth;
        throw;
    }
    --m_changeDepth;
}

void Listbox::selectionChanged()
{
    // A change made while Change runs (a holder trimming the selection)
    // is part of the change being reported.
    if (m_changeDepth > 0)
        return;
    // Changes made while Change runs see a depth above 0 and are not reported again.
    ++m_changeDepth;
    try {
        Change();
    } catch (...) {
        --m_changeDepth;
        throw;
    }
    --m_changeDepth;
}

void Listbox::scrollToRow(int row)
{
    if (row < m_scrollPosition) {
        ScrollPosition(row);
    } else {
        const int visible = qMax(1, visibleRowCount());
        // This is the smallest scroll. For example, at position 10 with 5 visible rows, row 17
        // scrolls to 13 and becomes the last visible row.
        if (row >= m_scrollPosition + visible)
            ScrollPosition(row - visible + 1);
    }
}

// --- folders

void Listbox::Hierarchical(bool on)
{
    m_hierarchical = on;
    // The indents and triangles depend on this flag, so the whole view is repainted.
    viewport()->update();
}

bool Listbox::RowIsFolder(int row) const
{
    checkRow(row);
    const RowState *state = peekRow(row);
    return state && state->folder;
}

int Listbox::RowDepth(int row) const
{
    checkRow(row);
    const RowState *state = peekRow(row);
    return state ? state->depth : 0;
}

bool Listbox::Expanded(int row) const
{
    checkRow(row);
    const RowState *state = peekRow(row);
    return state && state->expanded;
}

void Listbox::Expanded(int row, bool expanded)
{
    checkRow(row);
    if (!RowIsFolder(row) || expanded == Expanded(row))
        return;
    rowState(row).expanded = expanded;
    if (expanded) {
        // While ExpandRow runs, m_expandInsertAt and m_expandDepth place new rows directly below
        // the folder, one level deeper. They are saved and restored so that a nested expansion, or
        // an exception, leaves the outer values intact.
        const int savedAt = m_expandInsertAt;
        const int savedDepth = m_expandDepth;
        m_expandInsertAt = row + 1;
        m_expandDepth = RowDepth(row) + 1;
        try {
            ExpandRow(row);
        } catch (...) {
            m_expandInsertAt = savedAt;
            m_expandDepth = savedDepth;
            throw;
        }
        m_expandInsertAt = savedAt;
        m_expandDepth = savedDepth;
    } else {
        // The children are removed before CollapseRow is called.
        removeChildren(row);
        CollapseRow(row);
    }
    viewport()->update();
}

} // namespace fw
