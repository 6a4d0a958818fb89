// SPDX-License-Identifier: GPL-3.0-or-later
// The two returned-mail sheets over a real message window, offscreen: the
// file sheet scanning a saved file and flagging; the mailbox sheet's
// removal boxes, rule editors, pages, viewer and keys, and its check against
// Dovecot started here on loopback, read from the message window's deliver
// settings, with Flag applying what it found; both opening from the record
// tools menu.
#include "mailbox_helper.h"
#include "messagewindow_helper.h"

#include "core/CorePreferences.h"
#include "files/gui/FileDialogs.h"
#include "flagging/MailboxCheck.h"
#include "flagging/windows/FlaggingWindowFactory.h"
#include "flagging/windows/wndFlagFromFile.h"
#include "flagging/windows/wndFlagFromMailbox.h"
#include "model/LocalPreferences.h"
#include "support/ForwardingProxy.h"
#include "support/ListRowDrag.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/PythonPeer.h"
#include "support/TestCertificates.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/layout/Label.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace MessageWindowTest;

namespace {

const QString kUser = QStringLiteral("jane");
const QString kPassword = QStringLiteral("s3cr3t pass");
// Upper bound for each polled wait on the mailbox check: 30 seconds, which covers a whole check
// through the proxy on loopback.
constexpr int kWaitMs = 30'000;
// The four removal preference keys, in the order of the sheet's four removal boxes. removalBoxes'
// data strings and storedOptions index by this order: position 0 removes bounces, 1 is its
// dependent box, 2 removes unsubscribes and 3 is that one's dependent box.
const QStringList kRemovalKeys{"FlagMailboxRemoveBounces", "FlagMailboxRemoveBouncesRequireExisting",
                               "FlagMailboxRemoveUnsubscribe", "FlagMailboxRemoveUnsubscribeRequireExisting"};

// Collects one column's text from every row, top to bottom, so a list's visible contents compare
// with a plain string list; the first column unless another is named.
QStringList column(SidebarListbox *list, int column = 0)
{
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts.append(list->Cell(row, column));
    return texts;
}

// Writes each rule as Find, a bar, then Where, so a rule added with an empty Find and Where Body
// becomes "|Body"; stored sets then compare directly with what shownRules reads from the lists.
QStringList rules(const QList<MailboxRule> &set)
{
    QStringList texts;
    for (const MailboxRule &rule : set)
        texts.append(rule.Find + QLatin1Char('|') + rule.Where);
    return texts;
}

// A rule list's rows as rules() writes them.
QStringList shownRules(SidebarListbox *list)
{
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts.append(list->Cell(row, 0) + QLatin1Char('|') + list->Cell(row, 1));
    return texts;
}

// What the preferences hold of the four removal options ("-" for none).
QString storedOptions()
{
    // Gives one character per key in kRemovalKeys order. An empty binary value means nothing is
    // stored and gives '-'; otherwise the stored bool gives '1' or '0'. For example "10--" means
    // bounces are removed, the dependent box is off, and nothing is stored for either unsubscribe
    // key.
    QString stored;
    for (const QString &key : kRemovalKeys)
        stored += !CorePreferences::GetPrefsBinaryValue(key).isEmpty() ? (CorePreferences::GetPrefsBoolValue(key) ? u'1' : u'0') : u'-';
    return stored;
}

} // namespace

// Each test gets a fresh message window and the "Readers" address list from init, and cleanup
// closes them; the mailbox peer, its certificates and work folder last for the whole run.
class TestFlaggingWindows : public QObject
{
    Q_OBJECT

    wndMessage *m_message = nullptr;
    // The list whose seven record statuses the sheets' Flag buttons change; statuses() reads them
    // back in record order.
    QMAddressListRef m_list;
    QTemporaryDir m_dir;
    // The peer's work folder, filled in by startMailboxPeer; messagesOnServer reads the user's
    // mailbox from it.
    std::unique_ptr<QTemporaryDir> m_work;
    TestCertificates m_certificates;
    // The server process every mailbox test talks to, through a ForwardingProxy; a request of
    // "SEED" answered with "SEEDED" refills the mailbox before a check.
    PythonPeer m_peer;

    // Each record's Status in list order; the flag tests compare these seven strings with the
    // flags they expect.
    QStringList statuses() const
    {
        QStringList texts;
        for (const QMContactEntryRef &record : m_list->Records)
            texts.append(record->Status);
        return texts;
    }

    // Numbers of the seeded messages still in the user's mailbox. After a check that deletes
    // bounces, the tests poll this until the server has applied the deletions.
    QList<int> messagesOnServer() const { return seededMessagesOnServer(m_work->path(), kUser); }

    // The message window's deliver settings pointing at the port, in plain
    // text.
    void pointAt(quint16 port, const QString &password = kPassword)
    {
        m_message->cmbPOP3Server()->setCurrentText(QStringLiteral("127.0.0.1"));
        m_message->txtPOP3Port()->setText(QString::number(port));
        m_message->txtPOP3Username()->setText(kUser);
        m_message->txtPOP3Password()->setText(password);
        // Picks the encryption row tagged -1, the plain text setting the comment above names; the
        // proxy also hides STLS, so the session stays unencrypted.
        PopupMenuTVX *encryption = m_message->popPOP3Encryption();
        for (int row = 0; row < encryption->ListCount(); ++row) {
            if (encryption->RowTag(row).toInt() == -1)
                encryption->setListIndex(row);
        }
        // Cleared so that a later check of ContentsChanged shows only what a sheet did, not the
        // fields typed here.
        m_message->ContentsChanged = false;
    }

    // Sets the parent before ConfigureControls and show, so the sheet is configured with the
    // message window in place. Callers hold the result in a QPointer and delete it themselves,
    // because Cancel or Escape may already have hidden it.
    wndFlagFromMailbox *openMailboxSheet()
    {
        auto *window = new wndFlagFromMailbox;
        window->wParent = m_message;
        window->ConfigureControls();
        window->show();
        return window;
    }

private Q_SLOTS:
    // Starts the peer once for the run, with TLS material under the temporary folder. Any failure
    // text stops the run here, before a test can hang on a missing server.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setUp();
        const QString failure = startMailboxPeer(m_peer, m_certificates, m_dir.filePath(QStringLiteral("tls")),
                                                 m_work, kUser, kPassword);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    // Resets the rule sets to their first-run contents and the four removal options before each
    // test. storedOptions then reads "----", as removalBoxes' first row expects, and the bounce
    // list starts with six rules.
    void init()
    {
        LocalPreferences::xBounceRules = firstRunBounceRules();
        LocalPreferences::xUnsubscribeRules = firstRunUnsubscribeRules();
        for (const QString &key : kRemovalKeys)
            CorePreferences::SetPrefsValue(key, false, true);
        m_message = openNewWindow();
        m_list = std::make_shared<QMAddressList>();
        m_list->Name = QStringLiteral("Readers");
        for (const char *address : {"gone@example.net", "pat@x.example;Nobody@Example.org", "full.box@example.biz",
                                    "sam.reader@example.com", " lee@example.org", "kim.old@example.com;", ""}) {
            auto record = std::make_shared<QMContactEntry>(*m_list);
            record->EMailAddress = QString::fromLatin1(address);
            m_list->Records.append(record);
        }
        // Gives the list a fresh ID, adds it to the window and selects its row last, so the sheets
        // flag this list's records.
        m_list->UniqueID = m_message->ReturnNewAddressListUID();
        m_message->AddressLists.append(m_list);
        m_message->lstAddressLists()->AddRowSmartTVX(m_list->Name, false, m_list->UniqueID, nullptr, 0);
        m_message->lstAddressLists()->ListIndex(m_message->lstAddressLists()->ListCount() - 1);
        m_message->ContentsChanged = false;
        beeps();
    }
    void cleanup() { closeAll(); }

    // ---- the file sheet

    void fileSheetScans()
    {
        // Message boxes raised while this lives are recorded in its texts, the same way
        // refusedLogin reads them.
        MessageBoxRecorder boxes;
        wndFlagFromFile window;
        window.wParent = m_message;
        window.show();
        // The default ignore strings, one per line; an address holding any of them is not counted.
        QCOMPARE(window.txtIgnores()->Text(), QStringLiteral("postmaster@\nqmail@\nmailer-daemon@"));
        QCOMPARE(window.lblFoundResponses()->Text(), QStringLiteral("0 Postmaster Responses"));

        // Queues the dialog's answer before the click, so Choose File reads the fixture without
        // showing a dialog.
        FolderItemExtension::setNextChoiceForTesting(QStringList{QStringLiteral(QM_TEST_DATA_DIR "/flagging/returned-mail.txt")});
        window.btnChooseFile()->click();
        // A soft line break of quoted-printable joins the wrapped address;
        // the ignore strings keep the daemon's and the postmaster's out.
        QCOMPARE(column(window.lstFound()),
                 (QStringList{"Gone@Example.NET", "full.box@example.biz", "long.name.that.was.wrapped@example.org"}));
        QCOMPARE(column(window.lstReasons(), 1),
                 (QStringList{"no user at that address", "mailbox full", "Remote host said: 421 try again later"}));
        // Column 0 counts how often each reason came back. "no user at that address" was seen
        // twice, in line with the reasons shown beside it.
        QCOMPARE(column(window.lstReasons(), 0), (QStringList{"2", "1", "2"}));
        // The two labels count different things: responses found and addresses found.
        QCOMPARE(window.lblFoundResponses()->Text(), QStringLiteral("3 Found Postmaster Responses"));
        QCOMPARE(window.lblFoundEMails()->Text(), QStringLiteral("3 Found E-Mail Addresses"));

        // An empty ignore line matches nothing: the daemon's address counts
        // once its entry is gone.
        window.txtIgnores()->setText(QStringLiteral("postmaster@\n\nqmail@\n"));
        FolderItemExtension::setNextChoiceForTesting(QStringList{QStringLiteral(QM_TEST_DATA_DIR "/flagging/returned-mail.txt")});
        window.btnChooseFile()->click();
        // With qmail@ and postmaster@ still ignored but mailer-daemon@ gone, the daemon's own
        // address becomes the first row and the count rises from three to four.
        QCOMPARE(window.lstFound()->Cell(0, 0), QStringLiteral("MAILER-DAEMON@mx.example.net"));
        QCOMPARE(window.lblFoundEMails()->Text(), QStringLiteral("4 Found E-Mail Addresses"));

        // A cancelled dialog keeps the results; an unreadable file empties
        // the lists and keeps the labels.
        FolderItemExtension::setNextChoiceForTesting(QStringList());
        window.btnChooseFile()->click();
        QCOMPARE(window.lstFound()->ListCount(), 4);
        // Catches alerts from here on; the unreadable file must give exactly one, starting with
        // the cannot-be-read text.
        LogRecorder log;
        FolderItemExtension::setNextChoiceForTesting(QStringList{m_dir.filePath(QStringLiteral("missing.txt"))});
        window.btnChooseFile()->click();
        QCOMPARE(log.alerts().size(), 1);
        QVERIFY(log.alerts().first().startsWith(QLatin1String("The chosen file cannot be read.")));
        QCOMPARE(window.lstFound()->ListCount(), 0);
        QCOMPARE(window.lstReasons()->ListCount(), 0);
        QCOMPARE(window.lblFoundEMails()->Text(), QStringLiteral("4 Found E-Mail Addresses"));
    }

    // The count column sorts as numbers, largest first: "10" comes before "9", where text order
    // would put it after "2" and "9".
    void fileSheetSortsCounts()
    {
        wndFlagFromFile window;
        SidebarListbox *reasons = window.lstReasons();
        for (const char *count : {"9", "10", "2"}) {
            reasons->AddRow({QString::fromLatin1(count)});
            reasons->Cell(reasons->LastIndex(), 1, QStringLiteral("reason ") + QString::fromLatin1(count));
        }
        reasons->SortedColumn(0);
        reasons->Sort();
        QCOMPARE(column(reasons), (QStringList{"10", "9", "2"}));
    }

    // Each row gives whether Mark Bounced is checked, the addresses put straight into the found
    // list, the seven statuses expected in record order, and whether the window must then be
    // marked changed. The first row shows that matching ignores letter case and reaches the part
    // after ';'. The last shows that an empty list changes nothing.
    void fileSheetFlags_data()
    {
        QTest::addColumn<bool>("bounced");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("changed");
        const QString ready = QStringLiteral("Ready");
        QTest::newRow("unsubscribe, case and second part")
            << false << QStringList{"GONE@example.net", "nobody@example.org", "lee@example.org"}
            << QStringList{"Unsubscribe", "Unsubscribe", ready, ready, ready, ready, ready} << true;
        QTest::newRow("bounced") << true << QStringList{"kim.old@example.com"}
                                 << QStringList{ready, ready, ready, ready, ready, "Bounced", ready} << true;
        QTest::newRow("nothing found") << true << QStringList()
                                       << QStringList{ready, ready, ready, ready, ready, ready, ready} << false;
    }
    void fileSheetFlags()
    {
        QFETCH(bool, bounced);
        QFETCH(QStringList, found);
        QFETCH(QStringList, expected);
        QFETCH(bool, changed);
        auto *window = new wndFlagFromFile;
        // Delete-on-close is turned off so the object outlives the Flag click that closes it;
        // isVisible can still be read, and the test deletes it itself.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->wParent = m_message;
        window->show();
        for (const QString &address : found)
            window->lstFound()->AddRow({address});
        window->chkMarkBounced()->setValue(bounced);
        window->btnFlag()->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(statuses(), expected);
        QCOMPARE(m_message->ContentsChanged, changed);
        delete window;
    }

    // ---- the mailbox sheet's options, rules, pages and keys

    void removalBoxes_data()
    {
        // "stored" uses storedOptions' form, one character per key; "enabled" says whether the two
        // dependent boxes, for bounces and then for unsubscribes, are enabled. In "dependent box
        // alone" the unsubscribe dependent box is stored as checked, but its parent is unset, so
        // it shows checked yet disabled.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("nothing stored") << QStringLiteral("----") << QStringLiteral("00");
        QTest::newRow("bounces removed") << QStringLiteral("10--") << QStringLiteral("10");
        QTest::newRow("dependent box alone") << QStringLiteral("--01") << QStringLiteral("00");
        QTest::newRow("all") << QStringLiteral("1111") << QStringLiteral("11");
    }
    void removalBoxes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, enabled);
        for (int i = 0; i < 4; ++i) {
            // Only keys given '1' or '0' are written; '-' leaves the key unset, as init left it.
            if (stored.at(i) != u'-')
                CorePreferences::SetPrefsValue(kRemovalKeys.at(i), stored.at(i) == u'1');
        }
        QPointer<wndFlagFromMailbox> window = openMailboxSheet();
        // Opening writes no preference.
        QCOMPARE(storedOptions(), stored);
        const QList<CheckboxTVX *> boxes{window->chkRemoveBounces(), window->chkRemoveBouncesRequireExisting(),
                                         window->chkRemoveUnsubscribe(),
                                         window->chkRemoveUnsubscribeRequireExisting()};
        // Each box shows its stored value; an unset key shows unchecked.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(boxes.at(i)->Value(), stored.at(i) == u'1');
        QCOMPARE(window->chkRemoveBouncesRequireExisting()->isEnabled(), enabled.at(0) == u'1');
        QCOMPARE(window->chkRemoveUnsubscribeRequireExisting()->isEnabled(), enabled.at(1) == u'1');

        // The user's change is stored at once; unchecking keeps the
        // dependent box's mark and value.
        window->chkRemoveBounces()->click();
        QCOMPARE(CorePreferences::GetPrefsBoolValue(kRemovalKeys.at(0)), stored.at(0) != u'1');
        QCOMPARE(window->chkRemoveBouncesRequireExisting()->isEnabled(), stored.at(0) != u'1');
        QCOMPARE(window->chkRemoveBouncesRequireExisting()->Value(), stored.at(1) == u'1');
        // Cancel does not undo the change the click already stored.
        window->btnCancel()->click();
        QCOMPARE(CorePreferences::GetPrefsBoolValue(kRemovalKeys.at(0)), stored.at(0) != u'1');
        delete window.data();
    }

    void ruleEditors()
    {
        QPointer<wndFlagFromMailbox> window = openMailboxSheet();
        SidebarListbox *list = window->lstBounceRules();
        // The six first-run bounce rules, shown in stored order.
        QCOMPARE(column(list), (QStringList{"MAILER-DAEMON", "postmaster", "error", "returned", "failure",
                                            "Could Not Be Delivered"}));
        QCOMPARE(column(window->lstUnsubscribeRules(), 1).first(), QStringLiteral("Subject"));
        QCOMPARE(list->CellType(0, 0), 3);

        // Add stores a rule with an empty Find at once; the end of the edit
        // stores the text typed.
        window->btnBounceRuleAdd()->Push();
        // Add grows the stored set to seven; the new rule's Where is Body.
        QCOMPARE(LocalPreferences::xBounceRules.size(), 7);
        QCOMPARE(LocalPreferences::xBounceRules.last(), (MailboxRule{QString(), QStringLiteral("Body")}));
        list->Cell(6, 0, QStringLiteral("undeliverable"));
        // Ending the edit of row 6's Find writes the typed text into the stored rule.
        list->on.CellAction(6, 0);
        QCOMPARE(rules(LocalPreferences::xBounceRules).last(), QStringLiteral("undeliverable|Body"));

        // The Where menu checks the current place, letter case ignored.
        list->Cell(6, 1, QStringLiteral("sender"));
        // Queues the choice for the next popup menu. The menu offers the three places, with '*'
        // marking the current one; "sender" matches Sender although its case differs.
        answerNextMenu(QStringLiteral("Subject"));
        QVERIFY(list->on.CellClick(6, 1, 10, 5));
        QCOMPARE(lastMenu(), (QStringList{"Body", "*Sender", "Subject"}));
        QCOMPARE(rules(LocalPreferences::xBounceRules).last(), QStringLiteral("undeliverable|Subject"));
        // Dismissed, it stores nothing; a Find click is the list's own.
        list->Cell(6, 1, QStringLiteral("Body"));
        answerNextMenu(QString());
        QVERIFY(list->on.CellClick(6, 1, 10, 5));
        QCOMPARE(rules(LocalPreferences::xBounceRules).last(), QStringLiteral("undeliverable|Subject"));
        // False for a click in the Find column and for row 9, past the seven rows, so those clicks
        // stay with the list.
        QVERIFY(!list->on.CellClick(6, 0, 10, 5));
        QVERIFY(!list->on.CellClick(9, 1, 10, 5));

        // A heading click does not sort.
        QVERIFY(list->on.SortColumn(0));
        QCOMPARE(list->Cell(0, 0), QStringLiteral("MAILER-DAEMON"));

        // Remove needs one row; the keys remove any number, and every
        // removal is stored, down to an empty set.
        list->Selected(0, true);
        QVERIFY(window->btnBounceRuleRemove()->isEnabled());
        list->Selected(1, true);
        QVERIFY(!window->btnBounceRuleRemove()->isEnabled());
        // Keys 13 and 8 both count as handled. Between them they take the two selected rows,
        // leaving five rules with "error" first.
        QVERIFY(list->on.KeyDown(QString(QChar(13))));
        QVERIFY(list->on.KeyDown(QString(QChar(8))));
        QCOMPARE(LocalPreferences::xBounceRules.size(), 5);
        QCOMPARE(LocalPreferences::xBounceRules.first().Find, QStringLiteral("error"));
        for (int row = 0; row < list->ListCount(); ++row)
            list->Selected(row, true);
        // Key 127 removes every selected row; the in-memory set and the stored dictionary both end
        // up empty.
        QVERIFY(list->on.KeyDown(QString(QChar(127))));
        QVERIFY(LocalPreferences::xBounceRules.isEmpty());
        QVERIFY(CorePreferences::GetPrefsDictionariesValue(QStringLiteral("FlagMailboxBounceRules")).isEmpty());
        // An ordinary letter is not handled.
        QVERIFY(!list->on.KeyDown(QStringLiteral("x")));
        delete window.data();
    }

    void draggedRuleOrderIsStored_data()
    {
        // "bounce" picks the rule list; "commit" names the change that follows the drag: edit,
        // add, delete, Where chosen, or closing the sheet.
        QTest::addColumn<bool>("bounce");
        QTest::addColumn<QString>("commit");
        QTest::newRow("bounce rules, end of an edit") << true << QStringLiteral("edit");
        QTest::newRow("unsubscribe rules, add") << false << QStringLiteral("add");
        QTest::newRow("bounce rules, delete") << true << QStringLiteral("delete");
        QTest::newRow("unsubscribe rules, Where chosen") << false << QStringLiteral("where");
        // The drop itself stores the order: a sheet closed with no other
        // change keeps it.
        QTest::newRow("bounce rules, sheet closed") << true << QStringLiteral("close");
        QTest::newRow("unsubscribe rules, sheet closed") << false << QStringLiteral("close");
    }
    void draggedRuleOrderIsStored()
    {
        QFETCH(bool, bounce);
        QFETCH(QString, commit);
        const auto stored = [bounce] {
            return rules(bounce ? LocalPreferences::xBounceRules : LocalPreferences::xUnsubscribeRules);
        };
        const auto list = [bounce](wndFlagFromMailbox *window) {
            return bounce ? window->lstBounceRules() : window->lstUnsubscribeRules();
        };
        QStringList expected = stored();
        // At least three rules, so moving the last one to the top and then changing row 1 touch
        // rows that differ.
        QVERIFY(expected.size() >= 3);
        QPointer<wndFlagFromMailbox> window = openMailboxSheet();
        SidebarListbox *rows = list(window);

        // The last rule dragged to the top, as the platform delivers a drag
        // of the list's own rows; its Where goes with it.
        const int last = rows->LastIndex();
        rows->ListIndex(last);
        QVERIFY(dragOwnRow(*rows, last, QPoint(10, 2)));
        // The last stored rule moves to the front with its Where, so [A, B, C] becomes [C, A, B].
        expected.prepend(expected.takeLast());
        QCOMPARE(shownRules(rows), expected);

        // Any later change of the set stores the rows in the order shown.
        if (commit == u"close") {
            window->btnCancel()->click();
        } else if (commit == u"edit") {
            rows->on.CellAction(0, 0);
        } else if (commit == u"add") {
            (bounce ? window->btnBounceRuleAdd() : window->btnUnsubscribeRuleAdd())->Push();
            // An added rule goes after the dragged order, with an empty Find and Where Body.
            expected.append(QStringLiteral("|Body"));
        } else if (commit == u"delete") {
            rows->ListIndex(rows->LastIndex());
            QVERIFY(rows->on.KeyDown(QString(QChar(8))));
            expected.removeLast();
        } else {
            answerNextMenu(QStringLiteral("Sender"));
            QVERIFY(rows->on.CellClick(1, 1, 10, 5));
            // Row 1 keeps its Find, and its Where becomes Sender.
            expected[1] = expected.at(1).section(u'|', 0, 0) + QStringLiteral("|Sender");
        }
        QCOMPARE(stored(), expected);
        delete window.data();

        // What the next run reads shows in that order.
        LocalPreferences::xBounceRules.clear();
        LocalPreferences::xUnsubscribeRules.clear();
        LocalPreferences::xUserSpecifiedPOP3Servers.clear();
        LocalPreferences::xUserSpecifiedSMTPServers.clear();
        LocalPreferences::LoadLocalPreferences();
        QCOMPARE(stored(), expected);
        window = openMailboxSheet();
        QCOMPARE(shownRules(list(window)), expected);
        delete window.data();
    }

    void pagesAndKeys()
    {
        QPointer<wndFlagFromMailbox> window = openMailboxSheet();
        // The sheet opens on navigation row 0 and the flagger page; choosing row 3 shows the
        // mailbox page.
        QCOMPARE(window->lstNavigation()->ListIndex(), 0);
        QCOMPARE(window->panMain()->Value(), int(wndFlagFromMailbox::FlaggerPage));
        window->lstNavigation()->ListIndex(3);
        QCOMPARE(window->panMain()->Value(), int(wndFlagFromMailbox::MailboxPage));
        // Rows 0 to 3 have their own icons; row 4 gets none.
        for (int row = 0; row < 4; ++row)
            QVERIFY(window->lstNavigation()->on.GetCustomRowIcon(row));
        QVERIFY(!window->lstNavigation()->on.GetCustomRowIcon(4));
        // Escape cancels; it never starts a check.
        QTest::keyClick(window->lstNavigation(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(!window->mailboxCheck().isRunning());
        delete window.data();
    }

    // ---- the mailbox check, end to end

    void checkAndFlag()
    {
        // Refills the mailbox with the nine seeded messages before the check.
        QVERIFY2(m_peer.request("SEED", "SEEDED"), qPrintable(m_peer.error()));
        ForwardingProxy relay(QHostAddress::LocalHost, m_peer.port());
        // The proxy removes the STLS line from the server's answers, so the client sees no offer
        // to start TLS.
        relay.hideServerLine("STLS");
        pointAt(relay.port());
        // Only bounce removal is on, so unsubscribe messages stay on the server.
        CorePreferences::SetPrefsValue(kRemovalKeys.at(0), true);
        QPointer<wndFlagFromMailbox> window = openMailboxSheet();
        window->btnCheck()->click();
        // While the check runs, the status page shows, navigation is locked and the wheel turns;
        // "Disconnected" marks the end of the check.
        QCOMPARE(window->panMain()->Value(), int(wndFlagFromMailbox::StatusPage));
        QVERIFY(!window->lstNavigation()->isEnabled());
        QVERIFY(window->progChecking()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(window->lblPOP3Status()->Text(), QStringLiteral("Disconnected"), kWaitMs);
        QVERIFY(window->btnCheck()->isEnabled());
        QVERIFY(!window->progChecking()->isVisible());
        QCOMPARE(window->panMain()->Value(), int(wndFlagFromMailbox::FlaggerPage));

        // Every bounce with an address was deleted from the server, from the
        // last to the first, and its row went with it.
        QCOMPARE(column(window->lstBounceEMails()),
                 (QStringList{"gone@example.net", "nobody@example.org", "old.user@example.com",
                              "full.box@example.biz", ""}));
        QCOMPARE(column(window->lstUnsubscribeEMails()),
                 (QStringList{"sam.reader@example.com", "lee@example.org", "kim.old@example.com"}));
        // Of the nine seeded messages, 1 to 4 were the bounces with addresses and are gone.
        // Message 5, the bounce with no address, stays, along with the three unsubscribes and one
        // unknown message.
        QCOMPARE(column(window->lstServerMessages()), (QStringList{"5", "6", "7", "8", "9"}));
        QCOMPARE(column(window->lstServerMessages(), 3),
                 (QStringList{"Bounce", "Unsubscribe", "Unsubscribe", "Unsubscribe", "Unknown"}));
        // Polled, because the server applies deletions only when the session ends.
        QTRY_COMPARE_WITH_TIMEOUT(messagesOnServer(), (QList<int>{5, 6, 7, 8, 9}), kWaitMs);

        // The viewer shows one chosen message as received, and nothing for
        // two.
        SidebarListbox *messages = window->lstServerMessages();
        // Row 4 is message 9, the one classed Unknown; its full text shows in the viewer.
        messages->ListIndex(4);
        QVERIFY(window->txtMessageContents()->isEnabled());
        QVERIFY(window->txtMessageContents()->Text().contains(QStringLiteral("Subject: Lunch on Friday?")));
        // Adding row 3 to the selection makes two messages, and the viewer goes empty and
        // disabled.
        messages->Selected(3, true);
        QVERIFY(!window->txtMessageContents()->isEnabled());
        QVERIFY(window->txtMessageContents()->Text().isEmpty());

        window->btnFlag()->click();
        QVERIFY(!window->isVisible());
        // Records 1 to 3 are Bounced: the second through its part after ';'. sam.reader and
        // kim.old get Unsubscribe, the trailing ';' notwithstanding. The address with a leading
        // space and the empty record stay Ready, even though an empty bounce address was found.
        QCOMPARE(statuses(), (QStringList{"Bounced", "Bounced", "Bounced", "Unsubscribe", "Ready", "Unsubscribe",
                                          "Ready"}));
        QVERIFY(m_message->ContentsChanged);
        delete window.data();
    }

    void refusedLogin()
    {
        MessageBoxRecorder boxes;
        ForwardingProxy relay(QHostAddress::LocalHost, m_peer.port());
        relay.hideServerLine("STLS");
        // Same path as checkAndFlag but with a wrong password. The refusal shows once in a message
        // box and in the status label, no messages are listed, and Check is enabled again.
        pointAt(relay.port(), QStringLiteral("wrong"));
        QPointer<wndFlagFromMailbox> window = openMailboxSheet();
        window->btnCheck()->click();
        const QString text = QStringLiteral("Invalid POP3 password entered.");
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts, QStringList{text}, kWaitMs);
        QCOMPARE(window->lblPOP3Status()->Text(), text);
        QVERIFY(window->btnCheck()->isEnabled());
        QCOMPARE(window->lstServerMessages()->ListCount(), 0);
        delete window.data();
    }

    void closingMidCheck()
    {
        QVERIFY2(m_peer.request("SEED", "SEEDED"), qPrintable(m_peer.error()));
        ForwardingProxy relay(QHostAddress::LocalHost, m_peer.port());
        relay.hideServerLine("STLS");
        pointAt(relay.port());
        // Steps 0 and 2 turn on bounce removal and unsubscribe removal, so a finished check would
        // delete messages.
        for (int i = 0; i < 4; i += 2)
            CorePreferences::SetPrefsValue(kRemovalKeys.at(i), true);
        QPointer<wndFlagFromMailbox> window = openMailboxSheet();
        // Closed as the third message is asked for: on loopback the whole
        // check can end between two looks of a polling wait, and it is the
        // close in the middle that must send no QUIT.
        int listedAtClose = -1;
        int retrievals = 0;
        // Watches each line the client sends. On the third RETR it notes how many messages are
        // listed, then cancels and deletes the sheet. The QPointer test keeps later lines from
        // touching the deleted window.
        relay.onClientLine = [&](const QByteArray &line) {
            if (!line.toUpper().startsWith("RETR ") || ++retrievals != 3 || !window)
                return;
            listedAtClose = window->lstServerMessages()->ListCount();
            window->btnCancel()->click();
            delete window.data();
        };
        window->btnCheck()->click();
        QTRY_VERIFY_WITH_TIMEOUT(relay.clientClosed(), kWaitMs);
        // Two rows were listed when the third message was asked for: each message is listed before
        // the next is fetched.
        QCOMPARE(listedAtClose, 2);
        QVERIFY(!relay.clientLines().contains("QUIT"));
        // With no QUIT, a POP3 server applies no deletions, so all nine messages remain although
        // both removal options were on.
        QCOMPARE(messagesOnServer().size(), 9);
    }

    // ---- opening from the record tools

    void openFromRecordTools()
    {
        // Installs the factories the record tools menu uses to open the two sheets; they are
        // cleared again at the end.
        FlaggingWindowFactory::install();
        QStringList seen;
        // The hook runs for each window shown modally and cancels it at once, so the Push calls
        // return. The old hook is kept so it can be put back.
        const WindowTVX::ModalHook previous = WindowTVX::setModalHook([&seen](WindowTVX *window) {
            if (auto *mailbox = qobject_cast<wndFlagFromMailbox *>(window)) {
                // Configured before it shows: the rules are in their lists.
                seen.append(QStringLiteral("mailbox:%1").arg(mailbox->lstBounceRules()->ListCount()));
                mailbox->btnCancel()->click();
            } else if (auto *file = qobject_cast<wndFlagFromFile *>(window)) {
                seen.append(file->windowTitle());
                file->btnCancel()->click();
            }
        });
        // Queues the menu item that the next push of the record menu button chooses.
        answerNextMenu(QStringLiteral("Set Flag From Mailbox..."));
        m_message->btnAddressListRecord_Menu()->Push();
        answerNextMenu(QStringLiteral("Set Flag From File..."));
        m_message->btnAddressListRecord_Menu()->Push();
        WindowTVX::setModalHook(previous);
        // The mailbox sheet already held the six bounce rules when it was shown; the file sheet is
        // known by its window title.
        QCOMPARE(seen, (QStringList{"mailbox:6", "Unsubscribe Manager"}));
        QCOMPARE(beeps(), 0);
        // Both factories are reset to empty, so none stays installed past this test.
        wndMessage::setChildWindowFactory(MessageChildWindowKind::FlagFromFile, {});
        wndMessage::setChildWindowFactory(MessageChildWindowKind::FlagFromMailbox, {});
    }
};

QTEST_MAIN(TestFlaggingWindows)
#include "tst_flaggingwindows.moc"
