// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/AddressBookImportRun.h"
#include "platform/system/AddressBook.h"
#include "ui/windows/ContainerTVX.h"

#include <QList>

class ComboBoxUndo;
class PopupMenuTVX;
class ProgressBarTVX;
class QPushButton;
class Timer;
class wndImport;
class wndMessage;

namespace fw {
class CheckBox;
class Label;
class PagePanel;
class RadioButton;
class Separator;
} // namespace fw

// The address-book pane of the import window: people of the desktop's
// address book, or of vCard files chosen for this opening, appended to the
// message window's current address list or updating the contacts it has.
// The options choose a group, update-only (with the erase of contacts the
// address book no longer has, after the user confirms it) and which e-mail
// addresses a person gives. The reader runs on a worker; the pane shows its
// progress and merges its people once it has ended. Nothing is remembered
// between openings.
//
// A variable list cannot take people: the pane then shows only "Cannot
// Import from Address Book".
class ccImportAB : public ContainerTVX
{
    Q_OBJECT

public:
    explicit ccImportAB(QWidget *parent = nullptr);
    ~ccImportAB() override;

    enum Page : qint32 { OptionsPage = 0, ProgressPage = 1, MacOnlyPage = 2, UnavailablePage = 3 };

    // Reads the desktop's address book and fills the group and label
    // choices, or shows the unavailable page for a variable list. The import
    // window calls it once, after its opener has set its message window and
    // mode.
    void ConfigureControls();

    // The import window holding the pane; nil while it is not in one.
    wndImport *wParentImport() const;
    // The default and cancel buttons of the page shown: Import and Cancel
    // on the options page, none elsewhere.
    QPushButton *pageDefaultButton() const;
    QPushButton *pageCancelButton() const;

    // The sources read: the desktop's, or the files chosen.
    const QList<AddressBookSource> &sources() const { return m_sources; }

    // ---- controls
    fw::PagePanel *panMain() const { return m_pages; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnImport() const { return m_import; }
    fw::Label *lblBigInfo(qint32 index) const;
    fw::Separator *sepMain(qint32 index) const;
    fw::Label *lblBigStatusText() const { return m_status; }
    QPushButton *btnImportStop() const { return m_stop; }
    ProgressBarTVX *progImporting() const { return m_progress; }
    fw::CheckBox *chkUpdateExistingContactsOnly() const { return m_updateOnly; }
    PopupMenuTVX *popABGroup() const { return m_group; }
    fw::CheckBox *chkImportOnlyFromGroup() const { return m_onlyGroup; }
    fw::Label *lblMacOSXOnly() const { return m_macOnly; }
    fw::RadioButton *radEMailMode(qint32 index) const { return m_emailModes.value(index); }
    ComboBoxUndo *cmbABLabelFilter() const { return m_labels; }
    fw::CheckBox *chkSyncEraseNonExistant() const { return m_erase; }
    fw::Label *lblCannotABVars() const { return m_unavailable; }
    Timer *tmrCheckThreadFinished() const { return m_timer; }
    QPushButton *btnChooseVCards() const { return m_chooseFiles; }
    fw::Label *lblSource() const { return m_source; }

private:
    void CreateControls();
    void createOptionsPage(QWidget *page);
    void createProgressPage(QWidget *page);
    // Opens the address book of the sources and offers what it holds;
    // chosen files already read by their check are not read again.
    void readSources(const QList<AddressBookSource> &sources, const AddressBook::CardsRead &cardsRead = {});
    qint32 emailMode() const;
    wndMessage *messageWindow() const;
    void showPage(qint32 page);
    // The import has ended: the list view reloads, and the window closes
    // unless an error was shown.
    void finishImport(const AddressBookImportRun::Outcome &outcome);

    // ---- handlers
    void btnCancel_Action();
    void btnImport_Action();
    void btnImportStop_Action();
    void btnChooseVCards_Action();
    void chkUpdateExistingContactsOnly_Action();
    void chkImportOnlyFromGroup_Action();
    void radEMailMode_Action();
    void tmrCheckThreadFinished_Action();

    QList<AddressBookSource> m_sources;
    AddressBookImportRun m_run;

    fw::PagePanel *m_pages = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_chooseFiles = nullptr;
    fw::Label *m_source = nullptr;
    fw::Label *m_status = nullptr;
    QPushButton *m_stop = nullptr;
    ProgressBarTVX *m_progress = nullptr;
    fw::CheckBox *m_updateOnly = nullptr;
    PopupMenuTVX *m_group = nullptr;
    fw::CheckBox *m_onlyGroup = nullptr;
    fw::Label *m_macOnly = nullptr;
    QList<fw::RadioButton *> m_emailModes;
    ComboBoxUndo *m_labels = nullptr;
    fw::CheckBox *m_erase = nullptr;
    fw::Label *m_unavailable = nullptr;
    Timer *m_timer = nullptr;
};
