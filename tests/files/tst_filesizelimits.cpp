// SPDX-License-Identifier: GPL-3.0-or-later
// The memory the readers may take: the smallest room the machine, the
// process's own limits and its control groups leave, read from copies of
// the system's files; and the real readers and writers under a real
// address-space limit, in a process of their own.
#include "files/FileSizeLimits.h"

#include "support/AvailableMemory.h"
#include "support/FileTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using FileTest::writeFile;

namespace {

// Binary units, so 1 GiB is 1073741824 bytes, the same figure the cgroup files below use.
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
constexpr qint64 kGiB = 1024 * kMiB;

// "path=content" entries, the paths below the fake root.
using Files = QStringList;

} // namespace

class TestFileSizeLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void smallestRoomCounts_data();
    void smallestRoomCounts();
    void realReadersUnderARealLimit_data();
    void realReadersUnderARealLimit();
};

// Each row writes fake proc and cgroup files, sets the two rlimits and the free-page fallback,
// with -1 meaning not given, and expects the smallest room; an expected -1 means no figure could
// be found at all.
void TestFileSizeLimits::smallestRoomCounts_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<qint64>("addressSpaceLimit");
    QTest::addColumn<qint64>("dataLimit");
    QTest::addColumn<qint64>("freeWithoutEstimate");
    QTest::addColumn<qint64>("expected");

    // MemAvailable, 4000000 kB, is the machine's estimate; MemFree is not used while an estimate
    // exists.
    const QString meminfo = QStringLiteral("proc/meminfo=MemTotal: 16000000 kB\nMemFree: 900000 kB\n"
                                           "MemAvailable: 4000000 kB\nBuffers: 1000 kB\n");
    // VmSize, 600000 kB, is the address space in use and VmData, 200000 kB, the data in use;
    // VmPeak and VmRSS take no part.
    const QString status = QStringLiteral("proc/self/status=Name:\tquillmarsh\nVmPeak:\t 700000 kB\n"
                                          "VmSize:\t  600000 kB\nVmRSS:\t 90000 kB\nVmData:\t  200000 kB\n");
    const qint64 available = 4000000 * kKiB;
    const qint64 none = -1;

    QTest::newRow("the machine's estimate") << Files{meminfo} << none << none << none << available;
    // Without meminfo, the free pages passed by the caller stand in for the estimate: 3 GiB.
    QTest::newRow("no estimate: the free pages") << Files{} << none << none << 3 * kGiB << 3 * kGiB;
    QTest::newRow("nothing told") << Files{} << none << none << none << none;
    QTest::newRow("RLIMIT_AS less the address space")
        << Files{meminfo, status} << 1536 * kMiB << none << none << 1536 * kMiB - 600000 * kKiB;
    QTest::newRow("RLIMIT_DATA less the data")
        << Files{meminfo, status} << none << kGiB << none << kGiB - 200000 * kKiB;
    QTest::newRow("both limits: the smaller room")
        << Files{meminfo, status} << 2 * kGiB << 1100 * kMiB << none << 1100 * kMiB - 200000 * kKiB;
    // 500 MiB is 512000 KiB, below VmSize's 600000 KiB; the negative room becomes 0, not the -1 of
    // "nothing told".
    QTest::newRow("a limit already reached") << Files{meminfo, status} << 500 * kMiB << none << none << qint64(0);
    // Without the status file, the use counts as nothing, so the whole 1 GiB limit is room.
    QTest::newRow("a limit, its use untold") << Files{meminfo} << kGiB << none << none << kGiB;
    QTest::newRow("a limit beyond the machine's estimate")
        << Files{meminfo, status} << 64 * kGiB << 64 * kGiB << none << available;

    // A "0::" line is the version 2 form; its path names the group's folder under the cgroup root.
    const QString v2 = QStringLiteral("proc/self/cgroup=0::/user.slice/app.slice/quillmarsh.scope\n");
    const QString own = QStringLiteral("sys/user.slice/app.slice/quillmarsh.scope/");
    QTest::newRow("version 2: the own group's limit")
        << Files{meminfo, v2, own + "memory.max=2147483648\n", own + "memory.current=536870912\n"} << none << none
        << none << 1536 * kMiB;
    QTest::newRow("version 2: no limit (max), a group above with one")
        << Files{meminfo, v2, own + "memory.max=max\n", own + "memory.current=536870912\n",
                 "sys/user.slice/memory.max=3221225472\n", "sys/user.slice/memory.current=2684354560\n"}
        << none << none << none << 512 * kMiB;
    QTest::newRow("version 2: the file cache not recently used is room")
        << Files{meminfo, v2, own + "memory.max=2147483648\n", own + "memory.current=2147483648\n",
                 own + "memory.stat=anon 536870912\nfile 1610612736\nactive_file 536870912\n"
                       "inactive_file 1073741824\n"}
        << none << none << none << kGiB;
    // A version 2 group with none of its files present sets no limit, so the estimate stands.
    QTest::newRow("version 2: no files") << Files{meminfo, v2} << none << none << none << available;
    QTest::newRow("version 2: a container's own view of the root")
        << Files{meminfo, "proc/self/cgroup=0::/\n", "sys/memory.max=1073741824\n", "sys/memory.current=104857600\n"}
        << none << none << none << 924 * kMiB;
    QTest::newRow("version 2: a path of another view, the root's limit")
        << Files{meminfo, "proc/self/cgroup=0::/docker/0123abcd\n", "sys/memory.max=1073741824\n",
                 "sys/memory.current=104857600\n"}
        << none << none << none << 924 * kMiB;

    // Version 1 lines are "id:controllers:path"; the memory line's path selects the group below
    // sys/memory.
    const QString v1 = QStringLiteral("proc/self/cgroup=12:pids:/user.slice\n7:cpu,cpuacct:/user.slice\n"
                                      "4:memory:/user.slice/session.scope\n");
    const QString v1Own = QStringLiteral("sys/memory/user.slice/session.scope/");
    QTest::newRow("version 1: limit less usage")
        << Files{meminfo, v1, v1Own + "memory.limit_in_bytes=1073741824\n",
                 v1Own + "memory.usage_in_bytes=314572800\n",
                 "sys/memory/memory.limit_in_bytes=9223372036854771712\n", "sys/memory/memory.usage_in_bytes=1000\n"}
        << none << none << none << 724 * kMiB;
    QTest::newRow("version 1: the file cache not recently used is room")
        << Files{meminfo, v1, v1Own + "memory.limit_in_bytes=1073741824\n",
                 v1Own + "memory.usage_in_bytes=1073741824\n",
                 v1Own + "memory.stat=cache 734003200\ninactive_file 1\ntotal_inactive_file 314572800\n"}
        << none << none << none << 300 * kMiB;
    QTest::newRow("version 1: unlimited") << Files{meminfo, v1, v1Own + "memory.limit_in_bytes=9223372036854771712\n",
                                                   v1Own + "memory.usage_in_bytes=314572800\n"}
                                          << none << none << none << available;
    QTest::newRow("both versions and the limits: the smallest")
        << Files{meminfo, status,
                 "proc/self/cgroup=4:memory:/a\n0::/b\n", "sys/memory/a/memory.limit_in_bytes=1073741824\n",
                 "sys/memory/a/memory.usage_in_bytes=0\n", "sys/b/memory.max=943718400\n", "sys/b/memory.current=0\n"}
        << 2 * kGiB << none << none << 900 * kMiB;
}

void TestFileSizeLimits::smallestRoomCounts()
{
    QFETCH(Files, files);
    QFETCH(qint64, addressSpaceLimit);
    QFETCH(qint64, dataLimit);
    QFETCH(qint64, freeWithoutEstimate);
    QFETCH(qint64, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString &entry : files) {
        // Text before the first '=' is the path below root; section from field 1 onward keeps the
        // rest whole as the content.
        const QString path = root.filePath(entry.section(QLatin1Char('='), 0, 0));
        // Parent folders such as sys/memory/user.slice/session.scope are made first, since
        // writeFile does not create them.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(writeFile(path, entry.section(QLatin1Char('='), 1).toUtf8()));
    }
    FileSizeLimits::MemorySources sources;
    // The reader is aimed at the fake proc and sys trees in place of the system's own.
    sources.proc = root.filePath(QStringLiteral("proc"));
    sources.cgroups = root.filePath(QStringLiteral("sys"));
    sources.addressSpaceLimit = addressSpaceLimit;
    sources.dataLimit = dataLimit;
    sources.freeWithoutEstimate = freeWithoutEstimate;
    QCOMPARE(FileSizeLimits::availableMemory(sources), expected);
}

// The helper reads or writes under an address-space limit of its own size
// and the headroom given. Beyond it, a file is refused before reading; and
// where the memory runs out all the same (the check let it through, as when
// another program takes the memory meanwhile), the action ends with its
// message, changes nothing, and the program goes on.
void TestFileSizeLimits::realReadersUnderARealLimit_data()
{
    QTest::addColumn<QString>("action");
    // True passes --past-the-check, so the size check lets the file through and the action meets
    // the memory limit itself.
    QTest::addColumn<bool>("pastTheCheck");
    // The document opened past the check: a body that does not fit once
    // read, or a tree the XML parser cannot hold.
    QTest::addColumn<QByteArray>("documentPart");
    QTest::addColumn<QString>("said");
    // A small file on disk whose 32 MiB text body has to be held in memory once it is read.
    const QByteArray longBody = "<MessageContents><MessagePlainText>" + QByteArray(32 * kMiB, 'a')
        + "</MessagePlainText></MessageContents>";
    QByteArray manyElements;
    // 4 * 1024 * 1024 "<a/>" elements, 16 MiB of text, each one a node of the parsed tree.
    for (int n = 0; n < 4 * 1024 * 1024; ++n)
        manyElements += "<a/>";

    const QString memoryRanOut = QStringLiteral("\n\nNotEnoughMemory (Code 103).\n\nThe system has run out of available "
                                                "memory.\n\nPlease close other programs and try again.");
    const QString tooLarge = QStringLiteral(" is too large to be read with the memory this computer has available.");
    // Without the flag, the size check refuses the read, and the message says the file is too
    // large.
    QTest::newRow("a CSV file beyond the limit") << "import" << false << QByteArray() << "refused\nThe file \"list.csv\"" + tooLarge;
    QTest::newRow("a document beyond the limit") << "open" << false << QByteArray()
                                                  << "refused\nThe file \"mailing.qmmsg\"" + tooLarge;
    QTest::newRow("a CSV file past the check")
        << "import" << true << QByteArray() << "refused\nThe file \"list.csv\" could not be read; nothing has been changed." + memoryRanOut;
    QTest::newRow("a document past the check")
        << "open" << true << longBody
        << "refused\nThe file \"mailing.qmmsg\" could not be read; nothing has been changed." + memoryRanOut;
    QTest::newRow("a document whose tree does not fit")
        << "open" << true << manyElements
        << "refused\nThe file \"mailing.qmmsg\" could not be read; nothing has been changed." + memoryRanOut;
    // The export and the two saves write instead of read, so their messages say the target was
    // left as it was.
    QTest::newRow("an export") << "export" << false << QByteArray()
                               << "failed\nThe file \"export.csv\" could not be written; it has been left as it "
                                  "was."
            + memoryRanOut;
    // The XML library answers a lack of memory while a tree is built with
    // nodes that are not there: a tree that does not fit must not be written
    // short.
    QTest::newRow("a document save whose tree does not fit")
        << "save" << false << QByteArray("<Configuration><Subject>Before</Subject></Configuration>")
        << "failed\nThe file \"mailing.qmmsg\" could not be written; it has been left as it was." + memoryRanOut;
    QTest::newRow("a list-file export whose tree does not fit")
        << "listfile" << false << QByteArray()
        << "failed\nThe file \"export.qmal\" could not be written; it has been left as it was." + memoryRanOut;
}

namespace {

// SHA-256 of the whole file; a file that cannot be opened or read gives an empty array.
QByteArray contentHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

void TestFileSizeLimits::realReadersUnderARealLimit()
{
    QFETCH(QString, action);
    QFETCH(bool, pastTheCheck);
    QFETCH(QByteArray, documentPart);
    QFETCH(QString, said);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Zero bytes that take no room on the disk, each more than the headroom.
    QVERIFY(AvailableMemory::makeFile(folder.filePath(QStringLiteral("list.csv")), 96 * kMiB));
    // A given document part replaces the sparse file with a small real document inside the root
    // element.
    if (!documentPart.isEmpty()) {
        QVERIFY(writeFile(folder.filePath(QStringLiteral("mailing.qmmsg")),
                          "<QMMessageDocument>" + documentPart + "</QMMessageDocument>"));
    } else {
        QVERIFY(AvailableMemory::makeFile(folder.filePath(QStringLiteral("mailing.qmmsg")), 96 * kMiB));
    }

    const QString document = folder.filePath(QStringLiteral("mailing.qmmsg"));
    const QByteArray documentBefore = contentHash(document);
    // An empty hash would mean the document could not be read, which would make the final
    // comparison meaningless.
    QVERIFY(!documentBefore.isEmpty());

    QProcess helper;
    // A save's temporary copy is made in the temporary folder: there it is
    // seen if it stays.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), folder.path());
    helper.setProcessEnvironment(environment);
    // The folder tells the helper where the files are, and 48 is the headroom it is given.
    QStringList arguments{action, folder.path(), QStringLiteral("48")};
    if (pastTheCheck)
        arguments.append(QStringLiteral("--past-the-check"));
    // QM_LIMITED_MEMORY_HELPER must expand to a string literal, since it is wrapped in
    // QStringLiteral.
    helper.start(QStringLiteral(QM_LIMITED_MEMORY_HELPER), arguments);
    // The run is allowed two minutes; a timeout fails the test.
    QVERIFY(helper.waitForFinished(120000));
    const QString output = QString::fromUtf8(helper.readAllStandardOutput());
    // Even when memory runs out, the helper must end normally with code 0; on failure its standard
    // output and error are shown.
    QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
             qPrintable(output + QString::fromUtf8(helper.readAllStandardError())));
    // Only the start of the output is compared: "refused" or "failed", a newline, then the
    // message.
    QVERIFY2(output.startsWith(said), qPrintable(output));
    // Nothing half-written stays beside the files, and the document is as it
    // was, byte for byte.
    QCOMPARE(contentHash(document), documentBefore);
    // Hidden is included so that a leftover dot-file copy is caught as well; only the two files
    // made above may remain.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, (QStringList{QStringLiteral("list.csv"), QStringLiteral("mailing.qmmsg")}));
}

// Runs without a GUI application object, since these tests open no windows.
QTEST_GUILESS_MAIN(TestFileSizeLimits)
#include "tst_filesizelimits.moc"
