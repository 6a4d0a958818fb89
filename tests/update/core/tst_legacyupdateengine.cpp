// SPDX-License-Identifier: GPL-3.0-or-later
// The version check against a scripted feed server: each answer against the
// stored outcome and date, the message boxes, the log lines and the update
// window; progress, failures and the request itself.
#include "update_helper.h"

#include "core/AppInfo.h"
#include "core/CorePreferences.h"
#include "support/HttpPeer.h"
#include "support/LogRecorder.h"
#include "update/core/LegacyUpdateEngine.h"
#include "web/ServiceAddresses.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The path the scripted answers are served on; init points UpdateCheckAddress at it before each
// test.
const QString kFeedPath = QStringLiteral("/postback/versioncheck.php");
const QString kRunHeader = QStringLiteral("Software Update check has been run.\n\n");

// Puts another product with version 9.9.9 ahead of the given element, so only the quillmarsh
// element may decide; without one, the 'no product element' row expects the not-found outcome.
QByteArray feed(const QByteArray &product)
{
    return "<?xml version=\"1.0\"?><feed><other><version>9.9.9</version></other>" + product + "</feed>";
}

// The release notes sit in CDATA, so their &amp; reaches the update window's page still escaped.
QByteArray offer(const QByteArray &version)
{
    return feed("<quillmarsh><version>" + version
                + "</version><macpath>https://example.com/q.deb</macpath>"
                  "<releasenotes><![CDATA[<p>New &amp; better</p>]]></releasenotes></quillmarsh>");
}

} // namespace

class TestLegacyUpdateEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void requestAddressAndKeyOrder();
    void progressWithAndWithoutLength();
    void failuresKeepTheLastDate_data();
    void failuresKeepTheLastDate();

private:
    void runCheck(LegacyUpdateEngine &engine);
    HttpPeer m_peer;
    // Its authority is never trusted.
    QTemporaryDir m_dir;
    TestCertificates m_untrusted;
    // Serves over TLS with m_untrusted's certificates, which the engine refuses.
    HttpPeer m_untrustedPeer;
};

void TestLegacyUpdateEngine::initTestCase()
{
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
    QVERIFY2(m_untrusted.create(m_dir.filePath(QStringLiteral("tls"))), qPrintable(m_untrusted.error()));
    QVERIFY2(m_untrustedPeer.start(&m_untrusted), qPrintable(m_untrustedPeer.error()));
    // Version 3.1.0 is set for both AppInfo and the application, so offers compare against it and
    // the request reports appversion 3.1.0.
    AppInfo::setVersionNumbersForTesting(3, 1, 0);
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.0"));
}

void TestLegacyUpdateEngine::init()
{
    // Runs before each test function and row: fresh preferences, the feed address on the peer and
    // a 60 second no-traffic limit, which failuresKeepTheLastDate lowers for its own rows.
    resetPreferences();
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateCheckAddress"), m_peer.url(kFeedPath));
    HTTPSocket::setNoTrafficLimit(60s);
}

// Get returns while the request is still open, which the first check proves; QTRY_VERIFY then runs
// the event loop until the engine disconnects or the default timeout of QTRY_VERIFY passes.
void TestLegacyUpdateEngine::runCheck(LegacyUpdateEngine &engine)
{
    engine.Get(ServiceAddresses::UpdateCheckURL());
    QVERIFY(engine.IsConnected());
    QTRY_VERIFY(!engine.IsConnected());
}

void TestLegacyUpdateEngine::answers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("userCheck");
    QTest::addColumn<QString>("ignoredVersion");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("alerts");
    QTest::addColumn<QString>("window");

    const QString unparsed = QStringLiteral("Software Update XML could not be parsed.");
    const QString none = QStringLiteral("No new software updates were available.");
    const QString newer = QStringLiteral("This copy is newer than posted on our site!");
    const QString notFound = QStringLiteral("Software not found in Software Update XML feed.");
    const QString update = QStringLiteral("An update to version 3.2 is available.");

    // A background check stores the outcome but shows no box, while a user check shows one with
    // kRunHeader in front.
    QTest::newRow("empty, user") << QByteArray() << 200 << true << QString() << unparsed
                                 << QStringList{kRunHeader + unparsed} << QString();
    QTest::newRow("empty, background") << QByteArray() << 200 << false << QString() << unparsed << QStringList() << QString();
    QTest::newRow("malformed, user") << QByteArray("<feed><quillmarsh>") << 200 << true << QString() << unparsed
                                     << QStringList{QStringLiteral("XML"), kRunHeader + unparsed} << QString();
    // The status is not the outcome: this 404 ends as unparsed because of its body, and the 500
    // row below still offers 3.2.
    QTest::newRow("404 page that is not XML") << QByteArray("<html><body>Not found<br></body>") << 404 << true << QString()
                                              << unparsed << QStringList{QStringLiteral("XML"), kRunHeader + unparsed}
                                              << QString();
    QTest::newRow("no product element") << feed("<quillmarshpro><version>4</version></quillmarshpro>") << 200 << true
                                        << QString() << notFound << QStringList{kRunHeader + notFound} << QString();
    // A product element without a version is taken as this copy being newer.
    QTest::newRow("no version") << feed("<quillmarsh><macpath>x</macpath></quillmarsh>") << 200 << true << QString()
                                << newer << QStringList{kRunHeader + newer} << QString();
    QTest::newRow("3.1 against 3.1.0") << offer("3.1") << 200 << true << QString() << none
                                       << QStringList{kRunHeader + none} << QString();
    // Neither a missing third part nor an extra fourth part makes a version count as newer than
    // 3.1.0.
    QTest::newRow("3.1.0.7 against 3.1.0") << offer("3.1.0.7") << 200 << true << QString() << none
                                           << QStringList{kRunHeader + none} << QString();
    QTest::newRow("older, background") << offer("3.0.9") << 200 << false << QString() << newer << QStringList() << QString();
    QTest::newRow("newer, background") << offer("3.2") << 200 << false << QString() << update << QStringList()
                                       << QStringLiteral("3.2");
    QTest::newRow("newer, served as 500") << offer("3.2") << 500 << false << QString() << update << QStringList()
                                          << QStringLiteral("3.2");
    // An ignored version still stores the update outcome; a background check then opens no window,
    // and a user check opens it with the ignored flag set.
    QTest::newRow("newer but ignored, background") << offer("3.2") << 200 << false << QStringLiteral("3.2") << update
                                                   << QStringList() << QString();
    QTest::newRow("newer but ignored, user") << offer("3.2") << 200 << true << QStringLiteral("3.2") << update
                                             << QStringList() << QStringLiteral("3.2 ignored");
}

void TestLegacyUpdateEngine::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, userCheck);
    QFETCH(QString, ignoredVersion);
    QFETCH(QString, outcome);
    QFETCH(QStringList, alerts);
    QFETCH(QString, window);

    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateIgnoreVersion"), ignoredVersion);
    m_peer.answer(kFeedPath, status, body);
    RecordingUpdateHost host;
    LogRecorder log;
    LegacyUpdateEngine engine;
    engine.showAllNotices = userCheck;
    // The stored check date must fall between one second before the check and a minute after,
    // allowing for rounding and a slow run.
    const double before = FWDate::now().TotalSeconds();
    runCheck(engine);

    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")), outcome);
    const auto checked = CorePreferences::GetPrefsDateValue(QStringLiteral("SoftwareUpdateLastCheck"), std::nullopt);
    QVERIFY(checked && checked->TotalSeconds() >= before - 1 && checked->TotalSeconds() <= before + 60);
    // The last host call clears progress: zero counts, the busy flag 0 and empty text, whatever
    // the answer.
    QCOMPARE(host.calls.last(), QStringLiteral("progress:0/0:0:"));
    // The stored choice is read, never written.
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateIgnoreVersion")), ignoredVersion);

    // The boxes are the host's to show.
    QVERIFY(log.alerts().isEmpty());
    // Boxes are compared in order; an 'XML' entry is matched by its start only, as the parser's
    // message goes on past it.
    QCOMPARE(host.alerts.size(), alerts.size());
    for (int i = 0; i < alerts.size(); ++i) {
        if (alerts.at(i) == QLatin1String("XML"))
            QVERIFY(host.alerts.at(i).startsWith(QLatin1String("The string could not be parsed as XML.")));
        else
            QCOMPARE(host.alerts.at(i), alerts.at(i));
    }
    // Only an unparsed answer logs the failure line, and then the raw body is the last log line.
    const bool unparsed = outcome == QLatin1String("Software Update XML could not be parsed.");
    const QStringList lines = log.logLines();
    QCOMPARE(lines.contains(QStringLiteral("Failed to parse update feed. Result returned was invalid.")), unparsed);
    if (unparsed)
        QCOMPARE(lines.last(), QString::fromUtf8(body));

    // No window in the row means no offer at all; otherwise exactly one for 3.2, with the download
    // address and the notes wrapped in a fixed HTML page.
    if (window.isEmpty()) {
        QVERIFY(host.offers.isEmpty());
    } else {
        QCOMPARE(host.offers.size(), 1);
        const UpdateOffer &offered = host.offers.first();
        QCOMPARE(offered.version, QStringLiteral("3.2"));
        QCOMPARE(offered.ignoredVersion, window.endsWith(QLatin1String("ignored")));
        QCOMPARE(offered.downloadURL, QStringLiteral("https://example.com/q.deb"));
        QCOMPARE(offered.releaseNotesPage,
                 QStringLiteral("<html><head><title>Update Available</title><style type='text/css'>body "
                                "{font-family:Verdana;font-size:11px;padding:0px;margin:10px;}</style></head><body "
                                "bgcolor='#FFFFFF'><p>New &amp; better</p></body></html>"));
    }
}

// Offers the running version, so no update window is expected and only the request is examined.
void TestLegacyUpdateEngine::requestAddressAndKeyOrder()
{
    m_peer.answer(kFeedPath, 200, offer("3.1.0"));
    LegacyUpdateEngine engine;
    runCheck(engine);
    const HttpPeer::Request request = m_peer.requests().last();
    QCOMPARE(request.method, QStringLiteral("GET"));
    QCOMPARE(request.path, kFeedPath);
    // Fully decoded items give the keys in the order they were sent, which must be fixed: name,
    // version, platform, system version, type.
    const QList<QPair<QString, QString>> items = QUrlQuery(request.query).queryItems(QUrl::FullyDecoded);
    QStringList keys;
    for (const auto &item : items)
        keys.append(item.first);
    QCOMPARE(keys, (QStringList{QStringLiteral("fullappname"), QStringLiteral("appversion"), QStringLiteral("sysplatform"),
                                QStringLiteral("sysversion"), QStringLiteral("type")}));
    QCOMPARE(items.at(0).second, QStringLiteral("Quillmarsh"));
    QCOMPARE(items.at(1).second, QStringLiteral("3.1.0"));
    QCOMPARE(items.at(2).second, ServiceAddresses::OSName());
    QCOMPARE(items.at(3).second, ServiceAddresses::OSVersionString());
    // The raw query, still encoded, ends with type=normal.
    QVERIFY(request.query.endsWith(QLatin1String("&type=normal")));
    // Blanks and brackets of the system's name travel escaped.
    QVERIFY(!request.query.contains(QLatin1Char(' ')));

    // An address that has a query of its own keeps it first.
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateCheckAddress"), m_peer.url(kFeedPath + QStringLiteral("?edition=1")));
    // The generated parameters follow the existing query after an '&', starting with fullappname.
    QVERIFY(ServiceAddresses::UpdateCheckURL().startsWith(m_peer.url(kFeedPath + QStringLiteral("?edition=1&fullappname="))));
}

void TestLegacyUpdateEngine::progressWithAndWithoutLength()
{
    // 200000 blank bytes after the feed make the answer long enough for progress to be reported
    // while it is read.
    const QByteArray body = offer("3.1.0") + QByteArray(200'000, ' ');
    for (bool announced : {true, false}) {
        // announced decides whether the peer sends the length: with it, the last busy report
        // reaches 100/100; without it, every busy report stays at 0/0.
        m_peer.answer(kFeedPath, 200, body, announced);
        RecordingUpdateHost host;
        LegacyUpdateEngine engine;
        runCheck(engine);
        const QStringList busy = host.calls.filter(QStringLiteral(":1:Checking..."));
        QVERIFY(!busy.isEmpty());
        if (announced) {
            QCOMPARE(busy.last(), QStringLiteral("progress:100/100:1:Checking..."));
        } else {
            for (const QString &call : busy)
                QCOMPARE(call, QStringLiteral("progress:0/0:1:Checking..."));
        }
        QCOMPARE(host.calls.last(), QStringLiteral("progress:0/0:0:"));
    }
}

void TestLegacyUpdateEngine::failuresKeepTheLastDate_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("deadlineMs"); // 0: the engine's own
    QTest::addColumn<QString>("error"); // the stored status
    QTest::addColumn<QString>("told"); // the box of a user check
    // Scripts for the failing rows: stalled never answers, flood sends 64 << 20 bytes, that is 64
    // MiB, with no announced length, trickle sends its bytes slowly, and loop redirects to its own
    // address.
    m_peer.script(QStringLiteral("/stalled"), QJsonObject{{QStringLiteral("stall"), QStringLiteral("start")}});
    m_peer.script(QStringLiteral("/flood"), QJsonObject{{QStringLiteral("flood"), 64 << 20}, {QStringLiteral("length"), false}});
    m_peer.script(QStringLiteral("/trickle"), QJsonObject{{QStringLiteral("trickle"), 0.1}});
    const QString loop = m_peer.url(QStringLiteral("/loop"));
    m_peer.script(QStringLiteral("/loop"), QJsonObject{{QStringLiteral("redirect"), loop}});
    // The socket error most boxes end with; the unknown host row ends with the name resolution
    // error instead.
    const QString unknown = QStringLiteral("Error: Unknown Socket Error");
    const QString unreached = QStringLiteral("Cannot check for updates because the update server could not be "
                                             "reached.\n\nPlease check your internet connection and try again.\n");
    const QString refused =
        QStringLiteral("Cannot check for updates because the update server's answer was not accepted.\n\n");
    // A stall outlasts the 300 ms no-traffic limit set in the test, so the server counts as
    // unreached.
    QTest::newRow("stalled") << m_peer.url(QStringLiteral("/stalled")) << 0 << unknown << unreached + unknown;
    const QString noName = QStringLiteral("Error: NameResolutionError (Code 103)");
    // The .invalid name never resolves, so the stored status and the box carry the resolution
    // error.
    QTest::newRow("unknown host") << QStringLiteral("http://quillmarsh-test.invalid/versioncheck.php") << 0 << noName
                                  << unreached + noName;
    // The server was reached: the box says why its answer was not taken,
    // and so does the stored status the Software Update pane shows.
    const QString tooLarge = QStringLiteral("The server's answer is larger than 4 MiB.");
    // 64 MiB without a length passes the 4 MiB cap, so the answer is refused with the cap as the
    // reason.
    QTest::newRow("feed beyond the cap") << m_peer.url(QStringLiteral("/flood")) << 0 << "Error: " + tooLarge
                                         << refused + tooLarge + "\n" + unknown;
    // Shorter than the time without traffic, so the deadline comes first
    // however the bytes are delayed.
    const QString late = QStringLiteral("The server's answer did not end within 0.2 seconds.");
    QTest::newRow("feed past its deadline") << m_peer.url(QStringLiteral("/trickle")) << 200 << "Error: " + late
                                            << refused + late + "\n" + unknown;
    const QString looped = QStringLiteral(
        "The server redirected the request more than 50 times, and the last redirect was not followed.");
    // Following the loop's own address runs past 50 redirects.
    QTest::newRow("redirect loop") << loop << 0 << "Error: " + looped << refused + looped + "\n" + unknown;
    // Neither is the connection to blame: the box says what failed.
    m_untrustedPeer.answer(kFeedPath, 200, offer("3.2"));
    const QString untrusted = QStringLiteral("The server's certificate is not signed by an authority this computer "
                                             "trusts.");
    QTest::newRow("untrusted certificate")
        << m_untrustedPeer.url(kFeedPath) << 0 << "Error: " + untrusted
        << QStringLiteral("Cannot check for updates because the connection to the update server could not be "
                          "secured.\n\n")
            + untrusted + "\n" + unknown;
}

// A failed check keeps the date of the last answer; the user who asked for
// it is told why it failed, a background check says nothing.
void TestLegacyUpdateEngine::failuresKeepTheLastDate()
{
    QFETCH(QString, address);
    QFETCH(int, deadlineMs);
    QFETCH(QString, error);
    QFETCH(QString, told);
    // The 300 ms limit holds for this row only; init sets 60 s again before the next.
    HTTPSocket::setNoTrafficLimit(300ms);
    // A fixed earlier date that each failure must leave in place.
    const FWDate earlier = FWDate::fromFields(2020, 5, 6, 7, 8, 9);
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastCheck"), earlier);
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateCheckAddress"), address);
    // Both runs share the preferences, so the second also starts from the earlier date and
    // overwrites the status with the same error.
    for (const bool userCheck : {true, false}) {
        RecordingUpdateHost host;
        LegacyUpdateEngine engine;
        if (deadlineMs > 0)
            engine.setAnswerDeadline(std::chrono::milliseconds(deadlineMs));
        engine.showAllNotices = userCheck;
        runCheck(engine);
        QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")), error);
        QCOMPARE(CorePreferences::GetPrefsDateValue(QStringLiteral("SoftwareUpdateLastCheck"), std::nullopt)->TotalSeconds(),
                 earlier.TotalSeconds());
        QCOMPARE(host.calls.last(), QStringLiteral("progress:0/0:0:"));
        QCOMPARE(host.alerts, userCheck ? QStringList{told} : QStringList());
    }
}

// Runs without a GUI on QCoreApplication, which applicationFilePath and the event loop of
// QTRY_VERIFY need.
QTEST_GUILESS_MAIN(TestLegacyUpdateEngine)
#include "tst_legacyupdateengine.moc"
