// SPDX-License-Identifier: GPL-3.0-or-later
// The Flag buttons of the two returned-mail sheets over a list's records.
#include "flagging/RecordFlagging.h"

#include <QtTest>

namespace {

// Every record starts at the given status, "Ready" unless told otherwise, with its address text
// taken as it stands.
QMAddressList listOf(const QStringList &addresses, const QString &status = QStringLiteral("Ready"))
{
    QMAddressList list;
    for (const QString &address : addresses) {
        auto record = std::make_shared<QMContactEntry>(list);
        // The address text may hold several addresses separated by ";", which the flagging
        // functions split.
        record->EMailAddress = address;
        record->Status = status;
        list.Records.append(record);
    }
    return list;
}

// The statuses are listed in record order, so the expected lists line up with the records row by
// row.
QStringList statuses(const QMAddressList &list)
{
    QStringList found;
    for (const QMContactEntryRef &record : list.Records)
        found.append(record->Status);
    return found;
}

} // namespace

class TestRecordFlagging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void existingAddresses();
    void mailboxResults_data();
    void mailboxResults();
    void foundAddresses_data();
    void foundAddresses();
};

void TestRecordFlagging::existingAddresses()
{
    // The address texts cover mixed case, a leading blank, a trailing ";", a null string and
    // separators with nothing between them.
    const QMAddressList list = listOf({QStringLiteral("A@B.cd;e@f.gh"), QStringLiteral(" x@y.zz"), QStringLiteral("k@l.mn;"),
                                       QString(), QStringLiteral(";;")});
    const QSet<QString> expected{QStringLiteral("a@b.cd"), QStringLiteral("e@f.gh"), QStringLiteral(" x@y.zz"),
                                 QStringLiteral("k@l.mn")};
    QCOMPARE(RecordFlagging::existingAddresses(list), expected);
}

// flagMailboxResults receives the bounced and unsubscribed addresses and returns whether any
// status was set; expected holds the statuses afterwards.
void TestRecordFlagging::mailboxResults_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("bounces");
    QTest::addColumn<QStringList>("unsubscribes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("changed");
    const QString r = QStringLiteral("Ready");
    const QString b = QStringLiteral("Bounced");
    const QString u = QStringLiteral("Unsubscribe");
    QTest::newRow("nothing found") << QStringList{QStringLiteral("a@b.cd")} << QStringList() << QStringList()
                                   << QStringList{r} << false;
    // An address found in both lists ends up Bounced.
    QTest::newRow("in both lists: bounced") << QStringList{QStringLiteral("a@b.cd")} << QStringList{QStringLiteral("a@b.cd")}
                                            << QStringList{QStringLiteral("a@b.cd")} << QStringList{b} << true;
    // First record: a is bounced, then e unsubscribes, so it ends Unsubscribe; the second record
    // is reversed and ends Bounced, so the last matching part wins.
    QTest::newRow("last matching part decides")
        << QStringList{QStringLiteral("a@b.cd;e@f.gh"), QStringLiteral("e@f.gh;a@b.cd")}
        << QStringList{QStringLiteral("a@b.cd")} << QStringList{QStringLiteral("e@f.gh")} << QStringList{u, b} << true;
    QTest::newRow("letter case ignored") << QStringList{QStringLiteral("Gone@Example.NET")}
                                         << QStringList{QStringLiteral("gone@example.net")} << QStringList()
                                         << QStringList{b} << true;
    QTest::newRow("a leading blank does not match") << QStringList{QStringLiteral("a@b.cd; e@f.gh")} << QStringList()
                                                    << QStringList{QStringLiteral("e@f.gh")} << QStringList{r} << false;
    // The empty part after ";" and the null record text match neither found empty string, and
    // nothing changes.
    QTest::newRow("empty part and empty found address never match")
        << QStringList{QStringLiteral("a@b.cd;"), QString()} << QStringList{QString()} << QStringList{QString()}
        << QStringList{r, r} << false;
    QTest::newRow("other records keep their status")
        << QStringList{QStringLiteral("a@b.cd"), QStringLiteral("x@y.zz")} << QStringList()
        << QStringList{QStringLiteral("x@y.zz"), QStringLiteral("x@y.zz")} << QStringList{r, u} << true;
    // Setting Bounced on a record that is already Bounced still counts as a change.
    QTest::newRow("already bounced still counts") << QStringList{QStringLiteral("Bounced:a@b.cd")}
                                                  << QStringList{QStringLiteral("a@b.cd")} << QStringList()
                                                  << QStringList{b} << true;
}

void TestRecordFlagging::mailboxResults()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, bounces);
    QFETCH(QStringList, unsubscribes);
    QFETCH(QStringList, expected);
    QFETCH(bool, changed);
    // "Status:address" starts a record at that status.
    QMAddressList list = listOf({});
    for (const QString &text : records) {
        const QStringList parts = text.split(u':');
        QMAddressList one = listOf({parts.last()}, parts.size() > 1 ? parts.first() : QStringLiteral("Ready"));
        // The shared record pointers of the one-record list are added to the list under test.
        list.Records.append(one.Records);
    }
    QCOMPARE(RecordFlagging::flagMailboxResults(list, bounces, unsubscribes), changed);
    QCOMPARE(statuses(list), expected);
}

// flagFoundAddresses sets Bounced when markBounced is true and Unsubscribe otherwise, and returns
// whether any record matched.
void TestRecordFlagging::foundAddresses_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<bool>("markBounced");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("changed");
    const QString r = QStringLiteral("Ready");
    const QString b = QStringLiteral("Bounced");
    const QString u = QStringLiteral("Unsubscribe");
    const QStringList found{QStringLiteral("Gone@example.net"), QStringLiteral("x@y.zz")};
    QTest::newRow("second part, letter case ignored")
        << QStringList{QStringLiteral("a@b.cd;GONE@example.NET"), QStringLiteral("k@l.mn")} << r << found << false
        << QStringList{u, r} << true;
    QTest::newRow("marked bounced") << QStringList{QStringLiteral("x@y.zz")} << r << found << true << QStringList{b}
                                    << true;
    QTest::newRow("a leading blank does not match") << QStringList{QStringLiteral("a@b.cd; x@y.zz")} << r << found
                                                    << false << QStringList{r} << false;
    // A record that is already Unsubscribe still counts as changed.
    QTest::newRow("already unsubscribed still counts") << QStringList{QStringLiteral("x@y.zz")} << u << found << false
                                                       << QStringList{u} << true;
    QTest::newRow("empty parts never match") << QStringList{QStringLiteral("k@l.mn;"), QString()} << r
                                             << QStringList{QString()} << false << QStringList{r, r} << false;
    // With nothing found, nothing changes, even when markBounced is set.
    QTest::newRow("nothing found") << QStringList{QStringLiteral("x@y.zz")} << r << QStringList() << true
                                   << QStringList{r} << false;
}

void TestRecordFlagging::foundAddresses()
{
    QFETCH(QStringList, records);
    QFETCH(QString, status);
    QFETCH(QStringList, found);
    QFETCH(bool, markBounced);
    QFETCH(QStringList, expected);
    QFETCH(bool, changed);
    QMAddressList list = listOf(records, status);
    QCOMPARE(RecordFlagging::flagFoundAddresses(list, found, markBounced), changed);
    QCOMPARE(statuses(list), expected);
}

QTEST_GUILESS_MAIN(TestRecordFlagging)
#include "tst_recordflagging.moc"
