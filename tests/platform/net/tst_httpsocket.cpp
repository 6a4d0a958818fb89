// SPDX-License-Identifier: GPL-3.0-or-later
// The web client against a real server (http_peer.py on a loopback port),
// plain and over TLS, directly and through the peer standing as a proxy.
#include "http_process_helper.h"
#include "platform/net/HTTPSocket.h"
#include "platform/net/SocketErrorCodes.h"
#include "support/HttpPeer.h"
#include "support/QueuedInput.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Every event of a socket in one line each, in order.
struct EventLog
{
    explicit EventLog(HTTPSocket &socket)
    {
        // Each handler appends one line per emitted signal, in emission order, so tests can
        // compare the whole sequence; the socket is the context object of every connection.
        QObject::connect(&socket, &HTTPSocket::Connected, &socket, [this] { events.append(QStringLiteral("connected")); });
        // The status goes into the line so sequences of several requests can be told apart; the
        // fields are kept for header().
        QObject::connect(&socket, &HTTPSocket::HeadersReceived, &socket, [this](const HTTPHeaders &fields, qint32 status) {
            events.append(QStringLiteral("headers:%1").arg(status));
            headers = fields;
        });
        // connectedInHandler records whether the socket still reports a connection while its final
        // event is delivered; tests expect true here and false once the handler has returned.
        QObject::connect(&socket, &HTTPSocket::PageReceived, &socket,
                         [this, &socket](const QString &url, qint32 status, const HTTPHeaders &, const QByteArray &content) {
                             events.append(QStringLiteral("page:%1").arg(status));
                             lastUrl = url;
                             page = content;
                             connectedInHandler = socket.IsConnected();
                         });
        // Only the address is kept; the file's content is read back from disk by the test itself.
        QObject::connect(&socket, &HTTPSocket::DownloadComplete, &socket,
                         [this](const QString &url, qint32 status, const HTTPHeaders &, const FolderItem &) {
                             events.append(QStringLiteral("download:%1").arg(status));
                             lastUrl = url;
                         });
        // Like the page handler, this samples IsConnected() inside the handler, so failures are
        // checked the same way as successes.
        QObject::connect(&socket, &HTTPSocket::Error, &socket, [this, &socket](qint32 code) {
            events.append(QStringLiteral("error:%1").arg(code));
            connectedInHandler = socket.IsConnected();
        });
        // The third argument is ignored; only the (received, total) pairs are compared, and a
        // total of 0 stands for no announced length.
        QObject::connect(&socket, &HTTPSocket::ReceiveProgress, &socket,
                         [this](qint64 received, qint64 total, const QByteArray &) {
                             progress.append({received, total});
                         });
    }
    // True once the last line is a final event (page, error or download). It looks only at the
    // last line, so after a first request has ended it is already true; tests that make a second
    // request wait on counts or on the last line instead.
    bool ended() const
    {
        return !events.isEmpty()
            && (events.last().startsWith(QLatin1String("page:")) || events.last().startsWith(QLatin1String("error:"))
                || events.last().startsWith(QLatin1String("download:")));
    }
    // Case-insensitive search of the last headers received; the first match wins, and an absent
    // field gives an empty array, the same as an empty value.
    QByteArray header(const char *name) const
    {
        for (const auto &[field, value] : headers) {
            if (field.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    QStringList events;
    HTTPHeaders headers;
    QList<QPair<qint64, qint64>> progress;
    QString lastUrl;
    QByteArray page;
    // Starts false so a final handler that never runs fails the checks made on it.
    bool connectedInHandler = false;
};

// Listens on a system-chosen loopback port and returns its number; the server closes when it
// leaves scope, so a connection to that port is expected to be refused.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

// Tests HTTPSocket against live loopback peers: a plain peer, a TLS peer whose certificate names
// the tested host, and a TLS peer whose certificate names another host.
class TestHttpSocket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void getPage();
    void formBodyParsesBack();
    void anyStatusIsAPage_data();
    void anyStatusIsAPage();
    void progressWithAndWithoutLength_data();
    void progressWithAndWithoutLength();
    void failures_data();
    void failures();
    void httpsToHttpRedirectRefused();
    void authenticationAsked_data();
    void authenticationAsked();
    void errorPagesBeyondTheLimitAreCut_data();
    void errorPagesBeyondTheLimitAreCut();
    void answersBeyondTheLimit_data();
    void answersBeyondTheLimit();
    void endlessAnswersEnd_data();
    void endlessAnswersEnd();
    void downloadIntoFile();
    void compressedDownloadIsNotHeld();
    void waitingForms();
    void userInputWaitsForTheAnswer();
    void proxyUsedOnlyWhileSet();
    void noEventAfterDisconnect();

private:
    // Re-registers both test authorities on HTTPSocket; the call is static, so it affects every
    // socket made afterwards.
    void trustTestAuthorities();

    // Holds the certificate folders and every downloaded file for the whole run.
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    // Made out to another host than the one the tests ask for.
    TestCertificates m_otherHostCertificates;
    HttpPeer m_peer;
    HttpPeer m_tlsPeer;
    HttpPeer m_otherHostPeer;
};

// Certificates have to exist before the TLS peers start with them, and the authorities are trusted
// only after all three peers are up.
void TestHttpSocket::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_certificates.create(m_dir.filePath(QStringLiteral("tls"))), qPrintable(m_certificates.error()));
    QVERIFY2(m_otherHostCertificates.create(m_dir.filePath(QStringLiteral("other-host")),
                                            QStringLiteral("DNS:elsewhere.quillmarsh-test.example")),
             qPrintable(m_otherHostCertificates.error()));
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
    QVERIFY2(m_tlsPeer.start(&m_certificates), qPrintable(m_tlsPeer.error()));
    QVERIFY2(m_otherHostPeer.start(&m_otherHostCertificates), qPrintable(m_otherHostPeer.error()));
    trustTestAuthorities();
}

// Runs after each test and restores the static state tests change: failures() may clear the
// authorities, and several tests shorten the no-traffic limit.
void TestHttpSocket::cleanup()
{
    trustTestAuthorities();
    HTTPSocket::setNoTrafficLimit(60s);
}

// The list handed over is the authority of each certificate set, concatenated, so both TLS peers
// are trusted at once.
void TestHttpSocket::trustTestAuthorities()
{
    HTTPSocket::setAdditionalAuthorities(QSslCertificate::fromPath(m_certificates.caFile())
                                         + QSslCertificate::fromPath(m_otherHostCertificates.caFile()));
}

// The same request goes first to the plain peer and then to the TLS one, checking that both take
// the same path of events.
void TestHttpSocket::getPage()
{
    for (HttpPeer *peer : {&m_peer, &m_tlsPeer}) {
        // The body holds non-ASCII bytes, checking that the content arrives as the same bytes it
        // was sent as.
        peer->answer(QStringLiteral("/page"), 200, "Hello \xc3\xa9");
        HTTPSocket socket;
        EventLog log(socket);
        // Get() returns with the socket already connected, yet no event has been emitted; every
        // event arrives later from the event loop.
        socket.Get(peer->url(QStringLiteral("/page?x=1")));
        QVERIFY(socket.IsConnected());
        QVERIFY(log.events.isEmpty());
        // QTRY_VERIFY spins the event loop until the page or an error comes in.
        QTRY_VERIFY(log.ended());
        // Exactly one connected, one headers and one page event, in that order, with nothing else
        // in between.
        QCOMPARE(log.events, (QStringList{QStringLiteral("connected"), QStringLiteral("headers:200"), QStringLiteral("page:200")}));
        QCOMPARE(log.page, QByteArray("Hello \xc3\xa9"));
        QCOMPARE(log.lastUrl, peer->url(QStringLiteral("/page?x=1")));
        // Connected while the page handler ran, closed as soon as it returned.
        QVERIFY(log.connectedInHandler);
        QVERIFY(!socket.IsConnected());
        QCOMPARE(socket.HTTPStatusCode(), 200);
        QCOMPARE(socket.LastErrorCode(), 0);
        // The peer splits the target, so the query is compared apart from the path.
        QCOMPARE(peer->requests().last().method, QStringLiteral("GET"));
        QCOMPARE(peer->requests().last().query, QStringLiteral("x=1"));
    }
}

// The fields hold reserved characters (&, =, +), leading and doubled blanks, an empty value,
// non-ASCII text, a literal %20 with CR LF, and a repeated name; decoding the body must give back
// the very same list in the same order, so each one has to be escaped and duplicates kept.
void TestHttpSocket::formBodyParsesBack()
{
    m_peer.answer(QStringLiteral("/form"), 200, "ok");
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("plain"), QStringLiteral("value")},
        {QStringLiteral("a&b=c"), QStringLiteral("x=y&z")},
        {QStringLiteral("plus"), QStringLiteral("1+1 = 2")},
        {QStringLiteral("blanks"), QStringLiteral("  two  words  ")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("n\u00e4me"), QStringLiteral("\u00fcnic\u00f6de \u2713 %20\r\nline")},
        {QStringLiteral("plain"), QStringLiteral("again")},
    };
    HTTPSocket socket;
    EventLog log(socket);
    // The form data is set first and then sent by Post(); the next Post() is made with other
    // content.
    socket.SetFormData(fields);
    socket.Post(m_peer.url(QStringLiteral("/form")));
    QTRY_VERIFY(log.ended());
    QCOMPARE(log.events.last(), QStringLiteral("page:200"));
    const HttpPeer::Request request = m_peer.requests().last();
    QCOMPARE(request.method, QStringLiteral("POST"));
    QCOMPARE(request.header(QStringLiteral("Content-Type")), QStringLiteral("application/x-www-form-urlencoded"));
    QCOMPARE(HttpPeer::parsedForm(request.body), fields);

    // Raw content and its own type take the place of the form for the following Post().
    socket.SetPostContent("<raw/>", QStringLiteral("text/xml"));
    socket.Post(m_peer.url(QStringLiteral("/form")));
    // ended() is already true from the first request, so the wait is on a second page:200 line.
    QTRY_COMPARE(log.events.count(QStringLiteral("page:200")), 2);
    QCOMPARE(m_peer.requests().last().body, QByteArray("<raw/>"));
    QCOMPARE(m_peer.requests().last().header(QStringLiteral("Content-Type")), QStringLiteral("text/xml"));
}

void TestHttpSocket::anyStatusIsAPage_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("400") << 400;
    QTest::newRow("401") << 401;
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
    QTest::newRow("503") << 503;
}

// A status of 400 or above still ends as a page carrying the server's body, with no error code
// set; HTTPStatusCode() carries the status.
void TestHttpSocket::anyStatusIsAPage()
{
    QFETCH(int, status);
    m_peer.answer(QStringLiteral("/status"), status, "<html>error page</html>");
    HTTPSocket socket;
    EventLog log(socket);
    socket.Get(m_peer.url(QStringLiteral("/status")));
    QTRY_VERIFY(log.ended());
    QCOMPARE(log.events.last(), QStringLiteral("page:%1").arg(status));
    QCOMPARE(log.page, QByteArray("<html>error page</html>"));
    QCOMPARE(socket.LastErrorCode(), 0);
    QCOMPARE(socket.HTTPStatusCode(), status);
}

void TestHttpSocket::progressWithAndWithoutLength_data()
{
    QTest::addColumn<bool>("announced");
    QTest::addColumn<bool>("compressed");
    QTest::newRow("length announced") << true << false;
    QTest::newRow("no length") << false << false;
    // The length announced is the compressed one, the body's far larger.
    QTest::newRow("compressed, length announced") << true << true;
    QTest::newRow("compressed, no length") << false << true;
}

// Progress ends at the length announced and never passes it, and the page
// is the body whatever its encoding.
void TestHttpSocket::progressWithAndWithoutLength()
{
    QFETCH(bool, announced);
    QFETCH(bool, compressed);
    QByteArray body;
    // Appends the squares 0, 1, 4, 9 … each followed by a blank until the body reaches at least
    // 100 000 bytes, enough to arrive in several reads and give several progress events.
    for (int i = 0; body.size() < 100'000; ++i)
        body += QByteArray::number(i * i) + ' ';
    // The body goes base64-encoded so its bytes survive the JSON; "length" decides whether
    // Content-Length is sent and "gzip" whether the body is compressed.
    m_peer.script(QStringLiteral("/big"), QJsonObject{{QStringLiteral("body_base64"), QString::fromLatin1(body.toBase64())},
                                                      {QStringLiteral("length"), announced},
                                                      {QStringLiteral("gzip"), compressed}});
    HTTPSocket socket;
    EventLog log(socket);
    socket.Get(m_peer.url(QStringLiteral("/big")));
    QTRY_VERIFY(log.ended());
    QCOMPARE(log.events.last(), QStringLiteral("page:200"));
    QCOMPARE(log.page, body);
    // Content-Encoding is present exactly when the row asks for compression.
    QCOMPARE(log.header("Content-Encoding").isEmpty(), !compressed);
    // Without an announced length the expected total is 0, and each progress pair must then carry
    // 0 as its total.
    const qint64 announcedLength = announced ? log.header("Content-Length").toLongLong() : 0;
    QVERIFY(!log.progress.isEmpty());
    for (const auto &[received, total] : log.progress) {
        QCOMPARE(total, announcedLength);
        // received is checked against total only when a total is known.
        QVERIFY2(total == 0 || received <= total, qPrintable(QStringLiteral("%1 of %2").arg(received).arg(total)));
    }
    // With a length announced, the last progress equals Content-Length, which for gzip is the
    // compressed size and so counts bytes on the wire; without one, the last progress equals the
    // decoded body size.
    QCOMPARE(log.progress.last().first, announced ? announcedLength : qint64(body.size()));
}

// The scripts are set here, before the rows run; url is the address asked for, code the expected
// error, reason the expected LastErrorReason(), empty when the row names none.
void TestHttpSocket::failures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("trustTestAuthority");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");

    // The peer accepts the request and never answers.
    m_peer.script(QStringLiteral("/stall"), QJsonObject{{QStringLiteral("stall"), QStringLiteral("start")}});
    // The peer sends the headers and "partial" with no length, then stops sending.
    m_peer.script(QStringLiteral("/stall-body"), QJsonObject{{QStringLiteral("stall"), QStringLiteral("body")},
                                                             {QStringLiteral("body"), QStringLiteral("partial")},
                                                             {QStringLiteral("length"), false}});
    // A 5000-byte body whose connection is closed after 1000 bytes.
    m_peer.script(QStringLiteral("/cut"),
                  QJsonObject{{QStringLiteral("body"), QString(5000, QLatin1Char('y'))}, {QStringLiteral("close_after"), 1000}});
    m_tlsPeer.answer(QStringLiteral("/secure"), 200, "secret");
    m_otherHostPeer.answer(QStringLiteral("/secure"), 200, "secret");

    const QString none;
    // Each row pairs a way of failing with the code it must end in; the port comes from
    // closedPort(), so the connection is refused.
    QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()) << true << 22 << none;
    QTest::newRow("unknown host") << QStringLiteral("http://quillmarsh-test.invalid/") << true << 103 << none;
    // The only row with trustTestAuthority false, so the TLS peer's chain has no trusted root.
    QTest::newRow("untrusted certificate")
        << m_tlsPeer.url(QStringLiteral("/secure")) << false << 111
        << QStringLiteral("The server's certificate is not signed by an authority this computer trusts.");
    QTest::newRow("certificate of another host")
        << m_otherHostPeer.url(QStringLiteral("/secure")) << true << 111
        << QStringLiteral("The server's certificate is not made out to 127.0.0.1.");
    // Both stall rows rely on the 500 ms no-traffic limit set in failures().
    QTest::newRow("stall before the answer") << m_peer.url(QStringLiteral("/stall")) << true << 110 << none;
    QTest::newRow("stall in the body") << m_peer.url(QStringLiteral("/stall-body")) << true << 110 << none;
    QTest::newRow("closed in mid-body") << m_peer.url(QStringLiteral("/cut")) << true << 112 << none;
    // Non-HTTP schemes and an empty address are all turned down with the same code.
    QTest::newRow("file address") << QStringLiteral("file:///etc/hostname") << true << 114 << none;
    QTest::newRow("ftp address") << QStringLiteral("ftp://127.0.0.1/file") << true << 114 << none;
    QTest::newRow("no address") << QString() << true << 114 << none;
}

void TestHttpSocket::failures()
{
    QFETCH(QString, url);
    QFETCH(bool, trustTestAuthority);
    QFETCH(int, code);
    QFETCH(QString, reason);
    // Clears the extra authorities for the untrusted row only; cleanup() puts them back.
    if (!trustTestAuthority)
        HTTPSocket::setAdditionalAuthorities({});
    // A short no-traffic limit makes the stall rows end in about half a second; the 20 s wait
    // leaves room for the failed name lookup.
    HTTPSocket::setNoTrafficLimit(500ms);
    HTTPSocket socket;
    EventLog log(socket);
    socket.Get(url);
    // Even failures known at once, such as an empty address, come later from the event loop and
    // never from inside Get().
    QVERIFY(log.events.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(log.ended(), 20'000);
    QCOMPARE(log.events.last(), QStringLiteral("error:%1").arg(code));
    // The error is emitted exactly once, whatever the number of steps that noticed it.
    QCOMPARE(log.events.count(QStringLiteral("error:%1").arg(code)), 1);
    QCOMPARE(socket.LastErrorCode(), code);
    QCOMPARE(socket.LastErrorReason(), reason);
    // As with pages, the socket still reports connected inside the error handler and closed once
    // it has returned.
    QVERIFY(log.connectedInHandler);
    QVERIFY(!socket.IsConnected());
}

void TestHttpSocket::httpsToHttpRedirectRefused()
{
    m_peer.answer(QStringLiteral("/target"), 200, "plain page");
    // /down sends the TLS request on to the plain peer, while /across points at another path on
    // the TLS peer itself.
    m_tlsPeer.script(QStringLiteral("/down"), QJsonObject{{QStringLiteral("redirect"), m_peer.url(QStringLiteral("/target"))}});
    m_tlsPeer.script(QStringLiteral("/across"),
                     QJsonObject{{QStringLiteral("redirect"), m_tlsPeer.url(QStringLiteral("/secure"))}});
    m_tlsPeer.answer(QStringLiteral("/secure"), 200, "secure page");
    const int before = m_peer.requests().size();

    HTTPSocket socket;
    EventLog log(socket);
    socket.Get(m_tlsPeer.url(QStringLiteral("/down")));
    QTRY_VERIFY(log.ended());
    QCOMPARE(log.events.last(), QStringLiteral("error:114"));
    // The plain peer's request count does not change, so the refused redirect is never sent
    // anywhere.
    QCOMPARE(m_peer.requests().size(), before);
    // The reason quotes the plain peer's base address, taken from url() with an empty path.
    QCOMPARE(socket.LastErrorReason(),
             QStringLiteral("The server redirected the secure request to an address without https (%1), which was not "
                            "followed.")
                 .arg(m_peer.url(QString())));

    // The redirect within https is followed, and the last address reported is the final one, not
    // the one asked for.
    socket.Get(m_tlsPeer.url(QStringLiteral("/across")));
    // The log has already ended on the error, so the wait is on its last line becoming the page.
    QTRY_COMPARE(log.events.last(), QStringLiteral("page:200"));
    QCOMPARE(log.page, QByteArray("secure page"));
    QCOMPARE(log.lastUrl, m_tlsPeer.url(QStringLiteral("/secure")));
}

void TestHttpSocket::authenticationAsked_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("status");
    QTest::newRow("name and password given") << QStringLiteral("s3cret") << true << 200;
    QTest::newRow("wrong password") << QStringLiteral("guess") << true << 401;
    QTest::newRow("declined") << QStringLiteral("s3cret") << false << 401;
}

// A challenge is put to the handler, once, before any event of its answer;
// with a name and password the request goes again and only the answer to
// that is heard.
void TestHttpSocket::authenticationAsked()
{
    // The peer guards /guarded with reader:s3cret; "answer" is what the handler returns, true to
    // send the request again with the given name and password.
    QFETCH(QString, password);
    QFETCH(bool, answer);
    QFETCH(int, status);
    m_peer.script(QStringLiteral("/guarded"), QJsonObject{{QStringLiteral("auth"), QStringLiteral("reader:s3cret")},
                                                          {QStringLiteral("body"), QStringLiteral("inside")}});
    HTTPSocket socket;
    EventLog log(socket);
    QByteArray challenge;
    // The handler writes through the two pointers and records the WWW-Authenticate field from the
    // challenge's headers.
    connect(&socket, &HTTPSocket::AuthenticationRequired, this,
            [&](const HTTPHeaders &headers, QString *name, QString *given) {
                log.events.append(QStringLiteral("asked"));
                for (const auto &[field, value] : headers) {
                    if (field.compare("WWW-Authenticate", Qt::CaseInsensitive) == 0)
                        challenge = value;
                }
                *name = QStringLiteral("reader");
                *given = password;
                return answer;
            });
    socket.Get(m_peer.url(QStringLiteral("/guarded")));
    QTRY_VERIFY(log.ended());
    // "asked" comes exactly once, after connected and before any headers, even when the password
    // given is wrong; the first answer's headers and page are never reported, only those of the
    // final answer.
    QCOMPARE(log.events, (QStringList{QStringLiteral("connected"), QStringLiteral("asked"),
                                      QStringLiteral("headers:%1").arg(status),
                                      QStringLiteral("page:%1").arg(status)}));
    QCOMPARE(challenge, QByteArray("Basic realm=\"peer\""));
    // The 401 rows end on the peer's own refusal body, the 200 row on the guarded content.
    QCOMPARE(log.page, status == 200 ? QByteArray("inside") : QByteArray("who are you"));
}

// Each row names the scripted answer, a cap (0 keeps the socket's own), the form of request, and
// the expected reason, empty when the answer must be taken.
void TestHttpSocket::answersBeyondTheLimit_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<qint64>("limit"); // 0: the socket's own
    QTest::addColumn<QString>("form"); // "page", "file" or "waiting"
    QTest::addColumn<QString>("reason"); // empty: the answer is taken

    // flood(bytes, announced) scripts an answer of that many bytes, with or without
    // Content-Length.
    const auto flood = [](qint64 bytes, bool announced) {
        return QJsonObject{{QStringLiteral("flood"), bytes}, {QStringLiteral("length"), announced}};
    };
    const QString overDefault = QStringLiteral("The server's answer is larger than 4 MiB.");
    const QString page = QStringLiteral("page");
    // 5 << 20 is 5 MiB, announced in the headers.
    QTest::newRow("announced beyond the cap") << flood(5 << 20, true) << qint64(0) << page << overDefault;
    // 64 << 20 is 64 MiB with no length, so the cap can only be found while the body streams.
    QTest::newRow("no length announced") << flood(64 << 20, false) << qint64(0) << page << overDefault;
    // The same 5 MiB compressed: small on the wire, so the cap must apply to the decoded bytes.
    QJsonObject compressed = flood(5 << 20, true);
    compressed.insert(QStringLiteral("gzip"), true);
    QTest::newRow("small on the wire, beyond the cap unpacked") << compressed << qint64(0) << page << overDefault;
    // 65 bytes against a cap of 64, whose reason is given in bytes.
    QTest::newRow("a byte beyond a cap of its own")
        << QJsonObject{{QStringLiteral("body"), QString(65, QLatin1Char('s'))}} << qint64(64) << page
        << QStringLiteral("The server's answer is larger than 64 bytes.");
    // Exactly at the cap, the answer is taken.
    QTest::newRow("at the cap") << QJsonObject{{QStringLiteral("body"), QString(64, QLatin1Char('s'))}} << qint64(64)
                                << page << QString();
    // 64 << 10 is 65 536, so the reason reads 64 KiB for the file form.
    QTest::newRow("into a file") << flood(64 << 20, false) << qint64(64 << 10) << QStringLiteral("file")
                                 << QStringLiteral("The server's answer is larger than 64 KiB.");
    // The waiting form, Get() with a timeout, is capped like the others.
    QTest::newRow("waiting") << flood(64 << 20, false) << qint64(0) << QStringLiteral("waiting") << overDefault;
}

// An error page beyond the cap is no reason to hide the server's refusal:
// it is cut, and the request ends as that status's page.
void TestHttpSocket::errorPagesBeyondTheLimitAreCut_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("form"); // "page" or "file"
    // A 200-byte 404 body against a cap of 64.
    QTest::newRow("announced beyond the cap")
        << QJsonObject{{QStringLiteral("status"), 404}, {QStringLiteral("body"), QString(200, QLatin1Char('e'))}}
        << QStringLiteral("page");
    // A 500 status followed by 64 MiB with no length.
    QTest::newRow("streaming past the cap")
        << QJsonObject{{QStringLiteral("status"), 500}, {QStringLiteral("flood"), 64 << 20},
                       {QStringLiteral("length"), false}}
        << QStringLiteral("page");
    QTest::newRow("into a file")
        << QJsonObject{{QStringLiteral("status"), 404}, {QStringLiteral("flood"), 64 << 20},
                       {QStringLiteral("length"), false}}
        << QStringLiteral("file");
}

void TestHttpSocket::errorPagesBeyondTheLimitAreCut()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, form);
    m_peer.script(QStringLiteral("/missing"), answer);
    HTTPSocket socket;
    // The cap is set before the request is made; each row must still end as its status's page or
    // download, with no error code or reason.
    socket.setAnswerLimit(64);
    EventLog log(socket);
    const FolderItem file(m_dir.filePath(QStringLiteral("missing.bin")));
    if (form == QLatin1String("file"))
        socket.Get(m_peer.url(QStringLiteral("/missing")), file);
    else
        socket.Get(m_peer.url(QStringLiteral("/missing")));
    QTRY_VERIFY_WITH_TIMEOUT(log.ended(), 30'000);
    // The status to expect is read back from the scripted answer itself.
    const QString status = QString::number(answer.value(QStringLiteral("status")).toInt());
    QCOMPARE(log.events.last(), (form == QLatin1String("file") ? QStringLiteral("download:") : QStringLiteral("page:"))
                                    + status);
    QCOMPARE(socket.LastErrorCode(), 0);
    QCOMPARE(socket.LastErrorReason(), QString());
    // What is handed over, in memory or in the file, never passes the cap of 64.
    QVERIFY(log.page.size() <= 64);
    if (form == QLatin1String("file"))
        QVERIFY(QFileInfo(file.path()).size() <= 64);
}

// The cap holds while the answer streams: the request ends as an error with
// the reason, at the headers when they announce too much, and what was read
// never reaches the caller.
void TestHttpSocket::answersBeyondTheLimit()
{
    QFETCH(QJsonObject, answer);
    QFETCH(qint64, limit);
    QFETCH(QString, form);
    QFETCH(QString, reason);
    m_peer.script(QStringLiteral("/large"), answer);
    HTTPSocket socket;
    // A limit of 0 keeps the socket's own; the effective cap is read back so every check below
    // uses it.
    if (limit > 0)
        socket.setAnswerLimit(limit);
    const qint64 cap = socket.answerLimit();
    EventLog log(socket);
    const QString url = m_peer.url(QStringLiteral("/large"));
    const FolderItem file(m_dir.filePath(QStringLiteral("large.bin")));
    if (form == QLatin1String("waiting")) {
        // The waiting form returns an empty string and emits no events, reporting only through
        // LastErrorCode() and LastErrorReason().
        QCOMPARE(socket.Get(url, 60), QString());
        QVERIFY(log.events.isEmpty());
    } else {
        if (form == QLatin1String("file"))
            socket.Get(url, file);
        else
            socket.Get(url);
        QTRY_VERIFY_WITH_TIMEOUT(log.ended(), 30'000);
    }
    // The at-the-cap row ends as a page of exactly cap bytes.
    if (reason.isEmpty()) {
        QCOMPARE(log.events.last(), QStringLiteral("page:200"));
        QCOMPARE(log.page.size(), cap);
        QCOMPARE(socket.LastErrorReason(), QString());
        return;
    }
    // Only the event-driven forms have an error line to check.
    if (form != QLatin1String("waiting"))
        QCOMPARE(log.events.last(), QStringLiteral("error:114"));
    QCOMPARE(socket.LastErrorCode(), 114);
    QCOMPARE(socket.LastErrorReason(), reason);
    QCOMPARE(log.page, QByteArray());
    // With a plain announced length, the answer is refused at the headers, before any progress;
    // the gzip row is left out because its announced compressed length is under the cap.
    if (answer.value(QStringLiteral("length")).toBool() && !answer.contains(QStringLiteral("gzip")))
        QVERIFY(log.progress.isEmpty());
    // Progress may be reported before the cut, but never beyond the cap.
    for (const auto &[received, total] : log.progress)
        QVERIFY(received <= cap);
    if (form == QLatin1String("file"))
        QVERIFY(QFileInfo(file.path()).size() <= cap);
}

void TestHttpSocket::endlessAnswersEnd_data()
{
    // Each row runs in a helper process; busyMs keeps its main thread busy once the headers are
    // in, and deadlineMs sets its own deadline.
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("intoFile");
    QTest::addColumn<int>("busyMs"); // the main thread busy once the headers are in
    QTest::addColumn<int>("deadlineMs"); // 0: the socket's own
    QTest::addColumn<QString>("reason");

    const QString overCap = QStringLiteral("The server's answer is larger than 4 MiB.");
    // A chunked body that never sends its last chunk.
    const QJsonObject chunked{{QStringLiteral("endless"), QStringLiteral("chunked")}};
    QTest::newRow("endless chunked body") << chunked << false << false << 0 << 0 << overCap;
    // The busy main thread checks that the cap still holds while events are late, here over TLS
    // and into a file.
    QTest::newRow("endless chunked body over TLS into a file, the program busy")
        << chunked << true << true << 2000 << 0 << overCap;
    // A body framed only by the connection closing, which never closes.
    QTest::newRow("endless body with Connection: close, the program busy")
        << QJsonObject{{QStringLiteral("endless"), QStringLiteral("close")}} << false << false << 2000 << 0 << overCap;
    const QString headersOverBound = QStringLiteral("The headers of the server's answer are larger than 64 KiB.");
    const QString endlessHeaders = QStringLiteral("endless_headers");
    QTest::newRow("endless header lines")
        << QJsonObject{{endlessHeaders, QStringLiteral("lines")}} << false << false << 0 << 0 << headersOverBound;
    // With line_bytes at 100, fields run out at the count of 100 well before the 64 KiB byte
    // bound.
    QTest::newRow("endless short header lines")
        << QJsonObject{{endlessHeaders, QStringLiteral("lines")}, {QStringLiteral("line_bytes"), 100}} << false << false
        << 0 << 0 << QStringLiteral("The headers of the server's answer have more than 100 fields.");
    // A single header line that never ends, over TLS.
    QTest::newRow("one endless header line over TLS")
        << QJsonObject{{endlessHeaders, QStringLiteral("line")}} << true << false << 0 << 0 << headersOverBound;
    // A byte each second never trips the no-traffic limit, so only the 3-second deadline can end
    // it.
    QTest::newRow("one byte a second") << QJsonObject{{QStringLiteral("trickle"), 1}} << false << false << 0 << 3000
                                       << QStringLiteral("The server's answer did not end within 3 seconds.");
    const QString loop = QStringLiteral("/endless/loop");
    // The script redirects /endless/loop to its own address, so the redirect count is what ends
    // it.
    QTest::newRow("redirect loop") << QJsonObject{{QStringLiteral("redirect"), m_peer.url(loop)}} << false << false
                                   << 0 << 0
                                   << QStringLiteral("The server redirected the request more than 50 times, and the "
                                                     "last redirect was not followed.");
}

// An answer that would never end on its own ends at its cap, at the bound
// of its headers or at its deadline, with the reason, however the body is
// framed and however busy the program is meanwhile: the process reads
// little beyond the cap, its peak memory grows by a few times the cap, and
// the server sees its connection closed.
void TestHttpSocket::endlessAnswersEnd()
{
    QFETCH(QJsonObject, answer);
    QFETCH(bool, tls);
    QFETCH(bool, intoFile);
    QFETCH(int, busyMs);
    QFETCH(int, deadlineMs);
    QFETCH(QString, reason);
    // kCap is the socket's own limit, the base for the read bound below.
    constexpr qint64 kCap = HTTPSocket::kDefaultAnswerLimit;
    // The body at the cap, held and copied once, and the first use of the
    // network and TLS code.
    constexpr qint64 kMostGrowthKilobytes = 24 * 1024;
    // What the connection held when reading stopped, and the process's own
    // reads of its certificates.
    constexpr qint64 kMostReadBeyondCap = 8 << 20;
    // Only rows with tls set use the TLS peer.
    HttpPeer &peer = tls ? m_tlsPeer : m_peer;
    static const QRegularExpression notLetters(QStringLiteral("[^A-Za-z]+"));
    // Each row gets its own path, its data tag with runs of non-letters replaced by "-", e.g.
    // "endless header lines" becomes /endless/endless-header-lines, so the closed-stream check
    // below looks at this row alone; the redirect loop must use the fixed path its script points
    // to.
    const QString path = answer.contains(QStringLiteral("redirect"))
        ? QStringLiteral("/endless/loop")
        : QStringLiteral("/endless/")
            + QString::fromLatin1(QTest::currentDataTag()).replace(notLetters, QStringLiteral("-"));
    peer.script(path, answer);

    // The address comes first; the helper process does not share this process's static settings,
    // so the TLS authority is handed over as an argument.
    QStringList arguments{peer.url(path)};
    if (tls)
        arguments << QStringLiteral("--authority") << m_certificates.caFile();
    if (busyMs > 0)
        arguments << QStringLiteral("--busy-ms") << QString::number(busyMs);
    if (deadlineMs > 0)
        arguments << QStringLiteral("--deadline-ms") << QString::number(deadlineMs);
    if (intoFile)
        arguments << QStringLiteral("--file") << m_dir.filePath(QStringLiteral("endless.bin"));
    const HelperRequest request = requestInAProcess(arguments);
    QVERIFY2(request.failure.isEmpty(), qPrintable(request.failure));
    QCOMPARE(request.end, QStringLiteral("error 114"));
    QCOMPARE(request.reason, reason);
    // Peaks are in kB and reads in bytes, as the failure messages show; both must have been
    // measured before the request.
    QVERIFY(request.peakBefore > 0 && request.readBefore >= 0);
    QVERIFY2(request.peakAfter - request.peakBefore <= kMostGrowthKilobytes,
             qPrintable(QStringLiteral("peak %1 kB, then %2 kB").arg(request.peakBefore).arg(request.peakAfter)));
    // Bytes read by the process may exceed the cap by at most kMostReadBeyondCap.
    QVERIFY2(request.readAfter - request.readBefore <= kCap + kMostReadBeyondCap,
             qPrintable(QStringLiteral("%1 bytes read").arg(request.readAfter - request.readBefore)));
    if (intoFile)
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("endless.bin"))).size() <= kCap);
    if (answer.contains(QStringLiteral("redirect")))
        return;

    // The peer must see this row's stream closed within 10 s, showing the client dropped the
    // connection rather than leaving it open.
    QTRY_VERIFY_WITH_TIMEOUT(peer.closedStreams().contains(path), 10'000);
}

void TestHttpSocket::downloadIntoFile()
{
    QByteArray body;
    // 70 000 bytes cycling through 0 … 250, zero bytes included, compared byte for byte after
    // download.
    for (int i = 0; i < 70'000; ++i)
        body.append(char(i % 251));
    m_peer.answer(QStringLiteral("/package.bin"), 200, body);
    m_peer.answer(QStringLiteral("/missing.bin"), 404, "gone");
    const FolderItem file(m_dir.filePath(QStringLiteral("download.bin")));

    HTTPSocket socket;
    EventLog log(socket);
    socket.Get(m_peer.url(QStringLiteral("/package.bin")), file);
    QTRY_VERIFY(log.ended());
    QCOMPARE(log.events.last(), QStringLiteral("download:200"));
    QFile written(file.path());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), body);
    written.close();

    // A 404 into a file still ends as a download with its status, not as an error.
    socket.Get(m_peer.url(QStringLiteral("/missing.bin")), file);
    QTRY_COMPARE(log.events.last(), QStringLiteral("download:404"));

    // A file in a folder that does not exist ends in error 114 with a file error text set.
    socket.Get(m_peer.url(QStringLiteral("/package.bin")), FolderItem(m_dir.filePath(QStringLiteral("no/such/folder/file"))));
    QTRY_COMPARE(log.events.last(), QStringLiteral("error:114"));
    QVERIFY(!socket.LastFileError().isEmpty());
}

// An answer bound for a file is written as it decodes, not held: however
// far one step of a compressed answer unpacks, the process's peak memory
// stays far below the body's size.
void TestHttpSocket::compressedDownloadIsNotHeld()
{
    // 64 MiB of body compressed on the wire, with --limit set to the body size so the cap never
    // stops it; peak growth must stay within 16 MiB, a quarter of the body.
    constexpr qint64 kBody = 64 << 20;
    constexpr qint64 kMostGrowthKilobytes = 16 * 1024;
    m_peer.script(QStringLiteral("/packed.bin"), QJsonObject{{QStringLiteral("flood"), kBody}, {QStringLiteral("gzip"), true}});
    const QString file = m_dir.filePath(QStringLiteral("packed.bin"));
    const HelperRequest request = requestInAProcess({m_peer.url(QStringLiteral("/packed.bin")), QStringLiteral("--file"),
                                                     file, QStringLiteral("--limit"), QString::number(kBody)});
    QVERIFY2(request.failure.isEmpty(), qPrintable(request.failure));
    QCOMPARE(request.end, QStringLiteral("download 200"));
    QCOMPARE(QFileInfo(file).size(), kBody);
    QVERIFY2(request.peakAfter - request.peakBefore <= kMostGrowthKilobytes,
             qPrintable(QStringLiteral("peak %1 kB, then %2 kB").arg(request.peakBefore).arg(request.peakAfter)));
    // The 64 MiB file is removed so it does not fill the temporary folder for the rest of the run.
    QFile::remove(file);
}

void TestHttpSocket::waitingForms()
{
    m_peer.answer(QStringLiteral("/wait"), 200, "waited");
    HTTPSocket socket;
    EventLog log(socket);
    // The waiting Get() returns the body, and Post() with a file returns whether the answer was
    // written.
    QCOMPARE(socket.Get(m_peer.url(QStringLiteral("/wait")), 10), QStringLiteral("waited"));
    const FolderItem file(m_dir.filePath(QStringLiteral("waited.txt")));
    QVERIFY(socket.Post(m_peer.url(QStringLiteral("/wait")), file, 10));
    QFile written(file.path());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("waited"));
    // A refused connection returns an empty string and sets code 22.
    QCOMPARE(socket.Get(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()), 10), QString());
    QCOMPARE(socket.LastErrorCode(), 22);
    // Neither the successful page nor the refusal shows up as an event.
    QVERIFY(!log.events.contains(QStringLiteral("page:200")));
    QVERIFY(!log.events.contains(QStringLiteral("error:22")));
}

// A key pressed during a waiting form reaches the window once the answer is
// in, not from inside the wait.
void TestHttpSocket::userInputWaitsForTheAnswer()
{
    m_peer.answer(QStringLiteral("/wait"), 200, "waited");
    QueuedInput::KeyWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The zero-time timer first fires inside Get()'s wait, so the key is pressed while the request
    // is pending.
    QTimer::singleShot(0, this, [&window] { QueuedInput::keyPress(&window, Qt::Key_A); });
    HTTPSocket socket;
    QCOMPARE(socket.Get(m_peer.url(QStringLiteral("/wait")), 10), QStringLiteral("waited"));
    // Right after Get() the window has seen no key; the press is delivered only once the event
    // loop runs again.
    QCOMPARE(window.keys, 0);
    QTRY_COMPARE(window.keys, 1);
}

void TestHttpSocket::proxyUsedOnlyWhileSet()
{
    m_peer.answer(QStringLiteral("/via"), 200, "through");
    HTTPSocket socket;
    EventLog log(socket);
    // Address and port together turn the proxy on, and proxy() reflects them at once.
    socket.HTTPProxyAddress = QStringLiteral("127.0.0.1");
    socket.HTTPProxyPort = m_peer.port();
    QCOMPARE(socket.proxy().type(), QNetworkProxy::HttpProxy);
    // The host cannot resolve, so only a request sent to the peer as proxy can succeed; the peer
    // then sees the absolute address as its target.
    socket.Get(QStringLiteral("http://quillmarsh-test.invalid/via?q=1"));
    QTRY_VERIFY(log.ended());
    QCOMPARE(log.events.last(), QStringLiteral("page:200"));
    QCOMPARE(m_peer.requests().last().target, QStringLiteral("http://quillmarsh-test.invalid/via?q=1"));

    // Clearing the address turns the proxy off, and the next request carries only the path as its
    // target.
    socket.HTTPProxyAddress.clear();
    QCOMPARE(socket.proxy().type(), QNetworkProxy::NoProxy);
    socket.Get(m_peer.url(QStringLiteral("/via")));
    QTRY_COMPARE(log.events.count(QStringLiteral("page:200")), 2);
    QCOMPARE(m_peer.requests().last().target, QStringLiteral("/via"));

    socket.HTTPProxyAddress = QStringLiteral("127.0.0.1");
    // An address with port 0 also gives no proxy, so both settings are needed.
    socket.HTTPProxyPort = 0;
    QCOMPARE(socket.proxy().type(), QNetworkProxy::NoProxy);
}

void TestHttpSocket::noEventAfterDisconnect()
{
    m_peer.script(QStringLiteral("/slow"), QJsonObject{{QStringLiteral("stall"), QStringLiteral("start")}});
    m_peer.answer(QStringLiteral("/quick"), 200, "quick");
    // Without Disconnect() the stalled request would end in an error after 300 ms, and that error
    // would appear among the events.
    HTTPSocket::setNoTrafficLimit(300ms);
    HTTPSocket socket;
    EventLog log(socket);
    socket.Get(m_peer.url(QStringLiteral("/slow")));
    QTRY_VERIFY(log.events.contains(QStringLiteral("connected")));
    // After Disconnect() the first request emits nothing more, not even its timeout error.
    socket.Disconnect();
    QVERIFY(!socket.IsConnected());
    // A later request on the same socket still ends on its own events only.
    socket.Get(m_peer.url(QStringLiteral("/quick")));
    QTRY_VERIFY(log.ended());
    // Two connected lines, one for each request, then only the second request's headers and page.
    QCOMPARE(log.events, (QStringList{QStringLiteral("connected"), QStringLiteral("connected"), QStringLiteral("headers:200"),
                                      QStringLiteral("page:200")}));
}

// QTEST_MAIN builds the application object that the window test and the event loops need.
QTEST_MAIN(TestHttpSocket)
#include "tst_httpsocket.moc"
