// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileType.h"
#include "ui/dialogs/DialogWindowTVX.h"
#include "ui/services/PictureTVX.h"

#include <QPointer>

class ccImportAB;
class ccImportCSV;
class ccImportText;
class QPushButton;
class SidebarListbox;
class wndMessage;

namespace fw {
class Label;
class PagePanel;
} // namespace fw

// The import window: a sheet over a message window with a sidebar of
// sources ("CSV", "Text", "Address Book", "Quillmarsh") and a page for
// each. The panes do their own work into the message window's current
// list; the window holds what they share and remembers the chosen source
// under "WindowImport". While a pane's import worker runs the window
// refuses to close, also when the application quits.
class wndImport : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndImport(QWidget *parent = nullptr);

    // The pages of panMain, by source row; the last page is blank and shows
    // while no source is chosen.
    enum Page : qint32 { CSVPage = 0, TextPage = 1, AddressBookPage = 2, ListFilePage = 3, BlankPage = 4 };

    // Set by a pane while its import worker runs.
    bool ThreadBusy = false;
    // The message window that opened the sheet; set before ConfigureControls.
    QPointer<wndMessage> wParent;
    // True: imports go into address lists; false: variable lists.
    bool AddressListMode = true;
    // The file types the list-file page opens, one per mode; set by the
    // opener (the application's registered types).
    FileType AddressListFileType;
    FileType VariableListFileType;

    // Prepares the panes, then chooses the source saved under
    // "WindowImport" (the first when none is saved).
    void ConfigureControls();

    // A pane's page changed (its import started): the Return and Escape
    // keys follow the buttons of the page shown.
    void pageChanged();

    fw::PagePanel *panMain() const { return m_pages; }
    ccImportCSV *myImportCSV() const { return m_csv; }
    ccImportText *myImportText() const { return m_text; }
    ccImportAB *myImportAB() const { return m_ab; }
    QPushButton *btnImportQuillmarsh() const { return m_importListFile; }
    QPushButton *btnCancel() const { return m_cancel; }
    fw::Label *Label1() const { return m_heading; }
    fw::Label *Label2() const { return m_explanation; }
    SidebarListbox *lstNavigation() const { return m_navigation; }

protected:
    bool onCancelClose(bool appQuitting) override;
    void onClose() override;

private:
    void CreateControls();
    void btnImportQuillmarsh_Action();
    void btnCancel_Action();
    PictureTVXPtr lstNavigation_GetCustomRowIcon(qint32 row);
    void lstNavigation_Change();

    fw::PagePanel *m_pages = nullptr;
    ccImportCSV *m_csv = nullptr;
    ccImportText *m_text = nullptr;
    ccImportAB *m_ab = nullptr;
    QPushButton *m_importListFile = nullptr;
    QPushButton *m_cancel = nullptr;
    fw::Label *m_heading = nullptr;
    fw::Label *m_explanation = nullptr;
    SidebarListbox *m_navigation = nullptr;
};
