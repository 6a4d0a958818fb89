// SPDX-License-Identifier: GPL-3.0-or-later
// The proxy each request takes from the preferences, and the silence of a
// closed socket, against the scripted web server standing as the proxy.

#include "core/CorePreferences.h"
#include "support/HttpPeer.h"
#include "web/HTTPSocketTVX.h"
#include "web/ServiceAddresses.h"

#include <QJsonObject>
#include <QtTest>

namespace {

// Each test starts from the preferences' defaults for what it reads.
void resetPreferences()
{
    // Keys are removed rather than set, so each getter falls back to its default.
    CorePreferences::Load();
    for (const char *key : {"ProxyEnabled", "ProxyAddress", "ProxyPort", "UpdateCheckAddress", "WebNoticesAddress"})
        CorePreferences::AppRemoveKeyTVX(QString(), QString::fromLatin1(key));
}

// Proxy variables of the environment for one test, put back as they were
// when it ends.
class ProxyEnvironment
{
public:
    // Each "NAME=value".
    explicit ProxyEnvironment(const QStringList &variables)
    {
        // Each variable's earlier state is saved before it is overwritten. A name without "=" is
        // set to an empty value, because section 1 of it is empty.
        for (const QString &variable : variables) {
            const QByteArray name = variable.section(QLatin1Char('='), 0, 0).toLatin1();
            m_before.append({name, qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())});
            qputenv(name.constData(), variable.section(QLatin1Char('='), 1).toLatin1());
        }
    }
    // Restores the saved variables in list order. A variable that was unset before is removed
    // rather than left empty.
    ~ProxyEnvironment()
    {
        for (const Saved &saved : m_before) {
            if (saved.wasSet)
                qputenv(saved.name.constData(), saved.value);
            else
                qunsetenv(saved.name.constData());
        }
    }

private:
    struct Saved
    {
        QByteArray name;
        // Separates an unset variable from one that was set to an empty value.
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_before;
};

} // namespace

class TestHttpSocketTVX : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { resetPreferences(); }
    void proxyRule_data();
    void proxyRule();
    void proxyFollowsThePreference_data();
    void proxyFollowsThePreference();
    void silentAfterClose();
    void defaultServiceAddresses();

private:
    HttpPeer m_peer;
};

void TestHttpSocketTVX::initTestCase()
{
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
}

// expectedPort 0 means a direct connection. A port is read from text or from a number, and a
// fraction is cut off (8080.75 gives 8080). A missing or non-numeric port gives 80. Port 0, an
// empty or blank address, the proxy switched off or never set all give no proxy.
void TestHttpSocketTVX::proxyRule_data()
{
    QTest::addColumn<QVariant>("enabled");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QVariant>("port");
    QTest::addColumn<int>("expectedPort"); // 0: direct

    QTest::newRow("on, port as text") << QVariant(true) << "proxy.example" << QVariant(QStringLiteral("8080")) << 8080;
    QTest::newRow("on, port as number") << QVariant(true) << "proxy.example" << QVariant(3128) << 3128;
    QTest::newRow("on, no port stored") << QVariant(true) << "proxy.example" << QVariant() << 80;
    QTest::newRow("on, port not numeric") << QVariant(true) << "proxy.example" << QVariant(QStringLiteral("web")) << 80;
    QTest::newRow("on, fractional port") << QVariant(true) << "proxy.example" << QVariant(8080.75) << 8080;
    QTest::newRow("on, port 0") << QVariant(true) << "proxy.example" << QVariant(QStringLiteral("0")) << 0;
    QTest::newRow("on, no address") << QVariant(true) << "" << QVariant(8080) << 0;
    QTest::newRow("on, blank address") << QVariant(true) << "   " << QVariant(8080) << 0;
    QTest::newRow("off") << QVariant(false) << "proxy.example" << QVariant(8080) << 0;
    QTest::newRow("never set") << QVariant() << "proxy.example" << QVariant(8080) << 0;
}

void TestHttpSocketTVX::proxyRule()
{
    QFETCH(QVariant, enabled);
    QFETCH(QString, address);
    QFETCH(QVariant, port);
    QFETCH(int, expectedPort);
    // The "never set" row leaves ProxyEnabled unstored, and that counts as off.
    if (enabled.isValid())
        CorePreferences::SetPrefsValue(QStringLiteral("ProxyEnabled"), enabled.toBool());
    CorePreferences::SetPrefsValue(QStringLiteral("ProxyAddress"), address);
    // Ports given as text are stored as strings and all others as doubles, so both stored forms
    // are read.
    if (port.typeId() == QMetaType::QString)
        CorePreferences::SetPrefsValue(QStringLiteral("ProxyPort"), port.toString());
    else if (port.isValid())
        CorePreferences::SetPrefsValue(QStringLiteral("ProxyPort"), port.toDouble());

    HTTPSocketTVX socket;
    // A proxy an earlier request chose is never kept.
    socket.HTTPProxyAddress = QStringLiteral("stale.example");
    socket.HTTPProxyPort = 9;
    socket.SetProxyTVX();
    const QNetworkProxy proxy = socket.proxy();
    if (expectedPort == 0) {
        QCOMPARE(proxy.type(), QNetworkProxy::NoProxy);
    } else {
        QCOMPARE(proxy.type(), QNetworkProxy::HttpProxy);
        // The socket trims the address, so "   " counts as no address.
        QCOMPARE(proxy.hostName(), address.trimmed());
        QCOMPARE(int(proxy.port()), expectedPort);
    }
}

// The environment's proxy settings change nothing: they neither stand in
// for a proxy the preferences do not give, nor exempt a host from the one
// they give.
void TestHttpSocketTVX::proxyFollowsThePreference_data()
{
    QTest::addColumn<QStringList>("environment");
    // Both variables point at the peer. If the environment were followed, the direct request below
    // would reach the peer as a proxy request with a full URL as its target.
    const QString peerAsProxy = QStringLiteral("http://127.0.0.1:%1").arg(m_peer.port());
    QTest::newRow("no proxy in the environment") << QStringList();
    QTest::newRow("the environment's proxy") << QStringList{QStringLiteral("http_proxy=") + peerAsProxy,
                                                            QStringLiteral("all_proxy=") + peerAsProxy};
    QTest::newRow("no_proxy for every host") << QStringList{QStringLiteral("no_proxy=*"), QStringLiteral("NO_PROXY=*")};
}

// With the preference on, a request for an unresolvable host still arrives, with the absolute URL
// as its target, which is the form a proxy receives. With the preference off, the request goes
// straight to the peer with only the path as its target.
void TestHttpSocketTVX::proxyFollowsThePreference()
{
    QFETCH(QStringList, environment);
    // Restores the environment when the test returns.
    const ProxyEnvironment proxyEnvironment(environment);
    m_peer.answer(QStringLiteral("/through"), 200, "page");
    HTTPSocketTVX socket;
    int pages = 0;
    connect(&socket, &HTTPSocket::PageReceived, this, [&] { ++pages; });

    CorePreferences::SetPrefsValue(QStringLiteral("ProxyEnabled"), true);
    CorePreferences::SetPrefsValue(QStringLiteral("ProxyAddress"), QStringLiteral("127.0.0.1"));
    CorePreferences::SetPrefsValue(QStringLiteral("ProxyPort"), QString::number(m_peer.port()));
    socket.Get(QStringLiteral("http://quillmarsh-test.invalid/through"));
    QTRY_COMPARE(pages, 1);
    QCOMPARE(m_peer.requests().last().target, QStringLiteral("http://quillmarsh-test.invalid/through"));

    CorePreferences::SetPrefsValue(QStringLiteral("ProxyEnabled"), false);
    socket.Get(m_peer.url(QStringLiteral("/through")));
    QTRY_COMPARE(pages, 2);
    QCOMPARE(m_peer.requests().last().target, QStringLiteral("/through"));
}

void TestHttpSocketTVX::silentAfterClose()
{
    // "/slow" sends "part" with no length announced and then stalls, so the socket is still
    // mid-transfer when it is closed.
    m_peer.script(QStringLiteral("/slow"), QJsonObject{{QStringLiteral("stall"), QStringLiteral("body")},
                                                       {QStringLiteral("body"), QStringLiteral("part")},
                                                       {QStringLiteral("length"), false}});
    m_peer.answer(QStringLiteral("/fast"), 200, "fast");
    HTTPSocketTVX socket;
    QStringList events;
    connect(&socket, &HTTPSocket::ReceiveProgress, this, [&] { events.append(QStringLiteral("progress")); });
    connect(&socket, &HTTPSocket::PageReceived, this, [&] { events.append(QStringLiteral("page")); });
    connect(&socket, &HTTPSocket::Error, this, [&] { events.append(QStringLiteral("error")); });
    connect(&socket, &HTTPSocket::SendProgress, this, [] { return true; });
    socket.Get(m_peer.url(QStringLiteral("/slow")));
    QTRY_VERIFY(events.contains(QStringLiteral("progress")));
    const int requestsBefore = m_peer.requests().size();
    // Once closed, the socket is marked for destruction and disconnected. The events are cleared
    // so that only later signals count.
    socket.CloseTVX();
    QVERIFY(socket.willBeDestroyed());
    QVERIFY(!socket.IsConnected());
    events.clear();
    // Nothing goes out once the socket is closed, in any form.
    socket.Get(m_peer.url(QStringLiteral("/fast")));
    // The timed form returns an empty string instead of waiting.
    QCOMPARE(socket.Get(m_peer.url(QStringLiteral("/fast")), 5), QString());
    socket.Post(m_peer.url(QStringLiteral("/fast")));
    QVERIFY(!socket.IsConnected());
    // The peer has received no new request of any kind.
    QCOMPARE(m_peer.requests().size(), requestsBefore);
    QVERIFY(events.isEmpty());
}

void TestHttpSocketTVX::defaultServiceAddresses()
{
    // Encrypted by default, each request's query appended.
    QVERIFY(ServiceAddresses::UpdateCheckURL().startsWith(
        QLatin1String("https://www.tavrel.com/postback/versioncheck.php?fullappname=Quillmarsh&appversion=")));
    QVERIFY(ServiceAddresses::WebNoticesURL().startsWith(
        QLatin1String("https://www.tavrel.com/postback/checkannouncements.php?productsku=Quillmarsh&shortversion=")));
    QCOMPARE(ServiceAddresses::ProblemReportURL(), QStringLiteral("https://www.tavrel.com/postback/bugreporter.php"));
    QCOMPARE(ServiceAddresses::HomePageURL(), QStringLiteral("https://www.tavrel.com/"));
    QCOMPARE(ServiceAddresses::OnlineHelpURL(), QStringLiteral("https://www.tavrel.com/"));
    // A user who sets a plain address gets it.
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateCheckAddress"), QStringLiteral("http://updates.example/check"));
    QVERIFY(ServiceAddresses::UpdateCheckURL().startsWith(QLatin1String("http://updates.example/check?fullappname=")));
    // Accepts only http and https addresses that have a host. A missing host, an empty string, any
    // other scheme and no scheme at all are all refused.
    for (const char *address : {"https://a.example/x", "http://a.example"})
        QVERIFY2(ServiceAddresses::isWebAddress(QLatin1String(address)), address);
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://a.example/", "https://", "", "a.example/x"})
        QVERIFY2(!ServiceAddresses::isWebAddress(QLatin1String(address)), address);
}

// Runs under a QCoreApplication, because this test needs no widgets.
QTEST_GUILESS_MAIN(TestHttpSocketTVX)
#include "tst_httpsockettvx.moc"
