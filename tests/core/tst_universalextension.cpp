// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FWDate.h"
#include "core/FWDictionary.h"
#include "core/GlobalLocalization.h"
#include "core/UniversalExtension.h"
#include "core/VariantKind.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/system/FWErrors.h"
#include "support/LogRecorder.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace UniversalExtension;

namespace {

// Default encoder flags write no byte-order mark, so the rows named "without mark" get bare UTF-16
// in the chosen byte order.
QByteArray utf16Bytes(const QString &text, QStringConverter::Encoding order)
{
    QStringEncoder encoder(order);
    return encoder.encode(text);
}

} // namespace

// Qt Test runs each private slot as a test case; a slot ending in _data fills a table of rows, and
// the slot of the same name without the suffix runs once per row, reading the columns with QFETCH.
class TestUniversalExtension : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every other slot. A German default locale gives QLocale() a decimal comma
    // and point grouping, so any helper that fell back on the default locale would fail the
    // C-locale "stored" column.
    void initTestCase()
    {
        // Stored values must not follow the user's decimal comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void integerLists()
    {
        QCOMPARE(JoinIntegerArrayTVX({1, -2, 30}, QStringLiteral(", ")), QStringLiteral("1, -2, 30"));
        QCOMPARE(JoinIntegerArrayTVX({}, QStringLiteral(",")), QString());
        // A field that is not a number reads as 0 rather than being dropped, so the list keeps one
        // value per field.
        QCOMPARE(SplitIntegerArrayTVX(QStringLiteral("12,x,-3"), QStringLiteral(",")), (QList<qint32>{12, 0, -3}));
        // Empty fields count too, the trailing one included: "1,,2," splits into four fields and
        // gives {1, 0, 2, 0}.
        QCOMPARE(SplitIntegerArrayTVX(QStringLiteral("1,,2,"), QStringLiteral(",")), (QList<qint32>{1, 0, 2, 0}));
        QCOMPARE(SplitIntegerArrayTVX(QStringLiteral("7.9"), QStringLiteral(",")), (QList<qint32>{7}));
        QCOMPARE(SplitIntegerArrayTVX(QString(), QStringLiteral(",")), QList<qint32>());
        // With an empty separator the whole text is one field.
        QCOMPARE(SplitIntegerArrayTVX(QStringLiteral("4"), QString()), (QList<qint32>{4}));
        // Both ends of the qint32 range must survive a join and split; the minimum is written as
        // -2147483647 - 1 because the literal 2147483648 does not fit an int.
        const QList<qint32> values{0, -2147483647 - 1, 2147483647, 5};
        QCOMPARE(SplitIntegerArrayTVX(JoinIntegerArrayTVX(values, QStringLiteral(";")), QStringLiteral(";")), values);
    }

    void hexTexts()
    {
        // Padding brings the text to at least two digits: empty gives "00", one digit gains a
        // leading zero, and three digits are left alone.
        QCOMPARE(HexPadTVX(QString()), QStringLiteral("00"));
        QCOMPARE(HexPadTVX(QStringLiteral("A")), QStringLiteral("0A"));
        QCOMPARE(HexPadTVX(QStringLiteral("ABC")), QStringLiteral("ABC"));
        // Colours come out as uppercase RRGGBB: 255, 0, 10 gives FF, 00, 0A. Alpha is not written,
        // so a transparent black still reads 000000.
        QCOMPARE(ToHexTVX(QColor(255, 0, 10)), QStringLiteral("FF000A"));
        QCOMPARE(ToHexTVX(QColor(0, 0, 0, 0)), QStringLiteral("000000"));
        QCOMPARE(ToEnglishTVX(true), QStringLiteral("Yes"));
        QCOMPARE(ToEnglishTVX(false), QStringLiteral("No"));
    }

    void coloursAndStyleRunsCompare()
    {
        // Colour equality looks only at red, green and blue; alpha 255 against alpha 0 still
        // compares equal.
        QVERIFY(EqualToTVX(QColor(1, 2, 3, 255), QColor(1, 2, 3, 0)));
        QVERIFY(!EqualToTVX(QColor(1, 2, 3), QColor(1, 2, 4)));

        // In order: text, font, size, colour, then bold, italic and underline, the three flags the
        // lambdas below flip.
        StyleRun run{QStringLiteral("Hello"), QStringLiteral("Helvetica"), 12.0f, QColor(1, 2, 3), true, false, true};
        StyleRun other = run;
        other.Text = QStringLiteral("Other text");
        other.Font = QStringLiteral("HELVETICA");
        other.TextColor.setAlpha(10);
        // The run's text, the case of the font name and the colour's alpha take no part in the
        // comparison.
        QVERIFY(EqualToTVX(run, other));
        QVERIFY(!EqualToTVX(run, nullptr));

        // Copies the run, applies one change and reports whether the copy no longer compares
        // equal; each call below proves that one field counts.
        const auto differs = [&run](auto change) {
            StyleRun changed = run;
            change(changed);
            return !EqualToTVX(run, changed);
        };
        QVERIFY(differs([](StyleRun &r) { r.Font = QStringLiteral("Times"); }));
        QVERIFY(differs([](StyleRun &r) { r.Size = 12.5f; }));
        QVERIFY(differs([](StyleRun &r) { r.TextColor = QColor(1, 2, 4); }));
        QVERIFY(differs([](StyleRun &r) { r.Bold = false; }));
        QVERIFY(differs([](StyleRun &r) { r.Italic = true; }));
        QVERIFY(differs([](StyleRun &r) { r.Underline = false; }));
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<int>("decimals");
        // ToStringTVX without a locale must give this column even though the default locale is
        // German.
        QTest::addColumn<QString>("stored");  // C locale, the default
        QTest::addColumn<QString>("german");  // decimal comma, point groups
        // A whole value prints without grouping even when thousands are asked for.
        QTest::newRow("whole number ignores thousands") << 1234567.0 << true << -1 << "1234567" << "1234567";
        QTest::newRow("automatic decimals, grouped") << 1234.5 << true << -1 << "1,234.5" << "1.234,5";
        // Automatic decimals round to at most two places, then drop trailing zeros and the point:
        // 2.001 becomes 2.00, then "2".
        QTest::newRow("trailing point dropped") << 2.001 << false << -1 << "2" << "2";
        QTest::newRow("fixed decimals") << 3.0 << false << 2 << "3.00" << "3,00";
        QTest::newRow("two decimals at most") << 0.125 << false << -1 << "0.13" << "0,13";
        QTest::newRow("no decimals") << 2.6 << false << 0 << "3" << "3";
        // Any count below -1 gives no decimals here: 2.4 prints as "2".
        QTest::newRow("decimals below -1") << 2.4 << true << -5 << "2" << "2";
        // One decimal rounds .25 up to .3, and grouping applies to the integer part in both
        // locales.
        QTest::newRow("negative grouped") << -1234567.25 << true << 1 << "-1,234,567.3" << "-1.234.567,3";
        QTest::newRow("negative whole") << -42.0 << true << -1 << "-42" << "-42";
        QTest::newRow("zero") << 0.0 << true << -1 << "0" << "0";
        // Rounding to zero loses the sign: "0", not "-0".
        QTest::newRow("negative rounding to zero") << -0.001 << false << -1 << "0" << "0";
        // A value past the 32-bit range still prints as a whole number.
        QTest::newRow("seconds since 1904") << 3600000000.0 << true << -1 << "3600000000" << "3600000000";
        QTest::newRow("big fraction") << 123456789012.5 << false << -1 << "123456789012.5" << "123456789012,5";
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(bool, thousands);
        QFETCH(int, decimals);
        QFETCH(QString, stored);
        QFETCH(QString, german);
        // The default, the United States and the German calls must differ only in separators; the
        // first two share the stored column.
        QCOMPARE(ToStringTVX(value, thousands, decimals), stored);
        QCOMPARE(ToStringTVX(value, thousands, decimals, QLocale(QLocale::English, QLocale::UnitedStates)), stored);
        QCOMPARE(ToStringTVX(value, thousands, decimals, QLocale(QLocale::German, QLocale::Germany)), german);
    }

    void wordWrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString x72(72, u'x');
        // The width is 72 in wordWrap: a line of exactly 72 characters needs no break.
        QTest::newRow("exactly the width") << x72 << QStringList{x72};
        // The break comes after the space, which stays at the end of the first line: 59 letters
        // plus the space make 60, and the 13 letters move down.
        QTest::newRow("space at 60 of 73") << QString(59, u'a') + u' ' + QString(13, u'b')
                                           << QStringList{QString(59, u'a') + u' ', QString(13, u'b')};
        // A word longer than the width is never split inside.
        QTest::newRow("100 without space") << QString(100, u'z') << QStringList{QString(100, u'z')};
        // An over-long word runs past the width and breaks at the first space after it.
        QTest::newRow("80, space, 10") << QString(80, u'w') + u' ' + QString(10, u'v')
                                       << QStringList{QString(80, u'w') + u' ', QString(10, u'v')};
        // The space is the 72nd character, so the first line fills the width exactly.
        QTest::newRow("space exactly at the width") << QString(71, u'a') + u' ' + QString(5, u'b')
                                                    << QStringList{QString(71, u'a') + u' ', QString(5, u'b')};
        // After a break the words are filled again: "b" and "c" words with their spaces make 62
        // characters, and adding 30 more "d" would reach 92, so "d" starts a third line.
        QTest::newRow("words read again after a break")
            << QString(50, u'a') + u' ' + QString(30, u'b') + u' ' + QString(30, u'c') + u' ' + QString(30, u'd')
            << QStringList{QString(50, u'a') + u' ', QString(30, u'b') + u' ' + QString(30, u'c') + u' ',
                           QString(30, u'd')};
        // CRLF, lone CR and lone LF each become the line end passed in.
        QTest::newRow("line ends normalised") << "one\r\ntwo\rthree\nfour" << QStringList{"one", "two", "three", "four"};
        // Blank lines survive, and a final newline leaves an empty last line.
        QTest::newRow("empty lines kept") << "a\n\nb\n" << QStringList{"a", "", "b", ""};
        // Width counts characters: 70 plus two emoji is 72 characters but 74 UTF-16 units, and it
        // must stay on one line.
        QTest::newRow("characters, not UTF-16 units")
            << QString(70, u'e') + QStringLiteral("😀😀") << QStringList{QString(70, u'e') + QStringLiteral("😀😀")};
    }
    void wordWrap()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(WordWrapTVX(text, 72, QStringLiteral("\r\n")), lines.join(QStringLiteral("\r\n")));
    }

    // Words of 1 to 13 letters, (i * 7) % 13 + 1, never exceed the width, so every line must fit
    // within 40.
    void wrappedLinesStayWithinTheWidth()
    {
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QString((i * 7) % 13 + 1, QChar(u'a' + i % 26)) + u' ';
        const QStringList lines = WordWrapTVX(text, 40, QStringLiteral("\n")).split(u'\n');
        QVERIFY(lines.size() > 1);
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 40, qPrintable(line));
        // Joining the lines with nothing between them must rebuild the input, so wrapping only
        // inserts line ends and keeps every space.
        QCOMPARE(lines.join(QString()), text);
    }

    void settleEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // An empty name gives an untagged text; every row passes windows-1252 as the fallback.
        QTest::addColumn<QString>("encoding"); // empty: untagged
        QTest::addColumn<QString>("expected");
        const QByteArray withNul("ab\0cd", 5);
        // A tagged UTF-8 text keeps an embedded NUL, while the untagged path below drops it.
        QTest::newRow("tagged UTF-8 keeps NUL") << withNul << "UTF-8" << QString::fromUtf8(withNul);
        QTest::newRow("untagged loses NUL") << withNul << "" << "abcd";
        QTest::newRow("untagged UTF-8") << QByteArray("caf\xc3\xa9") << "" << QStringLiteral("café");
        // Invalid UTF-8 of odd length cannot be UTF-16, so the fallback reads byte E9 as é.
        QTest::newRow("Latin-1, odd length") << QByteArray("caf\xe9!") << "" << QStringLiteral("café!");
        // Even length: as UTF-16BE these bytes are two CJK characters.
        QTest::newRow("Latin-1, even length") << QByteArray("caf\xe9") << "" << QStringLiteral("café");
        // 93 and 94 are curly quotes only in windows-1252, so this row shows the fallback, not
        // Latin-1, does the decoding.
        QTest::newRow("Windows quotes") << QByteArray("\x93quoted\x94") << "" << QStringLiteral("“quoted”");
        // Untagged UTF-16 with no mark must still be recognised, in either byte order.
        QTest::newRow("UTF-16LE without mark")
            << utf16Bytes(QStringLiteral("Grüße aus Köln"), QStringConverter::Utf16LE) << ""
            << QStringLiteral("Grüße aus Köln");
        QTest::newRow("UTF-16BE without mark")
            << utf16Bytes(QStringLiteral("Grüße 東京"), QStringConverter::Utf16BE) << ""
            << QStringLiteral("Grüße 東京");
        // A leading FE FF marks big-endian and FF FE little-endian; the mark itself is not part of
        // the result.
        QTest::newRow("UTF-16BE with mark") << QByteArray("\xfe\xff\x67\x71\x4e\xac", 6) << ""
                                            << QStringLiteral("東京");
        QTest::newRow("UTF-16LE with mark") << QByteArray("\xff\xfe\x71\x67\xac\x4e", 6) << ""
                                            << QStringLiteral("東京");
        QTest::newRow("tagged Latin-1") << QByteArray("caf\xe9") << "ISO-8859-1" << QStringLiteral("café");
        // A tag with no converter behind it is handled as if the text had no tag.
        QTest::newRow("tag without converter read as untagged") << QByteArray("caf\xe9") << "x-no-such-encoding"
                                                                << QStringLiteral("café");
        // As UTF-16LE these six bytes are 'a', U+0000 and 'b'; the NUL is dropped, giving "ab".
        QTest::newRow("tagged UTF-16LE loses NUL") << QByteArray("a\0\0\0b\0", 6) << "UTF-16LE" << "ab";
        QTest::newRow("empty") << QByteArray() << "" << "";
    }
    void settleEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, expected);
        LogRecorder log;
        const TaggedText text{bytes, TextEncoding::fromName(encoding)};
        QCOMPARE(EnsureUTF8EncodingTVX(text, TextEncoding::fromName(QStringLiteral("windows-1252"))), expected);
        // Every row must settle its encoding without writing to the log.
        QCOMPARE(log.logLines(), QStringList());
    }

    // With an unusable fallback the invalid byte E9 becomes U+FFFD. The result loses the trailing
    // NUL, while the logged message keeps it after the text.
    void unsettledEncodingIsLogged()
    {
        LogRecorder log;
        const TaggedText text = TaggedText::untagged(QByteArray("caf\xe9\0", 5));
        const QString result = EnsureUTF8EncodingTVX(text, TextEncoding::fromName(QStringLiteral("x-no-such-encoding")));
        QCOMPARE(result, QStringLiteral("caf\ufffd"));
        QCOMPARE(log.logLines(),
                 QStringList{QStringLiteral("Failed to convert Text Encoding from Nil: caf\ufffd") + QChar(0)});
    }

    void urlTextDecoding()
    {
        // Percent escapes are decoded as UTF-8, and '+' stays a plus rather than becoming a space.
        QCOMPARE(DecodingFromURLTVX(QStringLiteral("a%20b%26%3C%3E%C3%A9+")), QStringLiteral("a b&<>é+"));
        // Escapes of 8-bit bytes come back as text too.
        QCOMPARE(DecodingFromURLTVX(QStringLiteral("caf%E9!")), QStringLiteral("café!"));
    }

    // Stored values are decoded straight from the parser's bytes; that road
    // must answer exactly what the text road answers.
    void urlDecodingFromBytesMatchesTheTextRoad_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain") << QByteArray("abc");
        QTest::newRow("escaped UTF-8") << QByteArray("%C3%A9t%C3%A9%20%E4%B8%AD");
        QTest::newRow("raw non-ASCII") << QByteArray("\xc3\xa9t\xc3\xa9 %41");
        QTest::newRow("escaped Latin-1") << QByteArray("%E9t%E9");
        QTest::newRow("escaped UTF-16") << QByteArray("h%00i%00");
        QTest::newRow("escaped NUL") << QByteArray("a%00b");
        QTest::newRow("malformed escapes and plus") << QByteArray("%zz%4+%");
        QTest::newRow("bytes that are not UTF-8") << QByteArray("caf\xe9 %41");
    }
    void urlDecodingFromBytesMatchesTheTextRoad()
    {
        QFETCH(QByteArray, stored);
        // The const char* overload must agree with the QString overload fed the same bytes read as
        // UTF-8, including malformed escapes and bytes that are not UTF-8.
        QCOMPARE(DecodingFromURLTVX(stored.constData()), DecodingFromURLTVX(QString::fromUtf8(stored)));
    }

    void duplicateCopiesNestedDictionaries()
    {
        const FWDictionary inner{{QStringLiteral("x"), 1}};
        const FWDate date = FWDate::fromFields(2015, 3, 7);
        const FWDictionary source{{QStringLiteral("inner"), QVariant::fromValue(inner)},
                                  {QStringLiteral("date"), QVariant::fromValue(date)},
                                  {QStringLiteral("list"), QVariant(QStringList{QStringLiteral("a")})},
                                  {QStringLiteral("nil"), QVariant()},
                                  {2, QStringLiteral("two")}};
        // The copy must match the source value for value, keep the key order and nest an equal
        // dictionary; keys may be text or numbers.
        const FWDictionary copy = DuplicateMeTVX(source);
        QCOMPARE(copy, source);
        QCOMPARE(copy.Keys(), source.Keys());
        QCOMPARE(copy.Value(QStringLiteral("inner")).value<FWDictionary>(), inner);
    }

    void duplicateRefusesOtherObjects()
    {
        const FWDictionary file{{QStringLiteral("file"), QVariant::fromValue(FolderItem(QStringLiteral("/tmp/x")))}};
        // A value of another object type, here a folder item, makes the copy throw, also when it
        // sits one dictionary deep.
        QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, DuplicateMeTVX(file));
        const FWDictionary nested{{QStringLiteral("outer"), QVariant::fromValue(file)}};
        QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, DuplicateMeTVX(nested));
    }

    void variantKinds_data()
    {
        QTest::addColumn<QVariant>("value");
        // Arrays add 4096 to their element's kind. Text and byte strings share 8, dictionaries and
        // folder items share 9, and a variant list counts as an array of 9.
        QTest::addColumn<int>("kind");
        QTest::newRow("nil") << QVariant() << 0;
        QTest::newRow("int") << QVariant(1) << 2;
        QTest::newRow("qlonglong") << QVariant(qlonglong(1)) << 3;
        QTest::newRow("float") << QVariant(1.0f) << 4;
        QTest::newRow("double") << QVariant(1.0) << 5;
        QTest::newRow("date") << QVariant::fromValue(FWDate()) << 7;
        QTest::newRow("text") << QVariant(QStringLiteral("a")) << 8;
        QTest::newRow("byte string") << QVariant(QByteArray("a")) << 8;
        QTest::newRow("dictionary") << QVariant::fromValue(FWDictionary()) << 9;
        QTest::newRow("file item") << QVariant::fromValue(FolderItem()) << 9;
        QTest::newRow("bool") << QVariant(true) << 11;
        QTest::newRow("colour") << QVariant(QColor(1, 2, 3)) << 16;
        QTest::newRow("text array") << QVariant(QStringList()) << 4096 + 8;
        QTest::newRow("int array") << QVariant::fromValue(QList<int>{1}) << 4096 + 2;
        QTest::newRow("double array") << QVariant::fromValue(QList<double>{1}) << 4096 + 5;
        QTest::newRow("variant array") << QVariant(QVariantList()) << 4096 + 9;
        QTest::newRow("dictionary array") << QVariant::fromValue(QList<FWDictionary>()) << 4096 + 9;
        QTest::newRow("date array") << QVariant::fromValue(QList<FWDate>()) << 4096 + 7;
    }
    void variantKinds()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QCOMPARE(VariantKind::of(value), kind);
    }

    void arrayValues()
    {
        // Anything that is not an array, text included, gives an empty list.
        QCOMPARE(ArrayValueTVX(QVariant()), QVariantList());
        QCOMPARE(ArrayValueTVX(QVariant(QStringLiteral("abc"))), QVariantList());
        QCOMPARE(ArrayValueTVX(QVariant(5)), QVariantList());

        const QVariantList ints = ArrayValueTVX(QVariant::fromValue(QList<int>{3, -4}));
        QCOMPARE(ints, (QVariantList{3, -4}));
        // Converted elements keep their own type; ints stay ints, not doubles.
        QCOMPARE(ints.at(0).typeId(), QMetaType::Int);
        QCOMPARE(ArrayValueTVX(QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})),
                 (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
        const QVariantList colours = ArrayValueTVX(QVariant::fromValue(QList<QColor>{QColor(1, 2, 3)}));
        QCOMPARE(colours.at(0).value<QColor>(), QColor(1, 2, 3));

        const FWDictionary one{{QStringLiteral("n"), 1}};
        const QVariantList dictionaries = ArrayValueTVX(QVariant::fromValue(QList<FWDictionary>{one, one}));
        QCOMPARE(dictionaries.size(), 2);
        QCOMPARE(dictionaries.at(1).value<FWDictionary>(), one);

        // A nested array becomes one element holding its converted values.
        const QVariantList nested = ArrayValueTVX(
            QVariant(QVariantList{1, QVariant::fromValue(QList<int>{2, 3}), QStringLiteral("x")}));
        QCOMPARE(nested.size(), 3);
        QCOMPARE(nested.at(1).toList(), (QVariantList{2, 3}));
    }

    void arrayOfOtherObjectsIsLogged()
    {
        LogRecorder log;
        const QList<FolderItem> files{FolderItem(QStringLiteral("/a")), FolderItem(QStringLiteral("/b"))};
        // Folder items are still copied into the list, but the conversion is logged as a failure.
        const QVariantList values = ArrayValueTVX(QVariant::fromValue(files));
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(1).value<FolderItem>(), files.at(1));
        QCOMPARE(log.logLines(), QStringList{QStringLiteral("Failed to convert variant to correct type.")});
    }

    void arrayDictionariesOnly()
    {
        const FWDictionary a{{QStringLiteral("a"), 1}};
        const FWDictionary b{{QStringLiteral("b"), 2}};
        const QVariant mixed(QVariantList{QVariant::fromValue(a), QStringLiteral("text"), 3, QVariant::fromValue(b)});
        // Only dictionary elements are kept, in their order; text and numbers are skipped.
        QCOMPARE(ArrayValueAsDictionariesTVX(mixed), (QList<FWDictionary>{a, b}));
        QCOMPARE(ArrayValueAsDictionariesTVX(QVariant()), QList<FWDictionary>());
        // A value that is not an array, even a dictionary, gives an empty list.
        QCOMPARE(ArrayValueAsDictionariesTVX(QVariant::fromValue(a)), QList<FWDictionary>());
    }

    void windowDimensionsBytes()
    {
        WindowDimensionsTVX frame;
        frame.Top = 1;
        frame.TopSet = true;
        frame.Left = -2;
        frame.Width = 0x01020304;
        frame.WidthSet = true;
        frame.Height = 600;
        const WindowDimensionsTVX before = frame;

        // Each field is four bytes then a one-byte set flag, 20 bytes in all; false means
        // big-endian. Top 1 with its flag gives 00000001 01, Left -2 gives fffffffe 00, and Height
        // 600 is 0x258.
        const QByteArray big = frame.StringValue(false);
        QCOMPARE(big, QByteArray::fromHex("0000000101"
                                          "fffffffe00"
                                          "0102030401"
                                          "0000025800"));
        // Writing the bytes must not change the frame.
        QCOMPARE(frame, before);
        // The little-endian form reverses each number's four bytes and leaves the flag bytes where
        // they were.
        QCOMPARE(frame.StringValue(true), QByteArray::fromHex("0100000001"
                                                              "feffffff00"
                                                              "0403020101"
                                                              "5802000000"));

        WindowDimensionsTVX read;
        QVERIFY(read.setStringValue(false, big));
        QCOMPARE(read, frame);
        QVERIFY(read.setStringValue(true, frame.StringValue(true)));
        QCOMPARE(read, frame);
        // 19 bytes are one short, so the read fails and leaves the earlier values in place.
        QVERIFY(!read.setStringValue(true, big.left(19)));
        QCOMPARE(read, frame);

        // Swapping the byte order of the numbers, then writing little-endian, yields the
        // big-endian bytes, and the flags are untouched.
        read.EndianSwap();
        QCOMPARE(read.StringValue(true), big);
        QCOMPARE(read.TopSet, true);
    }

    void localize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        // ^n is replaced by the nth value; values past those named are ignored.
        QTest::newRow("first value") << "Version ^0" << QStringList{"1.2", "unused"} << "Version 1.2";
        QTest::newRow("every occurrence") << "^0 and ^0" << QStringList{"x"} << "x and x";
        QTest::newRow("missing value stays") << "a ^1 b" << QStringList{"x"} << "a ^1 b";
        QTest::newRow("no values") << "^0" << QStringList{} << "^0";
        // ^1 is matched first, so "^10" becomes "v1" followed by "0", which reads the same as
        // "v10".
        QTest::newRow("index 10 loses to index 1")
            << "^10" << QStringList{"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10"} << "v10";
        // Replacement runs in index order over the growing text: "^0!" becomes "X^1!", then ^1
        // becomes Y, giving "XY!".
        QTest::newRow("value holding a later placeholder") << "^0!" << QStringList{"X^1", "Y"} << "XY!";
    }
    void localize()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QCOMPARE(GlobalLocalization::LocalizeTVX(text, values), expected);
    }
};

// Builds a QCoreApplication, with no GUI, and runs every test slot of the class.
QTEST_GUILESS_MAIN(TestUniversalExtension)
#include "tst_universalextension.moc"
