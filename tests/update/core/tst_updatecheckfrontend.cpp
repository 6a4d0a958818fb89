// SPDX-License-Identifier: GPL-3.0-or-later
// Which checker a check goes to, the four refusals, and what each tick of
// the four-hour timer asks for.
#include "update_helper.h"

#include "core/CorePreferences.h"
#include "support/HttpPeer.h"
#include "support/LogRecorder.h"
#include "update/core/LegacyUpdateEngine.h"
#include "update/core/SparkleTVX.h"
#include "update/core/UpdateCheckFrontEnd.h"
#include "update/core/WebNotices.h"

#include <QJsonObject>
#include <QtTest>

namespace {

// The four alert texts a refused check puts into the host's alerts.
const QString kNoNetwork = QStringLiteral(
    "Cannot check for updates without an internet connection.\n\nPlease connect to the internet and try again.");
const QString kUpdaterBusy = QStringLiteral("Cannot check for updates while an update is in progress.\n\n"
                                            "Please wait for the existing update check to complete and try again.");
const QString kEngineBusy = QStringLiteral("Cannot check for updates while another update checking process is still active.");
const QString kDamaged = QStringLiteral(
    "Cannot check for updates as this copy of Quillmarsh is damaged.\n\nPlease redownload this product from our web site.");

// Reports busy on request, throws AppcastUpdaterException from a user check when failing is set,
// and records each check so the order can be compared.
class TestUpdater : public AppcastUpdater
{
public:
    void setAutomaticallyChecksForUpdates(bool) override {}
    bool automaticallyChecksForUpdates() const override { return false; }
    void setUpdateCheckInterval(double) override {}
    void setFeedURL(const QString &) override {}
    bool updateInProgress() const override { return busy; }
    void checkForUpdates() override
    {
        checks.append(QStringLiteral("user"));
        if (failing)
            throw AppcastUpdaterException(QStringLiteral("The feed is unreachable."));
    }
    void checkForUpdatesInBackground() override { checks.append(QStringLiteral("background")); }

    bool busy = false;
    bool failing = false;
    QStringList checks;
};

} // namespace

class TestUpdateCheckFrontEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void refusals();
    void engineServesWithoutUpdater();
    void updaterServesWhenLoaded();
    void timerTick_data();
    void timerTick();

private:
    // A plain-http peer that serves both the version check and the notices addresses set in init.
    HttpPeer m_peer;
};

void TestUpdateCheckFrontEnd::initTestCase()
{
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
}

// Points both addresses at the peer with short answers, and forces the network to count as
// connected, before each test.
void TestUpdateCheckFrontEnd::init()
{
    resetPreferences();
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateCheckAddress"), m_peer.url(QStringLiteral("/versioncheck.php")));
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAddress"), m_peer.url(QStringLiteral("/notices.php")));
    m_peer.answer(QStringLiteral("/versioncheck.php"), 200, "<feed/>");
    m_peer.answer(QStringLiteral("/notices.php"), 200, "<notices/>");
    UpdateCheckFrontEnd::setNetworkConnectedForTesting(true);
}

// The checkers and the network flag are static state of the front end; clearing them keeps one
// test's setup out of the next.
void TestUpdateCheckFrontEnd::cleanup()
{
    UpdateCheckFrontEnd::setCheckers(nullptr, nullptr, false);
    UpdateCheckFrontEnd::setNetworkConnectedForTesting(std::nullopt);
}

void TestUpdateCheckFrontEnd::refusals()
{
    LogRecorder log;
    RecordingUpdateHost host;
    // Returns the alerts so far and empties the list, so each step compares only its own alerts.
    const auto told = [&host] { return std::exchange(host.alerts, {}); };
    const int before = m_peer.requests().size();

    // Neither checker: refused for both kinds of check.
    UpdateCheckFrontEnd::ShowCheckForUpdates(false);
    UpdateCheckFrontEnd::ShowCheckForUpdates(true);
    // Without any checker, the background check alerts too.
    QCOMPARE(told(), (QStringList{kDamaged, kDamaged}));

    // No network: only a user check is refused, before anything else.
    m_peer.script(QStringLiteral("/versioncheck.php"), QJsonObject{{QStringLiteral("stall"), QStringLiteral("start")}});
    LegacyUpdateEngine engine;
    UpdateCheckFrontEnd::setCheckers(&engine, nullptr, false);
    UpdateCheckFrontEnd::setNetworkConnectedForTesting(false);
    UpdateCheckFrontEnd::ShowCheckForUpdates(false);
    QCOMPARE(told(), QStringList{kNoNetwork});
    QVERIFY(host.calls.isEmpty());
    // The user check is refused before the engine connects; the background check below ignores the
    // missing network.
    QVERIFY(!engine.IsConnected());
    UpdateCheckFrontEnd::ShowCheckForUpdates(true);
    QVERIFY(engine.IsConnected());
    QVERIFY(!engine.showAllNotices);
    // The background check sends exactly one request.
    QTRY_COMPARE(m_peer.requests().size(), before + 1);

    // The engine busy: a user check is refused, a background one does nothing.
    UpdateCheckFrontEnd::setNetworkConnectedForTesting(true);
    UpdateCheckFrontEnd::ShowCheckForUpdates(false);
    UpdateCheckFrontEnd::ShowCheckForUpdates(true);
    // Only the user check alerts; the stalled request stays the only one.
    QCOMPARE(told(), QStringList{kEngineBusy});
    QVERIFY(!engine.showAllNotices);
    // Ends the stalled request so the engine is free again.
    engine.Disconnect();
    QCOMPARE(m_peer.requests().size(), before + 1);

    // The updater busy.
    auto owned = std::make_unique<TestUpdater>();
    TestUpdater *updater = owned.get();
    updater->busy = true;
    SparkleTVX sparkle(std::move(owned));
    // With a loaded updater that reports busy, the user check is refused and the updater is never
    // asked to check.
    UpdateCheckFrontEnd::setCheckers(&engine, &sparkle, true);
    UpdateCheckFrontEnd::ShowCheckForUpdates(false);
    UpdateCheckFrontEnd::ShowCheckForUpdates(true);
    QCOMPARE(told(), QStringList{kUpdaterBusy});
    QVERIFY(updater->checks.isEmpty());
    // The boxes are the host's to show.
    QVERIFY(log.alerts().isEmpty());
}

void TestUpdateCheckFrontEnd::engineServesWithoutUpdater()
{
    RecordingUpdateHost host;
    LegacyUpdateEngine engine;
    SparkleTVX sparkle(std::make_unique<TestUpdater>());
    // An updater whose framework did not load never serves.
    UpdateCheckFrontEnd::setCheckers(&engine, &sparkle, false);
    UpdateCheckFrontEnd::ShowCheckForUpdates(false);
    // The engine's check starts with a 0/100 progress call, flag 1 and "Checking...".
    QCOMPARE(host.calls.first(), QStringLiteral("progress:0/100:1:Checking..."));
    QVERIFY(engine.showAllNotices);
    // Waits for the engine to finish, then checks that the version check address was the one
    // asked.
    QTRY_VERIFY(!engine.IsConnected());
    QCOMPARE(m_peer.requests().last().path, QStringLiteral("/versioncheck.php"));
}

void TestUpdateCheckFrontEnd::updaterServesWhenLoaded()
{
    RecordingUpdateHost host;
    LegacyUpdateEngine engine;
    auto owned = std::make_unique<TestUpdater>();
    TestUpdater *updater = owned.get();
    SparkleTVX sparkle(std::move(owned));
    UpdateCheckFrontEnd::setCheckers(&engine, &sparkle, true);
    const int before = m_peer.requests().size();
    UpdateCheckFrontEnd::ShowCheckForUpdates(true);
    UpdateCheckFrontEnd::ShowCheckForUpdates(false);
    // Both checks go to the loaded updater in call order, and none reaches the peer.
    QCOMPARE(updater->checks, (QStringList{QStringLiteral("background"), QStringLiteral("user")}));
    // Unlike the engine's 0/100, the updater's checks start with 0/0.
    QCOMPARE(host.calls, (QStringList{QStringLiteral("progress:0/0:1:Checking..."), QStringLiteral("progress:0/0:1:Checking...")}));
    QVERIFY(!engine.IsConnected());

    // An exception of the updater becomes the last status.
    updater->failing = true;
    host.calls.clear();
    UpdateCheckFrontEnd::ShowCheckForUpdates(false);
    // The second call after "Checking..." is progress with the exception's message and flag 0.
    QCOMPARE(host.calls.mid(1, 1), QStringList{QStringLiteral("progress:0/100:0:The feed is unreachable.")});
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")), QStringLiteral("The feed is unreachable."));
    // No request reached the peer anywhere in this test.
    QCOMPARE(m_peer.requests().size(), before);
}

// Nothing is asked before start-up was handled; after that, the version check follows
// CheckUpdatesAtStartup and the notices follow WebNoticesCheckDisabled.
void TestUpdateCheckFrontEnd::timerTick_data()
{
    QTest::addColumn<bool>("startupHandled");
    QTest::addColumn<bool>("checkUpdates");
    QTest::addColumn<bool>("noticesDisabled");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("before start-up was handled") << false << true << false << QStringList();
    QTest::newRow("both") << true << true << false << QStringList{"/versioncheck.php", "/notices.php"};
    QTest::newRow("updates only") << true << true << true << QStringList{"/versioncheck.php"};
    QTest::newRow("notices only") << true << false << false << QStringList{"/notices.php"};
    QTest::newRow("neither") << true << false << true << QStringList();
}

void TestUpdateCheckFrontEnd::timerTick()
{
    QFETCH(bool, startupHandled);
    QFETCH(bool, checkUpdates);
    QFETCH(bool, noticesDisabled);
    QFETCH(QStringList, paths);
    CorePreferences::SetPrefsValue(QStringLiteral("CheckUpdatesAtStartup"), checkUpdates);
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckDisabled"), noticesDisabled);
    // Even without a network a background check goes ahead.
    UpdateCheckFrontEnd::setNetworkConnectedForTesting(false);
    LegacyUpdateEngine engine;
    WebNotices notices;
    UpdateCheckFrontEnd::setCheckers(&engine, nullptr, false);
    const int before = m_peer.requests().size();
    UpdateCheckFrontEnd::TimerCheckWebGlobal(startupHandled, &notices);
    // Waits until both the engine and the notices have finished their requests.
    QTRY_VERIFY(!engine.IsConnected() && !notices.IsConnected());
    QStringList seen;
    for (const HttpPeer::Request &request : m_peer.requests().mid(before))
        seen.append(request.path);
    // Both sides are sorted because the two requests can arrive in either order.
    seen.sort();
    paths.sort();
    QCOMPARE(seen, paths);
    // A timer check never sets showAllNotices.
    QVERIFY(!engine.showAllNotices);
}

QTEST_GUILESS_MAIN(TestUpdateCheckFrontEnd)
#include "tst_updatecheckfrontend.moc"
