// SPDX-License-Identifier: GPL-3.0-or-later
// The system report: its exact layout from a hand-filled snapshot, the
// readers of the kernel's files on fixtures, one run on this machine, and
// the worker that builds it.
#include "core/ExtensionDate.h"
#include "files/NSTaskTVX.h"
#include "platform/filesystem/FileErrors.h"
#include "platform/system/SystemInformation.h"
#include "reporting/core/SystemProfile.h"
#include "reporting/core/ThreadSystemReport.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QtTest>

namespace {

// Fixtures are read through the same text reader the profile uses for the kernel's files.
QString fixture(const char *name)
{
    return SystemInformation::readTextFile(QStringLiteral(QM_TEST_DATA_DIR "/system/") + QLatin1String(name));
}

// Every field is set, with values chosen so each format rule shows in the exact layout.
SystemSnapshot handFilled()
{
    SystemSnapshot s;
    s.version = QStringLiteral("2.3.4.0");
    // Sizes use decimal units: 52.5e9 bytes prints as "52.5 GB", and 123456 prints as "123 KB".
    s.availableDiskBytes = 52.5e9;
    s.availableMemoryBytes = 4.2e9;
    s.memoryUsedBytes = 123456;
    s.objectCount = 321;
    s.compilerVersion = QStringLiteral("GCC 12.2.0");
    s.currentDate = FWDate::fromFields(2026, 3, 4, 5, 6, 7);
    s.longVersion = QStringLiteral("Quillmarsh 2.3.4");
    s.shortVersion = QStringLiteral("2.3.4");
    s.packageInfo = QStringLiteral("com.tavrel.quillmarsh");
    s.buildDate = FWDate::fromFields(2026, 1, 2, 3, 4, 5);
    s.computerName = QStringLiteral("studio");
    s.shortUserName = QStringLiteral("kim");
    s.userName = QStringLiteral("Kim Park");
    s.commandLine = QStringLiteral("/opt/quillmarsh/bin/quillmarsh --x");
    s.osName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    s.osVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm) 12.0.0");
    s.model = QStringLiteral("ThinkPad X1");
    s.hardwareUuid = QStringLiteral("4C4C4544-0042");
    s.executableName = QStringLiteral("quillmarsh");
    s.executablePath = QStringLiteral("/opt/quillmarsh/bin/quillmarsh");
    s.executableSize = 12345678;
    s.executableModified = FWDate::fromFields(2026, 2, 3, 4, 5, 6);
    s.cpuBrand = QStringLiteral("Intel(R) Xeon(R)");
    s.macAddress = QStringLiteral("52:54:00:12:34:56");
    s.machineId = QStringLiteral("b5f1c0ffee0c4a1e9d3f2a7b6c5d4e3f");
    s.processorCount = 8;
    s.physicalMemoryBytes = 16e9;
    s.logicalMemoryBytes = 18e9;
    s.residentBytes = 120e6;
    s.virtualBytes = 900e6;
    s.maxResidentBytes = 130e6;
    s.pageIns = 17;
    // Memory lines are page counts times the page size. For example, free is 1000 × 4096 =
    // 4,096,000, printed as "4.1 MB", and total used is (3000 + 500) × 4096 = 14,336,000, printed
    // as "14.3 MB".
    s.pageSize = 4096;
    s.freePages = 1000;
    s.inactivePages = 2000;
    s.activePages = 3000;
    s.wiredPages = 500;
    // The second interface has no IP address or mask, so its lines end in "IPAddress: " with
    // nothing after it.
    s.interfaces = {{QStringLiteral("192.168.1.20"), QStringLiteral("52:54:00:12:34:56"), QStringLiteral("255.255.255.0")},
                    {QString(), QStringLiteral("02:42:ac:11:00:02"), QString()}};
    return s;
}

// Waits for a worker to suspend or end, serving each suspension.
QList<int> serveUntilEnded(ThreadTVX &worker)
{
    QList<int> served;
    if (!QTest::qWaitFor(
            [&] {
                return worker.serveTick([&](int reason) { served.append(reason); }) == ThreadTVX::TickResult::Ended;
            },
            60'000))
        qWarning("The worker did not end.");
    return served;
}

// The worker runs "sleep 30", so a kill can be shown to end the tool long before it would finish
// by itself.
class SleepingWorker : public ThreadTVX
{
public:
    QString result;
    // The flag is atomic because the worker thread sets it and the test thread reads it.
    std::atomic<bool> started{false};

protected:
    void Run() override
    {
        started = true;
        NSTaskTVX runner;
        runner.Run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, true);
        result = runner.Result;
        yieldPoint();
    }
};

} // namespace

class TestSystemProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The English (US) locale fixes the separators, so 12345678 prints as "12,345,678".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void exactLayout();
    void detailedBlocks();
    void noInterfaceNoExecutable();
    void kernelFilesOnFixtures();
    void smokeRunOnThisMachine();
    void workerWithoutProfileSuspendsOnceAndEndsEmpty();
    void killedWorkerEndsItsToolAtOnce();
};

void TestSystemProfile::exactLayout()
{
    const SystemSnapshot s = handFilled();
    // The creation date is never set in the snapshot, so it prints as "n/a".
    const QStringList expected = {
        "==> Basic Information <==", "Version: 2.3.4.0", "Retail Build: Yes", "Available HDD: 52.5 GB",
        "Available RAM: 4.2 GB", "Runtime.MemoryUsed: 123 KB", "Runtime.ObjectCount: 321",
        "Compiler Version: GCC 12.2.0", "",
        "==> Version Information <==", "Current date: " + ExtensionDate::NiceDateTVX(s.currentDate, false, true),
        "Long Version: Quillmarsh 2.3.4", "Short Version: 2.3.4", "Package Info: com.tavrel.quillmarsh",
        "Build Date: " + ExtensionDate::NiceDateTVX(*s.buildDate, true, true), "Cocoa Build: Yes", "",
        "==> Host Information <==", "Computer name: studio", "Short Username: kim", "User Name: Kim Park",
        "Command Line: /opt/quillmarsh/bin/quillmarsh --x", "OS Name: Debian GNU/Linux 12 (bookworm)",
        "OS Version: Debian GNU/Linux 12 (bookworm) 12.0.0", "Mac Model: ThinkPad X1", "Mac UUID: 4C4C4544-0042", "",
        "==> Executable Information <==", "Executable Name: quillmarsh", "Executable Path: /opt/quillmarsh/bin/quillmarsh",
        "Executable Size: 12,345,678 bytes",
        "Executable Modification Date: " + ExtensionDate::NiceDateTVX(*s.executableModified, false, true),
        "Executable Creation Date: n/a", "",
        "==> Hardware Information <==", "CPU Brand: Intel(R) Xeon(R)", "MAC Address: 52:54:00:12:34:56",
        "Machine ID: b5f1c0ffee0c4a1e9d3f2a7b6c5d4e3f", "Processor Count: 8", "",
        "==> Memory Information <==", "Physical RAM: 16 GB", "Logical RAM: 18 GB", "Application Resident Size: 120 MB",
        "Application Virtual Size: 900 MB", "Application Integral Max Resident Size: 130 MB", "Application Page Ins: 17",
        "Computer Free Memory: 4.1 MB", "Computer Inactive Memory: 8.2 MB", "Computer Active Memory: 12.3 MB",
        "Computer Wired Memory: 2 MB", "Computer Total Free Memory: 12.3 MB", "Computer Total Used Memory: 14.3 MB", "",
        "==> Network Information <==", "Network Interface count: 2", "0> IPAddress: 192.168.1.20",
        "0> MACAddress: 52:54:00:12:34:56", "0> SubnetMask: 255.255.255.0", "1> IPAddress: ",
        "1> MACAddress: 02:42:ac:11:00:02", "1> SubnetMask: ",
    };
    QCOMPARE(SystemProfile::text(s).split(QLatin1Char('\n')), expected);
    // The brief text has no detailed section.
    QVERIFY(!SystemProfile::text(s).contains(QLatin1String("Detailed Information")));
}

void TestSystemProfile::detailedBlocks()
{
    const SystemSnapshot s = handFilled();
    const QString brief = SystemProfile::text(s);
    // Even with an empty journal and empty profiler output, the detailed header is appended after
    // a blank line.
    QCOMPARE(SystemProfile::detailedText(s, QString(), QString()), brief + QStringLiteral("\n\n==> Detailed Information <=="));
    // The journal goes under a system.log header and is prefixed with "...", followed by the
    // profiler block.
    QCOMPARE(SystemProfile::detailedText(s, QStringLiteral("one\ntwo"), QStringLiteral("--> /usr/bin/uname -a\nLinux")),
             brief
                 + QStringLiteral("\n\n==> Detailed Information <==\n===> system.log <===\n...one\ntwo\n"
                                  "===> Apple System Profiler <===\n--> /usr/bin/uname -a\nLinux"));
    // Of a 14,000-character journal, only the last 10,000 characters are kept, so all 4000 "a"
    // characters are dropped.
    const QString longJournal = QString(4000, QLatin1Char('a')) + QString(10'000, QLatin1Char('b'));
    QVERIFY(SystemProfile::detailedText(s, longJournal, QString())
                .endsWith(QStringLiteral("===> system.log <===\n...") + QString(10'000, QLatin1Char('b'))));
}

void TestSystemProfile::noInterfaceNoExecutable()
{
    SystemSnapshot s = handFilled();
    s.interfaces.clear();
    s.executableName.clear();
    const QString text = SystemProfile::text(s);
    // With no interfaces, the text ends with a count of 0 and no per-interface lines.
    QVERIFY(text.endsWith(QLatin1String("==> Network Information <==\nNetwork Interface count: 0")));
    // An empty executable name leaves the executable section with its header only.
    QVERIFY(text.contains(QLatin1String("==> Executable Information <==\n\n==> Hardware Information <==")));
    QCOMPARE(SystemProfile::DateString(std::nullopt), QStringLiteral("n/a"));
}

void TestSystemProfile::kernelFilesOnFixtures()
{
    const SystemInformation::MemoryInfo memory = SystemInformation::parseMemInfo(fixture("meminfo"));
    // Values in meminfo are in kB and come back multiplied by 1024.
    QCOMPARE(memory.total, 16318480LL * 1024);
    QCOMPARE(memory.available, 9876544LL * 1024);
    QCOMPARE(memory.free, 1203344LL * 1024);
    QCOMPARE(memory.active, 5242880LL * 1024);
    QCOMPARE(memory.inactive, 7340032LL * 1024);
    QCOMPARE(memory.swapTotal, 2097148LL * 1024);
    QCOMPARE(memory.wired(), (65536LL + 256000 + 20480 + 40962) * 1024);

    // Totals are the page size times the sums of the pages.
    SystemSnapshot s = handFilled();
    s.pageSize = 4096;
    // Byte counts are turned into whole pages by rounding down; 4097 bytes at 4096 per page gives
    // 1 page.
    s.freePages = SystemInformation::pages(memory.free, s.pageSize);
    s.inactivePages = SystemInformation::pages(memory.inactive, s.pageSize);
    s.activePages = SystemInformation::pages(memory.active, s.pageSize);
    s.wiredPages = SystemInformation::pages(memory.wired(), s.pageSize);
    // The wired kB sum times 1024 divided by 4096 is the sum divided by 4, with the remainder
    // dropped.
    QCOMPARE(s.wiredPages, (65536LL + 256000 + 20480 + 40962) / 4);
    const QStringList lines = SystemProfile::text(s).split(QLatin1Char('\n'));
    // This looks up the first line containing the label and returns the text after it, or an empty
    // string when no line matches.
    const auto line = [&](const QString &label) { return lines.filter(label).value(0).mid(label.size()); };
    QCOMPARE(line(QStringLiteral("Computer Total Free Memory: ")),
             FolderItemExtension::FormatFileSize(4096.0 * double(s.inactivePages + s.freePages), 0, true));
    QCOMPARE(line(QStringLiteral("Computer Total Used Memory: ")),
             FolderItemExtension::FormatFileSize(4096.0 * double(s.activePages + s.wiredPages), 0, true));
    QCOMPARE(SystemInformation::pages(4097, 4096), 1LL);

    QCOMPARE(SystemInformation::parseCpuModel(fixture("cpuinfo")), QStringLiteral("Intel(R) Xeon(R) Platinum 8259CL CPU @ 2.50GHz"));
    // cpuinfo without a model name line gives an empty string.
    QCOMPARE(SystemInformation::parseCpuModel(QStringLiteral("processor : 0\n")), QString());
    const SystemInformation::ProcessMemory process = SystemInformation::parseProcessStatus(fixture("status"));
    QCOMPARE(process.residentBytes, 120000LL * 1024);
    QCOMPARE(process.virtualBytes, 901234LL * 1024);
    QCOMPARE(SystemInformation::parseValueFile(fixture("machine-id")), QStringLiteral("b5f1c0ffee0c4a1e9d3f2a7b6c5d4e3f"));
    // Empty input leaves the total at zero.
    QCOMPARE(SystemInformation::parseMemInfo(QString()).total, 0LL);
}

void TestSystemProfile::smokeRunOnThisMachine()
{
    // true adds the detailed section; 5 is printed as the object count.
    const QString profile = SystemProfile::GetSystemProfile(true, 5);
    for (const char *header : {"==> Basic Information <==", "==> Version Information <==", "==> Host Information <==",
                               "==> Executable Information <==", "==> Hardware Information <==",
                               "==> Memory Information <==", "==> Network Information <==", "==> Detailed Information <=="})
        QVERIFY2(profile.contains(QLatin1String(header)), header);
    QVERIFY(profile.contains(QLatin1String("\nRuntime.ObjectCount: 5\n")));
    QVERIFY(profile.contains(QLatin1String("\nExecutable Name: tst_reporting_core_systemprofile\n")));
    // Physical RAM must actually have been read on this machine.
    QVERIFY(!profile.contains(QLatin1String("Physical RAM: 0 bytes")));
    // The uname block is checked only where the tool exists.
    if (QFile::exists(QStringLiteral("/usr/bin/uname")))
        QVERIFY(profile.contains(QLatin1String("===> Apple System Profiler <===\n--> /usr/bin/uname -a\n")));
    QVERIFY(!SystemProfile::GetSystemProfile(false, 5).contains(QLatin1String("Detailed")));
}

void TestSystemProfile::workerWithoutProfileSuspendsOnceAndEndsEmpty()
{
    // Whether or not a profile is requested, the worker suspends exactly once, for a GUI update,
    // and then finishes.
    for (bool obtain : {false, true}) {
        const WorkerPtr<ThreadSystemReport> worker = makeWorker<ThreadSystemReport>();
        worker->ObtainProfile = obtain;
        worker->ObjectCount = 77;
        worker->start();
        QCOMPARE(serveUntilEnded(*worker), QList<int>{ThreadTVX::ReasonGUIUpdate});
        QVERIFY(worker->Finished);
        // The profile result stays empty unless a profile was requested.
        QCOMPARE(worker->SystemProfileResult.isEmpty(), !obtain);
        if (obtain)
            QVERIFY(worker->SystemProfileResult.contains(QLatin1String("Runtime.ObjectCount: 77")));
    }
}

void TestSystemProfile::killedWorkerEndsItsToolAtOnce()
{
    const WorkerPtr<SleepingWorker> worker = makeWorker<SleepingWorker>();
    worker->start();
    QTRY_VERIFY(worker->started);
    QElapsedTimer stopping;
    stopping.start();
    worker->KillTVX();
    // The wait allows up to 10 s for the worker to stop.
    QTRY_COMPARE_WITH_TIMEOUT(worker->State(), int(ThreadTVX::StateNotRunning), 10'000);
    // Stopping takes far less than the tool's 30 s sleep, so killing the worker also ends the
    // running tool.
    QVERIFY(stopping.elapsed() < 10'000);
    // A killed worker is not marked finished.
    QVERIFY(!worker->Finished);
    // Even after the kill, the runner's result names the command it ran.
    QVERIFY(worker->result.contains(QLatin1String("/bin/sleep")));
}

QTEST_GUILESS_MAIN(TestSystemProfile)
#include "tst_systemprofile.moc"
