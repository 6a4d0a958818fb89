// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/windows/wndFlagFromMailbox.h"

#include "core/CorePreferences.h"
#include "flagging/MailboxCheck.h"
#include "flagging/RecordFlagging.h"
#include "flagging/windows/FlaggingLayout.h"
#include "flagging/windows/MailboxRuleEditor.h"
#include "message_window/wndMessage.h"
#include "model/LocalPreferences.h"
#include "platform/gui/Beep.h"
#include "platform/gui/SystemLook.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/dialogs/ListEditStrip.h"
#include "ui/layout/Label.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QPushButton>

namespace {

// Name shared by this window's small labels, indices 0 to 8 spread over the Flagger, rule and
// Mailbox pages; lblSmallInfo finds them by this name and index.
const QString kSmallInfo = QStringLiteral("lblSmallInfo");
using Removal = MailboxCheckView::RemovalOptions;
// Width of the navigation list, and so the x at which the page panel begins in the window.
constexpr qint32 kPanelLeft = 180;

// A place given in window coordinates, on a page of the panel.
QRect onPage(qint32 left, qint32 top, qint32 width, qint32 height)
{
    // Turns a window x into a page x, for example onPage(200, 14, 411, 17) gives QRect(20, 14,
    // 411, 17) inside the page.
    return QRect(left - kPanelLeft, top, width, height);
}

// Builds a checkbox on the page with the system font and the given geometry, already placed there.
CheckboxTVX *box(QWidget *page, const QString &name, const QString &caption, const QRect &rect)
{
    auto *control = new CheckboxTVX(caption, page);
    control->setObjectName(name);
    control->setFont(SystemLook::font(QStringLiteral("System"), 0));
    control->setGeometry(rect);
    return control;
}

// Column 0 of every row, in list order; an empty list gives an empty list.
QStringList firstCells(SidebarListbox *list)
{
    QStringList cells;
    for (qint32 row = 0; row < list->ListCount(); ++row)
        cells.append(list->Cell(row, 0));
    return cells;
}

// One picture name per navigation row, in the same order as the rows;
// lstNavigation_GetCustomRowIcon indexes this array by row.
constexpr const char *kNavigationPictures[] = {"picToolbarFlag", "picToolbarBounce", "picToolbarUnsubscribe",
                                               "picToolbarMailbox"};

} // namespace

// The check is built before any control exists and gets this window as its MailboxCheckView. The
// controls come next in two passes, and the second binds the navigation handler last.
wndFlagFromMailbox::wndFlagFromMailbox(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(631, 452), parent)
    , m_check(std::make_unique<MailboxCheck>(static_cast<MailboxCheckView &>(*this)))
{
    setObjectName(QStringLiteral("wndFlagFromMailbox"));
    setWindowTitle(QStringLiteral("Unsubscribe Manager"));
    _CreateControls0();
    _CreateControls1();
}

// The check goes first: it drops its client without QUIT, so the server
// deletes nothing, and it never calls this view again.
wndFlagFromMailbox::~wndFlagFromMailbox()
{
    m_check.reset();
}

// Gives out the check's POP3 client; the check owns it, so the reference lasts only as long as
// m_check.
POP3SecureSocket &wndFlagFromMailbox::sktMailboxConnection()
{
    return m_check->client();
}

void wndFlagFromMailbox::_CreateControls0()
{
    QWidget *area = contentArea();
    // Width 180 equals kPanelLeft, so the panel starts where the list ends. lstNavigation_Change
    // shows the page whose number equals the selected row, so these four rows must keep the order
    // of the panel's pages.
    m_navigation = place(new SidebarListbox(area), QStringLiteral("lstNavigation"), QRect(0, 0, 180, 452));
    m_navigation->setObjectName(QStringLiteral("lstNavigation"));
    m_navigation->ColumnCount(1);
    m_navigation->BackgroundStyle(2);
    m_navigation->HasRightBorder(true);
    m_navigation->SkipDefaultIndent = true;
    m_navigation->DefaultRowHeight(40);
    m_navigation->SelectionType(0);
    m_navigation->RequiresSelection(true);
    m_navigation->SearchOnKeydown = true;
    m_navigation->CustomRowPictureColumn = 0;
    for (const char *row : {"Flagger", "Bounce Rules", "Unsubscribe Rules", "Mailbox"})
        m_navigation->AddRow({QString::fromLatin1(row)});
    m_navigation->on.GetCustomRowIcon = [this](qint32 row) { return lstNavigation_GetCustomRowIcon(row); };

    m_pages = place(new fw::PagePanel(area), QStringLiteral("panMain"), QRect(kPanelLeft, 0, 451, 400));
    m_pages->setObjectName(QStringLiteral("panMain"));
    // Five pages for four navigation rows: the status page cannot be picked from the list and is
    // shown only by checkStarted.
    m_pages->setPanelCount(5);

    QWidget *flagger = m_pages->page(FlaggerPage);
    FlaggingLayout::heading(flagger, 0, QStringLiteral("Set Record Status Flag From Mailbox Content"),
                            onPage(200, 14, 411, 17));
    FlaggingLayout::smallLabel(flagger, kSmallInfo, 0,
                               QStringLiteral("Connects to the POP3 mailbox specified in the main window, downloads "
                                              "all the messages, determines if they are unsubscribe or bounce "
                                              "notifications and flags records accordingly."),
                               onPage(200, 35, 411, 42), false, true);
    FlaggingLayout::smallLabel(flagger, kSmallInfo, 5, QStringLiteral("Bounces"), onPage(200, 85, 199, 14), true,
                               false);
    FlaggingLayout::smallLabel(flagger, kSmallInfo, 6, QStringLiteral("Unsubscribes"), onPage(411, 85, 200, 14), true,
                               false);
    // Filled by addBounceAddress and addUnsubscribeAddress during a check, then read by
    // btnFlag_Action through firstCells.
    m_bounceEMails = FlaggingLayout::list(flagger, QStringLiteral("lstBounceEMails"), onPage(200, 103, 199, 289), 1,
                                          QString(), true);
    m_unsubscribeEMails = FlaggingLayout::list(flagger, QStringLiteral("lstUnsubscribeEMails"),
                                               onPage(411, 103, 200, 289), 1, QString(), true);

    createRulePage(BounceRulesPage, true);
    createRulePage(UnsubscribeRulesPage, false);

    QWidget *mailbox = m_pages->page(MailboxPage);
    FlaggingLayout::smallLabel(mailbox, kSmallInfo, 3, QStringLiteral("Mailbox Contents"), onPage(200, 14, 411, 14),
                               true, false);
    // Each row carries its MailboxMessageRef as the row tag, which lstServerMessages_Change and
    // removeServerMessage read back.
    m_serverMessages = FlaggingLayout::list(mailbox, QStringLiteral("lstServerMessages"), onPage(200, 32, 411, 135), 4,
                                            QStringLiteral("ID\tSubject\tE-Mail\tType"), true);
    m_serverMessages->ColumnWidths(QStringLiteral("20,*,*,*"));
    m_serverMessages->ColumnsResizable(true);
    m_serverMessages->EnableDragReorder(true);
    m_serverMessages->on.Change = [this] { lstServerMessages_Change(); };
    FlaggingLayout::smallLabel(mailbox, kSmallInfo, 4, QStringLiteral("Message Contents"), onPage(200, 179, 411, 14),
                               true, false);
    // Disabled and empty until exactly one server message is selected.
    m_messageContents = new TextAreaUndo(mailbox);
    m_messageContents->setObjectName(QStringLiteral("txtMessageContents"));
    m_messageContents->setGeometry(onPage(200, 197, 411, 195));
    m_messageContents->setFont(SystemLook::font(QStringLiteral("SmallSystem"), 0));
    m_messageContents->setEnabled(false);
    // Opens on the Flagger page.
    m_pages->setValue(FlaggerPage);
}

// Builds one rule page; bounce chooses the texts, the label indices (1 and 2, or 7 and 8), the
// object names and which members and stored rule list are used. For example, the unsubscribe
// page's second checkbox is named chkRemoveUnsubscribeRequireExisting.
void wndFlagFromMailbox::createRulePage(qint32 pageIndex, bool bounce)
{
    QWidget *page = m_pages->page(pageIndex);
    const QString kind = bounce ? QStringLiteral("Bounce") : QStringLiteral("Unsubscribe");
    FlaggingLayout::heading(page, bounce ? 1 : 2, kind + QStringLiteral(" Rules"), onPage(200, 14, 411, 17));
    FlaggingLayout::smallLabel(
        page, kSmallInfo, bounce ? 1 : 7,
        bounce ? QStringLiteral("Bounced messages are messages which could not be sent and were returned with a "
                                "notification from the postmaster.")
               : QStringLiteral("If you are managing a mailing list, these rules will help detect messages when "
                                "users reply and ask to be removed."),
        onPage(200, 35, 411, 28), false, true);
    CheckboxTVX *remove = box(page, QStringLiteral("chkRemove") + (bounce ? QStringLiteral("Bounces") : kind),
                              bounce ? QStringLiteral("Remove bounces from the server after checking")
                                     : QStringLiteral("Remove unsubscribe requests from the server after checking"),
                              onPage(200, 75, 411, 20));
    CheckboxTVX *existing = box(page,
                                QStringLiteral("chkRemove") + (bounce ? QStringLiteral("Bounces") : kind)
                                    + QStringLiteral("RequireExisting"),
                                QStringLiteral("Only if the recipient exists in my list"), onPage(220, 99, 391, 20));
    // Starts disabled; the remove checkbox's action handler enables it to match its own state.
    existing->setEnabled(false);
    FlaggingLayout::smallLabel(page, kSmallInfo, bounce ? 2 : 8, QStringLiteral("Search Locations"),
                               onPage(200, 131, 411, 14), true, false);
    SidebarListbox *rules = FlaggingLayout::list(page, QStringLiteral("lst") + kind + QStringLiteral("Rules"),
                                                 onPage(200, 149, 411, 220), 2, QStringLiteral("Find\tWhere"), true);
    rules->ColumnsResizable(true);
    rules->EnableDragReorder(true);
    // Add starts enabled and Remove disabled, the last argument of addButton.
    UtilityButtonBar *add = ListEditStrip::addButton(page, QStringLiteral("btn") + kind + QStringLiteral("RuleAdd"),
                                                     ListEditStrip::kGlyphAdd, onPage(200, 369, 33, 23), true);
    UtilityButtonBar *removeButton =
        ListEditStrip::addButton(page, QStringLiteral("btn") + kind + QStringLiteral("RuleRemove"),
                                 ListEditStrip::kGlyphRemove, onPage(233, 369, 32, 23), false);
    UtilityButtonBar *bar = ListEditStrip::addStrip(page, QStringLiteral("cvs") + kind + QStringLiteral("RuleBar"),
                                                    onPage(265, 369, 346, 23));
    if (bounce) {
        m_removeBounces = remove;
        m_removeBouncesExisting = existing;
        m_bounceRules = rules;
        m_bounceAdd = add;
        m_bounceRemove = removeButton;
        m_bounceBar = bar;
        // The editor gets the rule list, both buttons, the stored bounce rules by reference and
        // their save function; it has this window as parent, so Qt deletes it with the window.
        m_bounceEditor = new MailboxRuleEditor(rules, add, removeButton, LocalPreferences::xBounceRules,
                                               &LocalPreferences::Save_BounceRules, this);
        remove->on.Action = [this] { chkRemoveBounces_Action(); };
        existing->on.Action = [this] { chkRemoveBouncesRequireExisting_Action(); };
    } else {
        m_removeUnsubscribe = remove;
        m_removeUnsubscribeExisting = existing;
        m_unsubscribeRules = rules;
        m_unsubscribeAdd = add;
        m_unsubscribeRemove = removeButton;
        m_unsubscribeBar = bar;
        m_unsubscribeEditor = new MailboxRuleEditor(rules, add, removeButton, LocalPreferences::xUnsubscribeRules,
                                                    &LocalPreferences::Save_UnsubscribeRules, this);
        remove->on.Action = [this] { chkRemoveUnsubscribe_Action(); };
        existing->on.Action = [this] { chkRemoveUnsubscribeRequireExisting_Action(); };
    }
}

void wndFlagFromMailbox::_CreateControls1()
{
    // The check's progress text, shown in bold and centred on the status page.
    m_status = new fw::Label(m_pages->page(StatusPage));
    m_status->setObjectName(QStringLiteral("lblPOP3Status"));
    QFont bold = SystemLook::font(QStringLiteral("System"), 0);
    bold.setBold(true);
    m_status->setFont(bold);
    m_status->setMultiLine(true);
    m_status->setTextAlign(1);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setText(QStringLiteral("Status"));
    m_status->setGeometry(onPage(188, 8, 435, 384));

    m_flag = addPushButton(QStringLiteral("btnFlag"), QStringLiteral("Flag"), QRect(531, 412, 80, 20));
    m_cancel = addPushButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), QRect(439, 412, 80, 20));
    m_checkButton = addPushButton(QStringLiteral("btnCheck"), QStringLiteral("Check..."), QRect(200, 412, 90, 20));
    // Hidden until checkStarted shows it.
    m_wheel = place(new fw::ProgressWheel(contentArea()), QStringLiteral("progChecking"), QRect(302, 414, 16, 16));
    m_wheel->setObjectName(QStringLiteral("progChecking"));
    m_wheel->hide();
    setDefaultButton(m_flag);
    setCancelButton(m_cancel);
    connect(m_flag, &QPushButton::clicked, this, &wndFlagFromMailbox::btnFlag_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndFlagFromMailbox::btnCancel_Action);
    connect(m_checkButton, &QPushButton::clicked, this, &wndFlagFromMailbox::btnCheck_Action);

    // Row 0 is chosen before the page handler is bound: the window opens on
    // the Flagger page whatever was shown last time.
    m_navigation->ListIndex(0);
    m_navigation->on.Change = [this] { lstNavigation_Change(); };
}

fw::Label *wndFlagFromMailbox::lblBigInfo(qint32 index) const
{
    return FlaggingLayout::member(this, QStringLiteral("lblBigInfo"), index);
}

fw::Label *wndFlagFromMailbox::lblSmallInfo(qint32 index) const
{
    return FlaggingLayout::member(this, kSmallInfo, index);
}

void wndFlagFromMailbox::ConfigureControls()
{
    // While stored values are loaded, assigning_values is true, so any checkbox handler that runs
    // still updates the enabled state but writes no preference back; the earlier flag is restored
    // afterwards rather than cleared.
    const bool before = assigning_values;
    assigning_values = true;
    const Removal stored = Removal::stored();
    m_removeBounces->setValue(stored.removeBounces);
    m_removeBouncesExisting->setValue(stored.removeBouncesRequireExisting);
    m_removeUnsubscribe->setValue(stored.removeUnsubscribe);
    m_removeUnsubscribeExisting->setValue(stored.removeUnsubscribeRequireExisting);
    // Each editor appends one row per stored rule to its list.
    m_unsubscribeEditor->fill();
    m_bounceEditor->fill();
    assigning_values = before;
}

void wndFlagFromMailbox::onClose()
{
    // Tells the check that the window is closing.
    m_check->windowClosed();
}

// ---- navigation, viewer and removal options

PictureTVXPtr wndFlagFromMailbox::lstNavigation_GetCustomRowIcon(qint32 row)
{
    // Rows outside the four picture names get no icon.
    if (row < 0 || row >= qint32(std::size(kNavigationPictures)))
        return nullptr;
    return PictureAssets::Pair(QString::fromLatin1(kNavigationPictures[row]));
}

void wndFlagFromMailbox::lstNavigation_Change()
{
    // With no row selected (-1) the current page stays.
    const qint32 row = m_navigation->ListIndex();
    if (row >= 0)
        m_pages->setValue(row);
}

void wndFlagFromMailbox::lstServerMessages_Change()
{
    // The viewer is active only for exactly one selected row. With none or several, it is disabled
    // and emptied. A row with no message tag shows empty text.
    const bool one = m_serverMessages->SelCount() == 1;
    m_messageContents->setEnabled(one);
    if (!one) {
        m_messageContents->setText(QString());
        return;
    }
    const auto message = m_serverMessages->RowTag(m_serverMessages->ListIndex()).value<MailboxMessageRef>();
    m_messageContents->setText(message ? message->RawSourceText() : QString());
}

void wndFlagFromMailbox::chkRemoveBounces_Action()
{
    // The existing-recipient option is usable only while removal is on; the preference is written
    // only when the user clicked, not while ConfigureControls loads values.
    m_removeBouncesExisting->setEnabled(m_removeBounces->Value());
    if (!assigning_values)
        CorePreferences::SetPrefsValue(Removal::kRemoveBouncesKey, m_removeBounces->Value());
}

// Writes the preference only for a user click, as above.
void wndFlagFromMailbox::chkRemoveBouncesRequireExisting_Action()
{
    if (!assigning_values)
        CorePreferences::SetPrefsValue(Removal::kRemoveBouncesRequireExistingKey, m_removeBouncesExisting->Value());
}

// Same as the bounce case, for unsubscribe requests and their own keys.
void wndFlagFromMailbox::chkRemoveUnsubscribe_Action()
{
    m_removeUnsubscribeExisting->setEnabled(m_removeUnsubscribe->Value());
    if (!assigning_values)
        CorePreferences::SetPrefsValue(Removal::kRemoveUnsubscribeKey, m_removeUnsubscribe->Value());
}

// Writes the preference only for a user click.
void wndFlagFromMailbox::chkRemoveUnsubscribeRequireExisting_Action()
{
    if (!assigning_values)
        CorePreferences::SetPrefsValue(Removal::kRemoveUnsubscribeRequireExistingKey, m_removeUnsubscribeExisting->Value());
}

// ---- the rule editors

void wndFlagFromMailbox::BounceRules_Commit() { m_bounceEditor->Commit(); }
// These six methods only forward to the matching rule editor, which stores the whole rule set
// itself.
void wndFlagFromMailbox::BounceRules_Add() { m_bounceEditor->Add(); }
void wndFlagFromMailbox::BounceRules_DeleteSelected() { m_bounceEditor->DeleteSelected(); }
void wndFlagFromMailbox::UnsubscribeRules_Commit() { m_unsubscribeEditor->Commit(); }
void wndFlagFromMailbox::UnsubscribeRules_Add() { m_unsubscribeEditor->Add(); }
void wndFlagFromMailbox::UnsubscribeRules_DeleteSelected() { m_unsubscribeEditor->DeleteSelected(); }

// ---- Check, Flag and Cancel

void wndFlagFromMailbox::btnCheck_Action()
{
    // Without a message window and a current address list there is nothing to check against, so it
    // only beeps.
    if (!wParent || !wParent->xCurrentAddressListRef) {
        fw::beep();
        return;
    }
    MailboxCheckSettings settings;
    // Settings are read from the message window's POP3 controls at the moment of the click; the
    // port stays text.
    settings.server = wParent->cmbPOP3Server()->currentText();
    settings.portText = wParent->txtPOP3Port()->text();
    settings.username = wParent->txtPOP3Username()->text();
    settings.password = wParent->txtPOP3Password()->text();
    PopupMenuTVX *encryption = wParent->popPOP3Encryption();
    // Encryption is the tag of the selected popup row as an integer, or -1 when no row is selected
    // or the row has no tag.
    const QVariant tag = encryption->ListIndex() >= 0 ? encryption->RowTag(encryption->ListIndex()) : QVariant();
    settings.encryption = tag.isValid() ? tag.toInt() : -1;
    // The check reports back only through this window's view methods, starting with checkStarted.
    m_check->start(settings, *wParent->xCurrentAddressListRef);
}

void wndFlagFromMailbox::btnFlag_Action()
{
    // Flags with column 0 of both result lists; the parent is marked changed and reloaded only
    // when flagging returns true, and the window closes in every case.
    if (wParent && wParent->xCurrentAddressListRef
        && RecordFlagging::flagMailboxResults(*wParent->xCurrentAddressListRef, firstCells(m_bounceEMails),
                                              firstCells(m_unsubscribeEMails))) {
        wParent->ContentsChanged = true;
        wParent->AddressList_ReloadRecords();
    }
    close();
}

void wndFlagFromMailbox::btnCancel_Action()
{
    close();
}

void wndFlagFromMailbox::RestorePosition()
{
    // Undoes checkStarted: the wheel is hidden and Check and navigation become usable again.
    m_wheel->hide();
    m_checkButton->setEnabled(true);
    m_navigation->setEnabled(true);
    // Returns to the page of the selected row; qMax turns no selection (-1) into 0, the Flagger
    // page.
    m_pages->setValue(qMax(0, m_navigation->ListIndex()));
}

// ---- what the check shows

MailboxCheckView::RemovalOptions wndFlagFromMailbox::removalOptions() const
{
    // Reads the checkboxes as they are now, not the stored preferences, in the order bounces,
    // bounces requiring an existing recipient, unsubscribes, unsubscribes requiring one.
    return {m_removeBounces->Value(), m_removeBouncesExisting->Value(), m_removeUnsubscribe->Value(),
            m_removeUnsubscribeExisting->Value()};
}

void wndFlagFromMailbox::checkStarted()
{
    // Until checkEnded, the navigation and the Check button stay disabled, so the status page
    // stays in view and a second check cannot start.
    m_wheel->show();
    m_checkButton->setEnabled(false);
    m_navigation->setEnabled(false);
    m_pages->setValue(StatusPage);
}

void wndFlagFromMailbox::setStatus(const QString &text)
{
    m_status->setText(text);
}

void wndFlagFromMailbox::clearServerMessages()
{
    m_serverMessages->DeleteAllRows();
    // Emptying the list is a change of selection: the viewer empties too.
    lstServerMessages_Change();
}

void wndFlagFromMailbox::addServerMessage(const MailboxMessageRef &message)
{
    // One row per message: its number, the original subject, the found address and the type word;
    // the message is stored as the tag of the row just added.
    m_serverMessages->AddRow({QString::number(message->MessageNumber), message->OriginalMessage->Subject(),
                              message->FoundEMail, MailboxMessage::typeWord(message->MessageType)});
    m_serverMessages->RowTag(m_serverMessages->LastIndex(), QVariant::fromValue(message));
}

void wndFlagFromMailbox::removeServerMessage(qint32 number)
{
    // Scans from the top and removes the first row whose tagged message has this number; with no
    // match nothing changes.
    for (qint32 row = 0; row < m_serverMessages->ListCount(); ++row) {
        const auto message = m_serverMessages->RowTag(row).value<MailboxMessageRef>();
        if (message && message->MessageNumber == number) {
            m_serverMessages->RemoveRow(row);
            return;
        }
    }
}

void wndFlagFromMailbox::clearResults()
{
    // Empties both result lists, so a new check starts from none.
    m_bounceEMails->DeleteAllRows();
    m_unsubscribeEMails->DeleteAllRows();
}

void wndFlagFromMailbox::addBounceAddress(const QString &address)
{
    m_bounceEMails->AddRow({address});
}

void wndFlagFromMailbox::addUnsubscribeAddress(const QString &address)
{
    m_unsubscribeEMails->AddRow({address});
}

void wndFlagFromMailbox::checkEnded()
{
    // Ending a check returns the window to its normal state.
    RestorePosition();
}

void wndFlagFromMailbox::showError(const QString &text)
{
    // Shows the check's error in a message box over this window.
    CoreBasicUI::MsgBoxTVX(text, false, true, true, this);
}

void wndFlagFromMailbox::beep()
{
    fw::beep();
}
