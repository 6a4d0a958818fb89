// SPDX-License-Identifier: GPL-3.0-or-later
// The delivery sheet: its controls, its configuration from the message
// window, what it shows of the run, and its closing.
#include "delivery/wndDeliverMessages.h"

#include "delivery/core/DeliveryFormulas.h"
#include "files/gui/FileDialogs.h"
#include "message_window/wndMessage.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Clock.h"
#include "platform/gui/SystemLook.h"
#include "platform/system/PlainAlert.h"
#include "ui/bars/ProgressBarTVX.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/layout/Label.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/layout/Separator.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/window_services/WindowStateStore.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// This is the preferences key for the sheet: onClose stores the navigation row under it, and
// restoreNavigationRow reads it back as LastPanel.
const QString kWindowState = QStringLiteral("WindowDeliver");
constexpr QSize kContentSize(700, 500);
// The page panel stands right of the navigation list; the pages' controls
// are designed in window coordinates.
constexpr QPoint kPageOrigin(140, 0);
// Captions are 115 wide from x 160, so they end at 275. Values start 8 pixels later, at 283.
constexpr qint32 kCaptionLeft = 160;
constexpr qint32 kValueLeft = 283;

// Controls are laid out in window coordinates and shifted left by the page panel's x. For example,
// the caption rectangle at (160, 89) lands at (20, 89) on the page.
QRect onPage(const QRect &window)
{
    return window.translated(-kPageOrigin);
}

QFont systemFont()
{
    return SystemLook::font(QStringLiteral("System"), 0);
}

QFont smallFont()
{
    return SystemLook::font(QStringLiteral("SmallSystem"), 0);
}

// A read-only text area of the Viewer page.
TextAreaUndo *previewArea(QWidget *parent, bool horizontalBar)
{
    auto *area = new TextAreaUndo(parent);
    area->setMultiLine(true);
    area->setStyled(false);
    area->setReadOnly(true);
    area->setBorder(true);
    area->setScrollBarVertical(true);
    area->setScrollBarHorizontal(horizontalBar);
    area->setFont(smallFont());
    area->setBackColor(QColor(255, 255, 255));
    return area;
}

} // namespace

// All controls are built here, but they show nothing of a mailing until ConfigureControls has the
// lists and the parent window.
wndDeliverMessages::wndDeliverMessages(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, kContentSize, parent)
{
    setObjectName(QStringLiteral("wndDeliverMessages"));
    setWindowTitle(tr("Deliver Messages"));
    CreateControls();
}

wndDeliverMessages::~wndDeliverMessages()
{
    // The run goes before the engines and the client it calls.
    m_run.reset();
}

// While a run exists its own flag is the answer. Otherwise the sheet answers with m_wasModified,
// which onClose copies from the run.
bool wndDeliverMessages::was_modified() const
{
    return m_run ? m_run->was_modified : m_wasModified;
}

// ---- construction

void wndDeliverMessages::CreateControls()
{
    // The order matters: _CreateControls0 creates m_pages and the viewer tabs, and
    // _CreateControls1 places controls inside them.
    _CreateControls0();
    _CreateControls1();
}

// The rectangle is in window coordinates and is shifted onto the page. Several labels share one
// name, such as lblBigInfo, and the control index tells them apart. NoIndex leaves the label out
// of the registry.
fw::Label *wndDeliverMessages::addLabel(QWidget *page, const QString &name, qint32 index, const QRect &rect,
                                        const QString &text)
{
    auto *label = new fw::Label(page);
    label->setObjectName(name);
    label->setFont(systemFont());
    label->setText(text);
    label->setGeometry(onPage(rect));
    if (index != ControlRegistry::NoIndex)
        ControlRegistry::setControlIndex(label, index);
    _AddControl(name, label);
    return label;
}

// The caption's index serves both as its registry index and as its slot in m_bigInfo, so each
// index is used by one caption only.
fw::Label *wndDeliverMessages::addCaption(QWidget *page, qint32 index, qint32 top, const QString &text)
{
    fw::Label *label = addLabel(page, QStringLiteral("lblBigInfo"), index, QRect(kCaptionLeft, top, 115, 17), text);
    label->setTextAlign(2);
    m_bigInfo.at(size_t(index)) = label;
    return label;
}

// Value labels run from 283 and are 397 wide, so they end at 680. That is the same right edge as
// the 520-wide separators that start at 160.
fw::Label *wndDeliverMessages::addValue(QWidget *page, const QString &name, qint32 top, const QString &text)
{
    return addLabel(page, name, ControlRegistry::NoIndex, QRect(kValueLeft, top, 397, 17), text);
}

// Separators use their own index series, starting at 0, independent of the caption indices, and
// are stored in m_separators under that index.
void wndDeliverMessages::addSeparator(QWidget *page, qint32 index, qint32 top)
{
    auto *separator = new fw::Separator(page);
    separator->setGeometry(onPage(QRect(kCaptionLeft, top, 520, 2)));
    ControlRegistry::setControlIndex(separator, index);
    _AddControl(QStringLiteral("sepMain"), separator);
    m_separators.at(size_t(index)) = separator;
}

void wndDeliverMessages::_CreateControls0()
{
    QWidget *content = contentArea();
    // The buttons sit in the content area, outside the page panel, so they stay in place whichever
    // page is shown. Deliver is at the right, with Done to its left.
    m_deliver = addPushButton(QStringLiteral("btnDeliver"), tr("Deliver"), QRect(600, 460, 80, 20));
    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Done"), QRect(508, 460, 80, 20));
    setDefaultButton(m_deliver);
    setCancelButton(m_cancel);
    connect(m_deliver, &QPushButton::clicked, this, &wndDeliverMessages::btnDeliver_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndDeliverMessages::btnCancel_Action);

    // The panel starts at x 140 and is 560 wide, filling the 700-pixel content width beside the
    // 140-wide navigation list.
    m_pages = place(new fw::PagePanel(content), QStringLiteral("panMain"),
                    QRect(kPageOrigin, QSize(560, 448)));
    m_pages->setPanelCount(3);
    // Page indices follow the navigation rows added later (Progress, Viewer, Log), even though the
    // pages are created in a different order.
    createProgressPage(m_pages->page(0));
    createLogPage(m_pages->page(2));
    createViewerPage(m_pages->page(1));
    // The progress page is shown first, matching navigation row 0.
    m_pages->setValue(0);
}

void wndDeliverMessages::createProgressPage(QWidget *page)
{
    QFont bold = systemFont();
    bold.setBold(true);
    // Index 0 is the page heading. Index 9 belongs to the Viewer heading, which is why the last
    // caption below uses 10.
    m_bigInfo[0] = addLabel(page, QStringLiteral("lblBigInfo"), 0, QRect(kCaptionLeft, 14, 520, 17),
                            tr("Deliver Messages"));
    m_bigInfo[0]->setFont(bold);
    m_smallInfo[0] = addLabel(page, QStringLiteral("lblSmallInfo"), 0, QRect(kCaptionLeft, 35, 520, 28),
                              tr("If mailing is interrupted use a Mailing Scope \"Status\" filter to mail unset "
                                 "recipients. (ie. \"Cancelled\", \"Server Error\", \"Ready\")"));
    m_smallInfo[0]->setFont(smallFont());
    m_smallInfo[0]->setMultiLine(true);
    addSeparator(page, 0, 75);
    addCaption(page, 1, 89, tr("SMTP Server:"));
    m_smtpServer = addValue(page, QStringLiteral("lblSMTPServer"), 89, tr("not specified"));
    addCaption(page, 2, 118, tr("Account:"));
    m_smtpAccount = addValue(page, QStringLiteral("lblSMTPAccount"), 118, tr("not specified"));
    addSeparator(page, 1, 147);
    addCaption(page, 3, 161, tr("Primary Task:"));
    m_primaryTask = addValue(page, QStringLiteral("lblPrimaryTask"), 161, tr("None"));
    addCaption(page, 4, 190, tr("Secondary Task:"));
    m_secondaryTask = addValue(page, QStringLiteral("lblSecondaryTask"), 190, tr("None"));
    addSeparator(page, 2, 219);
    addCaption(page, 5, 233, tr("Sent Messages:"));
    m_sentMessages = addValue(page, QStringLiteral("lblSentMessages"), 233, QStringLiteral("0"));
    addCaption(page, 6, 262, tr("Total Messages:"));
    m_totalMessages = addValue(page, QStringLiteral("lblTotalMessages"), 262, QStringLiteral("0"));
    addCaption(page, 7, 291, tr("Completion:"));
    // The bar starts with a range of 0 to 100. showDisplay later sets its maximum from each
    // display, and a maximum of 0 makes the bar show busy.
    m_completion = place(new ProgressBarTVX(page), QStringLiteral("progCompletion"),
                         onPage(QRect(kValueLeft, 289, 339, 20)));
    m_completion->setRange(0, 100);
    m_completion->setValue(0);
    m_completion->setTextVisible(false);
    // The percent label starts at 634, 12 pixels after the bar's right edge at 622 (283 + 339),
    // and its width of 46 brings it to 680.
    m_completionPercent = addLabel(page, QStringLiteral("lblCompletionPercent"), ControlRegistry::NoIndex,
                                   QRect(634, 291, 46, 17), QStringLiteral("0%"));
    // The secondary bar sits just under the main bar, at the same left edge and width.
    m_completionSecondary = place(new QProgressBar(page), QStringLiteral("progCompletionSecondary"),
                                  onPage(QRect(kValueLeft, 314, 339, 13)));
    m_completionSecondary->setRange(0, 100);
    m_completionSecondary->setValue(0);
    m_completionSecondary->setTextVisible(false);
    addCaption(page, 8, 339, tr("Time Elapsed:"));
    m_timeElapsed = addValue(page, QStringLiteral("lblTimeElapsed"), 339, QStringLiteral("--"));
    addCaption(page, 10, 368, tr("Time Remaining:"));
    m_timeRemaining = addValue(page, QStringLiteral("lblTimeRemaining"), 368, QStringLiteral("--"));
}

void wndDeliverMessages::createLogPage(QWidget *page)
{
    // The log page holds only this listbox, which fills the page down to y 440.
    m_log = place(new SidebarListbox(page), QStringLiteral("lstDetailedLog"), onPage(QRect(160, 14, 520, 426)));
    m_log->ColumnCount(1);
    m_log->HasHeading(false);
    m_log->DefaultRowHeight(20);
    m_log->SelectionType(1);
    m_log->Border(true);
    m_log->ScrollBarVertical(true);
    m_log->BackgroundStyle(1);
    m_log->TextFont(QStringLiteral("SmallSystem"));
    m_log->SearchOnKeydown = true;
    m_log->ColumnsResizable(false);
    // The log's rows are the sheet's own lines: a batch of new lines costs
    // one count and one repaint, however many there are.
    fw::ListboxRowSource lines;
    // The callbacks read m_logRows each time the list asks, so the rows always reflect the current
    // list. QStringList::value returns an empty string for a row outside the list.
    lines.RowCount = [this] { return int(m_logRows.size()); };
    lines.CellText = [this](int row, int) { return m_logRows.value(row); };
    lines.CellLength = [this](int row, int) { return int(m_logRows.value(row).size()); };
    // From here on, every change to m_logRows must be followed by rowSourceAppended or
    // rowSourceChanged for the list to notice it.
    m_log->setRowSource(std::move(lines));
}

void wndDeliverMessages::createViewerPage(QWidget *page)
{
    QFont bold = systemFont();
    bold.setBold(true);
    addSeparator(page, 3, 75);
    // This explanatory note uses smallInfo slot 1, because slot 0 is the note on the progress
    // page.
    m_smallInfo[1] = addLabel(page, QStringLiteral("lblSmallInfo"), 1, QRect(kCaptionLeft, 35, 520, 28),
                              tr("The preview shown below is approximate and may not represent the exact message "
                                 "delivered as some content may be dynamic (ie. date/time)."));
    m_smallInfo[1]->setFont(smallFont());
    m_smallInfo[1]->setMultiLine(true);
    m_bigInfo[9] = addLabel(page, QStringLiteral("lblBigInfo"), 9, QRect(kCaptionLeft, 14, 520, 17), tr("Viewer"));
    m_bigInfo[9]->setFont(bold);
    m_viewer = place(new QTabWidget(page), QStringLiteral("tabViewer"), onPage(QRect(160, 89, 520, 320)));
    // The tab order (Headers, Plain Text, HTML) fixes the widget indices 0, 1 and 2 that
    // _CreateControls1 fills.
    for (const QString &tab : {tr("Headers"), tr("Plain Text"), tr("HTML")})
        m_viewer->addTab(new QWidget(m_viewer), tab);
}

void wndDeliverMessages::_CreateControls1()
{
    // Each tab's controls fill its page with the design's margins, where
    // the style puts the page.
    const auto tabPage = [this](int tab) {
        // Each tab page gets its own vertical layout, which owns the size and position of the
        // controls added to it.
        auto *layout = new QVBoxLayout(m_viewer->widget(tab));
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(12);
        return layout;
    };
    QVBoxLayout *headers = tabPage(0);
    QVBoxLayout *plain = tabPage(1);
    QVBoxLayout *html = tabPage(2);
    // The rectangle passed here is only a starting size; once the listbox is added to the tab's
    // layout, the layout manages its size and position.
    m_addressing = place(new SidebarListbox(m_viewer->widget(0)), QStringLiteral("lstAddressing"),
                         QRect(0, 0, 496, 267));
    headers->addWidget(m_addressing);
    m_plainText = place(previewArea(m_viewer->widget(1), false), QStringLiteral("txtPlainText"),
                        QRect(0, 0, 496, 267));
    plain->addWidget(m_plainText);
    m_html = place(previewArea(m_viewer->widget(2), true), QStringLiteral("txtHTML"), QRect(0, 0, 496, 232));
    // Stretch 1 gives the HTML area all the height the layout can spare, while the fixed-size
    // browser button stays centred under it.
    html->addWidget(m_html, 1);
    m_previewInBrowser = place(new TexturedButtonTVX(m_viewer->widget(2)), QStringLiteral("btnPreviewInBrowser"),
                               QRect(0, 0, 178, 23));
    m_previewInBrowser->setCaption(tr("Preview in Web Browser"));
    m_previewInBrowser->setFixedSize(178, 23);
    html->addWidget(m_previewInBrowser, 0, Qt::AlignHCenter);
    m_addressing->ColumnCount(2);
    m_addressing->HasHeading(false);
    m_addressing->DefaultRowHeight(20);
    m_addressing->SelectionType(0);
    m_addressing->Border(true);
    m_addressing->ScrollBarVertical(true);
    m_addressing->BackgroundStyle(1);
    m_addressing->TextFont(QStringLiteral("SmallSystem"));
    m_addressing->SearchOnKeydown = true;
    m_addressing->SortedColumn(0);
    // Previous and Next sit on the viewer page, outside the tab widget, and start disabled.
    m_previous = place(new TexturedButtonTVX(m_pages->page(1)), QStringLiteral("btnPreviousMessage"),
                       onPage(QRect(160, 421, 70, 19)));
    m_previous->setCaption(tr("Previous"));
    m_previous->setEnabled(false);
    m_next = place(new TexturedButtonTVX(m_pages->page(1)), QStringLiteral("btnNextMessage"),
                   onPage(QRect(620, 421, 60, 19)));
    m_next->setCaption(tr("Next"));
    m_next->setEnabled(false);
    connect(m_previewInBrowser, &TexturedButtonTVX::Action, this, &wndDeliverMessages::btnPreviewInBrowser_Action);
    connect(m_previous, &TexturedButtonTVX::Action, this, &wndDeliverMessages::btnPreviousMessage_Action);
    connect(m_next, &TexturedButtonTVX::Action, this, &wndDeliverMessages::btnNextMessage_Action);

    QWidget *content = contentArea();
    // The navigation list fills the left 140 pixels at the full content height of 500.
    m_navigation = place(new SidebarListbox(content), QStringLiteral("lstNavigation"), QRect(0, 0, 140, 500));
    m_navigation->ColumnCount(1);
    m_navigation->HasHeading(false);
    m_navigation->Border(false);
    m_navigation->DefaultRowHeight(40);
    m_navigation->TextFont(QStringLiteral("System"));
    m_navigation->SelectionType(0);
    m_navigation->RequiresSelection(true);
    m_navigation->BackgroundStyle(2);
    m_navigation->HasRightBorder(true);
    m_navigation->SkipDefaultIndent = true;
    m_navigation->ColumnsResizable(false);
    m_navigation->SearchOnKeydown = true;
    m_navigation->on.GetCustomRowIcon = [this](qint32 row) { return lstNavigation_GetCustomRowIcon(row); };
    for (const QString &row : {tr("Progress"), tr("Viewer"), tr("Log")})
        m_navigation->AddRow({row});
    // Row 0 is chosen before on.Change is assigned, so this first choice cannot reach
    // lstNavigation_Change.
    m_navigation->ListIndex(0);
    m_navigation->on.Change = [this] { lstNavigation_Change(); };

    // The wheel stays hidden until a display arrives with busy set.
    m_sending = place(new fw::ProgressWheel(content), QStringLiteral("arwSending"), QRect(152, 462, 16, 16));
    m_sending->setVisible(false);
    // The client is parented to the sheet, so it is destroyed with the sheet's children, after the
    // destructor has already released m_run.
    m_client = new SmtpDeliveryClient(this);
    m_client->setObjectName(QStringLiteral("sktDeliverMail"));
    _AddControl(QStringLiteral("sktDeliverMail"), m_client);
    // The merge engines' scratch field, never seen.
    m_temporaryStyledField = place(new TextAreaUndo(content), QStringLiteral("txtTemporaryStyledField"),
                                   QRect(140, -37, 32, 32));
    m_temporaryStyledField->setVisible(false);
    m_temporaryStyledField->setStyled(true);
    m_temporaryStyledField->setMultiLine(true);
    m_temporaryStyledField->setBorder(false);
    m_temporaryStyledField->setDisableUndo(true);
    m_temporaryStyledField->setFocusPolicy(Qt::NoFocus);
    // The Save Log button starts hidden.
    m_saveLog = addPushButton(QStringLiteral("btnSaveLog"), tr("Save Log..."), QRect(397, 460, 99, 20));
    m_saveLog->setVisible(false);
    connect(m_saveLog, &QPushButton::clicked, this, &wndDeliverMessages::btnSaveLog_Action);
}

// ---- configuration

void wndDeliverMessages::ConfigureControls()
{
    // wParent must already be set, as open does before calling this, because its fields are read
    // directly with no null check.
    wndMessage *message = wParent.data();
    // The engines come first: the run builds its messages through xMsgEngine, and the attachment
    // check below reads xMsgEngine's errors.
    configureEngines();
    m_addressing->ColumnAlignment(0, 3);
    m_smtpAccount->setText(message->txtSMTPUsername()->text());
    const QString server = message->cmbSMTPServer()->Text();
    const QString port = message->txtSMTPPort()->text();
    m_smtpServer->setText(DeliveryFormulas::serverLabel(server, port));
    // -1 means no message is shown in the viewer yet.
    m_viewing = -1;

    // With no encryption row chosen, the tag is invalid and -2 is passed. configure ignores -2, so
    // Secure and ConnectionType keep their earlier values.
    const qint32 row = message->popSMTPEncryption()->ListIndex();
    const QVariant tag = row < 0 ? QVariant() : message->popSMTPEncryption()->RowTag(row);
    SmtpDeliveryClient::configure(m_client->socket(), server, port, message->txtSMTPUsername()->text(),
                                  message->txtSMTPPassword()->text(), tag.isValid() ? tag.toInt() : -2);

    // The run keeps references to this sheet, as its view, and to the client, which is why the
    // destructor resets m_run before anything else is torn down.
    m_run = std::make_unique<DeliveryRun>(*this, *m_client, xRecipListRef, xSendListRef);
    m_run->ticks = &Clock::Ticks;
    // A mailing never saved has no file a journal could be offered for.
    if (const FolderItem file = message->GetWindowFileTVX(); !file.isNull())
        m_run->setJournalTarget(file.path(), message->addressListNumber(xRecipListRef->UniqueID));
    // The chosen recipients are counted before any refusal below, so the totals are in place when
    // the log reports the attachment errors.
    m_run->countChosenRecipients();
    // An attachment the engine could not load would fail every message: the
    // log names it and the sheet cannot deliver.
    if (!xMsgEngine->AttachmentErrors.isEmpty())
        m_run->refuseDelivery(xMsgEngine->AttachmentErrors);

    ShowMessageForRecipient(1);
    // The saved navigation row is restored last, after the preview content has been filled in.
    restoreNavigationRow();
}

void wndDeliverMessages::configureEngines()
{
    // Both engines are built from one copy of the design and share the hidden field's document.
    // The preview engine's positions are separate, and resetDeliveryEnginePositions never touches
    // them.
    const MessageDesign design = wParent->messageDesign();
    QTextDocument *field = m_temporaryStyledField->document();
    xMsgEngine = std::make_unique<MessageEngine>(design, xSendListRef, xRecipListRef, field);
    xMsgEnginePreview = std::make_unique<MessageEngine>(design, xSendListRef, xRecipListRef, field);
}

void wndDeliverMessages::restoreNavigationRow()
{
    const WindowPrefs state = CoreBasicUI::GetPrefsWindowValue(kWindowState);
    const qint32 last = m_navigation->ListCount() - 1;
    // The stored panel is clamped to the rows that exist: with three rows, a stored 5 becomes 2
    // and -1 becomes 0.
    m_navigation->ListIndex(std::clamp<qint32>(state.LastPanel, 0, last));
}

// ---- opening

bool wndDeliverMessages::open(wndMessage *parent, QMAddressListRef senders, QMAddressListRef recipients)
{
    // The sheet is owned here, with no parent, and is deleted when open returns. was_modified is
    // read on the line before that happens.
    const std::unique_ptr<wndDeliverMessages> sheet = std::make_unique<wndDeliverMessages>();
    sheet->xSendListRef = std::move(senders);
    sheet->xRecipListRef = std::move(recipients);
    sheet->wParent = parent;
    sheet->ConfigureControls();
    sheet->ShowModalWithin(parent);
    return sheet->was_modified();
}

void wndDeliverMessages::installOpener()
{
    // From now on, wndMessage opens the delivery sheet through open.
    wndMessage::setDeliverySheetOpener(&wndDeliverMessages::open);
}

// ---- the buttons

void wndDeliverMessages::btnDeliver_Action()
{
    // m_run exists once ConfigureControls has run; before that, Deliver does nothing.
    if (m_run)
        m_run->Deliver();
}

void wndDeliverMessages::btnCancel_Action()
{
    // While a run exists, Cancel/Done is handed to the run, which decides whether to stop a
    // delivery or close. Only without a run does the button close the sheet directly.
    if (m_run)
        m_run->Stop();
    else
        close();
}

void wndDeliverMessages::btnSaveLog_Action()
{
    const FolderItem file =
        FolderItemExtension::GetSaveFileTVX(QString(), QString(), QStringLiteral("Mailing Log.txt"), FolderItem());
    // A cancelled save dialog gives a null item, and nothing is written.
    if (file.isNull() || !m_run)
        return;
    m_run->SaveLog(file).show();
}

// ---- what the run shows and asks

void wndDeliverMessages::showDisplay(const DeliveryDisplay &display)
{
    // Text is reset only when it changed, so a display that repeats most of its values leaves
    // those labels untouched.
    const auto setText = [](fw::Label *label, const QString &text) {
        if (label->Text() != text)
            label->setText(text);
    };
    setText(m_primaryTask, display.primaryTask);
    setText(m_secondaryTask, display.secondaryTask);
    // A maximum of 0 shows the bar busy.
    m_completion->setMaximum(display.progressMaximum);
    m_completion->setValue(display.progressValue);
    setText(m_completionPercent, display.completionPercent);
    m_completionSecondary->setMaximum(display.secondaryMaximum);
    m_completionSecondary->setValue(display.secondaryValue);
    setText(m_sentMessages, display.sentMessages);
    setText(m_totalMessages, display.totalMessages);
    setText(m_timeElapsed, display.timeElapsed);
    setText(m_timeRemaining, display.timeRemaining);
    m_sending->setVisible(display.busy);
    m_deliver->setEnabled(display.deliverEnabled);
    // The run chooses the button's caption, so the same button can read Done or something else as
    // the run requires.
    m_cancel->setText(display.cancelCaption);
    m_cancel->setEnabled(display.cancelEnabled);
}

void wndDeliverMessages::appendLogLines(const QStringList &lines)
{
    m_logRows += lines;
    // m_logRows is extended first, because the list reads its row count from m_logRows when told
    // of the append.
    m_log->rowSourceAppended();
}

void wndDeliverMessages::clearLog()
{
    m_logRows.clear();
    // A change notice, rather than an append notice, lets the list drop all of its rows at once.
    m_log->rowSourceChanged();
}

QMEMailMessage wndDeliverMessages::buildMessage(const QMContactEntry &record, const QString &address)
{
    // Delivered messages come from xMsgEngine; the preview engine is not used here.
    return xMsgEngine->CreateMessageForRecord(record, address);
}

void wndDeliverMessages::resetDeliveryEnginePositions()
{
    xMsgEngine->Position_Sender = 0;
    xMsgEngine->Position_Attachment = 0;
    xMsgEngine->Position_Recipient = 0;
}

DeliverySetting wndDeliverMessages::recordsPerConnection() const
{
    // Without the message window, both settings fall back to a default-constructed
    // DeliverySetting.
    if (!wParent)
        return {};
    // Each setting pairs a checkbox value with the raw text of its field; the text is passed on
    // unparsed.
    return {wParent->chkMailingScopeLimitMsgsPerSMTPConnection()->Value(),
            wParent->txtMailingScopeMsgsPerSMTPConnection()->text()};
}

DeliverySetting wndDeliverMessages::pauseBetweenSets() const
{
    if (!wParent)
        return {};
    return {wParent->chkMailingPauseBeforeNextConnection()->Value(),
            wParent->txtMailingPauseBeforeNextConnection()->text()};
}

void wndDeliverMessages::deliveryStarted(const FWDate &when)
{
    if (!wParent)
        return;
    // The parent window records the start time as its last-delivered date.
    wParent->setDateLastDelivered(when);
    // The run journals under an id of its own: the window holds its words.
    if (m_run)
        wParent->holdJournalRun(m_run->journalDocument(), m_run->journalRunId());
}

void wndDeliverMessages::beep()
{
    fw::beep();
}

void wndDeliverMessages::showAlerts(const QStringList &texts)
{
    PlainAlert::showEach(texts);
}

void wndDeliverMessages::closeSheet()
{
    close();
}

// ---- closing

bool wndDeliverMessages::onCancelClose(bool appQuitting)
{
    // The close is cancelled only when a run exists and its CancelClose asks for it; with no run,
    // the sheet always closes.
    return m_run && m_run->CancelClose(appQuitting);
}

void wndDeliverMessages::onClose()
{
    const qint32 row = m_navigation->ListIndex();
    // A list with no selection (-1) is saved as row 0, so restoreNavigationRow always reads back a
    // valid row.
    CoreBasicUI::SetPrefsValue(this, kWindowState, row < 0 ? 0 : row);
    if (m_run) {
        // The run is told of the close first, then its modified flag is copied into m_wasModified,
        // which was_modified falls back on once no run is present.
        m_run->Closed();
        m_wasModified = m_run->was_modified;
    }
}
