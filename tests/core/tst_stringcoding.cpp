// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StringCoding.h"

#include <QTest>

class TestStringCoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // EncodingToURL keeps ASCII letters, digits and -._~, and writes every other UTF-8 byte as %
    // with two upper-case hex digits. A blank becomes %20, not "+", and é becomes %C3%A9.
    void urlEncodingEscapesAllButUnreserved_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("blank") << "a b" << "a%20b";
        QTest::newRow("markup") << "<a href=\"x\">&</a>" << "%3Ca%20href%3D%22x%22%3E%26%3C%2Fa%3E";
        QTest::newRow("unreserved") << "AZaz09-._~" << "AZaz09-._~";
        QTest::newRow("plus and percent") << "1+1=2 100%" << "1%2B1%3D2%20100%25";
        QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("café €") << "caf%C3%A9%20%E2%82%AC";
        QTest::newRow("line end") << "a\r\nb" << "a%0D%0Ab";
        QTest::newRow("empty") << "" << "";
    }
    void urlEncodingEscapesAllButUnreserved()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(StringCoding::EncodingToURL(text), encoded);
        // Each row is also decoded back to UTF-8 and must give the original text.
        QCOMPARE(QString::fromUtf8(StringCoding::DecodingFromURL(encoded)), text);
    }

    // All 256 byte values go through encoding, and the output must be only printable ASCII without
    // blanks. Decoding must then return the exact original bytes, NUL and high bytes included.
    void everyByteSurvivesTheRoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QByteArray encoded = StringCoding::EncodingToURL(all);
        for (const char c : encoded)
            QVERIFY(c > 32 && c < 127);
        QCOMPARE(StringCoding::DecodingFromURL(encoded), all);
    }

    // DecodingFromURL turns only a "%" followed by two hex digits, in either case, into a byte. A
    // "+", a "%" with fewer than two digits and a "%" before non-hex characters are all copied
    // unchanged.
    void urlDecodingLeavesWhatIsNoEscape_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("plus stays plus") << QByteArray("a+b") << QByteArray("a+b");
        QTest::newRow("lower-case digits") << QByteArray("%c3%a9") << QByteArray("\xc3\xa9");
        QTest::newRow("percent at end") << QByteArray("100%") << QByteArray("100%");
        QTest::newRow("one digit at end") << QByteArray("%4") << QByteArray("%4");
        QTest::newRow("not hex") << QByteArray("%zz%4g") << QByteArray("%zz%4g");
        // Decoding is a single pass: "%25" becomes "%", and the "41" after it stays literal
        // instead of being decoded again into "A".
        QTest::newRow("escaped percent") << QByteArray("%2541") << QByteArray("%41");
        // The decoded NUL is kept as a real byte, so the result is three bytes long.
        QTest::newRow("NUL byte") << QByteArray("a%00b") << QByteArray("a\0b", 3);
    }
    void urlDecodingLeavesWhatIsNoEscape()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, decoded);
        QCOMPARE(StringCoding::DecodingFromURL(encoded), decoded);
    }

    // DecodingFromHTML replaces known named references (Latin-1, Greek and symbols) and numeric
    // ones in decimal or in hex with x or X; code points above FFFF come out as surrogate pairs.
    // Unknown names, names in the wrong case such as &AMP;, references without a ";" and numbers
    // that are not valid characters (0, surrogates, above 10FFFF, negative or empty) stay as
    // written.
    void htmlReferences_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << "&lt;b&gt; &amp; &quot;x&quot; &apos;" << "<b> & \"x\" '";
        QTest::newRow("Latin-1 ends") << "&nbsp;&yuml;&iexcl;" << QStringLiteral("\u00a0\u00ff\u00a1");
        QTest::newRow("letters") << "&Eacute;&eacute;&szlig;&THORN;" << QStringLiteral("ÉéßÞ");
        QTest::newRow("Greek") << "&Omega;&omega;&Sigma;&sigmaf;&Rho;" << QStringLiteral("ΩωΣςΡ");
        QTest::newRow("symbols") << "&euro;&mdash;&hellip;&trade;&hearts;&rang;"
                                 << QStringLiteral("€—…™♥\u232a");
        QTest::newRow("decimal") << "&#65;&#8364;&#128512;" << QStringLiteral("A€😀");
        QTest::newRow("hexadecimal") << "&#x41;&#X20AC;&#x1f600;" << QStringLiteral("A€😀");
        QTest::newRow("unknown name") << "&bogus; &AMP;" << "&bogus; &AMP;";
        QTest::newRow("no semicolon") << "fish & chips &amp" << "fish & chips &amp";
        QTest::newRow("not a character") << "&#0;&#xD800;&#x110000;&#-5;&#x;" << "&#0;&#xD800;&#x110000;&#-5;&#x;";
        // The first "&" starts no valid reference and stays, the "&amp;" after it is decoded, and
        // the final ";" is plain text.
        QTest::newRow("ampersand before reference") << "&&amp;;" << "&&;";
        QTest::newRow("semicolon too far") << "&abcdefghijk; &abcdefghij;" << "&abcdefghijk; &abcdefghij;";
        // The ";" is looked for only as far as a reference can reach.
        const QString ampersands(2 << 20, u'&');
        QTest::newRow("2 MB of ampersands") << ampersands << ampersands;
        QTest::newRow("2 MB of ampersands, then a reference")
            << ampersands + QStringLiteral("&lt;") << ampersands + QStringLiteral("<");
    }
    void htmlReferences()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(StringCoding::DecodingFromHTML(html), text);
    }

    // Color2Integer packs red, green and blue as 0xRRGGBB and drops alpha. Integer2Color ignores
    // the top byte (0xFF here) and always gives an opaque colour.
    void coloursAsIntegers()
    {
        QCOMPARE(StringCoding::Color2Integer(QColor(0x12, 0x34, 0x56)), 0x123456u);
        QCOMPARE(StringCoding::Color2Integer(QColor(0x12, 0x34, 0x56, 0x78)), 0x123456u);
        const QColor c = StringCoding::Integer2Color(0xFFAABBCCu);
        QCOMPARE(c, QColor(0xAA, 0xBB, 0xCC));
        QCOMPARE(c.alpha(), 255);
        QCOMPARE(StringCoding::Color2Integer(c), 0xAABBCCu);
    }
};

QTEST_GUILESS_MAIN(TestStringCoding)
#include "tst_stringcoding.moc"
