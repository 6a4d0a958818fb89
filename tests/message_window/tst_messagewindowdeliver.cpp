// SPDX-License-Identifier: GPL-3.0-or-later
// The Deliver pane: its sections and their pictures, the check boxes that
// enable their fields, and the server choices filled from the accounts.
#include "messagewindow_helper.h"

#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "ui/services/PictureAssets.h"

#include <QTest>

using namespace MessageWindowTest;

namespace {

// Builds a shared account record with the given fields and the fixed password "secret", which
// choosingAnAccount later expects to see copied into the password field.
ServerAuthInfoRef account(const QString &name, const QString &server, const QString &username, qint32 port,
                          qint32 encryption)
{
    auto made = std::make_shared<ServerAuthInfo>();
    made->Name = name;
    made->Server = server;
    made->Username = username;
    made->Password = QStringLiteral("secret");
    made->Port = port;
    made->Encryption = encryption;
    return made;
}

// Collects the box's item texts in row order, so a whole server list can be compared as one
// QStringList; an empty box gives an empty list.
QStringList rowsOf(const ComboBoxUndo *box)
{
    QStringList rows;
    for (int row = 0; row < box->count(); ++row)
        rows.append(box->itemText(row));
    return rows;
}

} // namespace

// Each test gets a freshly opened window already switched to the Deliver pane by init, and cleanup
// closes it again.
class TestMessageWindowDeliver : public QObject
{
    Q_OBJECT

    wndMessage *m_window = nullptr;

private Q_SLOTS:
    void initTestCase() { setUp(); }
    // Empties the system and user server lists and turns on both "include system servers"
    // preferences, so no test sees servers left by another. The clock starts before the window
    // opens so that finishAnimations can run the toolbar's pane change to its end; page 3 of
    // panMain is where btnDeliver leads.
    void init()
    {
        Engine::ServerDataSMTP.clear();
        Engine::ServerDataPOP3.clear();
        LocalPreferences::xUserSpecifiedSMTPServers.clear();
        LocalPreferences::xUserSpecifiedPOP3Servers.clear();
        CorePreferences::SetPrefsValue(QStringLiteral("IncludeSystemSMTPServers"), true);
        CorePreferences::SetPrefsValue(QStringLiteral("IncludeSystemPOP3Servers"), true);
        startClock();
        m_window = openNewWindow();
        m_window->xToolbar()->ButtonPressed(QStringLiteral("btnDeliver"));
        finishAnimations();
        QCOMPARE(m_window->panMain()->Value(), 3);
    }
    // Windows are closed while the test clock still runs, and only then is the clock stopped.
    void cleanup()
    {
        closeAll();
        stopClock();
    }

    void eachSectionShowsItsPage()
    {
        SidebarListbox *sections = m_window->lstDeliver();
        // The rows are visited out of order, so each check follows a real page change; each time
        // the page shown equals the row chosen, e.g. row 4 shows page 4.
        for (int row : {1, 4, 2, 0, 3}) {
            sections->ListIndex(row);
            QCOMPARE(m_window->panDeliver()->Value(), row);
        }
        // Nothing chosen (the list never allows it; code may): the last page.
        sections->RequiresSelection(false);
        sections->ListIndex(-1);
        QCOMPARE(m_window->panDeliver()->Value(), 4);
        // Moving between sections is navigation only, so the document stays unchanged.
        QVERIFY(!m_window->ContentsChanged);
    }

    // One row per section, pairing its list row, 0 to 4, with the name of the picture asset it
    // should show.
    void sectionPictures_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("picture");
        QTest::newRow("SMTP Server") << 0 << "picToolbarSMTPServer";
        QTest::newRow("POP3 Server") << 1 << "picToolbarPOP3Server";
        QTest::newRow("Mailing Scope") << 2 << "picToolbarMailingScope";
        QTest::newRow("Additional") << 3 << "picToolbarAdditional";
        QTest::newRow("Send Messages") << 4 << "picToolbarDeliver";
    }

    void sectionPictures()
    {
        QFETCH(int, row);
        QFETCH(QString, picture);
        const PictureTVXPtr shown = m_window->lstDeliver()->RowPictureRetina(row, true);
        QVERIFY(shown);
        // The composed images are compared, so the check is on the pixels shown and not on whether
        // the same picture object is used.
        QCOMPARE(shown->Pic->composedImage(), PictureAssets::Load(picture)->composedImage());
    }

    void anyOtherSectionHasNoPicture()
    {
        SidebarListbox *sections = m_window->lstDeliver();
        // The added row gets index 5, just past the five sections, and the icon callback gives it
        // no picture.
        sections->AddRow({QStringLiteral("Elsewhere")});
        QVERIFY(!m_window->lstDeliver_GetCustomRowIcon(sections, 5));
    }

    // Typing picks the section whose name begins with what was typed.
    void typeAhead()
    {
        SidebarListbox *sections = m_window->lstDeliver();
        // P lands on row 1 and also switches the page, so typing drives the same section change as
        // a click.
        QTest::keyClick(sections, Qt::Key_P);
        QCOMPARE(sections->ListIndex(), 1);
        QCOMPARE(m_window->panDeliver()->Value(), 1);
        // The clock moves on between keys, so each key is looked up on its own rather than after
        // the one before.
        advanceClock(2.0);
        QTest::keyClick(sections, Qt::Key_M);
        QCOMPARE(sections->ListIndex(), 2);
        advanceClock(2.0);
        // No section begins with X, so the selection stays on row 2 and the page with it.
        QTest::keyClick(sections, Qt::Key_X);
        QCOMPARE(sections->ListIndex(), 2);
        QCOMPARE(m_window->panDeliver()->Value(), 2);
    }

    // Each box enables its fields exactly while it is on; a disabled field
    // keeps what it holds.
    void enablingRules_data()
    {
        QTest::addColumn<bool>("limit");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<bool>("status");
        QTest::addColumn<bool>("range");
        QTest::addColumn<bool>("unlimited");
        QTest::addColumn<QList<bool>>("enabled"); // per connection, pause, status, start, unlimited, end
        // In "limit and pause", unlimited is on but range is off, so the unlimited box and the end
        // field stay disabled; unlimited only matters once range is on, as the last two rows show.
        QTest::newRow("all off") << false << false << false << false << false
                                 << QList<bool>{false, false, false, false, false, false};
        QTest::newRow("limit and pause") << true << true << false << false << true
                                         << QList<bool>{true, true, false, false, false, false};
        QTest::newRow("status") << false << false << true << false << true
                                << QList<bool>{false, false, true, false, false, false};
        QTest::newRow("range, unlimited")
            << false << false << false << true << true << QList<bool>{false, false, false, true, true, false};
        QTest::newRow("range with an end")
            << false << false << false << true << false << QList<bool>{false, false, false, true, true, true};
    }

    void enablingRules()
    {
        QFETCH(bool, limit);
        QFETCH(bool, pause);
        QFETCH(bool, status);
        QFETCH(bool, range);
        QFETCH(bool, unlimited);
        QFETCH(QList<bool>, enabled);
        // From every box on, so that each box's value changes.
        for (fw::CheckBox *box :
             {m_window->chkMailingScopeLimitMsgsPerSMTPConnection(), m_window->chkMailingPauseBeforeNextConnection(),
              m_window->chkMailScopeStatusFilter(), m_window->chkMailScopeRangeLimit()}) {
            box->setValue(true);
        }
        // Unlimited is set while range is still on from the loop, and range is set last, so the
        // end field's state is worked out from both values as the row gives them.
        m_window->chkMailScopeRangeUnlimitedEnd()->setValue(unlimited);
        m_window->chkMailingScopeLimitMsgsPerSMTPConnection()->setValue(limit);
        m_window->chkMailingPauseBeforeNextConnection()->setValue(pause);
        m_window->chkMailScopeStatusFilter()->setValue(status);
        m_window->chkMailScopeRangeLimit()->setValue(range);
        const QList<bool> actual = {m_window->txtMailingScopeMsgsPerSMTPConnection()->isEnabled(),
                                    m_window->txtMailingPauseBeforeNextConnection()->isEnabled(),
                                    m_window->cmbMailScopeStatusFilter()->isEnabled(),
                                    m_window->txtMailScopeRangeStart()->isEnabled(),
                                    m_window->chkMailScopeRangeUnlimitedEnd()->isEnabled(),
                                    m_window->txtMailScopeRangeEnd()->isEnabled()};
        QCOMPARE(actual, enabled);
        // In every row, the end field still holds 1000 after being disabled and enabled.
        QCOMPARE(m_window->txtMailScopeRangeEnd()->text(), QStringLiteral("1000"));
        // Any of these box changes marks the document as changed.
        QVERIFY(m_window->ContentsChanged);
    }

    // An account chosen is copied into the fields: its server, not its name.
    void choosingAnAccount_data()
    {
        QTest::addColumn<bool>("smtp");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("encryption");
        QTest::addColumn<QString>("shownPort");
        QTest::addColumn<QString>("shownEncryption");
        QTest::newRow("SMTP with TLS") << true << 587 << 3 << "587"
                                       << "Transport Layer Security";
        // Port 0 is shown as 25 for SMTP and as 110 for POP3, and encryption -1 is shown as
        // "None".
        QTest::newRow("SMTP without a port") << true << 0 << -1 << "25"
                                             << "None";
        QTest::newRow("POP3 without a port") << false << 0 << 1 << "110"
                                             << "SSLv3 with SSLv2 support";
        // Encryption code 7 has no row in the pop-up, so it falls back to "None", while port 995
        // is shown as given.
        QTest::newRow("a code of no row") << false << 995 << 7 << "995"
                                          << "None";
    }

    void choosingAnAccount()
    {
        QFETCH(bool, smtp);
        QFETCH(int, port);
        QFETCH(int, encryption);
        QFETCH(QString, shownPort);
        QFETCH(QString, shownEncryption);
        const ServerAuthInfoRef work = account(QStringLiteral("Work"), QStringLiteral("mail.example.com"),
                                               QStringLiteral("ann"), port, encryption);
        (smtp ? LocalPreferences::xUserSpecifiedSMTPServers : LocalPreferences::xUserSpecifiedPOP3Servers) = {work};
        // Refilling the lists from the preferences is not an edit, so ContentsChanged stays false
        // until an account is chosen.
        m_window->ReloadServersLists();
        QVERIFY(!m_window->ContentsChanged);
        ComboBoxUndo *box = smtp ? m_window->cmbSMTPServer() : m_window->cmbPOP3Server();
        QCOMPARE(rowsOf(box), QStringList{"Work"});
        // The second pass first types "other" as the username, so the check shows that choosing
        // the account again overwrites the field with "ann" and does not just fill it when empty.
        for (int time = 0; time < 2; ++time) {
            if (time == 1)
                (smtp ? m_window->txtSMTPUsername() : m_window->txtPOP3Username())->setText(QStringLiteral("other"));
            box->setListIndex(0);
            // After the choice, no row stays selected and the box shows the server, not the
            // account name "Work".
            QCOMPARE(box->ListIndex(), -1);
            QCOMPARE(box->Text(), QStringLiteral("mail.example.com"));
            QCOMPARE((smtp ? m_window->txtSMTPPort() : m_window->txtPOP3Port())->text(), shownPort);
            QCOMPARE((smtp ? m_window->txtSMTPUsername() : m_window->txtPOP3Username())->text(), QStringLiteral("ann"));
            QCOMPARE((smtp ? m_window->txtSMTPPassword() : m_window->txtPOP3Password())->text(),
                     QStringLiteral("secret"));
            QCOMPARE((smtp ? m_window->popSMTPEncryption() : m_window->popPOP3Encryption())->currentText(),
                     shownEncryption);
        }
        QVERIFY(m_window->ContentsChanged);
    }

    // The refill keeps what the boxes show, lists the system's accounts only
    // while they are wanted, and names each account by its display name.
    void reloadingTheServerLists()
    {
        // The system accounts have no name, so their rows are built from them: "server:port" when
        // there is no username and "user@server:port" when there is one. Their encryption never
        // appears in a row.
        Engine::ServerDataSMTP = {account(QString(), QStringLiteral("smtp.system.example"), QString(), 25, 1)};
        Engine::ServerDataPOP3 = {
            account(QString(), QStringLiteral("pop.system.example"), QStringLiteral("sys"), 110, -1)};
        LocalPreferences::xUserSpecifiedSMTPServers = {
            account(QStringLiteral("Office"), QStringLiteral("a.example"), QStringLiteral("bob"), 25, -1),
            account(QString(), QStringLiteral("b.example"), QStringLiteral("bob"), 465, 3),
            account(QStringLiteral("Office"), QStringLiteral("c.example"), QString(), 25, -1)};
        // Text is typed and the changed flag is cleared, so the checks below show that a refill
        // keeps what was typed and marks nothing changed.
        m_window->cmbSMTPServer()->setText(QStringLiteral("typed.example"));
        m_window->ContentsChanged = false;
        // The engine-wide refresh reaches the open window's boxes; the two accounts named "Office"
        // are both listed, in list order after the system row.
        Engine::RefreshUserSpecifiedServers();
        QCOMPARE(rowsOf(m_window->cmbSMTPServer()),
                 (QStringList{"smtp.system.example:25", "Office", "bob@b.example:465", "Office"}));
        QCOMPARE(rowsOf(m_window->cmbPOP3Server()), QStringList{"sys@pop.system.example:110"});
        QCOMPARE(m_window->cmbSMTPServer()->Text(), QStringLiteral("typed.example"));
        QCOMPARE(m_window->cmbSMTPServer()->ListIndex(), -1);
        // Only the SMTP preference is turned off, so the system SMTP row goes while the POP3 list
        // still shows its system account.
        CorePreferences::SetPrefsValue(QStringLiteral("IncludeSystemSMTPServers"), false);
        Engine::RefreshUserSpecifiedServers();
        QCOMPARE(rowsOf(m_window->cmbSMTPServer()), (QStringList{"Office", "bob@b.example:465", "Office"}));
        QCOMPARE(rowsOf(m_window->cmbPOP3Server()), QStringList{"sys@pop.system.example:110"});
        QCOMPARE(m_window->cmbSMTPServer()->Text(), QStringLiteral("typed.example"));
        QVERIFY(!m_window->ContentsChanged);
        // The fixed pop-ups are filled once, however often the lists are.
        QCOMPARE(m_window->popSMTPEncryption()->ListCount(), 5);
        QCOMPARE(m_window->popPriority()->ListCount(), 5);
    }
};

// Provides main, which creates the application and runs every private slot of the class, with init
// and cleanup around each one.
QTEST_MAIN(TestMessageWindowDeliver)
#include "tst_messagewindowdeliver.moc"
