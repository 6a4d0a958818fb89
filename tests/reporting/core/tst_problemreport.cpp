// SPDX-License-Identifier: GPL-3.0-or-later
// The problem report as it is posted: what is withheld or masked, the
// filtered preference file, the whole form parsed back by Python from what
// the scripted server received, and the reading of the service's reply.
#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "model/ServerAuthInfo.h"
#include "platform/prefs/PlistStore.h"
#include "reporting/core/ProblemReport.h"
#include "reporting/core/ReportRedaction.h"
#include "support/HttpPeer.h"
#include "support/PythonPeer.h"
#include "web/HTTPSocketTVX.h"
#include "web/ServiceAddresses.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// The sample profile holds identity values in several sections, the host name again inside the
// uname output, and a final log line repeating the account's user name and password, which masking
// must hide.
const QString kProfile = QStringLiteral(
    "==> Host Information <==\nComputer name: studio-kim\nShort Username: kimp\nUser Name: Kim Park\n"
    "Command Line: /usr/bin/quillmarsh\nOS Name: Debian\nMac UUID: 4C4C4544\n\n==> Hardware Information <==\n"
    "MAC Address: 52:54:00:12:34:56\nMachine ID: b5f1c0ffee\nProcessor Count: 8\n\n==> Network Information <==\n"
    "Network Interface count: 1\n0> IPAddress: 192.168.1.20\n0> MACAddress: 52:54:00:12:34:56\n"
    "0> SubnetMask: 255.255.255.0\n\n==> Detailed Information <==\n===> Apple System Profiler <===\n"
    "--> /usr/bin/uname -a\nLinux studio-kim 6.1.0 x86_64\n"
    "2026-01-01T10:00:00+0000 studio-kim quillmarsh[12]: login mailer@example.com with hunter2secret");

// This returns the first value posted under the name, or "<absent>", so a missing field cannot
// pass as an empty one.
QString field(const QList<QPair<QString, QString>> &fields, const QString &name)
{
    for (const auto &[key, value] : fields) {
        if (key == name)
            return value;
    }
    return QStringLiteral("<absent>");
}

// The keys of a property list as Python's plistlib reads it.
QStringList plistKeys(const QByteArray &plist)
{
    // The bytes go to a temporary file because the Python script reads the path given in sys.argv.
    QTemporaryFile file;
    // If the temporary file cannot be opened, the key list is empty, and every "contains" check on
    // it fails.
    if (!file.open())
        return {};
    file.write(plist);
    // Closing flushes the data, so Python reads the whole property list.
    file.close();
    const QByteArray json = runPython({QStringLiteral("-c"),
                                       QStringLiteral("import sys, json, plistlib; "
                                                      "print(json.dumps(sorted(plistlib.load(open(sys.argv[1], 'rb')))))"),
                                       file.fileName()});
    // Output that is not a JSON array of strings yields an empty list.
    return QJsonDocument::fromJson(json).toVariant().toStringList();
}

} // namespace

class TestProblemReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void identityIsWithheld();
    void withheldTextIsReadOnce_data();
    void withheldTextIsReadOnce();
    void secretsAreMasked_data();
    void secretsAreMasked();
    void preferenceCopyIsFiltered();
    void postedFormParsesBack_data();
    void postedFormParsesBack();
    void reply_data();
    void reply();
    void crashLogFile();

private:
    // The scripted HTTP server stays up for all the tests of this class; its answers are set per
    // path.
    HttpPeer m_peer;
};

void TestProblemReport::initTestCase()
{
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
    // This version is what the posted form is expected to carry as appversion.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1"));
    LocalPreferences::install();
    CorePreferences::Load();
    // One SMTP account is stored, plus a POP3 copy with a different password, so storedSecrets
    // must gather passwords from both lists.
    auto account = std::make_shared<ServerAuthInfo>();
    account->Name = QStringLiteral("Work");
    account->Server = QStringLiteral("smtp.example.com");
    account->Username = QStringLiteral("mailer@example.com");
    account->Password = QStringLiteral("hunter2secret");
    LocalPreferences::xUserSpecifiedSMTPServers = {account};
    auto pop = std::make_shared<ServerAuthInfo>(*account);
    pop->Password = QStringLiteral("pop-pass");
    LocalPreferences::xUserSpecifiedPOP3Servers = {pop};
    // Saving writes both server lists into the stored preference file that
    // preferenceCopyIsFiltered reads back.
    LocalPreferences::Save_UserSpecifiedSMTPServers();
    LocalPreferences::Save_UserSpecifiedPOP3Servers();
    // ProxyAddress and the binary SomeData must be filtered out of the copy, while
    // CheckUpdatesAtStartup must stay.
    CorePreferences::SetPrefsValue(QStringLiteral("ProxyAddress"), QStringLiteral("proxy.internal"));
    CorePreferences::SetPrefsBinaryValue(QStringLiteral("SomeData"), QByteArray("\x01\x02", 2));
    CorePreferences::SetPrefsValue(QStringLiteral("CheckUpdatesAtStartup"), false);
}

void TestProblemReport::identityIsWithheld()
{
    const QString withheld = ReportRedaction::withholdIdentity(kProfile);
    const QStringList before = kProfile.split(QLatin1Char('\n'));
    const QStringList after = withheld.split(QLatin1Char('\n'));
    // The line count is unchanged, so values are replaced in place and no line is dropped.
    QCOMPARE(after.size(), before.size());
    for (const char *line : {"Computer name: (withheld)", "Short Username: (withheld)", "User Name: (withheld)",
                             "Command Line: (withheld)", "Mac UUID: (withheld)", "MAC Address: (withheld)",
                             "Machine ID: (withheld)", "0> IPAddress: (withheld)", "0> MACAddress: (withheld)"})
        QVERIFY2(after.contains(QLatin1String(line)), line);
    // Values that do not identify the user, such as the OS name and the subnet mask, stay as they
    // are.
    QVERIFY(after.contains(QStringLiteral("OS Name: Debian")));
    QVERIFY(after.contains(QStringLiteral("0> SubnetMask: 255.255.255.0")));
    // The host name also appears inside the uname output, and that copy is withheld too, because
    // the value is replaced wherever it occurs.
    QVERIFY(after.contains(QStringLiteral("Linux (withheld) 6.1.0 x86_64")));
    // None of the identifying values may remain anywhere in the text, not even as a fragment such
    // as the MAC prefix.
    for (const char *value : {"studio-kim", "kimp", "Kim Park", "4C4C4544", "52:54:00", "b5f1c0ffee", "192.168.1.20"})
        QVERIFY2(!withheld.contains(QLatin1String(value)), value);
}

void TestProblemReport::withheldTextIsReadOnce_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("withheld");
    QFile file(QStringLiteral(QM_TEST_DATA_DIR "/reporting/withheld-value-inside-marker.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTest::newRow("a value inside the marker") << QString::fromUtf8(file.readAll())
                                               << "Computer name: (withheld)\nUser Name: (withheld)\n"
                                                  "log: (withheld) said (withheld)\n";
    // The value "withheld" is replaced like any other value, and the marker text that results is
    // not read again as input.
    QTest::newRow("the marker's word as a value") << "User Name: withheld\nlog: withheld"
                                                  << "User Name: (withheld)\nlog: (withheld)";
    // The user name "Name" is replaced only where it is a value: the label "User Name:" keeps its
    // word, while "Named" becomes "(withheld)d".
    QTest::newRow("a value inside a label") << "User Name: Name\nComputer name: box-7\nNamed box-7."
                                            << "User Name: (withheld)\nComputer name: (withheld)\n(withheld)d (withheld).";
    // "studio-kim" and "kim-park" overlap in "studio-kim-park", and the whole overlapping stretch
    // becomes one marker instead of two.
    QTest::newRow("overlapping values, one marker")
        << "Computer name: studio-kim\nShort Username: kim-park\nseen studio-kim-park here"
        << "Computer name: (withheld)\nShort Username: (withheld)\nseen (withheld) here";
}

void TestProblemReport::withheldTextIsReadOnce()
{
    QFETCH(QString, profile);
    QFETCH(QString, withheld);
    QCOMPARE(ReportRedaction::withholdIdentity(profile), withheld);
}

void TestProblemReport::secretsAreMasked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("secrets");
    QTest::addColumn<QString>("masked");
    QTest::newRow("both") << "user mailer@example.com pass hunter2secret"
                          << QStringList{"mailer@example.com", "hunter2secret"} << "user ••• pass •••";
    // The shorter secret is a prefix of the longer one, and the whole "abcdef" still becomes a
    // single mask.
    QTest::newRow("longer first") << "abcdef" << QStringList{"abc", "abcdef"} << "•••";
    // "abc" and "bcdefg" overlap inside "abcdefg", so the union of the two is masked once, leaving
    // "pw •••.".
    QTest::newRow("overlapping secrets, one mask") << "pw abcdefg." << QStringList{"bcdefg", "abc"} << "pw •••.";
    QTest::newRow("every appearance") << "pw=xyz1 again xyz1" << QStringList{"xyz1"} << "pw=••• again •••";
    // Secrets of one or two characters, and the empty string, are ignored, and the text comes back
    // unchanged.
    QTest::newRow("too short to tell") << "a b ab" << QStringList{"a", "ab", ""} << "a b ab";
}

void TestProblemReport::secretsAreMasked()
{
    QFETCH(QString, text);
    QFETCH(QStringList, secrets);
    QFETCH(QString, masked);
    QCOMPARE(ReportRedaction::maskSecrets(text, secrets), masked);
}

void TestProblemReport::preferenceCopyIsFiltered()
{
    // This is the preference file written by the saves in initTestCase, so it must list the SMTP
    // servers before filtering.
    QFile stored(PlistStore::ownDomainFilePath());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray original = stored.readAll();
    QVERIFY(original.contains("UserSpecifiedSMTPServers"));
    // The filtered copy is parsed by Python's plistlib, so it must still be a valid property list
    // and not just lack the keys.
    const QStringList keys = plistKeys(ReportRedaction::filteredPreferences(original));
    QVERIFY(keys.contains(QStringLiteral("CheckUpdatesAtStartup")));
    for (const char *gone : {"UserSpecifiedSMTPServers", "UserSpecifiedPOP3Servers", "ProxyAddress", "SomeData"})
        QVERIFY2(!keys.contains(QLatin1String(gone)), gone);
    // Input that is not a property list gives an empty copy.
    QVERIFY(ReportRedaction::filteredPreferences("not a plist").isEmpty());
    QVERIFY(ReportRedaction::storedSecrets().contains(QStringLiteral("hunter2secret")));
    QVERIFY(ReportRedaction::storedSecrets().contains(QStringLiteral("pop-pass")));
}

void TestProblemReport::postedFormParsesBack_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("attach");
    QTest::newRow("contact support, information attached") << 0 << true;
    // Style -1 is a crash reported now, with no system information attached.
    QTest::newRow("crash now, nothing attached") << -1 << false;
    QTest::newRow("last run's crash") << 1 << true;
}

void TestProblemReport::postedFormParsesBack()
{
    QFETCH(int, style);
    QFETCH(bool, attach);
    ProblemReport::Input input;
    input.reporterStyle = style;
    input.systemProfile = attach ? kProfile : QString();
    // The name contains "&", "=" and a non-ASCII letter, which form encoding must carry through
    // unchanged.
    input.name = QStringLiteral("Kim Park & Co = \u00e9");
    // The surrounding blanks are kept: the posted email equals the input exactly.
    input.email = QStringLiteral("  kim@example.com ");
    input.subject = QStringLiteral("Crash + burn");
    // For a crash from the last run, the empty message is replaced by a default sentence; the
    // blanks-only message of the other styles is sent as it is.
    input.message = style == 1 ? QString() : QStringLiteral("   ");
    // The crash log contains the stored password, which must arrive masked.
    input.crashLog = style == 0 ? QString() : QStringLiteral("Exception Type: X\nMessage: login hunter2secret failed");
    input.attachSystemInformation = attach;
    input.secrets = ReportRedaction::storedSecrets();

    m_peer.answer(QStringLiteral("/postback/bugreporter.php"), 200, "success https://example.com/ticket/1 success");
    // The report address preference points at the peer, so the problem report URL resolves to the
    // scripted server.
    CorePreferences::SetPrefsValue(QStringLiteral("ProblemReportAddress"), m_peer.url(QStringLiteral("/postback/bugreporter.php")));
    HTTPSocketTVX socket;
    QString reply;
    connect(&socket, &HTTPSocket::PageReceived, this,
            [&](const QString &, qint32, const HTTPHeaders &, const QByteArray &content) { reply = QString::fromUtf8(content); });
    socket.SetFormData(ProblemReport::formFields(input));
    socket.Post(ServiceAddresses::ProblemReportURL());
    // The check keeps processing events until the reply arrives or the default timeout ends.
    QTRY_VERIFY(!reply.isEmpty());

    // The form is parsed in order, so the field order can be compared exactly.
    const QList<QPair<QString, QString>> posted = HttpPeer::parsedForm(m_peer.requests().last().body);
    QStringList names;
    for (const auto &pair : posted)
        names.append(pair.first);
    // The field names always come in this order; filedata and filename are added at the end only
    // when information is attached.
    QStringList expectedNames{"reporttype", "appname",  "appversion", "sysversion", "systemprofile",   "name",
                              "email",      "subject",  "message",    "crashlog",   "contact_us_style"};
    if (attach)
        expectedNames << "filedata" << "filename";
    QCOMPARE(names, expectedNames);
    QCOMPARE(field(posted, "reporttype"), QStringLiteral("bugreport"));
    QCOMPARE(field(posted, "appname"), QStringLiteral("Quillmarsh"));
    QCOMPARE(field(posted, "appversion"), QStringLiteral("2.0.1"));
    QCOMPARE(field(posted, "name"), input.name);
    QCOMPARE(field(posted, "email"), input.email);
    QCOMPARE(field(posted, "subject"), input.subject);
    QCOMPARE(field(posted, "message"), style == 1 ? QStringLiteral("No information from the user provided.") : input.message);
    // Only the contact-support style, 0, sends "y".
    QCOMPARE(field(posted, "contact_us_style"), style == 0 ? QStringLiteral("y") : QStringLiteral("n"));
    if (attach) {
        QVERIFY(field(posted, "systemprofile").contains(QLatin1String("Computer name: (withheld)")));
        // The profile's last line has its user name and password masked, which shows that stored
        // secrets are masked in the profile as well as withheld.
        QVERIFY(field(posted, "systemprofile").contains(QStringLiteral("login ••• with •••")));
        QCOMPARE(field(posted, "filename"), QStringLiteral("com.tavrel.quillmarsh.plist"));
        const QString filedata = field(posted, "filedata");
        // The base64 preference copy is wrapped into lines of at most 76 characters.
        for (const QString &line : filedata.split(QLatin1Char('\n')))
            QVERIFY(line.size() <= 76);
        // Decoded and parsed, the attached preference copy is the filtered one.
        const QStringList keys = plistKeys(QByteArray::fromBase64(filedata.toLatin1()));
        QVERIFY(keys.contains(QStringLiteral("CheckUpdatesAtStartup")));
        QVERIFY(!keys.contains(QStringLiteral("UserSpecifiedSMTPServers")));
    } else {
        // Without attachment, systemprofile is still posted, but empty; a missing field would read
        // "<absent>".
        QCOMPARE(field(posted, "systemprofile"), QString());
    }
    QCOMPARE(field(posted, "crashlog"), style == 0 ? QString() : QStringLiteral("Exception Type: X\nMessage: login ••• failed"));
    const QByteArray body = m_peer.requests().last().body;
    // "+" is turned back into a space before percent-decoding, so the password cannot slip through
    // in any encoded form of the body.
    QVERIFY(!QByteArray::fromPercentEncoding(QByteArray(body).replace('+', ' ')).contains("hunter2secret"));
    // The ticket link is the text between the two "success" words of the reply.
    QCOMPARE(ProblemReport::readReply(reply, 200).ticketLink, QStringLiteral("https://example.com/ticket/1"));
}

void TestProblemReport::reply_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("received");
    QTest::addColumn<QString>("ticket");
    // The ticket is the text between the first and second "success", trimmed of blanks and the
    // newline.
    QTest::newRow("ticket between two") << "success  https://t.example/5 \nsuccess trailing" << 200 << true << "https://t.example/5";
    // A reply ending in "success" counts as received, with no ticket.
    QTest::newRow("ends with success") << "report stored: success" << 200 << true << "";
    // With a single "success", the rest of the reply is the ticket.
    QTest::newRow("success and the rest") << "success https://t.example/6" << 200 << true << "https://t.example/6";
    // "unsuccessful" and "successfully" do not count, so "success" must stand as a whole word.
    QTest::newRow("unsuccessful") << "unsuccessful" << 200 << false << "";
    QTest::newRow("successfully") << "stored successfully" << 200 << false << "";
    // A status other than 200 is not received, even if the body says success.
    QTest::newRow("error page holding success") << "<html>success</html>" << 500 << false << "";
    QTest::newRow("no success at all") << "Database error" << 200 << false << "";
    // Punctuation marks the word's edge but is not trimmed from the ticket, which keeps ")" and
    // "(".
    QTest::newRow("next to punctuation") << "(success)https://t.example/7(success)" << 200 << true << ")https://t.example/7(";
}

void TestProblemReport::reply()
{
    QFETCH(QString, content);
    QFETCH(int, status);
    QFETCH(bool, received);
    QFETCH(QString, ticket);
    const ProblemReport::Verdict verdict = ProblemReport::readReply(content, status);
    QCOMPARE(verdict.received, received);
    QCOMPARE(verdict.ticketLink, ticket);
}

void TestProblemReport::crashLogFile()
{
    QCOMPARE(ProblemReport::crashLogFileName(QStringLiteral("2.0.1")), QStringLiteral("Crash log for Quillmarsh (2.0.1).txt"));
    // The brief text and the crash text are joined by one blank line.
    QCOMPARE(ProblemReport::crashLogText(QStringLiteral("brief"), QStringLiteral("crash")), QStringLiteral("brief\n\ncrash"));
}

QTEST_GUILESS_MAIN(TestProblemReport)
#include "tst_problemreport.moc"
