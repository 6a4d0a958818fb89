// SPDX-License-Identifier: GPL-3.0-or-later
// The message window's document: opened into the real controls, read back
// out of them, saved with Save and Save As, and the question about unsaved
// changes when the window closes with the windows opened on it.
#include "messagewindow_helper.h"

#include "core/CorePreferences.h"
#include "files/SmartFolderItemTVX.h"
#include "files/gui/FileDialogs.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "message_window/document/document_helper.h"
#include "model/DeliveryJournal.h"
#include "model/LocalPreferences.h"
#include "support/FileTest.h"
#include "support/JournalText.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/SyncRecorder.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <filesystem>
#include <optional>

using namespace MessageWindowTest;

namespace {

QString subjectIn(const QString &path)
{
    return MessageDocumentCodec::open(FolderItem(path)).document.Subject;
}

// The delivery sheet's run as it journals: every recipient "Sent", under
// the list's name and number in the window, in a run whose words the
// window holds; the run ends, unless the program dies first. Counts the
// sheets opened.
wndMessage::DeliverySheetOpener journalingRun(bool ends, int *opened = nullptr)
{
    return [ends, opened](wndMessage *window, QMAddressListRef, QMAddressListRef recipients) {
        if (opened)
            ++*opened;
        DeliveryJournal::Writer run;
        const QString document = window->GetWindowFileTVX().path();
        if (run.begin(document).failed())
            return false;
        window->holdJournalRun(document, run.runId());
        const qint32 number = window->addressListNumber(recipients->UniqueID);
        for (qsizetype i = 0; i < recipients->Records.size(); ++i) {
            const QMContactEntryRef &record = recipients->Records.at(i);
            record->Status = QStringLiteral("Sent");
            run.append({number, recipients->Name, i, record->EMailAddress, record->Status});
        }
        if (ends)
            return run.finish();
        return run.flush();
    };
}

// Answers the windows' questions about their journals with next, and keeps
// what each question explained; the test's cleanup takes the hook away.
struct JournalQuestions
{
    explicit JournalQuestions(wndMessage::JournalAnswer first = wndMessage::JournalAnswer::Later) : next(first)
    {
        wndMessage::setJournalQuestionHook([this](QMessageBox *box) {
            asked.append(box->informativeText());
            return next;
        });
    }
    JournalQuestions(const JournalQuestions &) = delete;
    JournalQuestions &operator=(const JournalQuestions &) = delete;

    wndMessage::JournalAnswer next;
    QStringList asked;
};

QStringList statusesOf(const wndMessage *window)
{
    QStringList statuses;
    for (const QMContactEntryRef &record : window->AddressLists.at(0)->Records)
        statuses.append(record->Status);
    return statuses;
}

// A mailing that sets every value away from its default, with two
// attachments in the folder, three address lists shown C, A, B (B the
// recipient list, A the sender list) and a styled body of two aligned
// paragraphs. Numbers are as the reader gives them back, so a save of what
// was opened writes the same bytes.
MessageDocument richDocument(const QString &folder)
{
    MessageDocument document;
    document.IncludePlainText = false;
    document.IncludeStyledText = true;
    document.StyledModeVisual = false;
    document.RandomSender = true;
    document.Subject = QStringLiteral("Zoë's offer: 100% & <more>");
    document.Priority = QStringLiteral("2");
    document.MessageType = QStringLiteral("bulk");
    document.AttachmentMode = 2;
    document.CC = QStringLiteral("cc@example.com");
    document.BCC = QStringLiteral("Bcc Person <bcc@example.com>");
    document.ReturnPath = QStringLiteral("bounce@example.com");
    document.ReplyTo = QStringLiteral("reply@example.com");
    document.ReturnReceipt = QStringLiteral("receipt@example.com");
    document.MessageCodedHTML = QStringLiteral("<p>Hello %%FirstName%%</p>");
    document.MessagePlainText = QStringLiteral("Hello\nthere");
    document.MessageVisualHTMLBackgroundColor = QColor(250, 240, 230);
    StyledBody body;
    body.append(QStringLiteral("Big news\n"), makeStyle(QStringLiteral("DejaVu Sans"), 18, QColor(200, 0, 0), true));
    body.append(QStringLiteral("for ünïcode "), makeStyle(QStringLiteral("DejaVu Serif"), 12, QColor(0, 0, 0)));
    body.append(QStringLiteral("readers"),
                makeStyle(QStringLiteral("DejaVu Serif"), 12, QColor(0, 0, 255), false, true, true));
    body.setAlignment(0, StyledBody::AlignCenter);
    body.setAlignment(1, StyledBody::AlignRight);
    document.MessageVisualHTML = body;
    for (const char *name : {"price list.txt", "brochure.pdf"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        writeFile(path, "attachment");
        document.Attachments.append(SmartFolderItemTVX::Create(FolderItem(path)));
    }
    document.AdditionalHeaders = {{QStringLiteral("X-Campaign"), QStringLiteral("Winter")},
                                  {QStringLiteral("X-Empty"), QString()}};
    document.SMTP = {QStringLiteral("smtp.example.com"), QStringLiteral("587"), 3, QStringLiteral("mailer"),
                     QStringLiteral("pa ss%word")};
    document.POP3 = {QStringLiteral("pop.example.com"), QStringLiteral("995"), 2, QStringLiteral("boxer"),
                     QStringLiteral("pop secret")};
    document.MailScopeStatusFilterEnabled = true;
    document.MailScopeStatusFilter = QStringLiteral("Connection Error");
    document.MailScopeRangeLimit = true;
    document.MailScopeRangeStart = QStringLiteral("3");
    document.MailScopeRangeEnd = QStringLiteral("40");
    document.MailScopeRangeUnlimitedEnd = false;
    document.MailingScopeLimitMsgsPerSMTPConnection = true;
    document.MailingScopeMsgsPerSMTPConnection = QStringLiteral("10");
    document.SupportUTF8 = true;
    document.PauseBeforeNextConnectionEnabled = true;
    document.PauseBeforeNextConnectionDuration = QStringLiteral("5");
    document.DateLastDelivered = FWDate::fromFields(2025, 3, 14, 15, 9, 26);
    QMAddressListRef c = makeAddressList(QStringLiteral("C"), {QStringLiteral("c@example.com")});
    QMAddressListRef a = makeAddressList(QStringLiteral("A"), {QStringLiteral("a@example.com")});
    QMAddressListRef b = makeAddressList(QStringLiteral("B"), {QStringLiteral("b1@example.com"), QString()});
    c->UniqueID = 7;
    a->UniqueID = 8;
    b->UniqueID = 9;
    document.AddressLists = {c, a, b};
    document.CurrentRecipientListID = b->UniqueID;
    document.CurrentSenderListID = a->UniqueID;
    auto variables = std::make_shared<QMVariableList>();
    variables->Name = QStringLiteral("Greetings");
    variables->UniqueID = 4;
    document.VariableLists = {variables};
    return document;
}

QStringList sidebarNames(SidebarListbox *list)
{
    QStringList names;
    for (int row = 0; row < list->ListCount(); ++row)
        names.append(list->Cell(row, 0));
    return names;
}

// A window of the kit that can refuse to close, as a delivery still running
// does.
class ChildWindow : public WindowTVX
{
public:
    ChildWindow() : WindowTVX(nullptr, fw::FrameType::Document, false) {}
    bool refuse = false;
    bool closedForSure() const { return ClosedForSureTVX; }

protected:
    bool onCancelClose(bool) override { return refuse; }
};

} // namespace

class TestMessageWindowDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QList<SmartFolderItemRef> m_recent;

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // The file of richDocument, written as Save writes it.
    FolderItem richFile(const QString &name)
    {
        FolderItem file(path(name));
        if (MessageDocumentCodec::save(richDocument(m_folder.path()), file).failed())
            qWarning("The document could not be written.");
        return file;
    }

    // A mailing that passes the checks of Deliver, two recipients
    // "Imported", saved; with a journal that gave the first one "Sent" in a
    // run that never finished.
    FolderItem deliverableWithJournal(const QString &name, bool withJournal = true)
    {
        MessageDocument document = MessageDocument::newDocument();
        document.Subject = QStringLiteral("Offer");
        document.MessagePlainText = QStringLiteral("Our offer.");
        document.IncludePlainText = true;
        document.IncludeStyledText = false;
        document.SMTP.Server = QStringLiteral("127.0.0.1");
        document.SMTP.Port = QStringLiteral("2525");
        const QMAddressListRef recipients = document.AddressLists.at(0);
        QList<QMContactEntryRef> records;
        for (int i = 1; i <= 2; ++i) {
            records.append(std::make_shared<QMContactEntry>(*recipients));
            records.last()->EMailAddress = QStringLiteral("r%1@example.com").arg(i);
            records.last()->Status = QStringLiteral("Imported");
        }
        recipients->appendNewRecords(records);
        const QMAddressListRef senders = document.AddressLists.at(1);
        auto sender = std::make_shared<QMContactEntry>(*senders);
        sender->EMailAddress = QStringLiteral("mailer@example.com");
        senders->appendNewRecords({sender});
        FolderItem file(path(name));
        if (MessageDocumentCodec::save(document, file).failed())
            qWarning("The document could not be written.");
        DeliveryJournal::remove(file.path());
        if (withJournal) {
            DeliveryJournal::Writer journal;
            if (journal.begin(file.path()).failed())
                qWarning("The journal could not be begun.");
            journal.append({1, recipients->Name, 0, QStringLiteral("r1@example.com"), QStringLiteral("Sent")});
        }
        return file;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUp();
        QVERIFY(m_folder.isValid());
        LocalPreferences::setRecentFilesHost({
            [this] { return m_recent; },
            [this](const SmartFolderItemRef &file) { m_recent.prepend(file); },
        });
    }
    void init() { m_recent.clear(); }
    void cleanup()
    {
        FolderItemExtension::setNextChoiceForTesting(FolderItemExtension::DialogAnswer());
        closeAll();
        wndMessage::setSaveQuestionHook({});
        wndMessage::setJournalQuestionHook({});
    }

    // Every control shows what the file holds, and the document is
    // unchanged.
    void openingFillsEveryControl()
    {
        wndMessage *window = openWindow(richFile(QStringLiteral("Winter.qmmsg")));
        QCOMPARE(window->windowTitle(), QStringLiteral("Winter.qmmsg"));
        QCOMPARE(window->GetWindowFileTVX().path(), path(QStringLiteral("Winter.qmmsg")));
        QVERIFY(!window->ContentsChanged);

        QVERIFY(!window->chkIncludePlainText()->Value());
        QVERIFY(window->radStyledMode(1)->Value());
        QVERIFY(window->chkRandomSender()->Value());
        QCOMPARE(window->txtSubject()->text(), QStringLiteral("Zoë's offer: 100% & <more>"));
        QCOMPARE(window->popPriority()->RowTag(window->popPriority()->ListIndex()).toString(), QStringLiteral("2"));
        QCOMPARE(window->popType()->currentText(), QStringLiteral("Bulk"));
        QCOMPARE(window->txtMessagePlainText()->Text(), QStringLiteral("Hello\nthere"));
        QCOMPARE(window->txtMessageVisualHTML()->Text(), QStringLiteral("Big news\nfor ünïcode readers"));
        const QTextBlock first = window->txtMessageVisualHTML()->document()->firstBlock();
        QVERIFY(first.blockFormat().alignment() & Qt::AlignHCenter);
        QVERIFY(first.next().blockFormat().alignment() & Qt::AlignRight);
        QCOMPARE(window->txtMessageVisualHTML()->BackColor(), QColor(250, 240, 230));
        // Plain text is not sent, and the coded body is the styled one.
        QCOMPARE(window->CurrentMessageViewMode, 1);

        QVERIFY(window->radAttachmentMode(2)->Value());
        QCOMPARE(sidebarNames(window->lstMessageAttachments()),
                 QStringList({QStringLiteral("price list.txt"), QStringLiteral("brochure.pdf")}));
        QCOMPARE(window->lstMessageAttachments()->Cell(1, 1), path(QStringLiteral("brochure.pdf")));
        QCOMPARE(window->lstAdditionalHeaders()->Cell(0, 1), QStringLiteral("Winter"));
        QCOMPARE(window->txtBCC()->text(), QStringLiteral("Bcc Person <bcc@example.com>"));

        QCOMPARE(window->cmbSMTPServer()->Text(), QStringLiteral("smtp.example.com"));
        QCOMPARE(window->txtSMTPPort()->text(), QStringLiteral("587"));
        QCOMPARE(window->popSMTPEncryption()->RowTag(window->popSMTPEncryption()->ListIndex()).toInt(), 3);
        QCOMPARE(window->txtSMTPPassword()->text(), QStringLiteral("pa ss%word"));
        QCOMPARE(window->txtPOP3Password()->text(), QStringLiteral("pop secret"));
        QCOMPARE(window->cmbMailScopeStatusFilter()->Text(), QStringLiteral("Connection Error"));
        QVERIFY(window->cmbMailScopeStatusFilter()->isEnabled());
        QVERIFY(!window->chkMailScopeRangeUnlimitedEnd()->Value());
        QCOMPARE(window->txtMailingPauseBeforeNextConnection()->text(), QStringLiteral("5"));
        QVERIFY(window->chkSupportUTF8()->Value());
        QCOMPARE(window->lblLastDelivery()->QLabel::text(),
                 MessageDocumentTexts::lastDeliveryText(FWDate::fromFields(2025, 3, 14, 15, 9, 26)));

        // The lists are numbered 1, 2, 3 in file order; B stays the
        // recipient list and A the sender list.
        QCOMPARE(sidebarNames(window->lstAddressLists()),
                 QStringList({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(window->currentRecipientListID(), 3);
        QCOMPARE(window->currentSenderListID(), 2);
        QCOMPARE(window->popRecipientList()->CurrentText(), QStringLiteral("B"));
        QCOMPARE(sidebarNames(window->lstVariableLists()), QStringList{QStringLiteral("Greetings")});

        // For a look at the opened document: QM_SCREENSHOTS names a folder.
        if (const QString folder = qEnvironmentVariable("QM_SCREENSHOTS"); !folder.isEmpty()) {
            startClock();
            window->grab().save(folder + QStringLiteral("/document-design.png"));
            for (const char *pane : {"btnAttachments", "btnDeliver", "btnAddressLists"}) {
                window->xToolbar()->ButtonPressed(QString::fromLatin1(pane));
                finishAnimations();
                window->grab().save(folder + QStringLiteral("/document-%1.png").arg(QLatin1String(pane)));
            }
            window->xToolbar()->ButtonPressed(QStringLiteral("btnDeliver"));
            finishAnimations();
            window->lstDeliver()->ListIndex(4);
            window->grab().save(folder + QStringLiteral("/document-send-messages.png"));
            stopClock();
        }
    }

    // What is opened and saved again is the same file, byte for byte, with
    // the bodies' line ends as they were, and edits reach the file through
    // the controls.
    void savingWhatWasOpenedWritesTheSameFile_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("coded");
        QTest::newRow("line feeds") << "Hello\nthere"
                                    << "<p>Hello %%FirstName%%</p>";
        QTest::newRow("CR LF and CR line ends") << "Hello\r\nthere\r\n"
                                                << "<html>\r<body>\r\n<p>Hello</p>\r</body>\r</html>\r";
    }

    void savingWhatWasOpenedWritesTheSameFile()
    {
        QFETCH(QString, plain);
        QFETCH(QString, coded);
        MessageDocument document = richDocument(m_folder.path());
        document.MessagePlainText = plain;
        document.MessageCodedHTML = coded;
        FolderItem original(path(QStringLiteral("original.qmmsg")));
        QVERIFY(MessageDocumentCodec::save(document, original).ok());
        wndMessage *window = openWindow(original);
        QVERIFY(window->SaveMessageToDisk(FolderItem(path(QStringLiteral("again.qmmsg")))));
        QCOMPARE(readFile(path(QStringLiteral("again.qmmsg"))), readFile(original.path()));
        QVERIFY(!readFile(original.path()).contains("pa%20ss"));

        window->txtSubject()->setText(QStringLiteral("Changed"));
        window->lstAddressLists()->RemoveRow(0);
        // An edited body is saved as its editor holds it; the other one
        // stays as the file had it.
        window->txtMessagePlainText()->AppendText(QStringLiteral("!"));
        const QString edited = window->txtMessagePlainText()->Text();
        QVERIFY(window->ContentsChanged);
        QVERIFY(window->SaveMessageToDisk(window->GetWindowFileTVX()));
        QVERIFY(!window->ContentsChanged);
        const MessageDocument saved = MessageDocumentCodec::open(window->GetWindowFileTVX()).document;
        QCOMPARE(saved.MessagePlainText, edited);
        QCOMPARE(saved.MessageCodedHTML, coded);
        wndMessage *reopened = openWindow(FolderItem(path(QStringLiteral("again.qmmsg"))));
        QCOMPARE(reopened->txtSubject()->text(), QStringLiteral("Changed"));
        QCOMPARE(sidebarNames(reopened->lstAddressLists()), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(reopened->popRecipientList()->CurrentText(), QStringLiteral("B"));
        QCOMPARE(reopened->popSenderList()->CurrentText(), QStringLiteral("A"));
    }

    // The dialogs of an opened document start in its folder, wherever the
    // last dialog was.
    void fileDialogsStartInTheDocumentsFolder()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("kept"))));
        wndMessage *window = openWindow(richFile(QStringLiteral("kept/in folder.qmmsg")));
        FolderItemExtension::setLastFolderForTesting(FolderItem(m_folder.path()));
        QStringList shownIn;
        const auto record = [&](const QFileDialog &dialog) {
            shownIn.append(dialog.directory().absolutePath());
            return QStringList();
        };
        FolderItemExtension::setNextChoiceForTesting(record);
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSaveAs")));
        FolderItemExtension::setNextChoiceForTesting(record);
        window->cvsAttachmentsAdd()->Push();
        QCOMPARE(shownIn, QStringList(2, path(QStringLiteral("kept"))));
    }

    // The delivery reads the controls as they stand, unsaved edits included.
    void theDeliveryReadsTheControls()
    {
        wndMessage *window = openWindow(richFile(QStringLiteral("design.qmmsg")));
        window->txtSubject()->setText(QStringLiteral("Typed, not saved"));
        const MessageDesign design = window->messageDesign();
        QCOMPARE(design.Subject, QStringLiteral("Typed, not saved"));
        QCOMPARE(design.MessageStyledText, window->txtMessageVisualHTML()->document());
        QVERIFY(!design.StyledModeVisualHTML);
        QCOMPARE(design.AttachmentModeButton, 2);
        QCOMPARE(design.AttachmentFiles.size(), 2);
        QCOMPARE(design.AttachmentFiles.at(1).path(), path(QStringLiteral("brochure.pdf")));
        QCOMPARE(design.PriorityTag, QStringLiteral("2"));
        QCOMPARE(design.VariableLists.size(), 1);
        const DeliverySnapshot snapshot = window->deliverySnapshot();
        QCOMPARE(snapshot.SMTPPort, QStringLiteral("587"));
        QCOMPARE(snapshot.CurrentRecipientListID, 3);
        QCOMPARE(snapshot.AddressLists.at(2).get(), window->AddressLists.at(2).get());

        window->ContentsChanged = false;
        const FWDate delivered = FWDate::fromFields(2026, 1, 2, 3, 4, 5);
        window->setDateLastDelivered(delivered);
        QVERIFY(window->ContentsChanged);
        QCOMPARE(window->lblLastDelivery()->QLabel::text(), MessageDocumentTexts::lastDeliveryText(delivered));
    }

    // A file that is not a document says so, as the reader words it, and
    // the window is a new document without a title or file.
    void aFileThatIsNoDocument()
    {
        QVERIFY(writeFile(path(QStringLiteral("notes.qmmsg")), "just some words"));
        LogRecorder recorder;
        wndMessage *window = openWindow(FolderItem(path(QStringLiteral("notes.qmmsg"))));
        QCOMPARE(recorder.alerts().size(), 1);
        QVERIFY(recorder.alerts().first().startsWith(
            QStringLiteral("The file \"notes.qmmsg\" could not be read.\n\nThe current user may not have permissions "
                           "to read this file, or the XML syntax could be invalid. Defaults will be used if "
                           "applicable.\n\nError Code:")));
        QCOMPARE(window->windowTitle(), QString());
        QVERIFY(window->GetWindowFileTVX().isNull());
        QCOMPARE(sidebarNames(window->lstAddressLists()),
                 QStringList({QStringLiteral("My Recipients"), QStringLiteral("My Senders")}));
        QVERIFY(!window->ContentsChanged);
    }

    // Attachments whose files are gone are left out, and the user hears of
    // it once, over the window.
    void goneAttachmentsAreToldOnce_data()
    {
        QTest::addColumn<int>("gone");
        QTest::addColumn<QString>("told");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1
                             << QStringLiteral("1 attachment was broken and was removed from this mailing.\n\nThe "
                                               "file may have been deleted, moved, or renamed.");
        QTest::newRow("two") << 2
                             << QStringLiteral("2 attachments were broken and was removed from this mailing.\n\nThe "
                                               "files may have been deleted, moved, or renamed.");
    }

    void goneAttachmentsAreToldOnce()
    {
        QFETCH(int, gone);
        QFETCH(QString, told);
        const FolderItem file = richFile(QStringLiteral("attachments.qmmsg"));
        const QStringList names = {QStringLiteral("price list.txt"), QStringLiteral("brochure.pdf")};
        for (int i = 0; i < gone; ++i)
            QVERIFY(QFile::remove(path(names.at(i))));
        MessageBoxRecorder boxes;
        wndMessage *window = openWindow(file);
        QCOMPARE(window->lstMessageAttachments()->ListCount(), 2 - gone);
        QVERIFY(!window->ContentsChanged);
        if (told.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(boxes.texts, QStringList());
        } else {
            QTRY_COMPARE(boxes.texts, QStringList{told});
        }
    }

    // Save As proposes a name from the title with the document's extension,
    // and the window becomes the saved file's: title, file, unchanged, Open
    // Recent. Save then writes there without asking.
    void saveAsMakesTheWindowTheFiles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("untitled") << QStringLiteral("Untitled") << QStringLiteral("Untitled.qmmsg");
        QTest::newRow("a full stop") << QStringLiteral("Offer 2.5 final") << QStringLiteral("Offer 2.qmmsg");
        QTest::newRow("a document") << QStringLiteral("Mailing.qmmsg") << QStringLiteral("Mailing.qmmsg");
    }

    void saveAsMakesTheWindowTheFiles()
    {
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        wndMessage *window = openNewWindow();
        window->setWindowTitle(title);
        window->txtSubject()->setText(QStringLiteral("Saved"));
        const QString target = path(QStringLiteral("saved-as.qmmsg"));
        QString shownTitle;
        QString shownName;
        QStringList shownFilters;
        QString suffix;
        FolderItemExtension::setNextChoiceForTesting([&](const QFileDialog &dialog) {
            shownTitle = dialog.windowTitle();
            shownName = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            shownFilters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            return QStringList{target};
        });
        fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSaveAs")));
        QCOMPARE(shownTitle, QStringLiteral("Save Message As"));
        QCOMPARE(shownName, proposed);
        QCOMPARE(shownFilters.value(0), QStringLiteral("Quillmarsh Message (*.qmmsg)"));
        QCOMPARE(suffix, QStringLiteral("qmmsg"));
        QCOMPARE(window->windowTitle(), QStringLiteral("saved-as.qmmsg"));
        QCOMPARE(window->GetWindowFileTVX().path(), target);
        QVERIFY(!window->ContentsChanged);
        QCOMPARE(m_recent.size(), 1);
        QCOMPARE(m_recent.first()->GetFile().path(), target);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        menus.runEnablingPass();
        QVERIFY(!menus.item(QStringLiteral("FileSave"))->isEnabled());
        QVERIFY(menus.item(QStringLiteral("FileSaveAs"))->isEnabled());

        // Save writes to the window's file; no dialog is shown.
        window->txtSubject()->setText(QStringLiteral("Saved again"));
        menus.runEnablingPass();
        QVERIFY(menus.item(QStringLiteral("FileSave"))->isEnabled());
        bool asked = false;
        FolderItemExtension::setNextChoiceForTesting([&](const QFileDialog &) {
            asked = true;
            return QStringList();
        });
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
        QVERIFY(!asked);
        QVERIFY(!window->ContentsChanged);
        QCOMPARE(subjectIn(target), QStringLiteral("Saved again"));
    }

    // Save of a new document asks where; a cancelled dialog and a failed
    // write leave the window untitled and changed.
    void saveOfANewDocumentAsksWhere()
    {
        wndMessage *window = openNewWindow();
        window->setWindowTitle(QStringLiteral("Untitled"));
        window->txtSubject()->setText(QStringLiteral("Draft"));
        QString shownTitle;
        FolderItemExtension::setNextChoiceForTesting([&](const QFileDialog &dialog) {
            shownTitle = dialog.windowTitle();
            return QStringList();
        });
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
        QCOMPARE(shownTitle, QStringLiteral("Save Message"));
        QVERIFY(window->GetWindowFileTVX().isNull());
        QVERIFY(window->ContentsChanged);

        LogRecorder log;
        MessageBoxRecorder boxes;
        FolderItemExtension::setNextChoiceForTesting(QStringList{path(QStringLiteral("no such folder/draft.qmmsg"))});
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
        QCOMPARE(boxes.texts.size() + log.alerts().size(), 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("Untitled"));
        QVERIFY(window->GetWindowFileTVX().isNull());
        QVERIFY(window->ContentsChanged);
        QVERIFY(m_recent.isEmpty());
    }

    // The question about unsaved changes, and what each answer does.
    void closingAsksAboutChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("dialogChooses");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("save to its file") << int(QMessageBox::Save) << true << false << true << true;
        QTest::newRow("save a new one") << int(QMessageBox::Save) << false << true << true << true;
        QTest::newRow("save, dialog cancelled") << int(QMessageBox::Save) << false << false << false << false;
        QTest::newRow("don't save") << int(QMessageBox::Discard) << true << false << true << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << false << false << false;
    }

    void closingAsksAboutChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, hasFile);
        QFETCH(bool, dialogChooses);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        const QString target = path(QStringLiteral("closing.qmmsg"));
        QFile::remove(target);
        wndMessage *window = hasFile ? openWindow(richFile(QStringLiteral("closing.qmmsg"))) : openNewWindow();
        const QByteArray before = readFile(target);
        window->txtSubject()->setText(QStringLiteral("Edited before closing"));
        FolderItemExtension::setNextChoiceForTesting(dialogChooses ? QStringList{target} : QStringList());

        QStringList asked;
        bool secondCloseRefused = false;
        wndMessage::setSaveQuestionHook([&](QMessageBox *box) {
            asked = QStringList{box->text(), box->informativeText(), box->button(QMessageBox::Save)->text(),
                                box->button(QMessageBox::Discard)->text()};
            if (box->icon() == QMessageBox::Warning && box->windowModality() == Qt::WindowModal)
                asked.append(QStringLiteral("caution, over the window"));
            // While the question is open, a close request only brings the
            // window to the front.
            QCloseEvent request;
            QCoreApplication::sendEvent(window, &request);
            secondCloseRefused = window->isAsking() && !request.isAccepted();
            return QMessageBox::StandardButton(answer);
        });
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        const bool closed = window->close();
        QCOMPARE(asked,
                 QStringList({QStringLiteral("Do you want to save changes to this message before closing?"),
                              QStringLiteral("If you don't save, your changes will be lost. "), QStringLiteral("&Save"),
                              QStringLiteral("&Don't Save"), QStringLiteral("caution, over the window")}));
        QVERIFY(secondCloseRefused);
        QVERIFY(!window->isAsking());
        QCOMPARE(closed, closes);
        QCOMPARE(window->ContentsChanged, !written);
        if (written)
            QCOMPARE(subjectIn(target), QStringLiteral("Edited before closing"));
        else
            QCOMPARE(readFile(target), before);
        if (closed)
            delete window;
    }

    // A document whose last delivery never finished: when it is opened the
    // user hears what its journal holds, and chooses.
    void aJournalLeftByADeliveryIsOffered_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("journalStays");
        // The statuses of the two records the delivery never reached, and
        // the question with its advice on whom to deliver to again.
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("advice");
        // The run ended in the program's hands; its words were never saved.
        QTest::addColumn<bool>("ended");
        // When the run began, as its line says it; none as an earlier
        // version wrote it, and the question then says nothing of when.
        QTest::addColumn<QByteArray>("began");
        const QStringList imported(2, QStringLiteral("Imported"));
        const QString toImported = QStringLiteral("Apply these statuses, so that delivering again to the \"Imported\" "
                                                  "recipients does not mail anyone twice?");
        // Applied words stay in the journal until a save holds them.
        QTest::newRow("apply") << int(wndMessage::JournalAnswer::Apply) << true << true << imported << toImported
                               << false << QByteArray();
        QTest::newRow("apply, a run that ended")
            << int(wndMessage::JournalAnswer::Apply) << true << true << imported << toImported << true << QByteArray();
        // A run that reached them all leaves nobody to choose.
        QTest::newRow("apply, every recipient named")
            << int(wndMessage::JournalAnswer::Apply) << true << true << QStringList{}
            << QStringLiteral("Apply these statuses, so that a delivery again by status does not mail anyone twice?")
            << true << QByteArray();
        QTest::newRow("discard") << int(wndMessage::JournalAnswer::Discard) << false << false << imported << toImported
                                 << false << QByteArray();
        QTest::newRow("later") << int(wndMessage::JournalAnswer::Later) << false << true << imported << toImported
                               << false << QByteArray();
        QTest::newRow("apply, the others differ")
            << int(wndMessage::JournalAnswer::Apply) << true << true
            << QStringList{QStringLiteral("Imported"), QStringLiteral("Ready")}
            << QStringLiteral("Apply these statuses, so that delivering again to the recipients with the status the "
                              "other recipients still carry does not mail anyone twice?")
            << false << QByteArray();
        // A list mailed before: the records not reached are "Sent" as well,
        // and advice to deliver to the "Sent" ones would mail people twice.
        QTest::newRow("apply, the others carry a word the run gave")
            << int(wndMessage::JournalAnswer::Apply) << true << true << QStringList(2, QStringLiteral("Sent"))
            << QStringLiteral("Apply these statuses? The recipients it did not reach carry \"Sent\" too, so no status "
                              "tells them from those it mailed: delivering again to the \"Sent\" recipients would mail "
                              "some of them twice.")
            << false << QByteArray();
        // Words kept for weeks may be another mailing's: the question says
        // when the run began, in the user's own time (here nine hours ahead
        // of UTC, the next day).
        QTest::newRow("apply, a run that says when it began")
            << int(wndMessage::JournalAnswer::Apply) << true << true << imported << toImported << false
            << QByteArray("2026-11-02T21:40:00Z");
    }

    void aJournalLeftByADeliveryIsOffered()
    {
        QFETCH(int, answer);
        QFETCH(bool, applied);
        QFETCH(bool, journalStays);
        QFETCH(QStringList, others);
        QFETCH(QString, advice);
        QFETCH(bool, ended);
        QFETCH(QByteArray, began);
        const std::optional<QByteArray> zone =
            qEnvironmentVariableIsSet("TZ") ? std::optional<QByteArray>(qgetenv("TZ")) : std::nullopt;
        qputenv("TZ", "JST-9");
        tzset();
        const auto restoreZone = qScopeGuard([&zone] {
            if (zone)
                qputenv("TZ", *zone);
            else
                qunsetenv("TZ");
            tzset();
        });
        MessageDocument document = MessageDocument::newDocument();
        const QMAddressListRef recipients = document.AddressLists.at(0);
        QList<QMContactEntryRef> records;
        for (int i = 1; i <= 4 + others.size(); ++i) {
            records.append(std::make_shared<QMContactEntry>(*recipients));
            records.last()->EMailAddress = QStringLiteral("r%1@example.com").arg(i);
            records.last()->Status = i <= 4 ? QStringLiteral("Imported") : others.at(i - 5);
        }
        recipients->appendNewRecords(records);
        FolderItem file(path(QStringLiteral("interrupted.qmmsg")));
        QVERIFY(MessageDocumentCodec::save(document, file).ok());
        // What an earlier row left is not this run's.
        QVERIFY(DeliveryJournal::remove(file.path()));
        {
            // The run gave four words, one to a record the saved file never
            // had, sent a message that got no answer, and died.
            DeliveryJournal::Writer journal;
            QVERIFY(journal.begin(file.path()).ok());
            const QString list = recipients->Name;
            journal.append({1, list, 0, QStringLiteral("r1@example.com"), QStringLiteral("Sent")});
            journal.append({1, list, 2, QStringLiteral("r3@example.com"), QStringLiteral("Relay Denied")});
            journal.append({1, list, 3, QStringLiteral("r4@example.com"), QStringLiteral("Sent")});
            journal.append({1, list, 6, QStringLiteral("new@example.com"), QStringLiteral("Sent")});
            DeliveryJournal::Entry unanswered(1, list, 1, QStringLiteral("r2@example.com"),
                                              QStringLiteral("Connection Error"));
            unanswered.unanswered = true;
            unanswered.to = QStringLiteral("Rob <r2@example.com>");
            journal.append(unanswered);
            if (ended)
                journal.finish();
        }
        // The run's line as an earlier version wrote it, or with the row's
        // time.
        QByteArray journalBytes = readFile(DeliveryJournal::pathFor(file.path()));
        const qsizetype idAt = journalBytes.indexOf("\nrun ") + 5;
        const QByteArray id = journalBytes.mid(idAt, 32);
        journalBytes.replace(idAt, journalBytes.indexOf('\n', idAt) - idAt,
                             began.isEmpty() ? id : QByteArray(id + ' ' + began));
        QVERIFY(FileTest::writeFile(DeliveryJournal::pathFor(file.path()), journalBytes));
        const QString beganText = began.isEmpty()
            ? QString()
            : QStringLiteral("It began on %1 at %2. ")
                  .arg(QLocale::system().toString(QDate(2026, 11, 3), QLocale::LongFormat),
                       QLocale::system().toString(QTime(6, 40), QLocale::ShortFormat));

        QStringList asked;
        wndMessage::setJournalQuestionHook([&](QMessageBox *box) {
            asked = QStringList{box->text(), box->informativeText(), box->detailedText(),
                                box->defaultButton()->text()};
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                    asked.append(button->text());
            }
            if (box->icon() == QMessageBox::Warning && box->windowModality() == Qt::WindowModal
                && box->buttonRole(box->escapeButton()) == QMessageBox::RejectRole)
                asked.append(QStringLiteral("caution, over the window, Escape for later"));
            return wndMessage::JournalAnswer(answer);
        });
        wndMessage *window = openWindow(file);
        QCOMPARE(asked,
                 QStringList({ended ? QStringLiteral("A delivery of this message ended, but the statuses it gave were "
                                                     "never saved.")
                                    : QStringLiteral("A delivery of this message stopped before it finished."),
                              beganText
                                  + QStringLiteral("It gave 5 recipients a status that this message does not hold yet: 3 "
                                             "Sent, 1 Connection Error, 1 Relay Denied. %1 1 of these "
                                             "recipients may already have received this message: it was sent, and "
                                             "%2. 1 of these recipients is no longer in this message and is left "
                                             "out. Cancel keeps them for the next time this message is opened.")
                                  .arg(advice, ended ? QStringLiteral("no answer came")
                                                     : QStringLiteral("no answer came before the delivery stopped")),
                              QStringLiteral("No answer after the message was sent to: Rob <r2@example.com>"),
                              QStringLiteral("&Apply"), QStringLiteral("&Discard"),
                              QStringLiteral("caution, over the window, Escape for later")}));
        QStringList statuses;
        for (const QMContactEntryRef &record : window->AddressLists.at(0)->Records)
            statuses.append(record->Status);
        const QStringList before = QStringList(4, QStringLiteral("Imported")) + others;
        QCOMPARE(statuses, applied ? QStringList({QStringLiteral("Sent"), QStringLiteral("Connection Error"),
                                                  QStringLiteral("Relay Denied"), QStringLiteral("Sent")})
                                         + others
                                   : before);
        // Applied words are the window's, to be saved or not.
        QCOMPARE(window->ContentsChanged, applied);
        // A kill now, before any save, finds the journal as it was.
        if (journalStays)
            QCOMPARE(readFile(DeliveryJournal::pathFor(file.path())), journalBytes);
        else
            QVERIFY(!QFile::exists(DeliveryJournal::pathFor(file.path())));
        QCOMPARE(readFile(file.path()).contains("Relay"), false);
    }

    // A journal put off when the document was opened comes first at
    // Deliver: Cancel there starts no delivery.
    void aJournalPutOffComesFirstAtDeliver_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("journalStays");
        QTest::addColumn<QString>("status");
        // Saved under another name before Deliver: the words put off stay
        // with the window.
        QTest::addColumn<bool>("savedAs");
        for (const bool savedAs : {false, true}) {
            const QString named = savedAs ? QStringLiteral(", saved as another name first") : QString();
            QTest::addRow("cancel%s", qPrintable(named))
                << int(wndMessage::JournalAnswer::Later) << false << true << QStringLiteral("Imported") << savedAs;
            QTest::addRow("apply%s", qPrintable(named))
                << int(wndMessage::JournalAnswer::Apply) << true << true << QStringLiteral("Sent") << savedAs;
            QTest::addRow("discard%s", qPrintable(named)) << int(wndMessage::JournalAnswer::Discard) << true << false
                                                          << QStringLiteral("Imported") << savedAs;
        }
    }

    void aJournalPutOffComesFirstAtDeliver()
    {
        QFETCH(int, answer);
        QFETCH(bool, delivered);
        QFETCH(bool, journalStays);
        QFETCH(QString, status);
        QFETCH(bool, savedAs);
        const FolderItem file = deliverableWithJournal(QStringLiteral("put off.qmmsg"));
        const QString renamed = path(QStringLiteral("put off, renamed.qmmsg"));
        QFile::remove(renamed);
        DeliveryJournal::remove(renamed);
        MessageBoxRecorder boxes;
        JournalQuestions questions;
        QStringList &asked = questions.asked;
        int opened = 0;
        const wndMessage::DeliverySheetOpener before =
            wndMessage::setDeliverySheetOpener([&](wndMessage *, QMAddressListRef, QMAddressListRef) {
                ++opened;
                return false;
            });
        const auto restore = qScopeGuard([&] { wndMessage::setDeliverySheetOpener(before); });
        wndMessage *window = openWindow(file);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().endsWith(QStringLiteral(" Cancel keeps them for the next time this message is opened.")));
        if (savedAs) {
            FolderItemExtension::setNextChoiceForTesting(QStringList{renamed});
            QVERIFY(window->handleMenuItem(QStringLiteral("FileSaveAs")));
            QCOMPARE(window->GetWindowFileTVX().path(), renamed);
            QVERIFY(!QFile::exists(DeliveryJournal::pathFor(renamed)));
            // Nothing the window held went with the save.
            QVERIFY(QFile::exists(DeliveryJournal::pathFor(file.path())));
        }

        questions.next = wndMessage::JournalAnswer(answer);
        QVERIFY(window->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.last().endsWith(QStringLiteral(" Cancel keeps them for the next time this message is opened, "
                                                     "and delivers nothing.")));
        QCOMPARE(boxes.texts, QStringList{});
        QCOMPARE(opened, int(delivered));
        QCOMPARE(window->AddressLists.at(0)->Records.at(0)->Status, status);
        QCOMPARE(QFile::exists(DeliveryJournal::pathFor(file.path())), journalStays);
        // Answered, the journal is not asked about again.
        QVERIFY(window->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        QCOMPARE(asked.size(), delivered ? 2 : 3);
        // Applied words leave it with the save of its file that holds them,
        // and stay while the first file lacks them; words put off stay for
        // the next time.
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
        QCOMPARE(QFile::exists(DeliveryJournal::pathFor(file.path())),
                 answer == int(wndMessage::JournalAnswer::Later)
                     || (savedAs && answer == int(wndMessage::JournalAnswer::Apply)));
    }

    // The list renamed in the window and not saved: the run journals the
    // new name, which the file lacks. Killed and opened again, its words
    // still find their records.
    void aListRenamedBeforeTheRunKeepsItsWords()
    {
        const FolderItem file = deliverableWithJournal(QStringLiteral("renamed list.qmmsg"), false);
        MessageBoxRecorder boxes;
        const wndMessage::DeliverySheetOpener before = wndMessage::setDeliverySheetOpener(journalingRun(false));
        const auto restore = qScopeGuard([&] { wndMessage::setDeliverySheetOpener(before); });
        wndMessage *window = openWindow(file);
        window->AddressLists.at(0)->Name = QStringLiteral("Spring Customers");
        QVERIFY(window->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        QCOMPARE(boxes.texts, QStringList{});
        // The program dies: nothing the window holds leaves the journal.
        delete window;

        JournalQuestions questions(wndMessage::JournalAnswer::Apply);
        const QStringList &asked = questions.asked;
        wndMessage *reopened = openWindow(file);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(!asked.first().contains(QLatin1String("no longer in this message")), qPrintable(asked.first()));
        QCOMPARE(statusesOf(reopened), QStringList(2, QStringLiteral("Sent")));
        QVERIFY(reopened->AddressLists.at(0)->Name != QLatin1String("Spring Customers"));
    }

    // Words put off under two names the window had, both for the first
    // recipient: the runs of the later name are the later ones, whatever
    // the names' order.
    void runsPutOffUnderTwoNamesKeepTheLaterWord()
    {
        const FolderItem first = deliverableWithJournal(QStringLiteral("zeta.qmmsg"));
        const QString second = path(QStringLiteral("alpha.qmmsg"));
        const QString third = path(QStringLiteral("mu.qmmsg"));
        for (const QString &name : {second, third}) {
            QFile::remove(name);
            DeliveryJournal::remove(name);
        }
        MessageBoxRecorder boxes;
        JournalQuestions questions;
        QStringList &asked = questions.asked;
        const wndMessage::DeliverySheetOpener before =
            wndMessage::setDeliverySheetOpener([](wndMessage *, QMAddressListRef, QMAddressListRef) { return false; });
        const auto restore = qScopeGuard([&] { wndMessage::setDeliverySheetOpener(before); });
        wndMessage *window = openWindow(first);
        FolderItemExtension::setNextChoiceForTesting(QStringList{second});
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSaveAs")));
        {
            // Another copy delivers the second file and dies.
            DeliveryJournal::Writer journal;
            QVERIFY(journal.begin(second).ok());
            journal.append({1, window->AddressLists.at(0)->Name, 0, QStringLiteral("r1@example.com"),
                            QStringLiteral("Relay Denied")});
        }
        QVERIFY(window->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        FolderItemExtension::setNextChoiceForTesting(QStringList{third});
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSaveAs")));

        questions.next = wndMessage::JournalAnswer::Apply;
        QVERIFY(window->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        QCOMPARE(asked.size(), 3);
        QVERIFY2(afterTodaysRunDate(asked.last()).startsWith(QStringLiteral("It gave 1 recipient a status that this message does not "
                                                        "hold yet: 1 Relay Denied.")),
                 qPrintable(asked.last()));
        QCOMPARE(statusesOf(window), QStringList({QStringLiteral("Relay Denied"), QStringLiteral("Imported")}));
        QCOMPARE(boxes.texts, QStringList{});
        DeliveryJournal::remove(first.path());
        DeliveryJournal::remove(second);
    }

    // Another copy of the program with the document open delivers it and
    // never saves: Deliver here offers those words first, however this
    // window was opened, and this window's save leaves them in the journal.
    void anotherCopysWordsAreOfferedAndKept()
    {
        const FolderItem file = deliverableWithJournal(QStringLiteral("shared.qmmsg"), false);
        const QString journal = DeliveryJournal::pathFor(file.path());
        MessageBoxRecorder boxes;
        wndMessage *mine = openWindow(file);
        wndMessage *other = openWindow(file);
        QStringList asked;
        wndMessage::JournalAnswer next = wndMessage::JournalAnswer::Apply;
        wndMessage::setJournalQuestionHook([&](QMessageBox *box) {
            asked.append(box->text());
            return next;
        });
        int mineOpened = 0;
        int otherOpened = 0;
        const wndMessage::DeliverySheetOpener before = wndMessage::setDeliverySheetOpener({});
        const auto restore = qScopeGuard([&] { wndMessage::setDeliverySheetOpener(before); });

        // This window delivers; the other copy, asked about those words,
        // applies them and delivers as well; neither saves.
        wndMessage::setDeliverySheetOpener(journalingRun(true, &mineOpened));
        QVERIFY(mine->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        QCOMPARE(asked, QStringList{});
        wndMessage::setDeliverySheetOpener(journalingRun(true, &otherOpened));
        QVERIFY(other->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        const QString ended = QStringLiteral("A delivery of this message ended, but the statuses it gave were never "
                                             "saved.");
        QCOMPARE(asked, QStringList{ended});
        QCOMPARE(otherOpened, 1);
        const QStringList runs = DeliveryJournal::read(file.path())->runs;
        QCOMPARE(runs.size(), 2);

        // This window's save takes out its own run only.
        QVERIFY(mine->handleMenuItem(QStringLiteral("FileSave")));
        QCOMPARE(boxes.texts, QStringList{});
        QVERIFY(QFile::exists(journal));
        QCOMPARE(DeliveryJournal::read(file.path())->runs, QStringList{runs.last()});

        // The other copy's words come first at the next Deliver here, every
        // time until answered.
        wndMessage::setDeliverySheetOpener(journalingRun(true, &mineOpened));
        next = wndMessage::JournalAnswer::Later;
        QVERIFY(mine->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        QVERIFY(mine->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        QCOMPARE(asked, QStringList({ended, ended, ended}));
        QCOMPARE(mineOpened, 1);
        QCOMPARE(DeliveryJournal::read(file.path())->runs, QStringList{runs.last()});
    }

    // A save whose folder did not reach the disk may come back as the old
    // file after a power cut: the journal keeps the words until a save
    // reaches the disk whole.
    void aSaveNotOnTheDiskKeepsTheJournal()
    {
        const FolderItem file = deliverableWithJournal(QStringLiteral("unsynced.qmmsg"), false);
        const QString journal = DeliveryJournal::pathFor(file.path());
        MessageBoxRecorder boxes;
        const wndMessage::DeliverySheetOpener before = wndMessage::setDeliverySheetOpener(journalingRun(true));
        const auto restore = qScopeGuard([&] { wndMessage::setDeliverySheetOpener(before); });
        wndMessage *window = openWindow(file);
        QVERIFY(window->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        QVERIFY(QFile::exists(journal));

        LogRecorder log;
        SyncRecorder::failSyncsOf(m_folder.path(), EIO);
        const auto healed = qScopeGuard([] { SyncRecorder::failSyncsOf(QString(), 0); });
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
        QCOMPARE(boxes.texts, QStringList{});
        QVERIFY(readFile(file.path()).contains("Sent"));
        QVERIFY(!window->ContentsChanged);
        QVERIFY(QFile::exists(journal));
        QCOMPARE(log.logLines().filter(QStringLiteral("Failed to sync the folder of a saved file")).size(), 1);

        SyncRecorder::failSyncsOf(QString(), 0);
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
        QVERIFY(!QFile::exists(journal));
    }

    // The journal goes only once the document's file holds its words:
    // "Don't Save" drops the edits, not the record of mail that went out,
    // and a save under another name leaves the first file without them.
    // The window never offers back the words it holds.
    void theJournalGoesWithTheSave_data()
    {
        // How the window came to hold the words, and what the user does.
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("journalStays");
        QTest::newRow("delivered, Save") << QStringLiteral("delivery") << QStringLiteral("save") << false;
        QTest::newRow("delivered, Save As") << QStringLiteral("delivery") << QStringLiteral("save as") << true;
        QTest::newRow("delivered, Save on closing")
            << QStringLiteral("delivery") << QStringLiteral("close, save") << false;
        QTest::newRow("delivered, Don't Save")
            << QStringLiteral("delivery") << QStringLiteral("close, don't save") << true;
        QTest::newRow("delivered, Cancel on closing")
            << QStringLiteral("delivery") << QStringLiteral("close, cancel") << true;
        QTest::newRow("applied, Save") << QStringLiteral("apply") << QStringLiteral("save") << false;
        QTest::newRow("put off, Save") << QStringLiteral("later") << QStringLiteral("save") << true;
        QTest::newRow("put off, Don't Save") << QStringLiteral("later") << QStringLiteral("close, don't save") << true;
    }

    void theJournalGoesWithTheSave()
    {
        QFETCH(QString, held);
        QFETCH(QString, then);
        QFETCH(bool, journalStays);
        const FolderItem file =
            deliverableWithJournal(QStringLiteral("words.qmmsg"), held != QLatin1String("delivery"));
        const QString journal = DeliveryJournal::pathFor(file.path());
        MessageBoxRecorder boxes;
        int asked = 0;
        wndMessage::setJournalQuestionHook([&](QMessageBox *) {
            ++asked;
            return held == QLatin1String("apply") ? wndMessage::JournalAnswer::Apply : wndMessage::JournalAnswer::Later;
        });
        // The sheet's run: it journals the word it gives, and ends.
        const wndMessage::DeliverySheetOpener before =
            wndMessage::setDeliverySheetOpener([&](wndMessage *window, QMAddressListRef, QMAddressListRef recipients) {
                DeliveryJournal::Writer run;
                if (run.begin(window->GetWindowFileTVX().path()).failed())
                    return false;
                window->holdJournalRun(window->GetWindowFileTVX().path(), run.runId());
                recipients->Records.at(0)->Status = QStringLiteral("Sent");
                run.append({1, recipients->Name, 0, recipients->Records.at(0)->EMailAddress, QStringLiteral("Sent")});
                run.finish();
                return true;
            });
        const auto restore = qScopeGuard([&] { wndMessage::setDeliverySheetOpener(before); });
        wndMessage *window = openWindow(file);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        if (held == QLatin1String("delivery")) {
            QVERIFY(window->handleMenuItem(QStringLiteral("FileDeliverMessage")));
            QCOMPARE(boxes.texts, QStringList{});
        } else {
            window->txtSubject()->setText(QStringLiteral("Edited"));
        }
        QVERIFY(window->ContentsChanged);
        QVERIFY(QFile::exists(journal));

        const QString other = path(QStringLiteral("words elsewhere.qmmsg"));
        if (then == QLatin1String("save")) {
            QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
        } else if (then == QLatin1String("save as")) {
            FolderItemExtension::setNextChoiceForTesting(QStringList{other});
            QVERIFY(window->handleMenuItem(QStringLiteral("FileSaveAs")));
            QCOMPARE(window->GetWindowFileTVX().path(), other);
            QVERIFY(!QFile::exists(DeliveryJournal::pathFor(other)));
        } else {
            const QMessageBox::StandardButton answer = then.endsWith(QLatin1String("don't save")) ? QMessageBox::Discard
                                                       : then.endsWith(QLatin1String("cancel"))   ? QMessageBox::Cancel
                                                                                                  : QMessageBox::Save;
            wndMessage::setSaveQuestionHook([answer](QMessageBox *) { return answer; });
            QCOMPARE(window->close(), answer != QMessageBox::Cancel);
        }
        QCOMPARE(QFile::exists(journal), journalStays);
        if (then.contains(QLatin1String("save")) && !then.contains(QLatin1String("don't"))
            && held != QLatin1String("later"))
            QVERIFY(readFile(then == QLatin1String("save as") ? other : file.path()).contains("Sent"));
        if (window->isVisible() && held != QLatin1String("later")) {
            const int before = asked;
            QVERIFY(window->handleMenuItem(QStringLiteral("FileDeliverMessage")));
            QCOMPARE(asked, before);
        }
        delete window;
        DeliveryJournal::remove(other);
        DeliveryJournal::remove(file.path());
    }

    // A document opened through a symbolic link is saved into the file the
    // link leads to, and the link stays; a name that is not UTF-8 is kept
    // as it is, never taken for the file whose name reads alike (U+FFFD in
    // its place), which holds another mailing with a journal of its own.
    // The journal is the linked file's too, so the runs whose words the
    // save put in it leave it. Each row: what "linked/links/Link
    // Mailing.qmmsg" holds, and "linked/links/Hop.qmmsg" when the chain has
    // two links (%1: the folder "linked"), and the linked file's name in
    // "linked/real".
    void aSaveThroughALinkWritesTheFileItLeadsTo_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QByteArray>("hop");
        QTest::addColumn<QByteArray>("real");
        QTest::newRow("absolute") << QByteArray("%1/real/Real Mailing.qmmsg") << QByteArray()
                                  << QByteArray("Real Mailing.qmmsg");
        QTest::newRow("relative, to a relative link")
            << QByteArray("Hop.qmmsg") << QByteArray("../real/Real Mailing.qmmsg") << QByteArray("Real Mailing.qmmsg");
        QTest::newRow("to a name that is not UTF-8")
            << QByteArray("../real/Real\xff Mailing.qmmsg") << QByteArray() << QByteArray("Real\xff Mailing.qmmsg");
    }
    void aSaveThroughALinkWritesTheFileItLeadsTo()
    {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, hop);
        QFETCH(QByteArray, real);
        const QString root = QFileInfo(m_folder.path()).canonicalFilePath() + QLatin1String("/linked");
        const QByteArray rootBytes = QFile::encodeName(root);
        // Qt's own removal reads the names as text, and misses some of these.
        std::filesystem::remove_all(rootBytes.constData());
        const auto cleanUp = qScopeGuard([&rootBytes] { std::filesystem::remove_all(rootBytes.constData()); });
        QVERIFY(QDir().mkpath(root + QLatin1String("/links")) && QDir().mkpath(root + QLatin1String("/real")));
        const QByteArray realPath = rootBytes + "/real/" + real;
        const FolderItem made = deliverableWithJournal(QStringLiteral("linked/real/made.qmmsg"), false);
        QCOMPARE(::rename(QFile::encodeName(made.path()).constData(), realPath.constData()), 0);
        const QString lookalike = root + QStringLiteral(u"/real/Real\uFFFD Mailing.qmmsg");
        QVERIFY(FileTest::writeFile(lookalike, "another mailing"));
        {
            DeliveryJournal::Writer itsRun;
            QVERIFY(itsRun.begin(lookalike).ok());
            itsRun.append({1, QStringLiteral("My Recipients"), 0, QStringLiteral("x@example.com"),
                           QStringLiteral("Sent")});
        }
        const QString linkPath = root + QLatin1String("/links/Link Mailing.qmmsg");
        const QByteArray pointsTo = QByteArray(link).replace("%1", rootBytes);
        QCOMPARE(::symlink(pointsTo.constData(), QFile::encodeName(linkPath).constData()), 0);
        if (!hop.isEmpty())
            QVERIFY(QFile::link(QFile::decodeName(hop), root + QLatin1String("/links/Hop.qmmsg")));
        const QString journal = DeliveryJournal::pathFor(linkPath);
        MessageBoxRecorder boxes;
        // The other mailing's run is never offered.
        JournalQuestions questions;
        const wndMessage::DeliverySheetOpener before = wndMessage::setDeliverySheetOpener(journalingRun(true));
        const auto restore = qScopeGuard([&] { wndMessage::setDeliverySheetOpener(before); });

        wndMessage *window = openWindow(FolderItem(linkPath));
        QVERIFY(window->handleMenuItem(QStringLiteral("FileDeliverMessage")));
        QVERIFY(QFile::exists(journal));
        QVERIFY(window->handleMenuItem(QStringLiteral("FileSave")));
        QCOMPARE(questions.asked, QStringList{});
        QCOMPARE(boxes.texts, QStringList{});
        QVERIFY(!window->ContentsChanged);
        QCOMPARE(window->GetWindowFileTVX().path(), linkPath);
        QCOMPARE(FileTest::linkText(linkPath), pointsTo);
        const QByteArray lookalikeName = QFile::encodeName(QFileInfo(lookalike).fileName());
        const QMap<QByteArray, QByteArray> files = FileTest::treeBytes(rootBytes + "/real");
        QCOMPARE(files.size(), 2);
        QVERIFY(files.value(real).contains("Sent"));
        QCOMPARE(files.value(lookalikeName), QByteArray("file another mailing"));
        QVERIFY(!QFile::exists(journal));
        QCOMPARE(DeliveryJournal::read(lookalike)->runs.size(), 1);
        QVERIFY(DeliveryJournal::remove(lookalike));
        QCOMPARE(FileTest::tempNamesIn(root + QLatin1String("/links")), QStringList());
    }

    // An unchanged window closes without a question, and the windows opened
    // on it close first.
    void childWindowsCloseFirst()
    {
        wndMessage *window = openNewWindow();
        bool asked = false;
        wndMessage::setSaveQuestionHook([&](QMessageBox *) {
            asked = true;
            return QMessageBox::Cancel;
        });
        // One shown on the window, one that names it, one of nobody's.
        const QPointer<ChildWindow> sheet = new ChildWindow;
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        sheet->ShowWithin(window, 0);
        auto named = std::make_unique<ChildWindow>();
        named->setAttribute(Qt::WA_DeleteOnClose, false);
        named->setProperty(kMessageParentProperty, QVariant::fromValue<QObject *>(window));
        named->Show();
        auto stranger = std::make_unique<ChildWindow>();
        stranger->setAttribute(Qt::WA_DeleteOnClose, false);
        stranger->Show();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(window->close());
        QVERIFY(!asked);
        QVERIFY(sheet->closedForSure());
        QVERIFY(named->closedForSure());
        QVERIFY(!stranger->closedForSure());
        QVERIFY(stranger->isVisible());
        delete window;
        QVERIFY(!sheet);
    }

    // One that stays open keeps the window open, without a question.
    void aChildThatStaysKeepsTheWindowOpen()
    {
        wndMessage *window = openNewWindow();
        window->ContentsChanged = true;
        bool asked = false;
        wndMessage::setSaveQuestionHook([&](QMessageBox *) {
            asked = true;
            return QMessageBox::Discard;
        });
        auto *busy = new ChildWindow;
        busy->refuse = true;
        busy->ShowWithin(window, 0);
        QVERIFY(!window->close());
        QVERIFY(!asked);
        QVERIFY(window->isVisible());
        QVERIFY(busy->isVisible());
        // Its work done, it lets the window go.
        busy->refuse = false;
    }
};

QTEST_MAIN(TestMessageWindowDocument)
#include "tst_messagewindowdocument.moc"
