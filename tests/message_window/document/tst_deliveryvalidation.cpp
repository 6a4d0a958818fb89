// SPDX-License-Identifier: GPL-3.0-or-later
#include "document_helper.h"
#include "message_window/document/DeliveryValidation.h"
#include "message_window/document/RecipientPass.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// A mailing that passes every check: both bodies, one extra header, three
// recipients, one sender, one attachment and a server.
struct Mailing
{
    // The snapshot the checks read; its current recipient and sender ids select the two lists
    // below from AddressLists.
    DeliverySnapshot snapshot;
    // Kept here so rows can change the records in place after the snapshot already holds this
    // list.
    QMAddressListRef recipients;
    QMAddressListRef senders;

    // The recipient list gets id 1 and the sender list id 2, matching the current ids, so a row
    // that moves an id away from these makes that list missing. The attachment path comes from the
    // test and names a file that exists.
    explicit Mailing(const QString &attachment)
    {
        snapshot.IncludePlainText = true;
        snapshot.MessagePlainText = QStringLiteral("Hello");
        snapshot.IncludeStyledText = true;
        snapshot.StyledModeVisual = true;
        snapshot.MessageVisualText = QStringLiteral("Hello in style");
        snapshot.AdditionalHeaders = {{QStringLiteral("X-Campaign"), QStringLiteral("Spring")}};
        recipients = makeAddressList(
            QStringLiteral("Recipients"),
            {QStringLiteral("ann@example.org"), QStringLiteral("bob@example.org"), QStringLiteral("carl@example.org")});
        recipients->UniqueID = 1;
        senders = makeAddressList(QStringLiteral("Senders"), {QStringLiteral("sam@example.com")});
        senders->UniqueID = 2;
        snapshot.AddressLists = {recipients, senders};
        snapshot.CurrentRecipientListID = 1;
        snapshot.CurrentSenderListID = 2;
        snapshot.Attachments = {SmartFolderItemTVX::Create(FolderItem(attachment))};
        snapshot.SMTPServer = QStringLiteral("smtp.example.com");
        snapshot.SMTPPort = QStringLiteral("25");
    }

    // Only the records are replaced: the list object keeps its id 1 and its place in the snapshot,
    // so the checks see the new records. Statuses follow makeAddressList, so any that are missing
    // become Ready.
    void setRecipients(const QStringList &addresses, const QStringList &statuses = {})
    {
        const QMAddressListRef list = makeAddressList(QStringLiteral("Recipients"), addresses, statuses);
        recipients->Records = list->Records;
    }

    // Positions count from 0 over every record; records 0 and 2 chosen give "0,2", and none chosen
    // gives empty text.
    QString chosen() const
    {
        QStringList positions;
        for (qsizetype i = 0; i < recipients->Records.size(); ++i) {
            if (recipients->Records.at(i)->ChosenForMailing)
                positions.append(QString::number(i));
        }
        return positions.join(u',');
    }
};

using Change = std::function<void(Mailing &)>;

// A failure text is its header, an empty line and then the explanation.
QString message(const QString &header, const QString &explanation)
{
    return header + QStringLiteral("\n\n") + explanation;
}

// Every range failure shares the same explanation.
QString rangeMessage(const char *header)
{
    return message(QLatin1String(header), QStringLiteral("Optionally, disable the mailing scope."));
}

// One text serves every kind of bad custom header.
const QString kCustomHeaders =
    message(QStringLiteral("This message cannot be delivered as the custom headers specified are invalid."),
            QStringLiteral("Header keys must not be empty, contain spaces, or contain colons. Additionally, header "
                           "values must also not be empty."));

} // namespace

// Needed so that a std::function can be a test data column.
Q_DECLARE_METATYPE(Change)

class TestDeliveryValidation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Paths inside the temporary folder, which lasts as long as the test object.
    QString path(const QString &name) const { return m_folder.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // offer.pdf is the attachment every mailing starts with; the folder exists but is not a
        // file, for the unreadable attachment row.
        QVERIFY(writeFile(path("offer.pdf"), "%PDF"));
        QVERIFY(QDir(m_folder.path()).mkpath("a folder"));
    }

    void checksInTheirOrder_data()
    {
        // Each row changes a mailing that otherwise passes, and an empty expected text means the
        // checks pass; where a row sets two faults, the expected text names the one checked first.
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, const Change &change, const QString &expected) {
            QTest::newRow(name) << change << expected;
        };
        // The baseline passes unchanged.
        row(
            "everything in order", [](Mailing &) {}, QString());

        // Content
        row(
            "no content included",
            [](Mailing &m) {
                m.snapshot.IncludePlainText = false;
                m.snapshot.IncludeStyledText = false;
                m.snapshot.SMTPServer.clear(); // only the first failure is told
            },
            message("Cannot deliver mail as no message content was flagged for inclusion.",
                    "Please go back to the Design pane and enable either or both Plain Text and Styled HTML message "
                    "content."));
        // Only the plain text is emptied; the visual text still holds content.
        row(
            "plain text included and empty", [](Mailing &m) { m.snapshot.MessagePlainText.clear(); },
            message("Cannot deliver mail as plain text content was flagged for inclusion but none was specified.",
                    "Please go back to the Design pane and either disable the plain text option, or create plain "
                    "text message content."));
        row(
            "plain text of one blank alone",
            [](Mailing &m) {
                // A single blank counts as content, so the text is not trimmed for this check; the
                // styled body is switched off so that only the plain text is checked.
                m.snapshot.MessagePlainText = QStringLiteral(" ");
                m.snapshot.IncludeStyledText = false;
            },
            QString());
        row(
            "visual body included and empty",
            [](Mailing &m) {
                // In visual mode the coded text does not count, so the empty visual body fails
                // even though coded HTML is present.
                m.snapshot.MessageVisualText.clear();
                m.snapshot.MessageCodedHTML = QStringLiteral("<p>coded</p>");
            },
            message("Cannot deliver mail as Visual HTML content was flagged for inclusion but none was specified.",
                    "Please go back to the Design pane and either disable the Visual HTML text option, or create "
                    "Visual HTML message content."));
        // Line ends alone count as visual content.
        row(
            "visual body of line ends only", [](Mailing &m) { m.snapshot.MessageVisualText = QStringLiteral("\n\n"); },
            QString());
        const QString codedEmpty =
            message("Cannot deliver mail as Coded HTML content was flagged for inclusion but none was specified.",
                    "Please go back to the Design pane and either disable the Coded HTML text option, or create "
                    "Coded HTML message content.");
        // Coded mode with no coded text set fails.
        row(
            "coded body empty", [](Mailing &m) { m.snapshot.StyledModeVisual = false; }, codedEmpty);
        row(
            "coded body is the template in other letter case",
            [](Mailing &m) {
                m.snapshot.StyledModeVisual = false;
                // Coded text equal to the template apart from letter case is still taken as empty.
                m.snapshot.MessageCodedHTML = QString::fromUtf16(MessageDocumentTexts::kCodedHTMLTemplate).toUpper();
            },
            codedEmpty);
        row(
            "coded body is the template with one blank more",
            [](Mailing &m) {
                m.snapshot.StyledModeVisual = false;
                // One extra blank after the template makes the text differ from it, so it passes.
                m.snapshot.MessageCodedHTML = QString::fromUtf16(MessageDocumentTexts::kCodedHTMLTemplate) + u' ';
            },
            QString());
        row(
            "coded mode ignores the empty visual body",
            [](Mailing &m) {
                // In coded mode the visual text is not checked.
                m.snapshot.StyledModeVisual = false;
                m.snapshot.MessageVisualText.clear();
                m.snapshot.MessageCodedHTML = QStringLiteral("<p>coded</p>");
            },
            QString());

        // Header addresses
        row(
            "Bcc invalid", [](Mailing &m) { m.snapshot.BCC = QStringLiteral("not an address"); },
            message("This message cannot be delivered as the BCC header had an invalid e-mail address.",
                    "not an address"));
        // Bcc is checked before Cc, and the explanation is the offending text as typed.
        row(
            "Bcc and Cc invalid tells Bcc",
            [](Mailing &m) {
                m.snapshot.BCC = QStringLiteral("first");
                m.snapshot.CC = QStringLiteral("second");
            },
            message("This message cannot be delivered as the BCC header had an invalid e-mail address.", "first"));
        // A comma-separated list of valid addresses passes.
        row(
            "Bcc of two addresses", [](Mailing &m) { m.snapshot.BCC = QStringLiteral("a@x.org, b@y.org"); }, QString());
        // With angle brackets, only the bracketed part is checked and reported, without the
        // display name.
        row(
            "Cc name with a bracketed non-address",
            [](Mailing &m) { m.snapshot.CC = QStringLiteral("Ann <ann.example.org>"); },
            message("This message cannot be delivered as the CC header had an invalid e-mail address.",
                    "ann.example.org"));
        // Empty brackets give an empty address, which shows as an empty explanation.
        row(
            "Reply-To invalid", [](Mailing &m) { m.snapshot.ReplyTo = QStringLiteral("Sales <>"); },
            message("This message cannot be delivered as the Reply-To header had an invalid e-mail address.", ""));
        row(
            "Return-Path invalid", [](Mailing &m) { m.snapshot.ReturnPath = QStringLiteral("bounce@"); },
            message("This message cannot be delivered as the Return-Path header had an invalid e-mail address.",
                    "bounce@"));
        row(
            "Return-Receipt invalid", [](Mailing &m) { m.snapshot.ReturnReceipt = QStringLiteral("x"); },
            message("This message cannot be delivered as the Return-Receipt header had an invalid e-mail address.",
                    "x"));
        // A quoted display name with a comma inside is not split at that comma.
        row(
            "every header address valid",
            [](Mailing &m) {
                m.snapshot.BCC = m.snapshot.CC = m.snapshot.ReturnPath = QStringLiteral("a@example.org");
                m.snapshot.ReplyTo = m.snapshot.ReturnReceipt = QStringLiteral("\"Lee, Ann\" <ann@example.org>");
            },
            QString());

        // Custom headers
        auto header = [](const QString &key, const QString &value) {
            // Each header row adds to the X-Campaign header already present, so any failure comes
            // from the new pair.
            return [key, value](Mailing &m) { m.snapshot.AdditionalHeaders.append({key, value}); };
        };
        row("header value empty", header("X-Note", ""), kCustomHeaders);
        row("header key empty", header("", "value"), kCustomHeaders);
        row("header key with a blank", header("X Note", "value"), kCustomHeaders);
        row("header key with a colon", header("X-Note:", "value"), kCustomHeaders);
        // The writer would drop these fields without a word.
        row("header key with a tab", header("X\tNote", "value"), kCustomHeaders);
        // A key with letters outside ASCII is refused in the same way as a key with a blank.
        row("header key outside ASCII", header("X-Grüße", "value"), kCustomHeaders);
        // A value that holds blanks and colons passes.
        row("header value with blanks and colons", header("X-Note", "a: b c"), QString());

        // Lists
        const QString selectRecipients = QStringLiteral("Select a recipient list in the Design pane.");
        const QString selectSenders = QStringLiteral("Select a sender list in the Design pane.");
        // -1 stands for no list chosen, while an id that no list carries, such as 9 here or 0
        // below, counts as a missing list.
        row(
            "no recipient list", [](Mailing &m) { m.snapshot.CurrentRecipientListID = -1; },
            message("This message cannot be delivered as no recipient list was specified.", selectRecipients));
        row(
            "recipient list deleted", [](Mailing &m) { m.snapshot.CurrentRecipientListID = 9; },
            message("This message cannot be delivered as the recipient list specified was missing.", selectRecipients));
        row(
            "no sender list", [](Mailing &m) { m.snapshot.CurrentSenderListID = -1; },
            message("This message cannot be delivered as no sender list was specified.", selectSenders));
        row(
            "sender list deleted", [](Mailing &m) { m.snapshot.CurrentSenderListID = 0; },
            message("This message cannot be delivered as the sender list specified was missing.", selectSenders));
        // The sender list may be the recipient list itself; the test slot then expects both plan
        // lists to be the recipients.
        row(
            "one list for both", [](Mailing &m) { m.snapshot.CurrentSenderListID = 1; }, QString());

        // Recipients and senders
        const QString invalidRecord =
            QStringLiteral("This message cannot be delivered as the record below had an invalid e-mail address.");
        row(
            "recipient address invalid",
            [](Mailing &m) {
                // Both the second and third texts are invalid, but only the first one met is
                // reported.
                m.setRecipients({"ann@example.org", "bob(at)example.org", "carl"});
            },
            message(invalidRecord, "bob(at)example.org"));
        // Each semicolon-separated part is checked on its own.
        row(
            "second address of a record invalid", [](Mailing &m) { m.setRecipients({"ann@example.org;nobody"}); },
            message(invalidRecord, "nobody"));
        // A trailing semicolon leaves an empty last part, which fails and is reported as empty
        // text.
        row(
            "address text ending in a semicolon", [](Mailing &m) { m.setRecipients({"ann@example.org;"}); },
            message(invalidRecord, ""));
        const QString noRecipients =
            message("This message cannot be delivered as there were no valid recipient e-mail addresses.",
                    "Ensure the recipient list selected has at least one record with an e-mail address.");
        row(
            "no record with an address",
            [](Mailing &m) {
                // Records with empty address texts give the no-recipients failure, not an
                // invalid-address one.
                m.setRecipients({"", ""});
            },
            noRecipients);
        row(
            "every addressed record filtered out",
            [](Mailing &m) {
                // Every record's status is Ready, so the filter matches none of them and the same
                // failure follows.
                m.snapshot.MailScopeStatusFilterEnabled = true;
                m.snapshot.MailScopeStatusFilter = QStringLiteral("Sent");
            },
            noRecipients);
        row(
            "invalid address on a record the filter skips",
            [](Mailing &m) {
                // The filter is compared without regard to letter case, so "ready" keeps only the
                // first record, and the broken address on the skipped second record is never
                // checked.
                m.setRecipients({"ann@example.org", "broken"}, {"Ready", "Sent"});
                m.snapshot.MailScopeStatusFilterEnabled = true;
                m.snapshot.MailScopeStatusFilter = QStringLiteral("ready");
            },
            QString());
        row(
            "no sender with an address",
            [](Mailing &m) {
                // Empty sender addresses fail with the sender message.
                m.senders->Records = makeAddressList(QStringLiteral("Senders"), {"", ""})->Records;
            },
            message("This message cannot be delivered as there were no valid sender e-mail addresses.",
                    "Ensure the sender list selected has at least one record with an e-mail address."));
        row(
            "sender addresses are not tested",
            [](Mailing &m) {
                // Sender texts are not checked as addresses, so one that is no address still
                // passes.
                m.senders->Records = makeAddressList(QStringLiteral("Senders"), {"not an address"})->Records;
            },
            QString());

        // Position range
        auto range = [](const QString &start, const QString &end, bool unlimited) {
            // Turns the range on with the given texts; with the unlimited flag set, the end text
            // goes unread.
            return [start, end, unlimited](Mailing &m) {
                m.snapshot.MailScopeRangeLimit = true;
                m.snapshot.MailScopeRangeStart = start;
                m.snapshot.MailScopeRangeEnd = end;
                m.snapshot.MailScopeRangeUnlimitedEnd = unlimited;
            };
        };
        // An empty end with the unlimited flag off fails.
        row("range end empty", range("99", "", false),
            rangeMessage("This message cannot be delivered as the mailing scope end number was not specified."));
        // A start of 10 after an end of 5 fails.
        row("range start after its end", range("10", "5", false),
            rangeMessage("This message cannot be delivered as the mailing scope start number was greater than the "
                         "end number."));
        // Positions count from 0, so with three recipients a start of 3 is past the last record
        // and a start of 2 is the last one.
        row("range start beyond the last record", range("3", "", true),
            rangeMessage("This message cannot be delivered as the mailing scope start number was beyond the last item "
                         "in the recipient list."));
        row("range start on the last record", range("2", "", true), QString());
        // With an unlimited end, the empty end text is not read.
        row("range end not read when unlimited", range("0", "", true), QString());
        row(
            "range fields not read when off",
            [](Mailing &m) {
                // MailScopeRangeLimit is left unset here, so these texts are never read, and a
                // start past the list together with an empty end passes.
                m.snapshot.MailScopeRangeStart = QStringLiteral("99");
                m.snapshot.MailScopeRangeEnd.clear();
            },
            QString());

        // Attachments
        const QString brokenAttachment =
            message("This message cannot be delivered as one or more of the attachments were invalid.",
                    "Please ensure all of the attachments for this message are not broken.");
        row(
            "second attachment moved away",
            [this](Mailing &m) {
                // The file exists when it is added and is removed straight away, so the item
                // points at nothing.
                writeFile(path("moved.pdf"), "%PDF");
                m.snapshot.Attachments.append(SmartFolderItemTVX::Create(FolderItem(path("moved.pdf"))));
                QFile::remove(path("moved.pdf"));
            },
            brokenAttachment);
        // The delivery could not read it: the merge would fail half-way.
        row(
            "attachment that cannot be read",
            [this](Mailing &m) {
                // The folder exists but cannot be read as a file.
                m.snapshot.Attachments.append(SmartFolderItemTVX::Create(FolderItem(path("a folder"))));
            },
            brokenAttachment);
        // A null entry in the attachment list counts as broken as well.
        row(
            "attachment row without a reference", [](Mailing &m) { m.snapshot.Attachments.append(nullptr); },
            brokenAttachment);

        // Server
        const QString provider = QStringLiteral(
            "If you need assistance obtaining this information, please contact your internet service provider.");
        // Clearing the server leaves port 25 in place, so only the server message is expected.
        row(
            "no server, port 25", [](Mailing &m) { m.snapshot.SMTPServer.clear(); },
            message("This message cannot be delivered as no SMTP server was specified.", provider));
        // The port message adds the usual port hint to the shared explanation.
        const QString noPort = message("This message cannot be delivered as the SMTP server port was not specified.",
                                       provider + QStringLiteral(" For non-SSL connections, this is often 25."));
        // Port 0 counts as not specified, just as an empty port does.
        row(
            "port 0", [](Mailing &m) { m.snapshot.SMTPPort = QStringLiteral("0"); }, noPort);
        row(
            "port empty", [](Mailing &m) { m.snapshot.SMTPPort.clear(); }, noPort);
        // Only a missing port fails here; 99999 passes this check.
        row(
            "port beyond the range is left to the run",
            [](Mailing &m) { m.snapshot.SMTPPort = QStringLiteral("99999"); }, QString());
    }

    void checksInTheirOrder()
    {
        // Each row gets a fresh mailing, so no change carries over to the next row.
        QFETCH(Change, change);
        QFETCH(QString, expected);
        Mailing mailing(path("offer.pdf"));
        change(mailing);
        const DeliveryPlan plan = DeliveryValidation::checkDelivery(mailing.snapshot);
        // A passing plan has no failure, which compares as empty text.
        QCOMPARE(plan.failure ? plan.failure->text() : QString(), expected);
        if (plan.ok()) {
            // The plan holds the very list objects of the snapshot, compared by pointer.
            QVERIFY(plan.recipientList == mailing.recipients);
            QVERIFY(plan.senderList ==
                    (mailing.snapshot.CurrentSenderListID == 1 ? mailing.recipients : mailing.senders));
        }
    }

    void recipientsChosen_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("filter");    // null: filter off
        QTest::addColumn<QStringList>("range"); // start, end, "unlimited"; empty: range off
        QTest::addColumn<QString>("chosen");
        // Ten recipients, r0 to r9, at positions 0 to 9.
        const QStringList ten = [] {
            QStringList addresses;
            for (int i = 0; i < 10; ++i)
                addresses.append(QStringLiteral("r%1@example.org").arg(i));
            return addresses;
        }();
        // A record with two addresses is chosen once, at its own position.
        QTest::newRow("record with two addresses")
            << QStringList({"a@x.org;b@y.org"}) << QStringList() << QString() << QStringList() << "0";
        // Records without an address are not chosen but still take up positions.
        QTest::newRow("records without an address keep their place")
            << QStringList({"", "a@x.org", "", "b@x.org"}) << QStringList() << QString() << QStringList() << "1,3";
        QTest::newRow("status in any letter case")
            << QStringList({"a@x.org", "b@x.org", "c@x.org", "d@x.org"})
            << QStringList({"Sent", "sent", "Ready", "SENT"}) << "Sent" << QStringList() << "0,1,3";
        // An empty filter, unlike a null one, is switched on and matches only empty statuses.
        QTest::newRow("empty filter chooses empty statuses")
            << QStringList({"a@x.org", "b@x.org", "c@x.org"}) << QStringList({"", "Ready", ""}) << "" << QStringList()
            << "0,2";
        // The filter is not trimmed: "Sent " matches only the status with the same trailing blank.
        QTest::newRow("filter text not trimmed")
            << QStringList({"a@x.org", "b@x.org"}) << QStringList({"Sent", "Sent "}) << "Sent " << QStringList() << "1";
        // Both ends of the range are included, so 0 to 2 chooses three records.
        QTest::newRow("range 0 to 2 of ten")
            << ten << QStringList() << QString() << QStringList({"0", "2", ""}) << "0,1,2";
        QTest::newRow("range from 5 without end")
            << ten << QStringList() << QString() << QStringList({"5", "", "unlimited"}) << "5,6,7,8,9";
        // An end past the list stops at its last record.
        QTest::newRow("range end beyond the list")
            << ten << QStringList() << QString() << QStringList({"0", "1000", ""}) << "0,1,2,3,4,5,6,7,8,9";
        // Range positions count every record: 2 to 3 covers position 2, which has no address, and
        // position 3, which is chosen.
        QTest::newRow("range counts every record, not the chosen ones")
            << QStringList({"", "a@x.org", "", "b@x.org", "c@x.org"}) << QStringList() << QString()
            << QStringList({"2", "3", ""}) << "3";
        // Here the range holds only records without an address, so nothing is chosen, yet the
        // checks still pass.
        QTest::newRow("range over records without an address")
            << QStringList({"", "", "a@x.org"}) << QStringList() << QString() << QStringList({"0", "1", ""}) << "";
        // Statuses beyond the six given are Ready. Of positions 2 to 5, position 4 is Ready, which
        // leaves 2, 3 and 5.
        QTest::newRow("range and filter together")
            << ten << QStringList({"Sent", "Ready", "Sent", "Sent", "Ready", "Sent"}) << "Sent"
            << QStringList({"2", "5", ""}) << "2,3,5";
    }

    void recipientsChosen()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, statuses);
        QFETCH(QString, filter);
        QFETCH(QStringList, range);
        QFETCH(QString, chosen);
        Mailing mailing(path("offer.pdf"));
        mailing.setRecipients(addresses, statuses);
        // Every flag starts true, so the result shows what the pass itself sets: ChosenForMailing
        // only on chosen records, and HasAttemptedDelivery cleared on all of them.
        for (const QMContactEntryRef &record : mailing.recipients->Records) {
            record->ChosenForMailing = true;
            record->HasAttemptedDelivery = true;
        }
        // A null filter switches the filter off; an empty but non-null one switches it on.
        mailing.snapshot.MailScopeStatusFilterEnabled = !filter.isNull();
        mailing.snapshot.MailScopeStatusFilter = filter;
        if (!range.isEmpty()) {
            mailing.snapshot.MailScopeRangeLimit = true;
            mailing.snapshot.MailScopeRangeStart = range.at(0);
            mailing.snapshot.MailScopeRangeEnd = range.at(1);
            // The third range text turns on the unlimited end only when it reads "unlimited".
            mailing.snapshot.MailScopeRangeUnlimitedEnd = range.at(2) == QLatin1String("unlimited");
        }
        const DeliveryPlan plan = DeliveryValidation::checkDelivery(mailing.snapshot);
        // If the plan fails, its failure text is printed.
        QVERIFY2(plan.ok(), plan.failure ? qPrintable(plan.failure->text()) : "");
        QCOMPARE(mailing.chosen(), chosen);
        for (const QMContactEntryRef &record : mailing.recipients->Records)
            QVERIFY(!record->HasAttemptedDelivery);
    }

    // RecipientPass is called directly on a list whose second record has an invalid second
    // address.
    void invalidAddressStopsThePassAtItsRecord()
    {
        const QMAddressListRef list = makeAddressList(QStringLiteral("R"), {"a@x.org", "b@x.org;broken", "c@x.org"});
        for (const QMContactEntryRef &record : list->Records) {
            record->ChosenForMailing = true;
            record->HasAttemptedDelivery = true;
        }
        const RecipientPass::Result result = RecipientPass::chooseRecipients(*list, false, QString());
        QVERIFY(result.invalidAddress);
        // Only the bad part is reported, not the whole address text.
        QCOMPARE(*result.invalidAddress, QStringLiteral("broken"));
        // Record 0 is chosen and cleared, record 1 ends neither chosen nor marked, and record 2
        // keeps both flags set, so the pass stops at the failing record and never reaches the
        // third.
        const QList<std::pair<bool, bool>> flags{{true, false}, {false, false}, {true, true}};
        for (qsizetype i = 0; i < flags.size(); ++i) {
            QCOMPARE(list->Records.at(i)->ChosenForMailing, flags.at(i).first);
            QCOMPARE(list->Records.at(i)->HasAttemptedDelivery, flags.at(i).second);
        }
    }

    void snapshotOfADocument()
    {
        // A new document's first two address lists serve as recipients and senders here, as the
        // plan's recipient list confirms.
        MessageDocument document = MessageDocument::newDocument();
        document.MessagePlainText = QStringLiteral("plain");
        document.MessageVisualHTML.append(QStringLiteral("styled"), StyleRun());
        document.SMTP.Server = QStringLiteral("smtp.example.com");
        document.AddressLists.at(0)->Records = makeAddressList(QStringLiteral("R"), {"a@x.org"})->Records;
        document.AddressLists.at(1)->Records = makeAddressList(QStringLiteral("S"), {"s@x.org"})->Records;
        const DeliverySnapshot snapshot = DeliverySnapshot::fromDocument(document);
        // The snapshot takes the visual text from the appended run and a port of 25 from the new
        // document.
        QCOMPARE(snapshot.MessageVisualText, QStringLiteral("styled"));
        QCOMPARE(snapshot.SMTPPort, QStringLiteral("25"));
        const DeliveryPlan plan = DeliveryValidation::checkDelivery(snapshot);
        QVERIFY(plan.ok());
        QVERIFY(plan.recipientList == document.AddressLists.at(0));
        // The pass marks the record in the document's own list, since the plan holds that same
        // list object.
        QVERIFY(document.AddressLists.at(0)->Records.at(0)->ChosenForMailing);
    }
};

QTEST_MAIN(TestDeliveryValidation)
#include "tst_deliveryvalidation.moc"
