// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutDescription.h"

#include <QColor>
#include <QTest>

namespace {

// Writes the value most significant byte first, four bytes wide, so 0x290 becomes 00 00 02 90,
// which the "Width 656" row expects to read back as 656.
QByteArray int32(quint32 value)
{
    QByteArray bytes(4, '\0');
    bytes[0] = char(value >> 24);
    bytes[1] = char(value >> 16);
    bytes[2] = char(value >> 8);
    bytes[3] = char(value);
    return bytes;
}

// A String value is a four-byte count of UTF-8 bytes followed by those bytes, so "panMain" is 00
// 00 00 07 and then seven bytes. The count is of bytes, not characters: the caption row's "ie.
// éîü" has seven characters but ten bytes.
QByteArray stringValue(const QByteArray &utf8)
{
    return int32(quint32(utf8.size())) + utf8;
}

// The class name picks the property table from the LayoutClasses singleton. That table decides
// which names a description may hold and what type each value has.
const PropertyTable &table(const char *className)
{
    return LayoutClasses::instance().table(QString::fromLatin1(className));
}

// Each entry is its name, one blank, then the raw value, with nothing between entries: "Mode " (5)
// + 4 + "Period " (7) + 4 gives the 20 bytes checked below.
QByteArray loadTimerBytes()
{
    return QByteArray("Mode ") + int32(0) + QByteArray("Period ") + int32(10);
}

} // namespace

class TestLayoutDescription : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row holds one entry, and the value's width comes only from the type the class declares
    // for the name. Boolean takes 1 byte, Color 3 bytes, Int32 4 bytes, and String a count
    // followed by its bytes.
    void decodesByDeclaredType_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("declaredName");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("Width 656") << QByteArray("Window") << QByteArray("Width ") + int32(0x290)
                                   << "Width" << QVariant(656);
        QTest::newRow("Name panMain") << QByteArray("PagePanel") << QByteArray("Name ") + stringValue("panMain")
                                      << "Name" << QVariant(QStringLiteral("panMain"));
        // The explicit length of 9 is needed because the char-pointer constructor would stop at
        // the zero byte and drop the value.
        QTest::newRow("Visible false") << QByteArray("PagePanel") << QByteArray("Visible \x00", 9) << "Visible"
                                       << QVariant(false);
        QTest::newRow("BackColor white") << QByteArray("Window") << QByteArray("BackColor \xFF\xFF\xFF")
                                         << "BackColor" << QVariant(QColor(255, 255, 255));
        // The same four zero bytes, told apart only by the declared type.
        QTest::newRow("empty String") << QByteArray("PagePanel") << QByteArray("HelpTag ") + int32(0) << "HelpTag"
                                      << QVariant(QString());
        // These are the same bytes as the "empty String" row, yet the result must be an int 0
        // rather than a null string, because Value is declared Int32.
        QTest::newRow("Int32 0") << QByteArray("PagePanel") << QByteArray("Value ") + int32(0) << "Value"
                                 << QVariant(0);
        // The value is written as -2147483647 - 1 so that the expression stays an int. 0x80000000
        // read as a signed Int32 is the smallest value, not 2147483648.
        QTest::newRow("Index of no set") << QByteArray("Label") << QByteArray("Index ") + int32(0x80000000u)
                                         << "Index" << QVariant(qint32(-2147483647 - 1));
        QTest::newRow("Index 0 of a set") << QByteArray("Label") << QByteArray("Index ") + int32(0) << "Index"
                                          << QVariant(0);
        // Names match the declared ones in any letter case.
        QTest::newRow("Multiline") << QByteArray("Label") << QByteArray("Multiline \x01") << "MultiLine"
                                   << QVariant(true);
        QTest::newRow("MULTILINE") << QByteArray("TextAreaUndo") << QByteArray("MULTILINE \x01") << "MultiLine"
                                   << QVariant(true);
        // The stored spelling is "MacProcID", but property->name gives the table's spelling
        // "MacProcId"; the match ignores case.
        QTest::newRow("MacProcID") << QByteArray("Window") << QByteArray("MacProcID ") + int32(0) << "MacProcId"
                                   << QVariant(0);
        QTest::newRow("ScrollbarVertical") << QByteArray("SidebarListbox") << QByteArray("ScrollbarVertical \x01")
                                           << "ScrollBarVertical" << QVariant(true);
        QTest::newRow("UTF-8 caption") << QByteArray("CheckBox")
                                       << QByteArray("Caption ") + stringValue("ie. \xC3\xA9\xC3\xAE\xC3\xBC")
                                       << "Caption" << QVariant(QStringLiteral("ie. éîü"));
        // All-ones bytes read as a signed Int32 give -1, not 4294967295.
        QTest::newRow("negative Int32") << QByteArray("PopupMenuTVX") << QByteArray("ListIndex ") + int32(0xFFFFFFFFu)
                                        << "ListIndex" << QVariant(-1);
    }

    // The meta type is compared on its own, before the values. A row therefore checks the declared
    // type itself, not only a value that might compare equal across types.
    void decodesByDeclaredType()
    {
        QFETCH(QByteArray, className);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, declaredName);
        QFETCH(QVariant, value);

        const auto entries = LayoutDescription::decode(bytes, table(className.constData()));
        QCOMPARE(entries.size(), 1);
        // property points into the class table, so its name is the declared spelling, whatever
        // case the bytes used.
        QCOMPARE(entries.first().property->name, declaredName);
        QCOMPARE(entries.first().value.metaType(), value.metaType());
        QCOMPARE(entries.first().value, value);
    }

    void timerDescriptionsHaveTheirDesignedBytes()
    {
        // The load timers' description: two entries, 20 bytes.
        const QByteArray load = loadTimerBytes();
        QCOMPARE(load.size(), 20);
        auto entries = LayoutDescription::decode(load, table("Timer"));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).value, QVariant(0));
        QCOMPARE(entries.at(1).value, QVariant(10));
        // encode must reproduce the stored bytes exactly, with the entries in the order given and
        // each name followed by one blank and a four-byte value.
        QCOMPARE(LayoutDescription::encode({{QStringLiteral("Mode"), PropertyType::Int32, 0},
                                            {QStringLiteral("Period"), PropertyType::Int32, 10}}),
                 load);

        // The length is 5 + 7 + 11 + 12 + 17 name bytes plus five four-byte values, which gives
        // 72. 0x32 reads back as the 50 in the expected values.
        const QByteArray paneCheck = QByteArray("Mode ") + int32(0) + "Period " + int32(0x32) + "FinalWidth "
                                     + int32(0) + "FinalHeight " + int32(0) + "DestinationPanel " + int32(0);
        QCOMPARE(paneCheck.size(), 72);
        entries = LayoutDescription::decode(paneCheck, table("TimerChangePaneCheck"));
        QStringList names;
        QVariantList values;
        // The names are the declared ones from the table, in the order the bytes hold them.
        for (const auto &entry : entries) {
            names.append(entry.property->name);
            values.append(entry.value);
        }
        QCOMPARE(names, QStringList({"Mode", "Period", "FinalWidth", "FinalHeight", "DestinationPanel"}));
        QCOMPARE(values, QVariantList({0, 50, 0, 0, 0}));
    }

    // This is a round trip through encode and decode. storedName keeps the name exactly as
    // written, and the entries must come back in the same order.
    void entriesComeBackInStoredOrderAsWritten()
    {
        const QList<LayoutDescription::Entry> written = {
            {QStringLiteral("Multiline"), PropertyType::Boolean, true},
            {QStringLiteral("Text"), PropertyType::String, QStringLiteral("Bounces && Replies")},
            {QStringLiteral("TextColor"), PropertyType::Color, QColor(0x12, 0x34, 0x56)},
            {QStringLiteral("Index"), PropertyType::Int32, qint32(-2147483647 - 1)},
        };
        const QByteArray bytes = LayoutDescription::encode(written);
        const auto read = LayoutDescription::decode(bytes, table("Label"));
        QCOMPARE(read.size(), written.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(read.at(i).storedName, written.at(i).name);
            QCOMPARE(read.at(i).value, written.at(i).value);
        }
        // offset is the byte where an entry's name starts. "Multiline " and its byte take 11,
        // "Text " takes 5, the count takes 4, and "Bounces && Replies" takes 18, so TextColor
        // starts at 38.
        QCOMPARE(read.at(2).offset, qsizetype(11 + 5 + 4 + 18)); // "Multiline " 01, then "Text " and its text
    }

    // Each row must make decode throw. In the first row this happens even though a readable
    // Visible entry comes before the unknown name.
    void unreadableDescriptionsEndWithAnError_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("unknown name") << QByteArray("Label") << QByteArray("Visible \x01") + "Colour \x01\x02\x03";
        QTest::newRow("name of another class") << QByteArray("Timer") << QByteArray("Visible \x01");
        // Only two of the four Int32 bytes are present. The explicit length 9 keeps the zero bytes
        // that the char-pointer constructor would cut off.
        QTest::newRow("Int32 cut short") << QByteArray("Timer") << QByteArray("Period \x00\x00", 9);
        // The count says 9 bytes, but only the 5 bytes of "short" follow.
        QTest::newRow("String past the end") << QByteArray("Label") << QByteArray("Text ") + int32(9) + "short";
        // A count of 0xFFFFFFFF with no text after it must end in an error, not a read past the
        // end.
        QTest::newRow("String longer than anything") << QByteArray("Label") << QByteArray("Text ") + int32(0xFFFFFFFFu);
        QTest::newRow("Color cut short") << QByteArray("Label") << QByteArray("TextColor \xFF\xFF");
        // A Boolean byte is accepted only as 0 or 1.
        QTest::newRow("Boolean neither 0 nor 1") << QByteArray("Label") << QByteArray("Visible \x02");
        QTest::newRow("no value at all") << QByteArray("Label") << QByteArray("Visible");
        // A name starting with a digit is rejected.
        QTest::newRow("not a name") << QByteArray("Label") << QByteArray("9Visible \x01");
        QTest::newRow("text not UTF-8") << QByteArray("Label") << QByteArray("Text ") + stringValue("\xC3\x28");
    }

    void unreadableDescriptionsEndWithAnError()
    {
        QFETCH(QByteArray, className);
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(LayoutDescriptionError,
                                 LayoutDescription::decode(bytes, table(className.constData())));
    }

    // encode refuses a value whose QVariant type differs from the declared type instead of
    // converting it. It also refuses an Int32 beyond 32 bits, as 1 << 40 is here.
    void valuesOfTheWrongKindAreNotWritten_data()
    {
        QTest::addColumn<QString>("name");
        // The type is carried as an int and cast back to PropertyType in the test.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("Boolean given 1") << "Visible" << int(PropertyType::Boolean) << QVariant(1);
        QTest::newRow("Int32 given true") << "Width" << int(PropertyType::Int32) << QVariant(true);
        QTest::newRow("Int32 out of range") << "Width" << int(PropertyType::Int32) << QVariant(qint64(1) << 40);
        QTest::newRow("String given a number") << "Text" << int(PropertyType::String) << QVariant(5);
        QTest::newRow("Color given text") << "TextColor" << int(PropertyType::Color) << QVariant(QStringLiteral("red"));
        // LineSpacing is refused even though its value has the declared Real type.
        QTest::newRow("set in code only") << "LineSpacing" << int(PropertyType::Real) << QVariant(1.0);
        // A blank ends the name in the byte layout, so a name containing one cannot be written.
        QTest::newRow("name with a blank") << "Text Color" << int(PropertyType::Color) << QVariant(QColor(Qt::red));
    }

    void valuesOfTheWrongKindAreNotWritten()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QVERIFY_THROWS_EXCEPTION(LayoutDescriptionError,
                                 LayoutDescription::encode({{name, PropertyType(type), value}}));
    }
};

// QTEST_MAIN supplies main, and the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestLayoutDescription)
#include "tst_layoutdescription.moc"
