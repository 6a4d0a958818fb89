// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/windows/wndImport.h"

#include "import/windows/ListFileImportPage.h"
#include "import/windows/ccImportAB.h"
#include "import/windows/ccImportCSV.h"
#include "import/windows/ccImportText.h"
#include "message_window/wndMessage.h"
#include "platform/gui/Beep.h"
#include "platform/gui/SystemLook.h"
#include "platform/system/DebugLog.h"
#include "ui/layout/Label.h"
#include "ui/layout/PagePanel.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window_services/WindowStateStore.h"

#include <QPushButton>

namespace {

// The key under which onClose saves the sidebar row and ConfigureControls reads it back.
const QString kWindowState = QStringLiteral("WindowImport");
constexpr QSize kWindowSize(610, 426);
// The sidebar is 167 wide and the page panel fills the remaining 443 of the 610-wide window.
constexpr qint32 kSidebarWidth = 167;

struct Source
{
    const char *row;
    const char *picture;
};

// The row order must follow the page order: lstNavigation_Change shows page number row, so row 1
// ("Text") must be TextPage. The row text also picks the icon in lstNavigation_GetCustomRowIcon.
constexpr Source kSources[] = {
    {"CSV", "picToolbarImportCSV"},
    {"Text", "picToolbarImportText"},
    {"Address Book", "picToolbarAddressBook"},
    {"Quillmarsh", "picToolbarQuillmarshDoc"},
};

} // namespace

wndImport::wndImport(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, kWindowSize, parent)
{
    setObjectName(QStringLiteral("wndImport"));
    setWindowTitle(QStringLiteral("Import"));
    CreateControls();
}

void wndImport::CreateControls()
{
    m_pages = place(new fw::PagePanel(contentArea()), QStringLiteral("panMain"),
                    QRect(kSidebarWidth, 0, 443, 426));
    m_pages->setObjectName(QStringLiteral("panMain"));
    // Four source pages plus a fifth, the last, which lstNavigation_Change shows when no sidebar
    // row is selected.
    m_pages->setPanelCount(5);

    m_csv = new ccImportCSV(m_pages->page(CSVPage));
    m_csv->setGeometry(0, 0, 443, 426);
    _AddControl(QStringLiteral("myImportCSV"), m_csv);
    m_text = new ccImportText(m_pages->page(TextPage));
    m_text->setGeometry(0, 0, 443, 426);
    _AddControl(QStringLiteral("myImportText"), m_text);
    m_ab = new ccImportAB(m_pages->page(AddressBookPage));
    m_ab->setGeometry(0, 0, 443, 426);
    _AddControl(QStringLiteral("myImportAB"), m_ab);

    // The list-file page; its controls are placed in window coordinates.
    QWidget *listFile = m_pages->page(ListFilePage);
    // These controls were laid out in window coordinates; subtracting the sidebar's origin puts
    // them on the page, for example Import at x 500 − 167 = 333.
    const QPoint origin(kSidebarWidth, 0);
    m_importListFile = new QPushButton(QStringLiteral("Import..."), listFile);
    m_importListFile->setObjectName(QStringLiteral("btnImportQuillmarsh"));
    m_importListFile->setAutoDefault(false);
    m_importListFile->setGeometry(QRect(QPoint(500, 386) - origin, QSize(90, 20)));
    _AddControl(QStringLiteral("btnImportQuillmarsh"), m_importListFile);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), listFile);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);
    m_cancel->setGeometry(QRect(QPoint(187, 386) - origin, QSize(80, 20)));
    _AddControl(QStringLiteral("btnCancel"), m_cancel);
    m_heading = new fw::Label(listFile);
    m_heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = SystemLook::font(QStringLiteral("System"), 0);
    bold.setBold(true);
    m_heading->setFont(bold);
    m_heading->setText(QStringLiteral("Import from a Quillmarsh Export"));
    m_heading->setGeometry(QRect(QPoint(187, 14) - origin, QSize(403, 17)));
    _AddControl(QStringLiteral("Label1"), m_heading);
    m_explanation = new fw::Label(listFile);
    m_explanation->setObjectName(QStringLiteral("Label2"));
    m_explanation->setFont(SystemLook::font(QStringLiteral("SmallSystem"), 0));
    m_explanation->setMultiLine(true);
    m_explanation->setText(
        QStringLiteral("Exporting to a Quillmarsh archive allows you to easily re-import an entire record database. "
                       "This is useful incase you wish to reuse the same mailing list in multiple messages.\n\n"
                       "This feature will create a new list with the imported information. It will not merge with "
                       "the currently selected list."));
    m_explanation->setGeometry(QRect(QPoint(187, 35) - origin, QSize(403, 84)));
    _AddControl(QStringLiteral("Label2"), m_explanation);
    connect(m_importListFile, &QPushButton::clicked, this, &wndImport::btnImportQuillmarsh_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndImport::btnCancel_Action);

    m_navigation = place(new SidebarListbox(contentArea()), QStringLiteral("lstNavigation"),
                         QRect(0, 0, kSidebarWidth, 426));
    m_navigation->setObjectName(QStringLiteral("lstNavigation"));
    m_navigation->ColumnCount(1);
    m_navigation->BackgroundStyle(2);
    m_navigation->HasRightBorder(true);
    m_navigation->DefaultRowHeight(40);
    m_navigation->SkipDefaultIndent = true;
    m_navigation->SelectionType(0);
    m_navigation->RequiresSelection(true);
    m_navigation->SearchOnKeydown = true;
    m_navigation->DefaultSearchColumn = 0;
    m_navigation->ColumnsResizable(false);
    for (const Source &source : kSources)
        m_navigation->AddRow({QString::fromLatin1(source.row)});
    m_navigation->on.GetCustomRowIcon = [this](qint32 row) { return lstNavigation_GetCustomRowIcon(row); };
    m_navigation->on.Change = [this] { lstNavigation_Change(); };
    // Starts on the CSV page and runs pageChanged directly so the window's default and cancel
    // buttons are set before any sidebar selection happens.
    m_pages->setValue(CSVPage);
    pageChanged();
}

// Each pane is configured first, then the sidebar row saved by onClose is restored, which may be
// −1 if nothing was selected when the window closed.
void wndImport::ConfigureControls()
{
    m_csv->ConfigureControls();
    m_text->ConfigureControls();
    m_ab->ConfigureControls();
    const WindowPrefs state = CoreBasicUI::GetPrefsWindowValue(kWindowState);
    m_navigation->ListIndex(state.LastPanel);
}

// Finds the picture by matching the row's text against kSources; a row whose text is not listed
// gets no icon (nullptr).
PictureTVXPtr wndImport::lstNavigation_GetCustomRowIcon(qint32 row)
{
    const QString text = m_navigation->Cell(row, 0);
    for (const Source &source : kSources) {
        if (text == QLatin1String(source.row))
            return PictureAssets::Pair(QString::fromLatin1(source.picture));
    }
    return nullptr;
}

void wndImport::lstNavigation_Change()
{
    const qint32 row = m_navigation->ListIndex();
    // With no row selected, the last (empty) page is shown and the title keeps its previous text.
    if (row < 0) {
        m_pages->setValue(m_pages->PanelCount() - 1);
    } else {
        setWindowTitle(m_navigation->Cell(row, 0) + QStringLiteral(" Import"));
        m_pages->setValue(row);
    }
    pageChanged();
}

// The default case covers the empty fifth page, which has no buttons, so Return and Escape do
// nothing there.
void wndImport::pageChanged()
{
    switch (m_pages->Value()) {
    case CSVPage:
        setDefaultButton(m_csv->pageDefaultButton());
        setCancelButton(m_csv->pageCancelButton());
        break;
    case TextPage:
        setDefaultButton(m_text->pageDefaultButton());
        setCancelButton(m_text->pageCancelButton());
        break;
    case AddressBookPage:
        setDefaultButton(m_ab->pageDefaultButton());
        setCancelButton(m_ab->pageCancelButton());
        break;
    case ListFilePage:
        setDefaultButton(m_importListFile);
        setCancelButton(m_cancel);
        break;
    default:
        setDefaultButton(nullptr);
        setCancelButton(nullptr);
        break;
    }
}

// The list file's type follows AddressListMode; the window closes only when importInto reports
// success, and with no wParent the button does nothing.
void wndImport::btnImportQuillmarsh_Action()
{
    if (wParent
        && ListFileImportPage::importInto(*wParent, AddressListMode,
                                          AddressListMode ? AddressListFileType : VariableListFileType))
        close();
}

void wndImport::btnCancel_Action()
{
    close();
}

// Returning true refuses the close; closing is allowed only while no import thread is marked busy.
bool wndImport::onCancelClose(bool)
{
    if (!ThreadBusy)
        return false;
    // Also while quitting: a half-run import must neither be cut off nor
    // reach the list, and the worker ends only by its own stop.
    DebugLog::write(QStringLiteral("Failed to close window as a thread was busy."));
    fw::beep();
    return true;
}

// Saves the sidebar row, −1 when none is selected, for ConfigureControls to restore the next time.
void wndImport::onClose()
{
    CoreBasicUI::SetPrefsValue(this, kWindowState, m_navigation->ListIndex());
}
