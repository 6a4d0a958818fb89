// SPDX-License-Identifier: GPL-3.0-or-later
// The search snapshot against the rule it replaces: every field searched
// with QString::contains(..., Qt::CaseInsensitive), each field on its own.
#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "model/RecordSearchSnapshot.h"
#include "records_helper.h"

#include <QTest>

namespace {

using Positions = QList<qint32>;

// Texts that letter case and folding treat in every way that matters: the
// German sharp s (no simple upper case), the Kelvin and Ångström signs (fold
// to k and å), Turkish dotted and dotless i, final and other sigma, a title
// case digraph, Cyrillic, Greek, a letter outside the basic plane that has
// a case (Deseret), emoji, combining marks and plain ASCII.
QMAddressListRef mixedList()
{
    // Nine records with first name, last name, company, address, status, Town and Note in that
    // column order; record 8 has only an address.
    auto list = std::make_shared<QMAddressList>();
    list->ExtraFieldNames = {QStringLiteral("Town"), QStringLiteral("Note")};
    const QList<QStringList> rows = {
        {"Jürgen", "Straße", "Müller GmbH", "jm@straße.de", "Ready", "München", "STRASSE"},
        {"\u212Aelvin", "\u212Bngström", "", "k@x.org", "Sent", "K\u00F8benhavn", "kelvin"},
        {"İsmail", "ıldız", "", "i@tr.example", "Bounced", "İstanbul", "ISTANBUL"},
        {"Σοφία", "Παπαδοπούλου", "ΟΔΟΣ", "s@gr.example", "Ready", "Αθήνα", "οδος"},
        {"ǅemal", "Џеко", "", "dz@ba.example", "Flagged", "Сараево", "сараево"},
        {"\U00010400nna", "Mo", "Deseret Co", "d@x.org", "Ready", "\U00010428NNA", ""},
        {"Zoë", "Noe\u0308l", "", "zoe@x.org", "Error: 550", "🙂 Town", "e\u0301"},
        {"ann", "LEE", "", "", "Ready", "", ""},
        {"", "", "", "no-name@x.org", "", "", ""},
    };
    for (const QStringList &row : rows) {
        list->appendNewRecords({makeContact(*list, row[0], row[1], row[2], row[3], row[4],
                                            {{QStringLiteral("Town"), row[5]}, {QStringLiteral("Note"), row[6]}})});
    }
    // A value under a name the list no longer has.
    list->Records[7]->ExtraFieldValues.insert(QStringLiteral("Former"), QStringLiteral("Überbleibsel"));
    return list;
}

// Queries chosen to hit the texts of mixedList in both case forms, in folded forms and as
// fragments spanning a blank or a combining mark.
QStringList queries()
{
    QStringList texts = {"straße", "STRASSE", "ss", "ß", "kelvin", "KELVIN", "\u212A", "k", "å", "Å", "\u212B",
                         "i", "I", "İ", "ı", "istanbul", "σ", "Σ", "ς", "ΟΔΟΣ", "οδοσ", "ǆ", "Ǆ", "ǅ", "џ",
                         "\U00010428", "\U00010400", "\U00010400NNA", "ë", "e\u0308", "\u0308", "🙂", "🙂 t",
                         "error: ", "ann", "n l", "lee", "x.org", "gmbh", "üBERBLEIB", "ready", "k@", "@x"};
    return texts;
}

// The rule the snapshot replaces, record by record.
bool oldRule(const QMContactEntry &record, const QString &text, const QString &scope)
{
    const auto in = [&text](const QString &field) { return field.contains(text, Qt::CaseInsensitive); };
    if (scope.isEmpty()) {
        if (in(record.FirstName) || in(record.LastName) || in(record.EMailAddress) || in(record.CompanyName)
            || in(record.Status) || in(record.GetFullName()))
            return true;
        for (const auto &[name, value] : record.ExtraFieldValues) {
            if (in(value))
                return true;
        }
        return false;
    }
    if (scope == u"-102")
        return in(record.FirstName);
    if (scope == u"-103")
        return in(record.LastName);
    if (scope == u"-101")
        return in(record.EMailAddress);
    if (scope == u"-105")
        return in(record.Status);
    if (scope == u"-100")
        return in(record.CompanyName);
    if (scope == u"-104")
        return in(record.GetFullName());
    const qsizetype field = record.ExtraFieldValues.indexOf(scope);
    // indexOf finds no entry for a field the record does not hold, which counts as passing.
    return field < 0 || in(record.ExtraFieldValues.valueAt(field));
}

// next returns the first matching position at or after its start, or a position at or past the end
// when none is left; the loop walks from 0, resuming just after each hit.
Positions searched(const RecordSearchSnapshot &snapshot, const QString &text, const QString &scope)
{
    const RecordSearchSnapshot::Search search(snapshot, text, scope);
    Positions found;
    for (qsizetype at = search.next(0, snapshot.recordCount()); at < snapshot.recordCount();
         at = search.next(at + 1, snapshot.recordCount()))
        found.append(qint32(at));
    return found;
}

} // namespace

class TestRecordSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        LocalPreferences::install();
        CorePreferences::Load();
    }

    void answersAsTheOldRule_data()
    {
        QTest::addColumn<QString>("scope");
        // Every fixed scope, both named custom fields and one name no record holds.
        for (const char *scope : {"", "-102", "-103", "-101", "-105", "-100", "-104", "Town", "Note", "Missing"})
            QTest::newRow(*scope ? scope : "anywhere") << QString::fromLatin1(scope);
    }

    // For each query, the snapshot must find exactly the records oldRule passes, in ascending
    // order.
    void answersAsTheOldRule()
    {
        QFETCH(QString, scope);
        const QMAddressListRef list = mixedList();
        const RecordSearchSnapshotRef snapshot = RecordSearchSnapshot::ofAddressList(*list);
        QCOMPARE(snapshot->recordCount(), list->Records.size());
        qsizetype matches = 0;
        for (const QString &query : queries()) {
            Positions expected;
            for (qsizetype r = 0; r < list->Records.size(); ++r) {
                if (oldRule(*list->Records.at(r), query, scope))
                    expected.append(qint32(r));
            }
            const Positions found = searched(*snapshot, query, scope);
            // Names the query and scope before the list comparison, whose message shows only the
            // positions.
            if (found != expected)
                qWarning() << "query" << query << "scope" << scope;
            QCOMPARE(found, expected);
            matches += found.size();
        }
        // The table is no table of misses.
        if (scope.isEmpty())
            QCOMPARE_GT(matches, 40);
    }

    // Record 0 holds ab, cd, ef and gh in four fields, record 1 holds x, record 2 holds bc; texts
    // formed across field or record borders must not match.
    void aMatchNeverRunsAcrossTwoFields()
    {
        auto list = std::make_shared<QMAddressList>();
        list->ExtraFieldNames = {QStringLiteral("A"), QStringLiteral("B")};
        list->appendNewRecords({makeContact(*list, "ab", "cd", "", "", "", {{"A", "ef"}, {"B", "gh"}})});
        list->appendNewRecords({makeContact(*list, "", "", "", "", "", {{"A", "x"}})});
        list->appendNewRecords({makeContact(*list, "bc", "", "", "", "", {})});
        const RecordSearchSnapshotRef snapshot = RecordSearchSnapshot::ofAddressList(*list);
        QCOMPARE(searched(*snapshot, QStringLiteral("bc"), QString()), Positions{2});
        QCOMPARE(searched(*snapshot, QStringLiteral("fg"), QString()), Positions{});
        QCOMPARE(searched(*snapshot, QStringLiteral("hx"), QString()), Positions{});
        QCOMPARE(searched(*snapshot, QStringLiteral("gh"), QString()), Positions{0});
        // One field: hits before it, after it and across its end are no
        // match.
        QCOMPARE(searched(*snapshot, QStringLiteral("b"), QStringLiteral("-103")), Positions{});
        QCOMPARE(searched(*snapshot, QStringLiteral("c"), QStringLiteral("-103")), Positions{0});
        QCOMPARE(searched(*snapshot, QStringLiteral("c"), QStringLiteral("-102")), Positions{2});
        QCOMPARE(searched(*snapshot, QStringLiteral("bc"), QStringLiteral("-102")), Positions{2});
        // An empty search passes all, records without text included.
        QCOMPARE(searched(*snapshot, QString(), QStringLiteral("B")), Positions({0, 1, 2}));
    }

    // Searching a variable list looks in the value with the same case folding as contains.
    void valuesOfAVariableList()
    {
        QMVariableList list;
        for (const char *text : {"Straße", "", "STRASSE", "Σ and ς"}) {
            auto value = std::make_shared<QMVariable>();
            value->Value = QString::fromUtf8(text);
            list.appendNewRecords({value});
        }
        const RecordSearchSnapshotRef snapshot = RecordSearchSnapshot::ofVariableList(list);
        // The scope is not read.
        QCOMPARE(searched(*snapshot, QStringLiteral("straß"), QStringLiteral("-102")), Positions{0});
        // Only STRASSE matches: ß is not folded to ss, just as contains does not fold it.
        QCOMPARE(searched(*snapshot, QStringLiteral("ss"), QString()), Positions{2});
        QCOMPARE(searched(*snapshot, QStringLiteral("σ"), QString()), Positions{3});
        QCOMPARE(searched(*snapshot, QString(), QString()), Positions({0, 1, 2, 3}));
    }

    // A snapshot keeps the full name in the form the preference gave it when the snapshot was
    // built, and a later change does not alter it.
    void theFullNameFollowsThePreferences()
    {
        QMAddressList list;
        list.appendNewRecords({makeContact(list, "Ann", "Lee", "Acme", "a@x.org", "")});
        CorePreferences::SetPrefsValue(QStringLiteral("PreferCompanyName"), false);
        const RecordSearchSnapshotRef personal = RecordSearchSnapshot::ofAddressList(list);
        CorePreferences::SetPrefsValue(QStringLiteral("PreferCompanyName"), true);
        const RecordSearchSnapshotRef company = RecordSearchSnapshot::ofAddressList(list);
        QCOMPARE(searched(*personal, QStringLiteral("ann lee"), QStringLiteral("-104")), Positions{0});
        // Built with the company preferred, the full name is Acme, so the personal name is not
        // found.
        QCOMPARE(searched(*company, QStringLiteral("ann lee"), QStringLiteral("-104")), Positions{});
        QCOMPARE(searched(*company, QStringLiteral("acme"), QStringLiteral("-104")), Positions{0});
    }
};

QTEST_GUILESS_MAIN(TestRecordSearch)
#include "tst_recordsearch.moc"
