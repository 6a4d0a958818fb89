// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FWDate.h"
#include "mail_helper.h"
#include "merge/MessageEngine.h"
#include "merge/StyledTextHTML.h"
#include "styled_helper.h"

#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {

// The recipient address, used both for the recipient contact and as the address argument of every
// merge and message call.
const QString kAddress = QStringLiteral("ann@example.org");

// Test fixture with one sender list and one recipient list, each holding one contact, plus a
// design document filled from the row's markup and a working document that the engine writes into.
// The snapshot refers to design by address, so engines built by engine() read this Mailing's
// document in place and must not outlive it.
struct Mailing
{
    QMAddressListRef senders = std::make_shared<QMAddressList>();
    QMAddressListRef recipients = std::make_shared<QMAddressList>();
    QMContactEntryRef sender;
    QMContactEntryRef recipient;
    QTextDocument design;
    QTextDocument working;
    // Styled text and visual HTML mode are switched on in the constructor. Tests adjust
    // VariableLists, MessageBackColor and the plain-text fields here before calling engine().
    MessageDesign snapshot;

    explicit Mailing(const QString &markup)
    {
        sender = addContact(*senders, QStringLiteral("Sam"), QStringLiteral("Sender"), QString(),
                            QStringLiteral("sam@example.com"));
        // Declares the extra field Note. Each test supplies its value through ExtraFieldValues.
        // The last name "<Reader>" lets rows check that merged values are HTML-escaped.
        recipients->ExtraFieldNames = {QStringLiteral("Note")};
        recipient = addContact(*recipients, QStringLiteral("Ann"), QStringLiteral("<Reader>"), QString(), kAddress);
        fillStyledDocument(design, markup);
        snapshot.MessageStyledText = &design;
        snapshot.IncludeStyledText = true;
        snapshot.StyledModeVisualHTML = true;
    }

    // Each call builds a fresh engine from the snapshot as it is at that moment, so snapshot
    // changes must come first.
    std::unique_ptr<MessageEngine> engine()
    {
        return std::make_unique<MessageEngine>(snapshot, senders, recipients, &working);
    }

    // The merged working area as the conversion to HTML sees it.
    Engine::StyledHTML merged(MessageEngine &engine)
    {
        // Initialize merges the design into working for this sender and recipient. The conversion
        // then reads working, never design.
        engine.ProcessDymamicsStyled_Initialize(*sender, *recipient, kAddress);
        return Engine::ConvertStyledText(working);
    }
};

// Expected markup of one run: class custom<index> around text that is already escaped.
QString span(int index, const QString &text)
{
    return QStringLiteral("<span class='custom%1'>%2</span>").arg(index).arg(text);
}

// Wraps runs in a left-aligned block, which is how a paragraph without {c} or {r} comes out.
QString left(const QString &spans)
{
    return QStringLiteral("<div align='left'>") + spans + QStringLiteral("</div>");
}

// Expected full page from GetHTML. background is six hex digits without '#', rules holds the
// tab-indented rule lines, and body holds the converted blocks.
QString pageText(const QString &background, const QString &rules, const QString &body)
{
    return QStringLiteral("<html>\n<head>\n<title>Quillmarsh Mailing</title>\n\t<style type=\"text/css\">\n\t\tbody {\n"
                          "\t\t\tbackground-color: #%1;\n\t\t}\n%2\n\t</style>\n</head>\n<body>\n%3\n</body>\n</html>")
        .arg(background, rules, body);
}

} // namespace

class TestStyledMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the design markup, the recipient's Note value, the expected body, and how
    // many span.custom rules the style sheet must contain.
    void styles_around_placeholders_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("rules");

        // Classes are numbered by first appearance. "Hi " is custom0, the red bold value "Ann" is
        // custom1, and "!" reuses custom0, giving 2 rules.
        QTest::newRow("the value takes the placeholder's style")
            << QStringLiteral("Hi {b}{#FF0000}(~ Recipient->FirstName ~){/}!") << QString()
            << left(span(0, QStringLiteral("Hi ")) + span(1, QStringLiteral("Ann")) + span(0, QStringLiteral("!")))
            << 2;
        // The italic covers only "(~ Recipient->First", yet all of "Ann" is italic. It takes
        // custom0 because it comes first, and the plain " x" becomes custom1.
        QTest::newRow("the style of the placeholder's first character")
            << QStringLiteral("{i}(~ Recipient->First{/}Name ~) x") << QString()
            << left(span(0, QStringLiteral("Ann")) + span(1, QStringLiteral(" x"))) << 2;
        // Note is empty, so the bold placeholder leaves nothing behind. "a" and "b" join in one
        // span, and only 1 rule is written.
        QTest::newRow("an empty value leaves its neighbours as they were")
            << QStringLiteral("a{b}(~ Recipient->Note ~){/}b") << QString() << left(span(0, QStringLiteral("ab"))) << 1;
        // {c} applies to the first paragraph only, so "next" falls back to left alignment.
        QTest::newRow("a centred paragraph stays centred")
            << QStringLiteral("{c}Dear (~ Recipient->FirstName ~)\nnext") << QString()
            << QStringLiteral("<div align='center'>") + span(0, QStringLiteral("Dear Ann")) + QStringLiteral("</div>") +
                   left(span(0, QStringLiteral("next")))
            << 1;
        QTest::newRow("values are escaped with the text") << QStringLiteral("(~ Recipient->LastName ~)") << QString()
                                                          << left(span(0, QStringLiteral("&lt;Reader&gt;"))) << 1;
        // Note's value holds placeholders of its own. The Date one is expanded, while the inner
        // Recipient->Note stays literal, escaped like any text. The %1 in the body is filled with
        // today's long date by the test.
        QTest::newRow("a value is expanded by later steps")
            << QStringLiteral("(~ Recipient->Note ~)") << QStringLiteral("at (~ Date->Long ~) (~ Recipient->Note ~)")
            << left(span(0, QStringLiteral("at %1 (~ Recipient-&gt;Note ~)"))) << 1;
        // The CR LF in the value splits the paragraph in two. Both halves keep the right alignment
        // and the single class.
        QTest::newRow("a value holding a line end")
            << QStringLiteral("{r}x(~ Recipient->Note ~)") << QStringLiteral("one\r\ntwo")
            << QStringLiteral("<div align='right'>") + span(0, QStringLiteral("xone")) +
                   QStringLiteral("</div><div align='right'>") + span(0, QStringLiteral("two")) +
                   QStringLiteral("</div>")
            << 1;
    }

    void styles_around_placeholders()
    {
        QFETCH(QString, markup);
        QFETCH(QString, note);
        QFETCH(QString, body);
        QFETCH(int, rules);
        Mailing mailing(markup);
        // The Note value is set before the engine merges, because the merge reads the contact when
        // Initialize runs.
        mailing.recipient->ExtraFieldValues.insert(QStringLiteral("Note"), note);
        const auto engine = mailing.engine();
        const Engine::StyledHTML html = mailing.merged(*engine);
        QString expected = body;
        if (body.contains(QStringLiteral("%1")))
            expected = body.arg(FWDate::now().LongDate());
        QCOMPARE(html.body, expected);
        // Counts occurrences of "span.custom" in the sheet, which is one per distinct style used.
        QCOMPARE(html.rules.count(QStringLiteral("span.custom")), rules);
        // Only the red bold row checks declaration order within a rule: colour comes before bold.
        if (markup.contains(QStringLiteral("{#FF0000}")))
            QVERIFY(html.rules.endsWith(QStringLiteral("color: #FF0000;font-weight: bold;}")));
        // The design itself never changes.
        QCOMPARE(engine->MessageStyledText->toPlainText(), mailing.design.toPlainText());
    }

    void sequence_over_messages()
    {
        // Four Initialize calls on one engine yield B, C, A, B. The sequential list advances on
        // every merge, starts after A, and wraps to A after C.
        Mailing mailing(QStringLiteral("(~ VARIABLE=[sequential|Letters] ~)"));
        mailing.snapshot.VariableLists = {variableList(
            QStringLiteral("Letters"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 1)};
        const auto engine = mailing.engine();
        QStringList values;
        for (int i = 0; i < 4; ++i) {
            engine->ProcessDymamicsStyled_Initialize(*mailing.sender, *mailing.recipient, kAddress);
            values.append(mailing.working.toPlainText());
        }
        QCOMPARE(values,
                 (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    }

    void variables_in_styled_text_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("expected");
        // A list with no values yields empty text in both random and sequential mode, leaving
        // "abc".
        QTest::newRow("a list without values vanishes")
            << QStringLiteral("a(~ VARIABLE=[random|Empty] ~)b(~ VARIABLE=[sequential|Empty] ~)c")
            << QStringLiteral("abc");
        // Two lists share the name Twice. Both modes give "1", so the list declared first answers
        // for that name.
        QTest::newRow("the earlier list of one name serves")
            << QStringLiteral("(~ VARIABLE=[sequential|Twice] ~)(~ VARIABLE=[random|Twice] ~)") << QStringLiteral("11");
        // Loop's value contains its own placeholder. The result keeps that inner placeholder
        // literally, so expansion stops after one substitution instead of recursing.
        QTest::newRow("a value holding its own placeholder ends")
            << QStringLiteral("(~ VARIABLE=[random|Loop] ~)") << QStringLiteral("x(~ VARIABLE=[random|Loop] ~)");
    }

    void variables_in_styled_text()
    {
        QFETCH(QString, markup);
        QFETCH(QString, expected);
        Mailing mailing(markup);
        mailing.snapshot.VariableLists = {
            variableList(QStringLiteral("Empty"), {}, 1),
            variableList(QStringLiteral("Twice"), {QStringLiteral("1")}, 2),
            variableList(QStringLiteral("Twice"), {QStringLiteral("2")}, 3),
            variableList(QStringLiteral("Loop"), {QStringLiteral("x(~ VARIABLE=[random|Loop] ~)")}, 4)};
        const auto engine = mailing.engine();
        engine->ProcessDymamicsStyled_Initialize(*mailing.sender, *mailing.recipient, kAddress);
        QCOMPARE(mailing.working.toPlainText(), expected);
    }

    void html_page_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("expected");

        // The single rule expected when all text uses the default style.
        const QString plainRule = QStringLiteral("\t\tspan.custom0{") + plainDeclaration() + QLatin1Char('}');
        // With an empty design the page has no rule lines and no body, only the white background
        // FFFFFF.
        QTest::newRow("empty design") << QString() << QColor(Qt::white)
                                      << pageText(QStringLiteral("FFFFFF"), QString(), QString());
        QTest::newRow("black background")
            << QStringLiteral("x") << QColor(Qt::black)
            << pageText(QStringLiteral("000000"), plainRule, left(span(0, QStringLiteral("x"))));
        // The underlined URL and bold label do not split the link: it becomes one anchor inside
        // one plain span, with "&" escaped in both href and text.
        QTest::newRow("a link of several styles is one anchor")
            << QStringLiteral("(~ WEBLINK=[{u}http://x.example/?a=1&b=2{/}|{b}Go & see{/}] ~)") << QColor(Qt::white)
            << pageText(QStringLiteral("FFFFFF"), plainRule,
                        left(span(0, QStringLiteral("<a href=\"http://x.example/?a=1&amp;b=2\">Go &amp; see</a>"))));
        // The space is dropped from the file name in the cid reference ("my logo.png" becomes
        // "mylogo.png"). The italic alt text comes out as plain text, and the {c} alignment
        // carries the image.
        QTest::newRow("an attached image")
            << QStringLiteral("{c}(~ IMAGE=[my logo.png|{i}Our logo{/}] ~)") << QColor(Qt::white)
            << pageText(QStringLiteral("FFFFFF"), plainRule,
                        QStringLiteral("<div align='center'>") +
                            span(0, QStringLiteral("<img src=\"cid:mylogo.png\" alt=\"Our logo\">")) +
                            QStringLiteral("</div>"));
        // The reference must name the attachment's content id, which holds
        // the name's "&" as it is, not as the text's escape.
        QTest::newRow("an attached image named with an ampersand")
            << QStringLiteral("(~ IMAGE=[Terms & Conditions.png|T&C] ~)") << QColor(Qt::white)
            << pageText(QStringLiteral("FFFFFF"), plainRule,
                        left(span(0, QStringLiteral("<img src=\"cid:Terms&amp;Conditions.png\" alt=\"T&amp;C\">"))));
        // Making a placeholder one run must not change its characters.
        QTest::newRow("a link keeps the no-break space of its text")
            << QStringLiteral("(~ WEBLINK=[u|{b}a\u00A0b{/}] ~)") << QColor(Qt::white)
            << pageText(QStringLiteral("FFFFFF"), plainRule,
                        left(span(0, QStringLiteral("<a href=\"u\">a\u00A0b</a>"))));
        // A link placeholder without its closing "] ~)" is kept as ordinary typed text.
        QTest::newRow("a link without its closing marker stays as typed")
            << QStringLiteral("(~ WEBLINK=[u|t") << QColor(Qt::white)
            << pageText(QStringLiteral("FFFFFF"), plainRule, left(span(0, QStringLiteral("(~ WEBLINK=[u|t"))));
        // The text "__DELIMITER___" is the same marker MakeHTMLFromField puts between rules and
        // body. The page must still carry it as plain body text.
        QTest::newRow("the marker between rules and body in the text")
            << QStringLiteral("a __DELIMITER___ b") << QColor(Qt::white)
            << pageText(QStringLiteral("FFFFFF"), plainRule, left(span(0, QStringLiteral("a __DELIMITER___ b"))));
    }

    void html_page()
    {
        QFETCH(QString, markup);
        QFETCH(QColor, background);
        QFETCH(QString, expected);
        Mailing mailing(markup);
        mailing.snapshot.MessageBackColor = background;
        const auto engine = mailing.engine();
        // Initialize fills the working area before GetHTML builds the page for the same sender and
        // recipient.
        engine->ProcessDymamicsStyled_Initialize(*mailing.sender, *mailing.recipient, kAddress);
        QCOMPARE(engine->ProcessDymamicsStyled_GetHTML(*mailing.sender, *mailing.recipient), expected);
    }

    void visual_body_of_a_message()
    {
        // The subject, plain text and styled text each hold the same sequential placeholder. The
        // list starts at B, as in sequence_over_messages, so the results B, C and A show these
        // three draw from one sequence in that order.
        Mailing mailing(QStringLiteral("{b}(~ VARIABLE=[sequential|Letters] ~){/} for (~ Recipient->FirstName ~)"));
        const QString placeholder = QStringLiteral("(~ VARIABLE=[sequential|Letters] ~)");
        mailing.snapshot.VariableLists = {variableList(
            QStringLiteral("Letters"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 1)};
        mailing.snapshot.Subject = placeholder;
        mailing.snapshot.IncludePlainText = true;
        mailing.snapshot.MessagePlainText = placeholder;
        const auto engine = mailing.engine();
        const QMEMailMessage message = engine->CreateMessageForRecord(*mailing.recipient, kAddress);
        QCOMPARE(message.Subject(), QStringLiteral("B"));
        QCOMPARE(message.BodyPlainText(), QStringLiteral("C"));
        // The bold value "A" gets custom0 because its style appears first, and " for Ann" gets
        // custom1.
        QVERIFY2(message.BodyHTML().contains(span(0, QStringLiteral("A")) + span(1, QStringLiteral(" for Ann"))),
                 qPrintable(message.BodyHTML()));
        // The HTML body is a whole page, in the layout of pageText.
        QVERIFY(message.BodyHTML().startsWith(QStringLiteral("<html>\n")));
    }
};

QTEST_MAIN(TestStyledMerge)
#include "tst_styledmerge.moc"
