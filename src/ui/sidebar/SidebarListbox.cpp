// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar list's frame: construction and opening, the row and cell
// records, and the operations that add, remove and describe rows and cells.
// Selection and keys are in SidebarListboxSelection.cpp, the mouse, drag
// and comparison in SidebarListboxMouse.cpp, geometry in
// SidebarListboxGeometry.cpp, painting in SidebarListboxPaint.cpp,
// SidebarListboxBackgrounds.cpp and SidebarListboxTextStyle.cpp.
#include "ui/sidebar/SidebarListbox.h"

#include "core/GlobalMethods.h"
#include "platform/system/FWErrors.h"
#include "ui/services/PictureAssets.h"

#include <cmath>

namespace {

// Only a tag whose stored type is exactly SidebarListboxDataPtr counts as a record. A holder's own
// value or an empty tag gives nullptr, which is how a row without a record is told apart.
SidebarListboxDataPtr recordIn(const QVariant &tag)
{
    if (tag.metaType() != QMetaType::fromType<SidebarListboxDataPtr>())
        return nullptr;
    return tag.value<SidebarListboxDataPtr>();
}

// Cells follow the same rule as rows: any tag not holding a SidebarListboxCellDataPtr means the
// cell has no record yet.
SidebarListboxCellDataPtr cellRecordIn(const QVariant &tag)
{
    if (tag.metaType() != QMetaType::fromType<SidebarListboxCellDataPtr>())
        return nullptr;
    return tag.value<SidebarListboxCellDataPtr>();
}

// One shared, read-only default serves every out-of-range or record-less row. rowInfo can then
// return a reference without creating a record.
const SidebarListboxData &defaultRecord()
{
    static const SidebarListboxData record;
    return record;
}

} // namespace

// Both row markers start at -1, meaning no row. The row colours are chosen once, from the OS
// version at construction.
SidebarListbox::SidebarListbox(QWidget *parent) : fw::Listbox(parent)
{
    mDragHighlightRow = -1;
    mLastListIndex = -1;
    if (GlobalMethods::IsAtLeastOS(QStringLiteral("10.10"))) {
        EvenRowColor = QColor(0xF2, 0xF2, 0xF2);
        OddRowColor = QColor(0xFF, 0xFF, 0xFF);
    } else {
        EvenRowColor = QColor(0xED, 0xF1, 0xF5);
        OddRowColor = QColor(0xF9, 0xF9, 0xF9);
    }
}

void SidebarListbox::Open()
{
    mDragHighlightRow = -1;
    // The layout's own rows get their records now. Here a list opens when
    // it is first shown, which may be after its holder filled it: rows
    // that already carry a record keep it. A row source's rows have none
    // until something is set on them.
    if (!hasRowSource()) {
        for (qint32 row = 0; row < ListCount(); ++row) {
            if (!peekRowData(row))
                PrivateRowData(row, std::make_shared<SidebarListboxData>());
        }
    }
    // Each column of a headed list gets a minimum width of 20.
    if (HasHeading()) {
        for (qint32 column = 0; column < ColumnCount(); ++column)
            MinWidthActual(column, 20);
    }
    // The cell font falls back to the list's own font only when none was set before opening. The
    // size is rounded, so 12.6 becomes 13.
    if (mCellTextFont.isEmpty()) {
        mCellTextFont = TextFont();
        mCellTextSize = qint32(std::lround(TextSize()));
    }
    // The scroll bar is refreshed before the holder's Open handler runs, so the handler sees a
    // list with its records in place.
    UpdateScrollbar();
    if (on.Open)
        on.Open();
}

// --- computed properties

void SidebarListbox::repaintAll()
{
    InvalidateCell(-1, -1);
}

void SidebarListbox::BackgroundStyle(qint32 style)
{
    // Styles 4 and 5 switch GetCheckboxImage to the dark checkbox pictures. Every style setter
    // repaints at once.
    mBackgroundStyle = style;
    repaintAll();
}

void SidebarListbox::HasRightBorder(bool on)
{
    mHasRightBorder = on;
    repaintAll();
}

void SidebarListbox::ShowGridLines(bool on)
{
    mShowGridLines = on;
    repaintAll();
}

void SidebarListbox::CellTextFont(const QString &font)
{
    mCellTextFont = font;
    repaintAll();
}

void SidebarListbox::CellTextSize(qint32 size)
{
    mCellTextSize = size;
    repaintAll();
}

// --- records

SidebarListboxDataPtr SidebarListbox::peekRowData(qint32 row)
{
    // Unlike PrivateRowData, this never creates a record. A row whose tag is not a record gives
    // nullptr.
    return recordIn(fw::Listbox::RowTag(row));
}

// The record is created on first access and stored in the framework tag slot itself, so from then
// on the holder's value lives in record->RowTag. Only a row source's tag is carried into the new
// record; other rows start with an empty RowTag.
SidebarListboxDataPtr SidebarListbox::PrivateRowData(qint32 row)
{
    const QVariant tag = fw::Listbox::RowTag(row);
    if (SidebarListboxDataPtr record = recordIn(tag))
        return record;
    auto record = std::make_shared<SidebarListboxData>();
    // A row source's rows carry the holder's tag from the source.
    if (hasRowSource())
        record->RowTag = tag;
    PrivateRowData(row, record);
    return record;
}

void SidebarListbox::PrivateRowData(qint32 row, const SidebarListboxDataPtr &record)
{
    // The record replaces the row's framework tag outright. Whatever the tag held before is not
    // carried over here.
    fw::Listbox::RowTag(row, QVariant::fromValue(record));
}

// Cells use the same lazy pattern as rows. The framework cell tag becomes the record, and the
// holder's value is kept in record->Tag, which CellTag reads and writes.
SidebarListboxCellDataPtr SidebarListbox::PrivateCellData(qint32 row, qint32 column)
{
    const QVariant tag = fw::Listbox::CellTag(row, column);
    if (SidebarListboxCellDataPtr record = cellRecordIn(tag))
        return record;
    auto record = std::make_shared<SidebarListboxCellData>();
    PrivateCellData(row, column, record);
    return record;
}

void SidebarListbox::PrivateCellData(qint32 row, qint32 column, const SidebarListboxCellDataPtr &record)
{
    fw::Listbox::CellTag(row, column, QVariant::fromValue(record));
}

const SidebarListboxData &SidebarListbox::rowInfo(qint32 row)
{
    // This never creates a record. A row that is out of range or has no record gives the shared
    // default, with every field at its default value.
    if (!RowInBounds(row))
        return defaultRecord();
    const SidebarListboxData *record = recordHeldIn(storedRowTag(row));
    return record ? *record : defaultRecord();
}

const SidebarListboxData *SidebarListbox::recordHeldIn(const QVariant *tag)
{
    // Read in place: painting, sorting and searching ask this of many rows.
    if (!tag || tag->metaType() != QMetaType::fromType<SidebarListboxDataPtr>())
        return nullptr;
    // The shared pointer is read inside the QVariant rather than copied out, so no reference count
    // changes per row. The raw pointer should not be kept past a change to that row's tag, which
    // may release the record.
    return static_cast<const SidebarListboxDataPtr *>(tag->constData())->get();
}

bool SidebarListbox::isHeaderRow(qint32 row)
{
    return RowInBounds(row) && rowInfo(row).RowIsHeader;
}

bool SidebarListbox::cellHasCheckbox(qint32 row, qint32 column)
{
    if (!CellInBounds(row, column))
        return false;
    // This read does not create a cell record, unlike CellHasCheckboxTVX.
    const SidebarListboxCellDataPtr record = cellRecordIn(fw::Listbox::CellTag(row, column));
    return record && record->HasCheckbox;
}

QVariant SidebarListbox::holderCellTag(qint32 row, qint32 column)
{
    const SidebarListboxCellDataPtr record = cellRecordIn(fw::Listbox::CellTag(row, column));
    // A cell with no record gives an empty QVariant, and none is created.
    return record ? record->Tag : QVariant();
}

void SidebarListbox::addRecord(qint32 row, bool isHeader, const PictureTVXPtr &picture, qint32 type,
                               const QVariant &tag, bool isEntireListHeader)
{
    // Any record the row had is replaced. The adders pass type 0 for plain rows and 1 for folders.
    PrivateRowData(row, std::make_shared<SidebarListboxData>(isHeader, picture, type, tag, isEntireListHeader));
}

// --- adding and removing rows

void SidebarListbox::AddRowSmartTVX(const QString &text, bool isHeader, const QVariant &tag,
                                    const PictureTVXPtr &picture, qint32 indent)
{
    // A list fed by a row source ignores every add and insert call.
    if (hasRowSource())
        return;
    fw::Listbox::AddRow({text});
    const qint32 row = LastIndex();
    // The indent is applied as column 0's alignment offset.
    CellAlignmentOffset(row, 0, indent);
    addRecord(row, isHeader, picture, 0, tag, false);
    UpdateScrollbar();
    InvalidateCell(LastIndex(), -1);
}

void SidebarListbox::InsertRowSmartTVX(qint32 row, const QString &text, bool isHeader, const QVariant &tag,
                                       const PictureTVXPtr &picture, qint32 indent, bool isEntireListHeader)
{
    if (hasRowSource())
        return;
    // The framework insert is given an indent of 0. The caller's indent is set afterwards through
    // the alignment offset.
    fw::Listbox::InsertRow(row, text, 0);
    addRecord(row, isHeader, picture, 0, tag, isEntireListHeader);
    CellAlignmentOffset(row, 0, indent);
    UpdateScrollbar();
    InvalidateCell(LastIndex(), -1);
}

void SidebarListbox::AddFolderSmartTVX(const QString &text, bool isHeader, const QVariant &tag,
                                       const PictureTVXPtr &picture, qint32 indent)
{
    if (hasRowSource())
        return;
    fw::Listbox::AddFolder(text);
    const qint32 row = LastIndex();
    CellAlignmentOffset(row, 0, indent);
    addRecord(row, isHeader, picture, 1, tag, false);
    UpdateScrollbar();
    InvalidateCell(LastIndex(), -1);
}

void SidebarListbox::InsertFolder(qint32 row, const QString &text, bool isHeader, const QVariant &tag,
                                  const PictureTVXPtr &picture, qint32 indent)
{
    if (hasRowSource())
        return;
    fw::Listbox::InsertFolder(row, text, 0);
    addRecord(row, isHeader, picture, 1, tag, false);
    CellAlignmentOffset(row, 0, indent);
    UpdateScrollbar();
}

void SidebarListbox::AddFolder(const QString &text)
{
    if (hasRowSource())
        return;
    fw::Listbox::AddFolder(text);
    const qint32 row = LastIndex();
    CellAlignmentOffset(row, 0, 0);
    addRecord(row, false, nullptr, 1, QVariant(), false);
    UpdateScrollbar();
    InvalidateCell(LastIndex(), -1);
}

void SidebarListbox::InsertRow(int row, const QString &text, int indent)
{
    if (hasRowSource())
        return;
    fw::Listbox::InsertRow(row, text, 0);
    addRecord(row, false, nullptr, 0, QVariant(), false);
    CellAlignmentOffset(row, 0, indent);
    UpdateScrollbar();
    InvalidateCell(LastIndex(), -1);
}

void SidebarListbox::AddRow(const QStringList &texts)
{
    // Every caller gives at least one text; without one nothing happens,
    // so no other row's record or indent is touched.
    if (texts.isEmpty() || hasRowSource())
        return;
    // Only the first text goes through the framework add. The rest are set cell by cell, so {"a",
    // "b", "c"} puts "b" in column 1 and "c" in column 2.
    fw::Listbox::AddRow({texts.first()});
    const qint32 row = LastIndex();
    for (qsizetype column = 1; column < texts.size(); ++column)
        Cell(row, int(column), texts.at(column));
    CellAlignmentOffset(row, 0, 0);
    addRecord(row, false, nullptr, 0, QVariant(), false);
    UpdateScrollbar();
    InvalidateCell(LastIndex(), -1);
}

void SidebarListbox::AddRowWithCellTagsTVX(const QString &text, const QVariantList &cellTags)
{
    AddRow({text});
    // These go through this class's CellTag, so each tag is kept in a cell record. Tags fill
    // columns from 0 upward.
    for (qsizetype column = 0; column < cellTags.size(); ++column)
        CellTag(LastIndex(), int(column), cellTags.at(column));
}

void SidebarListbox::AddRowWithRowTagAndCellTagsTVX(const QString &text, const QVariant &rowTag,
                                                    const QVariantList &cellTags)
{
    AddRow({text});
    RowTag(LastIndex(), rowTag);
    for (qsizetype column = 0; column < cellTags.size(); ++column)
        CellTag(LastIndex(), int(column), cellTags.at(column));
}

void SidebarListbox::AddRowWithColumnsTVX(const QStringList &texts)
{
    // Only columns 0 through 64 are used, so 70 texts give 65 cells. An empty list of texts adds
    // no row, because the loop never runs.
    constexpr qint32 kLastColumn = 64;
    qint32 row = -1;
    for (qsizetype column = 0; column < texts.size() && column <= kLastColumn; ++column) {
        if (column == 0) {
            AddRow({texts.first()});
            row = LastIndex();
        } else {
            Cell(row, int(column), texts.at(column));
        }
    }
}

void SidebarListbox::RemoveRow(int row)
{
    if (Expanded(row))
        Expanded(row, false);
    fw::Listbox::RemoveRow(row);
    // The scroll position is clamped to the new count: scrolled to 10 with 8 rows left, it moves
    // to 8.
    ScrollPosition(qMin(ScrollPosition(), ListCount()));
    UpdateScrollbar();
}

void SidebarListbox::DeleteAllRows()
{
    // Scrolling resets to 0 before the rows go, so the position never points past an empty list.
    ScrollPosition(0);
    fw::Listbox::DeleteAllRows();
    UpdateScrollbar();
}

// --- bounds

bool SidebarListbox::RowInBounds(qint32 row) const
{
    // When the list is empty, ListCount() - 1 is -1, so every row is out of bounds.
    return row >= 0 && row <= ListCount() - 1;
}

bool SidebarListbox::ColumnInBounds(qint32 column) const
{
    return column >= 0 && column <= ColumnCount() - 1;
}

bool SidebarListbox::CellInBounds(qint32 row, qint32 column) const
{
    return RowInBounds(row) && ColumnInBounds(column);
}

// --- per-row values

QVariant SidebarListbox::RowTag(int row)
{
    // A row source's row read for its tag gets no record: reading the tags
    // of 50,000 selected rows must not make 50,000 records.
    if (hasRowSource() && RowInBounds(row)) {
        // If the row already has a record, the holder's tag is inside it; otherwise the raw
        // framework tag is the holder's own.
        const QVariant tag = fw::Listbox::RowTag(row);
        if (const SidebarListboxDataPtr record = recordIn(tag))
            return record->RowTag;
        return tag;
    }
    // For other lists, or a source row out of bounds, reading the tag goes through PrivateRowData,
    // which creates a record if needed.
    return PrivateRowData(row)->RowTag;
}

void SidebarListbox::RowTag(int row, const QVariant &tag)
{
    PrivateRowData(row)->RowTag = tag;
}

bool SidebarListbox::RowIsHeader(qint32 row)
{
    if (!RowInBounds(row))
        return false;
    return PrivateRowData(row)->RowIsHeader;
}

void SidebarListbox::RowIsHeader(qint32 row, bool header)
{
    PrivateRowData(row)->RowIsHeader = header;
    // Type-ahead passes over header rows.
    contentChanged();
    InvalidateCell(row, -1);
}

bool SidebarListbox::RowShowCount(qint32 row)
{
    return PrivateRowData(row)->RowShowCount;
}

void SidebarListbox::RowShowCount(qint32 row, bool show)
{
    PrivateRowData(row)->RowShowCount = show;
    InvalidateCell(row, -1);
    Invalidate(true);
}

QVariant SidebarListbox::RowCountBoxValue(qint32 row)
{
    return PrivateRowData(row)->RowCountBoxValue;
}

void SidebarListbox::RowCountBoxValue(qint32 row, const QVariant &value)
{
    PrivateRowData(row)->RowCountBoxValue = value;
    // The value is always stored, but the row is repainted only while its count is shown.
    if (RowShowCount(row)) {
        InvalidateCell(row, -1);
        Invalidate(true);
    }
}

QColor SidebarListbox::RowTextColor(qint32 row)
{
    return PrivateRowData(row)->RowTextColor;
}

void SidebarListbox::RowTextColor(qint32 row, const QColor &color)
{
    PrivateRowData(row)->RowTextColor = color;
    InvalidateCell(row, -1);
}

bool SidebarListbox::UseAltRowTextColor(qint32 row)
{
    return PrivateRowData(row)->UseAltRowTextColor;
}

void SidebarListbox::UseAltRowTextColor(qint32 row, bool use)
{
    PrivateRowData(row)->UseAltRowTextColor = use;
    InvalidateCell(row, -1);
}

qint32 SidebarListbox::RowLevelTVX(qint32 row)
{
    return PrivateRowData(row)->RowLevel;
}

void SidebarListbox::RowLevelTVX(qint32 row, qint32 level)
{
    PrivateRowData(row)->RowLevel = level;
    InvalidateCell(row, -1);
}

qint32 SidebarListbox::RowTypeForIndex(qint32 row)
{
    return PrivateRowData(row)->RowType;
}

bool SidebarListbox::ActualRowIsEntireListHeaderTVX(qint32 row)
{
    // When row 0 is a whole-list header, the row at the scroll position is read as row 0. With
    // scroll 5, asking about row 5 looks up row 0 and gives true.
    const bool pinned = ListCount() > 0 && rowInfo(0).RowIsEntireListHeader;
    const qint32 looked = pinned && row == ScrollPosition() ? 0 : row;
    return RowInBounds(looked) && rowInfo(looked).RowIsEntireListHeader;
}

void SidebarListbox::ActualRowIsEntireListHeaderTVX(qint32 row, bool header)
{
    PrivateRowData(row)->RowIsEntireListHeader = header;
    InvalidateCell(row, -1);
}

bool SidebarListbox::VisualRowIsEntireListHeaderTVX(qint32 row)
{
    if (ListCount() > 0 && rowInfo(0).RowIsEntireListHeader && row == ScrollPosition())
        return true;
    return ActualRowIsEntireListHeaderTVX(row);
}

PictureTVXPtr SidebarListbox::RowPictureRetina(qint32 row, bool askHolder)
{
    if (!RowInBounds(row))
        return PrivateRowData(row)->RowPicture; // the framework's out-of-range error
    // The lookup order is the row's own picture, then the shared source picture, then the holder's
    // GetCustomRowIcon. The holder's answer is cached in the row's record; a nil answer is not, so
    // the holder is asked again next time.
    SidebarListboxDataPtr record = peekRowData(row);
    if (record && record->RowPicture)
        return record->RowPicture;
    // The source picture comes before the holder, so while one is set a row source's rows never
    // reach GetCustomRowIcon.
    if (mSourceRowPicture && hasRowSource())
        return mSourceRowPicture;
    if (askHolder && on.GetCustomRowIcon) {
        if (PictureTVXPtr picture = on.GetCustomRowIcon(row)) {
            PrivateRowData(row)->RowPicture = picture;
            return picture;
        }
    }
    return nullptr;
}

void SidebarListbox::setSourceRowPicture(const PictureTVXPtr &picture)
{
    // Every source row without its own picture shows this one, hence the full repaint.
    mSourceRowPicture = picture;
    repaintAll();
}

void SidebarListbox::RowPictureRetina(qint32 row, const PictureTVXPtr &picture)
{
    PrivateRowData(row)->RowPicture = picture;
    InvalidateCell(row, 0);
}

// --- per-cell values

QVariant SidebarListbox::CellTag(int row, int column)
{
    // Reading a cell's tag creates its record if it has none.
    return PrivateCellData(row, column)->Tag;
}

void SidebarListbox::CellTag(int row, int column, const QVariant &tag)
{
    PrivateCellData(row, column)->Tag = tag;
}

bool SidebarListbox::CellHasCheckboxTVX(qint32 row, qint32 column)
{
    return PrivateCellData(row, column)->HasCheckbox;
}

void SidebarListbox::CellHasCheckBoxTVX(qint32 row, qint32 column, bool hasCheckbox)
{
    PrivateCellData(row, column)->HasCheckbox = hasCheckbox;
    InvalidateCell(row, column);
}

void SidebarListbox::CellCheck(int row, int column, bool checked)
{
    fw::Listbox::CellCheck(row, column, checked);
    // CellAction runs after the framework check, so a check made from code is reported just like
    // one made by a click.
    CellAction(row, column);
}

PictureTVXPtr SidebarListbox::GetCheckboxImage(bool checked) const
{
    // Styles 4 and 5 use the dark pictures and every other style the flat ones. Pair writes a
    // debug-log line and gives empty pictures when a name is missing.
    const bool dark = mBackgroundStyle == 4 || mBackgroundStyle == 5;
    if (dark) {
        return PictureAssets::Pair(checked ? QStringLiteral("imgDarkCheckboxCheckedNormal")
                                           : QStringLiteral("imgDarkCheckboxUnCheckedNormal"));
    }
    return PictureAssets::Pair(checked ? QStringLiteral("picFlatCheckboxOn") : QStringLiteral("picFlatCheckboxOff"));
}

// --- scroll bar, sort column and heading, text size

void SidebarListbox::UpdateScrollbar()
{
    // The holder's handler runs first, then the position is clamped: a position of 12 over 10 rows
    // becomes 10.
    if (on.UpdateScrollbar)
        on.UpdateScrollbar();
    if (ScrollPosition() > ListCount())
        ScrollPosition(ListCount());
    // When row 0 is a whole-list header and the scroll position has moved, both the row it was
    // last drawn over and the new row are repainted. This keeps the pinned header from lingering
    // over the old row.
    if (ListCount() > 0 && ActualRowIsEntireListHeaderTVX(0) && LastCustomHeaderRowDrawnAs != ScrollPosition()) {
        InvalidateCell(LastCustomHeaderRowDrawnAs, -1);
        LastCustomHeaderRowDrawnAs = ScrollPosition();
        InvalidateCell(LastCustomHeaderRowDrawnAs, -1);
    }
}

void SidebarListbox::SortedColumn(int column)
{
    // The same column does nothing. A column past the last one, such as 5 with 3 columns, recurses
    // with -1, which clears the heading and the sort unless both are already -1.
    if (column == fw::Listbox::SortedColumn())
        return;
    if (column > ColumnCount() - 1) {
        SortedColumn(-1);
        return;
    }
    fw::Listbox::HeadingIndex(column);
    fw::Listbox::SortedColumn(column);
}

void SidebarListbox::HeadingIndex(int column)
{
    // The heading and the sort column are kept equal.
    fw::Listbox::HeadingIndex(column);
    fw::Listbox::SortedColumn(column);
}

void SidebarListbox::PressHeader(int column)
{
    // Pressing the column already sorted does nothing. The framework press runs only for a new
    // column.
    if (column == fw::Listbox::SortedColumn())
        return;
    fw::Listbox::HeadingIndex(column);
    fw::Listbox::SortedColumn(column);
    fw::Listbox::PressHeader(column);
}

void SidebarListbox::TextSize(double size)
{
    fw::Listbox::TextSize(size);
    // The cell text size follows the list size, rounded half away from zero: 11.5 becomes 12.
    CellTextSize(qint32(std::lround(size)));
}

void SidebarListbox::ColumnCount(int count)
{
    if (count <= 0)
        throw OutOfBoundsException(QStringLiteral("A list has at least one column, not %1.").arg(count));
    // Shrinking below the heading or sort column clears both first. With 4 columns sorted on
    // column 3, a new count of 3 sets both to -1.
    if (count < ColumnCount() && (HeadingIndex() > count - 1 || fw::Listbox::SortedColumn() > count - 1)) {
        HeadingIndex(-1);
        SortedColumn(-1);
    }
    fw::Listbox::ColumnCount(count);
}

// --- pass-through events

bool SidebarListbox::SortColumn(int column)
{
    // With no handler set, the answer is false.
    return on.SortColumn ? on.SortColumn(column) : false;
}

void SidebarListbox::DropObject(const QStringList &files)
{
    if (on.DropObject)
        on.DropObject(files);
}

bool SidebarListbox::ContextualMenuAction(QAction *item)
{
    // With no handler set, the answer is false and the item is not handled here.
    return on.ContextualMenuAction ? on.ContextualMenuAction(item) : false;
}
