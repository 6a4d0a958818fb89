// SPDX-License-Identifier: GPL-3.0-or-later
// The text page's options: filled from the store when the sheet opens and
// written back the moment the user changes one.
#include "export/ui/wndExport.h"

#include "export/ExportSettings.h"
#include "export/TextExportFormat.h"
#include "message_window/wndMessage.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/PagePanel.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/window_services/WindowStateStore.h"

#include <QLabel>

namespace {

// The cell type AddSpecialRow gives column 0, making each field row a check box whose state
// CellAction reads back.
constexpr int kCheckBoxCell = 2;

} // namespace

// Runs wholly inside assigning, so the handlers fired by setting controls here store nothing.
// Control values load only on the first call, while m_fieldList is empty; a later call keeps what
// the user set but still rebuilds the field rows and reselects the sidebar row.
void wndExport::ConfigureControls()
{
    assigning([this] {
        // Stored options are kept apart per mode, so address and variable lists never share
        // settings.
        const ExportSettings::Stored stored = ExportSettings::load(AddressListMode);
        if (!m_fieldList) {
            // Creating the list here also marks the sheet as configured for later calls.
            m_fieldList.emplace(AddressListMode);
            m_selectedOnly->setValue(stored.selectedOnly);
            if (AddressListMode)
                m_headerRow->setValue(stored.includeHeaderRow);
            // The field menu first: its change couples the record menu, which
            // is set afterwards and coupled once more, so CSV always opens
            // with "PC Linebreak" held whatever record delimiter is stored.
            m_fieldMenu->SetPopupSelectionTVX(stored.fieldDelimiterItem, false, TextExportFormat::kCsvItem, true);
            m_recordMenu->SetPopupSelectionTVX(stored.recordDelimiterItem, false,
                                               TextExportFormat::kPcLinebreakItem, true);
            // Coupling again after the record menu is set makes CSV override the stored record
            // delimiter.
            coupleDelimiterControls();
            // The custom texts come after the menus; their TextChange handlers see
            // assigning_values and store nothing.
            m_fieldCustom->setText(stored.fieldDelimiterCustom);
            m_recordCustom->setText(stored.recordDelimiterCustom);
            if (AddressListMode)
                m_status->setText(stored.filterStatus);
        }
        // Runs on every call; textSettings also ignores the header row and status filter for
        // variable lists.
        if (!AddressListMode) {
            m_filterLabel->hide();
            m_status->hide();
            m_headerRow->hide();
        }
        // Extra fields exist only for address lists and come from the list the message window
        // shows; without a parent or a list none are added.
        QStringList extraFields;
        if (AddressListMode && wParent && wParent->xCurrentAddressListRef)
            extraFields = wParent->xCurrentAddressListRef->ExtraFieldNames;
        // Rebuilds the rows from the stored names, order and checks plus the extra fields, ahead
        // of refilling the listbox from it.
        m_fieldList->configure(stored.savedNames, stored.savedChecks, extraFields);
        fillFieldRows();
        // Selecting the row raises lstNavigation_Change, which switches the page, the title and
        // the Return and Escape buttons.
        m_navigation->ListIndex(CoreBasicUI::GetPrefsWindowValue(QStringLiteral("WindowExport")).LastPanel);
    });
}

void wndExport::AddSpecialRow(const QString &name, const QString &tag)
{
    m_fields->AddRowSmartTVX(name, false, QVariant(), nullptr, 0);
    // LastIndex is the row just added, so the tag and cell type apply to it.
    const int row = m_fields->LastIndex();
    m_fields->CellTag(row, 0, tag);
    m_fields->CellType(row, 0, kCheckBoxCell);
}

// Clears the listbox first so repeated configuration does not duplicate rows; setting the checks
// may raise CellAction, ignored because this runs only under assigning.
void wndExport::fillFieldRows()
{
    m_fields->DeleteAllRows();
    for (const ExportFieldList::Row &row : m_fieldList->rows()) {
        AddSpecialRow(row.name, row.tag);
        m_fields->CellCheck(m_fields->LastIndex(), 0, row.checked);
    }
}

// Runs under assigning so forcing the record menu stores nothing; the nested assigning restores
// the outer flag afterwards. With CSV chosen, the record menu shows "PC Linebreak" and is locked;
// popTextRecordDelimiter_Change still fires and updates the custom field's visibility.
void wndExport::coupleDelimiterControls()
{
    assigning([this] {
        // The custom field shows only for the "Other" item.
        m_fieldCustom->setVisible(m_fieldMenu->currentText() == TextExportFormat::kOtherItem);
        if (m_fieldMenu->currentText() == TextExportFormat::kCsvItem) {
            // The stored record delimiter stays the user's own last choice.
            m_recordMenu->SetPopupSelectionTVX(TextExportFormat::kPcLinebreakItem, false, 0, false);
            m_recordMenu->setEnabled(false);
        } else {
            m_recordMenu->setEnabled(true);
        }
    });
}

// Reads the controls as they stand, not the store; with no field list yet, settings.fields stays
// at its default.
TextExportWriter::Settings wndExport::textSettings() const
{
    TextExportWriter::Settings settings;
    settings.fieldDelimiterItem = m_fieldMenu->currentText();
    settings.fieldDelimiterCustom = m_fieldCustom->text();
    settings.recordDelimiterItem = m_recordMenu->currentText();
    settings.recordDelimiterCustom = m_recordCustom->text();
    // Variable lists never get a header row, whatever the hidden check box holds.
    settings.includeHeaderRow = AddressListMode && m_headerRow->Value();
    if (AddressListMode)
        settings.statusFilter = m_status->Text();
    if (m_fieldList)
        settings.fields = m_fieldList->checkedNames();
    return settings;
}

// ---- handlers

void wndExport::chkTextSelectedItemsOnly_Action()
{
    ExportSettings::storeSelectedOnly(AddressListMode, m_selectedOnly->Value());
}

void wndExport::chkTextIncludeHeaderRow_Action()
{
    // The box is hidden for variable lists, so only address lists store this option.
    if (AddressListMode)
        ExportSettings::storeIncludeHeaderRow(AddressListMode, m_headerRow->Value());
}

// The coupling runs even while values are being assigned; ConfigureControls relies on that to lock
// the record menu for CSV.
void wndExport::popTextFieldDelimiter_Change()
{
    if (!assigning_values)
        ExportSettings::storeFieldDelimiter(AddressListMode, m_fieldMenu->currentText());
    coupleDelimiterControls();
}

void wndExport::popTextRecordDelimiter_Change()
{
    if (!assigning_values)
        ExportSettings::storeRecordDelimiter(AddressListMode, m_recordMenu->currentText());
    // Runs for programmatic changes too, so a forced record item also hides or shows the custom
    // field.
    m_recordCustom->setVisible(m_recordMenu->currentText() == TextExportFormat::kOtherItem);
}

void wndExport::txtTextFieldDelimiter_TextChange()
{
    if (!assigning_values)
        ExportSettings::storeFieldDelimiterCustom(AddressListMode, m_fieldCustom->text());
}

void wndExport::txtTextRecordDelimiter_TextChange()
{
    if (!assigning_values)
        ExportSettings::storeRecordDelimiterCustom(AddressListMode, m_recordCustom->text());
}

void wndExport::cmbRecordStatus_Change()
{
    // Only address lists have a status filter.
    if (!assigning_values && AddressListMode)
        ExportSettings::storeFilterStatus(AddressListMode, m_status->Text());
}

void wndExport::lstTextExportFields_CellAction(qint32 row, qint32 column)
{
    // Only the check-box column changes the list, and not while rows are being filled.
    if (assigning_values || column != 0 || !m_fieldList)
        return;
    // The listbox has already toggled the cell; its new state is copied into the field list.
    m_fieldList->setChecked(row, m_fields->CellCheck(row, 0));
}

// The target is given as a position among rows that still include the dragged one, so a downward
// move drops one: from 1 with newPosition 4 gives 3, while from 3 with newPosition 1 stays 1.
bool wndExport::lstTextExportFields_DragReorderRows(qint32 newPosition)
{
    // One row moves at a time; the list moves it itself and then tells of
    // the drop, which stores the new order.
    const qint32 from = m_fields->ListIndex();
    if (from >= 0)
        m_pendingMove = std::pair<qsizetype, qsizetype>(from, newPosition > from ? newPosition - 1 : newPosition);
    return false;
}

void wndExport::lstTextExportFields_DropObject()
{
    if (!m_pendingMove || !m_fieldList)
        return;
    // The pending move is cleared before the assigning check, so a drop during assignment discards
    // it for good.
    const auto [from, to] = *std::exchange(m_pendingMove, std::nullopt);
    if (assigning_values)
        return;
    m_fieldList->move(from, to);
}

void wndExport::btnExportTextCheckAll_Action()
{
    // Row checks are set under assigning so the per-row CellAction does nothing.
    assigning([this] {
        for (int row = 0; row < m_fields->ListCount(); ++row)
            m_fields->CellCheck(row, 0, true);
    });
    // One write for the whole list, not one per row.
    if (!assigning_values && m_fieldList)
        m_fieldList->setAllChecked(true);
}

void wndExport::btnExportTextUncheckAll_Action()
{
    assigning([this] {
        for (int row = 0; row < m_fields->ListCount(); ++row)
            m_fields->CellCheck(row, 0, false);
    });
    // assigning_values is back to its outer value here, false unless this runs inside an
    // assignment.
    if (!assigning_values && m_fieldList)
        m_fieldList->setAllChecked(false);
}
