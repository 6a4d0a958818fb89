// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AllocatorSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The child run: starts itself again with the settings, then prints what a
// program it started would see, what it was started with, and its name.
int probe(char **argv)
{
    // Comes first so that everything read below describes the run that ensure leaves in place,
    // which lets the parent tell whether the restart took the settings.
    AllocatorSettings::ensure(argv);
    // What a program started from here would inherit, read after ensure; the parent expects the
    // user's own value here, or "(none)".
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    // The parent expects this helper variable to be gone, so a leftover marker fails the test.
    const char *marker = std::getenv("QUILLMARSH_USER_TUNABLES");
    QByteArray startedWith;
    // Unlike getenv, /proc/self/environ shows the environment the process was started with, as
    // NUL-separated NAME=value entries, so it shows what the restart passed in.
    QFile environ(QStringLiteral("/proc/self/environ"));
    if (environ.open(QIODevice::ReadOnly)) {
        for (const QByteArray &entry : environ.readAll().split('\0')) {
            // The prefix "GLIBC_TUNABLES=" is 15 characters long, which is why mid(15) keeps only
            // the value; a later match overwrites an earlier one.
            if (entry.startsWith("GLIBC_TUNABLES="))
                startedWith = entry.mid(15);
        }
    }
    // The kernel cuts /proc/self/comm to 15 characters, so the parent compares against a name cut
    // the same way.
    QFile comm(QStringLiteral("/proc/self/comm"));
    const QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
    // Four lines in a fixed order, because the parent reads them back by index 0 to 3.
    std::printf("inherited=%s\nmarker=%s\nstarted=%s\nname=%s\n", tunables ? tunables : "(none)",
                marker ? marker : "(none)", startedWith.constData(), name.constData());
    return 0;
}

} // namespace

class TestAllocatorSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restartsWithTheSettings_data()
    {
        QTest::addColumn<QString>("userValue"); // "(none)": not set
        QTest::addColumn<QByteArray>("startedWith");
        // With no user value, the child must start with the program's settings alone.
        QTest::newRow("none") << QStringLiteral("(none)")
                              << QByteArray("glibc.malloc.arena_max=1:glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432");
        // A user value is appended after a colon, so it follows the program's settings in one
        // list.
        QTest::newRow("the user's, after ours")
            << QStringLiteral("glibc.malloc.arena_max=4")
            << QByteArray("glibc.malloc.arena_max=1:glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432:"
                         "glibc.malloc.arena_max=4");
    }
    void restartsWithTheSettings()
    {
        QFETCH(QString, userValue);
        QFETCH(QByteArray, startedWith);
        // The string is first checked directly, with "(none)" passed as nullptr to mean that the
        // variable is unset.
        QCOMPARE(QByteArray(AllocatorSettings::tunablesFor(userValue == QLatin1String("(none)")
                                                               ? nullptr
                                                               : userValue.toUtf8().constData())
                                .c_str()),
                 startedWith);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Clears the marker the parent may carry, so the marker check sees only what the child
        // does itself.
        environment.remove(QStringLiteral("QUILLMARSH_USER_TUNABLES"));
        if (userValue == QLatin1String("(none)"))
            environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        else
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), userValue);
        child.setProcessEnvironment(environment);
        // Runs this same binary; main sends "--probe" to probe instead of the tests.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        // After the restart, the visible variable shows the user's value again, or the "(none)"
        // placeholder probe prints.
        QCOMPARE(lines.value(0), "inherited=" + userValue.toUtf8());
        QCOMPARE(lines.value(1), QByteArray("marker=(none)"));
        // The library may leave out of the environment what it has taken.
        QVERIFY2(lines.value(2).startsWith("started=glibc.malloc.arena_max=1"), lines.value(2).constData());
        // The restart must keep the program's own file name, cut to 15 characters like comm.
        QCOMPARE(lines.value(3),
                 "name=" + QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15).toUtf8());
    }
};

int main(int argc, char **argv)
{
    // The argument count must be exactly 2; probe mode returns before QCoreApplication or the test
    // runner starts.
    if (argc == 2 && std::strcmp(argv[1], "--probe") == 0)
        return probe(argv);
    QCoreApplication app(argc, argv);
    TestAllocatorSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_allocatorsettings.moc"
