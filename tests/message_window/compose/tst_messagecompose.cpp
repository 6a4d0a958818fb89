// SPDX-License-Identifier: GPL-3.0-or-later
// What the composition editors write without a widget: every placeholder,
// the link and image texts of both HTML editors, the coded style markup,
// the body-tag rewrite, the size steps and the line-ending counts.
#include "message_window/compose/InsertTexts.h"
#include "message_window/compose/LineEndings.h"
#include "message_window/compose/StyleCommands.h"

#include <QTest>

using InsertTexts::AddressSide;
using StyleCommands::CodedStyle;

// These declarations let the wrapper and count types serve as test data columns and be read back
// with QFETCH.
Q_DECLARE_METATYPE(StyleCommands::Wrapper)
Q_DECLARE_METATYPE(LineEndings::Counts)

class TestMessageCompose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each menu item stands for the placeholder its token makes.
    void menuPlaceholders_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("placeholder");
        // Each row is named "menu: item", so a failing row shows which menu it came from.
        const auto row = [](const char *menu, const char *item, const char *text) {
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(menu), QLatin1String(item))))
                << QString::fromLatin1(menu) << QString::fromUtf8(item) << QString::fromUtf8(text);
        };
        row("recipient", "Full Name", "(~ Recipient->FullName ~)");
        row("recipient", "First Name", "(~ Recipient->FirstName ~)");
        row("recipient", "Last Name", "(~ Recipient->LastName ~)");
        row("recipient", "E-Mail Address", "(~ Recipient->EMailAddress ~)");
        row("recipient", "Company", "(~ Recipient->Company ~)");
        // Region and Code & Zip come from the extra field list passed in, and their placeholder
        // keeps the field text as given, blank and ampersand included.
        row("recipient", "Region", "(~ Recipient->Region ~)");
        row("recipient", "Code & Zip", "(~ Recipient->Code & Zip ~)");
        row("sender", "Full Name", "(~ Sender->FullName ~)");
        row("sender", "First Name", "(~ Sender->FirstName ~)");
        row("sender", "Last Name", "(~ Sender->LastName ~)");
        row("sender", "E-Mail Address", "(~ Sender->EMailAddress ~)");
        row("sender", "Company", "(~ Sender->Company ~)");
        row("sender", "Region", "(~ Sender->Region ~)");
        // The time items are in the date menu too, with Time rather than Date in their
        // placeholders.
        row("date", "Short Date", "(~ Date->Short ~)");
        row("date", "Long Date", "(~ Date->Long ~)");
        row("date", "Abbreviated Date", "(~ Date->Abbreviated ~)");
        row("date", "Short Time", "(~ Time->Short ~)");
        row("date", "Long Time", "(~ Time->Long ~)");
    }

    void menuPlaceholders()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QString, placeholder);
        const QStringList extra = {QStringLiteral("Region"), QStringLiteral("Code & Zip")};
        // The date menu takes no extra fields. Any other menu name falls through to the address
        // menu, with the Sender side only for "sender", and gets the same two extra fields.
        const QList<InsertTexts::MenuEntry> entries =
            menu == QLatin1String("date")
                ? InsertTexts::dateMenu()
                : InsertTexts::addressMenu(menu == QLatin1String("sender") ? AddressSide::Sender
                                                                           : AddressSide::Recipient,
                                           extra);
        // Entries are found by their visible text, and it is the found entry's token that makes
        // the placeholder.
        const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                        [&item](const InsertTexts::MenuEntry &entry) { return entry.text == item; });
        // This is checked before the entry is read, because the end iterator must not be
        // dereferenced.
        QVERIFY(found != entries.cend());
        QCOMPARE(InsertTexts::placeholder(found->token), placeholder);
    }

    // The extra fields follow the fixed items in the list's order, as they
    // stand, duplicates and all.
    void extraFieldsKeepTheirOrder()
    {
        const QList<InsertTexts::MenuEntry> entries = InsertTexts::addressMenu(
            AddressSide::Recipient, {QStringLiteral("Zone"), QStringLiteral("area"), QStringLiteral("Zone")});
        QStringList texts;
        for (const InsertTexts::MenuEntry &entry : entries)
            texts.append(entry.text);
        QCOMPARE(texts, (QStringList{"Full Name", "First Name", "Last Name", "E-Mail Address", "Company", "Zone",
                                     "area", "Zone"}));
        // With no extra fields, the sender menu holds just the five fixed items.
        QCOMPARE(InsertTexts::addressMenu(AddressSide::Sender, {}).size(), 5);
    }

    void insertedTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // The texts are built here when the data is made, and the test slot only compares them;
        // the flag chooses random or sequential.
        QTest::newRow("random variable") << InsertTexts::variablePlaceholder(QStringLiteral("News"), true)
                                         << QStringLiteral("(~ VARIABLE=[random|News] ~)");
        QTest::newRow("sequential variable") << InsertTexts::variablePlaceholder(QStringLiteral("News"), false)
                                             << QStringLiteral("(~ VARIABLE=[sequential|News] ~)");
        // The visual link keeps the address and the text unchanged inside the brackets, ampersand
        // and angle brackets included.
        QTest::newRow("visual link") << InsertTexts::visualLink(QStringLiteral("https://x.org/?a=1&b=2"),
                                                                QStringLiteral("Tom & <Jerry>"))
                                     << QStringLiteral("(~ WEBLINK=[https://x.org/?a=1&b=2|Tom & <Jerry>] ~)");
        QTest::newRow("visual link, empty") << InsertTexts::visualLink(QString(), QString())
                                            << QStringLiteral("(~ WEBLINK=[|] ~)");
        // Neither the bar nor the closing bracket is escaped in the visual form.
        QTest::newRow("visual link, bar and bracket")
            << InsertTexts::visualLink(QStringLiteral("a|b"), QStringLiteral("c]d"))
            << QStringLiteral("(~ WEBLINK=[a|b|c]d] ~)");
        // A remote image is marked with REMOTEURL= before its address, while an attached one is
        // named by its file name alone.
        QTest::newRow("visual remote image")
            << InsertTexts::visualImage(QStringLiteral("https://x.org/a.png"), QStringLiteral("Logo"), true)
            << QStringLiteral("(~ IMAGE=[REMOTEURL=https://x.org/a.png|Logo] ~)");
        QTest::newRow("visual attached image")
            << InsertTexts::visualImage(QStringLiteral("my logo.png"), QString(), false)
            << QStringLiteral("(~ IMAGE=[my logo.png|] ~)");
        // The coded link escapes &, <, > and double quotes in its text. In the address only the
        // double quote becomes &quot;, so the href attribute ends only at its own closing quote.
        QTest::newRow("coded link") << InsertTexts::codedLink(QStringLiteral("https://x.org/?a=1&b=2"),
                                                              QStringLiteral("Tom & <Jerry> \"x\""))
                                    << QStringLiteral("<a href=\"https://x.org/?a=1&b=2\">Tom &amp; &lt;Jerry&gt; "
                                                      "&quot;x&quot;</a>");
        QTest::newRow("coded link, quote in the address")
            << InsertTexts::codedLink(QStringLiteral("x\" onclick=\"y"), QStringLiteral("t"))
            << QStringLiteral("<a href=\"x&quot; onclick=&quot;y\">t</a>");
        // In the alt text the double quotes become &quot; and the apostrophe stays, which a
        // double-quoted attribute allows.
        QTest::newRow("coded remote image")
            << InsertTexts::codedImage(QStringLiteral("https://x.org/a.png?s=1&t=<2>"), QStringLiteral("It's \"it\""),
                                       true)
            << QStringLiteral("<img src=\"https://x.org/a.png?s=1&t=<2>\" alt=\"It's &quot;it&quot;\">");
        // An attached image points to cid: followed by its file name with the blank taken out, so
        // "my logo.png" becomes mylogo.png.
        QTest::newRow("coded attached image")
            << InsertTexts::codedImage(QStringLiteral("my logo.png"), QStringLiteral("Logo"), false)
            << QStringLiteral("<img src=\"cid:mylogo.png\" alt=\"Logo\">");
        // A null description still gives an alt attribute, left empty.
        QTest::newRow("coded attached image, no description")
            << InsertTexts::codedImage(QStringLiteral("a.png"), QString(), false)
            << QStringLiteral("<img src=\"cid:a.png\" alt=\"\">");
    }

    void insertedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void codedWrappers_data()
    {
        QTest::addColumn<StyleCommands::Wrapper>("wrapper");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const StyleCommands::Wrapper &wrapper, const char *selection,
                            const char *expected) {
            QTest::newRow(name) << wrapper << QString::fromUtf8(selection) << QString::fromUtf8(expected);
        };
        using StyleCommands::wrapperOf;
        // An empty selection still gets both tags, which leaves an empty element.
        row("bold, caret only", wrapperOf(CodedStyle::Bold), "", "<strong></strong>");
        row("bold", wrapperOf(CodedStyle::Bold), "Hi", "<strong>Hi</strong>");
        row("italic", wrapperOf(CodedStyle::Italic), "Hi", "<em>Hi</em>");
        row("underline", wrapperOf(CodedStyle::Underline), "Hi", "<u>Hi</u>");
        // Line breaks in the selection are kept inside the div.
        row("align left", wrapperOf(CodedStyle::AlignLeft), "a\nb", "<div style='text-align:left;'>a\nb</div>");
        row("align center", wrapperOf(CodedStyle::AlignCenter), "a", "<div style='text-align:center;'>a</div>");
        row("align right", wrapperOf(CodedStyle::AlignRight), "a", "<div style='text-align:right;'>a</div>");
        // Bigger and Smaller differ by a trailing semicolon in their style text, as the row names
        // record.
        row("bigger has no semicolon", wrapperOf(CodedStyle::Bigger), "a",
            "<span style='font-size:bigger'>a</span>");
        row("smaller has one", wrapperOf(CodedStyle::Smaller), "a", "<span style='font-size:smaller;'>a</span>");
        // Each channel is written as two upper-case hex digits in red, green, blue order: 0, 128
        // and 9 give 00, 80 and 09.
        row("colour digits in order", StyleCommands::colorWrapper(QColor(0, 128, 9)), "a",
            "<span style='color:#008009;'>a</span>");
        row("white", StyleCommands::colorWrapper(QColor(255, 255, 255)), "", "<span style='color:#FFFFFF;'></span>");
        row("size", StyleCommands::sizeWrapper(18), "a", "<span style='font-size:18px;'>a</span>");
        // A size of 0 is written as 0px, with no lower bound applied.
        row("size 0 from a non-number", StyleCommands::sizeWrapper(0), "a", "<span style='font-size:0px;'>a</span>");
    }

    void codedWrappers()
    {
        QFETCH(StyleCommands::Wrapper, wrapper);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        // The selection goes between the wrapper's opening and closing parts.
        QCOMPARE(StyleCommands::wrapped(wrapper, selection), expected);
    }

    // The background colour goes first into the first body tag; the tag's
    // own attributes follow as they were.
    void bodyTagRewrite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("expected");
        // The colour QColor(10, 128, 255) used below becomes #0A80FF, two hex digits per channel,
        // and the attribute is inserted straight after "<body", ahead of any existing attributes.
        QTest::newRow("bare tag") << "<html><body><p>x</p></body>" << false
                                  << "<html><body bgcolor='#0A80FF'><p>x</p></body>";
        // The blanks before the old attributes are kept, so two blanks stay two.
        QTest::newRow("attributes keep their blank")
            << "<body  class=\"a\" text='red'>x" << false << "<body bgcolor='#0A80FF'  class=\"a\" text='red'>x";
        // An upper-case tag still matches, and its name is rewritten as lower-case "<body"; its
        // attribute and the closing tag keep their case.
        QTest::newRow("upper case tag") << "<HTML><BODY Link=blue>x</BODY>" << false
                                        << "<HTML><body bgcolor='#0A80FF' Link=blue>x</BODY>";
        // When there is no body tag, a new one is appended after the text, and empty text gets
        // just the tag.
        QTest::newRow("no body tag is appended") << "<p>Hello</p>" << false
                                                 << "<p>Hello</p><body bgcolor='#0A80FF'>";
        QTest::newRow("empty text") << "" << false << "<body bgcolor='#0A80FF'>";
        // Only the first body tag is changed.
        QTest::newRow("only the first of two tags") << "<body>a<body>b" << false
                                                    << "<body bgcolor='#0A80FF'>a<body>b";
        // A tag with no ">" is closed at the end of the text, and a tag running into a following
        // "<" is closed just before it.
        QTest::newRow("tag without its end") << "<p><body class=x" << false
                                             << "<p><body bgcolor='#0A80FF' class=x>";
        QTest::newRow("tag running into a second one") << "<body a=1<body b=2>" << false
                                                       << "<body bgcolor='#0A80FF' a=1><body b=2>";
        // A bgcolor attribute inside the first tag refuses the rewrite in any letter case, quoted
        // or not; the expected text is then empty and unused.
        QTest::newRow("bgcolor present") << "<body text=red bgcolor=\"#fff\">" << true << "";
        QTest::newRow("BGCOLOR present, any case") << "<BODY BGColor=white>" << true << "";
        // Text after the tag's end is not searched for the attribute.
        QTest::newRow("bgcolor after the tag is no matter")
            << "<body>bgcolor" << false << "<body bgcolor='#0A80FF'>bgcolor";
    }

    void bodyTagRewrite()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QFETCH(QString, expected);
        // The first body tag is found once and used both for the refusal check and to build the
        // edit.
        const StyleCommands::BodyTag tag = StyleCommands::firstBodyTag(text);
        QCOMPARE(StyleCommands::hasBackgroundColor(tag), refused);
        // Refused rows end here, so their empty expected text is never compared.
        if (refused)
            return;
        // The edit is worked out from the tag alone and then applied to the original text in a
        // separate step.
        const StyleCommands::TextEdit edit = StyleCommands::backgroundColorEdit(tag, QColor(10, 128, 255));
        QCOMPARE(StyleCommands::applied(text, edit), expected);
    }

    void sizeSteps_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("bigger");
        QTest::addColumn<double>("smaller");
        // Bigger adds 1 up to 255 and smaller takes 1 away down to 1, keeping fractions: 12.5
        // gives 13.5 and 11.5.
        QTest::newRow("12") << 12.0 << 13.0 << 11.0;
        QTest::newRow("a fraction stays") << 12.5 << 13.5 << 11.5;
        QTest::newRow("255") << 255.0 << 255.0 << 254.0;
        // An out-of-range 300 grows only to the cap of 255, but shrinks just to 299.
        QTest::newRow("300 from the size dialog") << 300.0 << 255.0 << 299.0;
        QTest::newRow("1") << 1.0 << 2.0 << 1.0;
        // 1.5 shrinks to 1 rather than 0.5, and 0 moves to 1 in both directions.
        QTest::newRow("1.5") << 1.5 << 2.5 << 1.0;
        QTest::newRow("0 from the size dialog") << 0.0 << 1.0 << 1.0;
    }

    void sizeSteps()
    {
        QFETCH(double, size);
        QFETCH(double, bigger);
        QFETCH(double, smaller);
        QCOMPARE(StyleCommands::biggerSize(size), bigger);
        QCOMPARE(StyleCommands::smallerSize(size), smaller);
    }

    void lineEndingCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<LineEndings::Counts>("expected");
        // The four values are the LF, CRLF, CR and EOL counts in report order, each one more than
        // the endings found, so "abc" and empty text give 1 throughout. A CR LF pair counts as an
        // LF and a CR as well as a pair, so "a\r\nb" gives 2 in all four.
        QTest::newRow("a CR LF pair counts in all three") << "a\r\nb" << LineEndings::Counts{2, 2, 2, 2};
        // "a\nb\n" holds two line feeds, so LF and EOL are 3; EOL follows LF in every row, so the
        // default ending counted is the line feed.
        QTest::newRow("line feeds") << "a\nb\n" << LineEndings::Counts{3, 1, 1, 3};
        QTest::newRow("no line end") << "abc" << LineEndings::Counts{1, 1, 1, 1};
        QTest::newRow("two pairs") << "\r\n\r\n" << LineEndings::Counts{3, 3, 3, 3};
        // Lone carriage returns raise only CR: two of them give 3.
        QTest::newRow("carriage returns") << "a\rb\rc" << LineEndings::Counts{1, 1, 3, 1};
        QTest::newRow("empty") << "" << LineEndings::Counts{1, 1, 1, 1};
    }

    void lineEndingCounts()
    {
        QFETCH(QString, text);
        QFETCH(LineEndings::Counts, expected);
        // count is called here without an ending, so EOL uses the default.
        QCOMPARE(LineEndings::count(text), expected);
    }

    void lineEndingReport()
    {
        // The report is the header, an empty line, then one "name: count" line per kind, every
        // line ended by the line ending, which defaults to a line feed.
        QCOMPARE(LineEndings::report(QStringLiteral("Plain Text Line Ending Count:"), {12, 2, 3, 12}),
                 QStringLiteral("Plain Text Line Ending Count:\n\nLF: 12\nCRLF: 2\nCR: 3\nEOL: 12\n"));
        // Another platform ending is counted and written as given.
        QCOMPARE(LineEndings::count(QStringLiteral("a\r\nb\r\n"), QStringLiteral("\r\n")).eol, 3);
        // Default-constructed counts print 1 for each kind, and the given CR LF ends every line of
        // the report, header included.
        QCOMPARE(LineEndings::report(QStringLiteral("H"), {}, QStringLiteral("\r\n")),
                 QStringLiteral("H\r\n\r\nLF: 1\r\nCRLF: 1\r\nCR: 1\r\nEOL: 1\r\n"));
    }
};

// No widgets are made, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMessageCompose)
#include "tst_messagecompose.moc"
