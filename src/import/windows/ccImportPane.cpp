// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/windows/ccImportPane.h"

#include "import/ImportFieldDestination.h"
#include "import/windows/wndImport.h"
#include "message_window/wndMessage.h"
#include "model/EncodingChooser.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/SystemLook.h"
#include "platform/gui/Timer.h"
#include "platform/system/PlainAlert.h"
#include "ui/bars/ProgressBarTVX.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/layout/Label.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/Separator.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/ExtensionMenu.h"
#include "ui/services/ExtensionRectControl.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "ui/windows/ControlRegistry.h"
#include "ui/windows/ControlSetMember.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>

#include <cmath>

namespace {

constexpr QSize kPaneSize(443, 426);
// Border colour shared by the three pieces of the record browser strip.
const QColor kBrowserBorder(0xB8, 0xB8, 0xB8);
constexpr qint32 kOptionsPage = 0;
constexpr qint32 kProgressPage = 1;
// The grid column that shows and edits a row's destination; column 0 shows the field's content.
constexpr qint32 kMapColumn = 1;

QFont systemFont(bool small = false)
{
    return SystemLook::font(small ? QStringLiteral("SmallSystem") : QStringLiteral("System"), 0);
}

// Unlike the address-book pane's helper, this one also sets the system font on the button.
QPushButton *pushButton(QWidget *page, const QString &name, const QString &caption, const QRect &rect)
{
    auto *button = new QPushButton(caption, page);
    button->setObjectName(name);
    button->setFont(systemFont());
    button->setAutoDefault(false);
    button->setGeometry(rect);
    return button;
}

fw::Label *label(QWidget *page, const QString &name, const QString &text, const QRect &rect, qint32 align)
{
    auto *control = new fw::Label(page);
    control->setObjectName(name);
    control->setFont(systemFont());
    control->setText(text);
    control->setTextAlign(align);
    control->setGeometry(rect);
    return control;
}

// Builds one piece of the record browser strip. Each piece has a bottom border, and the caller
// adds the side borders, so Previous, the counter and Next share their edges.
UtilityButtonBar *browserPiece(QWidget *page, const QString &name, const QRect &rect)
{
    auto *piece = new UtilityButtonBar(page);
    piece->setObjectName(name);
    piece->setGeometry(rect);
    piece->setBorderColor(kBrowserBorder);
    piece->setAutoFillBackground(false);
    piece->TextFont = QStringLiteral("SmallSystem");
    piece->HasBottomBorder = true;
    return piece;
}

} // namespace

ccImportPane::ccImportPane(const Design &design, QWidget *parent)
    : ContainerTVX(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(kPaneSize);
    // Starts as kColumnCount empty strings before any control exists; ConfigureControls replaces
    // it with freshDestinations.
    xFieldAssignedDestinations = QStringList(ImportFieldDestination::kColumnCount, QString());
    CreateControls(design);
}

// The worker holds nothing of the pane's: dropping the run ends it (its
// pointer stops the thread first), and the window never closes under it.
ccImportPane::~ccImportPane() = default;

void ccImportPane::CreateControls(const Design &design)
{
    m_timer = new Timer(this);
    m_timer->setObjectName(QStringLiteral("tmrCheckThreadFinished"));
    // Never polls: each wake-up of the worker starts it for one early tick.
    m_timer->setPeriod(0);
    m_timer->setMode(Timer::ModeOff);
    connect(m_timer, &Timer::action, this, &ccImportPane::tmrCheckThreadFinished_Action);
    // A wake that arrives while no run is going is ignored, so the timer is armed only while a run
    // is in progress.
    m_run.setWake(this, [this] {
        if (m_run.isRunning())
            m_timer->setMode(Timer::ModeSingle);
    });

    m_pages = new fw::PagePanel(this);
    m_pages->setObjectName(QStringLiteral("panMain"));
    m_pages->setGeometry(QRect(QPoint(0, 0), kPaneSize));
    m_pages->setPanelCount(2);
    QWidget *options = m_pages->page(kOptionsPage);
    QWidget *progress = m_pages->page(kProgressPage);

    fw::Label *heading = label(options, QStringLiteral("lblBigInfo"), design.heading, QRect(20, 14, 403, 17), 0);
    QFont bold = systemFont();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setMultiLine(true);
    // The heading and the encoding caption share the name lblBigInfo and take their indexes from
    // the design, so lblBigInfo(index) finds either one.
    ControlRegistry::setControlIndex(heading, design.headingIndex);

    m_choose = pushButton(options, design.chooseName, QStringLiteral("Open File..."), QRect(20, 43, 99, 20));
    fw::Label *caption = label(options, QStringLiteral("lblBigInfo"), QStringLiteral("File Encoding:"),
                               QRect(131, 45, 92, 17), 2);
    ControlRegistry::setControlIndex(caption, design.encodingLabelIndex);
    m_encoding = new PopupMenuTVX(options);
    m_encoding->setObjectName(design.encodingName);
    m_encoding->setFont(systemFont());
    m_encoding->setGeometry(231, 43, 192, 20);

    auto *upper = new fw::Separator(options);
    upper->setObjectName(QStringLiteral("sepMain"));
    upper->setGeometry(20, design.separatorTop, 403, 2);
    ControlRegistry::setControlIndex(upper, 0);
    // The separators are also kept in m_separators in index order (upper 0, lower 1), so sepMain
    // reads the list directly instead of searching by name.
    m_separators.append(upper);

    m_grid = new SidebarListbox(options);
    m_grid->setObjectName(design.gridName);
    m_grid->setGeometry(design.gridRect);
    // Each row is one field of the shown record, and its row number is the slot in
    // xFieldAssignedDestinations that the field maps to.
    m_grid->ColumnCount(2);
    m_grid->HasHeading(true);
    m_grid->Heading(0, QStringLiteral("Content"));
    m_grid->Heading(1, QStringLiteral("Map To"));
    m_grid->DefaultRowHeight(20);
    m_grid->SelectionType(0);
    m_grid->BackgroundStyle(1);
    m_grid->CellTextFont(QStringLiteral("SmallSystem"));
    m_grid->ColumnsResizable(false);
    m_grid->SearchOnKeydown = true;
    m_grid->DefaultSearchColumn = 0;
    m_grid->CustomRowPictureColumn = -1;
    // Each grid event is routed to a pane method, and that method's return value is handed back to
    // the grid.
    m_grid->on.SortColumn = [this](qint32 column) { return grid_SortColumn(column); };
    m_grid->on.KeyDown = [this](const QString &key) { return grid_KeyDown(key); };
    m_grid->on.CellClick = [this](qint32 row, qint32 column, qint32 x, qint32 y) {
        return grid_CellClick(row, column, x, y);
    };
    m_grid->on.CellTextPaint = [this](Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y) {
        return grid_CellTextPaint(g, row, column, x, y);
    };
    m_grid->on.CellBackgroundPaint = [this](Graphics &g, qint32 row, qint32 column) {
        return grid_CellBackgroundPaint(g, row, column);
    };

    // QRect::bottom() is top + height - 1, so adding 1 puts the strip on the first pixel below the
    // grid: 305 with the CSV design.
    const qint32 stripTop = design.gridRect.bottom() + 1;
    m_previous = browserPiece(options, QStringLiteral("btnRecordBrowserPrevious"), QRect(20, stripTop, 32, 23));
    m_previous->IsButton = true;
    m_previous->HasLeftBorder = true;
    m_previous->ProvideIcons = [] { return PictureAssets::Pair(QStringLiteral("picGlyphPrevious")); };
    // Previous and Next start disabled; goRecord enables them according to the record's position.
    m_previous->setEnabled(false);
    m_counter = browserPiece(options, QStringLiteral("cvsRecordBrowser"), QRect(52, stripTop, 339, 23));
    m_counter->HasLeftBorder = true;
    m_counter->HasRightBorder = true;
    m_counter->setCaption(QStringLiteral("Record 0 of 0"));
    m_next = browserPiece(options, QStringLiteral("btnRecordBrowserNext"), QRect(391, stripTop, 32, 23));
    m_next->IsButton = true;
    m_next->HasRightBorder = true;
    m_next->ProvideIcons = [] { return PictureAssets::Pair(QStringLiteral("picGlyphNext")); };
    m_next->setEnabled(false);
    connect(m_previous, &UtilityButtonBar::Action, this, &ccImportPane::btnRecordBrowserPrevious_Action);
    connect(m_next, &UtilityButtonBar::Action, this, &ccImportPane::btnRecordBrowserNext_Action);

    m_single = new CheckboxTVX(QStringLiteral("Only import this one record"), options);
    m_single->setObjectName(QStringLiteral("chkImportSingle"));
    m_single->setFont(systemFont());
    m_single->setGeometry(20, 340, 403, 20);

    auto *lower = new fw::Separator(options);
    lower->setObjectName(QStringLiteral("sepMain"));
    lower->setGeometry(20, 372, 403, 2);
    ControlRegistry::setControlIndex(lower, 1);
    m_separators.append(lower);

    m_cancel = pushButton(options, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), QRect(20, 386, 80, 20));
    m_import = pushButton(options, QStringLiteral("btnImport"), QStringLiteral("Import"), QRect(343, 386, 80, 20));
    // Import is the default button, but it starts disabled until goRecord shows a record.
    m_import->setDefault(true);
    m_import->setEnabled(false);
    connect(m_cancel, &QPushButton::clicked, this, &ccImportPane::btnCancel_Action);
    connect(m_import, &QPushButton::clicked, this, &ccImportPane::btnImport_Action);

    m_bigText = label(progress, QStringLiteral("lblBigText"), QStringLiteral("Importing records..."),
                      QRect(50, 170, 342, 19), 1);
    QFont big = systemFont();
    big.setBold(true);
    // The design's 16 points are screen pixels; at 16 typographic points
    // the line would not fit its 19-pixel label.
    big.setPixelSize(16);
    // The Stop button's x of 181 centres its 80 pixels in the 443-pixel pane, with integer
    // division.
    m_bigText->setFont(big);
    m_progress = new ProgressBarTVX(progress);
    m_progress->setObjectName(QStringLiteral("progImporting"));
    m_progress->setGeometry(50, 201, 342, 20);
    m_progress->setTextVisible(false);
    m_progress->setMaximum(0);
    m_progress->setValue(0);
    m_stop = pushButton(progress, QStringLiteral("btnImportStop"), QStringLiteral("Stop"), QRect(181, 233, 80, 20));
    connect(m_stop, &QPushButton::clicked, this, &ccImportPane::btnImportStop_Action);

    m_pages->setValue(kOptionsPage);
    setTabOrder(m_choose, m_encoding);
    setTabOrder(m_encoding, m_grid);
    setTabOrder(m_grid, m_single);
    setTabOrder(m_single, m_cancel);
    setTabOrder(m_cancel, m_import);
}

QWidget *ccImportPane::optionsPage() const
{
    return m_pages->page(kOptionsPage);
}

fw::Label *ccImportPane::lblBigInfo(qint32 index) const
{
    return controlSetMember<fw::Label>(this, QStringLiteral("lblBigInfo"), index);
}

fw::Separator *ccImportPane::sepMain(qint32 index) const
{
    // Bounds-checked: any index outside 0 to 1 gives null.
    return index >= 0 && index < m_separators.size() ? m_separators.at(index) : nullptr;
}

wndImport *ccImportPane::wParentImport() const
{
    return qobject_cast<wndImport *>(window());
}

QPushButton *ccImportPane::pageDefaultButton() const
{
    return m_pages->Value() == kOptionsPage ? m_import : nullptr;
}

QPushButton *ccImportPane::pageCancelButton() const
{
    return m_pages->Value() == kOptionsPage ? m_cancel : nullptr;
}

bool ccImportPane::addressListMode() const
{
    const wndImport *window = wParentImport();
    // False when the pane is not inside an import window.
    return window && window->AddressListMode;
}

QStringList ccImportPane::extraFieldNames() const
{
    const wndImport *window = wParentImport();
    if (!window || !window->wParent || !window->wParent->xCurrentAddressListRef)
        return {};
    // Empty when there is no import window, no message window or no current address list; these
    // names feed the destination menu.
    return window->wParent->xCurrentAddressListRef->ExtraFieldNames;
}

// ---- set-up, encodings and the record browser

void ccImportPane::ConfigureControls()
{
    // Destinations are reset and the encodings filled before goRecord(0) empties the grid and sets
    // the counter, Import and the browser buttons from the records held.
    resetDestinations();
    fillEncodings();
    m_encoding->setListIndex(0);
    goRecord(0);
}

void ccImportPane::resetDestinations()
{
    xFieldAssignedDestinations = ImportFieldDestination::freshDestinations();
}

void ccImportPane::fillEncodings()
{
    // The change of selection while the rows go in reads nothing: no file
    // is loaded yet, and the handlers are the panes' own, connected later.
    const QSignalBlocker blocker(m_encoding);
    m_encoding->clear();
    // The cast gives null for any model other than a QStandardItemModel, and then no row is
    // disabled.
    auto *model = qobject_cast<QStandardItemModel *>(m_encoding->model());
    // The first function receives each encoding row and the second adds a separator after the rows
    // added so far.
    Engine::PopulateEncodings(
        [this, model](const QString &label, const QVariant &tag) {
            m_encoding->AddRowWithTagTVX(label, tag, nullptr, false);
            // An encoding this system cannot convert is shown but cannot be
            // chosen: a file is never read in another one instead.
            const TextEncoding encoding = tag.value<TextEncoding>();
            // Rows without a valid tag stay enabled; only a tagged encoding that cannot convert is
            // greyed out.
            if (model && tag.isValid() && !encoding.canConvert())
                model->item(m_encoding->count() - 1)->setEnabled(false);
        },
        [this] { m_encoding->insertSeparator(m_encoding->count()); });
}

TextEncoding ccImportPane::chosenEncoding(QString *label) const
{
    // ListIndex is -1 when nothing is chosen. The label then stays empty and a default
    // TextEncoding is returned.
    const qint32 row = m_encoding->ListIndex();
    if (label)
        *label = row >= 0 ? m_encoding->List(row) : QString();
    if (row < 0)
        return {};
    const QVariant tag = m_encoding->RowTag(row);
    // A tag that cannot convert to a TextEncoding also gives the default value.
    return tag.canConvert<TextEncoding>() ? tag.value<TextEncoding>() : TextEncoding();
}

void ccImportPane::goRecord(qint32 index)
{
    // Stored even when out of range. Import is enabled only for an index in range, so the
    // single-record job never takes an out-of-range index from here.
    iCurrentRecord = index;
    // The grid is emptied in every case, so an out-of-range index leaves no rows.
    m_grid->DeleteAllRows();
    if (index < 0 || index >= xLoadedRecords.size()) {
        m_counter->setCaption(QStringLiteral("Record 0 of 0"));
        m_import->setEnabled(false);
        m_previous->setEnabled(false);
        m_next->setEnabled(false);
        return;
    }
    // The counter is 1-based: index 0 of 12 records reads "Record 1 of 12".
    m_counter->setCaption(QStringLiteral("Record %1 of %2").arg(index + 1).arg(xLoadedRecords.size()));
    m_import->setEnabled(true);
    // One row per field, in order. The destinations are held per row number rather than per
    // record, so a mapping applies to every record.
    for (const QString &field : xLoadedRecords.at(index).xFields)
        m_grid->AddRow({field});
    m_previous->setEnabled(index != 0);
    // The last index is size - 1: with 12 records, Next is disabled at index 11, and both buttons
    // are disabled for a single record.
    m_next->setEnabled(index != xLoadedRecords.size() - 1);
}

void ccImportPane::btnRecordBrowserPrevious_Action()
{
    // No bound check is done here. The buttons are disabled at the ends, and goRecord treats an
    // out-of-range index as no record.
    goRecord(iCurrentRecord - 1);
}

void ccImportPane::btnRecordBrowserNext_Action()
{
    goRecord(iCurrentRecord + 1);
}

// ---- the mapping grid

bool ccImportPane::mappable(qint32 row) const
{
    // A row can be mapped only if it is below kColumnCount and below the number of rows shown;
    // fields past kColumnCount are shown but have no slot.
    return row >= 0 && row < ImportFieldDestination::kColumnCount && row < m_grid->ListCount();
}

bool ccImportPane::grid_SortColumn(qint32)
{
    // Sorting would break the match between row numbers and destination slots, so the sorted
    // column is set to -1 and true is returned.
    m_grid->SortedColumn(-1);
    return true;
}

bool ccImportPane::grid_KeyDown(const QString &key)
{
    // Only the first character counts. Codes 8 and 127 are the ASCII Backspace and Delete, and any
    // other key returns false.
    const qint32 code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code != 8 && code != 127)
        return false;
    const qint32 row = m_grid->ListIndex();
    if (!mappable(row))
        return false;
    // Either key unmaps the selected row by setting it to kNowhere, and only that row's cells are
    // repainted.
    xFieldAssignedDestinations[row] = ImportFieldDestination::kNowhere;
    m_grid->InvalidateCell(row, -1);
    return true;
}

bool ccImportPane::grid_CellClick(qint32 row, qint32 column, qint32 x, qint32 y)
{
    // A Control-click on any column toggles the row's selection and opens no menu.
    if (row != -1 && (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        if (m_grid->RowInBounds(row))
            m_grid->Selected(row, !m_grid->Selected(row));
        return true;
    }
    // Clicks on other columns, or on rows that cannot be mapped, return false.
    if (column != kMapColumn || !mappable(row))
        return false;
    // The row is selected before the menu opens, so the repaint shows it as selected and the
    // menu's choice is stored for it.
    m_grid->ListIndex(row);
    m_grid->update();

    QMenu menu;
    for (const ImportFieldDestination::MenuItem &item :
         ImportFieldDestination::menuItems(xFieldAssignedDestinations, addressListMode(), extraFieldNames())) {
        ExtensionMenu::AppendTVX(&menu, item.text, item.code, true, nullptr, false, QString(), true, -1);
        // Each action carries its code as data, and the chosen action's data becomes the stored
        // destination.
        menu.actions().constLast()->setData(item.code);
    }
    // The menu's top-left corner at the clicked cell's.
    const QPoint at = QCursor::pos() - QPoint(x, y);
    if (QAction *chosen = wndMessage::popUp(menu, at)) {
        // The selection is read again after the menu returns and checked with mappable again
        // before it is written.
        const qint32 selected = m_grid->ListIndex();
        if (mappable(selected))
            xFieldAssignedDestinations[selected] = chosen->data().toString();
    }
    // The cell is repainted whether or not a choice was made.
    if (m_grid->ListIndex() >= 0)
        m_grid->InvalidateCell(m_grid->ListIndex(), kMapColumn);
    return true;
}

bool ccImportPane::grid_CellTextPaint(Graphics &, qint32 row, qint32 column, qint32, qint32)
{
    // True only for mappable Map To cells, whose caption is drawn by grid_CellBackgroundPaint
    // instead; every other cell gets false.
    return column == kMapColumn && mappable(row);
}

bool ccImportPane::grid_CellBackgroundPaint(Graphics &g, qint32 row, qint32 column)
{
    if (column != kMapColumn || !mappable(row))
        return false;
    // The stored destination code is turned into its caption for the current mode.
    const QString caption = ImportFieldDestination::label(xFieldAssignedDestinations.at(row), addressListMode());
    // The backing scale is rounded to a whole number, at least 1: a factor of 1.5 gives 2, and 0.4
    // gives 0 and then 1.
    const qint32 scale = qMax(1, qint32(std::lround(ExtensionRectControl::BackingScaleFactorTVX(m_grid))));
    // The vertical offset (RowHeight - 18) / 2 is 1 for the 20-pixel rows set up in
    // CreateControls.
    ExtensionGraphics::DrawFlatPopupTVX(g, 0, (m_grid->RowHeight() - 18) / 2, scale, caption, nullptr, -1,
                                        g.width(), 0, false, true, true);
    return false;
}

// ---- running the import

void ccImportPane::btnImport_Action()
{
    wndImport *window = wParentImport();
    // Ignored while a run is going, so a second click cannot start another run.
    if (!window || !window->wParent || m_run.isRunning())
        return;
    ImportRun::Job job;
    // The shown record's index when the single-record box is checked, otherwise -1.
    job.startRecord = m_single->Value() ? iCurrentRecord : -1;
    // The destinations are copied into the job, so edits made on the pane afterwards do not reach
    // the run.
    job.destinations = xFieldAssignedDestinations;
    if (window->AddressListMode)
        job.addressList = window->wParent->xCurrentAddressListRef;
    else
        job.variableList = window->wParent->xCurrentVariableListRef;
    // The opener offers the import only while a list of the mode is shown;
    // without one there is nothing to import into.
    if (!job.addressList && !job.variableList)
        return;
    // The window closes once the import ends, however it ends, and the
    // browser is hidden meanwhile: the rows go to the worker, which lets
    // each go once imported rather than holding the whole file to the end.
    job.records = std::exchange(xLoadedRecords, {});

    // Navigation is locked and ThreadBusy set before the run starts; finishImport clears
    // ThreadBusy.
    window->lstNavigation()->setEnabled(false);
    window->ThreadBusy = true;
    m_run.start(std::move(job));
    m_bigText->setText(QStringLiteral("Importing records..."));
    m_progress->setValue(0);
    m_progress->setMaximum(0);
    m_stop->setEnabled(true);
    // The page is set before pageChanged, so the window sees the progress page.
    m_pages->setValue(kProgressPage);
    window->pageChanged();
}

void ccImportPane::showProgress(const ImportRun::Progress &progress)
{
    m_bigText->setText(progress.status);
    m_progress->setMaximum(progress.maximum);
    m_progress->setValue(progress.value);
}

void ccImportPane::tmrCheckThreadFinished_Action()
{
    // Each tick passes progress to showProgress and alerts to PlainAlert::showEach; any result
    // other than Running ends the run.
    const ImportRun::Tick outcome =
        m_run.tick([this](const ImportRun::Progress &progress) { showProgress(progress); }, &PlainAlert::showEach);
    if (outcome != ImportRun::Tick::Running)
        finishImport(outcome);
}

void ccImportPane::finishImport(ImportRun::Tick outcome)
{
    // The timer is turned off first, so no later tick reaches a run that has finished.
    m_timer->setMode(Timer::ModeOff);
    wndImport *window = wParentImport();
    if (!window)
        return;
    wndMessage *message = window->wParent;
    // Only a Merged outcome reloads the list of the current mode and marks the message window
    // changed.
    if (outcome == ImportRun::Tick::Merged && message) {
        if (window->AddressListMode)
            message->AddressList_ReloadRecords();
        else
            message->VariableList_ReloadRecords();
        message->ContentsChanged = true;
    }
    window->ThreadBusy = false;
    // The failure text is shown before the window closes.
    if (outcome == ImportRun::Tick::Failed)
        CoreBasicUI::MsgBoxTVX(m_run.failure().text(), false, true, false, nullptr);
    window->close();
}

void ccImportPane::btnImportStop_Action()
{
    m_stop->setEnabled(false);
    m_run.stop();
}

void ccImportPane::btnCancel_Action()
{
    // Closes the top-level widget whatever its type, without the wndImport cast that wParentImport
    // uses.
    if (QWidget *holder = window())
        holder->close();
}
