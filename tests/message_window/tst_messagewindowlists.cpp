// SPDX-License-Identifier: GPL-3.0-or-later
// The two list pages of the real message window, offscreen: the sidebars
// and their delete questions, the record table loading in batches under
// each search scope, reloads while loading, the record tools through their
// menu, and the windows of other libraries opened through their factories.
#include "messagewindow_helper.h"

#include "message_dialogs/wndAddressListEdit.h"
#include "message_dialogs/wndAddressListRecordEdit.h"
#include "message_dialogs/wndVariableListEdit.h"
#include "message_dialogs/wndVariableListRecordEdit.h"
#include "message_window/records/RecordTools.h"
#include "ui/bars/BluebarTVX.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace MessageWindowTest;

namespace {

// A list of `count` records: every third a "Sent", every fifth "Bounced";
// one custom field "Town".
QMAddressListRef bigList(int count)
{
    // The list is made before its records because each record is constructed with a reference to
    // the list it belongs to.
    auto list = std::make_shared<QMAddressList>();
    list->Name = QStringLiteral("Big");
    list->ExtraFieldNames = {QStringLiteral("Town")};
    QList<QMContactEntryRef> records;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<QMContactEntry>(*list);
        // Odd indexes are "Åsa" and even ones "Bob", so record 5 reads "Åsa" and row 5 of an
        // unsorted table shows it.
        record->FirstName = i % 2 ? QStringLiteral("Åsa") : QStringLiteral("Bob");
        record->LastName = QStringLiteral("Lee%1").arg(i);
        // Only multiples of 7 get a company, so most records leave that column empty.
        record->CompanyName = i % 7 == 0 ? QStringLiteral("Acme") : QString();
        record->EMailAddress = QStringLiteral("p%1@x%2.org").arg(i).arg(i % 4);
        // Bounced is tested before Sent, so a multiple of 15 is Bounced. Of indexes 0 to 9, 0 and
        // 5 are Bounced and 3, 6 and 9 are Sent. A list of 300 has 60 Bounced records and a list
        // of 30 has 6.
        record->Status = i % 5 == 0 ? QStringLiteral("Bounced") : (i % 3 == 0 ? QStringLiteral("Sent") : QStringLiteral("Ready"));
        // The custom value follows the same parity as the first name: odd records are in "Oslo",
        // even ones in "Bergen".
        record->ExtraFieldValues.insert(QStringLiteral("Town"), i % 2 ? QStringLiteral("Oslo") : QStringLiteral("Bergen"));
        records.append(record);
    }
    // All records are handed over in one call rather than appended one by one.
    list->appendNewRecords(records);
    return list;
}

// Names that sort with ties, in several cases and scripts; "Town" holds
// numbers beside empty values.
const QStringList kSortNames = {"Lee", "lee", "Øster", "Ängström", "müller", "Müller", "", "O'Brien", "zoë", "Zoe",
                                "åsa", "Åsa", "ab", "Ab"};

// Builds a list meant to stress sorting. It has many equal keys, mixed case, non-ASCII letters, an
// empty name, and numbers stored as text.
QMAddressListRef sortingList(int count)
{
    auto list = std::make_shared<QMAddressList>();
    list->Name = QStringLiteral("Sorting");
    list->ExtraFieldNames = {QStringLiteral("Town")};
    QList<QMContactEntryRef> records;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<QMContactEntry>(*list);
        // With 14 names, (i * 7) % 14 is 0 for even i and 7 for odd i, so first names alternate
        // between "Lee" and "O'Brien". That gives large blocks of ties.
        record->FirstName = kSortNames.at((i * 7) % kSortNames.size());
        // Last names run through all 14 entries in turn, including the empty one at index 6.
        record->LastName = kSortNames.at(i % kSortNames.size());
        record->EMailAddress = QStringLiteral("p%1@x%2.org").arg(i).arg(i % 4);
        record->Status = i % 5 == 0 ? QStringLiteral("Bounced") : QStringLiteral("Ready");
        // Town is empty when i is a multiple of 3 and otherwise holds i % 11 as text. For example,
        // record 4 gets "4", record 13 gets "2" and record 12 gets "". The values "10" and "2"
        // test whether the column sorts as text or as numbers.
        record->ExtraFieldValues.insert(QStringLiteral("Town"), i % 3 ? QString::number(i % 11) : QString());
        records.append(record);
    }
    list->appendNewRecords(records);
    return list;
}

// What the table shows as a list that holds its own rows would: the
// records that pass the search, in list order, then sorted as the table
// is. Answers their positions.
QList<int> filteredThenSorted(SidebarListbox *table, const QMAddressList &list, const QString &text)
{
    // A detached list box serves as the reference, so its sort is the same sort code the window's
    // table uses.
    SidebarListbox reference;
    // The reference gets the table's column count, so a custom field column exists in both when
    // the sort column is one of them.
    reference.ColumnCount(table->ColumnCount());
    for (qsizetype i = 0; i < list.Records.size(); ++i) {
        const QMContactEntry &record = *list.Records.at(i);
        // Cell 0 holds the record's index so the sorted order can be read back as positions. The
        // remaining cells mirror the table's columns.
        QStringList cells = {QString::number(i), record.FirstName, record.LastName, record.CompanyName,
                             record.EMailAddress, record.Status};
        for (const QString &name : list.ExtraFieldNames)
            cells.append(record.ExtraFieldValues.value(name));
        // The searched text joins every visible cell except the index, plus the full name, with
        // newlines. A search string without a newline therefore matches inside one field only.
        const QString searched = (cells.mid(1) + QStringList{record.GetFullName()}).join(QLatin1Char('\n'));
        // An empty search keeps every record.
        if (!text.isEmpty() && !searched.contains(text, Qt::CaseInsensitive))
            continue;
        reference.AddRow(cells);
    }
    // The reference copies the table's sort column and that column's direction before sorting, so
    // both are sorted by the same rule.
    const int column = table->SortedColumn();
    reference.ColumnSortDirection(column, table->ColumnSortDirection(column));
    reference.SortedColumn(column);
    reference.Sort();
    // The answer lists record indexes in the order the reference rows ended up in.
    QList<int> order;
    for (int row = 0; row < reference.ListCount(); ++row)
        order.append(reference.Cell(row, 0).toInt());
    return order;
}

// Adds the list to the window as an import does: numbered, with its row.
void addList(wndMessage *window, const QMAddressListRef &list)
{
    // The window's own counter supplies the identifier, so the new list never takes a number
    // already used by the window's lists.
    list->UniqueID = window->ReturnNewAddressListUID();
    window->AddressLists.append(list);
    // The sidebar row is tagged with the identifier; rowOf and show find the list by this tag, not
    // by row position.
    window->lstAddressLists()->AddRowSmartTVX(list->Name, false, list->UniqueID, nullptr, 0);
}

// Scans the sidebar for the row whose tag equals the identifier and answers -1 when none matches.
int rowOf(SidebarListbox *sidebar, qint32 uid)
{
    for (int row = 0; row < sidebar->ListCount(); ++row) {
        if (sidebar->RowTag(row).toInt() == uid)
            return row;
    }
    return -1;
}

void show(wndMessage *window, const QMAddressListRef &list)
{
    // An unknown identifier makes rowOf answer -1, and selecting -1 leaves no list shown.
    window->lstAddressLists()->ListIndex(rowOf(window->lstAddressLists(), list->UniqueID));
}

// The Pos column of the table, as numbers.
QList<int> positions(SidebarListbox *table)
{
    // Reads column 0, which holds each record's position in its list, so the result shows both
    // which records are in the table and their order.
    QList<int> shown;
    for (int row = 0; row < table->ListCount(); ++row)
        shown.append(table->Cell(row, 0).toInt());
    return shown;
}

// Lets the table's own timer load until the loader is done.
bool loaded(wndMessage *window)
{
    // Events keep being processed while waiting, so the loader's timer and wake-ups can run. The
    // answer is false if loading has not ended after 20 seconds.
    return QTest::qWaitFor([window] { return !window->isLoadingAddressRecords(); }, 20000);
}

// The ticks of the address table's timer, each as the window's handler left
// it. `inFirstTick` runs inside the first tick that shows rows, after the
// handler, while the filter is still held.
class AddressTableTicks
{
public:
    // Holds one sample per tick, taken right after the window's own handler for the timer has run.
    struct Seen
    {
        // Row count of the record table when the tick ended.
        int rows = 0;
        // True when the count moved since the previous tick or loading has stopped. A tick that
        // leaves the same count while still loading found the filter busy.
        bool served = false; // rows came, or the load ended
        bool loading = false;
        // Whether the loading wheel beside the table was visible.
        bool wheelShown = false;
        // Whether the timer was still running after the tick, that is, set to fire again without a
        // fresh wake-up.
        bool timerRunning = false;
    };

    // The window is the connection's context, so the connection also ends when the window is
    // destroyed, as happens in the close case.
    explicit AddressTableTicks(wndMessage *window)
        : m_connection(QObject::connect(window->tmrLoadAddressListRecords(), &Timer::action, window, [this, window] {
            const int rows = window->lstAddressList_Records()->ListCount();
            const bool loading = window->isLoadingAddressRecords();
            // The samples are appended in tick order; the tests read the first sample as the first
            // batch and the last as the end of the load.
            seen.append({rows, rows != m_rowsBefore || !loading, loading, !window->arwAddressListLoading()->isHidden(),
                         window->tmrLoadAddressListRecords()->isRunning()});
            // The callback is swapped out before it is called, so it runs once even if it causes
            // further ticks.
            if (rows > 0 && inFirstTick)
                std::exchange(inFirstTick, {})();
            // A reload empties the table between two ticks.
            m_rowsBefore = window->lstAddressList_Records()->ListCount();
        }))
    {
    }
    // The lambda captures this, so the connection is cut before the object goes away. Copying is
    // forbidden for the same reason.
    ~AddressTableTicks() { QObject::disconnect(m_connection); }
    AddressTableTicks(const AddressTableTicks &) = delete;
    AddressTableTicks &operator=(const AddressTableTicks &) = delete;

    // One entry per tick observed while this object lives.
    QList<Seen> seen;
    // Empty after it has run, or when never set.
    std::function<void()> inFirstTick;

private:
    // Row count after the previous tick. It is read after any interruption, so a table emptied by
    // a reload starts the next comparison from zero.
    int m_rowsBefore = 0;
    QMetaObject::Connection m_connection;
};

// Does what typing in the bar would do: sets the scope, sets the text, then raises SearchBegin
// directly. An empty scope means every field; the field codes appear in
// filteredUnderEachScope_data.
void search(BlueSearchBar *bar, const QString &text, const QString &scope)
{
    bar->CurrentSearchProvider = scope;
    bar->txtSearch()->setText(text);
    Q_EMIT bar->SearchBegin(text);
}

// Answers the next editor of the kind, from its modal loop: `fill` sets its
// fields and answers whether to confirm; the editor seen is counted.
template<typename Editor>
class EditorAnswer
{
public:
    // Installs a window-wide modal hook and keeps the previous one; the destructor puts the
    // previous one back, so an answer applies only within its scope.
    explicit EditorAnswer(std::function<bool(Editor *)> fill)
        : m_previous(WindowTVX::setModalHook([this, fill](WindowTVX *window) {
            // Modal windows of any other kind pass through untouched and are not counted.
            auto *editor = qobject_cast<Editor *>(window);
            if (!editor)
                return;
            // Counts each editor of this kind that opened, whether it was confirmed or cancelled.
            ++shown;
            // Clicking Modify or Cancel from inside the hook is what answers the editor. Any
            // changes fill made to its fields are therefore in place before the click.
            if (fill(editor))
                editor->btnModify()->click();
            else
                editor->btnCancel()->click();
        }))
    {
    }
    // Restoring the saved hook allows answers to nest or follow each other within one test.
    ~EditorAnswer() { WindowTVX::setModalHook(m_previous); }
    EditorAnswer(const EditorAnswer &) = delete;
    EditorAnswer &operator=(const EditorAnswer &) = delete;

    // The number of matching editors the hook has seen.
    int shown = 0;

private:
    WindowTVX::ModalHook m_previous;
};

// A window another library would install, standing in for it.
class FakeChildWindow : public WindowTVX
{
public:
    // Set by the configure callback the factory returns. The modal hook reads it to show that the
    // callback ran before the window was shown.
    bool configured = false;
};

} // namespace

// Each test gets a fresh window from init, and cleanup closes every window. The delete question is
// answered by the hook set up once in initTestCase.
class TestMessageWindowLists : public QObject
{
    Q_OBJECT

    wndMessage *m_window = nullptr;
    // Each delete question recorded as its text and informative text joined by "|".
    QStringList m_questions;
    // The answer to the next delete questions; the hook may also act while
    // the question is open.
    bool m_answer = true;
    // Runs at most once, inside the next question, and is cleared before it is called.
    std::function<void()> m_whileAsked;

private Q_SLOTS:
    // The hook is installed once for the whole run and reads the fields below, so each test steers
    // it through m_answer and m_whileAsked.
    void initTestCase()
    {
        setUp();
        // The hook's return value is the answer, so no real message box is left waiting for input.
        wndMessage::setDeleteQuestionHook([this](QMessageBox *box) {
            m_questions.append(box->text() + QLatin1Char('|') + box->informativeText());
            // Cleared before the call, so a request made from inside the question cannot run it
            // again.
            if (m_whileAsked)
                std::exchange(m_whileAsked, {})();
            return m_answer;
        });
    }
    // Each test begins with an unchanged new window, no recorded questions, and yes as the answer.
    void init()
    {
        m_window = openNewWindow();
        m_questions.clear();
        m_answer = true;
        // Reading the beep count empties it, so a test sees only its own beeps.
        // childWindowsComeFromTheirFactories reads 1 and then 0.
        beeps();
    }
    void cleanup() { closeAll(); }

    // ---- the address lists sidebar

    void showingAList()
    {
        // A new window starts with two address lists, "My Recipients" and "My Senders".
        SidebarListbox *sidebar = m_window->lstAddressLists();
        QCOMPARE(sidebar->ListCount(), 2);
        // The record menu stays disabled while no list is shown.
        QVERIFY(!m_window->btnAddressListRecord_Menu()->isEnabled());
        sidebar->ListIndex(0);
        QCOMPARE(m_window->xCurrentAddressListRef, m_window->AddressLists.at(0));
        for (UtilityButtonBar *button : {m_window->btnAddressListsEdit(), m_window->btnAddressListsDelete(),
                                         m_window->btnAddressListRecord_Create(), m_window->btnAddressListRecord_Import(),
                                         m_window->btnAddressListRecord_Export(), m_window->btnAddressListRecord_Menu()})
            QVERIFY(button->isEnabled());
        // Showing a list changes nothing of the document.
        QVERIFY(!m_window->ContentsChanged);
        // The starting lists are empty, and the caption is written only once their load ends.
        QVERIFY(loaded(m_window));
        QCOMPARE(m_window->cvsBookStatusBar()->Caption(), QStringLiteral("0 records"));

        // A row whose tag names no list shows none.
        sidebar->RowTag(1, 99);
        sidebar->ListIndex(1);
        QVERIFY(!m_window->xCurrentAddressListRef);
        // Creating a record stays enabled even when the selected row names no list.
        QVERIFY(m_window->btnAddressListRecord_Create()->isEnabled());
    }

    void deletingAskedFirst()
    {
        // The delete question comes through the hook installed in initTestCase.
        SidebarListbox *sidebar = m_window->lstAddressLists();
        // With no row selected the question still comes; nothing goes.
        QTest::keyClick(sidebar, Qt::Key_Delete);
        // The question is asked even though nothing is selected; the document stays unchanged.
        QCOMPARE(m_questions, QStringList{"Are you sure you want to delete the selected address list(s)?|"
                                          "This action cannot be undone."});
        QCOMPARE(m_window->AddressLists.size(), 2);
        QVERIFY(!m_window->ContentsChanged);

        // Cancelled: nothing changes.
        sidebar->ListIndex(1);
        // A no answer leaves both lists and clears the asking state.
        m_answer = false;
        m_window->btnAddressListsDelete()->Push();
        QCOMPARE(m_window->AddressLists.size(), 2);
        QVERIFY(!m_window->isAsking());

        // A second request while the question is open is ignored.
        m_answer = true;
        m_questions.clear();
        // Runs while the question is open. It makes a second delete request by each route and
        // tries to close the window; all three must be refused.
        m_whileAsked = [this] {
            QVERIFY(m_window->isAsking());
            m_window->AddressLists_DeleteSelected();
            m_window->btnAddressListsDelete()->Push();
            // Nor does the window close under it.
            QVERIFY(!m_window->close());
        };
        // Row 1, "My Senders", is selected, so it is the list that goes.
        m_window->btnAddressListsDelete()->Push();
        // Only one question was asked, despite the two extra requests made while it was open.
        QCOMPARE(m_questions.size(), 1);
        QCOMPARE(m_window->AddressLists.size(), 1);
        QCOMPARE(m_window->AddressLists.first()->Name, QStringLiteral("My Recipients"));
        QVERIFY(m_window->ContentsChanged);
        // The removed row was the shown list: nothing is shown any more.
        QCOMPARE(sidebar->SelCount(), 0);
        QVERIFY(!m_window->xCurrentAddressListRef);
        QVERIFY(!m_window->btnAddressListsDelete()->isEnabled());
        // The sender chooser falls back to "None" and the identifier -1 once its list is gone. The
        // recipient choice is untouched.
        QCOMPARE(m_window->popSenderList()->CurrentText(), QStringLiteral("None"));
        QCOMPARE(m_window->currentSenderListID(), -1);
        QCOMPARE(m_window->popRecipientList()->CurrentText(), QStringLiteral("My Recipients"));
    }

    void deletingTheRecipientList()
    {
        SidebarListbox *sidebar = m_window->lstAddressLists();
        // One list chosen as both recipients and senders.
        answerNextMenu(QStringLiteral("My Recipients"));
        m_window->popSenderList()->HandlePopupMenu(0, 0);
        QCOMPARE(m_window->currentSenderListID(), m_window->currentRecipientListID());
        sidebar->ListIndex(0);
        // Backspace deletes the same way as the Delete key and the button do.
        QTest::keyClick(sidebar, Qt::Key_Backspace);
        // Both choosers pointed at the deleted list, and both fall back to -1 and "None".
        QCOMPARE(m_window->currentRecipientListID(), -1);
        QCOMPARE(m_window->currentSenderListID(), -1);
        QCOMPARE(m_window->popRecipientList()->CurrentText(), QStringLiteral("None"));
        QCOMPARE(m_window->popSenderList()->CurrentText(), QStringLiteral("None"));
        QCOMPARE(m_window->AddressLists.size(), 1);
        // The two starting lists took numbers 1 and 2, so deleting one does not make 3 available
        // for reuse.
        QCOMPARE(m_window->ReturnNewAddressListUID(), 3);
    }

    // The four names tie once letter case is ignored, and one of them contains an ampersand.
    void chooserMenusByNameAsTyped()
    {
        // "Alpha" is added before "alpha", so the expected menu keeps that order among equal
        // names.
        for (const char *name : {"beta", "Alpha", "R&D", "alpha"}) {
            auto list = std::make_shared<QMAddressList>();
            list->Name = QString::fromLatin1(name);
            addList(m_window, list);
        }
        // The menu begins with "None" and a separator; the "*" marks the current choice. "R&D"
        // appears doubled because a single "&" in a Qt menu text marks a shortcut letter.
        m_window->popRecipientList()->HandlePopupMenu(0, 0);
        // Equal names, letter case ignored, keep the lists' order; an "&"
        // shows as typed.
        QCOMPARE(lastMenu(), (QStringList{"None", "-", "Alpha", "alpha", "beta", "*My Recipients", "My Senders",
                                          "R&&D"}));
    }

    // ---- the list and record editors

    void creatingAListWithTheEditorCancelled()
    {
        // Collects the name field each editor showed when it opened.
        QStringList names;
        EditorAnswer<wndAddressListEdit> answer([&names](wndAddressListEdit *editor) {
            names.append(editor->txtAddressListName()->text());
            return false;
        });
        // Pressed twice, each time answered with Cancel; the test then checks what a cancelled
        // editor leaves behind.
        m_window->btnAddressListsCreate()->Push();
        m_window->btnAddressListsCreate()->Push();
        QCOMPARE(answer.shown, 2);
        // The editor shows the new list.
        QCOMPARE(names, QStringList({"untitled list", "untitled list"}));
        SidebarListbox *sidebar = m_window->lstAddressLists();
        // A cancelled editor still leaves its new list behind, so both new lists stay and the
        // sidebar grows from 2 rows to 4.
        QCOMPARE(sidebar->ListCount(), 4);
        QCOMPARE(sidebar->Cell(3, 0), QStringLiteral("untitled list"));
        // The last created list is the one selected and shown.
        QCOMPARE(sidebar->ListIndex(), 3);
        QCOMPARE(m_window->xCurrentAddressListRef, m_window->AddressLists.last());
        // The two starting lists took 1 and 2, so the two new lists took 3 and 4.
        QCOMPARE(m_window->AddressLists.last()->UniqueID, 4);
        QCOMPARE(m_window->AddressLists.at(2)->Name, QStringLiteral("untitled list"));
        QVERIFY(m_window->ContentsChanged);
    }

    void editingAListRenamesItsFieldsWithTheirValues()
    {
        // Three hundred records with Town filled, plus a second field Zip that no record has a
        // value for.
        QMAddressListRef list = bigList(300);
        list->ExtraFieldNames.append(QStringLiteral("Zip"));
        addList(m_window, list);
        // Recipients and senders both.
        answerNextMenu(QStringLiteral("Big"));
        m_window->popRecipientList()->HandlePopupMenu(0, 0);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        // Showing the list and choosing it are cleared here, so only the edit can mark the
        // document changed.
        m_window->ContentsChanged = false;

        int fieldRows = 0;
        EditorAnswer<wndAddressListEdit> answer([&fieldRows](wndAddressListEdit *editor) {
            SidebarListbox *fields = editor->lstAdditionalFields();
            // The editor lists one row per custom field, here Town and Zip.
            fieldRows = fields->ListCount();
            editor->txtAddressListName()->setText(QStringLiteral("Customers & Friends"));
            // Town becomes City; Zip goes.
            fields->Cell(0, 0, QStringLiteral("City"));
            fields->RemoveRow(1);
            return true;
        });
        // Return on the sidebar edits the selected list, here the one just shown.
        QTest::keyClick(m_window->lstAddressLists(), Qt::Key_Return);
        QCOMPARE(answer.shown, 1);
        QCOMPARE(fieldRows, 2);
        QCOMPARE(list->Name, QStringLiteral("Customers & Friends"));
        QCOMPARE(list->ExtraFieldNames, QStringList{"City"});
        // Record 1 is odd, so its "Oslo" now sits under "City".
        QCOMPARE(list->Records.at(1)->ExtraFieldValues.value(QStringLiteral("City")), QStringLiteral("Oslo"));
        QVERIFY(!list->Records.at(1)->ExtraFieldValues.contains(QStringLiteral("Zip")));
        QCOMPARE(m_window->lstAddressLists()->Cell(m_window->lstAddressLists()->ListIndex(), 0), list->Name);
        // The recipient chooser shows the new name without being chosen again.
        QCOMPARE(m_window->popRecipientList()->CurrentText(), list->Name);
        QVERIFY(m_window->ContentsChanged);
        QVERIFY(loaded(m_window));
        SidebarListbox *table = m_window->lstAddressList_Records();
        // Six fixed columns plus one custom field make 7.
        QCOMPARE(table->ColumnCount(), 7);
        QCOMPARE(table->Heading(6), QStringLiteral("City"));
        QCOMPARE(table->Cell(1, 6), QStringLiteral("Oslo"));
    }

    void recordsCreatedEditedAndCancelled()
    {
        // Five records, all with Town filled.
        QMAddressListRef list = bigList(5);
        // With record 4 numbered 7, the new record below must be numbered 8, one above the list's
        // highest identifier.
        list->Records[4]->UniqueID = 7;
        addList(m_window, list);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        {
            int fieldRows = 0;
            EditorAnswer<wndAddressListRecordEdit> cancel([&fieldRows](wndAddressListRecordEdit *editor) {
                // The field list of a new record has one row per custom field, so one here (Town).
                fieldRows = editor->lstCustomFields()->ListCount();
                editor->txtFirstName()->setText(QStringLiteral("Never"));
                return false;
            });
            m_window->btnAddressListRecord_Create()->Push();
            QCOMPARE(cancel.shown, 1);
            // A new record: one empty row per field.
            QCOMPARE(fieldRows, 1);
        }
        // A cancelled new record is neither added nor counted as a change.
        QCOMPARE(list->Records.size(), 5);
        QVERIFY(!m_window->ContentsChanged);
        {
            EditorAnswer<wndAddressListRecordEdit> create([](wndAddressListRecordEdit *editor) {
                editor->txtFirstName()->setText(QStringLiteral("Zoë"));
                editor->txtEMailAddress()->setText(QStringLiteral("zoe@x.org"));
                return true;
            });
            m_window->btnAddressListRecord_Create()->Push();
        }
        QCOMPARE(list->Records.size(), 6);
        const QMContactEntryRef created = list->Records.last();
        QCOMPARE(created->UniqueID, 8);
        QCOMPARE(created->FirstName, QStringLiteral("Zoë"));
        // A record created in the editor starts out as "Ready".
        QCOMPARE(created->Status, QStringLiteral("Ready"));
        // The new record has a Town entry even though it was left empty.
        QCOMPARE(created->ExtraFieldValues.names(), QStringList{"Town"});
        QVERIFY(m_window->ContentsChanged);
        QVERIFY(loaded(m_window));
        SidebarListbox *table = m_window->lstAddressList_Records();
        QCOMPARE(table->ListCount(), 6);

        // Editing the record at index 2: its place and its identifier stay.
        m_window->ContentsChanged = false;
        // Taken before the edit, so the test can check that position and identifier survive it.
        const qint32 id = list->Records.at(2)->UniqueID;
        // Holds the old object, to show later that the edit replaced it rather than changing it in
        // place.
        const QMContactEntryRef before = list->Records.at(2);
        table->ListIndex(2);
        QString shownName;
        EditorAnswer<wndAddressListRecordEdit> edit([&shownName](wndAddressListRecordEdit *editor) {
            shownName = editor->txtLastName()->text();
            editor->txtLastName()->setText(QStringLiteral("Lind"));
            return true;
        });
        // The table is unsorted, so row 2 shows record 2, "Lee2". Double-clicking any of its cells
        // opens the record editor.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->cellRect(2, 1).center());
        QCOMPARE(edit.shown, 1);
        QCOMPARE(shownName, QStringLiteral("Lee2"));
        QCOMPARE(list->Records.at(2)->LastName, QStringLiteral("Lind"));
        QCOMPARE(list->Records.at(2)->UniqueID, id);
        // The record was replaced by a copy, not edited in place.
        QCOMPARE(before->LastName, QStringLiteral("Lee2"));
        QVERIFY(m_window->ContentsChanged);

        // Return with two rows selected edits nothing.
        QVERIFY(loaded(m_window));
        // Row 2 is still selected, so these two make three selected rows.
        table->Selected(0, true);
        table->Selected(1, true);
        QTest::keyClick(table, Qt::Key_Return);
        // The count stays at 1, so no second editor opened.
        QCOMPARE(edit.shown, 1);
    }

    void variableListsAndValuesThroughTheirEditors()
    {
        // A new window starts with one variable list.
        SidebarListbox *sidebar = m_window->lstVariableLists();
        {
            // Even a cancelled editor leaves its new list, as with address lists.
            EditorAnswer<wndVariableListEdit> cancel([](wndVariableListEdit *) { return false; });
            m_window->btnVariableListsCreate()->Push();
            QCOMPARE(cancel.shown, 1);
        }
        QCOMPARE(m_window->VariableLists.size(), 2);
        QCOMPARE(sidebar->Cell(1, 0), QStringLiteral("untitled list"));
        QCOMPARE(m_window->VariableLists.last()->UniqueID, 2);
        QVERIFY(m_window->ContentsChanged);
        {
            EditorAnswer<wndVariableListEdit> rename([](wndVariableListEdit *editor) {
                // An empty name is accepted as it stands; no default name is put back.
                editor->txtVariableListName()->setText(QString());
                return true;
            });
            QTest::mouseDClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->cellRect(1, 0).center());
            QCOMPARE(rename.shown, 1);
        }
        QCOMPARE(m_window->VariableLists.last()->Name, QString());
        QCOMPARE(sidebar->Cell(1, 0), QString());

        // The new variable list is the one shown, so records created below go into it.
        const QMVariableListRef list = m_window->xCurrentVariableListRef;
        QVERIFY(list);
        {
            EditorAnswer<wndVariableListRecordEdit> create([](wndVariableListRecordEdit *editor) {
                // The value contains a line break; it must come back unchanged.
                editor->txtValue()->setText(QStringLiteral("two\nlines"));
                return true;
            });
            m_window->btnVariableListRecord_Create()->Push();
            // Pressed twice, so the list holds two records numbered 1 and 2.
            m_window->btnVariableListRecord_Create()->Push();
        }
        QCOMPARE(list->Records.size(), 2);
        QCOMPARE(list->Records.last()->UniqueID, 2);
        QCOMPARE(list->Records.last()->Value, QStringLiteral("two\nlines"));
        // The variable table loads on its own; the default waiting time of qWaitFor applies.
        QVERIFY(QTest::qWaitFor([this] { return !m_window->isLoadingVariableRecords(); }));
        SidebarListbox *table = m_window->lstVariableList_Records();
        QCOMPARE(table->ListCount(), 2);
        table->ListIndex(0);
        m_window->ContentsChanged = false;
        {
            EditorAnswer<wndVariableListRecordEdit> cancel([](wndVariableListRecordEdit *editor) {
                editor->txtValue()->setText(QStringLiteral("changed"));
                return false;
            });
            // Return edits the selected row; Cancel must leave both the value and the changed flag
            // as they were.
            QTest::keyClick(table, Qt::Key_Return);
            QCOMPARE(cancel.shown, 1);
        }
        QVERIFY(!m_window->ContentsChanged);
        QCOMPARE(list->Records.first()->Value, QStringLiteral("two\nlines"));
        {
            EditorAnswer<wndVariableListRecordEdit> edit([](wndVariableListRecordEdit *editor) {
                editor->txtValue()->setText(QStringLiteral("changed"));
                return true;
            });
            // The Edit button opens the same editor for the selected row. A confirmed edit keeps
            // the identifier.
            m_window->btnVariableListRecord_Edit()->Push();
        }
        QCOMPARE(list->Records.first()->Value, QStringLiteral("changed"));
        QCOMPARE(list->Records.first()->UniqueID, 1);
        QVERIFY(m_window->ContentsChanged);
    }

    // ---- the record table

    void noListGivesAnEmptySixColumnTable()
    {
        // Three thousand records keep the load going long enough to interrupt it. The extra field
        // with an empty name gives an eighth column.
        QMAddressListRef list = bigList(3000);
        list->ExtraFieldNames.append(QString());
        addList(m_window, list);
        show(m_window, list);
        SidebarListbox *table = m_window->lstAddressList_Records();
        QCOMPARE(table->ColumnCount(), 8);
        QCOMPARE(table->Heading(6), QStringLiteral("Town"));
        // An empty field name is shown as a single space in the heading.
        QCOMPARE(table->Heading(7), QStringLiteral(" "));
        // The wheel is still turning at this point, so the deselection below hits a load in
        // progress.
        QVERIFY(!m_window->arwAddressListLoading()->isHidden());
        // No list selected while the big one still loads.
        m_window->lstAddressLists()->ListIndex(-1);
        // With no list, the table falls back to the six fixed columns and ends the load at once.
        QCOMPARE(table->ListCount(), 0);
        QCOMPARE(table->ColumnCount(), 6);
        QCOMPARE(table->Heading(5), QStringLiteral("Status"));
        QVERIFY(!m_window->isLoadingAddressRecords());
        QVERIFY(m_window->arwAddressListLoading()->isHidden());
        QCOMPARE(m_window->cvsBookStatusBar()->Caption(), QStringLiteral("0 records"));
    }

    void loadsInBatches()
    {
        QMAddressListRef list = bigList(1000);
        addList(m_window, list);
        // The first screen comes at once, the rest when the filter is done.
        AddressTableTicks ticks(m_window);
        QString firstCaption;
        // Captured inside the first tick, before later batches overwrite the caption.
        ticks.inFirstTick = [&] { firstCaption = m_window->cvsBookStatusBar()->Caption(); };
        show(m_window, list);
        QVERIFY(loaded(m_window));
        SidebarListbox *table = m_window->lstAddressList_Records();
        QVERIFY(ticks.seen.size() >= 2);
        // The first batch is 99 rows; the last sample holds all 1000.
        QCOMPARE(ticks.seen.first().rows, 99);
        QVERIFY(ticks.seen.first().wheelShown);
        QCOMPARE(firstCaption, QStringLiteral("99 records"));
        QCOMPARE(ticks.seen.last().rows, 1000);
        QVERIFY(!ticks.seen.last().wheelShown);
        QVERIFY(m_window->arwAddressListLoading()->isHidden());
        // Rows come in list order, from position 0 to 999.
        QCOMPARE(positions(table).first(), 0);
        QCOMPARE(positions(table).last(), 999);
        // Row 5 is record 5, which is odd, so it shows "Åsa" and "Oslo".
        QCOMPARE(table->Cell(5, 1), QStringLiteral("Åsa"));
        QCOMPARE(table->Cell(5, 6), QStringLiteral("Oslo"));
        // Each row's tag is the record's identifier.
        QCOMPARE(table->RowTag(5).toInt(), list->Records.at(5)->UniqueID);
        // The first load fitted the columns to their texts.
        QVERIFY(table->WidthActual(4) > table->WidthActual(0));

        // The status strip follows the selection.
        table->ListIndex(11);
        // Row 11 is reported as "position 12", so positions in the caption count from one.
        QCOMPARE(m_window->cvsBookStatusBar()->Caption(), QStringLiteral("1000 records @ position 12"));
        QVERIFY(m_window->btnAddressListRecord_Edit()->isEnabled());
        table->Selected(12, true);
        table->Selected(13, true);
        // Row 11 plus rows 12 and 13 make three selected rows. The caption then gives the count
        // instead of a position.
        QCOMPARE(m_window->cvsBookStatusBar()->Caption(), QStringLiteral("1000 records, 3 selected"));
        // Edit works on one record only, while Delete takes any number.
        QVERIFY(!m_window->btnAddressListRecord_Edit()->isEnabled());
        QVERIFY(m_window->btnAddressListRecord_Delete()->isEnabled());
    }

    void aValueThatGrowsWidensItsColumnOnly()
    {
        // Twenty records make the load quick.
        QMAddressListRef list = bigList(20);
        addList(m_window, list);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        SidebarListbox *table = m_window->lstAddressList_Records();
        // The user narrows a column; a search that shows fewer records
        // and its clearing change no width.
        table->WidthActual(3, 30);
        // All the widths as one comma-separated string, compared whole after the searches and
        // split per column further down.
        const QString before = table->GetActualColumnWidths(0);
        // Only record 1 contains "p1@"; "p10@" to "p19@" do not. The search therefore shows a
        // single row.
        search(m_window->barAddressListRecordSearch(), QStringLiteral("p1@"), QString());
        QVERIFY(loaded(m_window));
        search(m_window->barAddressListRecordSearch(), QString(), QString());
        QVERIFY(loaded(m_window));
        QCOMPARE(table->GetActualColumnWidths(0), before);

        // The flagging gives a record a status longer than any before.
        const QString flagged = QStringLiteral("Invalid E-Mail Address");
        // No value in the status column was this long before.
        list->Records[4]->Status = flagged;
        m_window->AddressList_ReloadRecords();
        QVERIFY(loaded(m_window));
        // A one-pixel image gives a surface for measuring text in the table's own font and size.
        QImage scratch(1, 1, QImage::Format_RGB32);
        Graphics measure(&scratch);
        measure.setTextFont(table->CellTextFont());
        measure.setTextSize(table->CellTextSize());
        // The status column must hold the new text: its indent, the text's measured width and 4
        // more pixels.
        QVERIFY(table->WidthActual(5) >= table->AbsoluteCellTextIndentTVX(0, 5) + measure.stringWidth(flagged) + 4);
        QStringList others = before.split(QLatin1Char(','));
        QStringList now = table->GetActualColumnWidths(0).split(QLatin1Char(','));
        // Column 5 is removed from both sets of widths; every other column must be unchanged.
        others.removeAt(5);
        now.removeAt(5);
        QCOMPARE(now, others);
    }

    void aWidthTheUserSetStays()
    {
        QMAddressListRef list = bigList(20);
        addList(m_window, list);
        // A second list, shown later to force a fresh fit.
        QMAddressListRef other = bigList(3);
        addList(m_window, other);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        SidebarListbox *table = m_window->lstAddressList_Records();
        // The user narrows the status column by its heading's edge.
        table->headerView()->resizeSection(5, 30);
        QCOMPARE(table->WidthActual(5), 30);
        const int town = table->WidthActual(6);

        // Longer values arrive in the status and in the untouched town.
        list->Records[4]->Status = QStringLiteral("Invalid E-Mail Address");
        list->Records[4]->ExtraFieldValues.insert(QStringLiteral("Town"), QStringLiteral("Stavanger-Sandnes-Sola"));
        m_window->AddressList_ReloadRecords();
        QVERIFY(loaded(m_window));
        // The user's 30 survives a reload that brings longer text, while the untouched Town column
        // still widens.
        QCOMPARE(table->WidthActual(5), 30);
        QVERIFY(table->WidthActual(6) > town);

        // Another list shown, and this one again, fit every column afresh.
        show(m_window, other);
        QVERIFY(loaded(m_window));
        show(m_window, list);
        QVERIFY(loaded(m_window));
        // Showing another list and coming back discards the user's width.
        QVERIFY(table->WidthActual(5) > 30);
    }

    void filteredUnderEachScope_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scope");
        // An empty scope searches every field, including custom values; "oslo" matches every odd
        // record through Town.
        QTest::newRow("everywhere, in a custom value") << "oslo" << "";
        QTest::newRow("everywhere, non-ASCII") << "åSA" << "";
        // The negative codes name the fixed fields, and a field's own name selects a custom field.
        QTest::newRow("full name") << "acme" << "-104";
        QTest::newRow("first name") << "bob" << "-102";
        QTest::newRow("last name") << "lee1" << "-103";
        QTest::newRow("e-mail address") << "@x3." << "-101";
        QTest::newRow("status") << "bounced" << "-105";
        QTest::newRow("custom field") << "berg" << "Town";
        // Nothing matches "zzz", so the table stays empty.
        QTest::newRow("nothing") << "zzz" << "";
        // Only record 77 matches, which exercises the one-record caption.
        QTest::newRow("one") << "p77@" << "-101";
        // The empty string is contained in every status, so all 1000 records show.
        QTest::newRow("empty shows all") << "" << "-105";
    }

    void filteredUnderEachScope()
    {
        QFETCH(QString, text);
        QFETCH(QString, scope);
        // A thousand records, so every search runs in batches.
        QMAddressListRef list = bigList(1000);
        addList(m_window, list);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        search(m_window->barAddressListRecordSearch(), text, scope);
        QVERIFY(loaded(m_window));

        // The expected positions come from checking every record in list order, with the same
        // scope rules the data rows name.
        QList<int> expected;
        for (int i = 0; i < list->Records.size(); ++i) {
            const QMContactEntry &record = *list->Records.at(i);
            // Matching ignores letter case, so "åSA" finds "Åsa".
            const auto in = [&text](const QString &field) { return field.contains(text, Qt::CaseInsensitive); };
            const bool passes = scope.isEmpty() ? in(record.FirstName) || in(record.LastName)
                                                      || in(record.EMailAddress) || in(record.CompanyName)
                                                      || in(record.Status) || in(record.GetFullName())
                                                      || in(record.ExtraFieldValues.value(QStringLiteral("Town")))
                                : scope == u"-104" ? in(record.GetFullName())
                                : scope == u"-102" ? in(record.FirstName)
                                : scope == u"-103" ? in(record.LastName)
                                : scope == u"-101" ? in(record.EMailAddress)
                                : scope == u"-105" ? in(record.Status)
                                                   : in(record.ExtraFieldValues.value(scope));
            if (passes)
                expected.append(i);
        }
        QCOMPARE(positions(m_window->lstAddressList_Records()), expected);
        // Exactly one record gives " 1 record" with a leading space; every other count, zero
        // included, gives "N records".
        const QString count = expected.size() == 1 ? QStringLiteral(" 1 record")
                                                   : QStringLiteral("%1 records").arg(expected.size());
        QCOMPARE(m_window->cvsBookStatusBar()->Caption(), count);
    }

    void theScopeMenu()
    {
        BlueSearchBar *bar = m_window->barAddressListRecordSearch();
        // With no list shown, the menu has six items: Everywhere and the five fixed fields.
        QMenu *menu = new QMenu;
        m_window->barAddressListRecordSearch_PopulateDropDown(bar, menu);
        QCOMPARE(menu->actions().size(), 6);
        delete menu;

        QMAddressListRef list = bigList(10);
        addList(m_window, list);
        show(m_window, list);
        QStringList seen;
        // The chooser records every item, with a "*" on the checked one, and picks item 5,
        // "Status".
        BlueSearchBar::MenuChooser previous = BlueSearchBar::setMenuChooser([&seen](QMenu *shown, const QPoint &) {
            for (QAction *item : shown->actions())
                seen.append((item->isChecked() ? QStringLiteral("*") : QString()) + item->text());
            return shown->actions().at(5);
        });
        // The text is set before the menu opens, so choosing a scope runs the search at once.
        bar->txtSearch()->setText(QStringLiteral("sent"));
        Q_EMIT bar->cvsDrop()->ShowSearchMenu(1, 1);
        // The previous chooser is put back before any check can fail.
        BlueSearchBar::setMenuChooser(previous);
        // Showing a list adds its custom field "Town" after the fixed fields. The scope in use
        // before the choice was Everywhere.
        QCOMPARE(seen, (QStringList{"*Everywhere", "Full Name", "First Name", "Last Name", "E-Mail Address", "Status",
                                    "Town"}));
        // The code for Status was stored as the bar's scope.
        QCOMPARE(bar->CurrentSearchProvider, QStringLiteral("-105"));
        QVERIFY(loaded(m_window));
        // Among records 0 to 9, only 3, 6 and 9 are "Sent".
        QCOMPARE(positions(m_window->lstAddressList_Records()), QList<int>({3, 6, 9}));
    }

    // The filter's wake-ups alone run the table's timer: it ticks once per
    // wake-up, never while the filter works, and the table shows what the
    // search finds, whatever stops the load on its way.
    void wakeUpsAloneLoadTheTable_data()
    {
        // Names what happens during the first tick that shows rows; an empty name means no
        // interruption.
        QTest::addColumn<QString>("interruption");
        QTest::newRow("a whole load") << "";
        QTest::newRow("a new search") << "search";
        QTest::newRow("another list shown") << "list";
        QTest::newRow("no list shown") << "none";
        QTest::newRow("the window closed") << "close";
    }

    void wakeUpsAloneLoadTheTable()
    {
        QFETCH(QString, interruption);
        // Five thousand records keep the first load going while the interruption happens. The
        // smaller list is the one switched to.
        QMAddressListRef list = bigList(5000);
        QMAddressListRef other = bigList(300);
        addList(m_window, list);
        addList(m_window, other);
        // A guarded pointer, because in the close case the window is deleted while the test is
        // still running.
        QPointer<wndMessage> window = m_window;
        SidebarListbox *table = m_window->lstAddressList_Records();
        Timer *timer = m_window->tmrLoadAddressListRecords();
        AddressTableTicks ticks(m_window);
        int rowsWhenInterrupted = -1;
        // Runs inside the first tick that showed rows. It records the row count, then interrupts
        // the load.
        ticks.inFirstTick = [&] {
            QVERIFY(window->isLoadingAddressRecords());
            rowsWhenInterrupted = table->ListCount();
            if (interruption == u"search") {
                search(window->barAddressListRecordSearch(), QStringLiteral("p42"), QStringLiteral("-101"));
            } else if (interruption == u"list") {
                show(window, other);
            } else if (interruption == u"none") {
                window->lstAddressLists()->ListIndex(-1);
            } else if (interruption == u"close") {
                // Cleared so closing does not stop to ask about saving. Closing must succeed from
                // inside the tick.
                window->ContentsChanged = false;
                QVERIFY(window->close());
                return;
            } else {
                return;
            }
            // Every interruption that keeps the window open must empty the table at once.
            QCOMPARE(table->ListCount(), 0);
        };

        // Showing the list starts the filter, but the table's timer waits for the filter's first
        // wake-up.
        show(m_window, list);
        // Loading, the wheel turning, and nothing to tick until the filter
        // wakes the window.
        QVERIFY(m_window->isLoadingAddressRecords());
        QVERIFY(!m_window->arwAddressListLoading()->isHidden());
        QVERIFY(!timer->isRunning());

        QList<int> expected;
        if (interruption == u"close") {
            // Waits until the window has been destroyed. Only the one tick that closed it may have
            // run.
            QTRY_VERIFY(!window);
            QCOMPARE(ticks.seen.size(), 1);
            QCOMPARE(rowsWhenInterrupted, 99);
            return;
        }
        QVERIFY(loaded(m_window));
        // Without an interruption all 5000 records show. After the search, only addresses starting
        // "p42" remain: 42, 420 to 429 and 4200 to 4299, which is 111 records.
        for (int i = 0; i < 5000; ++i) {
            if (interruption.isEmpty()
                || (interruption == u"search" && QStringLiteral("p%1@").arg(i).startsWith(QStringLiteral("p42"))))
                expected.append(i);
        }
        // Switching lists shows all 300 records of the other list. Deselecting shows nothing.
        if (interruption == u"list") {
            for (int i = 0; i < 300; ++i)
                expected.append(i);
        }
        QCOMPARE(rowsWhenInterrupted, 99);
        QCOMPARE(positions(table), expected);
        QVERIFY(m_window->arwAddressListLoading()->isHidden());
        QVERIFY(!ticks.seen.isEmpty());
        for (const AddressTableTicks::Seen &tick : std::as_const(ticks.seen)) {
            QVERIFY2(tick.served, "a tick found the filter busy");
            // A running timer after a tick would mean it ticks without waiting for a wake-up.
            QVERIFY2(!tick.timerRunning, "the timer went on ticking without a wake-up");
            // The wheel is visible exactly while loading goes on.
            QCOMPARE(tick.wheelShown, tick.loading);
        }
        // Without a list the load stopped at once; else a tick ended it.
        QCOMPARE(ticks.seen.last().loading, interruption == u"none");
        QVERIFY(!m_window->isLoadingAddressRecords());
        QVERIFY(!timer->isRunning());
    }

    void sortedWhileLoading()
    {
        QMAddressListRef list = bigList(1000);
        addList(m_window, list);
        SidebarListbox *table = m_window->lstAddressList_Records();
        // Sorted by Pos, descending, before the list is shown: each batch
        // joins the order.
        table->ColumnSortDirection(0, -1);
        table->PressHeader(0);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        QCOMPARE(table->ListCount(), 1000);
        // Every batch was placed into the descending order, so record 999 comes first and record 0
        // last.
        QCOMPARE(table->Cell(0, 0), QStringLiteral("999"));
        QCOMPARE(table->Cell(999, 0), QStringLiteral("0"));
        QCOMPARE(table->SortedColumn(), 0);
    }

    void sortedSearchesShowTheRowsFilteringThenSortingWould_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("sortedWhileSearching");
        // Columns are 1 first name, 2 last name, 5 status and 6 Town. The third value asks for a
        // search to be in force while the sort is set.
        QTest::newRow("last name") << 2 << 1 << false;
        QTest::newRow("last name, descending") << 2 << -1 << false;
        QTest::newRow("first name, sorted under a search") << 1 << 1 << true;
        QTest::newRow("numbers and empty values") << 6 << -1 << false;
        QTest::newRow("status") << 5 << 1 << true;
    }
    // Compares what the window shows after searches and reloads with filteredThenSorted, the order
    // the reference list box gives. The list sorts under the same two-step sort set up below.
    void sortedSearchesShowTheRowsFilteringThenSortingWould()
    {
        QFETCH(int, column);
        QFETCH(int, direction);
        QFETCH(bool, sortedWhileSearching);
        // Seven hundred records full of ties; see sortingList.
        QMAddressListRef list = sortingList(700);
        addList(m_window, list);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        SidebarListbox *table = m_window->lstAddressList_Records();
        BlueSearchBar *bar = m_window->barAddressListRecordSearch();
        // In the rows marked true, the sort is set while "x1" is searched.
        if (sortedWhileSearching) {
            search(bar, QStringLiteral("x1"), QString());
            QVERIFY(loaded(m_window));
        }
        // Sorted by another column first: equal rows of the column stand in
        // that order, and a search shows them in list order again.
        table->ColumnSortDirection(4, -1);
        // Column 4 is the e-mail address, sorted descending. The column under test is then
        // pressed.
        table->PressHeader(4);
        table->ColumnSortDirection(column, direction);
        table->PressHeader(column);
        // The rows a search shows once it has loaded; none when it never
        // ended. A search changes neither the list nor the sort column.
        const auto searched = [&](const QString &text) {
            search(bar, text, QString());
            return loaded(m_window) ? positions(table) : QList<int>{-1};
        };
        // The list of searches starts and ends with an empty one. "ö" tests non-ASCII matching.
        const QStringList searches = {"", "e", "x2.org", "ö", "zz", "x1", ""};
        for (const QString &text : searches)
            QCOMPARE(searched(text), filteredThenSorted(table, *list, text));

        // Edits, an import and deletions while sorted.
        list->Records[3]->LastName = QStringLiteral("Aaron");
        // Record 10 is even ("Lee") and 11 odd ("O'Brien"), so record 10 joins the other block of
        // ties.
        list->Records[10]->FirstName = list->Records[11]->FirstName;
        // Town gets a new number for record 20 and an empty value for record 21, moving both
        // within a numeric sort.
        list->Records[20]->ExtraFieldValues.insert(QStringLiteral("Town"), QStringLiteral("4"));
        list->Records[21]->ExtraFieldValues.insert(QStringLiteral("Town"), QString());
        list->Records[30]->Status = QStringLiteral("Sent");
        m_window->AddressList_ReloadRecords();
        QVERIFY(loaded(m_window));
        QCOMPARE(positions(table), filteredThenSorted(table, *list, QString()));
        QCOMPARE(searched(QStringLiteral("e")), filteredThenSorted(table, *list, QStringLiteral("e")));
        // Records 5 to 39 of a fresh list are 35 new records, so the list grows from 700 to 735.
        list->appendNewRecords({sortingList(40)->Records.mid(5)});
        m_window->AddressList_ReloadRecords();
        QVERIFY(loaded(m_window));
        QCOMPARE(searched(QStringLiteral("x3")), filteredThenSorted(table, *list, QStringLiteral("x3")));
        QCOMPARE(searched(QString()), filteredThenSorted(table, *list, QString()));
        // Four selected rows are deleted, leaving 731 records.
        for (int row : {0, 5, 6, 200})
            table->Selected(row, true);
        m_window->AddressList_RecordDelete();
        QVERIFY(loaded(m_window));
        QCOMPARE(list->Records.size(), 731);
        QCOMPARE(positions(table), filteredThenSorted(table, *list, QString()));
        QCOMPARE(searched(QStringLiteral("ü")), filteredThenSorted(table, *list, QStringLiteral("ü")));
        // The other way round, as a click on the heading turns it.
        table->ColumnSortDirection(column, -direction);
        table->Sort();
        QCOMPARE(positions(table), filteredThenSorted(table, *list, QStringLiteral("ü")));
        QCOMPARE(searched(QStringLiteral("a")), filteredThenSorted(table, *list, QStringLiteral("a")));
    }

    void rowsAreTintedByTheirStatus()
    {
        QMAddressListRef list = bigList(3);
        // "Flagged" paints a green tint and "Connection Error 421" a red one. Record 2 is still
        // "Ready", so it gets no tint.
        list->Records[0]->Status = QStringLiteral("Flagged");
        list->Records[1]->Status = QStringLiteral("Connection Error 421");
        addList(m_window, list);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        SidebarListbox *table = m_window->lstAddressList_Records();
        const auto tintOf = [this, table](int row) {
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            Graphics g(&image);
            // The background of column 3 is painted onto white, and the colour is read at the
            // image's centre.
            m_window->lstAddressList_Records_CellBackgroundPaint(table, g, row, 3);
            return image.pixelColor(20, 10);
        };
        QCOMPARE(tintOf(0), QColor(180, 255, 180));
        QCOMPARE(tintOf(1), QColor(255, 180, 180));
        QCOMPARE(tintOf(2), QColor(Qt::white));
        // A selected row keeps the selection's colour.
        table->ListIndex(0);
        QCOMPARE(tintOf(0), QColor(Qt::white));
    }

    // ---- deleting records and the record tools

    void deletingSelectedRecords()
    {
        QMAddressListRef list = bigList(300);
        addList(m_window, list);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        SidebarListbox *table = m_window->lstAddressList_Records();
        // No row selected: no question.
        QTest::keyClick(table, Qt::Key_Delete);
        QVERIFY(m_questions.isEmpty());

        // With a search, only the selected rows go.
        search(m_window->barAddressListRecordSearch(), QStringLiteral("Bounced"), QStringLiteral("-105"));
        QVERIFY(loaded(m_window));
        QCOMPARE(table->ListCount(), 60);
        // The first two rows are records 0 and 5. The first push below is answered no, the second
        // yes.
        table->Selected(0, true);
        table->Selected(1, true);
        m_answer = false;
        m_window->btnAddressListRecord_Delete()->Push();
        QCOMPARE(list->Records.size(), 300);
        m_answer = true;
        m_window->btnAddressListRecord_Delete()->Push();
        QCOMPARE(m_questions.last(), QStringLiteral("Are you sure you want to delete the selected record(s)?|"
                                                    "This action cannot be undone."));
        QCOMPARE(list->Records.size(), 298);
        QCOMPARE(list->Records.at(0)->EMailAddress, QStringLiteral("p1@x1.org"));
        QVERIFY(m_window->ContentsChanged);
        QVERIFY(loaded(m_window));
        // Of the 60 Bounced rows, the 2 deleted ones no longer show.
        QCOMPARE(table->ListCount(), 58);
    }

    void recordTools()
    {
        QMAddressListRef list = bigList(30);
        list->Records[1]->EMailAddress = QStringLiteral("a+news@x.org");
        addList(m_window, list);
        // No list shown: no menu, no change.
        answerNextMenu(QStringLiteral("Clean Sub-Addressing"));
        // The menu's handler is called directly while no list is shown. It must not act on the
        // unshown list.
        m_window->btnAddressListRecord_Menu_Action(nullptr, 0, 0);
        QCOMPARE(list->Records[1]->EMailAddress, QStringLiteral("a+news@x.org"));
        QVERIFY(!m_window->ContentsChanged);
        // The answer went unused because no menu opened; an empty answer replaces it before the
        // next menu.
        answerNextMenu(QString());

        show(m_window, list);
        QVERIFY(loaded(m_window));
        answerNextMenu(QStringLiteral("Clean Sub-Addressing"));
        m_window->btnAddressListRecord_Menu()->Push();
        // "-" stands for the separator between the cleaning tools and the flag items.
        QCOMPARE(lastMenu(), (QStringList{"Clean Sub-Addressing", "Clean Whitespace", "Set Flag From File...",
                                          "Set Flag From Mailbox...", "-", "Flag", "Flag Selection As", "Delete"}));
        QCOMPARE(list->Records[1]->EMailAddress, QStringLiteral("a@x.org"));
        QVERIFY(m_window->ContentsChanged);

        // Nothing to change: the document and the table stay as they are.
        QVERIFY(loaded(m_window));
        m_window->ContentsChanged = false;
        // Nothing is left to clean, so the document is not marked and no reload starts.
        answerNextMenu(QStringLiteral("Clean Sub-Addressing"));
        m_window->btnAddressListRecord_Menu()->Push();
        QVERIFY(!m_window->ContentsChanged);
        QVERIFY(!m_window->isLoadingAddressRecords());
        QCOMPARE(m_window->lstAddressList_Records()->ListCount(), 30);
        // A dismissed menu does nothing.
        m_window->btnAddressListRecord_Menu()->Push();
        QVERIFY(!m_window->ContentsChanged);
    }

    void statusItemsOfTheSubmenus()
    {
        QMAddressListRef list = bigList(30);
        addList(m_window, list);
        show(m_window, list);
        QVERIFY(loaded(m_window));
        SidebarListbox *table = m_window->lstAddressList_Records();
        // Rows 2 and 4 are selected; they are records 2 and 4.
        table->Selected(2, true);
        table->Selected(4, true);
        // The submenus' items are chosen through the shared pop-up hook,
        // which sees only the top menu: choose inside a submenu by hand.
        const auto chooseIn = [](const QString &submenu, const QString &item) {
            // Finds the submenu by its title among the top items, then the item inside it. It
            // answers null, a dismissed menu, when either is missing.
            wndMessage::setMenuChooser([submenu, item](QMenu *menu, const QPoint &) -> QAction * {
                for (QAction *entry : menu->actions()) {
                    if (entry->menu() && entry->text() == submenu) {
                        for (QAction *inner : entry->menu()->actions()) {
                            if (inner->text() == item)
                                return inner;
                        }
                    }
                }
                return nullptr;
            });
        };
        // Setting an empty chooser hands back the one in place, so it can be restored at the end.
        const wndMessage::MenuChooser previous = wndMessage::setMenuChooser({});
        chooseIn(QStringLiteral("Flag Selection As"), QStringLiteral("Timeout"));
        m_window->btnAddressListRecord_Menu()->Push();
        QCOMPARE(list->Records[2]->Status, QStringLiteral("Timeout"));
        QCOMPARE(list->Records[4]->Status, QStringLiteral("Timeout"));
        QVERIFY(loaded(m_window));

        // Choosing "Bounced" under Flag turns every Bounced record into Flagged. Record 0 was
        // Bounced.
        chooseIn(QStringLiteral("Flag"), QStringLiteral("Bounced"));
        m_window->btnAddressListRecord_Menu()->Push();
        QCOMPARE(list->Records[0]->Status, QStringLiteral("Flagged"));
        QVERIFY(loaded(m_window));

        // Records 0, 5, 10, 15, 20 and 25 were flagged, so deleting the Flagged ones leaves 30 - 6
        // = 24.
        chooseIn(QStringLiteral("Delete"), QStringLiteral("Flagged"));
        m_window->btnAddressListRecord_Menu()->Push();
        QCOMPARE(list->Records.size(), 30 - 6);
        QVERIFY(loaded(m_window));
        QCOMPARE(table->ListCount(), 24);
        wndMessage::setMenuChooser(previous);
    }

    // ---- the windows of other libraries

    void childWindowsComeFromTheirFactories()
    {
        SidebarListbox *sidebar = m_window->lstAddressLists();
        // With no Import factory installed, the import button only beeps.
        sidebar->ListIndex(0);
        m_window->btnAddressListRecord_Import()->Push();
        QCOMPARE(beeps(), 1);

        struct Made
        {
            wndMessage *parent = nullptr;
            bool mode = false;
            QPointer<FakeChildWindow> window;
        } made;
        // The factory records its arguments and returns the window with a configure callback. The
        // previous factory is kept so it can be restored.
        const MessageChildWindowFactory previous = wndMessage::setChildWindowFactory(
            MessageChildWindowKind::Import, [&made](wndMessage *parent, bool addressListMode) {
                made.parent = parent;
                made.mode = addressListMode;
                auto *window = new FakeChildWindow;
                made.window = window;
                return MessageChildWindow{window, [window] { window->configured = true; }};
            });
        QStringList shown;
        // The modal hook records whether the window was configured before it was shown, then
        // closes it so the modal call returns.
        const WindowTVX::ModalHook previousHook = WindowTVX::setModalHook([&shown](WindowTVX *window) {
            auto *fake = dynamic_cast<FakeChildWindow *>(window);
            shown.append(fake && fake->configured ? QStringLiteral("configured") : QStringLiteral("not configured"));
            window->close();
        });
        m_window->btnAddressListRecord_Import()->Push();
        QCOMPARE(made.parent, m_window);
        // Opened from the address list page, the window is asked for in address-list mode.
        QVERIFY(made.mode);
        QCOMPARE(shown, QStringList{"configured"});
        // The opener disposes of the window once it has closed.
        QVERIFY(!made.window);

        // From the Variable Lists page, in variable-list mode.
        m_window->lstVariableLists()->ListIndex(0);
        m_window->btnVariableListRecord_Import()->Push();
        // Opened from the variable list page, the mode flag is false.
        QVERIFY(!made.mode);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(beeps(), 0);
        // The factory and the hook are restored, so the flagging window below has no factory.
        wndMessage::setChildWindowFactory(MessageChildWindowKind::Import, previous);
        WindowTVX::setModalHook(previousHook);

        // The record tools open the flagging windows through theirs.
        answerNextMenu(QStringLiteral("Set Flag From Mailbox..."));
        m_window->btnAddressListRecord_Menu()->Push();
        QCOMPARE(beeps(), 1);
        QVERIFY(!m_window->ContentsChanged);
    }

    // ---- the variable lists page

    void valuesLoadSearchAndGo()
    {
        // Five hundred values, every tenth a "Grüß Gott" value: 50 in all.
        auto list = std::make_shared<QMVariableList>();
        list->Name = QStringLiteral("Greetings");
        QList<QMVariableRef> values;
        for (int i = 0; i < 500; ++i) {
            auto value = std::make_shared<QMVariable>();
            value->Value = i % 10 == 0 ? QStringLiteral("Grüß Gott %1").arg(i) : QStringLiteral("Hello %1").arg(i);
            values.append(value);
        }
        list->appendNewRecords(values);
        // Added by hand the way addList adds an address list: numbered by the window, then given
        // its row tagged with that number.
        list->UniqueID = m_window->ReturnNewVariableListUID();
        m_window->VariableLists.append(list);
        m_window->lstVariableLists()->AddRowSmartTVX(list->Name, false, list->UniqueID, nullptr, 0);

        SidebarListbox *sidebar = m_window->lstVariableLists();
        // Row 0 is the list a new window starts with, so the new list is row 1.
        sidebar->ListIndex(1);
        QCOMPARE(m_window->xCurrentVariableListRef, list);
        QVERIFY(m_window->btnVariableListRecord_Import()->isEnabled());
        SidebarListbox *table = m_window->lstVariableList_Records();
        QVERIFY(QTest::qWaitFor([this] { return !m_window->isLoadingVariableRecords(); }));
        QCOMPARE(table->ListCount(), 500);
        QCOMPARE(table->ColumnCount(), 1);
        table->ListIndex(1);
        // Row 1 is reported as position 2.
        QCOMPARE(m_window->cvsVariableStatusBar()->Caption(), QStringLiteral("500 records @ position 2"));

        // Case-insensitive matching does not treat "SS" as equal to "ß", so this search finds
        // nothing.
        search(m_window->barVariableListRecordSearch(), QStringLiteral("GRÜSS"), QString());
        QVERIFY(QTest::qWaitFor([this] { return !m_window->isLoadingVariableRecords(); }));
        QCOMPARE(table->ListCount(), 0);
        // "GRÜß" matches all 50 "Grüß" values regardless of case.
        search(m_window->barVariableListRecordSearch(), QStringLiteral("GRÜß"), QString());
        QVERIFY(QTest::qWaitFor([this] { return !m_window->isLoadingVariableRecords(); }));
        QCOMPARE(table->ListCount(), 50);
        QCOMPARE(m_window->cvsVariableStatusBar()->Caption(), QStringLiteral("50 records"));

        // Deleting the selected values, those hidden by the search stay.
        table->Selected(0, true);
        table->Selected(1, true);
        // Backspace deletes the two selected values; the 448 hidden by the search stay.
        QTest::keyClick(table, Qt::Key_Backspace);
        QCOMPARE(list->Records.size(), 498);
        QVERIFY(QTest::qWaitFor([this] { return !m_window->isLoadingVariableRecords(); }));
        QCOMPARE(table->ListCount(), 48);
        QVERIFY(m_window->ContentsChanged);

        // Deleting the shown list empties the table.
        m_window->ContentsChanged = false;
        // Delete on the sidebar removes the selected list, the one shown, after the question.
        QTest::keyClick(sidebar, Qt::Key_Delete);
        QCOMPARE(m_questions.last(), QStringLiteral("Are you sure you want to delete the selected variable list(s)?|"
                                                    "This action cannot be undone."));
        QCOMPARE(m_window->VariableLists.size(), 1);
        QVERIFY(!m_window->xCurrentVariableListRef);
        QCOMPARE(table->ListCount(), 0);
        QVERIFY(!m_window->btnVariableListsEdit()->isEnabled());
        QVERIFY(m_window->btnVariableListsCreate()->isEnabled());
        QCOMPARE(m_window->cvsVariableStatusBar()->Caption(), QStringLiteral("0 records"));
        QVERIFY(m_window->ContentsChanged);
    }
};

// Generates main, which creates the application and runs each private slot in turn. The moc
// include is needed because the test class with Q_OBJECT is defined in this file.
QTEST_MAIN(TestMessageWindowLists)
#include "tst_messagewindowlists.moc"
