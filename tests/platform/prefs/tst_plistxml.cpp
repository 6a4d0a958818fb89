// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prefs/PlistValue.h"
#include "platform/prefs/PlistXml.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// Builds one dictionary holding every value kind together with its edge cases: markup and quote
// characters, a character outside the Basic Multilingual Plane, padding spaces, empty strings, the
// 32-bit minimum, whole, tiny, infinite and NaN reals, dates with and without milliseconds, binary
// data containing NUL and markup bytes, empty containers, and two keys that differ only by case.
PlistValue everyKind()
{
    const PlistArray mixed{PlistValue::fromInteger(1), PlistValue::fromString(QStringLiteral("two")),
                           PlistValue::fromArray({PlistValue::fromBool(false)}),
                           PlistValue::fromDictionary({{QStringLiteral("deep"), PlistValue::fromReal(0.5)}})};
    // The keys are inserted in reverse alphabetical order, so the round trip shows they keep
    // insertion order rather than being sorted.
    PlistDictionary inner{{QStringLiteral("z last"), PlistValue::fromInteger(-7)},
                          {QStringLiteral("a first"), PlistValue::fromString(QString())}};
    // The 64-bit value is 2^53 + 1, which a double cannot hold exactly, so any trip through
    // floating point would change it.
    return PlistValue::fromDictionary({
        {QStringLiteral("text"), PlistValue::fromString(QStringLiteral("a < b && c > d \"q\" 'p'\r\n\ttab"))},
        {QStringLiteral("unicode"), PlistValue::fromString(QStringLiteral("p@ss w\u00f6rd \U0001F600"))},
        {QStringLiteral("spaces"), PlistValue::fromString(QStringLiteral("  padded  "))},
        {QStringLiteral("empty"), PlistValue::fromString(QString())},
        {QStringLiteral("int32"), PlistValue::fromInteger(std::numeric_limits<qint32>::min())},
        {QStringLiteral("int64"), PlistValue::fromInteger64(9007199254740993LL)},
        {QStringLiteral("real"), PlistValue::fromReal(0.1)},
        {QStringLiteral("whole real"), PlistValue::fromReal(80.0)},
        {QStringLiteral("tiny real"), PlistValue::fromReal(-1.5e-300)},
        {QStringLiteral("infinity"), PlistValue::fromReal(-std::numeric_limits<double>::infinity())},
        {QStringLiteral("nan"), PlistValue::fromReal(std::numeric_limits<double>::quiet_NaN())},
        {QStringLiteral("yes"), PlistValue::fromBool(true)},
        {QStringLiteral("no"), PlistValue::fromBool(false)},
        {QStringLiteral("date"),
         PlistValue::fromDate(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()))},
        {QStringLiteral("date with ms"),
         PlistValue::fromDate(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 250), QTimeZone::utc()))},
        {QStringLiteral("data"), PlistValue::fromData(QByteArray("\x00\xff\x10<&>", 6))},
        {QStringLiteral("empty data"), PlistValue::fromData(QByteArray())},
        {QStringLiteral("array"), PlistValue::fromArray(mixed)},
        {QStringLiteral("empty array"), PlistValue::fromArray({})},
        {QStringLiteral("dict"), PlistValue::fromDictionary(inner)},
        {QStringLiteral("empty dict"), PlistValue::fromDictionary({})},
        {QStringLiteral("Key"), PlistValue::fromString(QStringLiteral("keys differ by case"))},
        {QStringLiteral("key"), PlistValue::fromString(QStringLiteral("from Key"))},
    });
}

} // namespace

class TestPlistXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKindSurvivesARoundTrip()
    {
        const PlistValue original = everyKind();
        QString error;
        const QByteArray xml = PlistXml::write(original, &error);
        QVERIFY2(!xml.isEmpty(), qPrintable(error));
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"));
        // Numbers are written in the C locale whatever the user's locale.
        QVERIFY(xml.contains("<real>0.1</real>"));
        // Milliseconds are written as three digits after the seconds, followed by Z for UTC.
        QVERIFY(xml.contains("<date>1999-12-31T23:59:58.250Z</date>"));

        const PlistValue back = PlistXml::read(xml, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // As a double, NaN never equals itself, so std::isnan below checks separately that it
        // survived.
        QCOMPARE(back, original);
        const PlistDictionary dict = back.toDictionary();
        QCOMPARE(dict.keys(), original.toDictionary().keys()); // insertion order kept
        QCOMPARE(dict.value(QStringLiteral("dict")).toDictionary().keys(),
                 QStringList({QStringLiteral("z last"), QStringLiteral("a first")}));
        // The integer width survives the round trip: the 32-bit minimum is not marked 64-bit,
        // while the larger value is marked 64-bit and comes back exact.
        QVERIFY(!dict.value(QStringLiteral("int32")).is64Bit());
        QVERIFY(dict.value(QStringLiteral("int64")).is64Bit());
        QCOMPARE(dict.value(QStringLiteral("int64")).toInteger(), 9007199254740993LL);
        QVERIFY(std::isnan(dict.value(QStringLiteral("nan")).toReal()));
        // 80.0 must come back as a real, although its text looks like an integer.
        QVERIFY(dict.value(QStringLiteral("whole real")).isFloat());
    }

    void readsWhatOtherWritersProduce()
    {
        // Tabs, comments, a document type line, CDATA, character references,
        // wrapped Base64, a bare-value root and a duplicate key (the last
        // one wins) are all part of the format as found in the wild.
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                               "<plist version=\"1.0\">\n<!-- saved by hand -->\n<dict>\n"
                               "\t<key>cdata</key>\t<string><![CDATA[<b>&]]> &amp; &#x263A;</string>\n"
                               "\t<key>data</key>\n\t<data>\n\tAAEC\n\tAw==\n\t</data>\n"
                               "\t<key>n</key><integer> +42 </integer>\n"
                               "\t<key>r</key><real>1e3</real>\n"
                               "\t<key>n</key><integer>-3</integer>\n"
                               "</dict>\n</plist>\n";
        QString error;
        const PlistValue value = PlistXml::read(xml, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const PlistDictionary dict = value.toDictionary();
        // The repeated n keeps its first place, before r, but takes its last value, -3. The
        // earlier " +42 " only had to parse.
        QCOMPARE(dict.keys(), QStringList({QStringLiteral("cdata"), QStringLiteral("data"), QStringLiteral("n"),
                                           QStringLiteral("r")}));
        // CDATA is kept as written, so "<b>&" survives unescaped, while &amp; and the character
        // reference &#x263A; are decoded.
        QCOMPARE(dict.value(QStringLiteral("cdata")).toString(), QStringLiteral("<b>& & \u263A"));
        // Base64 split over lines with tabs decodes as one run: AAEC gives 00 01 02 and Aw== gives
        // 03.
        QCOMPARE(dict.value(QStringLiteral("data")).toData(), QByteArray("\x00\x01\x02\x03", 4));
        QCOMPARE(dict.value(QStringLiteral("n")), PlistValue::fromInteger(-3));
        // An exponent form is read as a real, so 1e3 gives 1000.
        QCOMPARE(dict.value(QStringLiteral("r")), PlistValue::fromReal(1000));

        // A root that is a bare value, with no plist element around it, is read too.
        QCOMPARE(PlistXml::read("<array><true/><false/></array>"),
                 PlistValue::fromArray({PlistValue::fromBool(true), PlistValue::fromBool(false)}));
    }

    void readsAHugeDictionaryAtOnce()
    {
        // Keys are found through a hash: hundreds of thousands of them read
        // at once, in their order, a key given again keeping its first place
        // and taking its last value.
        constexpr int count = 200000;
        QByteArray xml = "<plist version=\"1.0\"><dict>";
        for (int i = 0; i < count; ++i) {
            const QByteArray n = QByteArray::number(i);
            xml += "<key>k" + n + "</key><integer>" + n + "</integer>";
        }
        // The extra k7 comes after all the others, so the count stays 200000 while k7 keeps index
        // 7 and takes the string value.
        xml += "<key>k7</key><string>again</string></dict></plist>";
        QString error;
        PlistDictionary dict = PlistXml::read(xml, &error).toDictionary();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(dict.count(), count);
        QCOMPARE(dict.keyAt(7), QStringLiteral("k7"));
        QCOMPARE(dict.value(QStringLiteral("k7")), PlistValue::fromString(QStringLiteral("again")));
        QCOMPARE(dict.keyAt(count - 1), QStringLiteral("k199999"));
        QCOMPARE(dict.value(QStringLiteral("k123456")), PlistValue::fromInteger(123456));

        // Removing a key moves the later ones up, and they are still found.
        QVERIFY(dict.remove(QStringLiteral("k5")));
        QVERIFY(!dict.contains(QStringLiteral("k5")));
        QCOMPARE(dict.indexOf(QStringLiteral("k6")), 5);
        QCOMPARE(dict.value(QStringLiteral("k199999")), PlistValue::fromInteger(199999));
        // Inserting k5 again appends it: count - 1 entries plus one makes count, so it sits at
        // index 199999.
        dict.insert(QStringLiteral("k5"), PlistValue::fromBool(true));
        QCOMPARE(dict.indexOf(QStringLiteral("k5")), count - 1);
        QCOMPARE(dict.keys().size(), count);
    }

    void rejectsMalformedText_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        // An empty reason is contained in any string, so these rows only check that reading fails
        // with an error starting with "line ".
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("not xml") << QByteArray("hello") << "";
        QTest::newRow("unclosed") << QByteArray("<plist><dict><key>a</key><string>b</string>") << "";
        QTest::newRow("mismatched tags") << QByteArray("<plist><string>a</integer></plist>") << "";
        QTest::newRow("empty plist") << QByteArray("<plist version=\"1.0\"></plist>") << "holds no value";
        QTest::newRow("two values") << QByteArray("<plist><true/><false/></plist>") << "more than one value";
        QTest::newRow("unknown element") << QByteArray("<plist><set/></plist>") << "unknown element <set>";
        QTest::newRow("key without value")
            << QByteArray("<plist><dict><key>a</key></dict></plist>") << "the key \"a\" has no value";
        QTest::newRow("value without key")
            << QByteArray("<plist><dict><string>a</string></dict></plist>") << "where a <key> belongs";
        QTest::newRow("text in array") << QByteArray("<plist><array>loose</array></plist>") << "unexpected text";
        QTest::newRow("element in string") << QByteArray("<plist><string>a<b/></string></plist>") << "inside";
        QTest::newRow("text in true") << QByteArray("<plist><true>yes</true></plist>") << "holds text";
        QTest::newRow("integer") << QByteArray("<plist><integer>12a</integer></plist>") << "not an integer";
        QTest::newRow("integer overflow")
            << QByteArray("<plist><integer>99999999999999999999</integer></plist>") << "not an integer";
        // A decimal comma is refused.
        QTest::newRow("real") << QByteArray("<plist><real>1,5</real></plist>") << "not a real number";
        // February 30 does not exist. A date without a zone is refused as well.
        QTest::newRow("date") << QByteArray("<plist><date>2001-02-30T00:00:00Z</date></plist>") << "not a date";
        QTest::newRow("date without zone")
            << QByteArray("<plist><date>2001-01-01T00:00:00</date></plist>") << "not a date";
        QTest::newRow("base64") << QByteArray("<plist><data>!!!</data></plist>") << "not Base64";
        QTest::newRow("undeclared entity") << QByteArray("<plist><string>&nope;</string></plist>") << "";
        // A file must never make the reader open another file or expand
        // entities without bound.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<plist><string>&x;</string></plist>")
            << "declares entities";
        // Both entity rows fail with the same "declares entities" error, whether the entity is
        // external or expands other entities.
        QTest::newRow("entity expansion")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><plist><string>&b;</string></plist>")
            << "declares entities";
        // 300 nested arrays exceed the reader's depth limit. The row does not depend on the exact
        // limit.
        QTest::newRow("too deep") << (QByteArray("<plist>") + QByteArray("<array>").repeated(300)
                                      + QByteArray("</array>").repeated(300) + QByteArray("</plist>"))
                                  << "nested more than";
    }
    void rejectsMalformedText()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(PlistXml::read(xml, &error).isNull());
        // Every error, whatever its kind, begins with the line where it was found.
        QVERIFY(error.startsWith(QStringLiteral("line ")));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void refusesValuesXmlCannotHold_data()
    {
        QTest::addColumn<PlistValue>("value");
        // A nil value has no element in the format, so it cannot be written even as the root.
        QTest::newRow("nil") << PlistValue();
        QTest::newRow("file url") << PlistValue::fromFilePath(QStringLiteral("/tmp/x"));
        QTest::newRow("unmapped object") << PlistValue::other(QStringLiteral("CFBag"));
        // XML 1.0 cannot carry most C0 control characters, such as U+0001, even as character
        // references.
        QTest::newRow("control character") << PlistValue::fromString(QStringLiteral("a\x01z"));
        // A lone high surrogate has no UTF-8 form. Placing it inside an array shows the check
        // reaches nested values.
        QTest::newRow("lone surrogate") << PlistValue::fromArray({PlistValue::fromString(QString(QChar(0xD800)))});
        // Keys are checked the same way as string values.
        QTest::newRow("control character in key")
            << PlistValue::fromDictionary({{QStringLiteral("\x02"), PlistValue::fromBool(true)}});
    }
    void refusesValuesXmlCannotHold()
    {
        QFETCH(PlistValue, value);
        QString error;
        // A refused value yields no bytes at all, and an explanation in error.
        QVERIFY(PlistXml::write(value, &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlistXml)
#include "tst_plistxml.moc"
