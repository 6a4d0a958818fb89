// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/GenericImportRecord.h"
#include "import/ImportRun.h"
#include "platform/text/TextEncoding.h"
#include "ui/windows/ContainerTVX.h"

#include <QRect>
#include <QStringList>

class Graphics;
class PopupMenuTVX;
class ProgressBarTVX;
class QPushButton;
class SidebarListbox;
class Timer;
class UtilityButtonBar;
class CheckboxTVX;
class wndImport;

namespace fw {
class Label;
class PagePanel;
class Separator;
} // namespace fw

// What the CSV and the delimited-text panes of the import window share:
// the options page with its file button, encoding menu, mapping grid,
// record browser, single-record box, Cancel and Import, and the progress
// page with its status line, bar and Stop; the column mapping, the record
// browser and the import run behind them. A pane fills the rows
// (xLoadedRecords) its own way and shows the first with goRecord(0).
//
// Only columns 0 to 128 can be mapped; the destinations of all columns are
// shared by every row, and browsing keeps them.
class ccImportPane : public ContainerTVX
{
    Q_OBJECT

public:
    // Where the two panes differ in their shared controls.
    struct Design
    {
        QString heading;
        qint32 headingIndex = 0;
        qint32 encodingLabelIndex = 1;
        QString chooseName;
        QString encodingName;
        QString gridName;
        qint32 separatorTop = 75;
        QRect gridRect;
    };

    ccImportPane(const Design &design, QWidget *parent = nullptr);
    ~ccImportPane() override;

    // ---- the pane's data
    qint32 iCurrentRecord = 0;
    GenericImportRecords xLoadedRecords;
    // 129 entries, one per column 0 to 128, empty until ConfigureControls.
    QStringList xFieldAssignedDestinations;

    // Every column sent nowhere, the encodings offered ("Automatic"
    // chosen) and no record shown. The import window calls it once, after
    // its opener has set the window's message window and mode.
    virtual void ConfigureControls();

    // The import window holding the pane; nil while it is not in one.
    wndImport *wParentImport() const;
    // The default and cancel buttons of the page shown: Import and Cancel
    // on the options page, none while an import runs.
    QPushButton *pageDefaultButton() const;
    QPushButton *pageCancelButton() const;

    // ---- controls
    Timer *tmrCheckThreadFinished() const { return m_timer; }
    fw::PagePanel *panMain() const { return m_pages; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnImport() const { return m_import; }
    fw::Label *lblBigInfo(qint32 index) const;
    fw::Separator *sepMain(qint32 index) const;
    CheckboxTVX *chkImportSingle() const { return m_single; }
    UtilityButtonBar *btnRecordBrowserPrevious() const { return m_previous; }
    UtilityButtonBar *btnRecordBrowserNext() const { return m_next; }
    UtilityButtonBar *cvsRecordBrowser() const { return m_counter; }
    fw::Label *lblBigText() const { return m_bigText; }
    ProgressBarTVX *progImporting() const { return m_progress; }
    QPushButton *btnImportStop() const { return m_stop; }

protected:
    // The pane's file button, encoding menu and grid, under their own names.
    QPushButton *chooseButton() const { return m_choose; }
    PopupMenuTVX *encodingMenu() const { return m_encoding; }
    SidebarListbox *grid() const { return m_grid; }
    // The options page, for the controls only one pane has.
    QWidget *optionsPage() const;

    // Shows row index of xLoadedRecords in the grid, or none ("Record 0 of
    // 0", Import disabled) for an index outside them.
    void goRecord(qint32 index);
    // Every column sent nowhere.
    void resetDestinations();
    // The encoding chosen, null for "Automatic", and its row's text.
    TextEncoding chosenEncoding(QString *label = nullptr) const;

    // ---- handlers
    void tmrCheckThreadFinished_Action();
    void btnCancel_Action();
    void btnImport_Action();
    bool grid_SortColumn(qint32 column);
    bool grid_KeyDown(const QString &key);
    bool grid_CellClick(qint32 row, qint32 column, qint32 x, qint32 y);
    bool grid_CellTextPaint(Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y);
    bool grid_CellBackgroundPaint(Graphics &g, qint32 row, qint32 column);
    void btnRecordBrowserPrevious_Action();
    void btnRecordBrowserNext_Action();
    void btnImportStop_Action();

private:
    void CreateControls(const Design &design);
    void fillEncodings();
    bool addressListMode() const;
    QStringList extraFieldNames() const;
    // The row can take a destination: it exists and is one of columns 0 to
    // 128.
    bool mappable(qint32 row) const;
    void showProgress(const ImportRun::Progress &progress);
    // The import has ended: the list view reloads and the window closes.
    void finishImport(ImportRun::Tick outcome);

    Timer *m_timer = nullptr;
    fw::PagePanel *m_pages = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_choose = nullptr;
    PopupMenuTVX *m_encoding = nullptr;
    SidebarListbox *m_grid = nullptr;
    QList<fw::Separator *> m_separators;
    CheckboxTVX *m_single = nullptr;
    UtilityButtonBar *m_previous = nullptr;
    UtilityButtonBar *m_next = nullptr;
    UtilityButtonBar *m_counter = nullptr;
    fw::Label *m_bigText = nullptr;
    ProgressBarTVX *m_progress = nullptr;
    QPushButton *m_stop = nullptr;
    ImportRun m_run;
};
