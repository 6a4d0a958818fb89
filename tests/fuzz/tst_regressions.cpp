// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

const QString kFuzzDir = QStringLiteral(QM_FUZZ_DIR);

} // namespace

// Every seed of the fuzz targets and every input that ever made one fail
// (kept in regressions/<target>/) runs through the same checks here, in the
// ordinary build, so a fault once found stays mended.
class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FuzzChecks::setUp(); }

    void everyTargetHasSeeds()
    {
        for (const FuzzChecks::Target &target : FuzzChecks::targets()) {
            const QDir seeds(kFuzzDir + QStringLiteral("/corpus/") + QLatin1String(target.name));
            QVERIFY2(!seeds.entryList(QDir::Files).isEmpty(), target.name);
        }
    }

    void keptInputsPass_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const FuzzChecks::Target &target : FuzzChecks::targets()) {
            for (const char *kind : {"corpus", "regressions"}) {
                const QDir dir(kFuzzDir + u'/' + QLatin1String(kind) + u'/' + QLatin1String(target.name));
                for (const QString &file : dir.entryList(QDir::Files, QDir::Name)) {
                    QTest::addRow("%s/%s/%s", kind, target.name, qPrintable(file))
                        << QString::fromLatin1(target.name) << dir.filePath(file);
                }
            }
        }
    }
    void keptInputsPass()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const FuzzChecks::Check check = FuzzChecks::checkNamed(target);
        QVERIFY(check);
        const QString failure = check(file.readAll());
        // A fault being mended elsewhere fails as known, and only so: a
        // named input must fail with its reason; any input of a target
        // listed with "*" may.
        const QString name = QFileInfo(path).fileName();
        const FuzzChecks::KnownFailure *expected = nullptr;
        for (const FuzzChecks::KnownFailure &known : FuzzChecks::knownFailures()) {
            if (known.target != target)
                continue;
            if (known.file == name) {
                QVERIFY2(failure.isEmpty() || failure.startsWith(known.reason), qPrintable(failure));
                expected = &known;
                break;
            }
            if (known.file == u"*" && !failure.isEmpty() && failure.startsWith(known.reason))
                expected = &known;
        }
        if (expected)
            QEXPECT_FAIL("", qPrintable(expected->reason), Continue);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// An application with widgets: the layout classes need one.
QTEST_MAIN(TestFuzzRegressions)
#include "tst_regressions.moc"
