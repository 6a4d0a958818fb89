// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLData.h"
#include "core/XmlValueText.h"
#include "model/QMVariableList.h"

#include <QTest>

namespace {

using IdList = QList<qint32>;

// Builds one shared record with the given text and id. The id defaults to 0, which marks a record
// whose id the list assigns itself when it appends or loads it.
QMVariableRef value(const QString &text, qint32 id = 0)
{
    auto variable = std::make_shared<QMVariable>();
    variable->Value = text;
    variable->UniqueID = id;
    return variable;
}

// Collects each record's text in list order, so a comparison checks both the content and the
// order.
QStringList valuesOf(const QMVariableList &list)
{
    QStringList texts;
    for (const QMVariableRef &variable : list.Records)
        texts.append(variable->Value);
    return texts;
}

// Collects each record's id in list order; ids may repeat or be negative, so this is a list and
// not a set.
IdList idsOf(const QMVariableList &list)
{
    IdList ids;
    for (const QMVariableRef &variable : list.Records)
        ids.append(variable->UniqueID);
    return ids;
}

// Saves the list `times` times under one root element. Each Save adds another List element beside
// the earlier ones and does not replace them. The whole document is then serialised, XML
// declaration included, which is what elementLayout compares against.
QString savedText(const QMVariableList &list, int times = 1)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("QMVariableListDocument");
    for (int i = 0; i < times; ++i)
        list.Save(root);
    return XmlValueText::serialise(document);
}

// Loads a single List element, given as text, into a fresh empty list.
QMVariableList loaded(const QString &listElement)
{
    QMVariableList list;
    list.Load(XMLData::CreateFromString(listElement));
    return list;
}

} // namespace

class TestVariableList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ids()
    {
        QMVariableList list;
        // An empty list hands out id 1 and finds no position for any id.
        QCOMPARE(list.ReturnNewRecordUID(), 1);
        QCOMPARE(list.ReturnRecordPosFromUID(1), -1);
        list.Records = {value(QStringLiteral("a"), 3), value(QStringLiteral("b"), 7), value(QStringLiteral("c"), 3),
                        value(QStringLiteral("d"), -2)};
        // The new id is one more than the largest held: max(3, 7, 3, -2) + 1 = 8. Duplicate and
        // negative ids are accepted as they are.
        QCOMPARE(list.ReturnNewRecordUID(), 8);
        // Id 3 is held at positions 0 and 2; the first match, 0, is returned.
        QCOMPARE(list.ReturnRecordPosFromUID(3), 0);
        QCOMPARE(list.ReturnRecordPosFromUID(-2), 3);
        QCOMPARE(list.ReturnRecordPosFromUID(4), -1);
        list.Records.removeAt(1);
        // Removing the record with id 7 drops the largest id to 3, so the next id falls to 4. An
        // id freed this way can be handed out again.
        QCOMPARE(list.ReturnNewRecordUID(), 4);

        // Records given id 0 receive fresh ids counting up from the current largest, 4 then 5.
        // Records already in the list keep their ids.
        list.appendNewRecords({value(QStringLiteral("e")), value(QStringLiteral("f"))});
        QCOMPARE(idsOf(list), IdList({3, 3, -2, 4, 5}));

        // An edited copy keeps its id, so it finds its way back.
        const QMVariableRef copy = list.Records.at(3)->DuplicateMe();
        // DuplicateMe makes a separate object, so editing it leaves the list unchanged until the
        // copy is written back.
        QVERIFY(copy != list.Records.at(3));
        copy->Value = QStringLiteral("E");
        // The position comes from the copy's id, 4, which is index 3. A further duplicate is
        // stored there, so the list does not share the object the caller still holds.
        list.Records[list.ReturnRecordPosFromUID(copy->UniqueID)] = copy->DuplicateMe();
        QCOMPARE(valuesOf(list), QStringList({"a", "c", "d", "E", "f"}));
    }

    void elementRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("values");
        // The rows cover names and values that XML or percent-encoding must carry through
        // unchanged: empty texts, markup characters, quotes, LF and CRLF breaks, a literal %41,
        // accented and CJK characters, and an emoji.
        QTest::newRow("empty list") << "Colours" << QStringList();
        QTest::newRow("empty name and values") << "" << QStringList{"", "", ""};
        QTest::newRow("awkward texts") << "Greetings <&> 中"
                                       << QStringList{"Hello there", "a & b <c> \"d\"", "line\nbreak\r\n", "%41 + é",
                                                      "😀", ""};
    }

    // Record ids start at 50 and count down, and the list's own id is 9. After loading, the ids
    // are 1..n and the list id is 0, so neither kind of id survives storage.
    void elementRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, values);
        QMVariableList list;
        list.Name = name;
        list.UniqueID = 9;
        for (qsizetype i = 0; i < values.size(); ++i)
            list.Records.append(value(values.at(i), qint32(50 - i)));

        // The list is saved twice, so both List elements must load alike. This shows that a second
        // Save does not disturb the first element.
        const XMLData root = XMLData::CreateFromString(savedText(list, 2));
        pugi::xml_node element = root.GetNode(QString()).child("List");
        for (int copy = 0; copy < 2; ++copy) {
            QVERIFY(element);
            QMVariableList back;
            back.Load(XMLData(element));
            QCOMPARE(back.Name, name);
            QCOMPARE(valuesOf(back), values);
            IdList expectedIds;
            for (qsizetype i = 0; i < values.size(); ++i)
                expectedIds.append(qint32(i + 1));
            QCOMPARE(idsOf(back), expectedIds);
            QCOMPARE(back.UniqueID, 0);
            element = element.next_sibling("List");
        }
        // There are exactly two List elements, one for each Save call.
        QVERIFY(!element);
    }

    void elementLayout()
    {
        QMVariableList list;
        list.Name = QStringLiteral("A B");
        // With no records only Configuration/Name is written and no Variables element appears. The
        // space in the name is stored as %20.
        QCOMPARE(savedText(list), QStringLiteral("<?xml version=\"1.0\"?><QMVariableListDocument><List>"
                                                 "<Configuration><Name>A%20B</Name></Configuration></List>"
                                                 "</QMVariableListDocument>"));
        // Each value becomes one Variable element, in order. An empty value still writes an
        // element, so the record count survives a reload.
        list.Records = {value(QStringLiteral("x y")), value(QString())};
        QVERIFY(savedText(list).contains(QStringLiteral(
            "<Variables><Variable>x%20y</Variable><Variable></Variable></Variables>")));
    }

    void storedElementsLoad_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("values");
        // A missing Configuration leaves the name empty and the values still load.
        QTest::newRow("no configuration") << "<List><Variables><Variable>a</Variable></Variables></List>" << ""
                                          << QStringList{"a"};
        // Children other than Variable are skipped, and a self-closing Variable loads as an empty
        // value.
        QTest::newRow("other children skipped")
            << "<List><Configuration><Name>N</Name></Configuration><Variables><Variable>a</Variable><Other>b</Other>"
               "<Variable/><Variable>c</Variable></Variables></List>"
            << "N" << QStringList{"a", "", "c"};
        // An element holding Records instead of Variables still yields its name, with no values.
        QTest::newRow("an address list element")
            << "<List><Configuration><Name>People</Name><ExtraFieldNames><FieldName>A</FieldName></ExtraFieldNames>"
               "</Configuration><Records><Record><Status>Ready</Status></Record></Records></List>"
            << "People" << QStringList();
    }

    void storedElementsLoad()
    {
        QFETCH(QString, element);
        QFETCH(QString, name);
        QFETCH(QStringList, values);
        const QMVariableList list = loaded(element);
        QCOMPARE(list.Name, name);
        QCOMPARE(valuesOf(list), values);
    }

    // Load does not clear the list. The loaded values are appended after the existing record, and
    // their ids continue from the largest id already held: 4 then 5 and 6.
    void loadingAppendsAfterExistingValues()
    {
        QMVariableList list;
        list.Records = {value(QStringLiteral("old"), 4)};
        list.Load(XMLData::CreateFromString(
            QStringLiteral("<List><Variables><Variable>a</Variable><Variable>b</Variable></Variables></List>")));
        QCOMPARE(valuesOf(list), QStringList({"old", "a", "b"}));
        QCOMPARE(idsOf(list), IdList({4, 5, 6}));
    }
};

QTEST_GUILESS_MAIN(TestVariableList)
#include "tst_variablelist.moc"
