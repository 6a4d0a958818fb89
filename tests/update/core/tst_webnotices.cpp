// SPDX-License-Identifier: GPL-3.0-or-later
// The notice check against a scripted notice server: which answers open a
// window, what the notice buttons write, and the request itself.
#include "update_helper.h"

#include "core/CorePreferences.h"
#include "core/Startup.h"
#include "support/HttpPeer.h"
#include "support/LogRecorder.h"
#include "update/core/WebNotices.h"
#include "web/ServiceAddresses.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtTest>

namespace {

// The path the scripted peer answers on; init points the WebNoticesAddress preference at it, so
// every check in these tests reaches the peer.
const QString kPath = QStringLiteral("/postback/checkannouncements.php");

// Wraps the given fields in a latestnotice element that has a sibling element before it, so the
// checks also show that latestnotice is picked out of other content.
QByteArray notice(const QByteArray &inside)
{
    return "<announcements><other/><latestnotice>" + inside + "</latestnotice></announcements>";
}

} // namespace

class TestWebNotices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Only answers switches debug logging on; turning it off here keeps it off for the other
    // tests, and silentWithoutDebugging depends on that.
    void cleanup() { Startup::CachedDebugMode = false; }
    void answers_data();
    void answers();
    void openNoticeIsNotShownTwice();
    void checkWhileConnectedSendsNothing();
    void requestAddressAndKeyOrder();
    void silentWithoutDebugging();
    void buttonsWriteOnlyTheirOwnKey();

private:
    // Runs one whole check: the check must report connected right after the call, then
    // disconnected once the peer has answered or the request has failed.
    void runCheck(WebNotices &notices);
    // Started once in initTestCase and shared by all tests; each test scripts the answer for kPath
    // before it checks.
    HttpPeer m_peer;
};

void TestWebNotices::initTestCase()
{
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
    // This is the version that requestAddressAndKeyOrder expects in the shortversion query item.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.0"));
}

void TestWebNotices::init()
{
    // Clears the stored notice lists and addresses left by an earlier test, then points the check
    // at the peer.
    resetPreferences();
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAddress"), m_peer.url(kPath));
}

void TestWebNotices::runCheck(WebNotices &notices)
{
    notices.CheckForWebNotices();
    QVERIFY(notices.IsConnected());
    QTRY_VERIFY(!notices.IsConnected());
}

void TestWebNotices::answers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("acknowledged");
    QTest::addColumn<QString>("ignored");
    // The ids passed to the host's ShowNotice, in order; an empty list means no window opened.
    QTest::addColumn<QList<qint32>>("shown");
    QTest::addColumn<QString>("lastDebugLine");

    const QByteArray five = notice("<UUID>5</UUID><message><![CDATA[<p>News</p>]]></message>");
    const QString showing = QStringLiteral("WebNotices.PageReceived(); Showing Notice...");
    QTest::newRow("new notice") << five << "" << "" << QList<qint32>{5} << showing;
    // A notice whose id is in the acknowledged or the ignored list is not shown; 3,5 shows that
    // the id is found anywhere in the comma-separated list.
    QTest::newRow("acknowledged") << five << "3,5" << "" << QList<qint32>{} << "WebNotices.PageReceived()";
    QTest::newRow("ignored") << five << "" << "5" << QList<qint32>{} << "WebNotices.PageReceived()";
    QTest::newRow("in both lists") << five << "5" << "5" << QList<qint32>{} << "WebNotices.PageReceived()";
    // Only whole ids match: 55 in the ignored list does not suppress notice 5, so it is shown.
    QTest::newRow("other ids stored") << five << "4,6" << "55" << QList<qint32>{5} << showing;
    // A missing or non-numeric UUID is expected to count as id 0, and that notice is still shown.
    QTest::newRow("no UUID is 0") << notice("<message>m</message>") << "" << "" << QList<qint32>{0} << showing;
    QTest::newRow("non-numeric UUID is 0") << notice("<UUID>abc</UUID>") << "" << "" << QList<qint32>{0} << showing;
    // The UUID becomes 0 again, and the empty field in 1,,2 is expected to read as 0, so the
    // notice counts as acknowledged and nothing is shown.
    QTest::newRow("empty field stores 0") << notice("<UUID>x</UUID>") << "1,,2" << "" << QList<qint32>{}
                                          << "WebNotices.PageReceived()";
    // A feed without a latestnotice element logs the no-notice line, not a parse failure.
    QTest::newRow("no notice") << QByteArray("<announcements><notice/></announcements>") << "" << "" << QList<qint32>{}
                               << "WebNotices.PageReceived(); There was no notice for this product in the Web Notice XML feed.";
    QTest::newRow("empty answer") << QByteArray() << "" << "" << QList<qint32>{}
                                  << "WebNotices.PageReceived(); Web Notice XML could not be parsed.";
}

void TestWebNotices::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, acknowledged);
    QFETCH(QString, ignored);
    QFETCH(QList<qint32>, shown);
    QFETCH(QString, lastDebugLine);
    // The lists are stored as plain strings before the check; the last two comparisons confirm
    // that the check reads them and leaves them unchanged.
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAcknowledged"), acknowledged);
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesIgnored"), ignored);
    // Debug mode makes the check log its progress, so that lastDebugLine can be compared; cleanup
    // switches it off again.
    Startup::CachedDebugMode = true;
    m_peer.answer(kPath, 200, body);
    RecordingNoticeHost host;
    LogRecorder log;
    WebNotices notices;
    notices.setHost(&host);
    runCheck(notices);
    QCOMPARE(host.open, shown);
    // Only the rows for id 5 carry a CDATA message; its HTML must reach the host without the CDATA
    // wrapper.
    if (shown == QList<qint32>{5})
        QCOMPARE(host.pages, QStringList{QStringLiteral("<p>News</p>")});
    QCOMPARE(log.logLines().last(), lastDebugLine);
    // An empty answer must log the parse failure exactly once.
    if (body.isEmpty())
        QCOMPARE(log.logLines().filter(QStringLiteral("could not be parsed")).size(), 1);
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("WebNoticesAcknowledged")), acknowledged);
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("WebNoticesIgnored")), ignored);
}

void TestWebNotices::openNoticeIsNotShownTwice()
{
    RecordingNoticeHost host;
    WebNotices notices;
    notices.setHost(&host);
    m_peer.answer(kPath, 200, notice("<UUID>7</UUID>"));
    runCheck(notices);
    // The second check gets the same id while the recording host still reports it open, so
    // ShowNotice must not run again.
    runCheck(notices);
    QCOMPARE(host.open, QList<qint32>{7});
    // A notice without a message element reaches the host as a null string.
    QCOMPARE(host.pages, QStringList{QString()});
    // A different id opens a second window beside the first.
    m_peer.answer(kPath, 200, notice("<UUID>8</UUID>"));
    runCheck(notices);
    QCOMPARE(host.open, (QList<qint32>{7, 8}));
}

void TestWebNotices::checkWhileConnectedSendsNothing()
{
    // The stall script holds the request open without answering, so the check stays connected for
    // the rest of the test.
    m_peer.script(kPath, QJsonObject{{QStringLiteral("stall"), QStringLiteral("start")}});
    const int before = m_peer.requests().size();
    WebNotices notices;
    notices.CheckForWebNotices();
    // The check time is set as soon as the request starts, before any answer arrives.
    const std::optional<FWDate> first = notices.LastWebNoticeCheck;
    QVERIFY(first);
    QTRY_COMPARE(m_peer.requests().size(), before + 1);
    // A second call while connected must neither send a request nor move LastWebNoticeCheck.
    notices.CheckForWebNotices();
    QVERIFY(notices.IsConnected());
    QCOMPARE(notices.LastWebNoticeCheck->TotalSeconds(), first->TotalSeconds());
    // Closing ends the stalled request; had a second one gone out, the peer
    // would have recorded it before the first.
    notices.CloseTVX();
    QCOMPARE(m_peer.requests().size(), before + 1);
}

void TestWebNotices::requestAddressAndKeyOrder()
{
    m_peer.answer(kPath, 200, notice("<UUID>1</UUID>"));
    WebNotices notices;
    runCheck(notices);
    // The peer keeps requests from earlier tests too, so the last one is the request this check
    // sent.
    const HttpPeer::Request request = m_peer.requests().last();
    QCOMPARE(request.path, kPath);
    // queryItems keeps the order of the query string, so the index checks below fix the key order
    // as well as the values.
    const auto items = QUrlQuery(request.query).queryItems(QUrl::FullyDecoded);
    QCOMPARE(items.size(), 5);
    QCOMPARE(items.at(0), qMakePair(QStringLiteral("productsku"), QStringLiteral("Quillmarsh")));
    QCOMPARE(items.at(1), qMakePair(QStringLiteral("shortversion"), QStringLiteral("2.5.0")));
    QCOMPARE(items.at(2), qMakePair(QStringLiteral("osname"), ServiceAddresses::OSName()));
    QCOMPARE(items.at(3), qMakePair(QStringLiteral("osversion"), ServiceAddresses::OSVersionString()));
    QCOMPARE(items.at(4), qMakePair(QStringLiteral("appstore"), QStringLiteral("False")));
    // The parameters travel only in the query; the request carries no body.
    QVERIFY(request.body.isEmpty());
}

void TestWebNotices::silentWithoutDebugging()
{
    m_peer.answer(kPath, 200, notice("<UUID>11</UUID><message>x</message>"));
    RecordingNoticeHost host;
    LogRecorder log;
    WebNotices notices;
    notices.setHost(&host);
    runCheck(notices);
    // With debug mode off, notices are still shown; only the logging is silenced.
    QCOMPARE(host.open, QList<qint32>{11});
    m_peer.answer(kPath, 500, "<html><body>Server error</body></html>");
    runCheck(notices);
    // Nothing is expected to listen on port 1, so this third check covers a failed connection
    // rather than a bad answer.
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAddress"), QStringLiteral("http://127.0.0.1:1/"));
    runCheck(notices);
    // None of the three checks (shown notice, server error, failed connection) may log anything
    // while debug mode is off.
    QCOMPARE(log.logLines(), QStringList{});
}

void TestWebNotices::buttonsWriteOnlyTheirOwnKey()
{
    // Acknowledge and Ignore are static and write straight to the preferences, with no WebNotices
    // object or host involved.
    WebNotices::Acknowledge(7);
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("WebNoticesAcknowledged")), QStringLiteral("7"));
    // Acknowledging an id that is already listed keeps a single entry; a negative id is appended
    // as written.
    WebNotices::Acknowledge(7);
    WebNotices::Acknowledge(-2);
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("WebNoticesAcknowledged")), QStringLiteral("7,-2"));
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("WebNoticesIgnored")), QString());
    // A non-numeric entry shows that Ignore rewrites the whole list from parsed ids: x becomes 0
    // before 7 is appended, giving 1,0,7.
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesIgnored"), QStringLiteral("1,x"));
    WebNotices::Ignore(7);
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("WebNoticesIgnored")), QStringLiteral("1,0,7"));
    // Ignore must leave the acknowledged list as it was.
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("WebNoticesAcknowledged")), QStringLiteral("7,-2"));
}

QTEST_GUILESS_MAIN(TestWebNotices)
#include "tst_webnotices.moc"
