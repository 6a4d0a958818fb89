// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FWDate.h"
#include "mail_helper.h"
#include "merge/MessageEngine.h"

#include <QTest>

#include <memory>

namespace {

// A sender list with the extra field Title, a recipient list with City,
// Note and Unset, and one record in each.
struct Mailing
{
    // Both lists are shared pointers, so every engine built by engine() reads the same records
    // that the constructor adds below.
    QMAddressListRef senders = std::make_shared<QMAddressList>();
    QMAddressListRef recipients = std::make_shared<QMAddressList>();
    QMContactEntryRef sender;
    QMContactEntryRef recipient;

    // The sender's Title holds a recipient placeholder, and the recipient's Note holds its own
    // placeholder and a sender one. The placeholder rows use these values to show the order in
    // which the engine expands sender and recipient fields.
    Mailing()
    {
        senders->ExtraFieldNames = {QStringLiteral("Title")};
        sender = addContact(*senders, QStringLiteral("Sam"), QStringLiteral("Sender"), QString(),
                            QStringLiteral("sam@example.com;sam2@example.com"),
                            {QStringLiteral("Chief of (~ Recipient->City ~)")});
        recipients->ExtraFieldNames = {QStringLiteral("City"), QStringLiteral("Note"), QStringLiteral("Unset")};
        recipient =
            addContact(*recipients, QStringLiteral("Ann"), QStringLiteral("<Reader>"), QStringLiteral("Acme & Co"),
                       QStringLiteral("ann@example.org;ann@work.example"),
                       {QStringLiteral("Zürich"), QStringLiteral("(~ Recipient->Note ~) and (~ Sender->FirstName ~)")});
        // Removing the value leaves Unset declared as an extra field of the list but without a
        // value on the record, which the row "extra field without a value gives nothing" expects
        // to expand to an empty string.
        recipient->ExtraFieldValues.remove(QStringLiteral("Unset"));
    }

    // Each call builds a new engine from a fresh MessageDesign that holds only the given variable
    // lists. Two engines from one Mailing therefore start with separate sequence counters, which
    // engines_keep_their_own_sequences depends on.
    std::unique_ptr<MessageEngine> engine(const QList<QMVariableListRef> &variables = {}) const
    {
        MessageDesign design;
        design.VariableLists = variables;
        return std::make_unique<MessageEngine>(design, senders, recipients, nullptr);
    }

    QString expand(MessageEngine &engine, const QString &text, bool html = false) const
    {
        return engine.ProcessDynamics(text, *sender, *recipient, QStringLiteral("ann@work.example"), html);
    }
};

// The five texts are in the order the dates test writes its placeholders: short, long and
// abbreviated date, then short and long time.
QStringList dateTexts(const FWDate &date)
{
    return {date.ShortDate(), date.LongDate(), date.AbbreviatedDate(), date.ShortTime(), date.LongTime()};
}

} // namespace

class TestMergeLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty text") << QString() << false << QString();
        // The markers are present, but no field name follows them, so nothing matches and the text
        // comes back unchanged.
        QTest::newRow("no placeholder") << QStringLiteral("(~ x (~ ~) ~)") << false << QStringLiteral("(~ x (~ ~) ~)");
        QTest::newRow("recipient names")
            << QStringLiteral("Dear (~ Recipient->FirstName ~) (~ Recipient->LastName ~), (~ Recipient->FullName ~)")
            << false << QStringLiteral("Dear Ann <Reader>, Ann <Reader>");
        // In HTML mode the "&" of the company and the angle brackets of the last name are inserted
        // as they are, without entity encoding.
        QTest::newRow("values go into HTML unescaped")
            << QStringLiteral("<p>(~ Recipient->Company ~) (~ Recipient->LastName ~)</p>") << true
            << QStringLiteral("<p>Acme & Co <Reader></p>");
        QTest::newRow("recipient address is the one the message goes to")
            << QStringLiteral("To (~ Recipient->EMailAddress ~)") << false << QStringLiteral("To ann@work.example");
        QTest::newRow("sender address is the whole field") << QStringLiteral("(~ Sender->EMailAddress ~)") << false
                                                           << QStringLiteral("sam@example.com;sam2@example.com");
        // The sender has an empty company, so its placeholder becomes nothing and the expected
        // text ends right after the last slash.
        QTest::newRow("sender names")
            << QStringLiteral(
                   "(~ Sender->FullName ~): (~ Sender->FirstName ~)/(~ Sender->LastName ~)/(~ Sender->Company ~)")
            << false << QStringLiteral("Sam Sender: Sam/Sender/");
        QTest::newRow("extra fields, every occurrence")
            << QStringLiteral("(~ Recipient->City ~), (~ Recipient->City ~)") << false
            << QStringLiteral("Zürich, Zürich");
        QTest::newRow("extra field without a value gives nothing")
            << QStringLiteral("[(~ Recipient->Unset ~)]") << false << QStringLiteral("[]");
        // Country is not a recipient extra field and City is not a sender field, so neither
        // placeholder has a value and both stay as written.
        QTest::newRow("field the list does not have stays")
            << QStringLiteral("(~ Recipient->Country ~) (~ Sender->City ~)") << false
            << QStringLiteral("(~ Recipient->Country ~) (~ Sender->City ~)");
        QTest::newRow("letter case counts")
            << QStringLiteral("(~ recipient->FirstName ~)") << false << QStringLiteral("(~ recipient->FirstName ~)");
        // Title expands to "Chief of (~ Recipient->City ~)", and that inner placeholder then
        // becomes Zürich. This shows sender fields are replaced before recipient fields, and the
        // recipient step sees what the sender step inserted.
        QTest::newRow("a value is expanded by later steps")
            << QStringLiteral("(~ Sender->Title ~)") << false << QStringLiteral("Chief of Zürich");
        // Note's value brings back its own recipient placeholder and a sender placeholder. Neither
        // is expanded, because the recipient step does not rescan what it inserted and the sender
        // step has already run.
        QTest::newRow("a value is not expanded by its own or earlier steps")
            << QStringLiteral("(~ Recipient->Note ~)") << false
            << QStringLiteral("(~ Recipient->Note ~) and (~ Sender->FirstName ~)");
        QTest::newRow("placeholders next to each other")
            << QStringLiteral("(~ Recipient->FirstName ~)(~ Recipient->FirstName ~)(~ Sender->FirstName ~)") << false
            << QStringLiteral("AnnAnnSam");
        // The recipient placeholder inside the link text is expanded before the link is converted.
        // In plain text the link becomes its text, a line break and then the URL.
        QTest::newRow("link in plain text")
            << QStringLiteral("See (~ WEBLINK=[http://shop.example/|(~ Recipient->FirstName ~)'s offer] ~)") << false
            << QStringLiteral("See Ann's offer\nhttp://shop.example/");
        QTest::newRow("link in HTML")
            << QStringLiteral("See (~ WEBLINK=[http://shop.example/|(~ Recipient->FirstName ~)'s offer] ~)") << true
            << QStringLiteral("See <a href=\"http://shop.example/\">Ann's offer</a>");
    }

    // Each row gets a fresh Mailing and engine, so no sequence or sender state carries over
    // between rows.
    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(bool, html);
        QFETCH(QString, expected);
        const Mailing mailing;
        const auto engine = mailing.engine();
        QCOMPARE(mailing.expand(*engine, text, html), expected);
    }

    void variables_data()
    {
        QTest::addColumn<QList<QMVariableListRef>>("lists");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("expected");

        // The lambda builds a new list on each call. The last argument is the key under which the
        // engine counts sequential picks, as engines_keep_their_own_sequences reads it back from
        // dVarListUID2Increment.
        const auto colors = [] {
            return variableList(QStringLiteral("Colors"),
                                {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")}, 1);
        };
        const QString sequential = QStringLiteral("(~ VARIABLE=[sequential|Colors] ~)");
        // One engine expands both texts. The first text takes indexes 1 and 2 (green, blue). The
        // second text continues with index 3, which wraps to red, and then green. So the counter
        // carries across calls to ProcessDynamics.
        QTest::newRow("in turn from the second value, one per occurrence, across texts")
            << QList<QMVariableListRef>{colors()}
            << QStringList{sequential + QLatin1Char(' ') + sequential, sequential + sequential}
            << QStringList{QStringLiteral("green blue"), QStringLiteral("redgreen")};
        // With an empty list, both the random and the sequential placeholder are removed, leaving
        // only the text around them.
        QTest::newRow("a list without values leaves nothing")
            << QList<QMVariableListRef>{variableList(QStringLiteral("None"), {}, 1)}
            << QStringList{QStringLiteral("a(~ VARIABLE=[random|None] ~)b(~ VARIABLE=[sequential|None] ~)c")}
            << QStringList{QStringLiteral("abc")};
        // Both lists are named Colors. The sequence green, blue, red comes from the first list;
        // "X" from the second never appears.
        QTest::newRow("the earlier of two lists of one name serves")
            << QList<QMVariableListRef>{colors(), variableList(QStringLiteral("Colors"), {QStringLiteral("X")}, 2)}
            << QStringList{sequential + sequential + sequential} << QStringList{QStringLiteral("greenbluered")};
        // The placeholder says Colors but the only list is Colours. Names must match exactly, so
        // the placeholder is left as it is.
        QTest::newRow("a former name matches no list")
            << QList<QMVariableListRef>{variableList(QStringLiteral("Colours"), {QStringLiteral("red")}, 1)}
            << QStringList{sequential} << QStringList{sequential};
        // With one value, both random and sequential picks, including the wrap after the first
        // sequential step, always give "only".
        QTest::newRow("a list of one value")
            << QList<QMVariableListRef>{variableList(QStringLiteral("One"), {QStringLiteral("only")}, 4)}
            << QStringList{QStringLiteral(
                   "(~ VARIABLE=[random|One] ~) (~ VARIABLE=[sequential|One] ~) (~ VARIABLE=[sequential|One] ~)")}
            << QStringList{QStringLiteral("only only only")};
        // Random placeholders are replaced first: "R|S" becomes "xRS|S". Then each S, including
        // the one the random value brought in, becomes "xRS", giving "xRxRS|xRS". Neither pass
        // rescans its own insertions, so expansion stops.
        QTest::newRow("a value holding its own placeholder ends")
            << QList<QMVariableListRef>{variableList(
                   QStringLiteral("Loop"),
                   {QStringLiteral("x(~ VARIABLE=[random|Loop] ~)(~ VARIABLE=[sequential|Loop] ~)")}, 1)}
            << QStringList{QStringLiteral("(~ VARIABLE=[random|Loop] ~)|(~ VARIABLE=[sequential|Loop] ~)")}
            << QStringList{QStringLiteral(
                   "x(~ VARIABLE=[random|Loop] ~)x(~ VARIABLE=[random|Loop] ~)(~ VARIABLE=[sequential|Loop] ~)|"
                   "x(~ VARIABLE=[random|Loop] ~)(~ VARIABLE=[sequential|Loop] ~)")};
    }

    // All texts of a row go through one engine in order, so a row can check that a sequence
    // continues from one text to the next.
    void variables()
    {
        QFETCH(QList<QMVariableListRef>, lists);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        const Mailing mailing;
        const auto engine = mailing.engine(lists);
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(mailing.expand(*engine, texts.at(i)), expected.at(i));
    }

    // "red" is 3 characters and "green" is 5. The total length matches this weighted count only if
    // each of the 20 random picks came from the first Colors list, never "X" from the second.
    void random_picks_come_from_the_first_list_of_the_name()
    {
        const Mailing mailing;
        const QStringList values = {QStringLiteral("red"), QStringLiteral("green")};
        const auto engine = mailing.engine({variableList(QStringLiteral("Colors"), values, 1),
                                            variableList(QStringLiteral("Colors"), {QStringLiteral("X")}, 2)});
        const QString picks = mailing.expand(*engine, QStringLiteral("(~ VARIABLE=[random|Colors] ~)").repeated(20));
        QCOMPARE(picks.size(), picks.count(QStringLiteral("red")) * 3 + picks.count(QStringLiteral("green")) * 5);
    }

    // Both engines get the same list object, but each keeps its own counter. After two picks,
    // delivery is at 2 under key 7, while preview still starts at green.
    void engines_keep_their_own_sequences()
    {
        const Mailing mailing;
        const auto list = variableList(QStringLiteral("Colors"),
                                       {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")}, 7);
        const auto delivery = mailing.engine({list});
        const auto preview = mailing.engine({list});
        const QString text = QStringLiteral("(~ VARIABLE=[sequential|Colors] ~)");
        QCOMPARE(mailing.expand(*delivery, text), QStringLiteral("green"));
        QCOMPARE(mailing.expand(*delivery, text), QStringLiteral("blue"));
        QCOMPARE(mailing.expand(*preview, text), QStringLiteral("green"));
        QCOMPARE(delivery->dVarListUID2Increment.value(7), 2);
    }

    // The expected texts are taken just before and just after the expansion. The first five
    // results must all equal one of these sets, so every placeholder used the same moment.
    void dates_are_one_moment()
    {
        const Mailing mailing;
        const auto engine = mailing.engine();
        const QString text = QStringLiteral("(~ Date->Short ~)|(~ Date->Long ~)|(~ Date->Abbreviated ~)|"
                                            "(~ Time->Short ~)|(~ Time->Long ~)|(~ Time->Long ~)");
        const FWDate before = FWDate::now();
        const QStringList result = mailing.expand(*engine, text).split(QLatin1Char('|'));
        const FWDate after = FWDate::now();
        QCOMPARE(result.size(), 6);
        // The text asks for the long time twice, and the two results must be identical.
        QCOMPARE(result.at(5), result.at(4));
        QVERIFY(result.first(5) == dateTexts(before) || result.first(5) == dateTexts(after));
        // This guards against the comparison passing with empty texts, or with short and long
        // dates that are the same text.
        QVERIFY(!result.at(0).isEmpty() && result.at(0) != result.at(1));
    }

    void links_and_images_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");

        // A bracket and a closing marker without an opening "(~ WEBLINK=" or "(~ IMAGE=" are not
        // converted.
        QTest::newRow("no placeholder") << QStringLiteral("a [b] ~)") << QStringLiteral("a [b] ~)")
                                        << QStringLiteral("a [b] ~)");
        // The href keeps "&" unescaped, while the link text is entity-encoded in HTML only. The
        // plain form is the text, a newline and the URL.
        QTest::newRow("link; URL as written, text encoded in HTML only")
            << QStringLiteral("(~ WEBLINK=[http://shop.example/?a=1&b=2|Tom & <Jerry>] ~)")
            << QStringLiteral("<a href=\"http://shop.example/?a=1&b=2\">Tom &amp; &lt;Jerry&gt;</a>")
            << QStringLiteral("Tom & <Jerry>\nhttp://shop.example/?a=1&b=2");
        // Without a bar the link text is empty, so HTML gives an empty anchor and plain text
        // starts with the newline.
        QTest::newRow("link without text")
            << QStringLiteral("(~ WEBLINK=[http://x.example/] ~)")
            << QStringLiteral("<a href=\"http://x.example/\"></a>") << QStringLiteral("\nhttp://x.example/");
        // The text stops at the second bar, and "two" is dropped from both forms.
        QTest::newRow("link text ends at a second bar")
            << QStringLiteral("(~ WEBLINK=[u|one|two] ~)") << QStringLiteral("<a href=\"u\">one</a>")
            << QStringLiteral("one\nu");
        // A REMOTEURL= reference puts the URL in src. The description goes into alt with its
        // quotes encoded, and is shown in brackets in plain text.
        QTest::newRow("hosted image") << QStringLiteral("(~ IMAGE=[REMOTEURL=http://img.example/a.png|A \"logo\"] ~)")
                                      << QStringLiteral(
                                             "<img src=\"http://img.example/a.png\" alt=\"A &quot;logo&quot;\">")
                                      << QStringLiteral("[Image: A \"logo\"]");
        // With an empty description, alt is empty, and the plain text shows the whole reference,
        // REMOTEURL= prefix included.
        QTest::newRow("hosted image without description")
            << QStringLiteral("(~ IMAGE=[REMOTEURL=http://img.example/a.png|] ~)")
            << QStringLiteral("<img src=\"http://img.example/a.png\" alt=\"\">")
            << QStringLiteral("[Image: REMOTEURL=http://img.example/a.png]");
        // For an attached image the src is "cid:" plus the file name with its space removed, the
        // same form the attachment's Content-ID takes in tst_messagebuild.
        QTest::newRow("attached image refers to the attachment's content id")
            << QStringLiteral("(~ IMAGE=[my photo.jpg|] ~)") << QStringLiteral("<img src=\"cid:myphoto.jpg\" alt=\"\">")
            << QStringLiteral("[Image: my photo.jpg]");
        QTest::newRow("an attached image's reference is escaped as HTML wants")
            << QStringLiteral("(~ IMAGE=[a&copy.png|] ~)") << QStringLiteral("<img src=\"cid:a&amp;copy.png\" alt=\"\">")
            << QStringLiteral("[Image: a&copy.png]");
        QTest::newRow("several")
            << QStringLiteral("A (~ WEBLINK=[u1|one] ~) B (~ IMAGE=[p.png|pic] ~) C (~ WEBLINK=[u2|two] ~)")
            << QStringLiteral("A <a href=\"u1\">one</a> B <img src=\"cid:p.png\" alt=\"pic\"> C <a href=\"u2\">two</a>")
            << QStringLiteral("A one\nu1 B [Image: pic] C two\nu2");
        // The link has no closing marker of its own, so it takes the image's. The image
        // placeholder is consumed into the link and never becomes an img element.
        QTest::newRow("a link without its closing marker takes the image's")
            << QStringLiteral("(~ WEBLINK=[u|text (~ IMAGE=[p.png|pic] ~) tail")
            << QStringLiteral("<a href=\"u\">text (~ IMAGE=</a> tail") << QStringLiteral("text (~ IMAGE=\nu tail");
        // The last link is never closed and stays as written. The earlier link and the image are
        // still converted, so one unclosed marker does not stop the other conversions.
        QTest::newRow("an unclosed marker ends its pass only")
            << QStringLiteral("(~ WEBLINK=[u|t] ~) (~ IMAGE=[p.png|q] ~) (~ WEBLINK=[v|w")
            << QStringLiteral("<a href=\"u\">t</a> <img src=\"cid:p.png\" alt=\"q\"> (~ WEBLINK=[v|w")
            << QStringLiteral("t\nu [Image: q] (~ WEBLINK=[v|w");
    }

    // ProcessWebLinksAndImages is static and edits the string in place, so each form is run on its
    // own copy of the row's text.
    void links_and_images()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QString asHtml = text;
        MessageEngine::ProcessWebLinksAndImages(asHtml, true);
        QCOMPARE(asHtml, html);
        QString asPlain = text;
        MessageEngine::ProcessWebLinksAndImages(asPlain, false);
        QCOMPARE(asPlain, plain);
    }
};

QTEST_MAIN(TestMergeLanguage)
#include "tst_mergelanguage.moc"
