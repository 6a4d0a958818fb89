// SPDX-License-Identifier: GPL-3.0-or-later
// A request ends at once however it is ended while its host's name is still
// being looked up, against a name server that never answers: the request
// runs in http_request_helper, in a network of its own (PrivateNetwork).
#include "http_process_helper.h"
#include "support/PrivateNetwork.h"

#include <QTemporaryDir>
#include <QtTest>

class TestHttpSocketLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsDuringTheLookup_data();
    void endsDuringTheLookup();

private:
    QTemporaryDir m_dir;
};

void TestHttpSocketLookup::endsDuringTheLookup_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("end"); // the helper's end line up to its figure; empty: none

    const auto endBy = [](const char *way) {
        return QStringList{QStringLiteral("--end-after-ms"), QStringLiteral("300"), QStringLiteral("--end-by"),
                           QString::fromLatin1(way)};
    };
    QTest::newRow("Disconnect") << endBy("disconnect") << QStringLiteral("ended-in");
    QTest::newRow("the socket destroyed") << endBy("destroy") << QStringLiteral("ended-in");
    QTest::newRow("quit with the request under way") << endBy("quit") << QString();
    QTest::newRow("the deadline") << QStringList{QStringLiteral("--deadline-ms"), QStringLiteral("300")}
                                  << QStringLiteral("error 114");
    QTest::newRow("the time without traffic") << QStringList{QStringLiteral("--no-traffic-ms"), QStringLiteral("300")}
                                              << QStringLiteral("error 110");
}

// The lookup would take PrivateNetwork::kLookupSeconds; the request, and
// the process with it, end in well under that.
void TestHttpSocketLookup::endsDuringTheLookup()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, end);
    constexpr qint64 kMostEndMs = 1'000;
    // A Qt process started in namespaces of its own, on a busy machine.
    constexpr qint64 kMostRunMs = 6'000;
    static_assert(kMostRunMs < PrivateNetwork::kLookupSeconds * 1000 * 2 / 3);
    QVERIFY(m_dir.isValid());
    const PrivateNetwork::ProgramRun run = PrivateNetwork::runWithSilentNameServer(
        httpRequestHelper(), QStringList{QStringLiteral("http://updates.quillmarsh-test.example/")} + arguments,
        m_dir.path());
    if (run.output == PrivateNetwork::skipMarker())
        QSKIP(run.output.constData());
    QCOMPARE(run.exitCode, 0);
    const HelperRequest request = HelperRequest::fromOutput(run.output);
    QCOMPARE(request.end.section(QLatin1Char(' '), 0, end.count(QLatin1Char(' '))), end);
    if (end == QLatin1String("ended-in")) {
        const qint64 took = request.end.section(QLatin1Char(' '), 1).toLongLong();
        QVERIFY2(took < kMostEndMs, qPrintable(QStringLiteral("ending the request took %1 ms").arg(took)));
    }
    QVERIFY2(run.milliseconds < kMostRunMs,
             qPrintable(QStringLiteral("the process ended after %1 ms").arg(run.milliseconds)));
}

QTEST_GUILESS_MAIN(TestHttpSocketLookup)
#include "tst_httpsocketlookup.moc"
