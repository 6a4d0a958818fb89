// SPDX-License-Identifier: GPL-3.0-or-later
// The record table of the Address Lists page: loading the shown list in the
// background under the search, in batches, the status strip, the search
// scopes and the row tints.
//
// The table keeps no row of its own: its rows are positions into the shown
// list, read when they are painted, sorted or typed in. Each batch of the
// filter is merged into the table's sort order as it comes: by the ranks of
// the list's order by the sort column, which the filter makes when the
// list has none for its present state, else by comparing the cells.
#include "message_window/wndMessage.h"

#include "message_window/ListPaneSteps.h"
#include "message_window/records/RecordRowTint.h"
#include "message_window/records/RecordTableTexts.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/ExtensionMenu.h"
#include "ui/services/ExtensionRectControl.h"
#include "ui/services/PictureAssets.h"

#include <QMenu>

#include <optional>

namespace {

constexpr int kFixedColumns = 6;
// The snapshot's field of each fixed column but Pos.
constexpr int kFieldOfColumn[] = {-1,
                                  RecordSearchSnapshot::FirstNameField,
                                  RecordSearchSnapshot::LastNameField,
                                  RecordSearchSnapshot::CompanyField,
                                  RecordSearchSnapshot::AddressField,
                                  RecordSearchSnapshot::StatusField};

// What the table's column shows, as the list's order knows columns.
std::optional<RecordSortOrder::Column> sortColumnOf(const AddressTableRows &rows, int column)
{
    using Column = RecordSortOrder::Column;
    if (column == 0)
        return Column::position();
    if (column > 0 && column < kFixedColumns)
        return Column::fixedField(kFieldOfColumn[column]);
    const qsizetype custom = column - kFixedColumns;
    if (custom >= 0 && custom < rows.customHeadings.size())
        return Column::customField(rows.customHeadings.at(custom));
    return std::nullopt;
}

} // namespace

void wndMessage::AddressList_ReloadRecords()
{
    reloadAddressRecords(true);
}

void wndMessage::stopAddressLoader()
{
    tmrLoadAddressListRecords()->setMode(Timer::ModeOff);
    xThreadLoadAddressListRecords.stop();
}

void wndMessage::reloadAddressRecords(bool listChanged)
{
    stopAddressLoader();
    SidebarListbox *table = lstAddressList_Records();
    table->DeleteAllRows();
    m_addressRows.positions.clear();
    m_addressRows.list = xCurrentAddressListRef;
    if (listChanged || m_addressRows.snapshotOf != xCurrentAddressListRef.get()) {
        m_addressRows.snapshot.reset();
        m_addressRows.snapshotOf = nullptr;
    }
    if (!xCurrentAddressListRef) {
        table->ColumnCount(kFixedColumns);
        table->AdjustColumnWidths();
        arwAddressListLoading()->setVisible(false);
        UpdateAddressRecordCount();
        return;
    }
    const QMAddressList &list = *xCurrentAddressListRef;
    table->ColumnCount(kFixedColumns + int(list.ExtraFieldNames.size()));
    m_addressRows.customHeadings.clear();
    for (qsizetype i = 0; i < list.ExtraFieldNames.size(); ++i) {
        const QString heading = RecordTableTexts::customHeading(list.ExtraFieldNames.at(i));
        table->Heading(kFixedColumns + int(i), heading);
        m_addressRows.customHeadings.append(heading);
    }
    m_addressRows.sharedNames = list.fieldNameIndex();
    m_addressRows.sharedPlaces.clear();
    for (const QString &heading : std::as_const(m_addressRows.customHeadings))
        m_addressRows.sharedPlaces.append(m_addressRows.sharedNames.indexOf(heading));
    fw::ListboxRowSource source;
    source.RowCount = [this] { return int(m_addressRows.positions.size()); };
    source.CellText = [this](int row, int column) { return addressCell(row, column); };
    source.RowTag = [this](int row) { return addressRowTag(row); };
    source.CellLength = [this](int row, int column) { return addressCellLength(row, column); };
    source.SortRanks = [this](int column, std::vector<qint32> &ranks) {
        const AddressTableRows &rows = m_addressRows;
        const std::optional<RecordSortOrder::Column> shown = sortColumnOf(rows, column);
        return shown && rows.list
               && rows.order.ranks(currentSnapshot(rows), *shown, rows.positions, rows.list->Records.size(), ranks);
    };
    source.RanksFollowText = [this](int column) {
        const std::optional<RecordSortOrder::Column> shown = sortColumnOf(m_addressRows, column);
        return shown && m_addressRows.order.followsText(currentSnapshot(m_addressRows), *shown);
    };
    source.RanksFound = [this](int column, const std::vector<qint32> &ranks) {
        AddressTableRows &rows = m_addressRows;
        if (const std::optional<RecordSortOrder::Column> shown = sortColumnOf(rows, column))
            rows.order.offer(currentSnapshot(rows), rows.list.get(), *shown, rows.positions, ranks);
    };
    table->setRowSource(std::move(source));
    table->setSourceRowPicture(PictureAssets::Pair(QStringLiteral("picIconSmallRecipient")));
    arwAddressListLoading()->setVisible(true);

    if (!m_addressRows.snapshot) {
        m_addressRows.snapshot = RecordSearchSnapshot::ofAddressList(list);
        m_addressRows.snapshotOf = &list;
    }
    BlueSearchBar *bar = barAddressListRecordSearch();
    auto filter = makeWorker<ThreadLoadAddressListRecords>(xCurrentAddressListRef, m_addressRows.snapshot,
                                                           bar->txtSearch()->text(), bar->CurrentSearchProvider);
    m_addressRows.order.request(*filter, *m_addressRows.snapshot, &list,
                                sortColumnOf(m_addressRows, table->SortedColumn()));
    xThreadLoadAddressListRecords.start(std::move(filter));
}

QString wndMessage::addressCell(int row, int column) const
{
    const AddressTableRows &rows = m_addressRows;
    if (row < 0 || row >= rows.positions.size() || !rows.list)
        return QString();
    const qint32 position = rows.positions.at(row);
    // A record removed without a reload (which every change ends with)
    // shows nothing rather than another record.
    if (position >= rows.list->Records.size())
        return QString();
    const QMContactEntry &record = *rows.list->Records.at(position);
    switch (column) {
    case 0:
        return QString::number(position);
    case 1:
        return record.FirstName;
    case 2:
        return record.LastName;
    case 3:
        return record.CompanyName;
    case 4:
        return record.EMailAddress;
    case 5:
        return record.Status;
    default:
        break;
    }
    const qsizetype custom = column - kFixedColumns;
    if (custom >= rows.customHeadings.size())
        return QString();
    const FieldValueMap &values = record.ExtraFieldValues;
    if (values.nameIndex().isSharedWith(rows.sharedNames)) {
        const qsizetype place = rows.sharedPlaces.at(custom);
        return place < 0 ? QString() : values.valueAt(place);
    }
    return values.value(rows.customHeadings.at(custom));
}

int wndMessage::addressCellLength(int row, int column) const
{
    // Read from the search texts, laid out one after the other, when they
    // are of this list: fitting the columns of 100,000 rows then reads no
    // record.
    const AddressTableRows &rows = m_addressRows;
    const RecordSearchSnapshot *snapshot = rows.snapshot.get();
    if (!snapshot || rows.snapshotOf != rows.list.get() || row < 0 || row >= rows.positions.size())
        return int(addressCell(row, column).size());
    const qint32 position = rows.positions.at(row);
    if (position >= snapshot->recordCount())
        return int(addressCell(row, column).size());
    if (column == 0) {
        int digits = 1;
        for (qint32 rest = position; rest >= 10; rest /= 10)
            ++digits;
        return digits;
    }
    if (column < kFixedColumns)
        return int(snapshot->fieldLength(position, kFieldOfColumn[column]));
    const qsizetype custom = column - kFixedColumns;
    if (custom >= rows.sharedPlaces.size() || !snapshot->fieldNames(position).isSharedWith(rows.sharedNames))
        return int(addressCell(row, column).size());
    const qsizetype place = rows.sharedPlaces.at(custom);
    return place < 0 ? 0 : int(snapshot->fieldLength(position, RecordSearchSnapshot::AddressFieldCount + place));
}

QVariant wndMessage::addressRowTag(int row) const
{
    const AddressTableRows &rows = m_addressRows;
    if (row < 0 || row >= rows.positions.size() || !rows.list)
        return QVariant();
    const qint32 position = rows.positions.at(row);
    if (position >= rows.list->Records.size())
        return QVariant();
    return rows.list->Records.at(position)->UniqueID;
}

void wndMessage::tmrLoadAddressListRecords_Action(Timer *)
{
    SidebarListbox *table = lstAddressList_Records();
    const bool ended = ListPaneSteps::tickLoader(
        xThreadLoadAddressListRecords, arwAddressListLoading(),
        bool(xCurrentAddressListRef), [this, table](const QList<qint32> &batch) {
            // The order comes with the first positions, which take it.
            m_addressRows.order.take(*xThreadLoadAddressListRecords.filter());
            m_addressRows.positions.append(batch);
            table->rowSourceAppended();
            UpdateAddressRecordCount();
        });
    if (ended) {
        ListPaneSteps::fitAfterLoad(table, AddressListFirstLoad, m_addressRows.widthsCover,
                                    currentSnapshot(m_addressRows), m_addressRows.positions.size());
    }
}

void wndMessage::UpdateAddressRecordCount()
{
    cvsBookStatusBar()->setCaption(ListPaneSteps::statusText(lstAddressList_Records(), xCurrentAddressListRef.get()));
}

bool wndMessage::barAddressListRecordSearch_PopulateDropDown(BlueSearchBar *, QMenu *&menu)
{
    const QStringList names = xCurrentAddressListRef ? xCurrentAddressListRef->ExtraFieldNames : QStringList();
    for (const RecordTableTexts::Scope &scope : RecordTableTexts::searchScopes(names)) {
        ExtensionMenu::AppendTVX(menu, scope.text, scope.tag, true, nullptr, false, QString(), true, -1);
        // The bar reads an item's scope from its data.
        menu->actions().constLast()->setData(scope.tag);
    }
    return false;
}

void wndMessage::barAddressListRecordSearch_SearchBegin(BlueSearchBar *, const QString &)
{
    // The list has not changed: its search texts serve again.
    reloadAddressRecords(false);
}

void wndMessage::lstAddressList_Records_Change(SidebarListbox *control)
{
    ListPaneSteps::followSelection(control, btnAddressListRecord_Edit(), btnAddressListRecord_Delete());
    UpdateAddressRecordCount();
}

bool wndMessage::lstAddressList_Records_CellBackgroundPaint(SidebarListbox *control, Graphics &g, qint32 row,
                                                             qint32 column)
{
    if (!control->RowInBounds(row) || control->Selected(row))
        return false;
    // Every cell of a row takes the row's colour, whatever its column.
    const unsigned int tint = RecordRowTints::rgb(RecordRowTints::tintFor(control->Cell(row, 5)));
    if (tint == 0)
        return false;
    g.setForeColor(QColor::fromRgb(QRgb(tint)));
    g.fillRect(0, 0, g.width(), g.height());
    // The list drew the row's picture before asking; it stays on the colour.
    if (column == 0) {
        if (const PictureTVXPtr picture = control->RowPictureRetina(row, true)) {
            ExtensionGraphics::DrawPictureTVX(g, picture, control->AbsoluteCellIndentTVX(row, column),
                                              qint32((control->RowHeight() - picture->HeightTVX()) / 2.0),
                                              qint32(ExtensionRectControl::BackingScaleFactorTVX(control->window())));
        }
    }
    return false;
}
