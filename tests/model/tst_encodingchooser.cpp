// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EncodingChooser.h"

#include <QSet>
#include <QTest>

namespace {

// What a pop-up receives: a label and tag per row, "-" for a separator.
struct PopupRows
{
    // Row texts in the order PopulateEncodings hands them out; a separator row is stored as "-".
    QStringList labels;
    // Runs parallel to labels, so one index names the same row in both; a separator row gets an
    // invalid QVariant.
    QVariantList tags;

    // Appends and never clears, so a second call adds a full second copy of the rows after the
    // first (see the end of rowsInTheirOrder).
    void populate()
    {
        // The first callback adds an item row and the second adds a separator; each adds to both
        // lists, so their lengths always stay equal.
        Engine::PopulateEncodings(
            [this](const QString &label, const QVariant &tag) {
                labels.append(label);
                tags.append(tag);
            },
            [this] {
                labels.append(QStringLiteral("-"));
                tags.append(QVariant());
            });
    }
    // Returns the tag of the first row with exactly this label, or a default TextEncoding when no
    // row has it; after two populate calls the first copy wins.
    TextEncoding encodingOf(const QString &label) const
    {
        const qsizetype row = labels.indexOf(label);
        // The row < 0 test keeps an unknown label from reaching tags.at(-1).
        return row < 0 ? TextEncoding() : tags.at(row).value<TextEncoding>();
    }
};

} // namespace

class TestEncodingChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the whole layout: Automatic with no tag at row 0, separators at rows 1 and 15, System
    // Default at row 2, and Vietnamese (Windows) last at row 95.
    void rowsInTheirOrder()
    {
        PopupRows popup;
        popup.populate();
        QCOMPARE(popup.labels.size(), 96);
        QCOMPARE(popup.labels.at(0), QStringLiteral("Automatic"));
        QVERIFY(!popup.tags.at(0).isValid());
        QCOMPARE(popup.labels.at(1), QStringLiteral("-"));
        QCOMPARE(popup.labels.at(2), QStringLiteral("System Default"));
        QCOMPARE(popup.tags.at(2).value<TextEncoding>(), TextEncoding::systemDefault());
        QCOMPARE(popup.labels.at(14), QStringLiteral("Western (Windows Latin 1)"));
        QCOMPARE(popup.labels.at(15), QStringLiteral("-"));
        QCOMPARE(popup.labels.at(16), QStringLiteral("ANSI (Windows)"));
        QCOMPARE(popup.labels.at(95), QStringLiteral("Vietnamese (Windows)"));
        // 96 rows hold two "-" separators, so the set below has 95 members only if every other
        // label is unique.
        QCOMPARE(popup.labels.count(QStringLiteral("-")), 2);
        QCOMPARE(QSet<QString>(popup.labels.cbegin(), popup.labels.cend()).size(), 95);
        // Thai (MS-DOS) before Thai (Mac OS) agrees with an order by character code, in which 'S'
        // comes before 'a'.
        const qsizetype thai = popup.labels.indexOf(QStringLiteral("Thai (Mac OS)"));
        QCOMPARE(popup.labels.at(thai - 1), QStringLiteral("Thai (MS-DOS)"));
        QCOMPARE(popup.labels.at(thai + 1), QStringLiteral("Tibetan (Mac OS)"));
        // Starts at 2 to skip Automatic and the first separator and skips the other separator at
        // 15; QVERIFY2 names the failing row's label.
        for (qsizetype row = 2; row < popup.labels.size(); ++row) {
            if (row != 15)
                QVERIFY2(!popup.tags.at(row).value<TextEncoding>().isNull(), qPrintable(popup.labels.at(row)));
        }

        // A second call appends every row again.
        popup.populate();
        // 192 is 2 × 96; the second copy starts at 96, and its second separator sits at 96 + 15 =
        // 111.
        QCOMPARE(popup.labels.size(), 192);
        QCOMPARE(popup.labels.at(96), QStringLiteral("Automatic"));
        QCOMPARE(popup.labels.at(111), QStringLiteral("-"));
    }

    // Each row names a pop-up label, a text, and the bytes that the tagged encoding must turn the
    // text into and back.
    void tagsConvert_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << "ASCII" << "Hi" << QByteArray("Hi");
        QTest::newRow("Shift JIS") << "Japanese (Shift JIS)" << "日" << QByteArray("\x93\xfa");
        // Both UTF-16 rows pass a length of 2 because the bytes hold a zero, which would end a
        // plain C string early.
        QTest::newRow("UTF-16BE") << "Unicode (UTF-16BE)" << "A" << QByteArray("\x00\x41", 2);
        QTest::newRow("UTF-16LE") << "Unicode (UTF-16LE)" << "A" << QByteArray("\x41\x00", 2);
        QTest::newRow("Mac Roman") << "Western (Mac OS Roman)" << "é" << QByteArray("\x8e");
        QTest::newRow("Windows Latin 1") << "ANSI (Windows)" << "€" << QByteArray("\x80");
        QTest::newRow("Mac Greek") << "Greek (Mac OS)" << "Ω" << QByteArray("\xbf");
        QTest::newRow("Mac Turkish") << "Turkish (Mac OS)" << "ı" << QByteArray("\xdd");
        QTest::newRow("DOS Latin US") << "Latin US (MS-DOS)" << "é" << QByteArray("\x82");
        QTest::newRow("DOS Baltic") << "Baltic Rim (MS-DOS)" << "ą" << QByteArray("\xd0");
        QTest::newRow("DOS Turkish") << "Turkish (MS-DOS)" << "ı" << QByteArray("\x8d");
        QTest::newRow("DOS Russian") << "Russian (MS-DOS)" << "Ж" << QByteArray("\x86");
        QTest::newRow("DOS Thai") << "Thai (MS-DOS)" << "ก" << QByteArray("\xa1");
        QTest::newRow("DOS Japanese") << "Japanese (MS-DOS)" << "日" << QByteArray("\x93\xfa");
        QTest::newRow("DOS Chinese Simplified") << "Chinese Simplified (MS-DOS)" << "中" << QByteArray("\xd6\xd0");
        QTest::newRow("DOS Chinese Traditional") << "Chinese Traditional (MS-DOS)" << "中" << QByteArray("\xa4\xa4");
        QTest::newRow("DOS Korean") << "Korean (MS-DOS)" << "한" << QByteArray("\xc7\xd1");
        QTest::newRow("Windows Cyrillic") << "Cyrillic (Windows)" << "Ж" << QByteArray("\xc6");
        QTest::newRow("Windows Vietnamese") << "Vietnamese (Windows)" << "ư" << QByteArray("\xfd");
        QTest::newRow("KOI8-R") << "KOI8_R" << "Ж" << QByteArray("\xf6");
        QTest::newRow("ISO Latin 2") << "Latin2 (ISO)" << "ł" << QByteArray("\xb3");
        QTest::newRow("ISO Latin 6") << "Latin6 (ISO)" << "ŋ" << QByteArray("\xbf");
        QTest::newRow("ISO Latin 9") << "Latin9 (ISO)" << "€" << QByteArray("\xa4");
    }

    // Both results are compared as optionals, so a conversion that fails (nullopt) fails the row
    // rather than matching an empty value.
    void tagsConvert()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        PopupRows popup;
        popup.populate();
        // A label missing from the pop-up gives a default TextEncoding here, and the compares
        // below then judge that encoding.
        const TextEncoding encoding = popup.encodingOf(label);
        QCOMPARE(encoding.encode(text), std::optional<QByteArray>(bytes));
        QCOMPARE(encoding.decode(bytes), std::optional<QString>(text));
    }

    // The Mac OS script encodings this system cannot convert keep their rows
    // and say so; reading with them fails instead of guessing.
    void unconvertibleRowsStay()
    {
        // Expects exactly this set to be unconvertible: every "(Mac OS)" row except the four named
        // below, plus Korean Johab (Windows).
        PopupRows popup;
        popup.populate();
        QStringList unconvertible;
        for (qsizetype row = 2; row < popup.labels.size(); ++row) {
            const TextEncoding encoding = popup.tags.at(row).value<TextEncoding>();
            // Row 15 is the second separator, and its invalid tag is skipped just as in
            // rowsInTheirOrder.
            if (row != 15 && !encoding.canConvert()) {
                unconvertible.append(popup.labels.at(row));
                // Any input, even plain ASCII, must give nullopt from an encoding that cannot
                // convert.
                QVERIFY(!encoding.decode(QByteArray("abc")).has_value());
            }
        }
        QStringList macScripts;
        for (const QString &label : popup.labels) {
            if (label.endsWith(QLatin1String("(Mac OS)")))
                macScripts.append(label);
        }
        for (const char *convertible :
             {"Central European Roman (Mac OS)", "Cyrillic (Mac OS)", "Greek (Mac OS)", "Turkish (Mac OS)"})
            macScripts.removeOne(QLatin1String(convertible));
        macScripts.append(QStringLiteral("Korean Johab (Windows)"));
        // Both lists are sorted so that only their contents count, not the order of the rows;
        // duplicates still have to match.
        std::sort(macScripts.begin(), macScripts.end());
        std::sort(unconvertible.begin(), unconvertible.end());
        QCOMPARE(unconvertible, macScripts);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEncodingChooser)
#include "tst_encodingchooser.moc"
