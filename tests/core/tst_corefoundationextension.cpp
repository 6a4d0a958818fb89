// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CoreFoundationExtension.h"
#include "core/FWDictionary.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/system/FWErrors.h"
#include "support/LogRecorder.h"

#include <QColor>
#include <QTest>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

using namespace CoreFoundationExtension;

namespace {

// Builds a UTC time with milliseconds defaulting to 0, so rows can state sub-second parts only
// where they matter.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// Decodes the literal as UTF-8, so multibyte text in the rows becomes the right characters.
PlistValue str(const char *text) { return PlistValue::fromString(QString::fromUtf8(text)); }

} // namespace

class TestCoreFoundationExtension : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A zone away from GMT shows where a date is taken by its fields.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library read TZ again; setting the variable alone would leave local
        // time unchanged.
        tzset();
    }

    void readsEveryKindAsAProgramValue_data()
    {
        QTest::addColumn<PlistValue>("object");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("string") << str("caf\xc3\xa9") << QVariant(QStringLiteral("caf\u00e9"));
        QTest::newRow("integer is Int32") << PlistValue::fromInteger(3) << QVariant(int(3));
        // A 64-bit value that fits in int comes back as int, while 5000000000 is above 2147483647
        // and stays qlonglong.
        QTest::newRow("64-bit integer that fits") << PlistValue::fromInteger64(5) << QVariant(int(5));
        QTest::newRow("integer beyond 32 bits keeps its value")
            << PlistValue::fromInteger64(5000000000LL) << QVariant(qlonglong(5000000000LL));
        QTest::newRow("real is Double") << PlistValue::fromReal(2.5) << QVariant(2.5);
        QTest::newRow("boolean") << PlistValue::fromBool(true) << QVariant(true);
        QTest::newRow("data is a memory block")
            << PlistValue::fromData(QByteArray("\x0a\xff", 2)) << QVariant(QByteArray("\x0a\xff", 2));
        QTest::newRow("url is a file item")
            << PlistValue::fromFilePath(QStringLiteral("/home/u/a.qmmsg"))
            << QVariant::fromValue(FolderItem(QStringLiteral("/home/u/a.qmmsg")));
        // The 900 ms are dropped rather than rounded, so 10:05:02.900 becomes 10:05:02 at offset
        // 0.
        QTest::newRow("date at GMT, whole seconds")
            << PlistValue::fromDate(utc(2015, 3, 7, 10, 5, 2, 900))
            << QVariant::fromValue(FWDate::fromFieldsAtOffset(2015, 3, 7, 10, 5, 2, 0));
    }
    void readsEveryKindAsAProgramValue()
    {
        QFETCH(PlistValue, object);
        QFETCH(QVariant, expected);
        const QVariant value = ValueAsFWTVX(object);
        // The type is checked apart from the value, so a right number in the wrong type, such as 5
        // as qlonglong, fails.
        QCOMPARE(value.metaType(), expected.metaType());
        QCOMPARE(value, expected);
    }

    void nestedValuesKeepTheirShapeBothWays()
    {
        const PlistValue cf = PlistValue::fromDictionary(
            {{QStringLiteral("inner"), PlistValue::fromDictionary({{QStringLiteral("n"), PlistValue::fromInteger(1)}})},
             {QStringLiteral("list"), PlistValue::fromArray({str("a"), PlistValue::fromReal(0.5)})}});
        const QVariant fw = ValueAsFWTVX(cf);
        // Dictionaries become FWDictionary and arrays become QVariantList at every level, and
        // converting back must give an equal object.
        QCOMPARE(fw.metaType(), QMetaType::fromType<FWDictionary>());
        const FWDictionary dict = fw.value<FWDictionary>();
        QCOMPARE(dict.Value(QStringLiteral("inner")).value<FWDictionary>(), FWDictionary({{QStringLiteral("n"), 1}}));
        QCOMPARE(dict.Value(QStringLiteral("list")), QVariant(QVariantList{QStringLiteral("a"), 0.5}));
        QCOMPARE(ValueAsCFTVX(fw), cf);
    }

    void writesProgramValuesAsCFObjects_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<PlistValue>("expected");
        QTest::newRow("Int32") << QVariant(int(-4)) << PlistValue::fromInteger(-4);
        // A float is widened and written as a real, just as a double is.
        QTest::newRow("Single") << QVariant(1.5f) << PlistValue::fromReal(1.5);
        QTest::newRow("Double") << QVariant(0.1) << PlistValue::fromReal(0.1);
        QTest::newRow("text") << QVariant(QStringLiteral("x")) << str("x");
        QTest::newRow("Boolean") << QVariant(false) << PlistValue::fromBool(false);
        QTest::newRow("memory block") << QVariant(QByteArray("\0\1", 2)) << PlistValue::fromData(QByteArray("\0\1", 2));
        // A CF object held in a QVariant passes through unchanged.
        QTest::newRow("CF object passes unchanged")
            << QVariant::fromValue(PlistValue::other(QStringLiteral("CFBag"))) << PlistValue::other(QStringLiteral("CFBag"));
        QTest::newRow("typed array") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                                     << PlistValue::fromArray({str("a"), str("b")});
        QTest::newRow("array of dictionaries")
            << QVariant::fromValue(QList<FWDictionary>{FWDictionary({{QStringLiteral("k"), true}})})
            << PlistValue::fromArray(
                   {PlistValue::fromDictionary({{QStringLiteral("k"), PlistValue::fromBool(true)}})});
        // Values with no CF form give the empty PlistValue, including a 64-bit integer even when
        // small enough to fit.
        QTest::newRow("nil") << QVariant() << PlistValue();
        QTest::newRow("Int64 has no CF form") << QVariant(qlonglong(1)) << PlistValue();
        QTest::newRow("colour has no CF form") << QVariant(QColor(Qt::red)) << PlistValue();
        QTest::newRow("file item has no CF form")
            << QVariant::fromValue(FolderItem(QStringLiteral("/tmp"))) << PlistValue();
    }
    void writesProgramValuesAsCFObjects()
    {
        QFETCH(QVariant, value);
        QFETCH(PlistValue, expected);
        QCOMPARE(ValueAsCFTVX(value), expected);
    }

    void leavesOutWhatHasNoCFForm()
    {
        // The nil and 64-bit entries are dropped, while the numeric key 7 is written as the text
        // "7".
        const FWDictionary dict{{QStringLiteral("keep"), 1},
                                {QStringLiteral("nil"), QVariant()},
                                {QStringLiteral("wide"), qlonglong(2)},
                                {7, QStringLiteral("number key")}};
        QCOMPARE(ValueAsCFTVX(QVariant::fromValue(dict)),
                 PlistValue::fromDictionary({{QStringLiteral("keep"), PlistValue::fromInteger(1)},
                                             {QStringLiteral("7"), str("number key")}}));

        // Entries with no CF form are dropped rather than replaced, so the five entries shrink to
        // three and later ones move up.
        const QVariantList list{1, QVariant(), 3, QVariant::fromValue(FolderItem(QStringLiteral("/x"))), 5};
        QCOMPARE(ValueAsCFTVX(list), PlistValue::fromArray({PlistValue::fromInteger(1), PlistValue::fromInteger(3),
                                                            PlistValue::fromInteger(5)}));
    }

    void logsAKindItCannotRead()
    {
        LogRecorder log;
        // Reading works the other way: an unknown kind becomes a null QVariant in its place, so
        // the list keeps two entries.
        const QVariant value = ValueAsFWTVX(PlistValue::fromArray({PlistValue::other(QStringLiteral("CFBag")), str("a")}));
        QCOMPARE(value, QVariant(QVariantList{QVariant(), QStringLiteral("a")}));
        // Exactly one log line names the unknown kind, and no alert is raised.
        QCOMPARE(log.logLines(), QStringList{QStringLiteral("Unhandled FWDictFromCFDict() of type: CFBag")});
        QVERIFY(log.alerts().isEmpty());
    }

    void givesDisplayTextOfEveryKind_data()
    {
        QTest::addColumn<PlistValue>("object");
        QTest::addColumn<bool>("describeOther");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << str("Quillmarsh") << false << "Quillmarsh";
        QTest::newRow("integer") << PlistValue::fromInteger(3) << false << "3";
        QTest::newRow("real") << PlistValue::fromReal(2.5) << false << "2.5";
        // Reals keep two decimals at most, so 2.125 gives "2.13", and a whole real like 80 shows
        // no decimal point.
        QTest::newRow("real, two decimals at most") << PlistValue::fromReal(2.125) << false << "2.13";
        QTest::newRow("whole real") << PlistValue::fromReal(80) << false << "80";
        QTest::newRow("true") << PlistValue::fromBool(true) << false << "Yes";
        QTest::newRow("false") << PlistValue::fromBool(false) << false << "No";
        // Dates are shown in GMT with the fraction of a second dropped.
        QTest::newRow("date in GMT") << PlistValue::fromDate(utc(2001, 1, 1, 0, 0, 30, 900)) << false
                                     << "2001-01-01 00:00:30";
        // Data shows as upper-case hex bytes separated by spaces, and empty data as empty text.
        QTest::newRow("data") << PlistValue::fromData(QByteArray("\x0a\xff\x10", 3)) << false << "0A FF 10";
        QTest::newRow("empty data") << PlistValue::fromData(QByteArray()) << false << "";
        // Arrays, dictionaries and URLs give empty text unless describeOther is set, and then
        // their CF type name in brackets.
        QTest::newRow("array") << PlistValue::fromArray({}) << false << "";
        QTest::newRow("array described") << PlistValue::fromArray({}) << true << "[CFArray]";
        QTest::newRow("dictionary described") << PlistValue::fromDictionary({}) << true << "[CFDictionary]";
        QTest::newRow("url described") << PlistValue::fromFilePath(QStringLiteral("/x")) << true << "[CFURL]";
    }
    void givesDisplayTextOfEveryKind()
    {
        QFETCH(PlistValue, object);
        QFETCH(bool, describeOther);
        QFETCH(QString, expected);
        LogRecorder log;
        // No name and no failure pointer are passed, and no alert may open.
        QCOMPARE(ToStringTVX(object, QString(), nullptr, describeOther), expected);
        QVERIFY(log.alerts().isEmpty());
    }

    void givesNumbers_data()
    {
        QTest::addColumn<PlistValue>("object");
        QTest::addColumn<double>("expected");
        // Text yields its leading number, so "12.5abc" gives 12.5 and "abc" gives 0; data is never
        // parsed.
        QTest::newRow("numeric text") << str("12.5abc") << 12.5;
        QTest::newRow("text without number") << str("abc") << 0.0;
        QTest::newRow("integer") << PlistValue::fromInteger(-3) << -3.0;
        QTest::newRow("real") << PlistValue::fromReal(2.5) << 2.5;
        QTest::newRow("true") << PlistValue::fromBool(true) << 1.0;
        QTest::newRow("false") << PlistValue::fromBool(false) << 0.0;
        QTest::newRow("data") << PlistValue::fromData("12") << 0.0;
    }
    void givesNumbers()
    {
        QFETCH(PlistValue, object);
        QFETCH(double, expected);
        QCOMPARE(ToDoubleTVX(object), expected);
    }

    // The explanation goes to the caller that asks for it; no dialog opens.
    void explainsAFailedConversionWhenAsked()
    {
        LogRecorder log;
        const PlistValue array = PlistValue::fromArray({PlistValue::fromInteger(1)});
        // The details follow a blank line: the CF type name, its type ID and the object's XML
        // form.
        const QString details = QStringLiteral("\n\nType: CFArray\nType ID: 7\nXML: <?xml version=\"1.0\" "
                                               "encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n"
                                               "\t<integer>1</integer>\n</array>\n</plist>\n");
        Failure named, unnamed, text;
        // A name is quoted in the message; without one, the message names the method instead.
        QCOMPARE(ToDoubleTVX(array, QStringLiteral("ProxyPort"), &named), 0.0);
        QCOMPARE(ToDoubleTVX(array, QString(), &unnamed), 0.0);
        // The bracketed type name is returned and the failure is still filled in, and this message
        // does not use the name.
        QCOMPARE(ToStringTVX(array, QStringLiteral("ignored"), &text, true), QStringLiteral("[CFArray]"));
        QCOMPARE(named.text(), QStringLiteral("Failed to convert the CFObject \"ProxyPort\" into a double") + details);
        QCOMPARE(unnamed.text(),
                 QStringLiteral("CFObjectMBS.ToDoubleTVX() was not able to convert an object to a double.") + details);
        QCOMPARE(text.text(),
                 QStringLiteral("CFObjectMBS.ToStringTVX() was not able to convert an object to a string.") + details);
        QVERIFY(log.alerts().isEmpty());

        // A conversion that works leaves no failure behind.
        QCOMPARE(ToDoubleTVX(PlistValue::fromInteger(3), QString(), &named), 3.0);
        QVERIFY(named.ok());

        // The XML told is cut at 512 characters.
        ToStringTVX(PlistValue::fromArray({PlistValue::fromString(QString(1000, u'x'))}), QString(), &text);
        QCOMPARE(text.text().size() - text.text().indexOf(QStringLiteral("XML: ")) - 5, 512);

        // A URL has no XML form: the line stays empty.
        ToStringTVX(PlistValue::fromFilePath(QStringLiteral("/x")), QString(), &text);
        QVERIFY(text.text().endsWith(QStringLiteral("Type: CFURL\nType ID: 6\nXML: ")));
    }

    void nilObjectsAreTheCallersError()
    {
        // A nil object throws from these three conversions, while the date conversion returns an
        // empty optional instead.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, ValueAsFWTVX(PlistValue()));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, ToStringTVX(PlistValue()));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, ToDoubleTVX(PlistValue()));
        QVERIFY(!ToFWDateTVX(PlistValue()));
    }

    void datesTravelByTheirFields()
    {
        // 10:05:02 in Berlin goes to the CF date 10:05:02 GMT and comes back
        // with the same fields and TotalSeconds, at offset 0.
        const FWDate local = FWDate::fromFields(2015, 3, 7, 10, 5, 2);
        const PlistValue cf = ValueAsCFDateTVX(local);
        QCOMPARE(cf, PlistValue::fromDate(utc(2015, 3, 7, 10, 5, 2)));
        const std::optional<FWDate> back = ToFWDateTVX(cf);
        QVERIFY(back);
        // TotalSeconds stays equal even though Berlin is an hour ahead of GMT in March, because
        // only the fields travel.
        QCOMPARE(back->TotalSeconds(), local.TotalSeconds());
        QCOMPARE(back->GMTOffset(), 0.0);
        QCOMPARE(back->SQLDateTime(), QStringLiteral("2015-03-07 10:05:02"));

        // The CF epoch itself, and a date before it.
        QCOMPARE(ValueAsCFDateTVX(FWDate::fromFieldsAtOffset(2001, 1, 1, 0, 0, 0, -5)),
                 PlistValue::fromDate(utc(2001, 1, 1, 0, 0, 0)));
        // The half second is dropped, leaving 23:59:59 rather than the epoch itself.
        QCOMPARE(ToFWDateTVX(PlistValue::fromDate(utc(1999, 12, 31, 23, 59, 59, 500)))->SQLDateTime(),
                 QStringLiteral("1999-12-31 23:59:59"));
    }

    void readsAnArrayFromPropertyListText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<PlistValue>("expected");
        QTest::newRow("array") << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string>"
                                             "<integer>2</integer></array></plist>")
                               << PlistValue::fromArray({str("a"), PlistValue::fromInteger(2)});
        // Only an array at the root counts; a dictionary, text that is not a property list, and
        // empty input all give the empty value.
        QTest::newRow("dictionary is no array") << QByteArray("<plist><dict/></plist>") << PlistValue();
        QTest::newRow("not a property list") << QByteArray("a, b, c") << PlistValue();
        QTest::newRow("empty") << QByteArray() << PlistValue();
    }
    void readsAnArrayFromPropertyListText()
    {
        QFETCH(QByteArray, text);
        QFETCH(PlistValue, expected);
        QCOMPARE(UniversalExtension::ToCFArrayTVX(text), expected);
        // The QString overload must agree with the QByteArray one for every row.
        QCOMPARE(UniversalExtension::ToCFArrayTVX(QString::fromUtf8(text)), expected);
    }
};

// The test needs no GUI, so it runs under a plain core application.
QTEST_GUILESS_MAIN(TestCoreFoundationExtension)
#include "tst_corefoundationextension.moc"
