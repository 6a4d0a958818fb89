// SPDX-License-Identifier: GPL-3.0-or-later
// The message window with the account editor, the preferences window, its
// dialogs and the font palette: what they change in it and what it hands
// them. An account made in the editor and chosen in the SMTP drop-down
// delivers to aiosmtpd requiring AUTH with the values the Deliver pane then
// holds.
#include "messagewindow_helper.h"

#include "core/CorePreferences.h"
#include "delivery/core/DeliveryRun.h"
#include "delivery/core/HeadlessDeliveryView.h"
#include "delivery/core/SmtpDeliveryClient.h"
#include "message_dialogs/wndFontList.h"
#include "message_dialogs/wndInsertVariable.h"
#include "model/LocalPreferences.h"
#include "preferences/CoreWhiteLabelPreferences.h"
#include "preferences/ServerAccountStore.h"
#include "preferences/wndPreferences.h"
#include "preferences/wndServerEditInfo.h"
#include "support/PythonPeer.h"
#include "ui/text/CheckboxTVX.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace MessageWindowTest;
using ServerAccountStore::Kind;

namespace {

// Collects every row's text in row order, so a whole drop-down can be compared with one list; an
// empty box gives an empty list.
QStringList rowsOf(const ComboBoxUndo *box)
{
    QStringList rows;
    for (int row = 0; row < box->count(); ++row)
        rows.append(box->itemText(row));
    return rows;
}

// Makes an SMTP account in the editor as a user would.
void makeSmtpAccount(const QString &name, quint16 port, const QString &user, const QString &password)
{
    // Fills a new account editor field by field and clicks Modify; the tests expect the new
    // account in the already open message window's SMTP drop-down as soon as this returns, with no
    // reload of the window in between.
    auto *editor = new wndServerEditInfo;
    editor->DoControlSetup(-1, true);
    editor->Show(QString(), false);
    editor->txtName()->setText(name);
    editor->txtServer()->setText(QStringLiteral("127.0.0.1"));
    editor->txtPort()->setText(QString::number(port));
    editor->txtUsername()->setText(user);
    editor->txtPassword()->setText(password);
    editor->btnModify()->click();
}

// Shows the preferences window through the white-label call, then picks it out of the registered
// windows; it gives nullptr if none is a wndPreferences, which the caller does not check.
wndPreferences *openPreferences()
{
    CoreWhiteLabel::ShowPreferencesWindow();
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (auto *preferences = qobject_cast<wndPreferences *>(window))
            return preferences;
    }
    return nullptr;
}

} // namespace

// Each test works on a fresh new message window opened in init, with the system server lists and
// both stored account lists emptied first.
class TestMessageWindowAccounts : public QObject
{
    Q_OBJECT

    wndMessage *m_window = nullptr;

private Q_SLOTS:
    void initTestCase() { setUp(); }
    void init()
    {
        // The system servers and the stored SMTP and POP3 accounts are emptied and the empty
        // stores saved, so accounts made by an earlier test do not show in this window's
        // drop-downs.
        Engine::ServerDataSMTP.clear();
        Engine::ServerDataPOP3.clear();
        for (const Kind kind : {Kind::SMTP, Kind::POP3}) {
            ServerAccountStore::accounts(kind).clear();
            ServerAccountStore::save(kind);
        }
        // Each test starts with system servers included; the first test turns the option off
        // through the preferences window and relies on it being on beforehand.
        CorePreferences::SetPrefsValue(QStringLiteral("IncludeSystemSMTPServers"), true);
        m_window = openNewWindow();
        // A freshly opened window must not count as changed, or the later ContentsChanged checks
        // would prove nothing.
        QVERIFY(!m_window->ContentsChanged);
    }
    void cleanup()
    {
        // Windows the tests open besides the message window are closed and waited for until
        // deleted, tracked by QPointer, before closeAll, so none of them reaches the next test.
        for (QWidget *window : fw::WindowRegistry::instance().windows()) {
            if (qobject_cast<wndPreferences *>(window) || qobject_cast<wndFontList *>(window)) {
                QPointer<QWidget> alive(window);
                window->close();
                QTRY_VERIFY(alive.isNull());
            }
        }
        closeAll();
    }

    void anAccountSavedInTheEditorReachesTheWindow()
    {
        auto system = std::make_shared<ServerAuthInfo>();
        system->Server = QStringLiteral("smtp.system.example");
        system->Port = 25;
        // One system server, shown in the drop-down as server and port joined by a colon:
        // "smtp.system.example:25".
        Engine::ServerDataSMTP = {system};
        // The engine data was replaced directly, so the window is told to reload its lists.
        m_window->ReloadServersLists();
        m_window->cmbSMTPServer()->setText(QStringLiteral("typed.example"));
        // Typed text and a clean flag, so the checks below show that changes to the account lists
        // keep the typed server and do not mark the document changed.
        m_window->ContentsChanged = false;

        makeSmtpAccount(QStringLiteral("Office"), 587, QStringLiteral("bob"), QStringLiteral("pw"));
        // System rows come before the accounts, which show by name.
        QCOMPARE(rowsOf(m_window->cmbSMTPServer()), (QStringList{"smtp.system.example:25", "Office"}));
        QCOMPARE(m_window->cmbSMTPServer()->Text(), QStringLiteral("typed.example"));
        QVERIFY(!m_window->ContentsChanged);

        // The preferences window's option takes the system's accounts away
        // from every open message window at once.
        wndPreferences *preferences = openPreferences();
        // The click turns off the option that init set true.
        preferences->chkServersIncludeSystemSMTP()->click();
        QCOMPARE(rowsOf(m_window->cmbSMTPServer()), QStringList{"Office"});
        // Deleting the account there takes it away too.
        preferences->lstServersSMTP()->ListIndex(0);
        // A backspace key on the selected row deletes that account; KeyDown returns true when it
        // handled the key.
        QVERIFY(preferences->lstServersSMTP()->on.KeyDown(QStringLiteral("\b")));
        QVERIFY(rowsOf(m_window->cmbSMTPServer()).isEmpty());
        QCOMPARE(m_window->cmbSMTPServer()->Text(), QStringLiteral("typed.example"));
        QVERIFY(!m_window->ContentsChanged);
    }

    void theDialogsReadTheWindow()
    {
        auto greetings = std::make_shared<QMVariableList>();
        greetings->Name = QStringLiteral("Greetings");
        m_window->VariableLists.append(greetings);
        wndInsertVariable sheet;
        sheet.wParent = m_window;
        sheet.ConfigureControls();
        // The sheet lists the window's variable lists, so its count follows the window's and the
        // list appended above is its last row.
        QCOMPARE(sheet.lstVariableLists()->ListCount(), m_window->VariableLists.size());
        QCOMPARE(sheet.lstVariableLists()->Cell(sheet.lstVariableLists()->ListCount() - 1, 0),
                 QStringLiteral("Greetings"));

        // Closing the message window closes the sheet first, unanswered.
        sheet.lstVariableLists()->ListIndex(0);
        // Once the sheet is shown, the hook queues a close of the message window, which then runs
        // inside the sheet's modal loop.
        WindowTVX::ModalHook previous = WindowTVX::setModalHook([&](WindowTVX *shown) {
            if (shown == &sheet)
                QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
        });
        // The window is kept alive after closing so its visibility can still be read below.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        sheet.ShowModalWithin(m_window);
        // The earlier hook is restored so later modal windows are not closed by this one.
        WindowTVX::setModalHook(std::move(previous));
        QVERIFY(!sheet.isVisible());
        QVERIFY(!m_window->isVisible());
        // Closed along with its parent, the sheet reports no choice and no list name.
        QVERIFY(!sheet.WasSet);
        QVERIFY(sheet.SelectedVariableListName.isEmpty());
    }

    void theFontPaletteActsOnTheWindow()
    {
        // With this view mode the palette acts on the coded editor, whose whole text "Hello"
        // (start 0, length 5) is selected below.
        m_window->CurrentMessageViewMode = 1;
        TextAreaUndo *coded = m_window->txtMessageCodedHTML();
        coded->setText(QStringLiteral("Hello"));
        coded->setSelStart(0);
        coded->setSelLength(5);
        m_window->ContentsChanged = false;
        wndFontList palette;
        palette.ConfigureControls();
        QVERIFY(palette.lstFonts()->ListCount() > 0);
        const QString font = palette.lstFonts()->Cell(0, 0);
        // Choosing a row wraps the selection in a span naming that family and marks the document
        // changed; the palette is never handed the window.
        palette.lstFonts()->ListIndex(0);
        QCOMPARE(coded->Text(),
                 QStringLiteral("<span style='font-family: \"") + font + QStringLiteral("\";'>Hello</span>"));
        QVERIFY(m_window->ContentsChanged);
    }

    void anEditorAccountChosenInTheWindowDelivers_data()
    {
        // The peer always requires user mailer with password "s3cret pass"; only the account's
        // password changes between rows, so the wrong one must fail authentication and leave no
        // message.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("received");
        QTest::newRow("right password") << "s3cret pass" << "Sent" << 1;
        QTest::newRow("wrong password") << "wrong" << "Authentication Failed" << 0;
    }
    void anEditorAccountChosenInTheWindowDelivers()
    {
        QFETCH(QString, password);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        PythonPeer peer;
        // The peer writes each message it accepts as an .eml file into the temporary folder and
        // reports the port it listens on; on failure its error text is shown.
        QVERIFY2(peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/smtp_peer.py"),
                            {folder.path(), QStringLiteral("--user"), QStringLiteral("mailer"),
                             QStringLiteral("--password"), QStringLiteral("s3cret pass")}),
                 qPrintable(peer.error()));
        makeSmtpAccount(QStringLiteral("Test relay"), peer.port(), QStringLiteral("mailer"), password);

        // Chosen in the drop-down, the account fills the Deliver pane.
        ComboBoxUndo *box = m_window->cmbSMTPServer();
        QCOMPARE(rowsOf(box), QStringList{"Test relay"});
        // Choosing the account puts its host into the box in place of the account name, and its
        // port and password into the Deliver pane.
        box->setListIndex(0);
        QCOMPARE(box->Text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(m_window->txtSMTPPort()->text(), QString::number(peer.port()));
        QCOMPARE(m_window->txtSMTPPassword()->text(), password);

        // One recipient chosen for mailing and one sender, each in its own list.
        auto list = std::make_shared<QMAddressList>();
        auto recipient = std::make_shared<QMContactEntry>(*list);
        recipient->EMailAddress = QStringLiteral("ann@example.com");
        recipient->ChosenForMailing = true;
        list->appendNewRecords({recipient});
        auto senders = std::make_shared<QMAddressList>();
        auto sender = std::make_shared<QMContactEntry>(*senders);
        sender->EMailAddress = QStringLiteral("mailer@example.com");
        senders->appendNewRecords({sender});
        MessageDesign design;
        design.Subject = QStringLiteral("Hello");
        design.MessagePlainText = QStringLiteral("Hello.\n");
        design.IncludePlainText = true;
        HeadlessDeliveryView view(design, senders, list);
        SmtpDeliveryClient client;
        DeliveryRun run(view, client, list, senders);
        PopupMenuTVX *encryption = m_window->popSMTPEncryption();
        // The client is configured from the Deliver pane's fields as they stand, the encryption
        // being the tag of the popup's selected row, so the test proves that what the pane holds
        // is enough to deliver.
        SmtpDeliveryClient::configure(client.socket(), box->Text(), m_window->txtSMTPPort()->text(),
                                      m_window->txtSMTPUsername()->text(), m_window->txtSMTPPassword()->text(),
                                      encryption->RowTag(encryption->ListIndex()).toInt());
        // The chosen recipients are counted before the run starts.
        run.countChosenRecipients();
        run.Deliver();
        // Waiting for the status to leave "Ready" as well as for Idle keeps the wait from ending
        // before the recipient was handled; the limit is 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            run.state() == DeliveryRun::State::Idle && recipient->Status != QLatin1String("Ready"), 30'000);
        // Right password: status "Sent" and one .eml file; wrong password: "Authentication Failed"
        // and none.
        QTEST(recipient->Status, "status");
        QTEST(int(QDir(folder.path()).entryList({QStringLiteral("*.eml")}, QDir::Files).size()), "received");
    }
};

QTEST_MAIN(TestMessageWindowAccounts)
#include "tst_messagewindowaccounts.moc"
