// SPDX-License-Identifier: GPL-3.0-or-later
// The message window as the application makes it: its members, their
// states, the new document, the changed flag, the choosers, the focus
// order, the menu commands and closing.
#include "messagewindow_helper.h"

#include "core/CorePreferences.h"
#include "message_window/layout/MessageWindowLayout.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "ui/layout/WindowContentSize.h"
#include "ui/window_services/WindowStateStore.h"

#include <QTest>

using namespace MessageWindowTest;

namespace {

// Index of a control that is not part of a control array; focusOrder prints such controls by bare
// name, the others as name[index].
constexpr qint32 kPlain = ControlRegistry::NoIndex;

// Reads one named aspect of a control as a QVariant by trying the control's classes in turn; an
// unknown aspect, or a text or value request no listed class answers, yields an invalid QVariant.
QVariant aspectOf(QObject *control, const QString &aspect)
{
    // Used only by the enabled and shown aspects, which apply to any widget.
    auto *widget = qobject_cast<QWidget *>(control);
    if (aspect == QLatin1String("enabled"))
        return widget->isEnabled();
    // Uses the control's own hidden flag rather than isVisible, because statesAfterCreation never
    // shows its window and isVisible would then report every control as not visible.
    if (aspect == QLatin1String("shown"))
        return !widget->isHidden();
    if (aspect == QLatin1String("text")) {
        // The branches run in order and the first matching class wins; the qualified
        // QLabel::text() call skips any override fw::Label declares and reads the label's stored
        // text.
        if (auto *label = qobject_cast<fw::Label *>(control))
            return label->QLabel::text();
        if (auto *piece = qobject_cast<UtilityButtonBar *>(control))
            return piece->Caption();
        if (auto *field = qobject_cast<QLineEdit *>(control))
            return field->text();
        if (auto *box = qobject_cast<QComboBox *>(control))
            return box->currentText();
        if (auto *area = qobject_cast<TextAreaUndo *>(control))
            return area->Text();
        if (auto *chooser = qobject_cast<PopupCanvasTVX *>(control))
            return chooser->CurrentText();
    }
    if (aspect == QLatin1String("value")) {
        // Covers check boxes and radio buttons alike, giving their checked state; for a page panel
        // the value is the page number shown.
        if (auto *box = qobject_cast<QAbstractButton *>(control))
            return box->isChecked();
        if (auto *panel = qobject_cast<fw::PagePanel *>(control))
            return panel->Value();
    }
    if (aspect == QLatin1String("row")) {
        if (auto *list = qobject_cast<SidebarListbox *>(control))
            return list->ListIndex();
        // Any control that is not a SidebarListbox is read as a combo box, whose current index is
        // -1 when nothing is chosen.
        return qobject_cast<QComboBox *>(control)->currentIndex();
    }
    if (aspect == QLatin1String("rows")) {
        if (auto *list = qobject_cast<SidebarListbox *>(control))
            return list->ListCount();
        return qobject_cast<QComboBox *>(control)->count();
    }
    if (aspect == QLatin1String("length"))
        return qobject_cast<QLineEdit *>(control)->maxLength();
    // Timer aspects return the raw mode and period numbers the data rows compare against.
    if (aspect == QLatin1String("mode"))
        return qobject_cast<Timer *>(control)->mode();
    if (aspect == QLatin1String("period"))
        return qobject_cast<Timer *>(control)->period();
    return QVariant();
}

// Appends one row in the column order statesAfterCreation_data declares, name, index, aspect,
// expected; bools, ints and strings turn into the QVariant column implicitly.
void addState(const char *row, const char *name, qint32 index, const char *aspect, const QVariant &expected)
{
    QTest::newRow(row) << QString::fromLatin1(name) << index << QString::fromLatin1(aspect) << expected;
}

// The controls that take the keyboard focus, in the order the Tab key
// passes them, of the page (or container) they lie in.
QStringList focusOrder(wndMessage *window, QWidget *page)
{
    QStringList order;
    // The walk starts after the content area and stops once the chain leads back to it, so each
    // widget in the chain is looked at once.
    QWidget *widget = window->contentArea();
    do {
        widget = widget->nextInFocusChain();
        // Keeps only direct children of the page, with the TabFocus bit set (Tab or Strong focus)
        // and enabled, so controls disabled at creation drop out of the order.
        if (widget->parentWidget() != page || !(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled())
            continue;
        const qint32 index = ControlRegistry::controlIndex(widget);
        const QString name = widget->objectName();
        // Only widgets the registry returns for their own name and index are listed, which leaves
        // out inner widgets of composite controls that share the page as parent.
        if (window->controlRegistry().byNameIndex(name, index) == widget)
            order.append(index == kPlain ? name : QStringLiteral("%1[%2]").arg(name).arg(index));
    } while (widget != window->contentArea());
    return order;
}

} // namespace

// Records the menu commands that reach the window.
class ProbeWindow : public wndMessage
{
public:
    // Command names in the order their handlers ran, compared as a whole list by
    // menuCommandsReachTheWindow.
    QStringList commands;

protected:
// Each override records its command name and returns true without calling the base handler, so no
// save dialog, formatting or closing actually happens.
#define QM_PROBE(name)                                                                                                 \
    bool _##name##_Action() override                                                                                   \
    {                                                                                                                  \
        commands.append(QStringLiteral(#name));                                                                        \
        return true;                                                                                                   \
    }
    // Keep this list in the same order as the names list in menuCommandsReachTheWindow, since the
    // recorded commands are compared in order.
    QM_PROBE(FileSave)
    QM_PROBE(FileSaveAs)
    QM_PROBE(FileDeliverMessage)
    QM_PROBE(FormatBold)
    QM_PROBE(FormatItalic)
    QM_PROBE(FormatUnderline)
    QM_PROBE(FormatBigger)
    QM_PROBE(FormatSmaller)
    QM_PROBE(FormatAlignLeft)
    QM_PROBE(FormatAlignCenter)
    QM_PROBE(FormatAlignRight)
    QM_PROBE(FormatTextColor)
    QM_PROBE(FormatTextSize)
    QM_PROBE(FormatBackgroundColor)
    QM_PROBE(FormatShowFonts)
    QM_PROBE(DebugLineBreakAnalysis)
    QM_PROBE(WindowMinimize)
    QM_PROBE(WindowZoom)
    QM_PROBE(FileClose)
    QM_PROBE(ViewHideShowToolbar)
    QM_PROBE(ViewCustomizeToolbar)
#undef QM_PROBE
};

namespace {

// One edit of the kinds editsMarkTheDocumentChanged_data lists.
void performEdit(wndMessage *window, const QString &what)
{
    // Every string must match a row of editsMarkTheDocumentChanged_data; an unknown one does
    // nothing and the changed test then fails. Each value differs from the new-document default:
    // plain text starts on, styled mode 0 is on, priority starts at index 2, attachment mode
    // starts at 0, the SMTP port starts at 25, and index 4 is the last of the five encryption
    // rows.
    if (what == QLatin1String("plain text box"))
        window->chkIncludePlainText()->setValue(false);
    else if (what == QLatin1String("coded mode"))
        window->radStyledMode(1)->setValue(true);
    else if (what == QLatin1String("subject"))
        QTest::keyClicks(window->txtSubject(), QStringLiteral("Hi"));
    else if (what == QLatin1String("priority"))
        window->popPriority()->setListIndex(0);
    else if (what == QLatin1String("coded body"))
        window->txtMessageCodedHTML()->AppendText(QStringLiteral("<p>"));
    else if (what == QLatin1String("Cc"))
        window->txtCC()->setText(QStringLiteral("a@example.com"));
    else if (what == QLatin1String("attachment mode"))
        window->radAttachmentMode(2)->setValue(true);
    else if (what == QLatin1String("header cell"))
        window->lstAdditionalHeaders()->on.CellAction(0, 1);
    else if (what == QLatin1String("SMTP port"))
        window->txtSMTPPort()->setText(QStringLiteral("587"));
    else if (what == QLatin1String("SMTP encryption"))
        window->popSMTPEncryption()->setListIndex(4);
    else if (what == QLatin1String("status text"))
        window->cmbMailScopeStatusFilter()->setText(QStringLiteral("Unsubscribe"));
    else if (what == QLatin1String("UTF-8"))
        window->chkSupportUTF8()->setValue(true);
    else if (what == QLatin1String("range box"))
        window->chkMailScopeRangeLimit()->setValue(true);
    else if (what == QLatin1String("recipients chosen again")) {
        // The answer is queued before the popup opens; the new document already uses My
        // Recipients, so choosing it again must still count as an edit.
        answerNextMenu(QStringLiteral("My Recipients"));
        window->popRecipientList()->HandlePopupMenu(0, 0);
    }
}

} // namespace

// Each test builds its own window; initTestCase sets up the shared environment once, and cleanup
// closes every window after each test so none is left open for the next.
class TestMessageWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUp(); }
    void cleanup() { closeAll(); }

    // Right after construction every member exists and the window is
    // hidden at its design size with page 1 shown.
    void constructionMakesEveryMember()
    {
        // A bare construction without showing the window or calling ConfigureControls, so every
        // check below sees the state the constructor alone leaves behind.
        wndMessage window;
        // The count is exact, so adding or removing a member of the window means changing this
        // number as well.
        QCOMPARE(window.controlRegistry().count(), qsizetype(193));
        for (const MessageWindowLayout::Member &member : MessageWindowLayout::members())
            QVERIFY2(window._ControlByNameIndex(member.row.name, member.row.index), qPrintable(member.row.label()));
        QVERIFY(window.isHidden());
        QCOMPARE(window.windowTitle(), QString());
        // The design size is 656 by 643 while the minimum keeps the width and lowers the height to
        // 450, so the window can only shrink vertically.
        QCOMPARE(WindowContentSize::of(&window)->contentSize(), QSize(656, 643));
        QCOMPARE(WindowContentSize::of(&window)->contentMinimum(), QSize(656, 450));
        QCOMPARE(window.panMain()->Value(), 0);
        // Page 6 of the main panel has no children.
        QVERIFY(window.panMain()->page(6)->children().isEmpty());
        // Not yet configured: no lists, no list chosen.
        QVERIFY(window.AddressLists.isEmpty());
        QCOMPARE(window.currentRecipientListID(), 0);
        QVERIFY(!window.xCurrentAddressListRef);
        // Checks the ends of two control arrays: lblBigInfo has index 0 but no index 29, and
        // radAttachmentMode reaches index 2, matching the three radios in the Attachments focus
        // order.
        QVERIFY(window.lblBigInfo(0) && !window.lblBigInfo(29) && window.radAttachmentMode(2));
    }

    // Column order must match addState, which fills name, index, aspect and expected in that
    // sequence.
    void statesAfterCreation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint32>("index");
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<QVariant>("expected");
        addState("Remove off", "cvsAttachmentsRemove", kPlain, "enabled", false);
        addState("Reveal off", "cvsAttachmentsReveal", kPlain, "enabled", false);
        addState("Add on", "cvsAttachmentsAdd", kPlain, "enabled", true);
        addState("Remove Broken on", "btnAttachmentsRemoveBroken", kPlain, "enabled", true);
        addState("header Edit off", "btnHeaderEdit", kPlain, "enabled", false);
        addState("header Remove off", "btnHeaderRemove", kPlain, "enabled", false);
        addState("list Create on", "btnAddressListsCreate", kPlain, "enabled", true);
        addState("list Edit off", "btnAddressListsEdit", kPlain, "enabled", false);
        addState("record tools off", "btnAddressListRecord_Menu", kPlain, "enabled", false);
        addState("record Export off", "btnVariableListRecord_Export", kPlain, "enabled", false);
        addState("variable Create on", "btnVariableListsCreate", kPlain, "enabled", true);
        addState("address wheel hidden", "arwAddressListLoading", kPlain, "shown", false);
        addState("variable wheel hidden", "arwVariableListLoading", kPlain, "shown", false);
        // Both record counters show their empty text right after creation, before any list is
        // loaded.
        addState("address count", "cvsBookStatusBar", kPlain, "text", QStringLiteral("0 records"));
        addState("variable count", "cvsVariableStatusBar", kPlain, "text", QStringLiteral("0 records"));
        addState("first section", "lstDeliver", kPlain, "row", 0);
        addState("five sections", "lstDeliver", kPlain, "rows", 5);
        addState("SMTP pane", "panDeliver", kPlain, "value", 0);
        addState("last delivery", "lblLastDelivery", kPlain, "text", QStringLiteral("Last Delivery: Never"));
        addState("17 status rows", "cmbMailScopeStatusFilter", kPlain, "rows", 17);
        // The status filter holds 17 rows yet none is chosen, so its index reads -1 and its text
        // is empty.
        addState("no status chosen", "cmbMailScopeStatusFilter", kPlain, "row", -1);
        addState("status text", "cmbMailScopeStatusFilter", kPlain, "text", QString());
        addState("status off", "cmbMailScopeStatusFilter", kPlain, "enabled", false);
        addState("range start off", "txtMailScopeRangeStart", kPlain, "enabled", false);
        addState("range end off", "txtMailScopeRangeEnd", kPlain, "enabled", false);
        addState("unlimited off", "chkMailScopeRangeUnlimitedEnd", kPlain, "enabled", false);
        addState("per connection off", "txtMailingScopeMsgsPerSMTPConnection", kPlain, "enabled", false);
        addState("pause off", "txtMailingPauseBeforeNextConnection", kPlain, "enabled", false);
        // The maximum lengths of these fields are set in the constructor, not by
        // ConfigureControls.
        addState("port 5 digits", "txtSMTPPort", kPlain, "length", 5);
        addState("range 8 digits", "txtMailScopeRangeEnd", kPlain, "length", 8);
        addState("per connection 9 digits", "txtMailingScopeMsgsPerSMTPConnection", kPlain, "length", 9);
        addState("scroll bar inert", "scrollHorizVisualHTML", kPlain, "enabled", false);
        // Rows that name an array member pass its index; the others pass kPlain.
        addState("drag hint dimmed", "lblSmallInfo", 1, "enabled", false);
        addState("doubled ampersand", "lblBigInfo", 13, "text", QStringLiteral("Bounces & Replies"));
        addState("no radio on", "radAttachmentMode", 0, "value", false);
        addState("no type rows", "popType", kPlain, "rows", 0);
        addState("pane timer off", "tmrChangePaneCheck", kPlain, "mode", 0);
        addState("pane timer period", "tmrChangePaneCheck", kPlain, "period", 50);
        // Started by the filter's wake-ups only, for one tick at once.
        addState("load timer off", "tmrLoadVariableListRecords", kPlain, "mode", 0);
        addState("load timer period", "tmrLoadVariableListRecords", kPlain, "period", 0);
        addState("framework toolbar hidden", "xToolbarFW", kPlain, "shown", false);
    }

    // Each row looks its control up in a fresh, unshown window, so only constructor state is
    // tested.
    void statesAfterCreation()
    {
        QFETCH(QString, name);
        QFETCH(qint32, index);
        QFETCH(QString, aspect);
        QFETCH(QVariant, expected);
        wndMessage window;
        QObject *control = window._ControlByNameIndex(name, index);
        QVERIFY(control);
        QCOMPARE(aspectOf(control, aspect), expected);
    }

    // openNewWindow gives a shown, configured window with no file behind it, unlike the bare
    // construction above.
    void aNewDocument()
    {
        wndMessage *window = openNewWindow();
        QVERIFY(window->isVisible());
        QVERIFY(!window->ContentsChanged);
        QVERIFY(window->GetWindowFileTVX().isNull());
        // The lists, numbered from 1, the first two the recipients and
        // senders.
        QCOMPARE(window->AddressLists.size(), 2);
        // List IDs start at 1: the recipients list gets 1 and the senders list 2, and both
        // choosers show those lists by name.
        QCOMPARE(window->AddressLists.at(0)->Name, QStringLiteral("My Recipients"));
        QCOMPARE(window->currentRecipientListID(), 1);
        QCOMPARE(window->currentSenderListID(), 2);
        QCOMPARE(window->popRecipientList()->CurrentText(), QStringLiteral("My Recipients"));
        QCOMPARE(window->popSenderList()->CurrentText(), QStringLiteral("My Senders"));
        QCOMPARE(window->VariableLists.size(), 1);
        QCOMPARE(window->VariableLists.at(0)->Name, QStringLiteral("My Variable List"));
        QCOMPARE(window->VariableLists.at(0)->UniqueID, 1);
        QVERIFY(!window->xCurrentVariableListRef);
        QCOMPARE(window->lstAddressLists()->ListCount(), 2);
        // List rows carry the list's UniqueID as their tag, so row 1 holds the senders list with
        // ID 2, and no row starts selected.
        QCOMPARE(window->lstAddressLists()->RowTag(1), QVariant(2));
        QCOMPARE(window->lstAddressLists()->ListIndex(), -1);
        QCOMPARE(window->lstVariableLists()->Cell(0, 0), QStringLiteral("My Variable List"));
        // The bodies and the editor shown.
        QCOMPARE(
            window->txtMessageCodedHTML()->Text(),
            QStringLiteral("<html>\n<head>\n<title>Quillmarsh Mailing</title>\n</head>\n\n<body>\n</body>\n</html>"));
        // The template body is filled without leaving an undo step, so the first Undo cannot
        // remove it.
        QVERIFY(!window->txtMessageCodedHTML()->document()->isUndoAvailable());
        QCOMPARE(window->CurrentMessageViewMode, 0);
        QCOMPARE(window->popViewMode()->CurrentText(), QStringLiteral("Visual HTML"));
        QCOMPARE(window->panViewMode()->Value(), 0);
        // The settings.
        QVERIFY(window->chkIncludePlainText()->Value() && window->chkIncludeStyledText()->Value());
        QVERIFY(window->radStyledMode(0)->Value());
        QVERIFY(!window->chkRandomSender()->Value());
        QCOMPARE(window->popPriority()->currentText(), QStringLiteral("Normal"));
        // Normal sits at index 2 of the priority list, which is why performEdit picks index 0 to
        // make a change.
        QCOMPARE(window->popPriority()->ListIndex(), 2);
        QCOMPARE(window->popType()->ListIndex(), 0);
        QCOMPARE(window->popType()->ListCount(), 6);
        QCOMPARE(window->popSMTPEncryption()->ListCount(), 5);
        QVERIFY(window->radAttachmentMode(0)->Value());
        QCOMPARE(window->txtSMTPPort()->text(), QStringLiteral("25"));
        QCOMPARE(window->txtPOP3Port()->text(), QStringLiteral("110"));
        QCOMPARE(window->popSMTPEncryption()->currentText(), QStringLiteral("None"));
        QCOMPARE(window->popPOP3Encryption()->currentText(), QStringLiteral("None"));
        QCOMPARE(window->txtMailingScopeMsgsPerSMTPConnection()->text(), QStringLiteral("25"));
        QCOMPARE(window->txtMailingPauseBeforeNextConnection()->text(), QStringLiteral("60"));
        QCOMPARE(window->txtMailScopeRangeStart()->text(), QStringLiteral("25"));
        QCOMPARE(window->txtMailScopeRangeEnd()->text(), QStringLiteral("1000"));
        // "unlimited" is on, but only the range box enables it.
        QVERIFY(window->chkMailScopeRangeUnlimitedEnd()->Value());
        QVERIFY(!window->chkMailScopeRangeUnlimitedEnd()->isEnabled());
        QVERIFY(!window->txtMailScopeRangeEnd()->isEnabled());
        QCOMPARE(window->txtCC()->placeholderText(), QStringLiteral("\"First Last\" <first.last@example.com>"));
        QCOMPARE(window->lblLastDelivery()->QLabel::text(), QStringLiteral("Last Delivery: Never"));
        // The section icons opened with the window.
        QVERIFY(window->cvsIconMessageFormat()->BackdropTVX());
        QVERIFY(window->cvsIconImportantNotice()->BackdropTVX());
    }

    // A file that cannot be read gives a new document without a file and
    // with the title the window was made with.
    void aFileThatCannotBeReadGivesANewDocument()
    {
        // Built by hand instead of through openNewWindow so ConfigureControls can be given a
        // folder, here the test data directory, rather than a readable file.
        auto *window = new wndMessage;
        window->SetupToolbar();
        LogRecorder recorder;
        window->ConfigureControls(FolderItem(QStringLiteral(QM_TEST_DATA_DIR)));
        // Exactly one alert is logged, ending in "could not be read.", and the window carries on
        // as a new document.
        QCOMPARE(recorder.alerts().size(), 1);
        QVERIFY(recorder.alerts().first().contains(QStringLiteral(" could not be read.")));
        QVERIFY(window->GetWindowFileTVX().isNull());
        QCOMPARE(window->windowTitle(), QString());
        QCOMPARE(window->AddressLists.size(), 2);
        QVERIFY(!window->ContentsChanged);
    }

    // Every edit marks the document changed, once it is filled.
    void editsMarkTheDocumentChanged_data()
    {
        // Each row name doubles as the edit name performEdit matches, so both lists must stay in
        // step.
        QTest::addColumn<QString>("what");
        for (const char *what : {"plain text box", "coded mode", "subject", "priority", "coded body", "Cc",
                                 "attachment mode", "header cell", "SMTP port", "SMTP encryption", "status text",
                                 "UTF-8", "range box", "recipients chosen again"}) {
            QTest::newRow(what) << QString::fromLatin1(what);
        }
    }

    void editsMarkTheDocumentChanged()
    {
        QFETCH(QString, what);
        wndMessage *window = openNewWindow();
        // The new document starts unchanged, so the flag seen afterwards comes from the edit
        // alone.
        QVERIFY(!window->ContentsChanged);
        performEdit(window, what);
        QVERIFY(window->ContentsChanged);
    }

    // The same edits made while the window fills itself leave it unchanged.
    void editsWhileFillingLeaveItUnchanged_data() { editsMarkTheDocumentChanged_data(); }
    void editsWhileFillingLeaveItUnchanged()
    {
        QFETCH(QString, what);
        wndMessage *window = openNewWindow();
        // whileAssigningValues runs the edit with the assigning state set, which suppresses the
        // changed flag.
        window->whileAssigningValues([&] { performEdit(window, what); });
        // The assigning state must be cleared again after the callback, or every later user edit
        // would also be ignored.
        QVERIFY(!window->assigningValues());
        QVERIFY(!window->ContentsChanged);
    }

    void theViewModeIsNoPartOfTheDocument()
    {
        wndMessage *window = openNewWindow();
        // The queued answer picks Plain Text, the third mode, so CurrentMessageViewMode becomes 2
        // and the view panel turns to page 2.
        answerNextMenu(QStringLiteral("Plain Text"));
        window->popViewMode()->HandlePopupMenu(10, 20);
        // lastMenu records the items offered, with an asterisk marking the current one.
        QCOMPARE(lastMenu(), (QStringList{"*Visual HTML", "Coded HTML", "Plain Text"}));
        QCOMPARE(window->CurrentMessageViewMode, 2);
        QCOMPARE(window->panViewMode()->Value(), 2);
        QCOMPARE(window->popViewMode()->CurrentText(), QStringLiteral("Plain Text"));
        // An empty answer dismisses the menu, and the mode stays at 2.
        answerNextMenu(QString());
        window->popViewMode()->HandlePopupMenu(10, 20);
        QCOMPARE(window->CurrentMessageViewMode, 2);
        // Switching views never marks the document changed.
        QVERIFY(!window->ContentsChanged);
    }

    // The list choosers offer the lists by name, the current one checked.
    void listChoosers()
    {
        wndMessage *window = openNewWindow();
        auto zeta = std::make_shared<QMAddressList>();
        zeta->Name = QStringLiteral("Zeta");
        // The new ID is one above the highest in use: the new document holds IDs 1 and 2, so Zeta
        // gets 3 and, once it is in the list, alpha gets 4.
        zeta->UniqueID = window->ReturnNewAddressListUID();
        // Zeta goes in front and alpha at the end so the menu order can only come from sorting by
        // name.
        window->AddressLists.prepend(zeta);
        auto alpha = std::make_shared<QMAddressList>();
        alpha->Name = QStringLiteral("alpha");
        alpha->UniqueID = window->ReturnNewAddressListUID();
        window->AddressLists.append(alpha);
        QCOMPARE(alpha->UniqueID, 4);

        answerNextMenu(QStringLiteral("alpha"));
        window->popSenderList()->HandlePopupMenu(0, 0);
        // None and a separator come first, then the names sorted without regard to case: a plain
        // code order would put lowercase alpha after Zeta.
        QCOMPARE(lastMenu(), (QStringList{"None", "-", "alpha", "My Recipients", "*My Senders", "Zeta"}));
        QCOMPARE(window->currentSenderListID(), 4);
        QCOMPARE(window->popSenderList()->CurrentText(), QStringLiteral("alpha"));
        // Choosing a different sender list marks the document changed.
        QVERIFY(window->ContentsChanged);

        answerNextMenu(QStringLiteral("None"));
        window->popRecipientList()->HandlePopupMenu(0, 0);
        // None maps to the ID -1.
        QCOMPARE(window->currentRecipientListID(), -1);
        QCOMPARE(window->popRecipientList()->CurrentText(), QStringLiteral("None"));
        // Reopening the chooser checks that None now carries the current mark.
        window->popRecipientList()->HandlePopupMenu(0, 0);
        QCOMPARE(lastMenu().first(), QStringLiteral("*None"));
    }

    // A bare window has no lists, so both ID counters start at 1.
    void listNumbers()
    {
        wndMessage window;
        QCOMPARE(window.ReturnNewAddressListUID(), 1);
        QCOMPARE(window.ReturnNewVariableListUID(), 1);
        // IDs may repeat and arrive out of order; the next ID is highest plus one, 7 + 1 = 8, not
        // the list count plus one.
        for (qint32 uid : {7, 3, 7}) {
            auto list = std::make_shared<QMAddressList>();
            list->UniqueID = uid;
            window.AddressLists.append(list);
        }
        QCOMPARE(window.ReturnNewAddressListUID(), 8);
        // Lookup gives the first position holding the ID, so the duplicate 7 at position 2 is
        // never returned.
        QCOMPARE(window.ReturnAddressListPosFromUID(7), 0);
        // An ID no list holds gives -1, as does any ID while the variable lists are empty.
        QCOMPARE(window.ReturnAddressListPosFromUID(5), -1);
        QCOMPARE(window.ReturnVariableListPosFromUID(1), -1);
    }

    void focusOrderOfEachPage_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        // The order follows the Tab chain rather than names: chkRandomSender falls between the two
        // radStyledMode radios.
        QTest::newRow("Design") << "panMain" << 0 << QStringList{"chkIncludePlainText", "chkIncludeStyledText",
                                                                 "radStyledMode[0]",    "chkRandomSender",
                                                                 "radStyledMode[1]",    "txtSubject",
                                                                 "popPriority",         "popType"};
        QTest::newRow("visual editor") << "panViewMode" << 0 << QStringList{"txtMessageVisualHTML"};
        QTest::newRow("Attachments") << "panMain" << 1
                                     << QStringList{"radAttachmentMode[0]", "radAttachmentMode[1]",
                                                    "radAttachmentMode[2]", "lstMessageAttachments"};
        QTest::newRow("Advanced") << "panMain" << 2
                                  << QStringList{"txtCC",         "txtBCC",           "txtReplyTo",
                                                 "txtReturnPath", "txtReturnReceipt", "lstAdditionalHeaders"};
        QTest::newRow("Deliver") << "panMain" << 3 << QStringList{"lstDeliver"};
        // panDeliver page 0; the port, username and password fields sit between the server and the
        // encryption chooser.
        QTest::newRow("SMTP") << "panDeliver" << 0
                              << QStringList{"cmbSMTPServer",
                                             "txtSMTPPort",
                                             "popSMTPEncryption",
                                             "txtSMTPUsername",
                                             "txtSMTPPassword",
                                             "chkMailingScopeLimitMsgsPerSMTPConnection",
                                             "chkMailingPauseBeforeNextConnection"};
        // Only the two check boxes appear because the status filter and range fields they control
        // start disabled.
        QTest::newRow("Mailing Scope") << "panDeliver" << 2
                                       << QStringList{"chkMailScopeStatusFilter", "chkMailScopeRangeLimit"};
        QTest::newRow("Address Lists") << "panMain" << 4 << QStringList{"lstAddressLists", "lstAddressList_Records"};
    }

    // An unshown, unconfigured window; the container is looked up by name and one of its pages is
    // handed to focusOrder.
    void focusOrderOfEachPage()
    {
        QFETCH(QString, container);
        QFETCH(int, page);
        QFETCH(QStringList, order);
        wndMessage window;
        auto *panel = qobject_cast<fw::PagePanel *>(window._ControlByName(container));
        QCOMPARE(focusOrder(&window, panel->page(page)), order);
    }

    // Every command the window answers reaches its handler through the menu
    // bar while the window is the active one.
    void menuCommandsReachTheWindow()
    {
        // The probe window is configured with an empty FolderItem and must finish its placement
        // before it is activated, since menu commands go to the active window.
        auto *window = new ProbeWindow;
        window->SetupToolbar();
        window->ConfigureControls(FolderItem());
        QTRY_VERIFY(!window->isBeingPlaced());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QStringList names = {"FileSave",
                                   "FileSaveAs",
                                   "FileDeliverMessage",
                                   "FormatBold",
                                   "FormatItalic",
                                   "FormatUnderline",
                                   "FormatBigger",
                                   "FormatSmaller",
                                   "FormatAlignLeft",
                                   "FormatAlignCenter",
                                   "FormatAlignRight",
                                   "FormatTextColor",
                                   "FormatTextSize",
                                   "FormatBackgroundColor",
                                   "FormatShowFonts",
                                   "DebugLineBreakAnalysis",
                                   "WindowMinimize",
                                   "WindowZoom",
                                   "FileClose",
                                   "ViewHideShowToolbar",
                                   "ViewCustomizeToolbar"};
        fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
        for (const QString &name : names)
            QVERIFY2(menus.dispatch(menus.item(name)), qPrintable(name));
        // The same names in the same order prove each item reached its own handler exactly once.
        QCOMPARE(window->commands, names);
    }

    // Save follows the changed flag, Save As and Deliver Message are always
    // there; the Format items follow the focused editor.
    void menuEnabling()
    {
        wndMessage *window = openNewWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
        // Enabling is recomputed only by this pass, so each change is followed by a new pass
        // before items are checked.
        menus.runEnablingPass();
        QVERIFY(!menus.item(QStringLiteral("FileSave"))->isEnabled());
        // The flag is set directly rather than through an edit, so only Save's link to it is
        // tested.
        window->ContentsChanged = true;
        menus.runEnablingPass();
        QVERIFY(menus.item(QStringLiteral("FileSave"))->isEnabled());
        QVERIFY(menus.item(QStringLiteral("FileSaveAs"))->isEnabled());
        QVERIFY(menus.item(QStringLiteral("FileDeliverMessage"))->isEnabled());
        // With no editor focused, the Format items stay disabled.
        for (const char *name : {"FormatBold", "FormatShowFonts"})
            QVERIFY2(!menus.item(QString::fromLatin1(name))->isEnabled(), name);
        window->txtMessageCodedHTML()->setFocus();
        // Focus arrives through the event loop, so the test waits for the editor's HasFocus before
        // the next pass.
        QTRY_VERIFY(window->txtMessageCodedHTML()->HasFocus);
        menus.runEnablingPass();
        QVERIFY(menus.item(QStringLiteral("FormatBold"))->isEnabled());
        QVERIFY(menus.item(QStringLiteral("FormatShowFonts"))->isEnabled());
        QVERIFY(!menus.item(QStringLiteral("FormatAlignLeft"))->isChecked());
        // Deliver Mail checks the new mailing first: its plain text is empty.
        MessageBoxRecorder boxes;
        // Pushing Deliver Mail in a new document hits the plain text check, because plain text is
        // on by default and its body is empty; exactly one message box is expected.
        window->btnDeliverMail()->Push();
        QCOMPARE(boxes.texts, QStringList{QStringLiteral(
                                  "Cannot deliver mail as plain text content was flagged for inclusion but none was "
                                  "specified.\n\nPlease go back to the Design pane and either disable the plain text "
                                  "option, or create plain text message content.")});
    }

    // Closing keeps the window's place, size and pane; a second window
    // takes only the size.
    void closingKeepsTheWindowsState()
    {
        wndMessage *first = openNewWindow();
        // The toolbar button turns the main panel to page 1; the switch is waited for because it
        // may not happen at once.
        first->xToolbar()->ButtonPressed(QStringLiteral("btnAttachments"));
        QTRY_COMPARE(first->panMain()->Value(), 1);
        first->setLeft(140);
        first->setTop(120);
        WindowContentSize::of(first)->setContentHeight(600);
        // Size is taken before closing, after the content height was set to 600.
        const QSize size(first->Width(), first->Height());
        first->close();
        // The state is read back from the WindowMessage preferences entry, where the height is
        // stored as text.
        const WindowPrefs saved = CoreBasicUI::GetPrefsWindowValue(QStringLiteral("WindowMessage"));
        QCOMPARE(saved.LastPanel, 1);
        QCOMPARE(saved.Height, QString::number(size.height()));

        wndMessage *only = openNewWindow();
        // With no other message window open, the next one takes both the saved size and the saved
        // place, but starts on page 0.
        QCOMPARE(QSize(only->Width(), only->Height()), size);
        QCOMPARE(QPoint(only->Left(), only->Top()), QPoint(140, 120));
        // Every window opens on the Design pane.
        QCOMPARE(only->panMain()->Value(), 0);
        // Moving the open window away from the saved place means a match at 140, 120 below could
        // only come from the preferences.
        only->setLeft(400);
        // A second window opened while one is still open takes the saved size but a different
        // place.
        wndMessage *second = openNewWindow();
        QCOMPARE(QSize(second->Width(), second->Height()), size);
        QVERIFY(QPoint(second->Left(), second->Top()) != QPoint(140, 120));
    }
};

// Creates the application object and runs every private slot of TestMessageWindow as a test
// function.
QTEST_MAIN(TestMessageWindow)
#include "tst_messagewindow.moc"
