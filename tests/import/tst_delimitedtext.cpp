// SPDX-License-Identifier: GPL-3.0-or-later
// The delimited-text split without its pane: the chosen delimiters, custom
// ones that overlap, quote removal and hostile quoting. The pane's loading,
// browsing, mapping and import are tested on the pane itself
// (tests/import/windows).
#include "import/DelimitedTextImport.h"

#include <QtTest>

using Rows = QList<QStringList>;

namespace {

Rows fieldsOf(const GenericImportRecords &records)
{
    Rows rows;
    for (const GenericImportRecord &record : records)
        rows.append(record.xFields);
    return rows;
}

} // namespace

class TestDelimitedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splits_data();
    void splits();
    void hostileQuotesStayLinear();
};

void TestDelimitedText::splits_data()
{
    // Each row names a delimiter as a menu item plus custom text, and splits() turns the pair into
    // a delimiter string with DelimitedTextImport::delimiter; the custom text is given only
    // alongside "Other:".
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("recordItem");
    QTest::addColumn<QString>("recordCustom");
    QTest::addColumn<QString>("fieldItem");
    QTest::addColumn<QString>("fieldCustom");
    QTest::addColumn<bool>("removeQuotes");
    QTest::addColumn<Rows>("expected");
    const QString lb = QStringLiteral("Linebreak");
    const QString tab = QStringLiteral("Tab");
    const QString comma = QStringLiteral("Comma");
    const QString other = QStringLiteral("Other:");

    QTest::newRow("initial delimiters") << QByteArray("a\tb\nc\td") << lb << "" << tab << "" << false
                                        << Rows{{"a", "b"}, {"c", "d"}};
    // A final line end closes the last row; it does not add a blank one.
    QTest::newRow("final line break") << QByteArray("a\tb\nc\td\n") << lb << "" << tab << "" << false
                                      << Rows{{"a", "b"}, {"c", "d"}};
    // Each of the two empty lines between "a" and "b" becomes a row with one empty field, while
    // the final line break adds none: four rows in all.
    QTest::newRow("empty lines stay rows") << QByteArray("a\n\n\nb\n") << lb << "" << tab << "" << false
                                           << Rows{{"a"}, {""}, {""}, {"b"}};
    // The items are swapped from their usual roles: "a b,c d" is cut at the comma into records,
    // then each record is cut at its space.
    QTest::newRow("space and comma") << QByteArray("a b,c d") << comma << "" << QStringLiteral("Space") << ""
                                     << false << Rows{{"a", "b"}, {"c", "d"}};
    // A single '|' is no delimiter and stays in the field "a|b"; the trailing "||" closes the
    // second row without opening a third.
    QTest::newRow("two-character Other:") << QByteArray("a|b||c\td||") << other << "||" << tab << "" << false
                                          << Rows{{"a|b"}, {"c", "d"}};
    // With no record delimiter the whole text is one record, so its line break stays inside the
    // field "b\nc".
    QTest::newRow("empty record delimiter: one row") << QByteArray("a\tb\nc\td") << other << "" << tab << ""
                                                     << false << Rows{{"a", "b\nc", "d"}};
    // With no field delimiter each record is one field, and the tab stays inside "a\tb".
    QTest::newRow("empty field delimiter: one field") << QByteArray("a\tb\nc") << lb << "" << other << "" << false
                                                      << Rows{{"a\tb"}, {"c"}};
    // Empty text gives no rows at all, not one row with an empty field.
    QTest::newRow("empty text") << QByteArray() << lb << "" << tab << "" << false << Rows{};
    // Records are cut first, so no line break is left for the field split to find.
    QTest::newRow("same delimiter twice: records first") << QByteArray("a\nb") << lb << "" << lb << "" << false
                                                         << Rows{{"a"}, {"b"}};
    // Overlapping custom delimiters of one and two bytes, in both orders:
    // the text is cut into records first, so a field delimiter with a record
    // delimiter beginning inside it separates no fields.
    QTest::newRow("overlap: field ab, record bc") << QByteArray("xabcy") << other << "bc" << other << "ab" << false
                                                  << Rows{{"xa"}, {"y"}};
    // With quote removal on, the two leading 0x04 bytes pass through as written and the cut
    // matches the unquoted row.
    QTest::newRow("overlap: field ab, record bc, quoted, two 0x04 first")
        << QByteArray("\x04\x04xabcy") << other << "bc" << other << "ab" << true << Rows{{"\x04\x04xa"}, {"y"}};
    // A closing quote before an overlapped field delimiter is followed by
    // other characters of its record, so the field stays as written.
    QTest::newRow("overlap: field ab, record bc, quoted fields") << QByteArray("\"x\"abc\"z\"ab\"w\"") << other
                                                                 << "bc" << other << "ab" << true
                                                                 << Rows{{"\"x\"a"}, {"z", "w"}};
    // "xabcy" is cut at "ab" into "x" and "cy"; the "bc" straddled that cut, so "cy" stays one
    // field.
    QTest::newRow("overlap: field bc, record ab") << QByteArray("xabcy") << other << "ab" << other << "bc" << false
                                                  << Rows{{"x"}, {"cy"}};
    // Cutting at each "b" gives "xa" and "ya", and the trailing "b" only closes the last record;
    // no "ab" is left to split fields.
    QTest::newRow("overlap: field ab, record b") << QByteArray("xabyab") << other << "b" << other << "ab" << false
                                                 << Rows{{"xa"}, {"ya"}};
    // "xabyb" gives records "x" and "yb", and "yb" splits at "b" into "y" and "": unlike a record
    // delimiter, a trailing field delimiter adds an empty field.
    QTest::newRow("overlap: field b, record ab") << QByteArray("xabyb") << other << "ab" << other << "b" << false
                                                 << Rows{{"x"}, {"y", ""}};
    QTest::newRow("overlap: field a, record ab") << QByteArray("xabya") << other << "ab" << other << "a" << false
                                                 << Rows{{"x"}, {"y", ""}};
    // Cutting "xabyab" at each "a" gives "x", "by" and "b"; the last "b" follows the final "a", so
    // it forms a third row.
    QTest::newRow("overlap: field ab, record a") << QByteArray("xabyab") << other << "a" << other << "ab" << false
                                                 << Rows{{"x"}, {"by"}, {"b"}};
    // The line break ends each record first, leaving "a;" and "b;c", where ";\n" can no longer
    // match.
    QTest::newRow("overlap: field ends in a line break") << QByteArray("a;\nb;c") << lb << "" << other << ";\n"
                                                         << false << Rows{{"a;"}, {"b;c"}};
    // The multi-byte delimiter is matched whole, and the non-ASCII letters beside it come through
    // intact.
    QTest::newRow("non-ASCII custom delimiter") << QByteArray("Zoë§Łukasz\nA§B") << lb << "" << other << "§"
                                                << false << Rows{{"Zoë", "Łukasz"}, {"A", "B"}};

    // One quoted field holds the comma, one spans a line break, one has doubled quotes, one is
    // empty, and the last holds a single escaped quote.
    const QByteArray quoted("\"Lee, Ann\",x\n\"two\nlines\",\"say \"\"hi\"\"\"\n\"\",\"\"\"\"");
    // With quotes off, quote characters are ordinary, so the comma and line break inside quotes
    // still split.
    QTest::newRow("quotes off: plain split") << quoted << lb << "" << comma << "" << false
                                             << Rows{{"\"Lee", " Ann\"", "x"},
                                                     {"\"two"},
                                                     {"lines\"", "\"say \"\"hi\"\"\""},
                                                     {"\"\"", "\"\"\"\""}};
    // The outer quotes are removed and each doubled quote becomes one, so "\"\"\"\"" gives a
    // single quote.
    QTest::newRow("quotes on: RFC 4180") << quoted << lb << "" << comma << "" << true
                                         << Rows{{"Lee, Ann", "x"}, {"two\nlines", "say \"hi\""}, {"", "\""}};
    // The quote before "b" never closes, so the rest is split as if unquoted and the quote stays
    // in "\"b".
    QTest::newRow("unclosed quote stays as written") << QByteArray("a,\"b,c\nd") << lb << "" << comma << "" << true
                                                     << Rows{{"a", "\"b", "c"}, {"d"}};
    // Text after the closing quote keeps the whole field as written, quotes included.
    QTest::newRow("text after the closing quote") << QByteArray("\"ab\"c,d") << lb << "" << comma << "" << true
                                                  << Rows{{"\"ab\"c", "d"}};
    QTest::newRow("a lone quote") << QByteArray("a,\",b") << lb << "" << comma << "" << true
                                  << Rows{{"a", "\"", "b"}};
    // A quote that does not open the field is an ordinary character.
    QTest::newRow("quote inside a value") << QByteArray("5\" disk,x") << lb << "" << comma << "" << true
                                          << Rows{{"5\" disk", "x"}};
    // The quote is taken as the field delimiter rather than as quoting; the leading and trailing
    // ones give empty first and last fields.
    QTest::newRow("quote as the delimiter") << QByteArray("\"a\"b\"") << lb << "" << other << "\"" << true
                                            << Rows{{"", "a", "b", ""}};
}

void TestDelimitedText::splits()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, recordItem);
    QFETCH(QString, recordCustom);
    QFETCH(QString, fieldItem);
    QFETCH(QString, fieldCustom);
    QFETCH(bool, removeQuotes);
    QFETCH(Rows, expected);
    const GenericImportRecords rows =
        DelimitedTextImport::split(text, DelimitedTextImport::delimiter(recordItem, recordCustom),
                                   DelimitedTextImport::delimiter(fieldItem, fieldCustom), removeQuotes);
    QCOMPARE(fieldsOf(rows), expected);
}

void TestDelimitedText::hostileQuotesStayLinear()
{
    // Every field opens a quote that the next one "closes" with text after
    // it, and the last never closes: read back as written, in one pass.
    QByteArray text;
    for (int i = 0; i < 200000; ++i)
        text += "\"x,";
    text += "\"tail";
    // The delimiters are passed directly as strings here, without DelimitedTextImport::delimiter.
    const GenericImportRecords rows = DelimitedTextImport::split(text, QStringLiteral("\n"), QStringLiteral(","), true);
    QCOMPARE(rows.size(), 1);
    // 200000 fields "\"x" plus the final "\"tail" make 200001, each kept with its quote.
    QCOMPARE(rows.first().xFields.size(), 200001);
    QCOMPARE(rows.first().xFields.first(), QStringLiteral("\"x"));
    QCOMPARE(rows.first().xFields.last(), QStringLiteral("\"tail"));

    // An even run opens and closes one quoted field, with its inner 399998 quotes pairing up as
    // escaped ones, so the line break after it still ends a record and "b" forms the second.
    QByteArray pairs(400000, '"');
    const GenericImportRecords evenRun = DelimitedTextImport::split(pairs + "\nb", QStringLiteral("\n"),
                                                                    QStringLiteral(","), true);
    QCOMPARE(evenRun.size(), 2);
}

QTEST_GUILESS_MAIN(TestDelimitedText)
#include "tst_delimitedtext.moc"
