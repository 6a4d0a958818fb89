// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "model/RecordFilterPane.h"
#include "records_helper.h"

#include <QDeadlineTimer>
#include <QTest>

namespace {

using Positions = QList<qint32>;
using Batches = QList<Positions>;

// Builds one contact with makeContact, which is also handed the list, and appends it as a
// one-record batch, so the records of a list built only by this helper sit in call order: the
// first call gives position 0.
void addRecord(QMAddressList &list, const QString &first, const QString &last, const QString &company,
               const QString &address, const QString &status, const FieldValues &values = {})
{
    list.appendNewRecords({makeContact(list, first, last, company, address, status, values)});
}

// Four records at positions 0 to 3; the scope rows in addressScopes are written against exactly
// these fields.
QMAddressListRef sampleList()
{
    auto list = std::make_shared<QMAddressList>();
    list->ExtraFieldNames = {QStringLiteral("Town"), QStringLiteral("Phone")};
    // Ann holds Phone as an empty value, so a Phone-scoped search must fail her rather than pass
    // her as a record without the field.
    addRecord(*list, "Ann", "Lee", "Acme", "ann@x.org", "Ready", {{"Town", "Oslo"}, {"Phone", ""}});
    addRecord(*list, "Bob", "Smith", "", "bob@y.org", "Sent", {{"Town", "Bergen"}, {"Phone", "555"}});
    addRecord(*list, "", "", "Corp Ltd", "corp@z.org", "Bounced");
    // A value under a name the list no longer has.
    addRecord(*list, "Cy", "", "", "cy@x.org", "Ready", {{"Former", "legacy"}});
    // Taking Phone out of Cy's values, instead of emptying it, makes record 3 a record that lacks
    // the field; the "555" row under the Phone scope expects it to pass for that reason alone,
    // next to Bob's real match.
    list->Records.last()->ExtraFieldValues.remove(QStringLiteral("Phone"));
    return list;
}

// The list's records, every second one holding "match" in its last name.
QMAddressListRef listWithMatches(int matches)
{
    // With matches = 3 the last names run match, other, match, other, match, other, so the hits
    // are at 0, 2 and 4, always the even positions below 2 * matches.
    auto list = std::make_shared<QMAddressList>();
    for (int i = 0; i < 2 * matches; ++i)
        addRecord(*list, "First", i % 2 ? "other" : "match", "", "a@b.org", "Ready");
    return list;
}

// Ticks the pane as its timer would until the filter is done; the batches
// taken while it waited, then the last one.
struct Drained
{
    // Positions handed over by Batch ticks, one list per tick, in the order they were taken.
    Batches batches;
    // Positions handed over with the Finished tick; stays empty when the pane answered NoFilter.
    Positions last;
    // Concatenates the batches and then the last hand-over, which gives every position the filter
    // passed in the order it sent them.
    Positions all() const
    {
        Positions positions;
        for (const Positions &batch : batches)
            positions += batch;
        return positions + last;
    }
};

// Loops over tick until the filter finishes or the pane holds none, yielding the thread on Waiting
// so the filter's thread can run; a filter that is still running after 30 seconds ends the whole
// test process through qFatal.
Drained drain(RecordFilterPane &pane)
{
    Drained drained;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // Declared inside the loop, so a Waiting tick adds nothing, and each tick is expected to
        // call the taker at most once.
        Positions taken;
        switch (pane.tick([&taken](const Positions &positions) { taken = positions; }, {})) {
        case RecordFilterPane::Tick::Batch:
            drained.batches.append(taken);
            break;
        case RecordFilterPane::Tick::Finished:
            drained.last = taken;
            return drained;
        // Returning without touching last means an empty pane drains to no positions at all.
        case RecordFilterPane::Tick::NoFilter:
            return drained;
        case RecordFilterPane::Tick::Waiting:
            QThread::yieldCurrentThread();
            break;
        }
    }
    qFatal("record filter did not finish");
}

// Runs one address filter from start to end on a fresh pane and returns all positions that passed,
// batches included.
Positions filterAddresses(const QMAddressListRef &list, const QString &search, const QString &scope)
{
    RecordFilterPane pane;
    pane.start(makeWorker<ThreadLoadAddressListRecords>(list, search, scope));
    return drain(pane).all();
}

// A filter whose clock moves on by `step` microseconds at every look, so
// the unforced hand-overs come when the test wants them.
class ClockedFilter : public ThreadLoadAddressListRecords
{
public:
    using ThreadLoadAddressListRecords::ThreadLoadAddressListRecords;
    // Microseconds added to the filter's clock each time it reads it; 0 freezes the clock, so only
    // count-based hand-overs can happen.
    double step = 0;

protected:
    // Advances and returns in one step: with step = 300000 the reads return 1e9 + 300000, 1e9 +
    // 600000 and so on.
    double microsecondClock() const override { return m_now += step; }

private:
    // Mutable because the clock override is const but must still move on at each read.
    mutable double m_now = 1e9;
};

// Polls the held filter's state until it reports StateSuspended, the point where its positions are
// waiting to be taken; returns false rather than failing the test after 30 seconds, so callers
// wrap it in QVERIFY.
bool waitUntilSuspended(const RecordFilterPane &pane)
{
    const QDeadlineTimer deadline(30000);
    while (pane.filter()->State() != ThreadTVX::StateSuspended) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

// A list whose last names and "Age" values repeat; every fifth record has
// no age.
QMAddressListRef sortingList(int count)
{
    // Ten last names that repeat every ten records, with case and accent variants and an empty
    // name, so the sort comparison has ties and near-ties to settle.
    static const QStringList names = {"Lee", "lee", "Øster", "Ängström", "müller", "Müller", "", "zoë", "Zoe", "ab"};
    auto list = std::make_shared<QMAddressList>();
    list->ExtraFieldNames = {QStringLiteral("Age")};
    for (int i = 0; i < count; ++i) {
        // The last name is names[i % 10] and the age is (i * 37) % 90 except where i is a multiple
        // of 5: i = 3 gives "lee" and age 21 (111 % 90), and i = 5 gives the empty name and no
        // age.
        addRecord(*list, "F", names.at(i % names.size()), "", QStringLiteral("p%1@x.org").arg(i), "Ready",
                  {{"Age", i % 5 ? QString::number((i * 37) % 90) : QString()}});
    }
    return list;
}

using SortColumn = RecordSortOrder::Column;

// Lists the order's rank for each record position, 0 up to recordCount() - 1, so two orders can be
// compared record by record.
QList<qint32> ranksOf(const RecordSortOrder &order)
{
    QList<qint32> ranks;
    for (qsizetype record = 0; record < order.recordCount(); ++record)
        ranks.append(order.rank(record));
    return ranks;
}

} // namespace

class TestRecordFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every test function; LocalPreferences is installed before CorePreferences
    // reads its values.
    void initTestCase()
    {
        LocalPreferences::install();
        CorePreferences::Load();
    }

    // An empty scope searches everywhere, a negative number picks one fixed field (first name,
    // last name, address, status, company or full name, by the rows below), and any other text
    // names a custom field.
    void addressScopes_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<Positions>("passing");

        // An empty search passes every record whatever the scope.
        QTest::newRow("empty search passes all") << "" << "-102" << Positions{0, 1, 2, 3};
        QTest::newRow("anywhere, case ignored") << "ANN" << "" << Positions{0};
        // "b s" is found only in the full name "Bob Smith"; neither Bob nor Smith holds it on its
        // own.
        QTest::newRow("anywhere, across the name blank") << "b s" << "" << Positions{1};
        // The Former value is searched even though the list's ExtraFieldNames no longer names it.
        QTest::newRow("anywhere, only in a dropped field") << "legacy" << "" << Positions{3};
        QTest::newRow("anywhere, in a custom value") << "berg" << "" << Positions{1};
        QTest::newRow("found nowhere") << "zzz" << "" << Positions{};
        QTest::newRow("first name") << "bob" << "-102" << Positions{1};
        QTest::newRow("last name") << "smith" << "-103" << Positions{1};
        QTest::newRow("address field") << "@x." << "-101" << Positions{0, 3};
        QTest::newRow("status") << "sent" << "-105" << Positions{1};
        QTest::newRow("company, not in the scope menu") << "acme" << "-100" << Positions{0};
        // The company is preferred: Ann Lee of Acme is shown as Acme.
        QTest::newRow("full name") << "corp" << "-104" << Positions{2};
        // Because the full name of record 0 is Acme, "ann" is not found there under this scope,
        // though the first-name scope finds it.
        QTest::newRow("full name is not the first name") << "ann" << "-104" << Positions{};
        QTest::newRow("custom field; records without it pass") << "555" << "Phone" << Positions{1, 3};
        // Oslo holds an o; Bergen does not, and the records whose Town is empty fail too.
        QTest::newRow("custom field, empty value fails") << "o" << "Town" << Positions{0};
    }

    void addressScopes()
    {
        QFETCH(QString, search);
        QFETCH(QString, scope);
        QFETCH(Positions, passing);
        // Each row builds its own list, so no row sees changes made by another.
        QCOMPARE(filterAddresses(sampleList(), search, scope), passing);
    }

    // A variable list has one text per record; "RE" matches Red and green with case ignored, not
    // Blue or the empty value.
    void variableValues()
    {
        auto list = std::make_shared<QMVariableList>();
        for (const char *text : {"Red", "green", "Blue", ""}) {
            auto value = std::make_shared<QMVariable>();
            value->Value = QString::fromUtf8(text);
            list->appendNewRecords({value});
        }
        RecordFilterPane pane;
        // The scope is not read: the search always looks in the value.
        pane.start(makeWorker<ThreadLoadVariableListRecords>(list, QStringLiteral("RE"), QStringLiteral("-102")));
        QCOMPARE(drain(pane).all(), Positions({0, 1}));
        // An empty search passes all four values, the empty one included, even with a custom-field
        // scope.
        pane.start(makeWorker<ThreadLoadVariableListRecords>(list, QString(), QStringLiteral("Town")));
        QCOMPARE(drain(pane).all(), Positions({0, 1, 2, 3}));
    }

    // The batch sizes and the last size add up to the match count in every row, for example 99 +
    // 100 + 51 = 250.
    void batches_data()
    {
        QTest::addColumn<int>("matches");
        QTest::addColumn<double>("secondsPerLook"); // how far the filter's clock moves at each look
        QTest::addColumn<QList<int>>("batchSizes"); // taken while the filter waited
        QTest::addColumn<int>("lastSize");
        QTest::newRow("none") << 0 << 0.0 << QList<int>{} << 0;
        QTest::newRow("99 never wait") << 99 << 0.0 << QList<int>{} << 99;
        // One match more than 99 is enough to make the filter hand over 99 positions before it is
        // done.
        QTest::newRow("100: the first screen at once") << 100 << 0.0 << QList<int>{99} << 1;
        // With the clock frozen nothing after the first 99 is handed over early, so the remaining
        // 901 come with the finish.
        QTest::newRow("the rest at the end") << 1000 << 0.0 << QList<int>{99} << 901;
        QTest::newRow("a slow search hands over every hundred") << 250 << 0.3 << QList<int>{99, 100} << 51;
        QTest::newRow("at most every 250 ms") << 450 << 0.1 << QList<int>{99, 300} << 51;
    }

    // Runs a ClockedFilter on the last-name scope and checks how its matches were split between
    // waiting hand-overs and the final one.
    void batches()
    {
        QFETCH(int, matches);
        QFETCH(double, secondsPerLook);
        QFETCH(QList<int>, batchSizes);
        QFETCH(int, lastSize);

        RecordFilterPane pane;
        auto filter = makeWorker<ClockedFilter>(listWithMatches(matches), QStringLiteral("match"),
                                                QStringLiteral("-103"));
        // Converts seconds to the microseconds the clock counts: 0.3 s per read becomes step =
        // 300000.
        filter->step = secondsPerLook * 1e6;
        pane.start(std::move(filter));
        const Drained drained = drain(pane);
        QList<int> sizes;
        for (const Positions &batch : drained.batches)
            sizes.append(int(batch.size()));
        QCOMPARE(sizes, batchSizes);
        QCOMPARE(int(drained.last.size()), lastSize);
        Positions expected;
        for (int i = 0; i < matches; ++i)
            expected.append(2 * i);
        // However they are split, the positions must be the even ones in ascending order, each
        // exactly once.
        QCOMPARE(drained.all(), expected);
        // Once Finished has been ticked the pane drops the filter, and further ticks report
        // NoFilter.
        QVERIFY(!pane.hasFilter());
        QCOMPARE(pane.tick({}, {}), RecordFilterPane::Tick::NoFilter);
    }

    // Each kind of list change is run for a fixed column (last name) and for a custom one (Age).
    void sortOrdersFollowEditsImportsAndDeletions_data()
    {
        QTest::addColumn<bool>("customColumn");
        QTest::addColumn<QString>("change");
        for (bool custom : {false, true}) {
            const char *column = custom ? "age" : "last name";
            QTest::addRow("%s: texts edited in place", column) << custom << "edit";
            QTest::addRow("%s: a record replaced by an edited copy", column) << custom << "replace";
            QTest::addRow("%s: records imported", column) << custom << "import";
            QTest::addRow("%s: records deleted", column) << custom << "delete";
            QTest::addRow("%s: records moved", column) << custom << "move";
            QTest::addRow("%s: one record twice", column) << custom << "twice";
        }
    }
    // Builds a sort order, changes the list, then builds one order that may reuse the old one and
    // one from scratch; the ranks must agree, and the reusing order must have placed at most 30
    // records anew.
    void sortOrdersFollowEditsImportsAndDeletions()
    {
        QFETCH(bool, customColumn);
        QFETCH(QString, change);
        QMAddressListRef list = sortingList(400);
        const SortColumn column = customColumn ? SortColumn::customField(QStringLiteral("Age"))
                                               : SortColumn::fixedField(RecordSearchSnapshot::LastNameField);
        // The order is built from a snapshot of the list as it is now, before any change below.
        const RecordSortOrderRef before = RecordSortOrder::make(*RecordSearchSnapshot::ofAddressList(*list), column);
        QVERIFY(before->usable());
        // A number for the ages, a name for the last names.
        const auto edit = [customColumn](QMContactEntry &record, int number, const QString &name) {
            if (customColumn)
                record.ExtraFieldValues.insert(QStringLiteral("Age"), number < 0 ? QString() : QString::number(number));
            else
                record.LastName = name;
        };
        if (change == u"edit") {
            // Edits in place: the record objects stay the same, only their texts change.
            edit(*list->Records[3], 7, QStringLiteral("Aaron"));
            edit(*list->Records[250], -1, QString());
            edit(*list->Records[251], 37, QStringLiteral("LEE"));
        } else if (change == u"replace") {
            // The copy takes the place of the original, and only the copy is edited, so the order
            // sees a new object at position 10.
            list->Records[10] = list->Records[10]->DuplicateMe();
            edit(*list->Records[10], 55, QStringLiteral("zz"));
        } else if (change == u"import") {
            // Appends 30 records built by the same pattern, so their names and ages repeat ones
            // already in the list; 30 is also the bound checked below.
            list->appendNewRecords(sortingList(30)->Records);
        } else if (change == u"delete") {
            // Removes positions 100 to 149, then the first record: 349 records remain.
            list->Records.remove(100, 50);
            list->Records.removeFirst();
        } else if (change == u"move") {
            list->Records.move(399, 0);
            list->Records.move(5, 200);
        } else {
            // The same record object now sits at both positions 20 and 21, and the one that was at
            // 20 is gone.
            list->Records[20] = list->Records[21];
        }
        const RecordSearchSnapshotRef snapshot = RecordSearchSnapshot::ofAddressList(*list);
        const RecordSortOrderRef kept = RecordSortOrder::make(*snapshot, column, before.get());
        const RecordSortOrderRef fresh = RecordSortOrder::make(*snapshot, column);
        QVERIFY(kept->usable() && fresh->usable());
        QCOMPARE(ranksOf(*kept), ranksOf(*fresh));
        // Only the records that are new or changed were compared afresh.
        QVERIFY(kept->recordsPlaced() <= 30);
        // An order made without an earlier one places every record of the snapshot.
        QCOMPARE(fresh->recordsPlaced(), snapshot->recordCount());
        // Last names are compared as text, while the ages, all numbers or empty, are compared by
        // value.
        QCOMPARE(kept->byText(), !customColumn);
    }

    // Ranks are dense: equal values share a rank and the next distinct value gets the next number.
    void sortOrdersOnlyOfAConsistentComparison_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QList<qint32>>("ranks");
        // A and a tie at 0, b is 1, c is 2, and Ä comes after c at 3.
        QTest::newRow("texts, case ignored") << QStringList{"b", "A", "a", "Ä", "c"} << true << QList<qint32>{1, 0, 0, 3, 2};
        // Compared by value, with spaces around a number ignored and 1e3 read as 1000: -2, then
        // the tied 9 and " 9 ", then 10, then 1e3.
        QTest::newRow("numbers by value") << QStringList{"10", "9", " 9 ", "1e3", "-2"} << true
                                          << QList<qint32>{2, 1, 1, 3, 0};
        // With only numbers and one kind of text the order is usable; here the empty text ranks
        // between -1 and 3.
        QTest::newRow("numbers beside one other text") << QStringList{"3", "", "-1", ""} << true
                                                       << QList<qint32>{2, 1, 0, 1};
        // Numbers mixed with two different texts, here "" and "x", give no usable order, so the
        // ranks are not compared.
        QTest::newRow("numbers beside two texts") << QStringList{"3", "", "x", "1"} << false << QList<qint32>{};
        QTest::newRow("a text that begins with a number") << QStringList{"5 apples", "4", "x"} << false
                                                           << QList<qint32>{};
    }
    // Builds one variable list from the row's texts and sorts by fixed field 0, the value.
    void sortOrdersOnlyOfAConsistentComparison()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, usable);
        QFETCH(QList<qint32>, ranks);
        // Records are appended straight to Records here, not through appendNewRecords.
        auto list = std::make_shared<QMVariableList>();
        for (const QString &text : texts) {
            auto value = std::make_shared<QMVariable>();
            value->Value = text;
            list->Records.append(value);
        }
        const RecordSortOrderRef order =
            RecordSortOrder::make(*RecordSearchSnapshot::ofVariableList(*list), SortColumn::fixedField(0));
        QCOMPARE(order->usable(), usable);
        if (usable)
            QCOMPARE(ranksOf(*order), ranks);
    }

    // A sort order asked for before start must be available from the filter once it is suspended,
    // built on the same snapshot the filter searches.
    void aFilterHandsOverTheOrderWithItsFirstPositions()
    {
        QMAddressListRef list = sortingList(1000);
        RecordFilterPane pane;
        auto filter = makeWorker<ThreadLoadAddressListRecords>(list, QString(), QString());
        // No earlier order is given, so every record is placed anew.
        filter->requestSortOrder(SortColumn::fixedField(RecordSearchSnapshot::LastNameField), nullptr);
        pane.start(std::move(filter));
        QVERIFY(waitUntilSuspended(pane));
        const RecordSortOrderRef order = pane.filter()->xSortOrder;
        QVERIFY(order);
        // The order belongs to the filter's snapshot: their serials must be equal.
        QCOMPARE(order->snapshotSerial(), pane.filter()->Snapshot->serial());
        QCOMPARE(order->recordCount(), 1000);
        // Asking for the order must not change what is filtered: an empty search still passes all
        // 1000 records.
        QCOMPARE(drain(pane).all().size(), 1000);
    }

    // A filter works on the list as it was when started; changes made afterwards appear only in
    // the next filter.
    void readsTheListAsItWasAtTheStart()
    {
        QMAddressListRef list = listWithMatches(3);
        RecordFilterPane pane;
        pane.start(makeWorker<ThreadLoadAddressListRecords>(list, QStringLiteral("match"), QStringLiteral("-103")));
        // Appended, replaced and changed while the filter may be running.
        addRecord(*list, "New", "match", "", "n@b.org", "Ready");
        list->Records[2]->LastName = QStringLiteral("changed");
        list->Records[1] = list->Records[1]->DuplicateMe();
        list->Records[1]->LastName = QStringLiteral("match");
        // Positions 0, 2 and 4 are the three matches the list held at the start; the new record at
        // 6, the copy at 1 and the change at 2 are not seen.
        QCOMPARE(drain(pane).all(), Positions({0, 2, 4}));

        // The reload after the change sees it.
        pane.start(makeWorker<ThreadLoadAddressListRecords>(list, QStringLiteral("match"), QStringLiteral("-103")));
        // The new run sees the copy at 1 and the appended record at 6, and no longer record 2, now
        // "changed".
        QCOMPARE(drain(pane).all(), Positions({0, 1, 4, 6}));
    }

    // With 2000 records in the list, the filter is stopped while its positions wait; once stop has
    // returned, removing records must not let any of its positions reach the owner.
    void stoppedBeforeRecordsAreRemoved()
    {
        QMAddressListRef list = listWithMatches(1000);
        RecordFilterPane pane;
        pane.start(makeWorker<ThreadLoadAddressListRecords>(list, QString(), QString()));
        QVERIFY(waitUntilSuspended(pane));

        // The window's delete command: stop, then remove.
        pane.stop();
        QVERIFY(!pane.hasFilter());
        // Removes 1500 of the 2000 records, so many of the positions the filter had found would
        // now be out of range.
        list->Records.remove(0, 1500);
        QCOMPARE(pane.tick([](const Positions &) { QFAIL("positions of a stopped filter were taken"); }, {}),
                 RecordFilterPane::Tick::NoFilter);
    }

    // An owner that ticks only when woken gets every position, each
    // wake-up finds something to serve, and a filter stopped or replaced
    // while its wake-ups are on their way wakes nobody.
    void onlyTheHeldFilterWakesItsOwner_data()
    {
        QTest::addColumn<QString>("whileWaiting");
        QTest::newRow("nothing") << "";
        QTest::newRow("stopped") << "stop";
        QTest::newRow("replaced") << "replace";
    }

    // Ticks only from the wake callback, never directly, and records every tick's result.
    void onlyTheHeldFilterWakesItsOwner()
    {
        QFETCH(QString, whileWaiting);
        QMAddressListRef list = listWithMatches(300);
        QObject owner;
        RecordFilterPane pane;
        Positions taken;
        QList<RecordFilterPane::Tick> ticks;
        // The callback runs through the owner's event queue, so nothing is ticked until events are
        // processed below.
        pane.setWake(&owner, [&] {
            ticks.append(pane.tick([&taken](const Positions &positions) { taken += positions; }, {}));
        });
        pane.start(makeWorker<ThreadLoadAddressListRecords>(list, QString(), QString()));
        // Its wake-up is queued, not yet run.
        QVERIFY(waitUntilSuspended(pane));
        Positions expected;
        if (whileWaiting == u"stop") {
            pane.stop();
        } else if (whileWaiting == u"replace") {
            pane.start(makeWorker<ThreadLoadAddressListRecords>(list, QStringLiteral("other"), QStringLiteral("-103")));
            // The replacing filter searches last names for "other", which are at the odd positions
            // 1 to 599.
            for (int i = 0; i < 300; ++i)
                expected.append(2 * i + 1);
        } else {
            // Untouched, the first filter hands over all 600 records, since its search is empty.
            for (int i = 0; i < 600; ++i)
                expected.append(i);
        }
        // qWaitFor processes events while it waits, which runs the queued wake-ups until the pane
        // no longer holds a filter.
        QVERIFY(QTest::qWaitFor([&pane] { return !pane.hasFilter(); }));
        // What the stopped filter sent on its way out is in the queue by now.
        QCoreApplication::processEvents();
        QCOMPARE(taken, expected);
        for (const RecordFilterPane::Tick tick : std::as_const(ticks))
            QVERIFY(tick == RecordFilterPane::Tick::Batch || tick == RecordFilterPane::Tick::Finished);
        // A stopped filter's queued wake-ups find nothing to serve and are dropped without a tick;
        // in the other cases there is at least one.
        QCOMPARE(ticks.isEmpty(), whileWaiting == u"stop");
        if (!ticks.isEmpty())
            QCOMPARE(ticks.last(), RecordFilterPane::Tick::Finished);
    }

    // A new start while the first filter is suspended replaces it: only the second filter's odd
    // positions are drained.
    void newSearchReplacesAWaitingOne()
    {
        QMAddressListRef list = listWithMatches(300);
        RecordFilterPane pane;
        pane.start(makeWorker<ThreadLoadAddressListRecords>(list, QString(), QString()));
        QVERIFY(waitUntilSuspended(pane));

        pane.start(makeWorker<ThreadLoadAddressListRecords>(list, QStringLiteral("other"), QStringLiteral("-103")));
        Positions expected;
        for (int i = 0; i < 300; ++i)
            expected.append(2 * i + 1);
        QCOMPARE(drain(pane).all(), expected);
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestRecordFilters)
#include "tst_recordfilters.moc"
