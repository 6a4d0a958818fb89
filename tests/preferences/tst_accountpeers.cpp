// SPDX-License-Identifier: GPL-3.0-or-later
// Accounts made through the account editor, used against real servers: an
// SMTP account delivers through the delivery core to aiosmtpd requiring
// AUTH, a POP3 account logs in to an unprivileged Dovecot. With debugging
// on, no log line holds the password.
#include "prefs_helper.h"

#include "core/Startup.h"
#include "delivery/core/DeliveryRun.h"
#include "delivery/core/HeadlessDeliveryView.h"
#include "delivery/core/SmtpDeliveryClient.h"
#include "model/QMAddressList.h"
#include "platform/net/POP3SecureSocket.h"
#include "preferences/wndServerEditInfo.h"
#include "support/LogRecorder.h"
#include "support/PythonPeer.h"
#include "support/TestCertificates.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using ServerAccountStore::Kind;

namespace {

const QString kUser = QStringLiteral("mailer");
// The password holds a space and a double quote, so its plain, Base64 and percent-encoded forms
// all differ and each is searched for separately.
const QString kPassword = QStringLiteral("s3cret pass\"w0rd");

// Makes an account through the editor as a user would, and answers it.
ServerAuthInfoRef accountThroughTheEditor(Kind kind, quint16 port, const QString &password)
{
    auto *editor = new wndServerEditInfo;
    // The second argument is true only for SMTP; the editor is then shown and filled field by
    // field before Modify is clicked.
    editor->DoControlSetup(-1, kind == Kind::SMTP);
    editor->Show(QString(), false);
    editor->txtName()->setText(QStringLiteral("Test server"));
    editor->txtServer()->setText(QStringLiteral("127.0.0.1"));
    editor->txtPort()->setText(QString::number(port));
    editor->txtUsername()->setText(kUser);
    editor->txtPassword()->setText(password);
    editor->popEncryption()->SetPopupSelectionTVX(-1, true, -1, true);
    // Clicking Modify stores the account, and the newest one is taken as the last of its kind's
    // list; on an empty list value() gives a null ref, which the callers' QVERIFY(account)
    // catches.
    editor->btnModify()->click();
    return ServerAccountStore::accounts(kind).value(ServerAccountStore::accounts(kind).size() - 1);
}

// Every form of the password a careless log line could hold.
QStringList secretForms(const QString &password)
{
    const QByteArray plain = password.toUtf8();
    // The SASL PLAIN blob is an empty authorization id, NUL, the user, NUL, the password, as AUTH
    // PLAIN sends it in Base64.
    const QByteArray authPlain = QByteArray(QByteArray(1, '\0') + kUser.toUtf8() + QByteArray(1, '\0') + plain);
    // Four forms are returned: the raw text, the Base64 of the password alone, the Base64 of the
    // PLAIN blob and the percent-encoded text.
    return {password, QString::fromLatin1(plain.toBase64()), QString::fromLatin1(authPlain.toBase64()),
            QString::fromLatin1(QUrl::toPercentEncoding(password))};
}

void verifyNoLineHolds(const QStringList &lines, const QString &password)
{
    // An empty log would pass without checking anything, so at least one line must have been
    // recorded.
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines) {
        // On a hit, QVERIFY2 ends this helper and prints the offending line as the failure
        // message.
        for (const QString &form : secretForms(password))
            QVERIFY2(!line.contains(form), qPrintable(line));
    }
}

} // namespace

class TestAccountPeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The certificates are made once under m_dir and are shared by every row; only the POP3
        // test uses them.
        QVERIFY2(m_certificates.create(m_dir.filePath(QStringLiteral("tls"))), qPrintable(m_certificates.error()));
        installPreferences(nullptr);
        // Debugging stays on for the whole test case, so both tests check the most verbose log
        // there is.
        Startup::CachedDebugMode = true;
    }

    void init() { forgetAccounts(); }

    void anSmtpAccountDelivers_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("received");
        // The peer always expects kPassword; the row's password is what the account is given, so
        // the wrong one should end with "Authentication Failed" and no message on disk.
        QTest::newRow("right password") << kPassword << "Sent" << 1;
        QTest::newRow("wrong password") << "wrong" << "Authentication Failed" << 0;
    }
    void anSmtpAccountDelivers()
    {
        QFETCH(QString, password);
        // ++m_runs gives each row its own folder, for example smtp-1 and then smtp-2, so the .eml
        // count of one row does not carry into the next.
        const QString folder = m_dir.filePath(QStringLiteral("smtp-%1").arg(++m_runs));
        QDir().mkpath(folder);
        PythonPeer peer;
        QVERIFY2(peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/smtp_peer.py"),
                            {folder, QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword}),
                 qPrintable(peer.error()));
        const ServerAuthInfoRef account = accountThroughTheEditor(Kind::SMTP, peer.port(), password);
        QVERIFY(account);
        // The editor's encryption choice must reach the stored account as -1.
        QCOMPARE(account->Encryption, -1);

        auto list = std::make_shared<QMAddressList>();
        auto recipient = std::make_shared<QMContactEntry>(*list);
        recipient->FirstName = QStringLiteral("Ann");
        recipient->EMailAddress = QStringLiteral("ann@example.com");
        // Only a recipient chosen for mailing is counted and sent, so the list holds one message
        // to send.
        recipient->ChosenForMailing = true;
        list->appendNewRecords({recipient});
        auto senders = std::make_shared<QMAddressList>();
        auto sender = std::make_shared<QMContactEntry>(*senders);
        sender->EMailAddress = QStringLiteral("mailer@example.com");
        senders->appendNewRecords({sender});
        MessageDesign design;
        design.Subject = QStringLiteral("Hello (~ Recipient->FirstName ~)");
        design.MessagePlainText = QStringLiteral("Hello.\n");
        design.IncludePlainText = true;

        // The recorder is made before the view, client and run, so it catches their lines from the
        // start.
        LogRecorder recorder;
        HeadlessDeliveryView view(design, senders, list);
        SmtpDeliveryClient client;
        DeliveryRun run(view, client, list, senders);
        // The values the account holds, as the Deliver pane's fields take them.
        SmtpDeliveryClient::configure(client.socket(), account->Server, QString::number(account->Port),
                                      account->Username, account->Password, account->Encryption);
        // The chosen recipients are counted before Deliver is called.
        run.countChosenRecipients();
        run.Deliver();
        // Two conditions are awaited together: the run back at Idle and the recipient's Status
        // moved off "Ready", within 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(run.state() == DeliveryRun::State::Idle && recipient->Status != QLatin1String("Ready"),
                                 30'000);
        QTEST(recipient->Status, "status");
        // The peer writes each accepted message as an .eml file in the folder, so 1 means
        // delivered and 0 means refused.
        QTEST(int(QDir(folder).entryList({QStringLiteral("*.eml")}, QDir::Files).size()), "received");
        // Both the recorder's lines and the run's own log are searched for the password.
        verifyNoLineHolds(recorder.logLines() + run.logLines(), password);
    }

    void aPop3AccountLogsIn_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("right password") << kPassword << "login";
        // The first event is compared, so a refused login must raise ServerError with code 1
        // before any login event.
        QTest::newRow("wrong password") << "wrong" << "error:1";
    }
    void aPop3AccountLogsIn()
    {
        QFETCH(QString, password);
        QTemporaryDir work(QStringLiteral("/tmp/qm-dovecot-XXXXXX"));
        QVERIFY(work.isValid());
        // Dovecot's mail processes run as the mail user, which cannot enter
        // the test's private folder.
        QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                               | QFile::ExeOther);
        // The seed folder is shared by both rows and handed to the peer along with the user,
        // password and TLS files.
        const QString seed = m_dir.filePath(QStringLiteral("seed"));
        QDir().mkpath(seed);
        PythonPeer peer;
        QVERIFY2(peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/pop3_peer.py"),
                            {work.path(), seed, kUser, kPassword, m_certificates.certificateFile(),
                             m_certificates.keyFile()}),
                 qPrintable(peer.error()));
        const ServerAuthInfoRef account = accountThroughTheEditor(Kind::POP3, peer.port(), password);
        QVERIFY(account);

        LogRecorder recorder;
        POP3SecureSocket client;
        client.Address = account->Server;
        client.Port = account->Port;
        client.Username = account->Username;
        client.Password = account->Password;
        // Any Encryption of 0 or above turns Secure on, and -1 leaves it off.
        client.Secure = account->Encryption >= 0;
        // The socket trusts the test CA, so the certificate the peer serves from m_certificates is
        // accepted.
        client.setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
        QStringList events;
        // Disconnecting right after login makes Disconnected add "end", which ends the wait below.
        connect(&client, &POP3SecureSocket::LoginSuccessful, this, [&] {
            events.append(QStringLiteral("login"));
            client.DisconnectFromServer();
        });
        connect(&client, &POP3SecureSocket::ServerError, this, [&](qint32 code, const QString &, qint32) {
            events.append(QStringLiteral("error:") + QString::number(code));
            // The client is disconnected only if still connected; the wait below still needs "end"
            // from Disconnected.
            if (client.IsConnected())
                client.DisconnectFromServer();
        });
        connect(&client, &POP3SecureSocket::Disconnected, this, [&] { events.append(QStringLiteral("end")); });
        client.Connect();
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("end")), 20'000);
        QFETCH(QString, outcome);
        QCOMPARE(events.first(), outcome);
        // The joined events are checked as one more line next to the recorded log.
        verifyNoLineHolds(recorder.logLines() + QStringList{events.join(QLatin1Char(' '))}, password);
    }

private:
    // m_dir lives as long as the test object, so the certificates and the SMTP folders last until
    // the end of the run.
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    int m_runs = 0;
};

QTEST_MAIN(TestAccountPeers)
#include "tst_accountpeers.moc"
