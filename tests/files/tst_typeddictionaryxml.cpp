// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLData.h"
#include "files/TypedDictionaryXml.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/system/FWErrors.h"

#include "support/LogRecorder.h"

#include <QColor>
#include <QImage>
#include <QLocale>
#include <QTest>

#include <limits>

using namespace XMLExtension;

namespace {

// Reads the literal as UTF-8, so keys and values such as "Größe" or "中" become the right QString.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// Writes and reads back; a failed read gives a marker dictionary, so a comparison fails visibly
// instead of value() throwing std::bad_optional_access.
FWDictionary roundTrip(const FWDictionary &dictionary)
{
    const std::optional<FWDictionary> back = AsDictionaryFromXMLStringTVX(AsXMLStringTVX(dictionary));
    return back.value_or(FWDictionary{{text("round trip"), text("failed")}});
}

// Stores the value under the key "value" and returns what is read back under that key.
QVariant roundTripValue(const QVariant &value)
{
    return roundTrip(FWDictionary{{text("value"), value}}).Value(text("value"));
}

// A 3x2 picture with a semi-transparent fill and one opaque pixel, so both alpha and pixel
// positions must survive.
QImage smallPicture()
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 40));
    picture.setPixelColor(2, 1, QColor(200, 100, 0));
    return picture;
}

} // namespace

class TestTypedDictionaryXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The German locale writes decimal commas, and Berlin time differs from UTC, so a writer or
    // reader that followed either would fail the number and date tests.
    void initTestCase()
    {
        // Stored numbers must not follow the user's decimal comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // tzset makes the C library take up the TZ variable set just above.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void writesTheDocumentShape()
    {
        // Elements are named after keys and carry a datatype attribute; a space in text is written
        // as %20 and true as True.
        const FWDictionary dictionary{{text("Name"), text("a b")}, {text("Count"), 3}, {text("On"), true}};
        QCOMPARE(AsXMLStringTVX(dictionary),
                 text("<?xml version=\"1.0\"?><root datatype=\"Dictionary\">"
                      "<Name datatype=\"String\">a%20b</Name><Count datatype=\"Integer\">3</Count>"
                      "<On datatype=\"Boolean\">True</On></root>"));
        // An empty dictionary gives a self-closing root, and no dictionary gives no root element
        // at all.
        QCOMPARE(AsXMLStringTVX(FWDictionary()), text("<?xml version=\"1.0\"?><root datatype=\"Dictionary\"/>"));
        QVERIFY(!AsXMLStringTVX(std::nullopt).contains(QLatin1String("<root")));
    }

    void keysBecomeElementNames_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("readBack");
        // A leading digit gets a leading underscore, a blank becomes "_r", and other characters a
        // name cannot hold become "_"; letters beyond ASCII are kept.
        QTest::newRow("number") << QVariant(text("2024")) << "_2024";
        QTest::newRow("leading digit") << QVariant(text("3D")) << "_3D";
        QTest::newRow("blanks") << QVariant(text("My Key")) << "My_rKey";
        QTest::newRow("integer key") << QVariant(5) << "_5";
        QTest::newRow("fraction") << QVariant(text("1.5")) << "_1.5";
        QTest::newRow("plain") << QVariant(text("plain")) << "plain";
        QTest::newRow("non-ASCII") << QVariant(text("Größe")) << "Größe";
        // Only the first rule runs, which would leave a name no parser
        // accepts; such names are mended so the text stays readable.
        QTest::newRow("blank and leading digit") << QVariant(text("1 a")) << "_1_ra";
        // An empty key reads back as a single underscore.
        QTest::newRow("empty key") << QVariant(QString()) << "_";
        QTest::newRow("slash") << QVariant(text("a/b")) << "a_b";
        QTest::newRow("markup") << QVariant(text("<x>")) << "_x_";
    }
    void keysBecomeElementNames()
    {
        QFETCH(QVariant, key);
        QFETCH(QString, readBack);
        // The key "after" follows the mended one, showing that it keeps its place and does not
        // disturb the next element.
        const FWDictionary back = roundTrip(FWDictionary{{key, 1}, {text("after"), 2}});
        QCOMPARE(back.Keys(), (QVariantList{readBack, text("after")}));
        QCOMPARE(back.Key(0).toString(), readBack);
        QCOMPARE(back.ValueAt(0), QVariant(1));
    }

    void kindsRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        // Expected values can differ from those written: wide integers come back as int, doubles
        // keep two decimals, bytes come back as text, and lists come back as QVariantList.
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("true") << QVariant(true) << QVariant(true);
        QTest::newRow("false") << QVariant(false) << QVariant(false);
        QTest::newRow("colour") << QVariant(QColor(1, 2, 3)) << QVariant(QColor(1, 2, 3));
        QTest::newRow("negative integer") << QVariant(-42) << QVariant(-42);
        QTest::newRow("64-bit integer") << QVariant(qlonglong(7)) << QVariant(7);
        // 10,000,000,000 lies beyond the qint32 range and comes back as 2,147,483,647.
        QTest::newRow("64-bit beyond 32 bits")
            << QVariant(qlonglong(10'000'000'000)) << QVariant(std::numeric_limits<qint32>::max());
        QTest::newRow("whole double") << QVariant(2.0) << QVariant(2.0);
        // 3.14159 comes back rounded to 3.14.
        QTest::newRow("double to two decimals") << QVariant(3.14159) << QVariant(3.14);
        QTest::newRow("negative double") << QVariant(-0.5) << QVariant(-0.5);
        // Single-precision values stay float, even at 3e20.
        QTest::newRow("single") << QVariant(1.1f) << QVariant(1.1f);
        QTest::newRow("large single") << QVariant(3.0e20f) << QVariant(3.0e20f);
        QTest::newRow("text") << QVariant(text("a & b <c> % + é 中 \"q\""))
                              << QVariant(text("a & b <c> % + é 中 \"q\""));
        QTest::newRow("blanks") << QVariant(text("  ")) << QVariant(text("  "));
        // The bytes are decoded as UTF-8, so the pair C3 A9 comes back as é.
        QTest::newRow("byte string") << QVariant(QByteArray("a b\xC3\xA9")) << QVariant(text("a bé"));
        QTest::newRow("text list") << QVariant(QStringList{text("x"), text("y z")})
                                   << QVariant(QVariantList{text("x"), text("y z")});
        QTest::newRow("integer list") << QVariant::fromValue(QList<int>{3, -1}) << QVariant(QVariantList{3, -1});
        QTest::newRow("mixed list") << QVariant(QVariantList{1, text("two"), 3.5, QVariantList{true}})
                                    << QVariant(QVariantList{1, text("two"), 3.5, QVariantList{true}});
        // Two levels of nested dictionaries, so nesting is followed below the first level.
        const FWDictionary inner{{text("a"), 1}, {text("b"), QVariant::fromValue(FWDictionary{{text("c"), text("deep")}})}};
        QTest::newRow("nested dictionary") << QVariant::fromValue(inner) << QVariant::fromValue(inner);
        QTest::newRow("dictionary list")
            << QVariant::fromValue(QList<FWDictionary>{inner, FWDictionary()})
            << QVariant(QVariantList{QVariant::fromValue(inner), QVariant::fromValue(FWDictionary())});
        // Empty values still come back as what they were.
        QTest::newRow("empty text") << QVariant(QString()) << QVariant(QString());
        QTest::newRow("empty dictionary") << QVariant::fromValue(FWDictionary()) << QVariant::fromValue(FWDictionary());
        QTest::newRow("empty list") << QVariant(QVariantList()) << QVariant(QVariantList());
        // An empty QStringList inside a dictionary comes back as an empty QVariantList.
        QTest::newRow("dictionary of empties")
            << QVariant::fromValue(FWDictionary{{text("d"), QVariant::fromValue(FWDictionary())},
                                                {text("l"), QStringList()}})
            << QVariant::fromValue(FWDictionary{{text("d"), QVariant::fromValue(FWDictionary())},
                                                {text("l"), QVariantList()}});
    }
    void kindsRoundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QVariant back = roundTripValue(value);
        // The type is compared first, so a value that compares equal under another type still
        // fails.
        QCOMPARE(back.typeId(), expected.typeId());
        QCOMPARE(back, expected);
    }

    void datesAndPicturesRoundTrip()
    {
        // Compared as UTC instants, so the moment must survive whatever local time it is written
        // in.
        const FWDate date = FWDate::fromFields(2015, 7, 1, 10, 5, 2);
        const FWDate back = roundTripValue(QVariant::fromValue(date)).value<FWDate>();
        QCOMPARE(back.toUtc(), date.toUtc());

        const QImage picture = roundTripValue(QVariant::fromValue(smallPicture())).value<QImage>();
        QCOMPARE(picture.size(), QSize(3, 2));
        QCOMPARE(picture.pixelColor(0, 0), QColor(10, 20, 30, 40));
        QCOMPARE(picture.pixelColor(2, 1), QColor(200, 100, 0));
    }

    void valuesWithoutAKind()
    {
        // Nil and nullptr are not written at all; a FolderItem and a list of 64-bit integers have
        // no kind and are written as empty elements.
        const FWDictionary written{{text("nil"), QVariant()},
                                   {text("null"), QVariant::fromValue(nullptr)},
                                   {text("file"), QVariant::fromValue(FolderItem(text("/tmp")))},
                                   {text("wide list"), QVariant::fromValue(QList<qlonglong>{1, 2})},
                                   {text("in dictionary"),
                                    QVariant::fromValue(FWDictionary{
                                        {text("wide list"), QVariant::fromValue(QList<qlonglong>{1})},
                                        {text("kept"), 1}})}};
        const QString xml = AsXMLStringTVX(written);
        QVERIFY(!xml.contains(QLatin1String("nil")));
        QVERIFY(!xml.contains(QLatin1String("null")));
        QVERIFY(xml.contains(QLatin1String("<file/>")));
        QVERIFY(xml.contains(QLatin1String("<wide_rlist/>")));

        // The empty file element reads back as an empty string, and the nested dictionary keeps
        // only its kept entry.
        const FWDictionary back = AsDictionaryFromXMLStringTVX(xml).value();
        QCOMPARE(back.Keys(), (QVariantList{text("file"), text("wide_rlist"), text("in_rdictionary")}));
        QCOMPARE(back.Value(text("file")), QVariant(QString()));
        QCOMPARE(back.Value(text("in_rdictionary")), QVariant::fromValue(FWDictionary{{text("kept"), 1}}));
    }

    void arrayOfObjectsSkipsOtherObjects()
    {
        const FWDate date = FWDate::fromFields(2020, 2, 29, 12, 0, 0);
        // A dictionary, picture, date, nil and folder item at indexes 0 to 4; only the dictionary
        // and the date are written, under their original index numbers.
        const QVariantList objects{QVariant::fromValue(FWDictionary{{text("k"), 1}}),
                                   QVariant::fromValue(smallPicture()), QVariant::fromValue(date), QVariant(),
                                   QVariant::fromValue(FolderItem(text("/tmp")))};
        const QString xml = AsXMLStringTVX(FWDictionary{{text("list"), objects}});
        QVERIFY(xml.contains(QLatin1String("<array_0 datatype=\"Dictionary\">")));
        QVERIFY(xml.contains(QLatin1String("<array_2 datatype=\"GMTTimeStampTVX\">")));
        QVERIFY(!xml.contains(QLatin1String("array_1")));
        QVERIFY(!xml.contains(QLatin1String("array_3")));
        QVERIFY(!xml.contains(QLatin1String("array_4")));

        // The skipped indexes leave no gaps: two elements come back, in index order.
        const QVariantList back = AsDictionaryFromXMLStringTVX(xml)->Value(text("list")).toList();
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0), QVariant::fromValue(FWDictionary{{text("k"), 1}}));
        QCOMPARE(back.at(1).value<FWDate>().toUtc(), date.toUtc());
    }

    void readingRules_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QVariant>("expected");
        // Wraps a body in a root marked as a dictionary, so each row lists only the v element.
        const auto doc = [](const char *body) -> QString {
            return text("<root datatype=\"Dictionary\">") + text(body) + text("</root>");
        };
        // The number in each array_N name sets the order, not the order in the document.
        QTest::newRow("array order from the names")
            << doc("<v datatype=\"Array\"><array_2 datatype=\"String\">c</array_2>"
                   "<array_0 datatype=\"String\">a</array_0><array_1 datatype=\"String\">b</array_1></v>")
            << QVariant(QVariantList{text("a"), text("b"), text("c")});
        // Gaps between the numbers are allowed; the element named odd, holding 0, is still read
        // and comes out first.
        QTest::newRow("array numbers need not be dense")
            << doc("<v datatype=\"Array\"><array_9 datatype=\"Integer\">9</array_9>"
                   "<odd datatype=\"Integer\">0</odd><array_4 datatype=\"Integer\">4</array_4></v>")
            << QVariant(QVariantList{0, 4, 9});
        // The marker is matched in any letter case, and the text is still percent-decoded.
        QTest::newRow("marker in any letter case") << doc("<v datatype=\"string\">a%20b</v>") << QVariant(text("a b"));
        // Without a marker, a top-level child is kept as raw text, with no decoding.
        QTest::newRow("top-level child without marker is raw text")
            << doc("<v>a%20b</v>") << QVariant(text("a%20b"));
        QTest::newRow("nested children without marker are skipped")
            << doc("<v datatype=\"Dictionary\"><raw>x</raw><kept datatype=\"Integer\">1</kept></v>")
            << QVariant::fromValue(FWDictionary{{text("kept"), 1}});
        QTest::newRow("unknown marker in a dictionary holds nil")
            << doc("<v datatype=\"Dictionary\"><odd datatype=\"Weird\">1</odd></v>")
            << QVariant::fromValue(FWDictionary{{text("odd"), QVariant()}});
        QTest::newRow("unknown marker in an array is a nil element")
            << doc("<v datatype=\"Array\"><array_0 datatype=\"Weird\">1</array_0>"
                   "<array_1 datatype=\"Integer\">2</array_1></v>")
            << QVariant(QVariantList{QVariant(), 2});
        // v and V name the same key, and the later value, 2, is kept.
        QTest::newRow("later of two top-level children wins")
            << doc("<v datatype=\"Integer\">1</v><V datatype=\"Integer\">2</V>") << QVariant(2);
        // 7.9 is truncated to 7, not rounded.
        QTest::newRow("integer text with a fraction") << doc("<v datatype=\"Integer\">7.9</v>") << QVariant(7);
        QTest::newRow("false in capitals") << doc("<v datatype=\"Boolean\">FALSE</v>") << QVariant(false);
    }
    void readingRules()
    {
        QFETCH(QString, xml);
        QFETCH(QVariant, expected);
        const std::optional<FWDictionary> back = AsDictionaryFromXMLStringTVX(xml);
        QVERIFY(back.has_value());
        QCOMPARE(back->Value(text("v")), expected);
    }

    void readsAHugeDictionaryAtOnce()
    {
        // Keys are found through an index of their case-folded text:
        // hundreds of thousands read at once, and a key given again in other
        // letters keeps its first spelling and place and takes the last value.
        constexpr int count = 200000;
        // 200,000 keys k0 to k199999, then K7 again in capitals with the value -7.
        QString xml = text("<root datatype=\"Dictionary\">");
        for (int i = 0; i < count; ++i)
            xml += QStringLiteral("<k%1 datatype=\"Integer\">%1</k%1>").arg(i);
        xml += text("<K7 datatype=\"Integer\">-7</K7></root>");
        std::optional<FWDictionary> back = AsDictionaryFromXMLStringTVX(xml);
        QVERIFY(back.has_value());
        // The count stays 200,000 because K7 merges into k7.
        QCOMPARE(back->Count(), count);
        QCOMPARE(back->Key(7), QVariant(text("k7")));
        QCOMPARE(back->Value(text("k7")), QVariant(-7));
        // Lookups ignore letter case.
        QCOMPARE(back->Value(text("K199999")), QVariant(199999));

        // Removing a key moves the later ones up, and they are still found.
        QVERIFY(back->Remove(text("K5")));
        // Removing k5 moves k6 from index 6 to 5, and it is still found by its key.
        QVERIFY(!back->HasKey(text("k5")));
        QCOMPARE(back->indexOf(text("k6")), 5);
        QCOMPARE(back->Value(text("k6")), QVariant(6));
        // Setting a key that is no longer present appends it at the last index, count - 1.
        back->setValue(text("k5"), 5);
        QCOMPARE(back->indexOf(text("K5")), count - 1);
        // Clear empties the index too, so no old key is found afterwards.
        back->Clear();
        QVERIFY(!back->HasKey(text("k6")));
    }

    void readingOddDocuments()
    {
        LogRecorder recorder;
        // An empty string reads as no dictionary and logs nothing.
        QVERIFY(!AsDictionaryFromXMLStringTVX(QString()).has_value());
        QVERIFY(recorder.logLines().isEmpty());
        // A document with no root also reads as no dictionary.
        QVERIFY(!AsDictionaryFromXMLStringTVX(AsXMLStringTVX(std::nullopt)).has_value());
        // Cleared so the next count only holds what the malformed text logs.
        recorder.clear();
        // Malformed text reads as no dictionary and logs one line without raising an alert.
        QVERIFY(!AsDictionaryFromXMLStringTVX(text("<root><a>")).has_value());
        QCOMPARE(recorder.logLines().size(), 1);
        QVERIFY(recorder.alerts().isEmpty());

        // An unknown marker at the top level leaves the key out; any root
        // name and marker will do.
        const std::optional<FWDictionary> other = AsDictionaryFromXMLStringTVX(
            text("<!-- saved --><settings datatype=\"Whatever\"><odd datatype=\"Weird\">1</odd>"
                 "<n datatype=\"Integer\">5</n></settings>"));
        QCOMPARE(other.value(), (FWDictionary{{text("n"), 5}}));
        // An empty marked root reads as an empty dictionary.
        QCOMPARE(AsDictionaryFromXMLStringTVX(text("<root datatype=\"Dictionary\"/>")).value(), FWDictionary());
    }

    void nestingDepthIsBounded()
    {
        QVariant deep = 1;
        // Building kMaxTypedDepth + 5 nested levels makes the writer throw
        // UnsupportedFormatException instead of writing.
        for (int i = 0; i < kMaxTypedDepth + 5; ++i)
            deep = QVariant::fromValue(FWDictionary{{text("d"), deep}});
        QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, AsXMLStringTVX(deep.value<FWDictionary>()));

        // Hostile text nested far deeper than any writer produces reads
        // without exhausting the stack.
        const int levels = 100000;
        QString xml = text("<root datatype=\"Dictionary\">");
        // 100,000 nested dictionary elements; reading still returns, keeps the n that follows
        // them, and keeps the key d.
        xml += text("<d datatype=\"Dictionary\">").repeated(levels);
        xml += text("</d>").repeated(levels);
        xml += text("<n datatype=\"Integer\">1</n></root>");
        const std::optional<FWDictionary> back = AsDictionaryFromXMLStringTVX(xml);
        QVERIFY(back.has_value());
        QCOMPARE(back->Value(text("n")), QVariant(1));
        QVERIFY(back->HasKey(text("d")));
    }

    void writesBelowAnyParent()
    {
        pugi::xml_document document;
        // The node is written under a parent that is not a root marked as a dictionary.
        pugi::xml_node settings = document.append_child("settings");
        // "Port Number" is written as "Port_rNumber", and the parse reads that single element back
        // as 25.
        ToXMLStringTVX_ProcessDataType(settings, text("Port Number"), 25);
        // An empty QVariant adds no child, so settings has only the one element.
        ToXMLStringTVX_ProcessDataType(settings, text("none"), QVariant());
        QCOMPARE(ToDictionaryFromXMLTVX_ParseNode(settings.first_child()), QVariant(25));
        QCOMPARE(QString::fromUtf8(settings.first_child().name()), text("Port_rNumber"));
        QVERIFY(!settings.first_child().next_sibling());
    }
};

QTEST_GUILESS_MAIN(TestTypedDictionaryXml)
#include "tst_typeddictionaryxml.moc"
