// SPDX-License-Identifier: GPL-3.0-or-later
// The appcast updater's events, from an updater of the test's own, turned
// into the last update status; start-up's settings and the feed address.
#include "update_helper.h"

#include "core/AppInfo.h"
#include "core/CorePreferences.h"
#include "core/Startup.h"
#include "support/LogRecorder.h"
#include "update/core/SparkleTVX.h"
#include "web/ServiceAddresses.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Records what SparkleTVX pushes into it; it is never busy and its checks do nothing. automatic
// starts true, so configure must turn it off.
class TestUpdater : public AppcastUpdater
{
public:
    void setAutomaticallyChecksForUpdates(bool value) override { automatic = value; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setUpdateCheckInterval(double seconds) override { interval = seconds; }
    void setFeedURL(const QString &url) override { feed = url; }
    bool updateInProgress() const override { return false; }
    void checkForUpdates() override {}
    void checkForUpdatesInBackground() override {}

    bool automatic = true;
    double interval = 0;
    QString feed;
};

} // namespace

class TestSparkleTVX : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void noFrameworkOnThisPlatform();
    void configureAndFeedAddress();
    void events_data();
    void events();
};

void TestSparkleTVX::init()
{
    resetPreferences();
    // The version the feed address must carry as appversion.
    QCoreApplication::setApplicationVersion(QStringLiteral("3.0.1"));
}

void TestSparkleTVX::noFrameworkOnThisPlatform()
{
    // LoadFramework reports that no appcast framework is loaded where these tests run.
    QVERIFY(!AppcastUpdater::LoadFramework());
}

void TestSparkleTVX::configureAndFeedAddress()
{
    // The raw pointer is kept before ownership moves into SparkleTVX, so the test can still read
    // what was set.
    auto owned = std::make_unique<TestUpdater>();
    TestUpdater *updater = owned.get();
    SparkleTVX sparkle(std::move(owned));
    // Constructing SparkleTVX makes it the updater's receiver of events.
    QCOMPARE(updater->events(), &sparkle);
    sparkle.configure();
    QVERIFY(!updater->automatic);
    // A check interval of one hour, in seconds.
    QCOMPARE(updater->interval, 3600.0);
    QCOMPARE(updater->feed, ServiceAddresses::UpdateCheckSparkleURL());

    const QUrl feed(updater->feed);
    QCOMPARE(feed.scheme(), QStringLiteral("https"));
    QCOMPARE(feed.path(), QStringLiteral("/postback/versioncheck.php"));
    // Decoded and checked in order: exactly five items, none extra.
    const auto items = QUrlQuery(feed.query()).queryItems(QUrl::FullyDecoded);
    QCOMPARE(items.size(), 5);
    QCOMPARE(items.at(0), qMakePair(QStringLiteral("appname"), QStringLiteral("quillmarsh")));
    QCOMPARE(items.at(1), qMakePair(QStringLiteral("appversion"), QStringLiteral("3.0.1")));
    QCOMPARE(items.at(2), qMakePair(QStringLiteral("sysplatform"), ServiceAddresses::OSName()));
    QCOMPARE(items.at(3), qMakePair(QStringLiteral("sysversion"), ServiceAddresses::OSVersionString()));
    QCOMPARE(items.at(4), qMakePair(QStringLiteral("type"), QStringLiteral("sparkle")));
}

// An empty status means SoftwareUpdateLastMsg keeps its reset value and no check date is stored;
// the "-nil" suffix tells a default Appcast apart from one with an empty item list, and only the
// part before "-" is logged.
void TestSparkleTVX::events_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("status"); // empty: nothing stored
    QTest::addColumn<QString>("hostCall");

    QTest::newRow("no update") << "updaterDidNotFindUpdate" << "No updates are available." << "";
    QTest::newRow("found 3.2") << "didFindValidUpdate" << "Update to version 3.2 available!" << "activate";
    QTest::newRow("appcast without items") << "didFinishLoadingAppcast-nil" << "Software update information not found!" << "";
    QTest::newRow("appcast with items") << "didFinishLoadingAppcast" << "" << "";
    QTest::newRow("relaunch") << "updaterWillRelaunchApplication" << "" << "almostquit";
}

void TestSparkleTVX::events()
{
    QFETCH(QString, event);
    QFETCH(QString, status);
    QFETCH(QString, hostCall);
    // Each event is replayed twice: with debugging on, exactly its name is logged; with it off,
    // nothing.
    for (bool debugging : {false, true}) {
        resetPreferences();
        Startup::CachedDebugMode = debugging;
        RecordingUpdateHost host;
        LogRecorder log;
        SparkleTVX sparkle(std::make_unique<TestUpdater>());
        AppcastUpdaterEvents &events = *sparkle.updater().events();
        // Taken before the event; the stored check date must not be more than a second earlier, to
        // allow for rounding to seconds.
        const double before = FWDate::now().TotalSeconds();
        if (event == QLatin1String("updaterDidNotFindUpdate"))
            events.updaterDidNotFindUpdate();
        else if (event == QLatin1String("didFindValidUpdate"))
            events.didFindValidUpdate(AppcastItem{QStringLiteral("3.2")});
        else if (event == QLatin1String("didFinishLoadingAppcast-nil"))
            events.didFinishLoadingAppcast(Appcast{});
        else if (event == QLatin1String("didFinishLoadingAppcast"))
            events.didFinishLoadingAppcast(Appcast{QList<AppcastItem>{}});
        else
            events.updaterWillRelaunchApplication();

        const auto checked = CorePreferences::GetPrefsDateValue(QStringLiteral("SoftwareUpdateLastCheck"), std::nullopt);
        if (status.isEmpty()) {
            QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")), QStringLiteral("Not checked."));
            QVERIFY(!checked);
        } else {
            QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")), status);
            QVERIFY(checked && checked->TotalSeconds() >= before - 1);
            // A stored status also reaches the host as a progress call of 0/100 with flag 0 and
            // empty text.
            QVERIFY(host.calls.contains(QStringLiteral("progress:0/100:0:")));
        }
        QCOMPARE(host.calls.contains(QStringLiteral("activate")), hostCall == QLatin1String("activate"));
        QCOMPARE(host.calls.contains(QStringLiteral("almostquit")), hostCall == QLatin1String("almostquit"));
        QCOMPARE(log.logLines(), debugging ? QStringList{event.section(QLatin1Char('-'), 0, 0)} : QStringList());
    }
    // The debug flag is global; resetting it keeps later tests from logging.
    Startup::CachedDebugMode = false;
}

QTEST_GUILESS_MAIN(TestSparkleTVX)
#include "tst_sparkletvx.moc"
