// SPDX-License-Identifier: GPL-3.0-or-later
// The delivery sheet over a real message window, offscreen: the checks
// before it opens, its configuration from the Deliver pane, the preview of
// the merged messages, and whole deliveries pressed on the sheet against a
// real server (aiosmtpd), plain, over TLS, with a server that drops the
// connection in the middle of a set, and killed half-way (the program run
// again by the test, as a child) and taken up again from its journal; two
// runs that name one record two ways, and a mailing saved under another
// name, whose first file's journal keeps the words.
// Every message the server stored is read back by Python's email parser.
#include "messagewindow_helper.h"

#include "core/CorePreferences.h"
#include "core/FWDictionary.h"
#include "delivery/DeliveryPreviewFiles.h"
#include "delivery/wndDeliverMessages.h"
#include "message_window/document/DeliveryValidation.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "files/gui/FileDialogs.h"
#include "model/DeliveryJournal.h"
#include "platform/gui/WebBrowser.h"
#include "support/JournalText.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/PythonPeer.h"
#include "support/StoredMessages.h"
#include "support/TestCertificates.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/layout/Label.h"
#include "ui/layout/PagePanel.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextAreaUndo.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using namespace MessageWindowTest;

namespace {

const QString kUser = QStringLiteral("mailer");
const QString kPassword = QStringLiteral("s3cret pass");

QMAddressListRef listWithId(const MessageDocument &document, qint32 id)
{
    for (const QMAddressListRef &list : document.AddressLists) {
        if (list->UniqueID == id)
            return list;
    }
    return {};
}

void addRecord(QMAddressList &list, const QString &address, const QString &first, const QString &last)
{
    auto record = std::make_shared<QMContactEntry>(list);
    record->EMailAddress = address;
    record->FirstName = first;
    record->LastName = last;
    record->Status = QStringLiteral("Imported");
    list.appendNewRecords({record});
}

// A mailing to r1 ... rN@example.com; records 3 and 8 have a second
// address, record 20 (when there is one) has none. One sender.
MessageDocument mailing(int count, const QString &server, const QString &port, qint32 encryption)
{
    MessageDocument document = MessageDocument::newDocument();
    document.Subject = QStringLiteral("Offer for (~ Recipient->FirstName ~)");
    document.IncludePlainText = true;
    document.MessagePlainText = QStringLiteral("Dear (~ Recipient->FirstName ~) (~ Recipient->LastName ~),\nour offer.\n");
    document.IncludeStyledText = true;
    document.StyledModeVisual = false;
    document.MessageCodedHTML = QStringLiteral("<p>Dear <b>(~ Recipient->FirstName ~)</b></p><img src=\"cid:logo.png\">"
                                               "<img src=\"CID:mark.png\">");
    document.SupportUTF8 = true;
    document.AdditionalHeaders = {{QStringLiteral("X-Campaign"), QStringLiteral("Spring")}};
    document.SMTP.Server = server;
    document.SMTP.Port = port;
    document.SMTP.Encryption = encryption;
    document.SMTP.Username = kUser;
    document.SMTP.Password = kPassword;
    QMAddressList &recipients = *listWithId(document, document.CurrentRecipientListID);
    for (int i = 1; i <= count; ++i) {
        QString address = QStringLiteral("r%1@example.com").arg(i);
        if (i == 3 || i == 8)
            address += QStringLiteral(";r%1b@example.com").arg(i);
        if (i == 20)
            address.clear();
        addRecord(recipients, address, i == 1 ? QStringLiteral(u"Zoë") : QStringLiteral("First%1").arg(i),
                  QStringLiteral("Last%1").arg(i));
    }
    addRecord(*listWithId(document, document.CurrentSenderListID), QStringLiteral("mailer@example.com"),
              QStringLiteral("Mailer"), QString());
    return document;
}

// A mailing to r1 ... rN@example.com, one address each, through the server
// on 127.0.0.1 at the port, delivered to the records with the status, which
// every record has.
MessageDocument mailingByStatus(int count, quint16 port, const QString &status)
{
    MessageDocument document = mailing(count, QStringLiteral("127.0.0.1"), QString::number(port), -1);
    document.MailScopeStatusFilterEnabled = true;
    document.MailScopeStatusFilter = status;
    for (const QMContactEntryRef &record : listWithId(document, 1)->Records) {
        record->EMailAddress = record->EMailAddress.section(QLatin1Char(';'), 0, 0);
        record->Status = status;
    }
    return document;
}

// The window's recipient list.
QMAddressListRef recipientsOf(const wndMessage &window)
{
    for (const QMAddressListRef &list : window.AddressLists) {
        if (list->UniqueID == window.currentRecipientListID())
            return list;
    }
    return {};
}

QStringList statuses(const QMAddressList &list)
{
    QStringList words;
    for (const QMContactEntryRef &record : list.Records)
        words.append(record->Status);
    return words;
}

bool runEnded(const wndDeliverMessages &sheet)
{
    return sheet.run() && sheet.run()->state() == DeliveryRun::State::Idle && !sheet.btnDeliver()->isEnabled()
           && sheet.btnCancel()->text() == QStringLiteral("Done");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The records the document's journal holds words for.
qsizetype journaled(const QString &document)
{
    const std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(document);
    return journal ? journal->entries.size() : 0;
}

// The value the Headers tab shows for the field, or a note that it is not
// there.
QString shownHeader(const wndDeliverMessages &sheet, const QString &name)
{
    const SidebarListbox *list = sheet.lstAddressing();
    for (int row = 0; row < list->ListCount(); ++row) {
        if (list->Cell(row, 0) == name)
            return list->Cell(row, 1);
    }
    return QStringLiteral("(no %1)").arg(name);
}

// The sheet's preview engine with the subject as it would stand on the
// wire, whatever the merge gives.
class WireSubjectEngine : public MessageEngine
{
public:
    WireSubjectEngine(wndDeliverMessages &sheet, const QString &subject)
        : MessageEngine(sheet.wParent->messageDesign(), sheet.xSendListRef, sheet.xRecipListRef,
                        sheet.txtTemporaryStyledField()->document())
        , m_subject(subject)
    {
    }
    QMEMailMessage CreateMessageForRecord(const QMContactEntry &recipient, const QString &address) override
    {
        QMEMailMessage message = MessageEngine::CreateMessageForRecord(recipient, address);
        message.Headers().SetHeader(QStringLiteral("Subject"), m_subject);
        return message;
    }

private:
    QString m_subject;
};

const char kDeliverUntilKilled[] = "--deliver-until-killed";

// The test program run again as the program that is killed: it opens the
// document in a message window as the user does and presses Deliver on the
// sheet, then goes on until it is killed. Its state folder is the test's.
//   tst_delivery_sheet_deliverysheet --deliver-until-killed DOCUMENT STATE
int deliverUntilKilled(int argc, char **argv)
{
    qputenv("XDG_STATE_HOME", argv[3]);
    QApplication application(argc, argv);
    setUp();
    wndDeliverMessages::installOpener();
    wndMessage *window = openWindow(FolderItem(QString::fromLocal8Bit(argv[2])));
    WindowTVX::setModalHook([](WindowTVX *shown) {
        auto *sheet = qobject_cast<wndDeliverMessages *>(shown);
        if (!sheet)
            return;
        sheet->btnDeliver()->click();
        QEventLoop untilKilled;
        untilKilled.exec();
    });
    window->btnDeliverMail()->Push();
    return 1;
}

} // namespace

class TestDeliverySheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void checksBeforeTheSheet_data();
    void checksBeforeTheSheet();
    void configurationFromTheDeliverPane_data();
    void configurationFromTheDeliverPane();
    void navigationRowIsRemembered_data();
    void navigationRowIsRemembered();
    void previewOfTheChosenRecipients();
    void headersAsAMailProgramShowsThem_data();
    void headersAsAMailProgramShowsThem();
    void previewInTheBrowser();
    void deliveryPressedOnTheSheet_data();
    void deliveryPressedOnTheSheet();
    void serverDropsInTheMiddleOfASet();
    void killedDeliveryIsTakenUpFromItsJournal_data();
    void killedDeliveryIsTakenUpFromItsJournal();
    void aRecordTwoRunsNamedKeepsTheLaterWord();
    void savedAsAnotherNameTheFirstFileKeepsItsWords();

private:
    // A message window holding the document, as the application opens one.
    wndMessage *open(const MessageDocument &document);
    // Runs the message window's delivery; act gets the sheet once it is up,
    // and the sheet is closed afterwards whatever act found.
    void deliver(wndMessage *window, const std::function<void(wndDeliverMessages &)> &act, bool fromMenu = false);
    // Presses Deliver on the window's sheet and waits for the run's end;
    // false when it did not end, with the sheet's log.
    bool deliverToTheEnd(wndMessage *window, QStringList *log);
    // Presses Deliver where the mailing's scope chooses nobody: the user
    // hears so, and no sheet opens.
    void deliverToNobody(wndMessage *window);
    bool startPeer(PythonPeer &peer, const QString &folder, const QStringList &extra);

    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    int m_sheets = 0;
    int m_documents = 0;
};

void TestDeliverySheet::initTestCase()
{
    setUp();
    wndDeliverMessages::installOpener();
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_certificates.create(m_dir.filePath(QStringLiteral("tls"))), qPrintable(m_certificates.error()));
}

void TestDeliverySheet::cleanup()
{
    closeAll();
    WindowTVX::setModalHook({});
    fw::setBrowserHook({});
    SmtpDeliveryClient::setSocketFactoryHook({});
    wndMessage::setJournalQuestionHook({});
    wndMessage::setSaveQuestionHook({});
    CorePreferences::SetPrefsDictionaryValue(QStringLiteral("WindowDeliver"), std::nullopt);
}

wndMessage *TestDeliverySheet::open(const MessageDocument &document)
{
    // Saved and opened as the user's documents are.
    FolderItem file(m_dir.filePath(QStringLiteral("mailing%1.qmmsg").arg(++m_documents)));
    if (MessageDocumentCodec::save(document, file).failed())
        qWarning("The mailing could not be saved.");
    return openWindow(file);
}

void TestDeliverySheet::deliver(wndMessage *window, const std::function<void(wndDeliverMessages &)> &act,
                                bool fromMenu)
{
    m_sheets = 0;
    WindowTVX::setModalHook([this, act](WindowTVX *shown) {
        auto *sheet = qobject_cast<wndDeliverMessages *>(shown);
        if (!sheet)
            return;
        ++m_sheets;
        act(*sheet);
        // Never left for a user to close: Done, else Stop until it goes.
        if (sheet->isVisible() && sheet->btnCancel()->isEnabled())
            sheet->btnCancel()->click();
        if (!QTest::qWaitFor([sheet] { return !sheet->isVisible(); }, 35'000))
            qWarning("The delivery sheet did not close.");
    });
    if (fromMenu)
        window->handleMenuItem(QStringLiteral("FileDeliverMessage"));
    else
        window->btnDeliverMail()->Push();
}

bool TestDeliverySheet::deliverToTheEnd(wndMessage *window, QStringList *log)
{
    bool ended = false;
    deliver(window, [&](wndDeliverMessages &sheet) {
        sheet.btnDeliver()->click();
        ended = QTest::qWaitFor([&sheet] { return runEnded(sheet); }, 60'000);
        *log = sheet.logRows();
    });
    return ended;
}

void TestDeliverySheet::deliverToNobody(wndMessage *window)
{
    MessageBoxRecorder boxes;
    deliver(window, [](wndDeliverMessages &) {});
    QCOMPARE(m_sheets, 0);
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("This message cannot be delivered as there were no valid "
                                                     "recipient e-mail addresses.\n\nEnsure the recipient list "
                                                     "selected has at least one record with an e-mail address.")});
}

bool TestDeliverySheet::startPeer(PythonPeer &peer, const QString &folder, const QStringList &extra)
{
    QDir().mkpath(folder);
    return peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/smtp_peer.py"),
                      QStringList{folder, QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword}
                          + extra);
}

void TestDeliverySheet::checksBeforeTheSheet_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("opens");
    QTest::newRow("no server") << QString() << QStringLiteral("25") << QString()
                               << QStringLiteral("This message cannot be delivered as no SMTP server was specified.\n\n"
                                                 "If you need assistance obtaining this information, please contact "
                                                 "your internet service provider.")
                               << false;
    QTest::newRow("invalid Cc") << QStringLiteral("localhost") << QStringLiteral("25")
                                << QStringLiteral("Sales <sales.example.com>")
                                << QStringLiteral("This message cannot be delivered as the CC header had an invalid "
                                                  "e-mail address.\n\nsales.example.com")
                                << false;
    QTest::newRow("all passes") << QStringLiteral("localhost") << QStringLiteral("25") << QString() << QString()
                                << true;
}

void TestDeliverySheet::checksBeforeTheSheet()
{
    // The checks read the controls as they are now: unsaved edits count.
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, cc);
    QFETCH(QString, message);
    QFETCH(bool, opens);
    const MessageDocument document = mailing(4, QStringLiteral("mail.example.com"), QStringLiteral("25"), -1);
    wndMessage *window = open(document);
    window->cmbSMTPServer()->setText(server);
    window->txtSMTPPort()->setText(port);
    window->txtCC()->setText(cc);
    window->ContentsChanged = false;
    MessageBoxRecorder boxes;
    deliver(window, [](wndDeliverMessages &) {});
    QCOMPARE(m_sheets, opens ? 1 : 0);
    QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList{message});
    // A sheet closed with Done changed nothing.
    QCOMPARE(window->ContentsChanged, false);
    QCOMPARE(statuses(*recipientsOf(*window)), QStringList(4, QStringLiteral("Imported")));
}

void TestDeliverySheet::configurationFromTheDeliverPane_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<qint32>("encryption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint32>("clientPort");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<qint32>("connectionType");
    QTest::newRow("plain 25") << QStringLiteral("25") << -1 << QStringLiteral("mail.example.com:25") << 25 << false
                              << 2;
    QTest::newRow("0587, first TLS choice") << QStringLiteral("0587") << 0 << QStringLiteral("mail.example.com:587")
                                            << 587 << true << 0;
    QTest::newRow("465, Transport Layer Security") << QStringLiteral("465") << 3
                                                   << QStringLiteral("mail.example.com:465") << 465 << true << 3;
}

void TestDeliverySheet::configurationFromTheDeliverPane()
{
    QFETCH(QString, port);
    QFETCH(qint32, encryption);
    MessageDocument document = mailing(5, QStringLiteral("mail.example.com"), port, encryption);
    document.SMTP.Username.clear();
    wndMessage *window = open(document);
    // Configured as the opener does, held by the test.
    wndDeliverMessages sheet;
    const DeliveryPlan plan = DeliveryValidation::checkDelivery(window->deliverySnapshot());
    QVERIFY(plan.ok());
    sheet.wParent = window;
    sheet.xSendListRef = plan.senderList;
    sheet.xRecipListRef = plan.recipientList;
    sheet.ConfigureControls();
    QFETCH(QString, label);
    QFETCH(qint32, clientPort);
    QFETCH(bool, secure);
    QFETCH(qint32, connectionType);
    QCOMPARE(sheet.lblSMTPServer()->Text(), label);
    // An empty user name leaves the account empty.
    QCOMPARE(sheet.lblSMTPAccount()->Text(), QString());
    const SMTPSecureSocket &client = sheet.sktDeliverMail()->socket();
    QCOMPARE(client.Address, QStringLiteral("mail.example.com"));
    QCOMPARE(client.Port, clientPort);
    QCOMPARE(client.Password, kPassword);
    QCOMPARE(client.Secure, secure);
    QCOMPARE(client.ConnectionType, connectionType);
    // Records are counted, not addresses: record 3 has two.
    QCOMPARE(sheet.lblTotalMessages()->Text(), QStringLiteral("5"));
    QCOMPARE(sheet.btnDeliver()->isEnabled(), true);
    QCOMPARE(sheet.btnCancel()->text(), QStringLiteral("Done"));
    QCOMPARE(sheet.width(), 700);
    QCOMPARE(sheet.contentArea()->size(), QSize(700, 500));
}

void TestDeliverySheet::navigationRowIsRemembered_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint32>("page");
    QTest::newRow("nothing stored") << QVariant() << 0;
    QTest::newRow("Log") << QVariant(2) << 2;
    QTest::newRow("beyond the last row") << QVariant(7) << 2;
    QTest::newRow("negative") << QVariant(-3) << 0;
}

void TestDeliverySheet::navigationRowIsRemembered()
{
    QFETCH(QVariant, stored);
    QFETCH(qint32, page);
    if (stored.isValid()) {
        FWDictionary state;
        state.setValue(QStringLiteral("LastPanel"), stored);
        CorePreferences::SetPrefsDictionaryValue(QStringLiteral("WindowDeliver"), state);
    }
    wndMessage *window = open(mailing(3, QStringLiteral("mail.example.com"), QStringLiteral("25"), -1));
    qint32 shown = -1;
    bool saveVisible = false;
    deliver(window, [&](wndDeliverMessages &sheet) {
        shown = sheet.panMain()->Value();
        saveVisible = sheet.btnSaveLog()->isVisible();
        // The Viewer row is the one left selected.
        sheet.lstNavigation()->ListIndex(1);
    });
    QCOMPARE(shown, page);
    QCOMPARE(saveVisible, page == 2);
    const std::optional<FWDictionary> kept = CorePreferences::GetPrefsDictionaryValue(QStringLiteral("WindowDeliver"));
    QVERIFY(kept);
    QCOMPARE(kept->Value(QStringLiteral("LastPanel")).toInt(), 1);
}

void TestDeliverySheet::previewOfTheChosenRecipients()
{
    // The first two records have no address: the preview starts with the
    // third, the first chosen one, and shows its first address only.
    MessageDocument document = mailing(0, QStringLiteral("mail.example.com"), QStringLiteral("25"), -1);
    QMAddressList &recipients = *listWithId(document, 1);
    addRecord(recipients, QString(), QStringLiteral("Nobody"), QString());
    addRecord(recipients, QString(), QStringLiteral("Nobody"), QString());
    addRecord(recipients, QStringLiteral("c@example.com;c2@example.com"), QStringLiteral("Carla"), QStringLiteral("C"));
    addRecord(recipients, QStringLiteral("d@example.com"), QStringLiteral("Dan"), QStringLiteral("D"));
    wndMessage *window = open(document);
    QStringList steps;
    const auto look = [&steps](wndDeliverMessages &sheet) {
        QString to;
        QStringList names;
        for (int row = 0; row < sheet.lstAddressing()->ListCount(); ++row) {
            names.append(sheet.lstAddressing()->Cell(row, 0));
            if (!sheet.lstAddressing()->CellBold(row, 0))
                names.last() += QStringLiteral(" (not bold)");
            if (names.last() == QStringLiteral("To"))
                to = sheet.lstAddressing()->Cell(row, 1);
        }
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        steps.append(QStringLiteral("%1 %2 prev=%3 next=%4 sorted=%5 bold=%6")
                         .arg(sheet.ViewingMessageForRecipientPosition())
                         .arg(to)
                         .arg(sheet.btnPreviousMessage()->isEnabled())
                         .arg(sheet.btnNextMessage()->isEnabled())
                         .arg(names == sorted)
                         .arg(!names.join(QString()).contains(QStringLiteral("not bold"))));
        steps.append(sheet.txtPlainText()->Text().section(QLatin1Char(','), 0, 0));
    };
    deliver(window, [&](wndDeliverMessages &sheet) {
        look(sheet);
        sheet.btnNextMessage()->Push();
        look(sheet);
        sheet.btnPreviousMessage()->Push();
        look(sheet);
    });
    QCOMPARE(steps, (QStringList{QStringLiteral("1 Carla C <c@example.com> prev=0 next=1 sorted=1 bold=1"),
                                 QStringLiteral("Dear Carla C"),
                                 QStringLiteral("2 Dan D <d@example.com> prev=1 next=0 sorted=1 bold=1"),
                                 QStringLiteral("Dear Dan D"),
                                 QStringLiteral("1 Carla C <c@example.com> prev=0 next=1 sorted=1 bold=1"),
                                 QStringLiteral("Dear Carla C")}));
}

void TestDeliverySheet::headersAsAMailProgramShowsThem_data()
{
    QTest::addColumn<QString>("wire");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Latin-1 and UTF-8 words around a plain one")
        << "=?ISO-8859-1?B?R3L832U=?= aus =?UTF-8?B?VMWNa3nFjQ==?=" << QStringLiteral(u"Grüße aus Tōkyō");
    QTest::newRow("adjacent words of two charsets join")
        << "=?UTF-8?Q?Gr=C3=BC?= =?UTF-8?Q?=C3=9Fe?=\t=?ISO-8859-1?Q?_aus_K=F6ln?=" << QStringLiteral(u"Grüße aus Köln");
    QTest::newRow("folded between words") << "=?utf-8?q?Gr=C3=BC?=\r\n =?utf-8?b?w59l?= aus Bonn" << QStringLiteral(u"Grüße aus Bonn");
    QTest::newRow("a charset of ICU's") << "Aus =?ISO-8859-2?Q?=A3=F3d=BC?=" << QStringLiteral(u"Aus Łódź");
    QTest::newRow("malformed words left as they stand")
        << "=?UTF-8?X?abc?= =?UTF-8?B?VMWN broken" << "=?UTF-8?X?abc?= =?UTF-8?B?VMWN broken";
    QTest::newRow("plain") << "50% off =? today" << "50% off =? today";
}

void TestDeliverySheet::headersAsAMailProgramShowsThem()
{
    QFETCH(QString, wire);
    QFETCH(QString, shown);
    wndMessage *window = open(mailing(2, QStringLiteral("mail.example.com"), QStringLiteral("25"), -1));
    QString to;
    QString subject;
    deliver(window, [&](wndDeliverMessages &sheet) {
        // The merge encodes the recipient's name.
        to = shownHeader(sheet, QStringLiteral("To"));
        sheet.xMsgEnginePreview = std::make_unique<WireSubjectEngine>(sheet, wire);
        sheet.btnNextMessage()->Push();
        subject = shownHeader(sheet, QStringLiteral("Subject"));
    });
    QCOMPARE(to, QStringLiteral(u"Zoë Last1 <r1@example.com>"));
    QCOMPARE(subject, shown);
}

void TestDeliverySheet::previewInTheBrowser()
{
    QList<QUrl> opened;
    bool started = true;
    fw::setBrowserHook([&](const QUrl &url) {
        opened.append(url);
        return started;
    });
    wndMessage *window = open(mailing(2, QStringLiteral("mail.example.com"), QStringLiteral("25"), -1));
    MessageBoxRecorder boxes;
    LogRecorder log;
    deliver(window, [&](wndDeliverMessages &sheet) {
        sheet.btnPreviewInBrowser()->Push();
        // Without a web browser the user is told so.
        started = false;
        sheet.btnPreviewInBrowser()->Push();
        // Without HTML there is nothing to show.
        sheet.txtHTML()->setText(QString());
        sheet.btnPreviewInBrowser()->Push();
    });
    QCOMPARE(boxes.texts,
             QStringList{QStringLiteral("There is no HTML content to preview.\n\nYour web browser will not be launched.")});
    QCOMPARE(opened.size(), 2);
    QCOMPARE(log.alerts(),
             QStringList{QStringLiteral("The HTML preview could not be opened.\n\nNo web browser could be started to show "
                                        "the page written to %1. Please install a web browser or choose a default "
                                        "one, and try again.")
                             .arg(opened.last().toLocalFile())});
    const QString path = opened.first().toLocalFile();
    // Every "cid:", in any letter case, is gone: the images are names beside
    // the page.
    const QByteArray html = readFile(path);
    QVERIFY2(QString::fromUtf8(html).contains(QStringLiteral(u"<b>Zoë</b>")), html.constData());
    QVERIFY2(html.contains("src=\"logo.png\"") && html.contains("src=\"mark.png\""), html.constData());
    QVERIFY(!html.contains("cid:") && !html.contains("CID:"));
    // The recipient's data is the user's alone, and goes when the program
    // does.
    QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    const QString folder = QFileInfo(path).absolutePath();
    QCOMPARE(folder, DeliveryPreviewFiles::folderPath());
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());
    DeliveryPreviewFiles::removeAll();
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFileInfo::exists(folder));
}

void TestDeliverySheet::deliveryPressedOnTheSheet_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("plain, Deliver Mail") << false << false;
    QTest::newRow("TLS, Deliver Message...") << true << true;
}

void TestDeliverySheet::deliveryPressedOnTheSheet()
{
    // 30 records in sets of 5; the server refuses r5 (550) and r10 (553) at
    // RCPT, r15 (521) after its data, and the second address of record 8;
    // record 20 has no address and is not part of the mailing.
    QFETCH(bool, tls);
    QFETCH(bool, fromMenu);
    const QString folder = m_dir.filePath(tls ? QStringLiteral("tls") + QStringLiteral("-mail") : QStringLiteral("plain"));
    QStringList extra{QStringLiteral("--refuse"),      QStringLiteral("r5@example.com=550"),
                      QStringLiteral("--refuse"),      QStringLiteral("r10@example.com=553"),
                      QStringLiteral("--refuse"),      QStringLiteral("r8b@example.com=550"),
                      QStringLiteral("--refuse-data"), QStringLiteral("r15@example.com=521")};
    if (tls) {
        extra << QStringLiteral("--cert") << m_certificates.certificateFile() << QStringLiteral("--key")
              << m_certificates.keyFile();
        SmtpDeliveryClient::setSocketFactoryHook(MailClientBase::factoryTrusting(m_certificates.caFile()));
    }
    PythonPeer peer;
    QVERIFY2(startPeer(peer, folder, extra), qPrintable(peer.error()));
    MessageDocument document =
        mailing(30, QStringLiteral("localhost"), QString::number(peer.port()), tls ? 3 : -1);
    document.MailingScopeLimitMsgsPerSMTPConnection = true;
    document.MailingScopeMsgsPerSMTPConnection = QStringLiteral("5");
    wndMessage *window = open(document);
    const QMAddressListRef recipients = recipientsOf(*window);

    const QString logFile = m_dir.filePath(tls ? QStringLiteral("tls.txt") : QStringLiteral("plain.txt"));
    bool ended = false;
    QStringList shownLog;
    QStringList runLog;
    deliver(
        window,
        [&](wndDeliverMessages &sheet) {
            const QString shots = qEnvironmentVariable("QM_SHEET_SCREENSHOTS");
            sheet.btnDeliver()->click();
            // For looking at the sheet: its pages during and after the run.
            if (!shots.isEmpty() && QTest::qWaitFor([&sheet] { return sheet.lblSentMessages()->Text().toInt() >= 8; }))
                sheet.grab().save(shots + QStringLiteral("/sheet-running.png"));
            ended = QTest::qWaitFor([&sheet] { return runEnded(sheet); }, 60'000);
            shownLog = sheet.logRows();
            runLog = sheet.run()->logLines();
            sheet.lstNavigation()->ListIndex(2);
            FolderItemExtension::setNextChoiceForTesting(QStringList{logFile});
            sheet.btnSaveLog()->click();
            if (!shots.isEmpty()) {
                for (int row = 0; row < 3; ++row) {
                    sheet.lstNavigation()->ListIndex(row);
                    sheet.grab().save(QStringLiteral("%1/sheet-%2.png").arg(shots).arg(row));
                }
                sheet.lstNavigation()->ListIndex(1);
                for (int tab = 1; tab < 3; ++tab) {
                    sheet.tabViewer()->setCurrentIndex(tab);
                    sheet.grab().save(QStringLiteral("%1/sheet-1-%2.png").arg(shots).arg(tab));
                }
            }
        },
        fromMenu);
    QVERIFY2(ended, qPrintable(shownLog.join(QLatin1Char('\n'))));

    QStringList expected(30, QStringLiteral("Sent"));
    expected[4] = QStringLiteral("Bounced");
    expected[7] = QStringLiteral("Bounced");
    expected[9] = QStringLiteral("Invalid E-Mail");
    expected[14] = QStringLiteral("Protocol Error");
    expected[19] = QStringLiteral("Imported");
    QCOMPARE(statuses(*recipients), expected);
    QVERIFY(window->ContentsChanged);
    QVERIFY(window->DateLastDelivered);
    QVERIFY(window->lblLastDelivery()->Text().startsWith(QStringLiteral("Last Delivery: ")));
    QVERIFY(window->lblLastDelivery()->Text() != QStringLiteral("Last Delivery: Never"));
    // The run wrote nothing to the file; Save does, and the words read back.
    QCOMPARE(statuses(*listWithId(MessageDocumentCodec::open(window->GetWindowFileTVX()).document, 1)),
             QStringList(30, QStringLiteral("Imported")));
    QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
    QVERIFY(!window->ContentsChanged);
    const MessageDocumentCodec::Opened reopened = MessageDocumentCodec::open(window->GetWindowFileTVX());
    QVERIFY(reopened.fromFile);
    QCOMPARE(statuses(*listWithId(reopened.document, 1)), expected);
    QVERIFY(reopened.document.DateLastDelivered);

    // The log as the sheet showed it and as Save Log wrote it.
    QCOMPARE(shownLog, runLog);
    QCOMPARE(shownLog.first(), QStringLiteral("Configuring..."));
    QCOMPARE(shownLog.last(), QStringLiteral("No messages left to send."));
    QCOMPARE(shownLog.count(QStringLiteral("Connecting...")), 6);
    QVERIFY(shownLog.contains(QStringLiteral("Server Error During Send To: First10 Last10 <r10@example.com> "
                                             "(5.1.3 mailbox name not allowed: 553)")));
    QVERIFY(shownLog.contains(QStringLiteral(u"Message Delivered To: Zoë Last1 <r1@example.com>")));
    QCOMPARE(readFile(logFile), shownLog.join(QLatin1Char('\n')).toUtf8());

    // One message per accepted address, none twice, none for a refused one,
    // each merged for its recipient.
    const QList<StoredMessage> stored = storedMessages(folder);
    QCOMPARE(stored.size(), 27);
    QString repeated;
    const QSet<QString> seen = recipientsOf(stored, repeated);
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated));
    for (const StoredMessage &message : stored) {
        const QString address = message.recipient();
        QCOMPARE(message.envelope.value(QStringLiteral("tls")).toBool(), tls);
        QCOMPARE(message.envelope.value(QStringLiteral("from")).toString(), QStringLiteral("mailer@example.com"));
        QVERIFY(!message.parsed.contains(QStringLiteral("error")));
        QCOMPARE(message.parsed.value(QStringLiteral("defects")).toArray().size(), 0);
        const int n = address.mid(1, address.indexOf(QLatin1Char('@')) - 1).remove(QLatin1Char('b')).toInt();
        const QString first = n == 1 ? QStringLiteral(u"Zoë") : QStringLiteral("First%1").arg(n);
        QCOMPARE(message.header(QStringLiteral("Subject")), QStringLiteral("Offer for ") + first);
        QCOMPARE(message.header(QStringLiteral("To")), first + QStringLiteral(" Last%1 <%2>").arg(n).arg(address));
        QCOMPARE(message.header(QStringLiteral("From")), QStringLiteral("Mailer <mailer@example.com>"));
        QCOMPARE(message.header(QStringLiteral("X-Campaign")), QStringLiteral("Spring"));
        const QStringList alternatives = message.alternativeTexts();
        QCOMPARE(alternatives.size(), 2);
        QCOMPARE(alternatives.at(0), QStringLiteral("Dear %1 Last%2,\nour offer.\n\n").arg(first).arg(n));
        QVERIFY(alternatives.at(1).contains(QStringLiteral("<b>%1</b>").arg(first)));
    }
    for (const char *refused : {"r5@example.com", "r10@example.com", "r8b@example.com", "r15@example.com"})
        QVERIFY2(!seen.contains(QString::fromLatin1(refused)), refused);
    QVERIFY(seen.contains(QStringLiteral("r3b@example.com")));
}

void TestDeliverySheet::serverDropsInTheMiddleOfASet()
{
    // The server takes 7 messages, then drops the connection at the end of
    // the 8th message's data without answering. Sets of 5: the second set
    // loses its last three, which become "Connection Error", the next sets
    // go out, and nothing is received twice.
    const QString folder = m_dir.filePath(QStringLiteral("dropping"));
    PythonPeer peer;
    QVERIFY2(startPeer(peer, folder, {QStringLiteral("--drop-after"), QStringLiteral("7")}), qPrintable(peer.error()));
    MessageDocument document = mailing(19, QStringLiteral("127.0.0.1"), QString::number(peer.port()), -1);
    document.MailingScopeLimitMsgsPerSMTPConnection = true;
    document.MailingScopeMsgsPerSMTPConnection = QStringLiteral("5");
    // One address per record here.
    for (const QMContactEntryRef &record : listWithId(document, 1)->Records)
        record->EMailAddress = record->EMailAddress.section(QLatin1Char(';'), 0, 0);
    wndMessage *window = open(document);
    const QMAddressListRef recipients = recipientsOf(*window);
    QStringList log;
    QVERIFY2(deliverToTheEnd(window, &log), qPrintable(log.join(QLatin1Char('\n'))));
    QStringList expected(19, QStringLiteral("Sent"));
    expected[7] = expected[8] = expected[9] = QStringLiteral("Connection Error");
    QCOMPARE(statuses(*recipients), expected);
    const qsizetype failed = log.indexOf(QStringLiteral("Failed to send 3 message(s). Skipped..."));
    QVERIFY2(failed > 1, qPrintable(log.join(QLatin1Char('\n'))));
    // The 8th message's data went out unanswered: the sheet's log names it.
    QCOMPARE(log.at(failed - 1),
             QStringLiteral("No answer after the message was sent to: First8 Last8 <r8@example.com>"));
    QCOMPARE(log.at(failed - 2), QStringLiteral("Disconnected."));

    const QList<StoredMessage> stored = storedMessages(folder);
    QCOMPARE(stored.size(), 16);
    QString repeated;
    const QSet<QString> seen = recipientsOf(stored, repeated);
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated));
    QVERIFY(!seen.contains(QStringLiteral("r8@example.com")));
}

void TestDeliverySheet::killedDeliveryIsTakenUpFromItsJournal_data()
{
    // The words applied, the window closed with "Don't Save" and the
    // document opened again before the delivery: the mail went out all the
    // same, so the journal still offers its words.
    QTest::addColumn<bool>("closedWithoutSaving");
    QTest::newRow("applied, delivered") << false;
    QTest::newRow("applied, closed with Don't Save, opened again, applied, delivered") << true;
}

void TestDeliverySheet::killedDeliveryIsTakenUpFromItsJournal()
{
    QFETCH(bool, closedWithoutSaving);
    // 40 records to the "Ready" ones, in sets of 10 records; records 3 and
    // 8 have two addresses, record 20 none. The server takes 24 messages
    // and holds the 25th without an answer: the third set is half answered
    // when the program is killed.
    const QString folder = m_dir.filePath(QStringLiteral("killed%1").arg(int(closedWithoutSaving)));
    PythonPeer peer;
    QVERIFY2(startPeer(peer, folder, {QStringLiteral("--hold-after"), QStringLiteral("24")}), qPrintable(peer.error()));
    MessageDocument document = mailing(40, QStringLiteral("127.0.0.1"), QString::number(peer.port()), -1);
    document.MailingScopeLimitMsgsPerSMTPConnection = true;
    document.MailingScopeMsgsPerSMTPConnection = QStringLiteral("10");
    document.MailScopeStatusFilterEnabled = true;
    document.MailScopeStatusFilter = QStringLiteral("Ready");
    for (const QMContactEntryRef &record : listWithId(document, 1)->Records)
        record->Status = QStringLiteral("Ready");
    FolderItem file(m_dir.filePath(QStringLiteral("killed%1.qmmsg").arg(int(closedWithoutSaving))));
    QVERIFY(MessageDocumentCodec::save(document, file).ok());

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(kDeliverUntilKilled), file.path(), qEnvironmentVariable("XDG_STATE_HOME")});
    QVERIFY(program.waitForStarted());
    // Records 1 to 19 and 21 to 23 were given "Sent": 22 records, 24
    // messages; the last two are in the set still being answered, and
    // record 24's message went out without an answer.
    QTRY_COMPARE_WITH_TIMEOUT(journaled(file.path()), 23, 30'000);
    QCOMPARE(storedMessages(folder).size(), 24);
    program.kill();
    QVERIFY(program.waitForFinished(30'000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(statuses(*listWithId(MessageDocumentCodec::open(file).document, 1)),
             QStringList(40, QStringLiteral("Ready")));

    // Opened again, the words are offered and applied; the same delivery
    // to the "Ready" records then mails only those nobody mailed. Record
    // 24 may have the message: the user hears so, and it is not mailed again.
    QString told;
    QString details;
    wndMessage::setJournalQuestionHook([&told, &details](QMessageBox *box) {
        told = box->informativeText();
        details = box->detailedText();
        return wndMessage::JournalAnswer::Apply;
    });
    wndMessage *window = nullptr;
    for (int opening = 0; opening <= int(closedWithoutSaving); ++opening) {
        if (window) {
            wndMessage::setSaveQuestionHook([](QMessageBox *) { return QMessageBox::Discard; });
            QVERIFY(window->close());
        }
        told.clear();
        window = openWindow(file);
        QVERIFY2(afterTodaysRunDate(told).startsWith(QStringLiteral("It gave 23 recipients a status that this message does not hold yet: "
                                                "22 Sent, 1 Connection Error. Apply these statuses, so that "
                                                "delivering again to the \"Ready\" recipients does not mail anyone "
                                                "twice? 1 of these recipients may already have received this "
                                                "message")),
                 qPrintable(told));
        QCOMPARE(details, QStringLiteral("No answer after the message was sent to: First24 Last24 <r24@example.com>"));
        QVERIFY(window->ContentsChanged);
    }
    const QMAddressListRef recipients = recipientsOf(*window);
    QStringList log;
    QVERIFY2(deliverToTheEnd(window, &log), qPrintable(log.join(QLatin1Char('\n'))));
    QStringList expected(40, QStringLiteral("Sent"));
    expected[19] = QStringLiteral("Ready");
    expected[23] = QStringLiteral("Connection Error");
    QCOMPARE(statuses(*recipients), expected);
    // The run ended: its words are the window's and still the journal's,
    // until the save has put them into the file.
    QVERIFY(DeliveryJournal::read(file.path()));
    QVERIFY(DeliveryJournal::read(file.path())->finished);
    QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
    QVERIFY(!QFile::exists(DeliveryJournal::pathFor(file.path())));
    QCOMPARE(statuses(*listWithId(MessageDocumentCodec::open(file).document, 1)), expected);

    // Every address once: 39 records with an address, two of them with two,
    // but for record 24's, which the server held.
    const QList<StoredMessage> stored = storedMessages(folder);
    QString repeated;
    const QSet<QString> seen = recipientsOf(stored, repeated);
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated + QStringLiteral(" twice")));
    QCOMPARE(stored.size(), 40);
    QVERIFY(!seen.contains(QStringLiteral("r24@example.com")));
}

void TestDeliverySheet::aRecordTwoRunsNamedKeepsTheLaterWord()
{
    // 19 recipients "Bounced", delivered to the "Bounced" ones in sets of 5.
    // The first server refuses r1 to r5, which stay "Bounced"; the list is
    // then renamed in the window, and a second delivery, through a server
    // that takes everyone, gives them "Sent". The program dies before any
    // save: the two runs name r1 to r5 under two list names.
    PythonPeer refusing;
    PythonPeer taking;
    QStringList refusals;
    for (int i = 1; i <= 5; ++i)
        refusals << QStringLiteral("--refuse") << QStringLiteral("r%1@example.com=550").arg(i);
    const QString refusingFolder = m_dir.filePath(QStringLiteral("two runs, refusing"));
    const QString takingFolder = m_dir.filePath(QStringLiteral("two runs, taking"));
    QVERIFY2(startPeer(refusing, refusingFolder, refusals), qPrintable(refusing.error()));
    QVERIFY2(startPeer(taking, takingFolder, {}), qPrintable(taking.error()));
    MessageDocument document = mailingByStatus(19, refusing.port(), QStringLiteral("Bounced"));
    document.MailingScopeLimitMsgsPerSMTPConnection = true;
    document.MailingScopeMsgsPerSMTPConnection = QStringLiteral("5");
    FolderItem file(m_dir.filePath(QStringLiteral("two runs.qmmsg")));
    QVERIFY(MessageDocumentCodec::save(document, file).ok());

    MessageBoxRecorder boxes;
    wndMessage *window = openWindow(file);
    QStringList log;
    QVERIFY2(deliverToTheEnd(window, &log), qPrintable(log.join(QLatin1Char('\n'))));
    QCOMPARE(statuses(*recipientsOf(*window)),
             QStringList(5, QStringLiteral("Bounced")) + QStringList(14, QStringLiteral("Sent")));
    recipientsOf(*window)->Name = QStringLiteral("Renamed Customers");
    window->txtSMTPPort()->setText(QString::number(taking.port()));
    QVERIFY2(deliverToTheEnd(window, &log), qPrintable(log.join(QLatin1Char('\n'))));
    QCOMPARE(statuses(*recipientsOf(*window)), QStringList(19, QStringLiteral("Sent")));
    delete window;

    // Opened again, every recipient has the later word: nobody is left out
    // as missing, and a third delivery to the "Bounced" ones mails nobody.
    QString told;
    wndMessage::setJournalQuestionHook([&told](QMessageBox *box) {
        told = box->informativeText();
        return wndMessage::JournalAnswer::Apply;
    });
    window = openWindow(file);
    QCOMPARE(afterTodaysRunDate(told), QStringLiteral("It gave 19 recipients a status that this message does not hold yet: 19 Sent. Apply "
                                  "these statuses, so that a delivery again by status does not mail anyone twice? "
                                  "Cancel keeps them for the next time this message is opened."));
    QCOMPARE(statuses(*recipientsOf(*window)), QStringList(19, QStringLiteral("Sent")));
    window->txtSMTPPort()->setText(QString::number(taking.port()));
    deliverToNobody(window);
    QCOMPARE(boxes.texts, QStringList{});

    const QList<StoredMessage> stored = storedMessages(refusingFolder) + storedMessages(takingFolder);
    QString repeated;
    const QSet<QString> seen = recipientsOf(stored, repeated);
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated + QStringLiteral(" twice")));
    QCOMPARE(seen.size(), 19);
}

void TestDeliverySheet::savedAsAnotherNameTheFirstFileKeepsItsWords()
{
    // Delivered to its end and saved under another name: the first file
    // still has every recipient "Ready", and opened again it offers the
    // words of the mail that went out.
    const QString folder = m_dir.filePath(QStringLiteral("saved as"));
    PythonPeer peer;
    QVERIFY2(startPeer(peer, folder, {}), qPrintable(peer.error()));
    const MessageDocument document = mailingByStatus(10, peer.port(), QStringLiteral("Ready"));
    FolderItem file(m_dir.filePath(QStringLiteral("first name.qmmsg")));
    QVERIFY(MessageDocumentCodec::save(document, file).ok());
    const QString copy = m_dir.filePath(QStringLiteral("second name.qmmsg"));

    MessageBoxRecorder boxes;
    wndMessage *window = openWindow(file);
    QStringList log;
    QVERIFY2(deliverToTheEnd(window, &log), qPrintable(log.join(QLatin1Char('\n'))));
    FolderItemExtension::setNextChoiceForTesting(QStringList{copy});
    QVERIFY(window->handleMenuItem(QStringLiteral("FileSaveAs")));
    QCOMPARE(statuses(*listWithId(MessageDocumentCodec::open(FolderItem(copy)).document, 1)),
             QStringList(10, QStringLiteral("Sent")));
    QVERIFY(window->close());

    QStringList told;
    wndMessage::setJournalQuestionHook([&told](QMessageBox *box) {
        told = QStringList{box->text(), afterTodaysRunDate(box->informativeText())};
        return wndMessage::JournalAnswer::Apply;
    });
    window = openWindow(file);
    QCOMPARE(told, QStringList({QStringLiteral("A delivery of this message ended, but the statuses it gave were never "
                                               "saved."),
                                QStringLiteral("It gave 10 recipients a status that this message does not hold yet: "
                                               "10 Sent. Apply these statuses, so that a delivery again by status "
                                               "does not mail anyone twice? Cancel keeps them for the next time this "
                                               "message is opened.")}));
    deliverToNobody(window);
    QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
    QVERIFY(!QFile::exists(DeliveryJournal::pathFor(file.path())));
    QCOMPARE(statuses(*listWithId(MessageDocumentCodec::open(file).document, 1)),
             QStringList(10, QStringLiteral("Sent")));
    QCOMPARE(boxes.texts, QStringList{});

    const QList<StoredMessage> stored = storedMessages(folder);
    QString repeated;
    const QSet<QString> seen = recipientsOf(stored, repeated);
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated + QStringLiteral(" twice")));
    QCOMPARE(seen.size(), 10);
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], kDeliverUntilKilled) == 0)
        return deliverUntilKilled(argc, argv);
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestDeliverySheet test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_deliverysheet.moc"
