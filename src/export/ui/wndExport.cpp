// SPDX-License-Identifier: GPL-3.0-or-later
// The export sheet's frame: its controls, the sidebar and the pages.
#include "export/ui/wndExport.h"

#include "export/TextExportFormat.h"
#include "platform/gui/SystemLook.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/PagePanel.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/window_services/WindowStateStore.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Several labels share this object name and are told apart only by their control index;
// lblBigInfoBold(index) finds one by name plus index (3, 9, 11, 13, 19 on the text page, 4 on the
// list-file page).
const QString kBigInfoBold = QStringLiteral("lblBigInfoBold");
// Shared by the two explanatory labels, index 1 on the text page and index 2 on the list-file
// page.
const QString kSmallInfo = QStringLiteral("lblSmallInfo");
// One Cancel button per page under the same name, index 1 on the text page and 2 on the list-file
// page; lstNavigation_Change picks between them by that index.
const QString kCancel = QStringLiteral("btnCancel");
// Key under which onClose stores the sidebar row; ConfigureControls reads the same literal back.
const QString kWindowState = QStringLiteral("WindowExport");
// The sidebar fills this width at the window's left and the page panel starts right after it, so
// every page rect is shifted by it.
constexpr qint32 kSidebarWidth = 140;
constexpr QSize kSize(638, 419);

} // namespace

// Builds every control at construction, so the accessors below return live widgets from the start;
// the sheet frame and size go to the base class.
wndExport::wndExport(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, kSize, parent)
{
    setObjectName(QStringLiteral("wndExport"));
    setWindowTitle(tr("Export"));
    CreateControls();
}

// Page rects below are written in window coordinates; the page panel begins at x = kSidebarWidth,
// so a label designed at (160, 14) lands at (20, 14) on its page.
QRect wndExport::onPage(const QRect &windowRect) const
{
    return windowRect.translated(-kSidebarWidth, 0);
}

// Bold labels are single-line headings in the System font; the others use SmallSystem and wrap. An
// index below zero leaves the label without a registry index, so it cannot be found by name plus
// index.
QLabel *wndExport::addLabel(QWidget *page, const QString &name, qint32 index, const QString &caption,
                            const QRect &rect, bool bold)
{
    auto *label = new QLabel(caption, page);
    QFont font = SystemLook::font(bold ? QStringLiteral("System") : QStringLiteral("SmallSystem"), 0);
    font.setBold(bold);
    label->setFont(font);
    // Plain text keeps captions from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(!bold);
    label->setObjectName(name);
    if (index >= 0)
        ControlRegistry::setControlIndex(label, index);
    return place(label, name, onPage(rect));
}

// Check boxes get no index because each name is used once.
fw::CheckBox *wndExport::addCheckBox(QWidget *page, const QString &name, const QString &caption, const QRect &rect)
{
    auto *box = new fw::CheckBox(page);
    box->setCaption(caption);
    box->setObjectName(name);
    return place(box, name, onPage(rect));
}

QPushButton *wndExport::addButton(QWidget *page, const QString &name, qint32 index, const QString &caption,
                                  const QRect &rect)
{
    auto *button = new QPushButton(caption, page);
    // Without this a focused button would become the default and take Return; the default is
    // instead chosen per page through setDefaultButton.
    button->setAutoDefault(false);
    button->setObjectName(name);
    if (index >= 0)
        ControlRegistry::setControlIndex(button, index);
    return place(button, name, onPage(rect));
}

// The pages are built before the sidebar, and Return and Escape are bound to the text page's
// buttons because the panel opens on that page.
void wndExport::CreateControls()
{
    // The panel fills the rest of the window: x 140, width 638 - 140 = 498, height 419.
    m_pages = place(new fw::PagePanel(contentArea()), QStringLiteral("panMain"),
                    QRect(kSidebarWidth, 0, kSize.width() - kSidebarWidth, kSize.height()));
    // Three panels: the two pages plus EmptyPage, shown when no sidebar row is selected.
    m_pages->setPanelCount(3);
    m_pages->setValue(TextPage);
    createTextPage(m_pages->page(TextPage));
    createListFilePage(m_pages->page(ListFilePage));
    createNavigation();
    setDefaultButton(m_exportText);
    setCancelButton(btnCancel(1));
}

void wndExport::createTextPage(QWidget *page)
{
    addLabel(page, kBigInfoBold, 3, tr("Export records to a flat text file."), QRect(160, 14, 458, 17), true);
    addLabel(page, kSmallInfo, 1,
             tr("Drag and reorder fields to specify a new export order. Only checked fields will be exported."),
             QRect(160, 37, 458, 28), false);
    // Kept as a member so ConfigureControls can hide it for variable lists; it has no index.
    m_filterLabel = addLabel(page, QStringLiteral("lblFilter"), -1, tr("Filter"), QRect(410, 274, 208, 17), true);
    m_selectedOnly = addCheckBox(page, QStringLiteral("chkTextSelectedItemsOnly"), tr("Selected records only"),
                                 QRect(410, 102, 208, 20));
    m_headerRow = addCheckBox(page, QStringLiteral("chkTextIncludeHeaderRow"), tr("Include header row"),
                              QRect(410, 126, 208, 20));
    addLabel(page, kBigInfoBold, 11, tr("Options"), QRect(410, 77, 208, 17), true);
    // Index 1 is the text page's Cancel, the one btnCancel(1) and lstNavigation_Change look up.
    QPushButton *cancel = addButton(page, kCancel, 1, tr("Cancel"), QRect(446, 379, 80, 20));
    m_exportText = addButton(page, QStringLiteral("btnExportText"), -1, tr("Export"), QRect(538, 379, 80, 20));
    addLabel(page, kBigInfoBold, 9, tr("Field Delimiter"), QRect(410, 158, 208, 17), true);

    // Hidden until the field delimiter menu shows the "Other" item; coupleDelimiterControls
    // toggles it.
    m_fieldCustom = place(new TextFieldUndo(page), QStringLiteral("txtTextFieldDelimiter"),
                          onPage(QRect(553, 182, 53, 22)));
    m_fieldCustom->hide();
    m_fieldMenu = place(new PopupMenuTVX(page), QStringLiteral("popTextFieldDelimiter"),
                        onPage(QRect(410, 183, 135, 20)));
    m_fieldMenu->addItems(TextExportFormat::fieldDelimiterItems());
    // A placeholder choice; ConfigureControls replaces it with the stored one on first
    // configuration.
    m_fieldMenu->setListIndex(0);

    addLabel(page, kBigInfoBold, 13, tr("Record Delimiter"), QRect(410, 216, 208, 17), true);
    m_recordCustom = place(new TextFieldUndo(page), QStringLiteral("txtTextRecordDelimiter"),
                           onPage(QRect(553, 240, 53, 22)));
    m_recordCustom->hide();
    m_recordMenu = place(new PopupMenuTVX(page), QStringLiteral("popTextRecordDelimiter"),
                         onPage(QRect(410, 241, 135, 20)));
    m_recordMenu->addItems(TextExportFormat::recordDelimiterItems());
    m_recordMenu->setListIndex(4);
    // Starts disabled; coupleDelimiterControls enables it whenever the field delimiter is not CSV.
    m_recordMenu->setEnabled(false);

    // One column of check-box rows, one per export field, filled by fillFieldRows; drag-reorder
    // raises DragReorderRows and then DropObject.
    m_fields = place(new SidebarListbox(page), QStringLiteral("lstTextExportFields"),
                     onPage(QRect(160, 102, 230, 270)));
    m_fields->ColumnCount(1);
    m_fields->HasHeading(false);
    m_fields->DefaultRowHeight(20);
    m_fields->TextFont(QStringLiteral("SmallSystem"));
    m_fields->BackgroundStyle(1);
    m_fields->Border(true);
    m_fields->ScrollBarVertical(true);
    m_fields->SelectionType(0);
    m_fields->SearchOnKeydown = true;
    m_fields->EnableDragReorder(true);

    m_checkAll = place(new TexturedButtonTVX(page), QStringLiteral("btnExportTextCheckAll"),
                       onPage(QRect(160, 380, 73, 19)));
    m_checkAll->setCaption(tr("Check All"));
    m_uncheckAll = place(new TexturedButtonTVX(page), QStringLiteral("btnExportTextUncheckAll"),
                         onPage(QRect(241, 380, 89, 19)));
    m_uncheckAll->setCaption(tr("Uncheck All"));
    addLabel(page, kBigInfoBold, 19, tr("Fields"), QRect(160, 77, 238, 17), true);

    m_status = place(new ComboBoxUndo(page), QStringLiteral("cmbRecordStatus"), onPage(QRect(410, 299, 208, 20)));
    m_status->setAutoComplete(false);
    // Rows carry an empty tag; only the text is stored and used as the status filter.
    for (const QString &item : TextExportFormat::statusFilterItems())
        m_status->AddRowWithTagTVX(item, QVariant());
    m_status->setListIndex(0);

    // Keyboard order within the page, as designed.
    setTabOrder(m_fields, m_selectedOnly);
    // The chain runs down the options column and ends on Export, so Tab reaches Cancel before
    // Export.
    setTabOrder(m_selectedOnly, m_headerRow);
    setTabOrder(m_headerRow, m_fieldMenu);
    setTabOrder(m_fieldMenu, m_fieldCustom);
    setTabOrder(m_fieldCustom, m_recordMenu);
    setTabOrder(m_recordMenu, m_recordCustom);
    setTabOrder(m_recordCustom, m_status);
    setTabOrder(m_status, cancel);
    setTabOrder(cancel, m_exportText);

    // Each option handler writes the store at once, which is why Cancel has nothing to undo.
    connect(m_selectedOnly, &fw::CheckBox::action, this, &wndExport::chkTextSelectedItemsOnly_Action);
    connect(m_headerRow, &fw::CheckBox::action, this, &wndExport::chkTextIncludeHeaderRow_Action);
    connect(cancel, &QPushButton::clicked, this, &wndExport::btnCancel_Action);
    connect(m_exportText, &QPushButton::clicked, this, &wndExport::btnExportText_Action);
    // These controls report changes through callback members rather than Qt signals, so the
    // handlers are assigned instead of connected.
    m_fieldCustom->on.TextChange = [this] { txtTextFieldDelimiter_TextChange(); };
    connect(m_fieldMenu, &QComboBox::currentIndexChanged, this, &wndExport::popTextFieldDelimiter_Change);
    m_recordCustom->on.TextChange = [this] { txtTextRecordDelimiter_TextChange(); };
    connect(m_recordMenu, &QComboBox::currentIndexChanged, this, &wndExport::popTextRecordDelimiter_Change);
    m_fields->on.CellAction = [this](qint32 row, qint32 column) { lstTextExportFields_CellAction(row, column); };
    // The second argument is ignored; the handler reads the dragged row from the list's selection.
    m_fields->on.DragReorderRows = [this](qint32 newPosition, qint32) {
        return lstTextExportFields_DragReorderRows(newPosition);
    };
    // The dropped payload is ignored; the drop only ends a pending move.
    m_fields->on.DropObject = [this](const QStringList &) { lstTextExportFields_DropObject(); };
    connect(m_checkAll, &TexturedButtonTVX::Action, this, &wndExport::btnExportTextCheckAll_Action);
    connect(m_uncheckAll, &TexturedButtonTVX::Action, this, &wndExport::btnExportTextUncheckAll_Action);
    m_status->on.TextChanged = [this] { cmbRecordStatus_Change(); };
}

// Texts here sit at x 152, 12 points into the page.
void wndExport::createListFilePage(QWidget *page)
{
    // This page lies 8 points further left than the text page, as designed.
    addLabel(page, kBigInfoBold, 4, tr("Export records to a Quillmarsh file."), QRect(152, 14, 458, 17), true);
    addLabel(page, kSmallInfo, 2,
             tr("Exporting to a Quillmarsh archive allows you to easily re-import an entire record database. This "
                "is useful incase you wish to reuse the same mailing list in multiple messages."),
             QRect(152, 37, 458, 42), false);
    m_exportListFile = addButton(page, QStringLiteral("btnExportQuillmarsh"), -1, tr("Export"),
                                 QRect(538, 379, 80, 20));
    // Index 2 must match btnCancel(2) in lstNavigation_Change.
    QPushButton *cancel = addButton(page, kCancel, 2, tr("Cancel"), QRect(446, 379, 80, 20));
    // Only the two buttons take focus on this page.
    setTabOrder(cancel, m_exportListFile);
    connect(m_exportListFile, &QPushButton::clicked, this, &wndExport::btnExportQuillmarsh_Action);
    connect(cancel, &QPushButton::clicked, this, &wndExport::btnCancel_Action);
}

void wndExport::createNavigation()
{
    // The sidebar sits outside the page panel, at the window's left, over its full height.
    m_navigation = place(new SidebarListbox(contentArea()), QStringLiteral("lstNavigation"),
                         QRect(0, 0, kSidebarWidth, kSize.height()));
    m_navigation->ColumnCount(1);
    m_navigation->HasHeading(false);
    m_navigation->DefaultRowHeight(40);
    m_navigation->TextFont(QStringLiteral("System"));
    m_navigation->BackgroundStyle(2);
    m_navigation->HasRightBorder(true);
    m_navigation->Border(false);
    m_navigation->SkipDefaultIndent = true;
    // Keeps the user from clearing the selection by clicking.
    m_navigation->RequiresSelection(true);
    m_navigation->SearchOnKeydown = true;
    m_navigation->DefaultSearchColumn = 0;
    m_navigation->CustomRowPictureColumn = -1;
    // Icons are chosen per row by caption in lstNavigation_GetCustomRowIcon.
    m_navigation->on.GetCustomRowIcon = [this](qint32 row) { return lstNavigation_GetCustomRowIcon(row); };
    m_navigation->on.Change = [this] { lstNavigation_Change(); };
    // The rows exist before any is selected: the sheet opens on no row until
    // ConfigureControls selects the remembered one.
    m_navigation->AddRowSmartTVX(tr("Text"), false, QVariant(), nullptr, 0);
    // Row order must follow the Page enum: lstNavigation_Change passes the row number straight to
    // the panel, so row 1 shows ListFilePage.
    m_navigation->AddRowSmartTVX(tr("Quillmarsh"), false, QVariant(), nullptr, 0);
}

QLabel *wndExport::lblBigInfoBold(qint32 index) const
{
    // qobject_cast yields nullptr when the control found is not a QLabel.
    return qobject_cast<QLabel *>(_ControlByNameIndex(kBigInfoBold, index));
}

QLabel *wndExport::lblSmallInfo(qint32 index) const
{
    return qobject_cast<QLabel *>(_ControlByNameIndex(kSmallInfo, index));
}

QPushButton *wndExport::btnCancel(qint32 index) const
{
    return qobject_cast<QPushButton *>(_ControlByNameIndex(kCancel, index));
}

// ---- sidebar and pages

PictureTVXPtr wndExport::lstNavigation_GetCustomRowIcon(qint32 row)
{
    // The caption is compared with the untranslated texts; any other caption gets no icon.
    const QString text = m_navigation->Cell(row, 0);
    if (text == QLatin1String("Text"))
        return PictureAssets::Pair(QStringLiteral("picToolbarImportText"));
    if (text == QLatin1String("Quillmarsh"))
        return PictureAssets::Pair(QStringLiteral("picToolbarQuillmarshDoc"));
    return nullptr;
}

void wndExport::lstNavigation_Change()
{
    // A row of -1 means no selection, for instance before ConfigureControls selects the remembered
    // row.
    const qint32 row = m_navigation->ListIndex();
    if (row < 0) {
        // PanelCount() - 1 is 2, the EmptyPage, so no page's controls show without a selection.
        m_pages->setValue(m_pages->PanelCount() - 1);
        return;
    }
    // Row "Text" gives the title "Text Export".
    setWindowTitle(m_navigation->Cell(row, 0) + tr(" Export"));
    m_pages->setValue(row);
    // Return and Escape press the buttons of the page shown.
    setDefaultButton(row == ListFilePage ? m_exportListFile : m_exportText);
    setCancelButton(btnCancel(row == ListFilePage ? 2 : 1));
}

void wndExport::btnCancel_Action()
{
    // Closing runs onClose, which stores the current sidebar row.
    close();
}

void wndExport::onClose()
{
    // The row may be -1 when nothing is selected; ConfigureControls hands whatever was stored back
    // to the sidebar's ListIndex.
    CoreBasicUI::SetPrefsValue(this, kWindowState, m_navigation->ListIndex());
}
