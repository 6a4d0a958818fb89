// SPDX-License-Identifier: GPL-3.0-or-later
// A whole problem report against the scripted report server: the worker's
// one redraw request, the post, each kind of reply and failure, a second
// send, and closing at every stage.
#include "core/CorePreferences.h"
#include "platform/net/HTTPSocket.h"
#include "reporting/core/ProblemReportSender.h"
#include "support/HttpPeer.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// This is the path the report address points at on the scripted peer.
const QString kPath = QStringLiteral("/postback/bugreporter.php");

// Outcome counts redraw requests and records each received or failed signal, in order, as a
// prefixed string. The connections use the sender as their context, so they end when the sender is
// destroyed.
struct Outcome
{
    explicit Outcome(ProblemReportSender &sender)
    {
        QObject::connect(&sender, &ProblemReportSender::interfaceUpdateRequested, &sender, [this] { ++redraws; });
        QObject::connect(&sender, &ProblemReportSender::received, &sender,
                         [this](const QString &ticket) { events.append(QStringLiteral("received:") + ticket); });
        QObject::connect(&sender, &ProblemReportSender::failed, &sender,
                         [this](const QString &message) { events.append(QStringLiteral("failed:") + message); });
    }
    int redraws = 0;
    QStringList events;
};

// This is a contact-support report with no system profile and no crash log.
ProblemReport::Input input()
{
    ProblemReport::Input report;
    report.reporterStyle = 0;
    report.name = QStringLiteral("Kim");
    report.email = QStringLiteral("kim@example.com");
    report.subject = QStringLiteral("Question");
    report.message = QStringLiteral("Hello");
    return report;
}

} // namespace

class TestProblemReportSender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void replies_data();
    void replies();
    void socketErrors_data();
    void socketErrors();
    void secondSendAfterFailure();
    void closingStopsEverything();

private:
    HttpPeer m_peer;
};

void TestProblemReportSender::initTestCase()
{
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
    CorePreferences::Load();
}

void TestProblemReportSender::init()
{
    // init runs before every test and resets the address and traffic limit, because socketErrors
    // changes both.
    CorePreferences::SetPrefsValue(QStringLiteral("ProblemReportAddress"), m_peer.url(kPath));
    HTTPSocket::setNoTrafficLimit(60s);
}

void TestProblemReportSender::replies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("event");
    // The received event carries the ticket found between the two "success" words.
    QTest::newRow("ticket") << 200 << QByteArray("success https://t.example/1 success") << "received:https://t.example/1";
    QTest::newRow("ends with success") << 200 << QByteArray("...success") << "received:";
    // A failure message is a fixed sentence, a blank line, and then the server's reply body.
    QTest::newRow("unsuccessful") << 200 << QByteArray("unsuccessful")
                                  << "failed:Report failed to be submitted!\n\nunsuccessful";
    // Status 500 fails even though the body holds "success".
    QTest::newRow("server error holding success") << 500 << QByteArray("<p>success</p>")
                                                  << "failed:Report failed to be submitted!\n\n<p>success</p>";
}

void TestProblemReportSender::replies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, event);
    m_peer.answer(kPath, status, reply);
    ProblemReportSender sender;
    Outcome outcome(sender);
    // With false as the second argument, no system profile is built, so systemprofile is posted
    // empty.
    sender.send(input(), false, 3);
    // Reporting begins as soon as send returns.
    QVERIFY(sender.IsReporting());
    QTRY_COMPARE(outcome.events, QStringList{event});
    QVERIFY(!sender.IsReporting());
    // Once the outcome is known, the worker is gone.
    QVERIFY(!sender.hasWorker());
    // Each send asks for exactly one redraw.
    QCOMPARE(outcome.redraws, 1);
    const HttpPeer::Request request = m_peer.requests().last();
    QCOMPARE(request.method, QStringLiteral("POST"));
    const auto fields = HttpPeer::parsedForm(request.body);
    // Index 4 is systemprofile and index 5 is name, as in the fixed field order of the form.
    QCOMPARE(fields.at(4), qMakePair(QStringLiteral("systemprofile"), QString()));
    QCOMPARE(fields.at(5), qMakePair(QStringLiteral("name"), QStringLiteral("Kim")));
}

void TestProblemReportSender::socketErrors_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("event");
    // The server listens on a free port and is closed at once, so a connection to that port is
    // refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    // This path accepts the request and then stalls; with the 300 ms no-traffic limit, the socket
    // gives up.
    m_peer.script(QStringLiteral("/stalled"), QJsonObject{{QStringLiteral("stall"), QStringLiteral("start")}});
    QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/").arg(port)
                             << "failed:Report failed to be submitted!\n\nError Code: 22";
    QTest::newRow("stalled") << m_peer.url(QStringLiteral("/stalled"))
                             << "failed:Report failed to be submitted!\n\nError Code: 110";
    // The peer sends a flood of 64 << 20 bytes with the length option off; the expected message
    // names a 4 MiB cap on the server's answer.
    m_peer.script(QStringLiteral("/flood"), QJsonObject{{QStringLiteral("flood"), 64 << 20}, {QStringLiteral("length"), false}});
    QTest::newRow("reply beyond the cap")
        << m_peer.url(QStringLiteral("/flood"))
        << "failed:Report failed to be submitted!\n\nError Code: 114\nThe server's answer is larger than 4 MiB.";
}

void TestProblemReportSender::socketErrors()
{
    QFETCH(QString, address);
    QFETCH(QString, event);
    // A short limit makes the stalled case fail quickly; init restores 60 s for the next test.
    HTTPSocket::setNoTrafficLimit(300ms);
    CorePreferences::SetPrefsValue(QStringLiteral("ProblemReportAddress"), address);
    ProblemReportSender sender;
    Outcome outcome(sender);
    sender.send(input(), false, 3);
    QTRY_COMPARE(outcome.events, QStringList{event});
    QVERIFY(!sender.IsReporting());
}

void TestProblemReportSender::secondSendAfterFailure()
{
    m_peer.answer(kPath, 200, "unsuccessful");
    ProblemReportSender sender;
    Outcome outcome(sender);
    sender.send(input(), false, 3);
    // The first, failed send must end before the second one starts on the same sender.
    QTRY_COMPARE(outcome.events.size(), 1);
    m_peer.answer(kPath, 200, "success");
    const int before = m_peer.requests().size();
    // With true as the second argument, the worker builds a system profile, which is then posted.
    sender.send(input(), true, 3);
    QTRY_COMPARE(outcome.events.size(), 2);
    QCOMPARE(outcome.events.last(), QStringLiteral("received:"));
    // Each of the two sends asks for one redraw.
    QCOMPARE(outcome.redraws, 2);
    // The second send makes exactly one new request.
    QCOMPARE(m_peer.requests().size(), before + 1);
    const auto fields = HttpPeer::parsedForm(m_peer.requests().last().body);
    QVERIFY(fields.at(4).second.contains(QLatin1String("Computer name: (withheld)")));
    // The posted profile is both withheld and includes the detailed section.
    QVERIFY(fields.at(4).second.contains(QLatin1String("==> Detailed Information <==")));
}

void TestProblemReportSender::closingStopsEverything()
{
    // While the worker builds the report: nothing is posted.
    m_peer.script(kPath, QJsonObject{{QStringLiteral("stall"), QStringLiteral("start")}});
    const int before = m_peer.requests().size();
    {
        ProblemReportSender sender;
        Outcome outcome(sender);
        sender.send(input(), true, 3);
        // Closing while the worker is still building the report ends the worker, and no signal
        // follows.
        sender.close();
        QVERIFY(!sender.hasWorker());
        QVERIFY(!sender.IsReporting());
        QVERIFY(outcome.events.isEmpty());
        // After close, send does not start a new worker.
        sender.send(input(), false, 3);
        QVERIFY(!sender.hasWorker());
    }
    // During the upload: no reply, no error, afterwards.
    ProblemReportSender sender;
    Outcome outcome(sender);
    sender.send(input(), false, 3);
    // The wait ends once the post has reached the stalled server, so close happens during the
    // upload.
    QTRY_COMPARE(m_peer.requests().size(), before + 1);
    sender.close();
    QVERIFY(!sender.IsReporting());
    // Closing during the upload produces no received or failed event.
    QVERIFY(outcome.events.isEmpty());
}

QTEST_GUILESS_MAIN(TestProblemReportSender)
#include "tst_problemreportsender.moc"
