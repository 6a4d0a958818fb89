// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLData.h"
#include "core/XmlValueText.h"

#include "support/LogRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// The default holds percent escapes, so a test can tell a default returned unchanged from one that
// was URL-decoded.
const QString kDefault = QStringLiteral("%20default%");

// One document with every shape the lookup rule tells apart.
const char kDocument[] = R"(<?xml version="1.0"?>
<record id="7" blank="" flag="">
  <empty/>
  <pair></pair>
  <blanks>  </blanks>
  <twice>first</twice>
  <twice>second</twice>
  <nested><inner>x</inner></nested>
  <cdata><![CDATA[a<b]]></cdata>
  <entity>a &amp; b &lt; c</entity>
  <number>12abc</number>
  <word>abc</word>
  <negative>-7</negative>
  <huge>99999999999</huge>
  <fraction>3.75x</fraction>
  <group><leaf>deep</leaf></group>
  <mixed>lead<b/>tail</mixed>
  <childFirst><b/>tail</childFirst>
  <cdataAfter>x<![CDATA[c]]></cdataAfter>
  <nul>&#0;</nul>
  <list>
    <item>a</item>
    <item></item>
    <other>b</other>
    <!-- a remark between the items -->
    <ITEM>c</ITEM>
    <Item>%41%20%26</Item>
  </list>
</record>)";

// Succeeds only if the file opens and every byte is written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

XMLData document()
{
    // Each call parses a fresh document, so no test sees changes made by another.
    return XMLData::CreateFromString(QString::fromUtf8(kDocument));
}

} // namespace

class TestXMLData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookupRule_data()
    {
        // Each row names a query, the text GetRawString must give with kDefault as the default,
        // and whether HasValue reports a match.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("hasValue");
        // An element with no content counts as found for HasValue, yet its text reads as the
        // default. Two blanks, by contrast, are text and are returned as they are.
        QTest::newRow("empty element reads as absent") << "empty" << kDefault << true;
        QTest::newRow("start and end tag read as absent") << "pair" << kDefault << true;
        QTest::newRow("blanks are a value") << "blanks" << "  " << true;
        // When a name matches several elements, the first one in document order gives the text.
        QTest::newRow("first of two") << "twice" << "first" << true;
        // When the first child is an element, the result is empty text, not the default.
        QTest::newRow("element child gives empty text") << "nested" << "" << true;
        QTest::newRow("cdata") << "cdata" << "a<b" << true;
        QTest::newRow("entities decoded by the parser") << "entity" << "a & b < c" << true;
        QTest::newRow("missing") << "missing" << kDefault << false;
        QTest::newRow("attribute") << "@id" << "7" << true;
        // An empty attribute is found and gives "", unlike an empty element, which gives the
        // default.
        QTest::newRow("empty attribute is found") << "@blank" << "" << true;
        QTest::newRow("missing attribute") << "@nothing" << kDefault << false;
        // The parser keeps the text an element starts with in the element:
        // it still reads as the element's first child.
        QTest::newRow("text before a child") << "mixed" << "lead" << true;
        // When the element starts with a child element, the text after it is not reached and the
        // result is "".
        QTest::newRow("child before text") << "childFirst" << "" << true;
        QTest::newRow("text before cdata") << "cdataAfter" << "x" << true;
        QTest::newRow("text that decodes to nothing is found") << "nul" << "" << true;
        // Names are XPath queries: a path reaches nested elements, and [2] picks the second match,
        // counting from 1.
        QTest::newRow("path") << "group/leaf" << "deep" << true;
        QTest::newRow("predicate") << "twice[2]" << "second" << true;
        QTest::newRow("names are case-sensitive") << "TWICE" << kDefault << false;
        // A query that does not compile, or one that yields a number instead of nodes, behaves
        // like a missing name: it gives the default and no value, and raises no error.
        QTest::newRow("query that does not compile") << "a b[" << kDefault << false;
        QTest::newRow("query that is no node set") << "1+1" << kDefault << false;
        QTest::newRow("empty name") << "" << kDefault << false;
    }
    void lookupRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(bool, hasValue);
        // Each row reads its own freshly parsed document.
        const XMLData view = document();
        QCOMPARE(view.GetRawString(name, kDefault), expected);
        QCOMPARE(view.HasValue(name), hasValue);
    }

    void typedGettersConvertFoundText()
    {
        const XMLData view = document();
        // Integers come from the number the text starts with: "12abc" gives 12 and "3.75x" gives
        // 3. Text with no leading digits gives 0, not the default. Too large a number is clamped
        // to the largest qint32. Only an element that reads as absent gives the default, 5.
        QCOMPARE(view.GetInteger(QStringLiteral("number"), 5), 12);
        QCOMPARE(view.GetInteger(QStringLiteral("word"), 5), 0);
        QCOMPARE(view.GetInteger(QStringLiteral("negative"), 5), -7);
        QCOMPARE(view.GetInteger(QStringLiteral("fraction"), 5), 3);
        QCOMPARE(view.GetInteger(QStringLiteral("huge"), 5), std::numeric_limits<qint32>::max());
        QCOMPARE(view.GetInteger(QStringLiteral("empty"), 5), 5);
        QCOMPARE(view.GetDouble(QStringLiteral("fraction"), 1.5), 3.75);
        QCOMPARE(view.GetDouble(QStringLiteral("missing"), 1.5), 1.5);
        // The empty attribute is found, so it reads as false. The empty element reads as absent,
        // so its default true is returned.
        QCOMPARE(view.GetBoolean(QStringLiteral("@blank"), true), false);
        QCOMPARE(view.GetBoolean(QStringLiteral("empty"), true), true);
        QCOMPARE(view.GetColor(QStringLiteral("missing"), Qt::red), QColor(Qt::red));
        // Text that is no color gives black, not the red default.
        QCOMPARE(view.GetColor(QStringLiteral("word"), Qt::red), QColor(Qt::black));
        QVERIFY(!view.GetDate(QStringLiteral("missing"), std::nullopt).has_value());
        // Dates are read as a count of seconds: "abc" gives 0 and "-7" gives -7 seconds.
        QCOMPARE(view.GetDate(QStringLiteral("word"), std::nullopt)->TotalSeconds(), 0.0);
        QCOMPARE(view.GetDate(QStringLiteral("negative"), std::nullopt)->TotalSeconds(), -7.0);
        // The default is returned as passed, without HTML decoding.
        QCOMPARE(view.GetHTMLDecodedString(QStringLiteral("missing"), QStringLiteral("&amp;")),
                 QStringLiteral("&amp;"));
    }

    void booleanWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // In these rows, "False" in any case, "no", "off", "0" and "0.0" read as false; everything
        // else reads as true, "-1" and "anything" included.
        for (const char *word : {"True", "yes", "1", "-1", "on", "anything"})
            QTest::newRow(word) << QString::fromLatin1(word) << true;
        for (const char *word : {"False", "FALSE", "no", "off", "0", "0.0"})
            QTest::newRow(word) << QString::fromLatin1(word) << false;
    }
    void booleanWords()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        const XMLData view = XMLData::CreateFromString(QStringLiteral("<r><b>%1</b></r>").arg(text));
        // The default passed is the opposite of the expected result, so a wrongly returned default
        // fails the row.
        QCOMPARE(view.GetBoolean(QStringLiteral("b"), !expected), expected);
    }

    void urlDecoding()
    {
        const XMLData view = XMLData::CreateFromString(
            QStringLiteral("<r><text>caf%C3%A9%20%26%3C</text><data>%00%E9%FF</data></r>"));
        // A default is returned exactly as passed, never decoded.
        QCOMPARE(view.GetURLDecodedString(QStringLiteral("missing"), kDefault, false), kDefault);
        QCOMPARE(view.GetURLDecodedString(QStringLiteral("missing"), kDefault, true), kDefault);
        // With the third argument false, the escaped bytes are read as UTF-8, so the two escaped
        // bytes after "caf" become one character.
        QCOMPARE(view.GetURLDecodedString(QStringLiteral("text"), kDefault, false), QStringLiteral("café &<"));
        // Plain decoding keeps every byte.
        const QByteArray data("\x00\xE9\xFF", 3);
        // With the third argument true, each escaped byte becomes one character, so toLatin1 gives
        // back the exact bytes, NUL included.
        QCOMPARE(view.GetURLDecodedString(QStringLiteral("data"), kDefault, true).toLatin1(), data);
        QCOMPARE(view.GetURLDecodedBytes(QStringLiteral("data"), "x"), data);
        // The byte getter also returns its default without decoding it, so "%41" stays as it is.
        QCOMPARE(view.GetURLDecodedBytes(QStringLiteral("missing"), "%41"), QByteArray("%41"));
    }

    void arrays_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<bool>("urlDecode");
        QTest::addColumn<QStringList>("expected");
        // Items are matched by name in any letter case, so item, ITEM and Item are all gathered.
        // The sibling <other> and the comment are skipped, and the empty <item> stays in the list
        // as "".
        QTest::newRow("items by name, any letter case")
            << "list" << "item" << false << QStringList{"a", "", "c", "%41%20%26"};
        // With decoding, the fourth item's escapes are decoded to "A &".
        QTest::newRow("decoded") << "list" << "Item" << true << QStringList{"a", "", "c", "A &"};
        QTest::newRow("other item name") << "list" << "other" << false << QStringList{"b"};
        // A list that is not there gives an empty list.
        QTest::newRow("missing list") << "nolist" << "item" << false << QStringList();
        // An empty list name takes the items from the view's own element, here the record's two
        // <twice> children.
        QTest::newRow("list is the node itself") << "" << "twice" << false << QStringList{"first", "second"};
    }
    void arrays()
    {
        QFETCH(QString, listName);
        QFETCH(QString, itemName);
        QFETCH(bool, urlDecode);
        QFETCH(QStringList, expected);
        QCOMPARE(document().GetArray(listName, itemName, urlDecode, false), expected);
    }

    void rawStringsGiveEveryMatchWithContent()
    {
        const XMLData view = document();
        // Unlike GetRawString, every match is returned, in document order.
        QCOMPARE(view.GetRawStrings(QStringLiteral("twice")), (QStringList{"first", "second"}));
        // A found empty attribute gives one null string, while an empty element gives nothing at
        // all.
        QCOMPARE(view.GetRawStrings(QStringLiteral("@blank")), QStringList{QString()});
        QCOMPARE(view.GetRawStrings(QStringLiteral("list/*")), (QStringList{"a", "b", "c", "%41%20%26"}));
        QCOMPARE(view.GetRawStrings(QStringLiteral("empty")), QStringList());
        // A query that does not compile gives an empty list.
        QCOMPARE(view.GetRawStrings(QStringLiteral("a b[")), QStringList());
    }

    void nodesAndSubViews()
    {
        const XMLData view = document();
        QCOMPARE(view.GetElementName(), QStringLiteral("record"));
        // An empty query stands for the view's own node, so a sub-view made with it points at the
        // same node.
        QCOMPARE(view.GetNode(QString()), view.GetXMLData(QString()).GetNode(QString()));
        QCOMPARE(XmlValueText::firstContent(view.GetNode(QStringLiteral("twice"))), "first");
        QVERIFY(!view.GetNode(QStringLiteral("missing")));

        const XMLData group = view.GetXMLData(QStringLiteral("group"));
        QVERIFY(group.Exists());
        QCOMPARE(group.GetRawString(QStringLiteral("leaf"), kDefault), QStringLiteral("deep"));
        // ToString writes the sub-tree on one line, with no indentation.
        QCOMPARE(group.ToString(), QStringLiteral("<group><leaf>deep</leaf></group>"));
        QCOMPARE(view.GetXMLData(QStringLiteral("mixed")).ToString(), QStringLiteral("<mixed>lead<b/>tail</mixed>"));
        // The &#0; text is found but has no digits, so it gives 0, not the default 5.
        QCOMPARE(view.GetInteger(QStringLiteral("nul"), 5), 0);
        QVERIFY(!view.GetXMLData(QStringLiteral("missing")).Exists());

        // An attribute query gives a view whose element name is the attribute's name and whose
        // text form is name="value".
        const XMLData attribute = view.GetXMLData(QStringLiteral("@id"));
        QVERIFY(attribute.Exists());
        QCOMPARE(attribute.GetElementName(), QStringLiteral("id"));
        QCOMPARE(attribute.ToString(), QStringLiteral("id=\"7\""));

        QCOMPARE(view.GetAttribute(QStringLiteral("id"), kDefault), QStringLiteral("7"));
        // GetAttribute treats an empty attribute as absent and returns the default, unlike the
        // "@blank" query in the lookup rows.
        QCOMPARE(view.GetAttribute(QStringLiteral("blank"), kDefault), kDefault);
        QCOMPARE(view.GetAttribute(QStringLiteral("missing"), kDefault), kDefault);
        // Not a query: the name is taken as it stands.
        QCOMPARE(view.GetAttribute(QStringLiteral("@id"), kDefault), kDefault);
    }

    void subViewKeepsTheDocumentAlive()
    {
        // The parent view is a temporary that is gone by the next line, so a working leaf shows
        // that a sub-view keeps the parsed document alive.
        const XMLData leaf = XMLData::CreateFromString(QString::fromUtf8(kDocument))
                                 .GetXMLData(QStringLiteral("group"))
                                 .GetXMLData(QStringLiteral("leaf"));
        QCOMPARE(leaf.ToString(), QStringLiteral("<leaf>deep</leaf>"));
    }

    void rootIsTheFirstElement()
    {
        // The declaration, processing instruction, doctype and comment are passed over, and the
        // first element becomes the root.
        const XMLData view = XMLData::CreateFromString(
            QStringLiteral("<?xml version=\"1.0\"?><?app note?><!DOCTYPE r><!-- c --><r><a>1</a></r>"));
        QCOMPARE(view.GetElementName(), QStringLiteral("r"));
        QCOMPARE(view.GetInteger(QStringLiteral("a"), 0), 1);
    }

    void externalEntitiesAreNeverLoaded()
    {
        // The doctype declares an entity that points at a file written here, and the test checks
        // that the file's contents never reach the text.
        QTemporaryDir dir;
        const QString secret = dir.filePath(QStringLiteral("secret.txt"));
        QVERIFY(writeFile(secret, "SECRET"));
        const QString text =
            QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"file://%1\">]><r><a>&e;</a></r>").arg(secret);
        const XMLData view = XMLData::CreateFromString(text);
        QVERIFY(!view.GetRawString(QStringLiteral("a"), QString()).contains(QLatin1String("SECRET")));
    }

    // A failure goes to the caller that asks for it, or else to the log;
    // the core never opens a dialog.
    void unreadableTextGivesTheEmptyView_data()
    {
        // handedBack says whether a Failure is passed in; failed says whether the text counts as
        // unreadable.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("handedBack");
        QTest::addColumn<bool>("failed");
        // Empty text is no failure: nothing is reported, but the view is still empty.
        QTest::newRow("empty text, silent") << "" << true << false;
        QTest::newRow("malformed to the log") << "<r><a></r>" << false << true;
        QTest::newRow("malformed to the caller") << "<r><a></r>" << true << true;
        // Text with a comment and no element counts as a failure.
        QTest::newRow("no element at all") << "<!-- only -->" << false << true;
    }
    void unreadableTextGivesTheEmptyView()
    {
        QFETCH(QString, text);
        QFETCH(bool, handedBack);
        QFETCH(bool, failed);
        LogRecorder recorder;
        // The Failure starts out holding an earlier text. Comparing failed() below shows that each
        // parse replaces it, and clears it when the text is read without error.
        Failure failure(QStringLiteral("left from before"));
        const XMLData view = XMLData::CreateFromString(text, handedBack ? &failure : nullptr);

        QVERIFY(recorder.alerts().isEmpty());
        QStringList reports = recorder.logLines();
        if (handedBack) {
            // A failure handed back to the caller is not also logged.
            QVERIFY(reports.isEmpty());
            QCOMPARE(failure.failed(), failed);
            if (failed)
                reports.append(failure.text());
        }
        QCOMPARE(reports.size(), failed ? 1 : 0);
        if (failed) {
            const QString prefix = QStringLiteral("The string could not be parsed as XML.\n\n"
                                                  "Defaults will be used if applicable.\n\nError Code: ");
            QVERIFY2(reports.first().startsWith(prefix), qPrintable(reports.first()));
            bool number = false;
            // The text after the prefix must be a positive whole number, the error code.
            QVERIFY(reports.first().mid(prefix.size()).toInt(&number) > 0 && number);
        }
        verifyEmpty(view);
    }

    void unreadableFiles()
    {
        QTemporaryDir dir;
        LogRecorder recorder;
        Failure failure;
        // A null item and a missing file both give the empty view and leave the Failure ok, with
        // nothing logged: a file that is absent is not treated as a failure.
        verifyEmpty(XMLData::CreateFromFile(FolderItem(), &failure));
        QVERIFY(failure.ok());
        verifyEmpty(XMLData::CreateFromFile(FolderItem(dir.filePath(QStringLiteral("missing.xml"))), &failure));
        QVERIFY(failure.ok());
        QVERIFY(recorder.alerts().isEmpty());
        QVERIFY(recorder.logLines().isEmpty());

        const QString path = dir.filePath(QStringLiteral("broken.qmmsg"));
        QVERIFY(writeFile(path, "<QMMessageDocument><a></QMMessageDocument>"));
        // With no Failure passed, the parse error goes to the log as exactly one line.
        verifyEmpty(XMLData::CreateFromFile(FolderItem(path)));
        QCOMPARE(recorder.logLines().size(), 1);
        const QString text = recorder.logLines().first();
        QVERIFY2(text.startsWith(QStringLiteral(
                     "The file \"broken.qmmsg\" could not be read.\n\nThe current user may not have permissions to "
                     "read this file, or the XML syntax could be invalid. Defaults will be used if applicable."
                     "\n\nError Code:")),
                 qPrintable(text));
        // The message ends in the code's digits, and the code follows "Error Code:" without the
        // space the string message has.
        QVERIFY(text.back().isDigit());
        QVERIFY(!text.contains(QLatin1String("Code: ")));

        // A folder is unreadable as a file. Its failure goes to the caller, so the log still holds
        // only the one earlier line.
        verifyEmpty(XMLData::CreateFromFile(FolderItem(dir.path()), &failure));
        QVERIFY(failure.text().startsWith(QStringLiteral("The file \"")));
        QCOMPARE(recorder.logLines().size(), 1);
        QVERIFY(recorder.alerts().isEmpty());
    }

    void readsAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.qmal"));
        // The file starts with a UTF-8 byte-order mark, which is passed over, and the rest is read
        // as UTF-8.
        QVERIFY(writeFile(path, "\xEF\xBB\xBF<QMAddressListDocument><Name>L\xC3\xBCste</Name></QMAddressListDocument>"));
        const XMLData view = XMLData::CreateFromFile(FolderItem(path));
        QCOMPARE(view.GetRawString(QStringLiteral("Name"), QString()), QStringLiteral("Lüste"));
    }

private:
    static void verifyEmpty(const XMLData &view)
    {
        // An empty view answers every getter with its default, an empty value or a null node, and
        // never with an error.
        QVERIFY(!view.Exists());
        QCOMPARE(view.GetRawString(QStringLiteral("a"), kDefault), kDefault);
        QCOMPARE(view.GetInteger(QStringLiteral("a"), 3), 3);
        QCOMPARE(view.GetURLDecodedString(QStringLiteral("a"), kDefault, false), kDefault);
        QVERIFY(!view.HasValue(QStringLiteral("a")));
        QVERIFY(view.GetArray(QString(), QStringLiteral("a"), false, false).isEmpty());
        QVERIFY(view.GetRawStrings(QStringLiteral("a")).isEmpty());
        QVERIFY(!view.GetNode(QString()));
        QVERIFY(!view.GetXMLData(QString()).Exists());
        QVERIFY(!view.GetXMLData(QStringLiteral("a")).Exists());
        QCOMPARE(view.GetElementName(), QString());
        QCOMPARE(view.ToString(), QString());
        QCOMPARE(view.GetAttribute(QStringLiteral("a"), kDefault), kDefault);
    }
};

QTEST_GUILESS_MAIN(TestXMLData)
#include "tst_xmldata.moc"
