// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/TaggedText.h"
#include "platform/text/TextEncoding.h"

#include <QTest>

class TestTextEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesAreStandardised_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf8 lower") << "utf8" << "UTF-8";
        QTest::newRow("latin1 alias") << "latin1" << "ISO-8859-1";
        QTest::newRow("cp1252") << "cp1252" << "windows-1252";
        QTest::newRow("mac roman") << "macintosh" << "macintosh";
        QTest::newRow("utf-16 keeps no order") << "utf-16" << "UTF-16";
        QTest::newRow("utf-16le") << "UTF-16LE" << "UTF-16LE";
    }
    void namesAreStandardised()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(TextEncoding::fromName(given).name(), expected);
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
        QVERIFY(!TextEncoding::utf8().decode(QByteArray("\xff\xfe" "abc")).has_value());
        QVERIFY(TextEncoding::utf8().decode(QByteArray("abc")).has_value());
        QCOMPARE(TextEncoding::utf8().decodeLenient(QByteArray("a\xff")), QStringLiteral("a\ufffd"));
        // A sequence cut off at the end is invalid too, not silently dropped.
        QVERIFY(!TextEncoding::utf8().decode(QByteArray("caf\xc3")).has_value());
        QCOMPARE(TextEncoding::utf8().decodeLenient(QByteArray("caf\xc3")), QStringLiteral("caf\ufffd"));
        QVERIFY(!TextEncoding::utf16LE().decode(QByteArray("a\0b", 3)).has_value());
        QCOMPARE(TextEncoding::utf16LE().decodeLenient(QByteArray("a\0b", 3)), QStringLiteral("a\ufffd"));
        // A character Latin-1 has no byte for is not silently replaced.
        QVERIFY(!TextEncoding::latin1().encode(QStringLiteral("\u20ac")).has_value());
    }

    void unknownEncodingKeepsItsNameButCannotConvert()
    {
        const TextEncoding unknown = TextEncoding::fromName(QStringLiteral("x-no-such-encoding"));
        QVERIFY(!unknown.isNull());
        QCOMPARE(unknown.name(), QStringLiteral("x-no-such-encoding"));
        QVERIFY(!unknown.canConvert());
        QVERIFY(!unknown.decode("abc").has_value());
        QVERIFY(!unknown.encode(QStringLiteral("abc")).has_value());
    }

    void nullEncodingIsUntagged()
    {
        QVERIFY(TextEncoding().isNull());
        QVERIFY(TextEncoding::fromName(QString()).isNull());
        QVERIFY(!TextEncoding().canConvert());
        QCOMPARE(TaggedText::untagged("abc").toString(), QStringLiteral("abc"));
    }

    void systemDefaultReadsAnyByte()
    {
        const TextEncoding system = TextEncoding::systemDefault();
        QVERIFY(system.canConvert());
        QVERIFY(!system.isUnicode());
        QByteArray all;
        for (int i = 1; i < 256; ++i)
            all.append(char(i));
        QCOMPARE(system.decodeLenient(all).size(), all.size());
    }

    void taggedTextConverts()
    {
        const TaggedText latin{QByteArray("caf\xe9"), TextEncoding::latin1()};
        const auto utf8 = latin.convertedTo(TextEncoding::utf8());
        QVERIFY(utf8.has_value());
        QCOMPARE(utf8->bytes, QByteArray("caf\xc3\xa9"));
        QCOMPARE(utf8->toString(), QStringLiteral("caf\u00e9"));
        QVERIFY(!TaggedText::fromString(QStringLiteral("\u20ac")).convertedTo(TextEncoding::latin1()).has_value());
    }
};

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
