// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/ExportFieldList.h"
#include "export/TextExportWriter.h"
#include "files/FileType.h"
#include "ui/dialogs/DialogWindowTVX.h"
#include "ui/services/PictureTVX.h"

#include <QPointer>

#include <optional>

class ComboBoxUndo;
class PopupMenuTVX;
class QLabel;
class QPushButton;
class SidebarListbox;
class TextFieldUndo;
class TexturedButtonTVX;
class wndMessage;

namespace fw {
class CheckBox;
class PagePanel;
} // namespace fw

// The export sheet of a message window: it writes the list the window
// shows (an address list or a variable list) as delimited text or CSV, or
// as a list file another document imports. The sidebar on the left chooses
// the page. Every option is stored the moment it changes, separately for
// address lists and variable lists, and a new sheet starts from what was
// stored; Cancel undoes nothing. The sheet remembers its page when it
// closes.
//
// The opener sets wParent and AddressListMode, calls ConfigureControls and
// shows the sheet with ShowModalWithin; it reads nothing back.
class wndExport : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndExport(QWidget *parent = nullptr);

    enum Page : qint32 { TextPage = 0, ListFilePage = 1, EmptyPage = 2 };

    QPointer<wndMessage> wParent;
    bool AddressListMode = true;
    // The file types the list-file export offers, one per mode; set by the
    // opener (the application's registered types).
    FileType AddressListFileType;
    FileType VariableListFileType;

    // Fills the text page from the stored options of the mode, builds the
    // field list from the stored order and the shown list's fields, and
    // selects the remembered sidebar row.
    void ConfigureControls();

    // ---- controls
    fw::PagePanel *panMain() const { return m_pages; }
    QLabel *lblBigInfoBold(qint32 index) const;
    QLabel *lblSmallInfo(qint32 index) const;
    QLabel *lblFilter() const { return m_filterLabel; }
    fw::CheckBox *chkTextSelectedItemsOnly() const { return m_selectedOnly; }
    fw::CheckBox *chkTextIncludeHeaderRow() const { return m_headerRow; }
    QPushButton *btnCancel(qint32 index) const;
    QPushButton *btnExportText() const { return m_exportText; }
    TextFieldUndo *txtTextFieldDelimiter() const { return m_fieldCustom; }
    PopupMenuTVX *popTextFieldDelimiter() const { return m_fieldMenu; }
    TextFieldUndo *txtTextRecordDelimiter() const { return m_recordCustom; }
    PopupMenuTVX *popTextRecordDelimiter() const { return m_recordMenu; }
    SidebarListbox *lstTextExportFields() const { return m_fields; }
    TexturedButtonTVX *btnExportTextCheckAll() const { return m_checkAll; }
    TexturedButtonTVX *btnExportTextUncheckAll() const { return m_uncheckAll; }
    ComboBoxUndo *cmbRecordStatus() const { return m_status; }
    QPushButton *btnExportQuillmarsh() const { return m_exportListFile; }
    SidebarListbox *lstNavigation() const { return m_navigation; }

    // The text export's settings as the controls show them.
    TextExportWriter::Settings textSettings() const;

protected:
    void onClose() override;

private:
    // ---- building (wndExport.cpp)
    void CreateControls();
    void createTextPage(QWidget *page);
    void createListFilePage(QWidget *page);
    void createNavigation();
    QLabel *addLabel(QWidget *page, const QString &name, qint32 index, const QString &caption, const QRect &rect,
                     bool bold);
    fw::CheckBox *addCheckBox(QWidget *page, const QString &name, const QString &caption, const QRect &rect);
    QPushButton *addButton(QWidget *page, const QString &name, qint32 index, const QString &caption,
                           const QRect &rect);
    // A control of a page is placed in window coordinates, as designed.
    QRect onPage(const QRect &windowRect) const;

    // ---- the field list (wndExportSettings.cpp)
    void AddSpecialRow(const QString &name, const QString &tag);
    void fillFieldRows();
    void coupleDelimiterControls();
    // Runs f with assigning_values set, putting the old value back after.
    template<typename F>
    void assigning(F &&f)
    {
        const bool previous = std::exchange(assigning_values, true);
        f();
        assigning_values = previous;
    }

    // ---- handlers
    void chkTextSelectedItemsOnly_Action();
    void chkTextIncludeHeaderRow_Action();
    void btnCancel_Action();
    void btnExportText_Action();
    void txtTextFieldDelimiter_TextChange();
    void popTextFieldDelimiter_Change();
    void txtTextRecordDelimiter_TextChange();
    void popTextRecordDelimiter_Change();
    void lstTextExportFields_CellAction(qint32 row, qint32 column);
    bool lstTextExportFields_DragReorderRows(qint32 newPosition);
    void lstTextExportFields_DropObject();
    void btnExportTextCheckAll_Action();
    void btnExportTextUncheckAll_Action();
    void cmbRecordStatus_Change();
    void btnExportQuillmarsh_Action();
    PictureTVXPtr lstNavigation_GetCustomRowIcon(qint32 row);
    void lstNavigation_Change();

    // ---- the exports (wndExportActions.cpp)
    // The list the message window's pane of the sheet's kind shows: one of
    // the two, or neither.
    struct ShownList
    {
        QMAddressListRef addressList;
        QMVariableListRef variableList;
    };
    ShownList shownList() const;
    // The row tags of the selected rows of the shown list's record table,
    // in table order.
    QList<qint32> selectedRecordIds() const;

    bool assigning_values = false;
    // The field list's rows, in step with lstTextExportFields; it keeps the
    // check states from one configuration of the window to the next.
    std::optional<ExportFieldList> m_fieldList;
    // A row dragged to a new place, applied when the drop ends.
    std::optional<std::pair<qsizetype, qsizetype>> m_pendingMove;

    fw::PagePanel *m_pages = nullptr;
    QLabel *m_filterLabel = nullptr;
    fw::CheckBox *m_selectedOnly = nullptr;
    fw::CheckBox *m_headerRow = nullptr;
    QPushButton *m_exportText = nullptr;
    TextFieldUndo *m_fieldCustom = nullptr;
    PopupMenuTVX *m_fieldMenu = nullptr;
    TextFieldUndo *m_recordCustom = nullptr;
    PopupMenuTVX *m_recordMenu = nullptr;
    SidebarListbox *m_fields = nullptr;
    TexturedButtonTVX *m_checkAll = nullptr;
    TexturedButtonTVX *m_uncheckAll = nullptr;
    ComboBoxUndo *m_status = nullptr;
    QPushButton *m_exportListFile = nullptr;
    SidebarListbox *m_navigation = nullptr;
};
