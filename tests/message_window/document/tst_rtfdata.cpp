// SPDX-License-Identifier: GPL-3.0-or-later
#include "document_helper.h"
#include "message_window/document/RTFData.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// Registers StyledBody with the meta-type system, so that it can serve as a QTest data column and
// be read back with QFETCH in writtenTextReadsBackUnchanged.
Q_DECLARE_METATYPE(StyledBody)

namespace {

// Runs as "text|font|size|#rrggbb|biu" and the alignments, for comparisons
// that show what differs.
QStringList describe(const StyledBody &body)
{
    // Each run gives one line. A run with no style flags ends in a bare "|", as in "Hello
    // |Helvetica|12|#000000|".
    QStringList lines;
    for (const StyleRun &run : body.runs()) {
        // The two-argument arg fills %1 and %2 in one pass. The last arg fills %5 to %7 from the
        // flags, so a bold italic run ends in "bi".
        lines.append(QStringLiteral("%1|%2|%3|%4|%5%6%7")
                         .arg(run.Text, run.Font)
                         .arg(run.Size)
                         .arg(run.TextColor.name())
                         .arg(run.Bold ? "b" : "", run.Italic ? "i" : "", run.Underline ? "u" : ""));
    }
    // Holds one alignment code per paragraph. A body of two paragraphs centred and right-aligned
    // gives "alignments 2,3".
    QStringList codes;
    for (const qint32 code : body.alignments())
        codes.append(QString::number(code));
    lines.append(QStringLiteral("alignments ") + codes.join(u','));
    return lines;
}

// Appends the pieces in order. Alignment i goes to paragraph i, so {0, 1, 3, 2, 3} covers the five
// paragraphs of "default\nleft\n\ncentre\nright". Paragraphs beyond the list are left untouched.
StyledBody body(const QList<std::pair<QString, StyleRun>> &pieces, const QList<qint32> &alignments = {})
{
    StyledBody result;
    for (const auto &[text, style] : pieces)
        result.append(text, style);
    for (qsizetype i = 0; i < alignments.size(); ++i)
        result.setAlignment(i, alignments.at(i));
    return result;
}

const StyleRun kPlain = makeStyle(QStringLiteral("Helvetica"), 12);

// Reads a file under QM_TEST_DATA_DIR, which the build must define. An unreadable file aborts the
// whole run through qFatal, rather than failing a single row.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(QM_TEST_DATA_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The fixture %s cannot be read.", name);
    return file.readAll();
}

} // namespace

class TestRTFData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writtenTextReadsBackUnchanged_data()
    {
        QTest::addColumn<StyledBody>("original");
        QTest::newRow("styles, sizes and colours")
            << body({{"plain ", kPlain},
                     {"bold ", makeStyle("Helvetica", 12, Qt::black, true)},
                     {"italic ", makeStyle("Helvetica", 12, Qt::black, false, true)},
                     {"underlined ", makeStyle("Helvetica", 12, Qt::black, false, false, true)},
                     {"all ", makeStyle("Times New Roman", 10.5f, QColor(200, 16, 4), true, true, true)},
                     {"big", makeStyle("Courier", 72, QColor(0, 0, 255))},
                     {"small", makeStyle("Courier", 9, QColor(0, 0, 255))}});
        // The empty third paragraph still takes its own alignment code, 3.
        QTest::newRow("alignments and empty paragraphs")
            << body({{"default\nleft\n\ncentre\nright", kPlain}}, {0, 1, 3, 2, 3});
        // Mixes backslash, braces and tab with text outside ASCII. The font name also holds ';'
        // and braces, which delimit entries of an RTF font table.
        QTest::newRow("text outside ASCII and RTF's own characters")
            << body({{"Zoë – 中文 😀 \\ {braces} \ttab ~", kPlain},
                     {"x", makeStyle(QStringLiteral("Ünïcode Sans; {Bold}"), 14)}});
        // The literal is split because a \x escape takes every hex digit that follows. "\x01b"
        // would be one character, and 'c' and 'd' are hex digits too.
        QTest::newRow("control characters") << body({{QStringLiteral("a\x01"
                                                                     "b\x1f"
                                                                     "c\x7f"
                                                                     "d"),
                                                      kPlain}});
        // A leading and a trailing newline make three paragraphs, the first and last empty, so
        // three alignment codes are given.
        QTest::newRow("breaks at both ends") << body({{"\nmiddle\n", kPlain}}, {2, 3, 1});
        QTest::newRow("font without a name") << body({{"x", makeStyle(QString(), 12)}});
        QTest::newRow("tab in a font name") << body({{"x", makeStyle(QStringLiteral("Hel\tvetica"), 12)}});
        QTest::newRow("empty") << StyledBody();
        // A body with no text still has one paragraph, as randomBytesNeverBreakTheReader asserts
        // (newlines + 1), so it can still carry one alignment.
        QTest::newRow("empty, centred") << body({}, {2});
    }

    void writtenTextReadsBackUnchanged()
    {
        QFETCH(StyledBody, original);
        const QByteArray rtf = RTFData::fromStyledBody(original);
        // Every written byte must be 7-bit, so any text outside ASCII must come out escaped. On
        // failure the whole RTF is printed.
        for (const char c : rtf)
            QVERIFY2(uchar(c) < 0x80, rtf.constData());
        // Comparing described lines instead of bodies makes a mismatch show which run or alignment
        // differs.
        QCOMPARE(describe(RTFData::toStyledBody(rtf)), describe(original));
    }

    void commonRtfIsRead_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("expected");
        // \fs24 gives size 12, so sizes are read in half points. \cf2 picks the second colortbl
        // entry (251, 0, 7), which is #fb0007. A backslash before a newline ends a paragraph. \qc
        // and \qr give alignments 2 and 3.
        QTest::newRow("a word processor's text")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
                          "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
                          "\\f1\\froman\\fcharset0 Times-Roman;}\n"
                          "{\\colortbl;\\red255\\green255\\blue255;\\red251\\green0\\blue7;}\n"
                          "{\\*\\expandedcolortbl;;\\csgenericrgb\\c100000\\c0\\c0;}\n"
                          "\\paperw11900\\paperh16840\\vieww11520\\viewh8400\\viewkind0\n"
                          "\\pard\\tx566\\tx1133\\pardirnatural\\qc\\partightenfactor0\n\n"
                          "\\f0\\fs24 \\cf0 Hello \\b bold\\b0  and \\cf2 red\\cf0 \\\n"
                          "\\pard\\pardirnatural\\qr\n"
                          "\\f1\\i caf\\'e9 \\u8364 ?}")
            << QStringList({"Hello |Helvetica|12|#000000|", "bold|Helvetica|12|#000000|b",
                            " and |Helvetica|12|#000000|", "red|Helvetica|12|#fb0007|", "\n|Helvetica|12|#000000|",
                            "café €|Times-Roman|12|#000000|i", "alignments 2,3"});
        // The \'xx bytes are decoded with code page 1251. \fs28 gives 14. The \* groups, \info and
        // \stylesheet add no text. The final \par adds a newline and a second paragraph.
        QTest::newRow("a code page, groups in the font table, skipped destinations")
            << QByteArray("{\\rtf1\\adeflang1025\\ansi\\ansicpg1251\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset204"
                          "\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}}\n"
                          "{\\*\\generator Riched20 10.0.19041}{\\info{\\title Test}{\\author X}}"
                          "{\\stylesheet{\\s0 Normal;}}\n"
                          "\\pard\\plain \\f0\\fs28 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\ul world\\ulnone !\\par\n}")
            << QStringList({"Привет |Times New Roman|14|#000000|", "world|Times New Roman|14|#000000|u",
                            "!\n|Times New Roman|14|#000000|", "alignments 0,0"});
        // The same byte \'b9 reads differently under f1's \fcharset238 than under the document's
        // ansicpg1252.
        QTest::newRow("a font's own character set")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Arial CE;}}"
                          "\\f1 \\'b9\\f0 \\'b9}")
            << QStringList({"ą|Arial CE|12|#000000|", "¹|Arial|12|#000000|", "alignments 0"});
        // Three escapes and a literal 'e' give two characters: \'82\'a0 forms one, and \'83 with
        // 'e' the other.
        QTest::newRow("two-byte code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'82\\'a0\\'83e}")
            << QStringList({"あテ|MS Gothic|12|#000000|", "alignments 0"});
        QTest::newRow("Unicode fallbacks of every length")
            << QByteArray("{\\rtf1\\uc0 a\\u8212 b{\\uc2\\u8364 XYc}d\\u-3913 ?}")
            << QStringList({"a—b€cd\uf0b7?||12|#000000|", "alignments 0"});
        // \plain returns to the default font A, size 12 and no bold, while \qc stays. \par\pard
        // then gives the next paragraph alignment 0. \fs40 gives 20.
        QTest::newRow("plain and paragraph resets")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\deff0\\qc\\f1\\fs40\\b x\\plain y\\par\\pard z}")
            << QStringList({"x|B|20|#000000|b", "y\nz|A|12|#000000|", "alignments 2,0"});
        // Only \fldrslt text of the field is kept, and the picture is dropped. The space ends
        // \bin3, whose three bytes "}{x" are skipped. The \* group is dropped, but the unknown
        // \mystery group keeps its text.
        QTest::newRow("field results, pictures and binary data")
            << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} here"
                          "{\\pict\\pngblip 89504e47}.\\bin3 }{x!{\\*\\unknown secret}{\\mystery kept}}")
            << QStringList({"see link here.!kept||12|#000000|", "alignments 0"});
        // \line yields a newline and a second paragraph, hence two alignment codes.
        QTest::newRow("symbols and escapes")
            << QByteArray("{\\rtf1 \\lquote x\\rquote \\emdash \\~\\tab y\\{\\}\\\\\\line z\\-\\_}")
            << QStringList({"‘x’—\u00a0\ty{}\\\nz\u2011||12|#000000|", "alignments 0,0"});
        QTest::newRow("styles end with their group")
            << QByteArray("{\\rtf1 a{\\b\\i b{\\ul c}d}e\\ul f\\ul0 g}")
            << QStringList({"a||12|#000000|",
                            "b|"
                            "|12|#000000|bi",
                            "c||12|#000000|biu", "d||12|#000000|bi", "e||12|#000000|", "f||12|#000000|u",
                            "g||12|#000000|", "alignments 0"});
        // Leading spaces are skipped, and text after the closing brace is dropped.
        QTest::newRow("text after the document is ignored")
            << QByteArray("  {\\rtf1 in}out") << QStringList({"in||12|#000000|", "alignments 0"});
        // Input that does not open with an RTF group is taken as plain UTF-8 text. Its newline
        // makes a second paragraph.
        QTest::newRow("not RTF at all") << QByteArray("Grüße\nnot rtf {\\b}")
                                        << QStringList({"Grüße\nnot rtf {\\b}||12|#000000|", "alignments 0,0"});
    }

    void commonRtfIsRead()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(RTFData::toStyledBody(rtf)), expected);
    }

    // What is read once is what every later save writes: the second writing
    // of a text read back equals the first, and the font names and the text
    // are read as the rows give them.
    void readTextSettlesAfterOneSave_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QString>("text");
        QTest::newRow("tab in a font name, escaped")
            << fixture("rtf/font-name-tab.rtf") << QStringList{"Hel\tvetica"} << "x";
        QTest::newRow("tab in a font name, written as a word")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fnil Hel\\tab vetica;}}\\f0 x}") << QStringList{"Hel\tvetica"}
            << "x";
        QTest::newRow("tab in a font name, found by the fuzzer")
            << fixture("rtf/fuzzer-found-font-tab.rtf") << QStringList{"ÿÿÿ\tHelvetica"} << "v";
        QTest::newRow("NUL in a font name")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ar\\u0?ial\\'00;}}\\f0 x}") << QStringList{"Arial"} << "x";
        // -10000 and -9000 are 55536 (U+D8F0) and 56536 (U+DCD8), a high and a low surrogate. B
        // stands between them, so neither has a partner and each becomes U+FFFD.
        QTest::newRow("lone surrogates in a font name")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 A\\u-10000?B\\u-9000?;}}\\f0 x}") << QStringList{"A\ufffdB\ufffd"}
            << "x";
        QTest::newRow("lone surrogates in the text")
            << QByteArray("{\\rtf1 a\\u-10000?b\\u-9000?c\\u-10000?}") << QStringList{""} << "a\ufffdb\ufffdc\ufffd";
        // -10179 and -8704 are U+D83D and U+DE00. They are joined into one character across the
        // group boundary.
        QTest::newRow("a surrogate pair split by a group")
            << QByteArray("{\\rtf1 a{\\u-10179?}\\u-8704?b}") << QStringList{""} << "a😀b";
        // \b splits the halves into two runs, hence two font entries. Each half is alone and is
        // replaced.
        QTest::newRow("a surrogate pair split by a style")
            << QByteArray("{\\rtf1 a\\u-10179?\\b\\u-8704?b}") << QStringList{"", ""} << "a\ufffd\ufffdb";
    }

    void readTextSettlesAfterOneSave()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, fonts);
        QFETCH(QString, text);
        const StyledBody read = RTFData::toStyledBody(rtf);
        QStringList readFonts;
        for (const StyleRun &run : read.runs())
            readFonts.append(run.Font);
        QCOMPARE(readFonts, fonts);
        QCOMPARE(read.text(), text);
        // The second write of the re-read body must match the first byte for byte.
        const QByteArray first = RTFData::fromStyledBody(read);
        const StyledBody again = RTFData::toStyledBody(first);
        QCOMPARE(describe(again), describe(read));
        QCOMPARE(RTFData::fromStyledBody(again), first);
    }

    void hostileInputBecomesSomeText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // 100000 nested groups around "x". The expected "xy" requires "y" to be read after they
        // all close.
        const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "y}";
        QByteArray styledDeep = "{\\rtf1 ";
        for (int i = 0; i < 1000; ++i)
            styledDeep += "{\\b ";
        styledDeep += "x" + QByteArray(1000, '}') + "y}";
        QTest::newRow("nesting far beyond the limit") << deep << "xy";
        QTest::newRow("styled nesting beyond the limit") << styledDeep << "xy";
        // The surplus closing braces end the document, so "b" is dropped like any text after it.
        QTest::newRow("more groups closed than opened") << QByteArray("{\\rtf1 a}}}b") << "a";
        QTest::newRow("never closed") << QByteArray("{\\rtf1 {\\b a") << "a";
        QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
        // A \' without hex digits leaves the letters that follow as text.
        QTest::newRow("escape without digits") << QByteArray("{\\rtf1 a\\'zq\\'") << "azq";
        QTest::newRow("numbers out of every range")
            << QByteArray("{\\rtf1\\fs999999999999999999 a\\u-99999999999999 b\\cf99999999999 c\\f-5 d\\uc999 "
                          "\\ansicpg-7 e\\'e9}")
            << "acde\u00e9";
        // A \bin count past the end consumes the rest of the input.
        QTest::newRow("binary data longer than the text") << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << "a";
        QTest::newRow("NUL bytes") << QByteArrayLiteral("{\\rtf1 a\0b\\'00c\\u0 ?}") << "abc";
        QTest::newRow("a control word too long to be one") << "{\\rtf1 \\" + QByteArray(100, 'a') + "7 x}"
                                                           << "x";
        QTest::newRow("unknown code page") << QByteArray("{\\rtf1\\ansicpg99999 \\'e9}") << "\u00e9";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("only the opening") << QByteArray("{\\rtf") << "";
    }

    void hostileInputBecomesSomeText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(RTFData::toStyledBody(rtf).text(), text);
    }

    void randomBytesNeverBreakTheReader()
    {
        // A fixed seed makes each run produce the same 200 inputs, so a failure can be repeated.
        QRandomGenerator random(20240607);
        const QByteArray alphabet = "{}\\'*;abcdefu0123456789- \n";
        for (int round = 0; round < 200; ++round) {
            QByteArray rtf = "{\\rtf1 ";
            for (int i = 0; i < 2000; ++i) {
                // Mostly RTF's own characters, some bytes of every value.
                rtf += random.bounded(4) == 0 ? char(random.bounded(256))
                                              : alphabet.at(random.bounded(int(alphabet.size())));
            }
            const StyledBody body = RTFData::toStyledBody(rtf);
            // The only check is that the body stays consistent: paragraphs are always newlines +
            // 1.
            QCOMPARE(body.paragraphCount(), body.text().count(QLatin1Char('\n')) + 1);
        }
    }
};

QTEST_MAIN(TestRTFData)
#include "tst_rtfdata.moc"
