// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/TransferEncoding.h"

#include <QRandomGenerator>
#include <QTest>

using namespace TransferEncoding;

class TestTransferEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs raw bytes with their exact wire form; the runs of 74, 75 and 76 'a's probe
    // the 76-column line limit, where a soft break "=" takes the last column, so at most 75 data
    // characters can come before it.
    void quotedPrintableEncodes_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray a74(74, 'a');
        const QByteArray a75(75, 'a');
        const QByteArray a76(76, 'a');
        QTest::newRow("printable text stays") << QByteArray("Now's the time!") << QByteArray("Now's the time!");
        QTest::newRow("equals sign") << QByteArray("a=b") << QByteArray("a=3Db");
        QTest::newRow("eight-bit upper-case hex") << QByteArray("caf\xc3\xa9") << QByteArray("caf=C3=A9");
        // A blank right before a line end becomes =20, so a decoder that drops trailing blanks as
        // padding cannot lose it; the LF also becomes CR LF.
        QTest::newRow("blank before line end") << QByteArray("a \nb") << QByteArray("a=20\r\nb");
        QTest::newRow("tab at the end") << QByteArray("a\t") << QByteArray("a=09");
        QTest::newRow("inner blanks stay") << QByteArray("a b\tc") << QByteArray("a b\tc");
        QTest::newRow("LF and CR LF are hard breaks")
            << QByteArray("a\r\nb\nc\n") << QByteArray("a\r\nb\r\nc\r\n");
        // Only LF, alone or after CR, is a hard break; a CR without LF is an ordinary byte and is
        // escaped as =0D.
        QTest::newRow("lone CR is data") << QByteArray("a\rb") << QByteArray("a=0Db");
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a=00b");
        QTest::newRow("76 characters need no break") << a76 << a76;
        // 77 characters do not fit on one line: 75 'a's plus the soft "=" fill 76 columns, and the
        // last "aa" starts the next line.
        QTest::newRow("77 characters break after 75") << a76 + "a" << a75 + "=\r\naa";
        // The escape =3D takes three columns, and 74 + 3 = 77 is over the limit, so the line
        // breaks after 74 and the whole escape moves to the next line.
        QTest::newRow("escape is never split") << a74 + "=" << a74 + "=\r\n=3D";
        // 73 + 3 = 76 fits exactly, and the input ends there, so no soft break is needed.
        QTest::newRow("escape may end a 76 line") << QByteArray(73, 'a') + "=" << QByteArray(73, 'a') + "=3D";
        // The blank lands at column 75 and is followed by the soft "=", so it is not trailing and
        // stays a literal space.
        QTest::newRow("blank before a soft break stays literal")
            << a74 + " bb" << a74 + " =\r\nbb";
        // The final blank is trailing, so it must become =20; 75 + 3 = 78 is too long, so the
        // break comes after 75 and =20 opens the next line.
        QTest::newRow("trailing blank at 76 is encoded on the next line")
            << a75 + " " << a75 + "=\r\n=20";
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void quotedPrintableEncodes()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        // With no line-end argument, hard and soft breaks are written as CR LF.
        QCOMPARE(encodeQuotedPrintable(QByteArrayView(input)), expected);
    }

    void quotedPrintableLineEndAndTextForm()
    {
        // The second argument chooses the line end written for every break.
        QCOMPARE(encodeQuotedPrintable(QByteArrayView("a \nb"), "\n"), QByteArray("a=20\nb"));
        // The text overload encodes the string as UTF-8 first and returns text; é is the UTF-8
        // pair C3 A9.
        QCOMPARE(encodeQuotedPrintable(QStringView(u"\u00e9t\u00e9")), QStringLiteral("=C3=A9t=C3=A9"));
    }

    // Random bytes full of the awkward ones come back unchanged (LF turned
    // into CR LF, which is what a hard break is on the wire), and no output
    // line is longer than 76 characters.
    void quotedPrintableRoundTrips()
    {
        // A fixed seed draws the same inputs on every run, so any failure can be reproduced.
        QRandomGenerator random(20240611);
        const char awkward[] = {' ', '\t', '=', '\r', '\n', '.', 'a', '\xff', '\0'};
        for (int round = 0; round < 300; ++round) {
            QByteArray input;
            const int length = random.bounded(400);
            for (int i = 0; i < length; ++i)
                input.append(random.bounded(3) == 0 ? char(random.bounded(256))
                                                    : awkward[random.bounded(int(sizeof awkward))]);
            const QByteArray encoded = encodeQuotedPrintable(QByteArrayView(input));
            for (const QByteArray &line : encoded.split('\n')) {
                // Splitting on LF leaves each CR at the end of its piece, so the limit here is 77.
                QVERIFY2(line.size() <= 77, line.constData()); // 76 plus the CR
                // No encoded line may end in a raw blank or tab just before its break.
                QVERIFY(!line.endsWith(" \r") && !line.endsWith("\t\r"));
            }
            QByteArray expected = input;
            // CR LF is first folded into LF, then every LF becomes CR LF, so a lone CR stays as it
            // is and no CR CR LF appears; for example "a\r\nb\n" becomes "a\nb\n" and then
            // "a\r\nb\r\n".
            expected.replace("\r\n", "\n").replace('\n', "\r\n");
            QCOMPARE(decodeQuotedPrintable(encoded), expected);
        }
    }

    void quotedPrintableDecodesLeniently_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("soft break") << QByteArray("ab=\r\ncd") << QByteArray("abcd");
        // Blanks between "=" and the line end still make a soft break.
        QTest::newRow("soft break with blanks after it") << QByteArray("ab= \t\r\ncd") << QByteArray("abcd");
        QTest::newRow("soft break with LF") << QByteArray("ab=\ncd") << QByteArray("abcd");
        QTest::newRow("lower-case hex") << QByteArray("caf=e9") << QByteArray("caf\xe9");
        // "=" followed by something that is not hex passes through unchanged.
        QTest::newRow("not hex stays") << QByteArray("a=G1b") << QByteArray("a=G1b");
        // Blanks before a line end are dropped, while the line end itself is kept as it is,
        // whether LF or CR LF.
        QTest::newRow("transport padding dropped") << QByteArray("a  \r\nb\t\n") << QByteArray("a\r\nb\n");
        // A dangling "=" at the very end of input is dropped.
        QTest::newRow("equals at the very end") << QByteArray("a=") << QByteArray("a");
        // "=4" followed by CR is not a full escape, so all of it is kept literally.
        QTest::newRow("half escape at line end") << QByteArray("a=4\r\nb") << QByteArray("a=4\r\nb");
    }
    void quotedPrintableDecodesLeniently()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(decodeQuotedPrintable(input), expected);
    }

    // RFC 4648 section 10.
    void base64TestVectors_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
        QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
        QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
        QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
        QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
        QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    }
    void base64TestVectors()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, encoded);
        // Both directions are checked against the same vector.
        QCOMPARE(encodeBase64Lines(plain), encoded);
        QCOMPARE(decodeBase64(encoded), plain);
    }

    void base64LinesAre76Characters()
    {
        QByteArray bytes;
        // 1000 bytes make 334 groups of four characters, which is 1336 characters: 17 full lines
        // of 76 and a last line of 44.
        for (int i = 0; i < 1000; ++i)
            bytes.append(char(i * 7));
        const QByteArray encoded = encodeBase64Lines(bytes);
        QVERIFY(!encoded.endsWith("\r\n"));
        const QList<QByteArray> lines = encoded.split('\n');
        for (int i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines[i].size(), 77); // 76 and the CR
        QVERIFY(lines.last().size() <= 76);
        QCOMPARE(decodeBase64(encoded), bytes);
        // With width 76 and LF line ends, the first line is exactly 76 characters with no CR.
        QCOMPARE(encodeBase64Lines(bytes, 76, "\n").split('\n').first().size(), 76);
    }

    void base64DecodesLeniently_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        // Whitespace and characters outside the alphabet are skipped.
        QTest::newRow("blanks and junk") << QByteArray(" Zm9v\r\n Ym Fy !") << QByteArray("foobar");
        // "Yg" carries 12 bits, which is enough for one byte, "b".
        QTest::newRow("missing padding") << QByteArray("Zm9vYg") << QByteArray("foob");
        // Padding closes a group but does not stop decoding: "Zg==" gives "f" and "Zm8=" gives
        // "fo".
        QTest::newRow("padded runs one after another") << QByteArray("Zg==Zm8=") << QByteArray("ffo");
        // A single leftover character carries only 6 bits, less than a byte, so it adds nothing
        // after "foo".
        QTest::newRow("lone last character") << QByteArray("Zm9vY") << QByteArray("foo");
    }
    void base64DecodesLeniently()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(decodeBase64(input), expected);
    }

    // toCrlf turns LF and lone CR into CR LF and keeps existing CR LF; crlfToLf turns only the CR
    // LF pair into LF.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("crlf");
        QTest::addColumn<QByteArray>("lf");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n");
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << QByteArray("a\r\nb") << QByteArray("a\nb");
        QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb") << QByteArray("a\rb");
        // LF then CR are two separate breaks for toCrlf, while crlfToLf finds no CR LF pair and
        // leaves them.
        QTest::newRow("LF CR") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb") << QByteArray("a\n\rb");
        // The first CR is lone and the second pairs with LF, so toCrlf gives two CR LFs and
        // crlfToLf keeps the first CR.
        QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QByteArray("\r\n\r\n") << QByteArray("\r\n");
        QTest::newRow("no line end") << QByteArray("abc") << QByteArray("abc") << QByteArray("abc");
        // A CR at the very end is also lone and becomes CR LF.
        QTest::newRow("ends in a lone CR") << QByteArray("a\nb\r") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\r");
    }
    void lineEnds()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, crlf);
        QFETCH(QByteArray, lf);
        QCOMPARE(toCrlf(input), crlf);
        QCOMPARE(crlfToLf(input), lf);
    }

    // Clean means every byte is in 1 to 127 and no line between breaks is longer than 998
    // characters.
    void sevenBitCleanliness_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("clean");
        QTest::newRow("ASCII lines") << QByteArray("abc\r\ndef\n") << true;
        QTest::newRow("8-bit byte") << QByteArray("caf\xe9") << false;
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << false;
        QTest::newRow("998 characters") << QByteArray(998, 'a') << true;
        // One character over the 998 limit.
        QTest::newRow("999 characters") << QByteArray(999, 'a') << false;
        QTest::newRow("long but broken") << QByteArray(900, 'a') + "\n" + QByteArray(900, 'a') << true;
        // A lone CR also breaks a line for the length limit.
        QTest::newRow("long but broken by a lone CR") << QByteArray(900, 'a') + "\r" + QByteArray(900, 'a') << true;
        QTest::newRow("8-bit byte deep inside") << QByteArray(21, 'a') + "\x80" + QByteArray(10, 'a') << false;
        QTest::newRow("NUL deep inside") << QByteArray(13, 'a') + QByteArray(1, '\0') + QByteArray(10, 'a') << false;
        // All bytes from 1 to 127, CR and LF among them.
        QTest::newRow("every ASCII byte but NUL") << [] {
            QByteArray all;
            for (int byte = 1; byte < 128; ++byte)
                all += char(byte);
            return all;
        }() << true;
    }
    void sevenBitCleanliness()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, clean);
        QCOMPARE(isSevenBitClean(input), clean);
    }
};

QTEST_GUILESS_MAIN(TestTransferEncoding)
#include "tst_transferencoding.moc"
