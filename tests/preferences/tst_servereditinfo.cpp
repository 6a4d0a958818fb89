// SPDX-License-Identifier: GPL-3.0-or-later
// The account editor with the real widgets: what it shows, what Modify
// stores and what Cancel leaves alone.
#include "prefs_helper.h"

#include "core/CorePreferences.h"
#include "preferences/wndServerEditInfo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using ServerAccountStore::Kind;

namespace {

// Each kind's stored key, used to check that saving one kind leaves the other kind's stored list
// untouched.
const QString kSMTPKey = QStringLiteral("UserSpecifiedSMTPServers");
const QString kPOP3Key = QStringLiteral("UserSpecifiedPOP3Servers");

// The text of the encryption menu's current row, which the tests compare with the row label they
// expect.
QString chosenRow(const wndServerEditInfo &editor)
{
    return editor.popEncryption()->currentText();
}

} // namespace

class TestServerEditInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installPreferences(&m_window); }

    // Runs before each test, so account ids start from 1 and only this test's refreshes are
    // counted.
    void init()
    {
        forgetAccounts();
        m_window.reloads = 0;
    }

    // First, since the notice is given once a run: no keyring answers here
    // (the tests have no session bus).
    void theFirstEditorSaysWhereThePasswordGoes()
    {
        wndServerEditInfo first;
        // The dialog lives on the stack, so deleting it on close would free an object the stack
        // also destroys.
        first.setAttribute(Qt::WA_DeleteOnClose, false);
        // -1 opens the editor for a new account; true picks SMTP.
        first.DoControlSetup(-1, true);
        // The notice must be shown for isVisible to hold.
        first.Show(QString(), false);
        QLabel *notice = first.lblKeyringNotice();
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("No keyring is available; the password is kept in Quillmarsh's "
                                                "settings file, obscured but not encrypted."));
        QVERIFY(notice->isVisible());
        // Below the password, above the buttons, all within the dialog.
        const QWidget *content = notice->parentWidget();
        // The notice must not overlap the password field and must end above the Modify button.
        QVERIFY(notice->geometry().top() >= first.txtPassword()->geometry().bottom());
        QVERIFY(notice->geometry().bottom() < first.btnModify()->geometry().top());
        QVERIFY(content->rect().contains(first.btnModify()->geometry()));
        // Its wrapped text needs no more height than it has, so no line is clipped.
        QVERIFY(notice->heightForWidth(notice->width()) <= notice->height());
        first.close();

        wndServerEditInfo second;
        second.setAttribute(Qt::WA_DeleteOnClose, false);
        second.DoControlSetup(-1, true);
        // The second editor of the run has no notice label at all, not just a hidden one.
        QVERIFY(!second.lblKeyringNotice());
        // Without the notice, the button stands at this fixed height.
        QCOMPARE(second.btnModify()->geometry().top(), 268);
    }

    void aNewAccountOfEitherKind_data()
    {
        QTest::addColumn<bool>("smtp");
        QTest::addColumn<QString>("port");
        // The port a new account starts with depends on its kind: 25 for SMTP, 110 for POP3.
        QTest::newRow("SMTP") << true << "25";
        QTest::newRow("POP3") << false << "110";
    }
    void aNewAccountOfEitherKind()
    {
        QFETCH(bool, smtp);
        QFETCH(QString, port);
        // This SMTP account takes id 1, so a new SMTP account should get id 2, while a new POP3
        // account gets id 1 in its own numbering.
        ServerAccountStore::append(Kind::SMTP, makeAccount("Old", "smtp.example.org", 587, 3));
        ServerAccountStore::save(Kind::SMTP);
        // The other kind's stored list, to show that Modify writes only its own kind.
        const QList<FWDictionary> otherBefore = CorePreferences::GetPrefsDictionariesValue(smtp ? kPOP3Key : kSMTPKey);

        auto *editor = new wndServerEditInfo;
        // QPointer turns null once the editor is deleted, so the test can see the delete on close
        // without touching freed memory.
        QPointer<wndServerEditInfo> alive(editor);
        editor->DoControlSetup(-1, smtp);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Server Information"));
        QCOMPARE(editor->windowModality(), Qt::ApplicationModal);
        QCOMPARE(editor->txtPort()->text(), port);
        QCOMPARE(chosenRow(*editor), QStringLiteral("None"));
        // Five encryption rows in all; a new account starts on "None".
        QCOMPARE(editor->popEncryption()->ListCount(), 5);
        for (TextFieldUndo *field : {editor->txtName(), editor->txtServer(), editor->txtUsername(),
                                     editor->txtPassword()})
            QCOMPARE(field->text(), QString());
        QCOMPARE(editor->txtPassword()->echoMode(), QLineEdit::Password);
        QCOMPARE(editor->btnModify()->text(), QStringLiteral("Modify"));

        editor->Show(QString(), false);
        editor->btnModify()->click();
        const Kind kind = smtp ? Kind::SMTP : Kind::POP3;
        const ServerAuthInfoRef added = ServerAccountStore::accounts(kind).last();
        QCOMPARE(added->UniqueID, smtp ? 2 : 1);
        QCOMPARE(added->Port, port.toInt());
        // The "None" row is stored as -1.
        QCOMPARE(added->Encryption, -1);
        // With no name, server or user, the display name is just a colon and the port, for example
        // ":25".
        QCOMPARE(added->GetDisplayName(), QStringLiteral(":") + port);
        QCOMPARE(CorePreferences::GetPrefsDictionariesValue(smtp ? kSMTPKey : kPOP3Key).size(), smtp ? 2 : 1);
        QCOMPARE(CorePreferences::GetPrefsDictionariesValue(smtp ? kPOP3Key : kSMTPKey), otherBefore);
        QCOMPARE(m_window.reloads, 1);
        // The editor goes when it closes.
        QTRY_VERIFY(alive.isNull());
    }

    void theTypedValuesAreStored_data()
    {
        QTest::addColumn<QString>("typedPort");
        QTest::addColumn<qint32>("storedEncryption"); // the account's before the edit
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint32>("port");
        QTest::addColumn<qint32>("encryption");
        // "0025" is stored as 25, with the stored encryption 3 shown by name.
        QTest::newRow("leading zeros") << "0025" << 3 << "Transport Layer Security" << 25 << 3;
        QTest::newRow("empty port") << "" << 0 << "Security Socket Layer Version 2" << 0 << 0;
        // An encryption value with no menu row is shown as "None", and on saving it becomes -1.
        QTest::newRow("unknown encryption") << "995" << 7 << "None" << 995 << -1;
        // Five digits fit the field, so 99999 is stored as typed even though it is above the
        // highest port.
        QTest::newRow("port beyond range, as typed") << "99999" << -1 << "None" << 99999 << -1;
    }
    void theTypedValuesAreStored()
    {
        QFETCH(QString, typedPort);
        QFETCH(qint32, storedEncryption);
        for (const char *name : {"First", "Edited", "Last"})
            ServerAccountStore::append(Kind::POP3, makeAccount(name, "pop.example.org", 110, storedEncryption));
        // The middle row gets a user and a password, so the test can check that the editor loads
        // them.
        ServerAccountStore::accounts(Kind::POP3).at(1)->Username = QStringLiteral("ann");
        ServerAccountStore::accounts(Kind::POP3).at(1)->Password = QStringLiteral("secret");

        auto *editor = new wndServerEditInfo;
        // The first argument is the row, so 1 opens "Edited", whose id is 2.
        editor->DoControlSetup(1, false);
        QTEST(chosenRow(*editor), "shown");
        QCOMPARE(editor->txtName()->text(), QStringLiteral("Edited"));
        QCOMPARE(editor->txtUsername()->text(), QStringLiteral("ann"));
        QCOMPARE(editor->txtPassword()->text(), QStringLiteral("secret"));
        editor->txtPort()->clear();
        // One more digit than the row's port, to check the field's length limit.
        QTest::keyClicks(editor->txtPort(), typedPort + QStringLiteral("7"));
        // The field takes five digits at most.
        QCOMPARE(editor->txtPort()->text(), QString(typedPort + QStringLiteral("7")).left(5));
        // Puts back the exact port this row means to store.
        editor->txtPort()->setText(typedPort);
        // An empty name is stored as empty, which shows as "#2" below.
        editor->txtName()->setText(QString());
        editor->Show(QString(), false);
        // Return in the server field acts as Modify.
        QTest::keyClick(editor->txtServer(), Qt::Key_Return);

        // The edit keeps its id and row, and the other two accounts are unchanged.
        QCOMPARE(accountNames(Kind::POP3), (QStringList{"First#1", "#2", "Last#3"}));
        const ServerAuthInfo &stored = *ServerAccountStore::accounts(Kind::POP3).at(1);
        QTEST(stored.Port, "port");
        QTEST(stored.Encryption, "encryption");
        // Without a nickname the message windows label it by its account.
        QCOMPARE(stored.GetDisplayName(), QStringLiteral("ann@pop.example.org:") + QString::number(stored.Port));
    }

    void cancellingStoresNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    // Both Cancel and Escape must discard a change already typed into the server field.
    void cancellingStoresNothing()
    {
        QFETCH(bool, escape);
        ServerAccountStore::append(Kind::SMTP, makeAccount("Work", "smtp.example.org", 25, -1));
        ServerAccountStore::save(Kind::SMTP);
        const QByteArray before = preferenceFile();
        auto *editor = new wndServerEditInfo;
        editor->DoControlSetup(0, true);
        editor->Show(QString(), false);
        editor->txtServer()->setText(QStringLiteral("elsewhere.example.org"));
        if (escape)
            QTest::keyClick(editor->txtServer(), Qt::Key_Escape);
        else
            editor->btnCancel()->click();
        // No editor stays open after cancelling.
        QVERIFY(openEditors().isEmpty());
        QCOMPARE(ServerAccountStore::accounts(Kind::SMTP).at(0)->Server, QStringLiteral("smtp.example.org"));
        // The settings file is byte for byte the same, and no refresh was asked for.
        QCOMPARE(preferenceFile(), before);
        QCOMPARE(m_window.reloads, 0);
    }

    // Loading the fields must not leave an undo step. If it did, undo would empty a field that was
    // filled on opening.
    void undoRightAfterOpeningChangesNothing()
    {
        ServerAccountStore::append(Kind::SMTP, makeAccount("Work", "smtp.example.org", 465, 3));
        wndServerEditInfo editor;
        editor.setAttribute(Qt::WA_DeleteOnClose, false);
        editor.DoControlSetup(0, true);
        for (TextFieldUndo *field : {editor.txtName(), editor.txtServer(), editor.txtPort()}) {
            const QString before = field->text();
            field->handleMenuItem(QStringLiteral("EditUndo"));
            QCOMPARE(field->text(), before);
            // The history still holds one entry, the loaded text.
            QCOMPARE(field->UndoHistory().size(), 1);
        }
    }

private:
    ListsWindow m_window;
};

QTEST_MAIN(TestServerEditInfo)
#include "tst_servereditinfo.moc"
