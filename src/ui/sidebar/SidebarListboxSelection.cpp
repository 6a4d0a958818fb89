// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar list's selection: header rows never stay selected, the arrow
// keys pass over them, and typing selects the first row that begins with
// the letters typed.
#include "ui/sidebar/SidebarListbox.h"

#include "platform/gui/Clock.h"
#include "platform/gui/Keyboard.h"

#include <cmath>

namespace {

constexpr int kEnter = 3;
constexpr int kBackspace = 8;
constexpr int kReturn = 13;
constexpr int kLeft = 28;
constexpr int kRight = 29;
constexpr int kUp = 30;
constexpr int kDown = 31;
constexpr int kDelete = 127;

// Within this many ticks the same letter again is a key repeat.
constexpr double kRepeatTicks = 20;
// Within this many ticks a letter extends the search.
constexpr double kSearchTicks = 60;

int codeOf(const QString &key)
{
    return key.isEmpty() ? 0 : key.at(0).unicode();
}

} // namespace

void SidebarListbox::raiseChange()
{
    if (on.Change)
        on.Change();
}

void SidebarListbox::ListIndex(int row)
{
    if (row != -1 && (!RowInBounds(row) || isHeaderRow(row)))
        return;
    setListIndexQuietly(row);
    raiseChange();
}

qint32 SidebarListbox::SelEndIndex() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.last();
}

void SidebarListbox::SetListboxSelection(const QVariant &firstTag, const QVariant &secondTag, qint32 fallbackRow)
{
    for (const QVariant *tag : {&firstTag, &secondTag}) {
        for (qint32 row = 0; row < ListCount(); ++row) {
            if (RowTag(row) == *tag) {
                ListIndex(row);
                return;
            }
        }
    }
    ListIndex(fallbackRow);
}

void SidebarListbox::SetHighlightRow(qint32 row)
{
    mDragHighlightRow = row;
    repaintAll();
}

bool SidebarListbox::KeyDown(const QString &key)
{
    const int code = codeOf(key);
    const int current = ListIndex();
    if (code == kUp) {
        if (current == -1)
            return true;
        qint32 target = current - 1;
        while (target >= 0 && isHeaderRow(target))
            --target;
        if (target < 0)
            return true;
        if (fw::Keyboard::AsyncShiftKey()) {
            Selected(target, true);
            if (ListIndex() < ScrollPosition())
                ScrollPosition(ListIndex());
        } else {
            ListIndex(target);
        }
        if (VisualRowIsEntireListHeaderTVX(ListIndex()))
            ScrollPosition(ScrollPosition() - 1);
        return true;
    }
    if (code == kDown) {
        if (current == -1)
            return true;
        qint32 target = SelEndIndex() + 1;
        while (target < ListCount() && isHeaderRow(target))
            ++target;
        if (target >= ListCount())
            return true;
        if (fw::Keyboard::AsyncShiftKey()) {
            Selected(target, true);
            const auto top = qint32(target - std::floor(double(height()) / RowHeight()) + 1);
            if (top < SelEndIndex())
                ScrollPosition(top);
        } else {
            ListIndex(target);
        }
        return true;
    }
    if ((code == kRight || code == kLeft) && current != -1) {
        Expanded(current, code == kRight);
        return true;
    }
    if (on.KeyDown && on.KeyDown(key))
        return true;
    return SearchOnKeydown ? HandleKeyDownSearch(key) : false;
}

bool SidebarListbox::HandleKeyDownSearch(const QString &key)
{
    if (fw::Keyboard::AsyncCommandKey() || fw::Keyboard::AsyncOptionKey() || fw::Keyboard::AsyncOSKey())
        return false;
    // A key that types nothing (Shift alone, Page Down, Home) is no search:
    // as an empty beginning it would match the first row and take the
    // selection there.
    if (key.isEmpty())
        return false;
    const int code = codeOf(key);
    if (code == kEnter || code == kReturn || code == kBackspace || code == kLeft || code == kRight || code == kDown
        || code == kUp || code == kDelete)
        return false;
    qint32 column = SortedColumn() != -1 ? SortedColumn() : DefaultSearchColumn;
    if (column == -1)
        column = 0;
    column = qMin(qMax(column, 0), ColumnCount() - 1);

    const double now = double(Clock::Ticks());
    const double elapsed = now - LastKeyPressedAt;
    if (elapsed < kRepeatTicks && !LastKeyPressed.isEmpty()
        && key.compare(LastKeyPressed.right(1), Qt::CaseInsensitive) == 0)
        return false;
    LastKeyPressed = elapsed < kSearchTicks ? LastKeyPressed + key : key;
    LastKeyPressedAt = now;

    const qint32 row = typeAheadRow(column);
    if (row >= 0) {
        ListIndex(row);
        return true;
    }
    if (!RequiresSelection())
        ListIndex(-1);
    return false;
}

qint32 SidebarListbox::typeAheadRow(qint32 column)
{
    // Taken before the selection moves: a holder that changes the rows on
    // Change makes what is found here stale.
    const quint64 generation = contentGeneration();
    TypeAheadFound &last = m_typeAheadFound;
    qint32 from = 0;
    // A cell that begins with the longer letters begins with the shorter
    // ones too: no row before the one they found can match.
    const bool continues = last.valid && last.generation == generation && last.column == column
                           && LastKeyPressed.startsWith(last.typed);
    qint32 found = -1;
    if (continues && last.row < 0) {
        found = -1;
    } else if (const int direction = textOrderDirection(column); direction != 0) {
        found = typeAheadRowInTextOrder(column, direction);
    } else {
        if (continues)
            from = last.row;
        // A case-insensitive prefix test: the same answer as comparing the
        // lower-case beginnings, without a copy of every row's text.
        for (qint32 row = nextRowStartingWith(from, column, LastKeyPressed); row < ListCount() && found < 0;
             row = nextRowStartingWith(row + 1, column, LastKeyPressed)) {
            if (!isHeaderRow(row))
                found = row;
        }
    }
    last = {LastKeyPressed, column, found, generation, true};
    return found;
}

qint32 SidebarListbox::typeAheadRowInTextOrder(qint32 column, int direction)
{
    // The cells that begin with the letters stand together; before them,
    // going down, the texts that sort before the letters (ascending) or
    // after every text that begins with them (descending). Case-folded
    // texts compare as the sort compared them, and a folded cell begins
    // with the folded letters exactly when the cell begins with the
    // letters in any case.
    const QString typed = LastKeyPressed.toCaseFolded();
    qint32 low = 0;
    qint32 high = ListCount();
    while (low < high) {
        const qint32 middle = low + (high - low) / 2;
        const QString text = Cell(middle, column).toCaseFolded();
        const bool before = direction == -1 ? text.compare(typed) > 0 && !text.startsWith(typed)
                                            : text.compare(typed) < 0;
        if (before)
            low = middle + 1;
        else
            high = middle;
    }
    for (qint32 row = low; row < ListCount(); ++row) {
        if (!cellStartsWith(row, column, LastKeyPressed))
            break;
        if (!isHeaderRow(row))
            return row;
    }
    return -1;
}

void SidebarListbox::KeyUp(const QString &key)
{
    UpdateScrollbar();
    if (on.KeyUp)
        on.KeyUp(key);
}

void SidebarListbox::Change()
{
    UpdateScrollbar();
    const qint32 current = ListIndex();
    if (!RowInBounds(current)) {
        if (current != -1)
            ListIndex(-1);
        raiseChange();
        mLastListIndex = ListIndex();
        return;
    }
    if (SelCount() >= 1) {
        QList<int> headers;
        bool ordinary = false;
        const QList<int> rows = selectedRows();
        for (int row : rows) {
            if (isHeaderRow(row))
                headers << row;
            else
                ordinary = true;
        }
        if (!ordinary) {
            ListIndex(-1);
            return;
        }
        for (int row : std::as_const(headers))
            Selected(row, false);
    }
    raiseChange();
    mLastListIndex = ListIndex();
}

void SidebarListbox::GotFocus()
{
    HasFocus = true;
}

void SidebarListbox::LostFocus()
{
    HasFocus = false;
}
