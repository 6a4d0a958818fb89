// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppInfo.h"
#include "core/CorePreferencesState.h"
#include "core/FWDate.h"
#include "core/FWDictionary.h"
#include "core/GlobalMethods.h"
#include "core/Startup.h"
#include "platform/system/DebugLog.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// When this environment variable is set, main runs forceQuitChild instead of the tests. The
// forceQuitEndsWithCodeOne test sets it for the child process it starts.
constexpr char forceQuitModeVariable[] = "QM_TEST_FORCEQUIT_MODE";

// The test program run again as a child, to watch ForceQuit end a process.
int forceQuitChild(int argc, char **argv, const QByteArray &mode)
{
    // The parent expects exit code 1 in every mode. Returning 0, app.exec()'s normal result, or 2
    // for an unknown mode means ForceQuit did not end the process, so the parent's check fails.
    QCoreApplication app(argc, argv);
    if (mode == "without-loop") {
        GlobalMethods::ForceQuit();
        return 0;
    }
    if (mode == "in-loop") {
        // A zero-delay timer fires only once exec() is running, so ForceQuit is called from inside
        // a live event loop.
        QTimer::singleShot(0, &app, [] { GlobalMethods::ForceQuit(); });
        return app.exec();
    }
    if (mode == "from-worker") {
        // ForceQuit is called on a worker thread while the main thread sits in exec(). The wait
        // and delete are reached only if the process is still alive after that call.
        QThread *worker = QThread::create([] { GlobalMethods::ForceQuit(); });
        worker->start();
        const int code = app.exec();
        worker->wait();
        delete worker;
        return code;
    }
    return 2;
}

} // namespace

// Qt Test runs the slots in declaration order within one process, so beforeStartUp sees the
// untouched start state and later tests inherit whatever earlier ones set.
class TestGlobalMethods : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first: the state the process starts with.
    void beforeStartUp()
    {
        // Before any start-up step, no master generator and no defaults dictionary exist.
        QVERIFY(GlobalMethods::MasterRandom() == nullptr);
        QVERIFY(CorePreferences::defaultsDictionary() == nullptr);
        QVERIFY(!GlobalMethods::DebuggingEnabledTVX());
        QVERIFY(CorePreferences::defaultsDictionary() != nullptr);

        // An existing dictionary is kept, not replaced.
        CorePreferences::defaultsDictionary()->setValue(QStringLiteral("Key"), 1);
        GlobalMethods::DebuggingEnabledTVX();
        // The value is set under "Key" and read under "key", so this expects lookups to ignore
        // case. It also shows the second DebuggingEnabledTVX call left the existing dictionary and
        // its entry in place.
        QCOMPARE(CorePreferences::defaultsDictionary()->Value(QStringLiteral("key")), QVariant(1));
    }

    void cachingTheSwitchReadsItOnceAndEchoesTheLog()
    {
        int reads = 0;
        const Startup::DebugSwitchReader previous = Startup::setDebugSwitchReader([&reads] {
            ++reads;
            return true;
        });
        const bool echoBefore = DebugLog::echoesToStderr();
        Startup::CacheDebugMode();
        // CacheDebugMode consults the reader exactly once; DebuggingEnabledTVX then answers from
        // the cached value, and turning debugging on also turns on echoing the log to stderr.
        QCOMPARE(reads, 1);
        QVERIFY(GlobalMethods::DebuggingEnabledTVX());
        QVERIFY(DebugLog::echoesToStderr());

        // Restoring the earlier reader and caching again turns debugging off, so later tests do
        // not inherit it. The stderr echo is reset by hand to the value it had before.
        Startup::setDebugSwitchReader(previous);
        Startup::CacheDebugMode();
        QVERIFY(!GlobalMethods::DebuggingEnabledTVX());
        DebugLog::setEchoToStderr(echoBefore);
    }

    void theGeneratorIsCreatedOnce()
    {
        // A second createMasterRandom must keep the first generator: the pointer stays the same.
        GlobalMethods::createMasterRandom();
        FWRandom *generator = GlobalMethods::MasterRandom();
        QVERIFY(generator != nullptr);
        GlobalMethods::createMasterRandom();
        QCOMPARE(GlobalMethods::MasterRandom(), generator);
    }

    // CBool is false for a null or empty value, for the texts false, no and off in any case, for
    // any text that is wholly a number equal to zero (blanks trimmed, so " -0 " counts), and for
    // boolean false, numeric zero and the byte string "0". Anything else, including "abc", a
    // dictionary or a date, is true.
    void cbool_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("nil") << QVariant() << false;
        QTest::newRow("empty text") << QVariant(QString()) << false;
        QTest::newRow("false") << QVariant(QStringLiteral("false")) << false;
        QTest::newRow("FALSE") << QVariant(QStringLiteral("FALSE")) << false;
        QTest::newRow("stored False") << QVariant(QStringLiteral("False")) << false;
        QTest::newRow("No") << QVariant(QStringLiteral("No")) << false;
        QTest::newRow("off") << QVariant(QStringLiteral("off")) << false;
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("0.0") << QVariant(QStringLiteral("0.0")) << false;
        QTest::newRow("-0 with blanks") << QVariant(QStringLiteral(" -0 ")) << false;
        QTest::newRow("Boolean false") << QVariant(false) << false;
        QTest::newRow("integer 0") << QVariant(0) << false;
        QTest::newRow("double 0") << QVariant(0.0) << false;
        QTest::newRow("byte string 0") << QVariant(QByteArray("0")) << false;
        QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("2") << QVariant(QStringLiteral("2")) << true;
        QTest::newRow("-1") << QVariant(QStringLiteral("-1")) << true;
        QTest::newRow("true") << QVariant(QStringLiteral("true")) << true;
        QTest::newRow("yes") << QVariant(QStringLiteral("yes")) << true;
        QTest::newRow("on") << QVariant(QStringLiteral("on")) << true;
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << true;
        QTest::newRow("Boolean true") << QVariant(true) << true;
        QTest::newRow("double 0.5") << QVariant(0.5) << true;
        // Only a text that is wholly a number counts as one.
        QTest::newRow("0abc") << QVariant(QStringLiteral("0abc")) << true;
        // Under the point-only number rule "0,0" is not wholly a number, so it falls to the true
        // case, like "0abc".
        QTest::newRow("decimal comma 0,0") << QVariant(QStringLiteral("0,0")) << true;
        QTest::newRow("dictionary") << QVariant::fromValue(FWDictionary()) << true;
        QTest::newRow("date") << QVariant::fromValue(FWDate::fromFields(2015, 1, 1)) << true;
    }
    void cbool()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        QCOMPARE(GlobalMethods::CBool(value), expected);
    }

    // CompareVersions compares the first three dot-separated fields numerically, treats missing
    // fields as 0 and reads each field by its leading number. For example, "10.10" against
    // "10.9.5" gives 10=10, then 10>9, so 1. "1.2b3.4" reads as 1, 2, 4, the same as "1.2.4".
    void compareVersions_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("expected");
        QTest::newRow("10.10 > 10.9.5") << "10.10" << "10.9.5" << 1;
        QTest::newRow("10.7 = 10.7.0") << "10.7" << "10.7.0" << 0;
        QTest::newRow("fourth number ignored") << "10.7.5.1" << "10.7.5.9" << 0;
        QTest::newRow("empty = 0.0.0") << "" << "0.0.0" << 0;
        QTest::newRow("10.6.8 < 10.7") << "10.6.8" << "10.7" << -1;
        QTest::newRow("letters count as 0") << "a.b" << "0" << 0;
        QTest::newRow("leading number of a field") << "1.2b3.4" << "1.2.4" << 0;
        QTest::newRow("numeric, not textual") << "2.0" << "10.0" << -1;
        QTest::newRow("bug-fix decides") << "1.2.3" << "1.2.2" << 1;
    }
    void compareVersions()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, expected);
        QCOMPARE(GlobalMethods::CompareVersions(left, right), expected);
        // Swapping the arguments must negate the result, so the comparison is checked in both
        // directions for every row.
        QCOMPARE(GlobalMethods::CompareVersions(right, left), -expected);
    }

    // The two-argument form checks whether the given current version, 10.9.5, is at least the
    // asked one: 10.9.5 itself passes, while 10.9.6 and 10.10 are newer and fail.
    void isAtLeastOS_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("expected");
        QTest::newRow("10.6") << "10.6" << true;
        QTest::newRow("10.9.5") << "10.9.5" << true;
        QTest::newRow("10.9.6") << "10.9.6" << false;
        QTest::newRow("10.10") << "10.10" << false;
    }
    void isAtLeastOS()
    {
        QFETCH(QString, asked);
        QFETCH(bool, expected);
        QCOMPARE(GlobalMethods::IsAtLeastOS(asked, QStringLiteral("10.9.5")), expected);
    }

    // The one-argument form uses the running system's version, and each listed version, up to
    // 14.2, is expected to count as reached on the machine running the tests.
    void modernBranchesAreTakenHere()
    {
        for (const char *version : {"10.4", "10.6", "10.7", "10.10", "10.15", "11.0", "14.2"})
            QVERIFY2(GlobalMethods::IsAtLeastOS(QLatin1String(version)), version);
    }

    // The numeric form must be exactly three dotted numbers. The named form must be a non-empty
    // name, a single blank, then those same numbers, with no leading blank.
    void systemVersion()
    {
        const QString numbers = GlobalMethods::GetSystemVersion(true);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(numbers).hasMatch(),
                 qPrintable(numbers));
        const QString named = GlobalMethods::GetSystemVersion(false);
        QVERIFY(named.endsWith(u' ' + numbers));
        QVERIFY(named.size() > numbers.size() + 1);
        QVERIFY(!named.startsWith(u' '));
    }

    void bundleName()
    {
        const QString previous = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Quillmarsh Test"));
        QCOMPARE(GlobalMethods::GetBundleName(), QStringLiteral("Quillmarsh Test"));
        QCoreApplication::setApplicationName(previous);
    }

    // With no provider installed the height is 0. setMenuBarHeightProvider returns the previous
    // provider, so putting it back restores 0.
    void menuBarHeightComesFromTheGui()
    {
        QCOMPARE(GlobalMethods::GetMenuBarHeight(), 0);
        const auto previous = GlobalMethods::setMenuBarHeightProvider([] { return 24; });
        QCOMPARE(GlobalMethods::GetMenuBarHeight(), 24);
        GlobalMethods::setMenuBarHeightProvider(previous);
        QCOMPARE(GlobalMethods::GetMenuBarHeight(), 0);
    }

    // Starting from "stale" shows that a failed call overwrites the result text with its message
    // rather than leaving it unchanged.
    void appleScriptNeverCompiles()
    {
        QString result = QStringLiteral("stale");
        QVERIFY(!GlobalMethods::ExecuteAppleScript(QStringLiteral("tell application \"Finder\"\nactivate\nend tell"),
                                                   result));
        QCOMPARE(result, QStringLiteral("Failed to compile AppleScript."));
    }

    void forceQuitEndsWithCodeOne_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("without event loop") << "without-loop";
        QTest::newRow("inside event loop") << "in-loop";
        QTest::newRow("from a worker") << "from-worker";
    }
    // The test program is started again as a child with the mode variable set. A normal exit with
    // code 1 shows ForceQuit ended the process through an exit, not a crash, in each mode.
    void forceQuitEndsWithCodeOne()
    {
        QFETCH(QString, mode);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(forceQuitModeVariable), mode);
        child.setProcessEnvironment(environment);
        child.start(AppInfo::ExecutableFile().path(), {});
        // waitForFinished uses Qt's default 30-second limit, so a child that never quits fails
        // here.
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
    }

    // InRange includes both bounds: 1000 draws between 1 and 3 must produce all three values,
    // equal bounds return that value, and reversed bounds (5, -5) still stay between -5 and 5.
    void randomRangeIncludesBothEnds()
    {
        FWRandom random(42);
        QSet<int> seen;
        for (int i = 0; i < 1000; ++i) {
            const int value = random.InRange(1, 3);
            QVERIFY(value >= 1 && value <= 3);
            seen.insert(value);
        }
        QCOMPARE(seen, (QSet<int>{1, 2, 3}));
        QCOMPARE(random.InRange(7, 7), 7);
        for (int i = 0; i < 100; ++i) {
            const int value = random.InRange(5, -5);
            QVERIFY(value >= -5 && value <= 5);
        }
    }

    // Two generators with the same seed must give identical sequences.
    void sameSeedSameSequence()
    {
        FWRandom a(7);
        FWRandom b(7);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(a.InRange(0, 1000000), b.InRange(0, 1000000));
    }
};

// A hand-written main checks the mode variable before creating any application object, because
// forceQuitChild builds its own QCoreApplication.
int main(int argc, char **argv)
{
    const QByteArray mode = qgetenv(forceQuitModeVariable);
    if (!mode.isEmpty())
        return forceQuitChild(argc, argv, mode);
    QCoreApplication app(argc, argv);
    TestGlobalMethods test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_globalmethods.moc"
