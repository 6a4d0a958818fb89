// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/TaggedText.h"
#include "platform/text/LineEnds.h"
#include "platform/text/TextEncoding.h"

#include <QTest>

class TestTextEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keep turns only CR LF pairs into LF; MakeLf also turns each lone CR into LF.
    void lineEndsBecomeLf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keepingLoneCr");
        QTest::addColumn<QString>("lf");
        QTest::newRow("none") << QStringLiteral("a b") << QStringLiteral("a b") << QStringLiteral("a b");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n") << QStringLiteral("a\nb\n");
        QTest::newRow("lone CR") << QStringLiteral("a\rb\r") << QStringLiteral("a\rb\r") << QStringLiteral("a\nb\n");
        // In "\r\r\n" the first CR is lone: Keep leaves it and turns the pair into LF, giving
        // "\r\n", while MakeLf gives two LFs.
        QTest::newRow("CR CR LF") << QStringLiteral("\r\r\n") << QStringLiteral("\r\n") << QStringLiteral("\n\n");
        // A CR after an LF is not paired backwards; it stays a lone CR.
        QTest::newRow("LF CR") << QStringLiteral("\n\r") << QStringLiteral("\n\r") << QStringLiteral("\n\n");
    }
    void lineEndsBecomeLf()
    {
        QFETCH(QString, text);
        QFETCH(QString, keepingLoneCr);
        QFETCH(QString, lf);
        // makeLf changes its argument in place, so each mode works on its own copy of the text.
        QString kept = text;
        LineEnds::makeLf(kept, LineEnds::LoneCr::Keep);
        QCOMPARE(kept, keepingLoneCr);
        QString made = text;
        LineEnds::makeLf(made, LineEnds::LoneCr::MakeLf);
        QCOMPARE(made, lf);
    }

    void namesAreStandardised_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // fromName matches aliases and case, and name() returns the standard spelling.
        QTest::newRow("utf8 lower") << "utf8" << "UTF-8";
        QTest::newRow("latin1 alias") << "latin1" << "ISO-8859-1";
        QTest::newRow("cp1252") << "cp1252" << "windows-1252";
        QTest::newRow("mac roman") << "macintosh" << "macintosh";
        // "UTF-16" names no byte order and keeps that name, unlike the explicit UTF-16LE row.
        QTest::newRow("utf-16 keeps no order") << "utf-16" << "UTF-16";
        QTest::newRow("utf-16le") << "UTF-16LE" << "UTF-16LE";
    }
    void namesAreStandardised()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(TextEncoding::fromName(given).name(), expected);
        // Every name in this table must also convert, not just be recognised.
        QVERIFY(TextEncoding::fromName(given).canConvert());
    }

    void roundTripsThroughLegacyEncodings_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("latin1") << "ISO-8859-1" << QStringLiteral("caf\u00e9") << QByteArray("caf\xe9");
        QTest::newRow("windows-1252 euro") << "windows-1252" << QStringLiteral("\u20ac5") << QByteArray("\x80" "5");
        QTest::newRow("mac roman") << "macintosh" << QStringLiteral("\u00e9t\u00e9") << QByteArray("\x8et\x8e");
        QTest::newRow("utf-16be") << "UTF-16BE" << QStringLiteral("A\u00e9") << QByteArray("\0A\0\xe9", 4);
        QTest::newRow("koi8-r") << "KOI8-R" << QStringLiteral("\u0434\u0430") << QByteArray("\xc4\xc1");
    }
    void roundTripsThroughLegacyEncodings()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const TextEncoding enc = TextEncoding::fromName(encoding);
        QCOMPARE(enc.encode(text).value_or(QByteArray("<none>")), bytes);
        QCOMPARE(enc.decode(bytes).value_or(QStringLiteral("<none>")), text);
    }

    void strictDecodingRejectsInvalidBytes()
    {
        // decode gives an empty optional on any invalid byte, while decodeLenient puts U+FFFD in
        // its place.
        QVERIFY(!TextEncoding::utf8().decode(QByteArray("\xff\xfe" "abc")).has_value());
        QVERIFY(TextEncoding::utf8().decode(QByteArray("abc")).has_value());
        QCOMPARE(TextEncoding::utf8().decodeLenient(QByteArray("a\xff")), QStringLiteral("a\ufffd"));
        // A sequence cut off at the end is invalid too, not silently dropped.
        QVERIFY(!TextEncoding::utf8().decode(QByteArray("caf\xc3")).has_value());
        QCOMPARE(TextEncoding::utf8().decodeLenient(QByteArray("caf\xc3")), QStringLiteral("caf\ufffd"));
        // Three bytes in UTF-16LE leave one byte over: the strict form fails, and the lenient form
        // decodes "a" and marks the odd byte.
        QVERIFY(!TextEncoding::utf16LE().decode(QByteArray("a\0b", 3)).has_value());
        QCOMPARE(TextEncoding::utf16LE().decodeLenient(QByteArray("a\0b", 3)), QStringLiteral("a\ufffd"));
        // A character Latin-1 has no byte for is not silently replaced.
        QVERIFY(!TextEncoding::latin1().encode(QStringLiteral("\u20ac")).has_value());
    }

    // A strict encoding holds every character or fails: none is skipped,
    // however invisible, and none comes back as another.
    void strictEncodingKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("text");
        // A null QByteArray() means encode must fail; a successful encoding would have to match
        // non-null bytes.
        QTest::addColumn<QByteArray>("bytes"); // null: no strict form
        // US-ASCII has no byte for the soft hyphen, the joiner or U+FEFF, so the whole encoding
        // fails instead of dropping them.
        QTest::newRow("US-ASCII, invisible characters")
            << "US-ASCII" << QStringLiteral("a\u00adb\u200dc\ufeff") << QByteArray();
        QTest::newRow("KOI8-R, zero-width joiner") << "KOI8-R" << QStringLiteral("\u0434\u200d\u0430") << QByteArray();
        QTest::newRow("Shift_JIS, soft hyphen") << "Shift_JIS" << QStringLiteral("\u65e5\u00ad") << QByteArray();
        QTest::newRow("UTF-8, unpaired surrogate") << "UTF-8" << QString(QChar(0xd800)) << QByteArray();
        QTest::newRow("UTF-16LE, unpaired surrogate") << "UTF-16LE" << QString(QChar(0xdc00)) << QByteArray();
        // Windows-1252 does have a byte for the soft hyphen, so this row succeeds.
        QTest::newRow("windows-1252 holds the soft hyphen")
            << "windows-1252" << QStringLiteral("a\u00adb") << QByteArray("a\xad" "b");
        QTest::newRow("Shift_JIS") << "Shift_JIS" << QStringLiteral("\u65e5") << QByteArray("\x93\xfa");
        // UTF-16LE encoding neither drops a leading U+FEFF nor adds a mark of its own: one
        // character gives two bytes, so four in all.
        QTest::newRow("UTF-16LE keeps a leading U+FEFF")
            << "UTF-16LE" << QStringLiteral("\ufeffa") << QByteArray("\xff\xfe" "a\0", 4);
    }
    void strictEncodingKeepsEveryCharacter()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> encoded = TextEncoding::fromName(encoding).encode(text);
        // Success must match the row exactly: bytes expected means encode succeeds, a null column
        // means it fails.
        QCOMPARE(encoded.has_value(), !bytes.isNull());
        if (encoded)
            QCOMPARE(*encoded, bytes);
    }

    // Bytes too few for one code unit still show that something was there,
    // and a surrogate without its partner is no character.
    void lenientDecodingMarksCutUnits_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-16LE, one byte") << "UTF-16LE" << QByteArray("a") << QStringLiteral("\ufffd");
        QTest::newRow("UTF-16BE, one byte") << "UTF-16BE" << QByteArray("a") << QStringLiteral("\ufffd");
        QTest::newRow("UTF-16, one byte") << "UTF-16" << QByteArray("a") << QStringLiteral("\ufffd");
        QTest::newRow("UTF-32LE, three bytes") << "UTF-32LE" << QByteArray("abc") << QStringLiteral("\ufffd");
        QTest::newRow("UTF-32BE, one byte") << "UTF-32BE" << QByteArray("a") << QStringLiteral("\ufffd");
        // Whole code units decode normally, and the cut-off one after them becomes a single
        // U+FFFD.
        QTest::newRow("UTF-16LE, a unit and a byte") << "UTF-16LE" << QByteArray("a\0b", 3) << QStringLiteral("a\ufffd");
        QTest::newRow("UTF-32LE, a unit and a byte")
            << "UTF-32LE" << QByteArray("a\0\0\0b", 5) << QStringLiteral("a\ufffd");
        // Empty input gives an empty string, and is the only row where the strict decode may
        // succeed.
        QTest::newRow("nothing") << "UTF-32LE" << QByteArray() << QString();
        // A lead surrogate as the last unit has no partner, so it becomes U+FFFD.
        QTest::newRow("UTF-16LE, lead surrogate at the end")
            << "UTF-16LE" << QByteArray("a\0\x3d\xd8", 4) << QStringLiteral("a\ufffd");
        QTest::newRow("UTF-16BE, trail surrogate alone")
            << "UTF-16BE" << QByteArray("\xdc\x00\0b", 4) << QStringLiteral("\ufffdb");
    }
    void lenientDecodingMarksCutUnits()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const TextEncoding enc = TextEncoding::fromName(encoding);
        QCOMPARE(enc.decodeLenient(bytes), text);
        // Every non-empty row holds a cut unit or a lone surrogate, so the strict decode must
        // fail.
        QVERIFY(!enc.decode(bytes).has_value() || bytes.isEmpty());
    }

    void unknownEncodingKeepsItsNameButCannotConvert()
    {
        // An unknown name still gives a non-null encoding that reports that name, but it cannot
        // convert, so both decode and encode return empty optionals.
        const TextEncoding unknown = TextEncoding::fromName(QStringLiteral("x-no-such-encoding"));
        QVERIFY(!unknown.isNull());
        QCOMPARE(unknown.name(), QStringLiteral("x-no-such-encoding"));
        QVERIFY(!unknown.canConvert());
        QVERIFY(!unknown.decode("abc").has_value());
        QVERIFY(!unknown.encode(QStringLiteral("abc")).has_value());
    }

    void nullEncodingIsUntagged()
    {
        // A default-constructed encoding and one made from an empty name are both null, and a null
        // encoding cannot convert.
        QVERIFY(TextEncoding().isNull());
        QVERIFY(TextEncoding::fromName(QString()).isNull());
        QVERIFY(!TextEncoding().canConvert());
        QCOMPARE(TaggedText::untagged("abc").toString(), QStringLiteral("abc"));
    }

    void systemDefaultReadsAnyByte()
    {
        // The system default converts and is not a Unicode form, so its lenient decode must read
        // every byte from 1 to 255.
        const TextEncoding system = TextEncoding::systemDefault();
        QVERIFY(system.canConvert());
        QVERIFY(!system.isUnicode());
        QByteArray all;
        for (int i = 1; i < 256; ++i)
            all.append(char(i));
        // Equal sizes mean one character per byte: no byte is dropped and none grows into more
        // than one character.
        QCOMPARE(system.decodeLenient(all).size(), all.size());
    }

    void taggedTextConverts()
    {
        // TaggedText pairs bytes with their encoding; convertedTo decodes them and encodes again,
        // so the Latin-1 é becomes two UTF-8 bytes.
        const TaggedText latin{QByteArray("caf\xe9"), TextEncoding::latin1()};
        const auto utf8 = latin.convertedTo(TextEncoding::utf8());
        QVERIFY(utf8.has_value());
        QCOMPARE(utf8->bytes, QByteArray("caf\xc3\xa9"));
        QCOMPARE(utf8->toString(), QStringLiteral("caf\u00e9"));
        // A euro sign has no Latin-1 byte, so the conversion gives an empty optional instead of a
        // replaced character.
        QVERIFY(!TaggedText::fromString(QStringLiteral("\u20ac")).convertedTo(TextEncoding::latin1()).has_value());
    }
};

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
