// SPDX-License-Identifier: GPL-3.0-or-later
// The message window's life: filling it with its document, placing and
// showing it, its menu commands and their enabling, and closing it.
#include "message_window/wndMessage.h"

#include "message_window/document/MessageDocumentCodec.h"
#include "platform/gui/Beep.h"
#include "platform/gui/WindowRegistry.h"
#include "ui/services/PictureAssets.h"
#include "ui/window_services/WindowStateStore.h"

#include <QScopeGuard>

#include <functional>
#include <utility>

namespace {

// The preferences key under which the window's frame is read here and the main panel's value is
// saved on close.
const QString kWindowValue = QStringLiteral("WindowMessage");

wndMessage::DocumentReader &documentReader()
{
    // Empty until setDocumentReader installs one. While it is empty, documents are read through
    // the codec.
    static wndMessage::DocumentReader reader;
    return reader;
}

qint32 messageWindowCount()
{
    qint32 count = 0;
    // Counts every registered window of this class. placeWindow reads more than 1 as "another
    // message window is open".
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (qobject_cast<wndMessage *>(window))
            ++count;
    }
    return count;
}

void setItem(const QString &name, bool enabled, bool checked = false)
{
    // A name with no menu item is ignored. The checked state is applied only to checkable items.
    if (QAction *item = fw::MenuDispatcher::instance().item(name)) {
        item->setEnabled(enabled);
        if (item->isCheckable())
            item->setChecked(checked);
    }
}

} // namespace

wndMessage::DocumentReader wndMessage::setDocumentReader(DocumentReader reader)
{
    // The previous reader is handed back so the caller can put it back in place later.
    return std::exchange(documentReader(), std::move(reader));
}

// ---- filling the window

wndMessage::DocumentFile wndMessage::readDocumentFile(const FolderItem &file)
{
    DocumentFile read;
    // A null or missing file gives a DocumentFile with no document, so ConfigureControls builds a
    // new document.
    if (!file || !file.exists())
        return read;
    if (documentReader()) {
        // An installed reader takes the place of the codec. Nothing is shown, and refused and
        // brokenAttachments keep their defaults.
        read.document = documentReader()(file);
        return read;
    }
    MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(file);
    opened.failure.show();
    read.refused = opened.refused;
    // A document that did not come from the file is not taken; read.document stays empty and a new
    // document is shown.
    if (opened.fromFile) {
        read.document = std::move(opened.document);
        read.brokenAttachments = opened.brokenAttachments;
    }
    return read;
}

void wndMessage::ConfigureControls(const FolderItem &file)
{
    ConfigureControls(file, readDocumentFile(file));
}

void wndMessage::ConfigureControls(const FolderItem &file, DocumentFile readFile)
{
    const qsizetype brokenAttachments = readFile.brokenAttachments;
    // Setting the controls fires their change handlers. Inside whileAssigningValues, markChanged
    // ignores them, so filling does not count as editing.
    whileAssigningValues([&] {
        // The popup rows must exist before fillControls selects the document's values in them.
        if (!initial_setup)
            InitialPrepareWindow();

        // A file that cannot be read leaves a new document without a file.
        const std::optional<MessageDocument> &read = readFile.document;
        const MessageDocument document = read ? *read : MessageDocument::newDocument();
        if (read)
            setWindowTitle(file.displayName());
        // A new document is tied to a null FolderItem, so it has no file of its own.
        SetWindowFileTVX(read ? file : FolderItem());
        fillControls(document);

        UpdateVisualStlyeButtons();
        // Undo and ContentsChanged are cleared after filling, so the filled state is where undo
        // starts and nothing needs saving.
        ResetUndo();
        ContentsChanged = false;
        // placeWindow sets m_beingPlaced, and onPositioningComplete then shows the window.
        placeWindow();
    });
    // Told once the window is on screen, over it.
    m_brokenAttachments = brokenAttachments;
    // The delivery journal is offered only for a window that holds a file.
    m_offerJournal = !GetWindowFileTVX().isNull();
}

void wndMessage::fillControls(const MessageDocument &document)
{
    // Design
    chkIncludePlainText()->setValue(document.IncludePlainText);
    chkIncludeStyledText()->setValue(document.IncludeStyledText);
    // Button 0 is the visual mode, button 1 the coded mode.
    radStyledMode(document.StyledModeVisual ? 0 : 1)->setValue(true);
    chkRandomSender()->setValue(document.RandomSender);
    txtSubject()->setText(document.Subject);
    // A value that matches no row chooses the row with the empty tag.
    popPriority()->SetPopupSelectionTVX(document.Priority, true, QString(), true);
    popType()->SetPopupSelectionTVX(document.MessageType, true, QString(), true);
    txtMessageCodedHTML()->setText(document.MessageCodedHTML);
    m_storedCodedHTML = StoredBodyText(document.MessageCodedHTML, txtMessageCodedHTML()->Text());
    txtMessagePlainText()->setText(document.MessagePlainText);
    m_storedPlainText = StoredBodyText(document.MessagePlainText, txtMessagePlainText()->Text());
    txtMessageVisualHTML()->setBackColor(document.MessageVisualHTMLBackgroundColor);
    document.MessageVisualHTML.toTextDocument(*txtMessageVisualHTML()->document());

    // Attachments and Advanced
    const qint32 mode = document.AttachmentMode;
    // Modes other than 1 and 2 fall back to button 0. For example, a stored 5 selects button 0.
    radAttachmentMode(mode == 1 || mode == 2 ? mode : 0)->setValue(true);
    fillAttachmentRows(document.Attachments);
    txtCC()->setText(document.CC);
    txtBCC()->setText(document.BCC);
    txtReturnPath()->setText(document.ReturnPath);
    txtReplyTo()->setText(document.ReplyTo);
    txtReturnReceipt()->setText(document.ReturnReceipt);
    SidebarListbox *headers = lstAdditionalHeaders();
    for (const auto &[key, value] : document.AdditionalHeaders) {
        headers->AddRow({key, value});
        const int row = headers->LastIndex();
        // Both cells of each new header row get the same cell type.
        headers->CellType(row, 0, 3);
        headers->CellType(row, 1, 3);
    }

    // Deliver: the check boxes' Action handlers bring the enabled states in
    // line with their values.
    cmbSMTPServer()->setText(document.SMTP.Server);
    txtSMTPPort()->setText(document.SMTP.Port);
    // -1 is the fallback tag when the stored encryption matches no row.
    popSMTPEncryption()->SetPopupSelectionTVX(document.SMTP.Encryption, true, -1, true);
    txtSMTPUsername()->setText(document.SMTP.Username);
    txtSMTPPassword()->setText(document.SMTP.Password);
    cmbPOP3Server()->setText(document.POP3.Server);
    txtPOP3Port()->setText(document.POP3.Port);
    popPOP3Encryption()->SetPopupSelectionTVX(document.POP3.Encryption, true, -1, true);
    txtPOP3Username()->setText(document.POP3.Username);
    txtPOP3Password()->setText(document.POP3.Password);
    chkMailingScopeLimitMsgsPerSMTPConnection()->setValue(document.MailingScopeLimitMsgsPerSMTPConnection);
    txtMailingScopeMsgsPerSMTPConnection()->setText(document.MailingScopeMsgsPerSMTPConnection);
    chkMailingPauseBeforeNextConnection()->setValue(document.PauseBeforeNextConnectionEnabled);
    txtMailingPauseBeforeNextConnection()->setText(document.PauseBeforeNextConnectionDuration);
    chkMailScopeStatusFilter()->setValue(document.MailScopeStatusFilterEnabled);
    cmbMailScopeStatusFilter()->setText(document.MailScopeStatusFilter);
    chkMailScopeRangeLimit()->setValue(document.MailScopeRangeLimit);
    txtMailScopeRangeStart()->setText(document.MailScopeRangeStart);
    txtMailScopeRangeEnd()->setText(document.MailScopeRangeEnd);
    chkMailScopeRangeUnlimitedEnd()->setValue(document.MailScopeRangeUnlimitedEnd);
    chkSupportUTF8()->setValue(document.SupportUTF8);
    DateLastDelivered = document.DateLastDelivered;
    lblLastDelivery()->setText(MessageDocumentTexts::lastDeliveryText(DateLastDelivered));

    // The lists come numbered from 1 in document order.
    AddressLists = document.AddressLists;
    VariableLists = document.VariableLists;
    // The current list identifiers are set before the sidebar rows are added. Each row carries its
    // list's UniqueID as its tag.
    SetCurrentRecipientList(document.CurrentRecipientListID);
    SetCurrentSenderList(document.CurrentSenderListID);
    for (const QMAddressListRef &list : std::as_const(AddressLists)) {
        lstAddressLists()->AddRowSmartTVX(list->Name, false, list->UniqueID,
                                          PictureAssets::Pair(QStringLiteral("picIconSmallAddressList")), 0);
    }
    for (const QMVariableListRef &list : std::as_const(VariableLists)) {
        lstVariableLists()->AddRowSmartTVX(list->Name, false, list->UniqueID,
                                           PictureAssets::Pair(QStringLiteral("picIconSmallVariableList")), 0);
    }
    SetCurrentMessageViewMode(document.initialViewMode());
}

void wndMessage::InitialPrepareWindow()
{
    whileAssigningValues([&] {
        // The flag is set first; ConfigureControls checks it so that the rows are added only once
        // per window.
        initial_setup = true;
        // Both encryption popups get the same rows.
        for (PopupMenuTVX *encryption : {popPOP3Encryption(), popSMTPEncryption()}) {
            for (const auto &row : MessageDocumentTexts::kEncryptionRows)
                encryption->AddRowWithTagTVX(QString::fromUtf16(row.text), row.tag, nullptr, false);
        }
        for (const auto &row : MessageDocumentTexts::kMessageTypeRows)
            popType()->AddRowWithTagTVX(QString::fromUtf16(row.text), QString::fromUtf16(row.tag), nullptr, false);
        for (const auto &row : MessageDocumentTexts::kPriorityRows)
            popPriority()->AddRowWithTagTVX(QString::fromUtf16(row.text), QString::fromUtf16(row.tag), nullptr, false);
        ReloadServersLists();
    });
}

void wndMessage::placeWindow()
{
    WindowPrefs prefs = CoreBasicUI::GetPrefsWindowValue(kWindowValue);
    // A size never saved falls back to the window's current size.
    if (prefs.Width.isEmpty())
        prefs.Width = QString::number(Width());
    if (prefs.Height.isEmpty())
        prefs.Height = QString::number(Height());
    // Set before either branch, so onPositioningComplete shows the window after both kinds of
    // placing.
    m_beingPlaced = true;
    // The only message window takes the saved frame; another keeps the
    // place it was made at and takes only the saved size.
    if (messageWindowCount() > 1) {
        PositionWindowStrTVX(QString(), QString(), prefs.Width, prefs.Height);
        return;
    }
    // A window never placed before starts in the middle of the screen.
    if (prefs.Top.isEmpty() || prefs.Left.isEmpty())
        SetWindowCenterTVX();
    PositionWindowStrTVX(prefs.Top, prefs.Left, prefs.Width, prefs.Height);
}

void wndMessage::whileAssigningValues(const std::function<void()> &fill)
{
    // Keeping the previous value lets calls nest. InitialPrepareWindow runs inside
    // ConfigureControls' call, and its restore leaves the flag true for the outer fill.
    const bool previous = std::exchange(assigning_values, true);
    // Back as it was even when fill throws.
    const auto restore = qScopeGuard([this, previous] { assigning_values = previous; });
    fill();
}

void wndMessage::markChanged()
{
    if (!assigning_values)
        ContentsChanged = true;
}

// ---- events of the window base

void wndMessage::onOpen()
{
    openControls();
}

void wndMessage::onPositioningComplete()
{
    // Positioning that this window's placeWindow did not start is ignored.
    if (!m_beingPlaced)
        return;
    ChangeTitle(0, false);
    Show(QString(), false);
    m_beingPlaced = false;
    // The question blocks; the notice after it does not.
    if (std::exchange(m_offerJournal, false))
        offerDeliveryJournal(false);
    // Exchanging with 0 tells of the broken attachments only on this first showing.
    tellOfBrokenAttachments(std::exchange(m_brokenAttachments, 0));
}

void wndMessage::onEnableMenuItems()
{
    // ToolbarMenuBarEnabler runs first, and the items set below override what it set.
    ToolbarMenuBarEnabler();
    setItem(QStringLiteral("FileDeliverMessage"), true);
    static const QStringList styles = {QStringLiteral("FormatBold"),        QStringLiteral("FormatItalic"),
                                       QStringLiteral("FormatUnderline"),   QStringLiteral("FormatAlignLeft"),
                                       QStringLiteral("FormatAlignCenter"), QStringLiteral("FormatAlignRight")};
    for (const QString &name : styles)
        setItem(name, false, false);
    setItem(QStringLiteral("FileSave"), ContentsChanged);
    setItem(QStringLiteral("FileSaveAs"), true);
    TextAreaUndo *visual = txtMessageVisualHTML();
    TextAreaUndo *coded = txtMessageCodedHTML();
    if (!visual->HasFocus && !coded->HasFocus)
        return;
    static const QStringList format = {QStringLiteral("FormatBold"),
                                       QStringLiteral("FormatItalic"),
                                       QStringLiteral("FormatUnderline"),
                                       QStringLiteral("FormatBigger"),
                                       QStringLiteral("FormatSmaller"),
                                       QStringLiteral("FormatAlignLeft"),
                                       QStringLiteral("FormatAlignCenter"),
                                       QStringLiteral("FormatAlignRight"),
                                       QStringLiteral("FormatTextColor"),
                                       QStringLiteral("FormatTextSize"),
                                       QStringLiteral("FormatBackgroundColor"),
                                       QStringLiteral("FormatShowFonts")};
    for (const QString &name : format)
        setItem(name, true);
    // Checked states come only from the visual area; the coded area gets the items enabled but
    // unchecked.
    if (!visual->HasFocus)
        return;
    const qint32 alignment = visual->SelAlignment();
    setItem(QStringLiteral("FormatBold"), true, visual->SelBold());
    setItem(QStringLiteral("FormatItalic"), true, visual->SelItalic());
    setItem(QStringLiteral("FormatUnderline"), true, visual->SelUnderline());
    // Alignment 1, 2 and 3 check left, center and right. Any other value leaves all three
    // unchecked.
    setItem(QStringLiteral("FormatAlignLeft"), true, alignment == 1);
    setItem(QStringLiteral("FormatAlignCenter"), true, alignment == 2);
    setItem(QStringLiteral("FormatAlignRight"), true, alignment == 3);
}

void wndMessage::onClose()
{
    // The main panel's value is stored under the same key that placeWindow reads.
    CoreBasicUI::SetPrefsValue(this, kWindowValue, panMain()->Value());
    // The timers stop before their filters, so no tick serves a filter that
    // is gone.
    tmrLoadAddressListRecords()->setMode(Timer::ModeOff);
    xThreadLoadAddressListRecords.stop();
    tmrLoadVariableListRecords()->setMode(Timer::ModeOff);
    xThreadLoadVariableListRecords.stop();
}

// ---- menu commands

bool wndMessage::_FileDeliverMessage_Action()
{
    BeginDelivery();
    // Answering true tells the menu dispatch the command was handled.
    return true;
}

void wndMessage::btnDeliverMail_Action(TexturedButtonTVX *control, qint32 x, qint32 y)
{
    Q_UNUSED(control);
    Q_UNUSED(x);
    Q_UNUSED(y);
    BeginDelivery();
}
