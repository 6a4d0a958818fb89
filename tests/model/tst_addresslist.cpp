// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLData.h"
#include "core/XmlValueText.h"
#include "model/QMAddressList.h"
#include "model/StoredText.h"
#include "records_helper.h"

#include <QTest>

namespace {

using IdList = QList<qint32>;

// A record with only its id set, for the tests of id handling that need no texts.
QMContactEntryRef recordWithId(const QMAddressList &list, qint32 id)
{
    auto record = std::make_shared<QMContactEntry>(list);
    record->UniqueID = id;
    return record;
}

// Pairs each value with the list's field name at the same index, so there must be no more values
// than the list has names. Names left without a value keep the empty default that makeContact's
// record starts with.
QMContactEntryRef contact(const QMAddressList &list, const QString &first, const QString &last,
                          const QString &company, const QString &address, const QString &status,
                          const QStringList &values = {})
{
    FieldValues named;
    for (qsizetype i = 0; i < values.size(); ++i)
        named.append({list.ExtraFieldNames.at(i), values.at(i)});
    return makeContact(list, first, last, company, address, status, named);
}

// Collects ids in record order, so two lists can be compared by their numbering.
IdList idsOf(const QMAddressList &list)
{
    IdList ids;
    for (const QMContactEntryRef &record : list.Records)
        ids.append(record->UniqueID);
    return ids;
}

// The element text of the lists saved under one root, as a file holds them.
QString savedText(const QList<const QMAddressList *> &lists)
{
    // Each list appends its own List element under one QMAddressListDocument root. The serialised
    // text is what the layout and round-trip tests compare.
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("QMAddressListDocument");
    for (const QMAddressList *list : lists)
        list->Save(root);
    return XmlValueText::serialise(document);
}

QMAddressList loaded(const XMLData &element)
{
    // A new list, so Load starts with no records and the loaded ids begin at 1.
    QMAddressList list;
    list.Load(element);
    return list;
}

QMAddressList loadedFromText(const QString &listElement)
{
    return loaded(XMLData::CreateFromString(listElement));
}

void compareLists(const QMAddressList &actual, const QMAddressList &expected)
{
    // Only the stored fields are compared. UniqueID must be the record's place plus one, since ids
    // are dealt out on load rather than read. The three mailing flags must come back false
    // whatever the saved record held.
    QCOMPARE(actual.Name, expected.Name);
    QCOMPARE(actual.ExtraFieldNames, expected.ExtraFieldNames);
    QCOMPARE(actual.Records.size(), expected.Records.size());
    for (qsizetype i = 0; i < expected.Records.size(); ++i) {
        const QMContactEntry &a = *actual.Records.at(i);
        const QMContactEntry &e = *expected.Records.at(i);
        QCOMPARE(a.FirstName, e.FirstName);
        QCOMPARE(a.LastName, e.LastName);
        QCOMPARE(a.CompanyName, e.CompanyName);
        QCOMPARE(a.EMailAddress, e.EMailAddress);
        QCOMPARE(a.Status, e.Status);
        QCOMPARE(a.AddressBookUUID, e.AddressBookUUID);
        QCOMPARE(a.ExtraFieldValues, e.ExtraFieldValues);
        QCOMPARE(a.UniqueID, qint32(i + 1));
        QVERIFY(!a.ChosenForMailing && !a.HasAttemptedDelivery && !a.HasSetStatusThisMailing);
    }
}

} // namespace

class TestAddressList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRecordIds_data()
    {
        // Each row gives existing ids and the id expected next: one more than the largest positive
        // id, or 1 when none is positive. For example, {3, 7, -1} gives 8, and {0, -1} gives 1.
        QTest::addColumn<IdList>("ids");
        QTest::addColumn<qint32>("next");
        QTest::newRow("empty list") << IdList{} << 1;
        QTest::newRow("gaps and a negative id") << IdList{3, 7, -1} << 8;
        QTest::newRow("only zero and negative ids") << IdList{0, -1} << 1;
        QTest::newRow("largest first") << IdList{9, 2} << 10;
    }

    void newRecordIds()
    {
        QFETCH(IdList, ids);
        QFETCH(qint32, next);
        QMAddressList list;
        for (qint32 id : ids)
            list.Records.append(recordWithId(list, id));
        QCOMPARE(list.ReturnNewRecordUID(), next);
        // Not reserved: asking again gives the same number.
        QCOMPARE(list.ReturnNewRecordUID(), next);

        // Appending in one pass deals the numbers of appending one by one.
        QMAddressList oneByOne = list;
        oneByOne.Records.clear();
        for (qint32 id : ids)
            oneByOne.Records.append(recordWithId(list, id));
        // Three id-0 records go to appendNewRecords in one call. The loop deals ids by hand,
        // asking ReturnNewRecordUID after each append. For {3, 7, -1}, both ways must give 8, 9
        // and 10.
        QList<QMContactEntryRef> added{recordWithId(list, 0), recordWithId(list, 0), recordWithId(list, 0)};
        for (int i = 0; i < 3; ++i) {
            QMContactEntryRef record = recordWithId(list, 0);
            record->UniqueID = oneByOne.ReturnNewRecordUID();
            oneByOne.Records.append(record);
        }
        list.appendNewRecords(added);
        QCOMPARE(idsOf(list), idsOf(oneByOne));
    }

    void recordPositions()
    {
        QMAddressList list;
        // ReturnRecordPosFromUID gives the index of the first record holding the id, and -1 when
        // none holds it, including on an empty list.
        QCOMPARE(list.ReturnRecordPosFromUID(1), -1);
        for (qint32 id : {4, 7, 4, 2})
            list.Records.append(recordWithId(list, id));
        QCOMPARE(list.ReturnRecordPosFromUID(4), 0); // the first of two
        QCOMPARE(list.ReturnRecordPosFromUID(2), 3);
        QCOMPARE(list.ReturnRecordPosFromUID(5), -1);

        // The largest id is given again once its record is gone.
        list.Records.removeAt(1);
        // With id 7 removed, the largest id left is 4, so the next id is 5.
        QCOMPARE(list.ReturnNewRecordUID(), 5);
    }

    void newRecordForAList()
    {
        QMAddressList list;
        list.ExtraFieldNames = {QStringLiteral("Town"), QStringLiteral("Phone"), QStringLiteral("Town"),
                                QStringLiteral("town")};
        // Built from the list but not added to it, the record takes one empty value per distinct
        // field name in first-seen order, status Ready, id 0, empty texts and no flags.
        const QMContactEntry record(list);
        QCOMPARE(record.Status, QStringLiteral("Ready"));
        // A repeated name is one key; names differing in case are two.
        QCOMPARE(record.ExtraFieldValues.names(),
                 QStringList({QStringLiteral("Town"), QStringLiteral("Phone"), QStringLiteral("town")}));
        for (const auto &[name, value] : record.ExtraFieldValues)
            QVERIFY(value.isEmpty());
        QCOMPARE(record.UniqueID, 0);
        QVERIFY(record.FirstName.isEmpty() && record.LastName.isEmpty() && record.CompanyName.isEmpty()
                && record.EMailAddress.isEmpty() && record.AddressBookUUID.isEmpty());
        QVERIFY(!record.ChosenForMailing && !record.HasAttemptedDelivery && !record.HasSetStatusThisMailing);
        QVERIFY(list.Records.isEmpty());
    }

    void recordsOfAListShareItsFieldNames()
    {
        QMAddressList list;
        list.ExtraFieldNames = {QStringLiteral("Town"), QStringLiteral("Phone")};
        // Each record holds its own name-value map made from the list's names at construction.
        // Later changes to a record, or to the list's names, therefore do not reach records
        // already made.
        QMContactEntry first(list);
        QMContactEntry second(list);
        // A name added to one record, or taken from it, is its own affair.
        first.ExtraFieldValues.insert(QStringLiteral("Fax"), QStringLiteral("1"));
        // Removing Town and inserting it again puts it after Phone. Insertion order, not the
        // list's order, decides a name's place, as indexOf 1 shows.
        second.ExtraFieldValues.remove(QStringLiteral("Town"));
        second.ExtraFieldValues.insert(QStringLiteral("Town"), QStringLiteral("Oslo"));
        QCOMPARE(first.ExtraFieldValues.names(),
                 QStringList({QStringLiteral("Town"), QStringLiteral("Phone"), QStringLiteral("Fax")}));
        QCOMPARE(second.ExtraFieldValues.names(), QStringList({QStringLiteral("Phone"), QStringLiteral("Town")}));
        QCOMPARE(second.ExtraFieldValues.value(QStringLiteral("Town")), QStringLiteral("Oslo"));
        QCOMPARE(second.ExtraFieldValues.indexOf(QStringLiteral("Town")), 1);
        QCOMPARE(QMContactEntry(list).ExtraFieldValues.names(), list.ExtraFieldNames);

        // A record made after the list's names changed has the new names.
        list.ExtraFieldNames.append(QStringLiteral("Notes"));
        QCOMPARE(QMContactEntry(list).ExtraFieldValues.names(), list.ExtraFieldNames);
        list.ExtraFieldNames[0] = QStringLiteral("City");
        QCOMPARE(QMContactEntry(list).ExtraFieldValues.names(), list.ExtraFieldNames);
        // A held empty value and a value never held read and compare alike.
        QMContactEntry third(list);
        third.ExtraFieldValues.insert(QStringLiteral("Notes"), QString());
        QCOMPARE(third.ExtraFieldValues, QMContactEntry(list).ExtraFieldValues);
        // value's default comes back only for a name the record does not hold. Notes is held, so
        // its empty text is returned. Town was renamed City in the list before third was made, so
        // Town is absent.
        QCOMPARE(third.ExtraFieldValues.value(QStringLiteral("Notes"), QStringLiteral("absent")), QString());
        QCOMPARE(third.ExtraFieldValues.value(QStringLiteral("Town"), QStringLiteral("absent")),
                 QStringLiteral("absent"));
    }

    void duplicates()
    {
        QMAddressList list;
        list.ExtraFieldNames = {QStringLiteral("Town")};
        QMContactEntryRef record = contact(list, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Acme"),
                                           QStringLiteral("ann@example.org"), QStringLiteral("Sent"),
                                           {QStringLiteral("Oslo")});
        record->UniqueID = 12;
        record->AddressBookUUID = QStringLiteral("ABC-1");
        record->ChosenForMailing = record->HasAttemptedDelivery = record->HasSetStatusThisMailing = true;

        // DuplicateMe gives a separate object with the same id, texts, values and first two flags.
        // HasSetStatusThisMailing is not carried over.
        const QMContactEntryRef copy = record->DuplicateMe();
        QVERIFY(copy != record);
        QCOMPARE(copy->UniqueID, 12);
        QCOMPARE(copy->FirstName, record->FirstName);
        QCOMPARE(copy->LastName, record->LastName);
        QCOMPARE(copy->CompanyName, record->CompanyName);
        QCOMPARE(copy->EMailAddress, record->EMailAddress);
        QCOMPARE(copy->Status, record->Status);
        QCOMPARE(copy->AddressBookUUID, record->AddressBookUUID);
        QCOMPARE(copy->ExtraFieldValues, record->ExtraFieldValues);
        QVERIFY(copy->ChosenForMailing && copy->HasAttemptedDelivery);
        QVERIFY(!copy->HasSetStatusThisMailing);

        // The copy's map is its own, so changing Town in it leaves the original's Oslo.
        copy->ExtraFieldValues.insert(QStringLiteral("Town"), QStringLiteral("Bergen"));
        QCOMPARE(record->ExtraFieldValues.value(QStringLiteral("Town")), QStringLiteral("Oslo"));
    }

    void elementRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("records");

        // The rows cover empty and filled names, and field lists with an empty name and with names
        // that differ only in case, with zero to four records.
        QTest::newRow("empty, no fields") << "Customers" << QStringList() << 0;
        QTest::newRow("empty name and records") << "" << QStringList() << 3;
        QTest::newRow("fields without records") << "Leads" << QStringList{"Town", "Phone"} << 0;
        QTest::newRow("fields and records") << "Leads & <Friends> 中" << QStringList{"Town", "", "town"} << 4;
    }

    void elementRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, fields);
        QFETCH(int, records);

        QMAddressList list;
        list.Name = name;
        list.ExtraFieldNames = fields;
        // Holds separators, markup characters, percent, plus, quote, a newline, a character
        // outside the BMP and a trailing blank, so escaping is exercised in both directions.
        const QString awkward = QStringLiteral("a; b & <c> \"d\" % + é\n中😀 ");
        // Record 1 has empty values, record 2 no last name and record 3 no status, and only record
        // 0 has an address book UUID, so both the empty and the filled form of each field are
        // saved.
        for (int i = 0; i < records; ++i) {
            QStringList values;
            for (qsizetype f = 0; f < fields.size(); ++f)
                values.append(i == 1 ? QString() : awkward + QString::number(f));
            auto record = contact(list, QStringLiteral("First%1").arg(i), i == 2 ? QString() : awkward,
                                  QStringLiteral("Co"), QStringLiteral("a@x.org; b@y.org"),
                                  i == 3 ? QString() : QStringLiteral("Bounced"), values);
            record->AddressBookUUID = i == 0 ? QStringLiteral("UUID:0") : QString();
            record->UniqueID = 40 - i; // ids are not stored
            record->ChosenForMailing = record->HasAttemptedDelivery = record->HasSetStatusThisMailing = true;
            list.Records.append(record);
        }

        // The list is saved twice under one root, to check that two List elements side by side
        // each load whole.
        const QString text = savedText({&list, &list});
        const XMLData root = XMLData::CreateFromString(text);
        // GetNode with an empty path gives the document's root element, whose first List child is
        // the first list saved.
        pugi::xml_node element = root.GetNode(QString()).child("List");
        QVERIFY(element);
        compareLists(loaded(XMLData(element)), list);
        // The same list saved twice gives two elements that load alike.
        QVERIFY(element.next_sibling("List"));
        compareLists(loaded(XMLData(element.next_sibling("List"))), list);
        // Saving what was loaded gives the same element again.
        const QMAddressList again = loaded(XMLData(element));
        QCOMPARE(savedText({&again, &again}), text);
    }

    void elementLayout()
    {
        QMAddressList list;
        list.Name = QStringLiteral("A list");
        // Pins the exact text. An empty list writes a Configuration holding only the escaped name,
        // then an empty Records element, and no ExtraFieldNames element when there are no fields.
        QCOMPARE(savedText({&list}),
                 QStringLiteral("<?xml version=\"1.0\"?><QMAddressListDocument><List><Configuration>"
                                "<Name>A%20list</Name></Configuration><Records/></List></QMAddressListDocument>"));

        // Values follow the list's names: a missing one is written empty, one
        // under a name the list no longer has is not written.
        list.ExtraFieldNames = {QStringLiteral("A"), QStringLiteral("B")};
        auto record = contact(list, QStringLiteral("F"), QString(), QString(), QStringLiteral("a@x.org"),
                              QStringLiteral("Ready"), {QStringLiteral("1")});
        record->ExtraFieldValues.remove(QStringLiteral("B"));
        record->ExtraFieldValues.insert(QStringLiteral("Gone"), QStringLiteral("x"));
        list.Records.append(record);
        // Values are written in the order of the list's names, not the record's. A gives 1, B is
        // written empty, and Gone is not written. The fixed fields come in alphabetical order
        // before ExtraFieldValues.
        const QString text = savedText({&list});
        QVERIFY2(text.contains(QStringLiteral("<ExtraFieldNames><FieldName>A</FieldName><FieldName>B</FieldName>"
                                              "</ExtraFieldNames>")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<Record><AddressBookUUID></AddressBookUUID><CompanyName></CompanyName>"
                                              "<EMailAddress>a%40x.org</EMailAddress><FirstName>F</FirstName>"
                                              "<LastName></LastName><Status>Ready</Status><ExtraFieldValues>"
                                              "<FieldValue>1</FieldValue><FieldValue></FieldValue>"
                                              "</ExtraFieldValues></Record>")),
                 qPrintable(text));
    }

    void storedElementsLoad_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        // One line per record: status, then the custom values in field order.
        QTest::addColumn<QStringList>("records");

        // Without a Configuration the name is empty and there are no fields, yet the records still
        // load.
        QTest::newRow("no configuration")
            << "<List><Records><Record><Status>Sent</Status></Record></Records></List>" << "" << QStringList()
            << QStringList{"Sent"};
        QTest::newRow("no records element") << "<List><Configuration><Name>N</Name></Configuration></List>" << "N"
                                            << QStringList() << QStringList();
        QTest::newRow("missing status reads empty")
            << "<List><Configuration><Name>N</Name></Configuration><Records><Record><FirstName>F</FirstName>"
               "</Record></Records></List>"
            << "N" << QStringList() << QStringList{""};
        // With fields A, B and C, a record with one value has B and C empty, and a record with
        // four values loses the fourth. A record with none has all three empty, so its line is s3
        // followed by three spaces.
        QTest::newRow("missing and surplus values")
            << "<List><Configuration><Name/><ExtraFieldNames><FieldName>A</FieldName><FieldName>B</FieldName>"
               "<FieldName>C</FieldName></ExtraFieldNames></Configuration><Records>"
               "<Record><Status>s1</Status><ExtraFieldValues><FieldValue>a1</FieldValue></ExtraFieldValues></Record>"
               "<Record><Status>s2</Status><ExtraFieldValues><FieldValue>a2</FieldValue><FieldValue>b2</FieldValue>"
               "<FieldValue>c2</FieldValue><FieldValue>d2</FieldValue></ExtraFieldValues></Record>"
               "<Record><Status>s3</Status></Record></Records></List>"
            << "" << QStringList{"A", "B", "C"} << QStringList{"s1 a1  ", "s2 a2 b2 c2", "s3   "};
        // Elements other than Record inside Records, unknown ones inside Configuration, and
        // comments are all skipped. The three records keep their order.
        QTest::newRow("other children skipped")
            << "<List><Configuration><Name>N</Name><Other>x</Other></Configuration><Records><Record><Status>1</Status>"
               "</Record><Note>skip</Note><Record><Status>2</Status></Record><!-- c --><Record><Status>3</Status>"
               "</Record></Records></List>"
            << "N" << QStringList() << QStringList{"1", "2", "3"};
        // A List element holding Variables instead of Records loads its name and no records.
        QTest::newRow("a variable list element")
            << "<List><Configuration><Name>Colours</Name></Configuration><Variables><Variable>red</Variable>"
               "</Variables></List>"
            << "Colours" << QStringList() << QStringList();
        // As the expected texts show, both the multi-byte and the single-byte escapes give the
        // same letters. A plus and an escaped plus both read as plus, and a malformed escape stays
        // as written.
        QTest::newRow("escapes of any byte")
            << "<List><Configuration><Name>%C3%A9t%C3%A9+%2B%zz</Name></Configuration><Records><Record>"
               "<Status>%E9t%E9</Status></Record></Records></List>"
            << "été++%zz" << QStringList() << QStringList{"été"};
    }

    void storedElementsLoad()
    {
        QFETCH(QString, element);
        QFETCH(QString, name);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, records);

        // Each record becomes one line, its status then its values joined by spaces, so a row's
        // expectation is one string. Every record's names must equal the list's names, and ids run
        // from 1.
        const QMAddressList list = loadedFromText(element);
        QCOMPARE(list.Name, name);
        QCOMPARE(list.ExtraFieldNames, fields);
        QStringList actual;
        for (const QMContactEntryRef &record : list.Records) {
            QStringList line{record->Status};
            QCOMPARE(record->ExtraFieldValues.names(), fields);
            for (const auto &[field, value] : record->ExtraFieldValues)
                line.append(value);
            actual.append(line.join(QLatin1Char(' ')));
        }
        QCOMPARE(actual, records);
        QCOMPARE(idsOf(list).size(), records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            QCOMPARE(list.Records.at(i)->UniqueID, qint32(i + 1));
    }

    void repeatedFieldNameTakesItsLastValue()
    {
        // Values are stored by position; a name given twice is one key, and
        // its later place decides, also when that place has no value.
        const QMAddressList list = loadedFromText(QStringLiteral(
            "<List><Configuration><ExtraFieldNames><FieldName>A</FieldName><FieldName>B</FieldName>"
            "<FieldName>A</FieldName><FieldName>C</FieldName></ExtraFieldNames></Configuration><Records>"
            "<Record><ExtraFieldValues><FieldValue>1</FieldValue><FieldValue>2</FieldValue>"
            "<FieldValue>3</FieldValue><FieldValue>4</FieldValue></ExtraFieldValues></Record>"
            "<Record><ExtraFieldValues><FieldValue>1</FieldValue><FieldValue>2</FieldValue>"
            "</ExtraFieldValues></Record></Records></List>"));
        // With names A, B, A, C, values go by place. A takes 1, then 3 from its later place. The
        // second record has only two values, so A's later place gives empty, and A ends empty
        // although 1 was read first.
        QCOMPARE(list.Records.size(), 2);
        const FieldValueMap &full = list.Records.at(0)->ExtraFieldValues;
        QCOMPARE(full.names(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(full.value(QStringLiteral("A")), QStringLiteral("3"));
        QCOMPARE(full.value(QStringLiteral("B")), QStringLiteral("2"));
        QCOMPARE(full.value(QStringLiteral("C")), QStringLiteral("4"));
        const FieldValueMap &cut = list.Records.at(1)->ExtraFieldValues;
        QCOMPARE(cut.value(QStringLiteral("A")), QString());
        QCOMPARE(cut.value(QStringLiteral("B")), QStringLiteral("2"));
    }

    // Wide and long lists load at once: the field names are found through
    // one index per list, and a record holds nothing for absent values.
    void loadsWideAndLongLists_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("records");
        QTest::newRow("5,000 fields, 2,000 records") << 5000 << 2000;
        QTest::newRow("one record of 100,000 fields") << 100000 << 1;
    }

    void loadsWideAndLongLists()
    {
        QFETCH(int, fields);
        QFETCH(int, records);
        // The element is built at run time so that the row sets its size. Names run F0, F1 and on,
        // and values v0, v1 and on, by field index.
        QString element = QStringLiteral("<List><Configuration><Name>Wide</Name><ExtraFieldNames>");
        QStringList names;
        for (int f = 0; f < fields; ++f) {
            names.append(QStringLiteral("F%1").arg(f));
            element += QStringLiteral("<FieldName>F%1</FieldName>").arg(f);
        }
        element += QStringLiteral("</ExtraFieldNames></Configuration><Records>");
        // The last record holds every value, the one before a few, the others none.
        for (int r = 0; r < records; ++r) {
            element += QStringLiteral("<Record><FirstName>R%1</FirstName>").arg(r);
            // held is every field for the last record, 3 for the one before, and 0 for the rest.
            // With a single record, only the full one exists.
            const int held = r == records - 1 ? fields : r == records - 2 ? 3 : 0;
            if (held > 0) {
                element += QStringLiteral("<ExtraFieldValues>");
                for (int f = 0; f < held; ++f)
                    element += QStringLiteral("<FieldValue>v%1</FieldValue>").arg(f);
                element += QStringLiteral("</ExtraFieldValues>");
            }
            element += QStringLiteral("</Record>");
        }
        element += QStringLiteral("</Records></List>");

        const QMAddressList list = loadedFromText(element);
        QCOMPARE(list.ExtraFieldNames, names);
        QCOMPARE(list.Records.size(), qsizetype(records));
        const FieldValueMap &full = list.Records.last()->ExtraFieldValues;
        QCOMPARE(full.names(), names);
        QCOMPARE(full.value(names.last()), QStringLiteral("v%1").arg(fields - 1));
        // Looking up the last and the middle name, and the index of the last, checks lookup by
        // name across the whole width, not just near the start.
        QCOMPARE(full.value(QStringLiteral("F%1").arg(fields / 2)), QStringLiteral("v%1").arg(fields / 2));
        QCOMPARE(full.indexOf(names.last()), qsizetype(fields - 1));
        // The record with no values and the one with a few exist only with more than two records,
        // so the single-record row skips this part.
        if (records > 2) {
            const FieldValueMap &empty = list.Records.first()->ExtraFieldValues;
            // A record with no stored values still reports every name as held. Each reads as empty
            // rather than as the given default.
            QCOMPARE(empty.size(), qsizetype(fields));
            QVERIFY(empty.contains(names.last()));
            QCOMPARE(empty.value(names.last(), QStringLiteral("absent")), QString());
            const FieldValueMap &few = list.Records.at(records - 2)->ExtraFieldValues;
            QCOMPARE(few.value(QStringLiteral("F2")), QStringLiteral("v2"));
            QCOMPARE(few.value(QStringLiteral("F3")), QString());
            QCOMPARE(list.Records.at(records - 2)->FirstName, QStringLiteral("R%1").arg(records - 2));
        }
        QCOMPARE(list.Records.last()->UniqueID, qint32(records));
    }

    // The list readers take a shortcut past the XML view's decoder; it must
    // answer what the view answers.
    void storedTextsReadAsTheXmlView_data()
    {
        QTest::addColumn<QString>("element");
        QTest::newRow("plain") << "<R><V>abc</V></R>";
        QTest::newRow("escaped UTF-8") << "<R><V>%C3%A9t%C3%A9%20%E4%B8%AD</V></R>";
        QTest::newRow("raw non-ASCII") << "<R><V>été 中 %41</V></R>";
        QTest::newRow("escaped Latin-1") << "<R><V>%E9t%E9</V></R>";
        QTest::newRow("escaped UTF-16") << "<R><V>h%00i%00</V></R>";
        QTest::newRow("escaped NUL") << "<R><V>a%00b</V></R>";
        QTest::newRow("malformed escapes and plus") << "<R><V>%zz%4+%</V></R>";
        QTest::newRow("markup") << "<R><V>&lt;a&gt; &amp;</V></R>";
        QTest::newRow("empty element") << "<R><V/></R>";
        QTest::newRow("element inside") << "<R><V><X>1</X></V></R>";
        QTest::newRow("missing") << "<R><W>1</W></R>";
        QTest::newRow("blanks") << "<R><V>  </V></R>";
    }

    void storedTextsReadAsTheXmlView()
    {
        QFETCH(QString, element);
        const XMLData view = XMLData::CreateFromString(element);
        // The same element appears twice inside L, so items reads a list of repeated R elements
        // while child reads the single one.
        const QString list = QStringLiteral("<L>") + element + element + QStringLiteral("</L>");
        const XMLData listView = XMLData::CreateFromString(list);

        // The second time from their table.
        StoredText::SharedTexts shared;
        // Both passes use one shared object: the first fills its table, and the second must give
        // equal answers from what that table kept.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(shared.child(view.GetNode(QString()), "V", 0),
                     view.GetURLDecodedString(QStringLiteral("V"), QString(), false));
            QStringList items = listView.GetArray(QStringLiteral("R"), QStringLiteral("v"), true, false);
            // GetArray can end in empty entries. The comparison expects items to leave them out,
            // so they are dropped first.
            while (!items.isEmpty() && items.last().isEmpty())
                items.removeLast();
            QCOMPARE(shared.items(listView.GetNode(QString()), "R", QByteArrayLiteral("v"), 1, 10), items);
        }
    }

    // Records of one load share equal short texts; each stays its own value.
    void sharedTextsStayValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shared");
        // Each row gives the stored form, the decoded text, and whether equal texts end up sharing
        // storage. A 32-byte text is still shared; the longer one is not.
        QTest::newRow("status word") << "Bounced" << "Bounced" << true;
        QTest::newRow("escaped non-ASCII") << "%C3%85sa%20%E4%B8%AD" << "Åsa 中" << true;
        QTest::newRow("raw non-ASCII") << "Zoë" << "Zoë" << true;
        QTest::newRow("escaped Latin-1") << "%E9t%E9" << "été" << true;
        QTest::newRow("32 bytes") << QString(32, u'a') << QString(32, u'a') << true;
        QTest::newRow("longer than shared texts")
            << QStringLiteral("%C3%85") + QString(40, u'b') << QStringLiteral("Å") + QString(40, u'b') << false;
    }

    void sharedTextsStayValues()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QFETCH(bool, shared);
        QString element = QStringLiteral("<List><Configuration><ExtraFieldNames><FieldName>A</FieldName>"
                                         "<FieldName>B</FieldName></ExtraFieldNames></Configuration><Records>");
        // The same text in every column of three records, and in one place
        // of a column of its own: columns never mix.
        for (int r = 0; r < 3; ++r) {
            // In record 1, column B holds x, so the same text appears in A but not in B there.
            // Equal texts in different columns must not be mixed up.
            element += QStringLiteral("<Record><CompanyName>%1</CompanyName><FirstName>%1</FirstName>"
                                      "<Status>%1</Status><ExtraFieldValues><FieldValue>%1</FieldValue>"
                                      "<FieldValue>%2</FieldValue></ExtraFieldValues></Record>")
                           .arg(stored, r == 1 ? QStringLiteral("x") : stored);
        }
        element += QStringLiteral("</Records></List>");
        const QMAddressList list = loadedFromText(element);
        QCOMPARE(list.Records.size(), 3);
        for (const QMContactEntryRef &record : list.Records) {
            QCOMPARE(record->CompanyName, text);
            QCOMPARE(record->FirstName, text);
            QCOMPARE(record->Status, text);
            QCOMPARE(record->ExtraFieldValues.value(QStringLiteral("A")), text);
        }
        QCOMPARE(list.Records.at(1)->ExtraFieldValues.value(QStringLiteral("B")), QStringLiteral("x"));
        QCOMPARE(list.Records.at(2)->ExtraFieldValues.value(QStringLiteral("B")), text);
        // Sharing shows in the data pointers of the first names of records 0 and 2: equal for the
        // short texts, different for the long row.
        QCOMPARE(list.Records.at(0)->FirstName.constData() == list.Records.at(2)->FirstName.constData(), shared);

        // Changing one record's text leaves the record that shared it alone.
        QMContactEntry &first = *list.Records.at(0);
        // Writing through a non-const QString detaches shared data first, as Qt's implicit sharing
        // does, so record 1 keeps the loaded text.
        first.FirstName[0] = u'X';
        first.Status.append(u'!');
        first.ExtraFieldValues.insert(QStringLiteral("A"), first.ExtraFieldValues.value(QStringLiteral("A")) + u'?');
        const QMContactEntry &second = *list.Records.at(1);
        QCOMPARE(second.FirstName, text);
        QCOMPARE(second.Status, text);
        QCOMPARE(second.ExtraFieldValues.value(QStringLiteral("A")), text);
        // Only the first character changed. The rest still equals the loaded text, so the edit
        // changed only that record's copy.
        QCOMPARE(first.FirstName.mid(1), text.mid(1));
    }

    void loadingAppendsAfterExistingRecords()
    {
        QMAddressList list;
        list.Records.append(recordWithId(list, 5));
        list.Load(XMLData::CreateFromString(
            QStringLiteral("<List><Records><Record/><Record/></Records></List>")));
        // Loaded records take ids after the largest existing one, so id 5 is followed by 6 and 7.
        // The list's own UniqueID stays 0.
        QCOMPARE(idsOf(list), IdList({5, 6, 7}));
        QCOMPARE(list.UniqueID, 0);
    }
};

QTEST_GUILESS_MAIN(TestAddressList)
#include "tst_addresslist.moc"
