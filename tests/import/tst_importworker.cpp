// SPDX-License-Identifier: GPL-3.0-or-later
// The import worker and its run: the status posts, what each row becomes,
// Stop, the merge with new ids, a worker that fails, and the column menu.
#include "import/ImportRun.h"

#include "import/ImportFieldDestination.h"
#include "platform/system/FWErrors.h"
#include "platform/system/PlainAlert.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <new>

namespace Dest = ImportFieldDestination;

namespace {

using Post = std::tuple<QString, qint32, qint32>;

GenericImportRecords rows(const QList<QStringList> &cells)
{
    GenericImportRecords records;
    for (const QStringList &row : cells)
        records.append({row});
    return records;
}

GenericImportRecords numberedRows(int count)
{
    GenericImportRecords records;
    for (int i = 0; i < count; ++i)
        records.append({{QStringLiteral("row%1").arg(i)}});
    return records;
}

QStringList destinations(std::initializer_list<std::pair<int, QString>> mapped)
{
    QStringList codes = Dest::freshDestinations();
    for (const auto &[column, code] : mapped)
        codes[column] = code;
    return codes;
}

QMAddressListRef addressList(const QList<qint32> &ids = {}, const QStringList &extraFields = {})
{
    auto list = std::make_shared<QMAddressList>();
    list->ExtraFieldNames = extraFields;
    for (qint32 id : ids) {
        auto record = std::make_shared<QMContactEntry>(*list);
        record->UniqueID = id;
        list->Records.append(record);
    }
    return list;
}

// Runs the import to its end as the pane's timer would, every post noted;
// onPost may act on a post (press Stop) before the worker goes on.
ImportRun::Tick runToEnd(ImportRun &run, QList<Post> *posts,
                         const std::function<void(const ImportRun::Progress &)> &onPost = {},
                         const ThreadTVX::ShowAlerts &showAlerts = {})
{
    QDeadlineTimer deadline(30'000);
    for (;;) {
        const ImportRun::Tick tick = run.tick(
            [&](const ImportRun::Progress &progress) {
                if (posts)
                    posts->append({progress.status, progress.maximum, progress.value});
                if (onPost)
                    onPost(progress);
            },
            showAlerts);
        if (tick != ImportRun::Tick::Running || deadline.hasExpired())
            return tick;
        QThread::yieldCurrentThread();
    }
}

// A worker whose body fails after building its rows: the disk is full, or
// the memory ran out.
class FailingImport : public ThreadImportGeneral
{
public:
    explicit FailingImport(bool outOfMemory = false) : m_outOfMemory(outOfMemory) {}

protected:
    void Run() override
    {
        ThreadImportGeneral::Run();
        if (m_outOfMemory)
            throw std::bad_alloc();
        throw IOException(QStringLiteral("The disk is full."), 28);
    }

private:
    bool m_outOfMemory;
};

// A worker whose body raises an alert, as a library it calls would, and
// imports its rows all the same.
class AlertingImport : public ThreadImportGeneral
{
protected:
    void Run() override
    {
        PlainAlert::show(QStringLiteral("The chosen file cannot be read."));
        ThreadImportGeneral::Run();
    }
};

} // namespace

class TestImportWorker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void posts_data();
    void posts();
    void stopKeepsTheRowsBuilt();
    void contactFields();
    void variablesTakeTheLastColumn();
    void rowsKeptElsewhereStayAsTheyWere();
    void newIdsFollowTheLargest_data();
    void newIdsFollowTheLargest();
    void failedWorkerAppendsNothing_data();
    void failedWorkerAppendsNothing();
    void alertOfTheWorkerGoesToTheOwner();
    void servedOnlyOnWaking();
    void percentages_data();
    void percentages();
    void columnMenu();
};

void TestImportWorker::posts_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("startRecord");
    QTest::addColumn<QList<Post>>("expected");
    QTest::addColumn<QStringList>("imported");
    const QString importing = QStringLiteral("Importing records...");
    const Post complete{QStringLiteral("Importing complete."), 1, 1};
    // The percentage of a maximum of 0 is no number: the one row posts.
    QTest::newRow("one row, maximum 0") << 1 << -1 << QList<Post>{{importing, 0, 0}, {importing, 0, 0}, complete}
                                        << QStringList{QStringLiteral("row0")};
    QTest::newRow("start record 3") << 5 << 3 << QList<Post>{{importing, 3, 3}, complete}
                                    << QStringList{QStringLiteral("row3")};
    QTest::newRow("start record 0") << 5 << 0 << QList<Post>{{importing, 0, 0}, {importing, 0, 0}, complete}
                                    << QStringList{QStringLiteral("row0")};
    QTest::newRow("no rows") << 0 << -1 << QList<Post>{{importing, -1, 0}, complete} << QStringList();
    // 0 to 4 of 4: 0, 25, 50, 75, 100 percent; each row after the first posts.
    QTest::newRow("five rows") << 5 << -1
                               << QList<Post>{{importing, 4, 0}, {importing, 4, 1}, {importing, 4, 2}, {importing, 4, 3},
                                              {importing, 4, 4}, complete}
                               << QStringList{QStringLiteral("row0"), QStringLiteral("row1"), QStringLiteral("row2"),
                                              QStringLiteral("row3"), QStringLiteral("row4")};
    // 0 to 1000 of 1000: a tenth of a percent a row; a row posts when its
    // whole percentage differs from that of the row posted last (about
    // rows 5, 15, ... 995; row 1000 is 100 as 995 is).
    QList<Post> tenths{{importing, 1000, 0}};
    QStringList thousand;
    for (int i = 0, posted = 0; i <= 1000; ++i) {
        if (ThreadImportGeneral::percentChanged(i, posted, 1000)) {
            tenths.append({importing, 1000, i});
            posted = i;
        }
        thousand.append(QStringLiteral("row%1").arg(i));
    }
    tenths.append(complete);
    QTest::newRow("1001 rows") << 1001 << -1 << tenths << thousand;
}

void TestImportWorker::posts()
{
    QFETCH(int, rowCount);
    QFETCH(int, startRecord);
    QFETCH(QList<Post>, expected);
    QFETCH(QStringList, imported);
    const QMAddressListRef list = addressList();
    ImportRun run;
    run.start({startRecord, destinations({{0, Dest::kFirstName}}), numberedRows(rowCount), list, {}});
    QList<Post> posts;
    QCOMPARE(runToEnd(run, &posts), ImportRun::Tick::Merged);
    QCOMPARE(posts, expected);
    QStringList names;
    for (const QMContactEntryRef &record : list->Records)
        names.append(record->FirstName);
    QCOMPARE(names, imported);
}

void TestImportWorker::stopKeepsTheRowsBuilt()
{
    // Stop pressed while row 5 is posted: row 5 is built, row 6 is not, and
    // the rows built are merged as after a complete import.
    const QMAddressListRef list = addressList();
    ImportRun run;
    run.start({-1, destinations({{0, Dest::kFirstName}}), numberedRows(100), list, {}});
    QList<Post> posts;
    const auto stopAtFive = [&run](const ImportRun::Progress &progress) {
        if (progress.value == 5)
            run.stop();
    };
    QCOMPARE(runToEnd(run, &posts, stopAtFive), ImportRun::Tick::Merged);
    QCOMPARE(posts.last(), (Post{QStringLiteral("Stopping import..."), 0, 0}));
    QCOMPARE(list->Records.size(), 6);
    QCOMPARE(list->Records.last()->FirstName, QStringLiteral("row5"));
}

void TestImportWorker::contactFields()
{
    // Each code fills its field; a column past 128 is never read; "Status"
    // takes the cell, an empty one too, and rows without it stay
    // "Imported"; an extra field named like a code fills that record field;
    // a code naming no extra field of the list is skipped.
    QStringList codes = destinations({{0, Dest::kEMailAddress}, {1, Dest::kFirstName}, {2, Dest::kLastName},
                                      {3, Dest::kCompany}, {4, QStringLiteral("Notes")},
                                      {5, QStringLiteral("Unknown field")}, {6, Dest::kStatus},
                                      {128, QStringLiteral("Column 128")}});
    codes.append(QStringLiteral("Column 129"));
    QStringList wide(140, QStringLiteral("w"));
    wide[128] = QStringLiteral("at 128");
    wide[129] = QStringLiteral("at 129");
    const QMAddressListRef list = addressList({}, {QStringLiteral("Notes"), QStringLiteral("Column 128"),
                                                   QStringLiteral("Column 129"), Dest::kEMailAddress});
    ImportRun run;
    run.start({-1, codes,
               rows({{QStringLiteral("a@b.cd;e@f.gh"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                      QStringLiteral("ACME"), QStringLiteral("VIP"), QStringLiteral("x"), QString()},
                     {QStringLiteral(" c@d.ef ")},
                     wide}),
               list, {}});
    QCOMPARE(runToEnd(run, nullptr), ImportRun::Tick::Merged);
    QCOMPARE(list->Records.size(), 3);
    const QMContactEntry &first = *list->Records.at(0);
    QCOMPARE(first.EMailAddress, QStringLiteral("a@b.cd;e@f.gh"));
    QCOMPARE(first.FirstName, QStringLiteral("Ann"));
    QCOMPARE(first.LastName, QStringLiteral("Lee"));
    QCOMPARE(first.CompanyName, QStringLiteral("ACME"));
    QCOMPARE(first.ExtraFieldValues.value(QStringLiteral("Notes")), QStringLiteral("VIP"));
    QCOMPARE(first.ExtraFieldValues.value(Dest::kEMailAddress), QString());
    QVERIFY(!first.ExtraFieldValues.contains(QStringLiteral("Unknown field")));
    QCOMPARE(first.Status, QString());
    const QMContactEntry &second = *list->Records.at(1);
    QCOMPARE(second.EMailAddress, QStringLiteral(" c@d.ef "));
    QCOMPARE(second.Status, QStringLiteral("Imported"));
    QCOMPARE(second.FirstName, QString());
    const QMContactEntry &third = *list->Records.at(2);
    QCOMPARE(third.Status, QStringLiteral("w"));
    QCOMPARE(third.ExtraFieldValues.value(QStringLiteral("Column 128")), QStringLiteral("at 128"));
    QCOMPARE(third.ExtraFieldValues.value(QStringLiteral("Column 129")), QString());
}

void TestImportWorker::variablesTakeTheLastColumn()
{
    auto list = std::make_shared<QMVariableList>();
    ImportRun run;
    run.start({-1, destinations({{0, Dest::kValue}, {2, Dest::kValue}}),
               rows({{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                     {QStringLiteral("d"), QStringLiteral("e")},
                     {QString()}}),
               {}, list});
    QCOMPARE(runToEnd(run, nullptr), ImportRun::Tick::Merged);
    QStringList values;
    QList<qint32> ids;
    for (const QMVariableRef &variable : list->Records) {
        values.append(variable->Value);
        ids.append(variable->UniqueID);
    }
    QCOMPARE(values, (QStringList{QStringLiteral("c"), QStringLiteral("d"), QString()}));
    QCOMPARE(ids, (QList<qint32>{1, 2, 3}));
}

void TestImportWorker::rowsKeptElsewhereStayAsTheyWere()
{
    // The worker lets go of rows it alone holds as it imports them; rows
    // the caller keeps too are read, never emptied.
    const GenericImportRecords kept =
        rows({{QStringLiteral("Ann"), QStringLiteral("a@b.cd")}, {QStringLiteral("Bo"), QStringLiteral("b@c.de")}});
    const QMAddressListRef list = addressList();
    ImportRun run;
    run.start({-1, destinations({{0, Dest::kFirstName}, {1, Dest::kEMailAddress}}), kept, list, {}});
    QCOMPARE(runToEnd(run, nullptr), ImportRun::Tick::Merged);
    QCOMPARE(list->Records.size(), 2);
    QCOMPARE(list->Records.at(1)->FirstName, QStringLiteral("Bo"));
    QCOMPARE(list->Records.at(1)->EMailAddress, QStringLiteral("b@c.de"));
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept.at(0).xFields, (QStringList{QStringLiteral("Ann"), QStringLiteral("a@b.cd")}));
    QCOMPARE(kept.at(1).xFields, (QStringList{QStringLiteral("Bo"), QStringLiteral("b@c.de")}));
}

void TestImportWorker::newIdsFollowTheLargest_data()
{
    QTest::addColumn<QList<qint32>>("existing");
    QTest::addColumn<QList<qint32>>("expected");
    QTest::newRow("ids 1, 2 and 7") << QList<qint32>{1, 2, 7} << QList<qint32>{1, 2, 7, 8, 9, 10};
    QTest::newRow("empty list") << QList<qint32>() << QList<qint32>{1, 2, 3};
    // The worker numbers its records from the id the list gave at the
    // start; the merge numbers them anew after the list has changed.
    QTest::newRow("record 20 added while importing") << QList<qint32>{1, 2, 7} << QList<qint32>{1, 2, 7, 20, 21, 22, 23};
    QTest::newRow("records removed while importing") << QList<qint32>{1, 2, 7} << QList<qint32>{1, 2, 3, 4, 5};
}

void TestImportWorker::newIdsFollowTheLargest()
{
    QFETCH(QList<qint32>, existing);
    QFETCH(QList<qint32>, expected);
    const QMAddressListRef list = addressList(existing);
    ImportRun run;
    run.start({-1, Dest::freshDestinations(), numberedRows(3), list, {}});
    // The list changes while the worker waits on its first post.
    const auto change = [&list](const ImportRun::Progress &) {
        if (QTest::currentDataTag() == QByteArrayLiteral("record 20 added while importing")
            && list->Records.size() == 3) {
            auto record = std::make_shared<QMContactEntry>(*list);
            record->UniqueID = 20;
            list->Records.append(record);
        } else if (QTest::currentDataTag() == QByteArrayLiteral("records removed while importing")) {
            list->Records.resize(std::min<qsizetype>(list->Records.size(), 2));
        }
    };
    QCOMPARE(runToEnd(run, nullptr, change), ImportRun::Tick::Merged);
    QList<qint32> ids;
    for (const QMContactEntryRef &record : list->Records)
        ids.append(record->UniqueID);
    QCOMPARE(ids, expected);
    QCOMPARE(list->Records.last()->Status, QStringLiteral("Imported"));
}

void TestImportWorker::failedWorkerAppendsNothing_data()
{
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("message");
    QTest::newRow("the disk is full") << false << "The import could not be completed.\n\nThe disk is full.";
    QTest::newRow("the memory ran out")
        << true
        << "The import could not be completed; nothing has been imported.\n\nNotEnoughMemory (Code 103).\n\n"
           "The system has run out of available memory.\n\nPlease close other programs and try again.";
}

void TestImportWorker::failedWorkerAppendsNothing()
{
    QFETCH(bool, outOfMemory);
    QFETCH(QString, message);
    const QMAddressListRef list = addressList({4});
    ImportRun run;
    run.start({-1, destinations({{0, Dest::kFirstName}}), numberedRows(10), list, {}},
              WorkerPtr<ThreadImportGeneral>(new FailingImport(outOfMemory)));
    QCOMPARE(runToEnd(run, nullptr), ImportRun::Tick::Failed);
    QCOMPARE(run.failure().text(), message);
    QCOMPARE(list->Records.size(), 1);
    QVERIFY(!run.isRunning());

    // A row that is not there ends the worker the same way.
    ImportRun outside;
    outside.start({7, Dest::freshDestinations(), numberedRows(3), list, {}});
    QCOMPARE(runToEnd(outside, nullptr), ImportRun::Tick::Failed);
    QCOMPARE(list->Records.size(), 1);
}

// The worker goes on past its alert; once it has ended, the run hands the
// alert to its owner on the owner's thread, before it merges the rows, and
// shows no box of its own.
void TestImportWorker::alertOfTheWorkerGoesToTheOwner()
{
    int shownBoxes = 0;
    const PlainAlert::Handler previous = PlainAlert::setHandler([&shownBoxes](const QString &) { ++shownBoxes; });
    const auto restore = qScopeGuard([&previous] { PlainAlert::setHandler(previous); });

    const QMAddressListRef list = addressList({4});
    ImportRun run;
    run.start({-1, destinations({{0, Dest::kFirstName}}), numberedRows(3), list, {}},
              WorkerPtr<ThreadImportGeneral>(new AlertingImport));
    QStringList handed;
    QThread *handedOn = nullptr;
    qsizetype recordsThen = -1;
    QCOMPARE(runToEnd(run, nullptr, {},
                      [&](const QStringList &texts) {
                          handed += texts;
                          handedOn = QThread::currentThread();
                          recordsThen = list->Records.size();
                      }),
             ImportRun::Tick::Merged);
    QCOMPARE(list->Records.size(), 4);
    QCOMPARE(handed, QStringList{QStringLiteral("The chosen file cannot be read.")});
    QCOMPARE(handedOn, QThread::currentThread());
    QCOMPARE(recordsThen, 1);
    QCOMPARE(shownBoxes, 0);
}

// An owner that serves only when woken, with no timer at all, still sees
// every post and the end: no post is left waiting for a tick.
void TestImportWorker::servedOnlyOnWaking()
{
    const QMAddressListRef list = addressList();
    ImportRun run;
    QEventLoop loop;
    QList<Post> posts;
    ImportRun::Tick outcome = ImportRun::Tick::Running;
    run.setWake(&loop, [&] {
        if (outcome != ImportRun::Tick::Running)
            return;
        outcome = run.tick(
            [&](const ImportRun::Progress &progress) {
                posts.append({progress.status, progress.maximum, progress.value});
            },
            {});
        if (outcome != ImportRun::Tick::Running)
            loop.quit();
    });
    run.start({-1, destinations({{0, Dest::kFirstName}}), numberedRows(1000), list, {}});
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(outcome, ImportRun::Tick::Merged);
    QCOMPARE(list->Records.size(), 1000);
    // The posts a timer serves.
    ImportRun polled;
    QList<Post> expected;
    polled.start({-1, destinations({{0, Dest::kFirstName}}), numberedRows(1000), addressList(), {}});
    QCOMPARE(runToEnd(polled, &expected), ImportRun::Tick::Merged);
    QCOMPARE(posts, expected);
}

void TestImportWorker::percentages_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("changed");
    QTest::newRow("same whole percent") << 100 << 99 << 10000 << false;
    QTest::newRow("next whole percent") << 150 << 149 << 10000 << true;
    // 12.5 % rounds away from zero to 13, as 12.6 % does; 12.4 % to 12.
    QTest::newRow("a half rounds up, from below") << 125 << 124 << 1000 << true;
    QTest::newRow("a half rounds up, from above") << 125 << 126 << 1000 << false;
    QTest::newRow("below the half") << 31 << 30 << 250 << false;
    QTest::newRow("maximum 0") << 0 << 0 << 0 << true;
    QTest::newRow("large numbers, no overflow") << 2000000000 << 1999999999 << 2100000000 << false;
}

void TestImportWorker::percentages()
{
    QFETCH(int, value);
    QFETCH(int, current);
    QFETCH(int, maximum);
    QFETCH(bool, changed);
    QCOMPARE(ThreadImportGeneral::percentChanged(value, current, maximum), changed);
}

void TestImportWorker::columnMenu()
{
    using Item = Dest::MenuItem;
    const QStringList extra{QStringLiteral("Notes"), QStringLiteral("notes"), QStringLiteral("-100")};
    QList<Item> all{{QStringLiteral("Nowhere"), Dest::kNowhere},     {QStringLiteral("Company"), Dest::kCompany},
                    {QStringLiteral("First Name"), Dest::kFirstName}, {QStringLiteral("Last Name"), Dest::kLastName},
                    {QStringLiteral("E-Mail Address"), Dest::kEMailAddress}, {QStringLiteral("Status"), Dest::kStatus},
                    {QStringLiteral("Notes"), QStringLiteral("Notes")}};
    QCOMPARE(Dest::menuItems(Dest::freshDestinations(), true, extra), all);
    // A destination held by any column, also one past the shown record's
    // end, is not offered; "Nowhere" always is.
    all.removeAt(1);
    all.removeLast();
    QCOMPARE(Dest::menuItems(destinations({{0, Dest::kCompany}, {90, QStringLiteral("NOTES")}}), true, extra), all);
    QCOMPARE(Dest::menuItems(Dest::freshDestinations(), false, extra),
             (QList<Item>{{QStringLiteral("Nowhere"), Dest::kNowhere}, {QStringLiteral("Value"), Dest::kValue}}));
    const QList<Item> nowhereOnly{{QStringLiteral("Nowhere"), Dest::kNowhere}};
    QCOMPARE(Dest::menuItems(destinations({{3, Dest::kValue}}), false, extra), nowhereOnly);

    QCOMPARE(Dest::label(Dest::kNowhere, true), QStringLiteral("Nowhere"));
    QCOMPARE(Dest::label(Dest::kEMailAddress, true), QStringLiteral("E-Mail Address"));
    QCOMPARE(Dest::label(QStringLiteral("Notes"), true), QStringLiteral("Notes"));
    QCOMPARE(Dest::label(QStringLiteral("Notes"), false), QStringLiteral("Value"));
    QCOMPARE(Dest::freshDestinations().size(), 129);
}

QTEST_GUILESS_MAIN(TestImportWorker)
#include "tst_importworker.moc"
