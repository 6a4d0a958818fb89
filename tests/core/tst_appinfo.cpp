// SPDX-License-Identifier: GPL-3.0-or-later
// The version numbers and build date the program reports of itself.
#include "core/AppInfo.h"
#include "core/GlobalMethods.h"

#include <QtTest>

class TestAppInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtVersion();
    void testNumbers();
    void systemNameStartsTheSystemVersion();
};

void TestAppInfo::builtVersion()
{
    // A missing part gives an empty string and so 0; "2.7" would expect a bug version of 0.
    const QStringList numbers = QStringLiteral(QM_VERSION).split(QLatin1Char('.'));
    QCOMPARE(AppInfo::MajorVersion(), numbers.value(0).toInt());
    QCOMPARE(AppInfo::MinorVersion(), numbers.value(1).toInt());
    QCOMPARE(AppInfo::BugVersion(), numbers.value(2).toInt());
    // A built release carries no non-release number.
    QCOMPARE(AppInfo::NonReleaseVersion(), 0);
    QCOMPARE(AppInfo::LongVersion(), QStringLiteral("Quillmarsh ") + QStringLiteral(QM_VERSION));
    QCOMPARE(AppInfo::PackageInfo(), QStringLiteral("com.tavrel.quillmarsh"));
    // Fixed when the build was configured: before now, after the project began.
    const std::optional<FWDate> built = AppInfo::BuildDate();
    QVERIFY(built);
    // One second of slack covers the clock moving on during the check.
    QVERIFY(built->TotalSeconds() <= FWDate::now().TotalSeconds() + 1);
    QVERIFY(built->TotalSeconds() > FWDate::fromFields(2020, 1, 1).TotalSeconds());
}

void TestAppInfo::testNumbers()
{
    // LongVersion shows only the first three numbers; the fourth comes back from
    // NonReleaseVersion.
    AppInfo::setVersionNumbersForTesting(3, 1, 4, 7);
    QCOMPARE(AppInfo::LongVersion(), QStringLiteral("Quillmarsh 3.1.4"));
    QCOMPARE(AppInfo::NonReleaseVersion(), 7);
    // A major of -1 goes back to the built numbers, as the next check shows.
    AppInfo::setVersionNumbersForTesting(-1, 0, 0);
    QCOMPARE(AppInfo::LongVersion(), QStringLiteral("Quillmarsh ") + QStringLiteral(QM_VERSION));
}

void TestAppInfo::systemNameStartsTheSystemVersion()
{
    QVERIFY(!GlobalMethods::GetSystemName().isEmpty());
    // The long form must be the short form with the system name and a space in front.
    QCOMPARE(GlobalMethods::GetSystemVersion(false),
             GlobalMethods::GetSystemName() + QLatin1Char(' ') + GlobalMethods::GetSystemVersion(true));
}

QTEST_GUILESS_MAIN(TestAppInfo)
#include "tst_appinfo.moc"
