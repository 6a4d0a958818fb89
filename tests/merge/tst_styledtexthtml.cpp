// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/StyledTextHTML.h"
#include "styled_helper.h"

#include <QTest>
#include <QTextDocument>

namespace {

// One style-sheet line as the converter writes it: two tabs, then
// span.custom<index>{declarations}.
QString rule(int index, const QString &declaration)
{
    return QStringLiteral("\t\tspan.custom%1{%2}").arg(index).arg(declaration);
}

// Declaration with the default family and size and the given colour, written as six hex digits
// without '#'.
QString withColor(const QString &hex)
{
    return QStringLiteral("font-family: \"Helvetica\";font-size: 12pt;color: #%1;").arg(hex);
}

} // namespace

class TestStyledTextHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the markup, the expected rule lines in order, and the expected body.
    void conversion_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QString>("body");

        const QString plain = plainDeclaration();
        const QString bold = plain + QStringLiteral("font-weight: bold;");
        const QString left = QStringLiteral("<div align='left'>");

        // Empty text gives no rules and no body.
        QTest::newRow("empty text") << QString() << QStringList() << QString();
        QTest::newRow("one plain line") << QStringLiteral("Hello") << QStringList{rule(0, plain)}
                                        << left + QStringLiteral("<span class='custom0'>Hello</span></div>");
        // Classes are numbered by first appearance. The return to plain text reuses custom0
        // instead of adding a third rule.
        QTest::newRow("a style met again reuses its class")
            << QStringLiteral("plain {b}bold{/} again") << QStringList{rule(0, plain), rule(1, bold)}
            << left + QStringLiteral("<span class='custom0'>plain </span><span class='custom1'>bold</span>"
                                     "<span class='custom0'> again</span></div>");
        // Declarations are written as bold, underline, italic, whatever order the markup opened
        // them in.
        QTest::newRow("bold, underline, italic in that order")
            << QStringLiteral("{i}{u}{b}x")
            << QStringList{rule(0, bold + QStringLiteral("text-decoration: underline;font-style: italic;"))}
            << left + QStringLiteral("<span class='custom0'>x</span></div>");
        QTest::newRow("styles differing in colour only")
            << QStringLiteral("a{#FF000A}b")
            << QStringList{rule(0, plain), rule(1, withColor(QStringLiteral("FF000A")))}
            << left + QStringLiteral("<span class='custom0'>a</span><span class='custom1'>b</span></div>");
        // A line end closes the open span and block. The next paragraph opens its own block, even
        // with a new style.
        QTest::newRow("a paragraph end closes span and block")
            << QStringLiteral("first\n{b}second") << QStringList{rule(0, plain), rule(1, bold)}
            << left + QStringLiteral("<span class='custom0'>first</span></div>") + left +
                   QStringLiteral("<span class='custom1'>second</span></div>");
        // The empty paragraph between "one" and "two" produces no block at all.
        QTest::newRow("an empty paragraph between two adds no block")
            << QStringLiteral("one\n\ntwo") << QStringList{rule(0, plain)}
            << left + QStringLiteral("<span class='custom0'>one</span></div>") + left +
                   QStringLiteral("<span class='custom0'>two</span></div>");
        // A line end alone at the start becomes a bare <br> before the first block. Its bold style
        // adds no rule.
        QTest::newRow("a leading line end of its own style")
            << QStringLiteral("{b}\n{/}text") << QStringList{rule(0, plain)}
            << QStringLiteral("<br>") + left + QStringLiteral("<span class='custom0'>text</span></div>");
        // Blanks in a different style do not open a span; they join the current one, so no bold
        // rule appears.
        QTest::newRow("blanks of another style stay in the open span")
            << QStringLiteral("a{b}   {/}b") << QStringList{rule(0, plain)}
            << left + QStringLiteral("<span class='custom0'>a   b</span></div>");
        // Text gets HTML entities for <, & and ", but the family name keeps its raw "&" inside the
        // CSS string.
        QTest::newRow("reserved characters escaped, font name not")
            << QStringLiteral("{f:A&B}x < y & \"z\"")
            << QStringList{rule(0, QStringLiteral("font-family: \"A&B\";font-size: 12pt;color: #000000;"))}
            << left + QStringLiteral("<span class='custom0'>x &lt; y &amp; &quot;z&quot;</span></div>");
        // Alignment is read per paragraph: centre, right, then the default left.
        QTest::newRow("every paragraph keeps its alignment")
            << QStringLiteral("{c}centred\n{r}right\nleft") << QStringList{rule(0, plain)}
            << QStringLiteral("<div align='center'><span class='custom0'>centred</span></div>"
                              "<div align='right'><span class='custom0'>right</span></div>") +
                   left + QStringLiteral("<span class='custom0'>left</span></div>");
        // Sizes in the editor's points, so a reader shows what the editor
        // showed; the desktop's generic families as CSS knows them.
        QTest::newRow("fractional size")
            << QStringLiteral("{s:10.5}x")
            << QStringList{rule(0, QStringLiteral("font-family: \"Helvetica\";font-size: 10.5pt;color: #000000;"))}
            << left + QStringLiteral("<span class='custom0'>x</span></div>");
        QTest::newRow("large size")
            << QStringLiteral("{s:36}x")
            << QStringList{rule(0, QStringLiteral("font-family: \"Helvetica\";font-size: 36pt;color: #000000;"))}
            << left + QStringLiteral("<span class='custom0'>x</span></div>");
        QTest::newRow("the editor's default family")
            << QStringLiteral("{f:Sans Serif}x")
            << QStringList{rule(0, QStringLiteral("font-family: sans-serif;font-size: 12pt;color: #000000;"))}
            << left + QStringLiteral("<span class='custom0'>x</span></div>");
        QTest::newRow("serif and monospace")
            << QStringLiteral("{f:Serif}a{f:Monospace}b")
            << QStringList{rule(0, QStringLiteral("font-family: serif;font-size: 12pt;color: #000000;")),
                           rule(1, QStringLiteral("font-family: monospace;font-size: 12pt;color: #000000;"))}
            << left + QStringLiteral("<span class='custom0'>a</span><span class='custom1'>b</span></div>");
        QTest::newRow("a real family stays quoted")
            << QStringLiteral("{f:DejaVu Sans Mono}x")
            << QStringList{rule(0, QStringLiteral("font-family: \"DejaVu Sans Mono\";font-size: 12pt;color: #000000;"))}
            << left + QStringLiteral("<span class='custom0'>x</span></div>");
        // The family is written as a CSS string. The quote and backslash gain a backslash, and "<"
        // becomes \3c, so "</style>" cannot end the style element.
        QTest::newRow("a family name cannot leave its string")
            << QStringLiteral("{f:A\"B\\</style>}x")
            << QStringList{rule(0, QStringLiteral("font-family: \"A\\\"B\\\\\\3c /style>\";font-size: 12pt;"
                                                  "color: #000000;"))}
            << left + QStringLiteral("<span class='custom0'>x</span></div>");
        // The converter keeps a link placeholder as plain text in one span. Turning it into an
        // anchor happens later in the merge.
        QTest::newRow("link placeholder passes whole")
            << QStringLiteral("(~ WEBLINK=[http://a.example/|Go] ~)") << QStringList{rule(0, plain)}
            << left + QStringLiteral("<span class='custom0'>(~ WEBLINK=[http://a.example/|Go] ~)</span></div>");
    }

    void conversion()
    {
        QFETCH(QString, markup);
        QFETCH(QStringList, rules);
        QFETCH(QString, body);
        QTextDocument document;
        fillStyledDocument(document, markup);
        const Engine::StyledHTML html = Engine::ConvertStyledText(document);
        // Rules are compared line by line, with empty pieces dropped, so the trailing newline does
        // not matter.
        QCOMPARE(html.rules.split(QLatin1Char('\n'), Qt::SkipEmptyParts), rules);
        QCOMPARE(html.body, body);
        // MakeHTMLFromField returns the rule lines joined by newlines, the marker, then the body.
        // For "empty text" that is the marker alone.
        QCOMPARE(Engine::MakeHTMLFromField(document),
                 rules.join(QLatin1Char('\n')) + QStringLiteral("__DELIMITER___") + body);
    }
};

QTEST_MAIN(TestStyledTextHtml)
#include "tst_styledtexthtml.moc"
