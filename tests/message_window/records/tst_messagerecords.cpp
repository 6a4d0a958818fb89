// SPDX-License-Identifier: GPL-3.0-or-later
// What the list pages decide without a widget: status texts, row tints, the
// record tools on their edge cases, and the rewrite of a list's fields.
#include "core/CorePreferences.h"
#include "message_window/records/ListFieldEdit.h"
#include "message_window/records/RecordRowTint.h"
#include "message_window/records/RecordTableTexts.h"
#include "message_window/records/RecordTools.h"
#include "model/LocalPreferences.h"

#include <QTest>

namespace {

using Texts = QStringList;
using Ids = QList<qint32>;

// A list of records given as "first|last|company|address|status"; missing
// fields are empty, a missing status is "Ready".
QMAddressListRef listOf(const Texts &rows)
{
    // The records are made against the list and then appended together. field.value gives an empty
    // string for a missing field, so "Ann|Lee" fills only the two names.
    auto list = std::make_shared<QMAddressList>();
    QList<QMContactEntryRef> records;
    for (const QString &row : rows) {
        const QStringList field = row.split(QLatin1Char('|'));
        auto record = std::make_shared<QMContactEntry>(*list);
        record->FirstName = field.value(0);
        record->LastName = field.value(1);
        record->CompanyName = field.value(2);
        record->EMailAddress = field.value(3);
        // The status is set only when a fifth field is given; otherwise the record keeps the
        // default status it was constructed with.
        if (field.size() > 4)
            record->Status = field.at(4);
        records.append(record);
    }
    // This gives the records their UniqueID. The tests rely on the IDs running 1, 2, 3… in row
    // order, as byStatus and deleteSelectedRecords check.
    list->appendNewRecords(records);
    return list;
}

// Records given by their address text alone.
QMAddressListRef addressesOf(const Texts &addresses)
{
    Texts rows;
    for (const QString &address : addresses)
        rows.append(QStringLiteral("|||") + address);
    return listOf(rows);
}

// Returns the record addresses in list order, so a whole list can be compared in one QCOMPARE;
// statuses and ids below do the same.
Texts addresses(const QMAddressList &list)
{
    Texts texts;
    for (const QMContactEntryRef &record : list.Records)
        texts.append(record->EMailAddress);
    return texts;
}

Texts statuses(const QMAddressList &list)
{
    Texts texts;
    for (const QMContactEntryRef &record : list.Records)
        texts.append(record->Status);
    return texts;
}

Ids ids(const QMAddressList &list)
{
    Ids found;
    for (const QMContactEntryRef &record : list.Records)
        found.append(record->UniqueID);
    return found;
}

} // namespace

// Tests the widget-free record logic directly on lists built by listOf and addressesOf.
class TestMessageRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Loaded once for the whole class before any test runs; no window is made here, so the
        // helper's setUp is not used.
        LocalPreferences::install();
        CorePreferences::Load();
    }

    // recordIndex is zero-based and shown one-based, so index 11 reads "position 12". The position
    // appears only when exactly one row is selected; with three selected, the count is shown
    // instead.
    void statusTexts_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("recordIndex");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 0 << 0 << -1 << "0 records";
        QTest::newRow("one, with its blank") << 1 << 0 << -1 << " 1 record";
        QTest::newRow("one selected") << 1 << 1 << 0 << " 1 record @ position 1";
        QTest::newRow("position is the list's, not the row's") << 57 << 1 << 11 << "57 records @ position 12";
        QTest::newRow("several selected") << 57 << 3 << 4 << "57 records, 3 selected";
        // A count of 100000 is printed without group separators.
        QTest::newRow("no separators") << 100000 << 0 << -1 << "100000 records";
    }

    void statusTexts()
    {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(int, recordIndex);
        QFETCH(QString, text);
        QCOMPARE(RecordTableTexts::statusText(rows, selected, recordIndex), text);
    }

    void searchScopes()
    {
        // The six fixed scopes come first, then one scope for each custom name, as given,
        // including an empty name. The fixed scopes carry negative numbers as tags ("Everywhere"
        // has a null string), and each custom scope carries its own name.
        const QList<RecordTableTexts::Scope> scopes = RecordTableTexts::searchScopes({"Town", ""});
        Texts texts;
        QVariantList tags;
        for (const RecordTableTexts::Scope &scope : scopes) {
            texts.append(scope.text);
            tags.append(scope.tag);
        }
        QCOMPARE(texts, Texts({"Everywhere", "Full Name", "First Name", "Last Name", "E-Mail Address", "Status",
                               "Town", ""}));
        QCOMPARE(tags, QVariantList({QString(), -104, -102, -103, -101, -105, "Town", ""}));
        // An empty custom heading becomes a single blank.
        QCOMPARE(RecordTableTexts::customHeading(QString()), QStringLiteral(" "));
    }

    // Whole-text matches ignore letter case, but extra text or a trailing blank gives no tint. The
    // failure rows show that text inside a status can also match ("Connection Error (421)"), while
    // "Error:" needs the blank after it.
    void tints_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("tint");
        const int none = int(RecordRowTint::None);
        const int yellow = int(RecordRowTint::Duplicate);
        const int green = int(RecordRowTint::Flagged);
        const int red = int(RecordRowTint::Failure);
        QTest::newRow("duplicate e-mail") << "Duplicate E-Mail" << yellow;
        QTest::newRow("duplicate name, lower case") << "duplicate name" << yellow;
        QTest::newRow("duplicate with more text") << "Duplicate Name 2" << none;
        QTest::newRow("flagged") << "Flagged" << green;
        QTest::newRow("flagged in capitals") << "FLAGGED" << green;
        QTest::newRow("flagged and a blank") << "Flagged " << none;
        QTest::newRow("bounced") << "Bounced" << red;
        QTest::newRow("contains connection error") << "Connection Error (421)" << red;
        QTest::newRow("error with its blank") << "Error: 550 no such user" << red;
        QTest::newRow("error without the blank") << "Error:550" << none;
        QTest::newRow("unsubscribe") << "unsubscribe" << red;
        QTest::newRow("invalid e-mail") << "Invalid E-Mail" << red;
        QTest::newRow("sent") << "Sent" << none;
        QTest::newRow("ready") << "Ready" << none;
        QTest::newRow("imported") << "Imported" << none;
        QTest::newRow("empty") << "" << none;
    }

    void tints()
    {
        QFETCH(QString, status);
        QFETCH(int, tint);
        QCOMPARE(int(RecordRowTints::tintFor(status)), tint);
    }

    void tintColours()
    {
        // Colours as 0xRRGGBB; a status without a tint gives 0.
        QCOMPARE(RecordRowTints::rgb(RecordRowTint::Duplicate), 0xFFFFB4u);
        QCOMPARE(RecordRowTints::rgb(RecordRowTint::Flagged), 0xB4FFB4u);
        QCOMPARE(RecordRowTints::rgb(RecordRowTint::Failure), 0xFFB4B4u);
        QCOMPARE(RecordRowTints::rgb(RecordRowTint::None), 0u);
    }

    void menuWordsAndTags()
    {
        // The menu offers 17 status words, and "Unsubscribe" is not one of them. operationFor
        // ignores letter case, and a tag it does not know gives None.
        QCOMPARE(RecordTools::statusWords().size(), 17);
        QVERIFY(!RecordTools::statusWords().contains(QStringLiteral("Unsubscribe")));
        QCOMPARE(RecordTools::operationFor(QStringLiteral("setflag")), RecordTools::Operation::FlagSelectionAs);
        QCOMPARE(RecordTools::operationFor(QStringLiteral("FLAG_SAMENAME")), RecordTools::Operation::FlagDuplicateNames);
        QCOMPARE(RecordTools::operationFor(QStringLiteral("UNSUBSCRIBE")), RecordTools::Operation::None);
    }

    void cleanSubAddressing_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // In each ';' part, the text from the first '+' up to the '@' of the address is dropped. A
        // part without '@', a quoted local part, and a '+' in the display name or domain are left
        // as they are; blanks and empty parts stay.
        QTest::newRow("tag and another part") << "local+tag@domain;other@domain" << "local@domain;other@domain";
        QTest::newRow("two plus signs") << "local+a+b@domain" << "local@domain";
        QTest::newRow("no at sign: left alone") << "abc+x" << "abc+x";
        QTest::newRow("plus in the domain: left alone") << "a@b+c.com" << "a@b+c.com";
        QTest::newRow("plus in the name: left alone") << "John + Jane <jj@x.com>" << "John + Jane <jj@x.com>";
        QTest::newRow("name kept, address cleaned") << "John + Jane <jj+news@x.com>" << "John + Jane <jj@x.com>";
        QTest::newRow("blanks kept") << " a+b@x.org ; c@y.org" << " a@x.org ; c@y.org";
        QTest::newRow("second at sign kept") << "a+b@c@d" << "a@c@d";
        QTest::newRow("empty parts kept") << "a+1@x.org;;" << "a@x.org;;";
        QTest::newRow("quoted local part: left alone") << "\"a+b\"@x.com" << "\"a+b\"@x.com";
        QTest::newRow("at sign in the quotes: left alone") << "\"a@b+c\"@x.com" << "\"a@b+c\"@x.com";
        QTest::newRow("quoted local part in brackets: left alone") << "Ann <\"a+b\"@x.com>"
                                                                   << "Ann <\"a+b\"@x.com>";
        QTest::newRow("bracket in a quoted name, address cleaned") << "\"Lee <Sales>\" <ann+news@x.com>"
                                                                   << "\"Lee <Sales>\" <ann@x.com>";
    }

    void cleanSubAddressing()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        // The second address is already clean and must come back the same, which shows that only
        // the changed record is touched.
        const QMAddressListRef list = addressesOf({before, QStringLiteral("clean@x.org")});
        // The result is true exactly when some text changed.
        QCOMPARE(RecordTools::cleanSubAddressing(*list), before != after);
        QCOMPARE(addresses(*list), Texts({after, "clean@x.org"}));
    }

    void cleanWhitespace_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Each ';' part is trimmed at both ends, including tabs, line ends and no-break spaces;
        // blanks inside a part and empty parts are kept.
        QTest::newRow("both ends and around separators") << " a@x.org ; b@y.org\t" << "a@x.org;b@y.org";
        QTest::newRow("inside a part kept") << "Ann Lee <a@x.org> " << "Ann Lee <a@x.org>";
        QTest::newRow("empty part kept") << "a@x.org; ;b@y.org" << "a@x.org;;b@y.org";
        QTest::newRow("line ends and no-break space") << "\u00A0a@x.org\r\n" << "a@x.org";
        QTest::newRow("already clean") << "a@x.org;b@y.org" << "a@x.org;b@y.org";
        QTest::newRow("empty text") << "" << "";
    }

    void cleanWhitespace()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QMAddressListRef list = addressesOf({before});
        QCOMPARE(RecordTools::cleanWhitespace(*list), before != after);
        QCOMPARE(addresses(*list), Texts{after});
    }

    void duplicateEMails_data()
    {
        QTest::addColumn<Texts>("addresses");
        QTest::addColumn<Texts>("flagged"); // "D" for a flagged record
        // Parts are compared ignoring letter case but without trimming, and a duplicate can occur
        // inside one record. Trailing empty parts match each other, while an empty text is never
        // flagged.
        QTest::newRow("letter case ignored") << Texts{"A@x.org", "a@X.ORG", "b@x.org"} << Texts{"D", "D", ""};
        QTest::newRow("a leading blank differs") << Texts{" a@x.org", "a@x.org"} << Texts{"", ""};
        QTest::newRow("twice in one record") << Texts{"a@x.org;a@x.org", "b@x.org"} << Texts{"D", ""};
        QTest::newRow("empty last parts are equal") << Texts{"a@x.org;", "b@x.org;"} << Texts{"D", "D"};
        QTest::newRow("empty text never") << Texts{"", ""} << Texts{"", ""};
        QTest::newRow("in any part") << Texts{"a@x.org;c@x.org", "b@x.org;c@x.org"} << Texts{"D", "D"};
    }

    void duplicateEMails()
    {
        QFETCH(Texts, addresses);
        QFETCH(Texts, flagged);
        const QMAddressListRef list = addressesOf(addresses);
        // The first record starts as "Unsubscribe": it becomes "Duplicate E-Mail" if it is a
        // duplicate and otherwise keeps that status, while the other records stay "Ready".
        list->Records.first()->Status = QStringLiteral("Unsubscribe");
        const bool any = flagged.contains(QStringLiteral("D"));
        QCOMPARE(RecordTools::flagDuplicateEMails(*list), any);
        for (qsizetype i = 0; i < flagged.size(); ++i) {
            const QString expected = flagged.at(i) == u"D" ? QStringLiteral("Duplicate E-Mail")
                                     : i == 0               ? QStringLiteral("Unsubscribe")
                                                            : QStringLiteral("Ready");
            QCOMPARE(list->Records.at(i)->Status, expected);
        }
        // Twice gives what once gave; nothing goes back to Ready.
        const Texts once = statuses(*list);
        RecordTools::flagDuplicateEMails(*list);
        QCOMPARE(statuses(*list), once);
    }

    void duplicateNames_data()
    {
        QTest::addColumn<bool>("preferCompany");
        QTest::addColumn<Texts>("rows");
        QTest::addColumn<Texts>("flagged");
        // With preferCompany, records with the same company (in any letter case) count as
        // duplicates even for different people; without it, the company is ignored. Records
        // without an address are skipped, and a record with no name is compared by its address.
        QTest::newRow("names in other case") << true << Texts{"Ann|Lee||a@x", "ANN|lee||b@x", "Bob|Lee||c@x"}
                                             << Texts{"D", "D", ""};
        QTest::newRow("same company, other people") << true << Texts{"Ann|Lee|Acme|a@x", "Bob|Ray|ACME|b@x"}
                                                    << Texts{"D", "D"};
        QTest::newRow("company not preferred") << false << Texts{"Ann|Lee|Acme|a@x", "Bob|Ray|Acme|b@x"}
                                               << Texts{"", ""};
        QTest::newRow("records without an address skipped") << true << Texts{"Ann|Lee||", "Ann|Lee||"}
                                                            << Texts{"", ""};
        QTest::newRow("no name: the address is the name") << true << Texts{"|||a@x", "|||A@X"} << Texts{"D", "D"};
    }

    void duplicateNames()
    {
        QFETCH(bool, preferCompany);
        QFETCH(Texts, rows);
        QFETCH(Texts, flagged);
        const QMAddressListRef list = listOf(rows);
        QCOMPARE(RecordTools::flagDuplicateNames(*list, {preferCompany, false}), flagged.contains(QStringLiteral("D")));
        for (qsizetype i = 0; i < flagged.size(); ++i)
            QCOMPARE(list->Records.at(i)->Status, flagged.at(i) == u"D" ? "Duplicate Name" : "Ready");
    }

    void invalidEMails_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("plain address") << "ann@example.org" << false;
        QTest::newRow("display name and brackets") << "\"Ann Lee\" <ann@example.org>" << false;
        QTest::newRow("blanks around") << " ann@example.org " << false;
        // Every ';' part must be valid, so a trailing separator leaves an invalid empty part. The
        // domain needs a dot unless it is a bracketed literal, and blanks around the address are
        // allowed.
        QTest::newRow("ends with a separator") << "ann@example.org;" << true;
        QTest::newRow("domain without a dot") << "ann@localhost" << true;
        QTest::newRow("address literal") << "ann@[192.168.0.1]" << false;
        QTest::newRow("no at sign") << "ann.example.org" << true;
        QTest::newRow("one bad part of two") << "ann@example.org;bob" << true;
        // An empty address is not checked at all, so its status stays.
        QTest::newRow("empty text keeps its status") << "" << false;
    }

    void invalidEMails()
    {
        QFETCH(QString, address);
        QFETCH(bool, invalid);
        const QMAddressListRef list = addressesOf({address});
        // The status is set first so the test can see whether the flag replaced it.
        list->Records.first()->Status = QStringLiteral("Sent");
        QCOMPARE(RecordTools::flagInvalidEMails(*list), invalid);
        QCOMPARE(list->Records.first()->Status, invalid ? "Invalid E-Mail" : "Sent");
    }

    void theAddressPatternIsTheWidelyPublishedOne()
    {
        // Only the length and both ends of the pattern are checked, not every character in
        // between.
        const QString pattern = QString::fromUtf16(Engine::kEMailAddressPattern);
        QCOMPARE(pattern.size(), 426);
        QVERIFY(pattern.startsWith(QStringLiteral("(?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.")));
        QVERIFY(pattern.endsWith(QStringLiteral("|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])+)\\])")));
    }

    void byStatus()
    {
        // Statuses match as whole texts ignoring letter case, so "Bounced later" is untouched and
        // a status that no record has gives false.
        const QMAddressListRef list = listOf({"|||a|Bounced", "|||b|bounced", "|||c|Bounced later", "|||d|Sent",
                                             "|||e|BOUNCED"});
        QVERIFY(!RecordTools::flagByStatus(*list, QStringLiteral("Timeout")));
        QVERIFY(RecordTools::flagByStatus(*list, QStringLiteral("Bounced")));
        QCOMPARE(statuses(*list), Texts({"Flagged", "Flagged", "Bounced later", "Sent", "Flagged"}));
        // Flagging the flagged changes nothing but still counts as a change.
        QVERIFY(RecordTools::flagByStatus(*list, QStringLiteral("Flagged")));
        QCOMPARE(statuses(*list), Texts({"Flagged", "Flagged", "Bounced later", "Sent", "Flagged"}));

        // Deleting also ignores letter case. The records that remain keep their IDs 3 and 4; the
        // IDs are not renumbered.
        QVERIFY(RecordTools::deleteByStatus(*list, QStringLiteral("flagged")));
        QCOMPARE(addresses(*list), Texts({"c", "d"}));
        QCOMPARE(ids(*list), Ids({3, 4}));
        QVERIFY(!RecordTools::deleteByStatus(*list, QStringLiteral("Ready")));
    }

    void flagSelectionAs()
    {
        const QMAddressListRef list = listOf({"|||a", "|||b", "|||c", "|||d"});
        // An empty selection gives false. IDs may come in any order, and the result is true when
        // at least one ID names a record.
        QVERIFY(!RecordTools::flagSelectionAs(*list, {}, QStringLiteral("Sent")));
        // An identifier that names no record is passed over.
        QVERIFY(RecordTools::flagSelectionAs(*list, {4, 99, 2}, QStringLiteral("Sent")));
        QCOMPARE(statuses(*list), Texts({"Ready", "Sent", "Ready", "Sent"}));
        QVERIFY(!RecordTools::flagSelectionAs(*list, {99}, QStringLiteral("Sent")));
    }

    void deleteSelectedRecords()
    {
        const QMAddressListRef list = listOf({"|||a", "|||b", "|||c", "|||d", "|||e"});
        // The result is the number of records deleted: ID 42 names no record, so three of the four
        // IDs count. The survivors keep IDs 1 and 4.
        QCOMPARE(RecordTools::deleteRecords(*list, {5, 2, 3, 42}), 3);
        QCOMPARE(addresses(*list), Texts({"a", "d"}));
        QCOMPARE(ids(*list), Ids({1, 4}));
        QCOMPARE(RecordTools::deleteRecords(*list, {}), 0);

        QMVariableList values;
        for (const char *text : {"x", "y", "z"}) {
            auto value = std::make_shared<QMVariable>();
            value->Value = QString::fromLatin1(text);
            values.appendNewRecords({value});
        }
        // The same call works on a variable list: deleting ID 2 removes "y" and leaves "z" last.
        QCOMPARE(RecordTools::deleteRecords(values, {2}), 1);
        QCOMPARE(values.Records.size(), 2);
        QCOMPARE(values.Records.last()->Value, QStringLiteral("z"));
    }

    // originalNames pairs each new name with the old field whose values it takes, and an empty
    // string makes a new, empty field. In "swapped names", the new Town takes Phone's 555; a field
    // missing from originalNames is dropped.
    void renamingFields_data()
    {
        QTest::addColumn<Texts>("newNames");
        QTest::addColumn<Texts>("originalNames");
        QTest::addColumn<Texts>("values"); // the first record's values under the new names
        // The list has Phone "555" and Town "Oslo".
        QTest::newRow("unchanged") << Texts{"Phone", "Town"} << Texts{"Phone", "Town"} << Texts{"555", "Oslo"};
        QTest::newRow("renamed keeps its values") << Texts{"Tel", "Town"} << Texts{"Phone", "Town"}
                                                  << Texts{"555", "Oslo"};
        QTest::newRow("renamed in letter case") << Texts{"PHONE", "Town"} << Texts{"Phone", "Town"}
                                                << Texts{"555", "Oslo"};
        QTest::newRow("reordered") << Texts{"Town", "Phone"} << Texts{"Town", "Phone"} << Texts{"Oslo", "555"};
        QTest::newRow("added starts empty") << Texts{"Phone", "Town", "Zip"} << Texts{"Phone", "Town", ""}
                                            << Texts{"555", "Oslo", ""};
        QTest::newRow("removed drops") << Texts{"Town"} << Texts{"Town"} << Texts{"Oslo"};
        QTest::newRow("renamed to a removed field's name") << Texts{"Town"} << Texts{"Phone"} << Texts{"555"};
        QTest::newRow("removed and added again starts empty") << Texts{"Town", "Phone"} << Texts{"Town", ""}
                                                              << Texts{"Oslo", ""};
        QTest::newRow("swapped names") << Texts{"Town", "Phone"} << Texts{"Phone", "Town"} << Texts{"555", "Oslo"};
    }

    void renamingFields()
    {
        QFETCH(Texts, newNames);
        QFETCH(Texts, originalNames);
        QFETCH(Texts, values);
        auto list = std::make_shared<QMAddressList>();
        list->ExtraFieldNames = {QStringLiteral("Phone"), QStringLiteral("Town")};
        // Three records, with values only in the first, so the others must stay empty after the
        // rewrite.
        for (int i = 0; i < 3; ++i) {
            auto record = std::make_shared<QMContactEntry>(*list);
            record->ExtraFieldValues.insert(QStringLiteral("Phone"), i == 0 ? QStringLiteral("555") : QString());
            record->ExtraFieldValues.insert(QStringLiteral("Town"), i == 0 ? QStringLiteral("Oslo") : QString());
            list->appendNewRecords({record});
        }
        // The same call also renames the list.
        ListFieldEdit::apply(*list, QStringLiteral("Renamed"), newNames, originalNames);
        QCOMPARE(list->Name, QStringLiteral("Renamed"));
        QCOMPARE(list->ExtraFieldNames, newNames);
        for (qsizetype r = 0; r < list->Records.size(); ++r) {
            const FieldValueMap &held = list->Records.at(r)->ExtraFieldValues;
            QCOMPARE(held.names(), newNames);
            for (qsizetype i = 0; i < newNames.size(); ++i)
                QCOMPARE(held.value(newNames.at(i)), r == 0 ? values.at(i) : QString());
            // Every record shares the list's index, as new records do.
            QVERIFY(held.nameIndex().isSharedWith(list->fieldNameIndex()));
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without any widgets.
QTEST_GUILESS_MAIN(TestMessageRecords)
#include "tst_messagerecords.moc"
