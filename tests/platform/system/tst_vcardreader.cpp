// SPDX-License-Identifier: GPL-3.0-or-later
// The contact-card reader: small cards of every version, checked against
// the expected names, e-mails, labels and ids and, where it can read them,
// against Python's vobject; and hostile cards.
#include "platform/system/VCardReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using Card = VCardReader::Card;
using Email = VCardReader::Email;
using Emails = QList<Email>;

namespace {

// What vobject reads from the same bytes: per person its uid, names and
// addresses.
QJsonArray readByVobject(const QByteArray &data)
{
    // The bytes go into a temporary .vcf file for the Python helper, which prints a JSON array; a
    // failed write or helper aborts the whole run through qFatal instead of failing one row.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cards.vcf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write the fixture");
    file.close();
    QProcess python;
    // The helper script comes from the test support folder and gets the fixture path;
    // waitForFinished allows it 60 seconds.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QM_TEST_SUPPORT_DIR "/vcard_peer.py"), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("vobject could not read the fixture: %s", python.readAllStandardError().constData());
    // Output that is not a JSON array gives an empty array, which the caller's size check then
    // catches.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Returns a fixture's raw bytes from the addressbook test data, so byte-order marks and encodings
// reach the reader unchanged; a missing file is fatal.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(QM_TEST_DATA_DIR "/addressbook/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the fixture %s", name);
    return file.readAll();
}

// The text in a Unicode form, with or without its byte-order mark.
QByteArray encoded(const QString &text, QStringConverter::Encoding encoding, bool mark)
{
    // With WriteBom the encoder puts the encoding's byte-order mark before the text; with Default
    // the bytes carry no mark.
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Builds a PHOTO property whose value is folded over many lines: each added line starts with a
// space, so it continues the value, and ends in CRLF.
QByteArray photoLines(int lines)
{
    QByteArray photo("PHOTO;ENCODING=b;TYPE=JPEG:");
    for (int i = 0; i < lines; ++i)
        photo += " /9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsN\r\n";
    return photo;
}

} // namespace

class TestVCardReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cards_data();
    void cards();
    void groupsAndCompanies();
    void cardWithoutUid();
    void markedFiles_data();
    void markedFiles();
    void hostileInput();
    void labels_data();
    void labels();
};

// vobjectReadsIt false skips the reference check for bytes the Python reader cannot take; the
// other columns are always checked.
void TestVCardReader::cards_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("vobjectReadsIt");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<Emails>("emails");
    QTest::addColumn<QStringList>("categories");

    // The "=" at the end of the N line is a quoted-printable soft line end, so "J" and "=FCrgen"
    // join; ISO-8859-1 makes =FC into "ü", and INTERNET is not taken as a label, which leaves
    // "Other" for the third address.
    QTest::newRow("2.1 quoted-printable with a charset")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                      "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\r\n=FCrgen\r\n"
                      "FN:Jurgen Muller\r\nEMAIL;WORK;INTERNET:jm@example.com\r\n"
                      "EMAIL;HOME:jm@home.example\r\nEMAIL;INTERNET:jm@other.example\r\nUID:abc-1\r\nEND:VCARD\r\n")
        << true << "abc-1" << "Jürgen" << "Müller"
        << Emails{{"jm@example.com", "Work"}, {"jm@home.example", "Home"}, {"jm@other.example", "Other"}}
        << QStringList{};
    // LF-only line ends; the folded address joins without its leading space, item1 ties the
    // Apple-style X-ABLabel to its EMAIL, "\," keeps the comma inside the family name and inside
    // one category, and the NOTE continues on a tab-folded line.
    QTest::newRow("3.0 folding, escapes, categories, typed e-mails")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:O'Brien\\, Jr.;Ann\nFN:Ann O'Brien\n"
                      "item1.EMAIL;TYPE=INTERNET:ann@exam\n ple.com\nitem1.X-ABLabel:_$!<Work>!$_\n"
                      "EMAIL;TYPE=home,pref:ann@home.example\nCATEGORIES:Friends,Golf\\, Sundays\n"
                      "NOTE:a\\, b\\nc\n\tcontinued\nUID:urn:uuid:1234\nEND:VCARD\n")
        << true << "urn:uuid:1234" << "Ann" << "O'Brien, Jr."
        << Emails{{"ann@example.com", "Work"}, {"ann@home.example", "Home"}}
        << QStringList{"Friends", "Golf, Sundays"};
    // The quoted X-NOTE value holds ':' and ';' and RFC 6868 caret escapes, yet the parameters
    // must not end early; lower-case "work" still shows as "Work", and item9's label gives
    // "Newsletter".
    QTest::newRow("4.0 with RFC 6868 parameters")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bo Chan\r\nN:Chan;Bo;;;\r\n"
                      "EMAIL;TYPE=work;X-NOTE=\"say ^'hi^';at: noon^n\":bo@example.com\r\n"
                      "item9.EMAIL:bo@list.example\r\nitem9.X-ABLabel:Newsletter\r\nUID:bo-4\r\nEND:VCARD\r\n")
        << true << "bo-4" << "Bo" << "Chan" << Emails{{"bo@example.com", "Work"}, {"bo@list.example", "Newsletter"}}
        << QStringList{};
    // Without N, the whole FN goes into the given name and the family name stays empty.
    QTest::newRow("FN without N")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Cy Young\nEMAIL:cy@example.com\nUID:cy\nEND:VCARD\n") << true
        << "cy" << "Cy Young" << "" << Emails{{"cy@example.com", "Other"}} << QStringList{};
    // The 20000 photo lines in front must not stop the EMAIL after them from being read.
    QTest::newRow("a big folded photo is passed over")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Dee;;;\r\n") + photoLines(20000)
               + QByteArray("EMAIL:dee@example.com\r\nUID:dee\r\nEND:VCARD\r\n")
        << true << "dee" << "Dee" << "Lee" << Emails{{"dee@example.com", "Other"}} << QStringList{};
    // The bytes are not valid UTF-8 and name no charset, so they are read as Windows-1252, giving
    // "ü" and "ë"; bare CR ends each line.
    QTest::newRow("Windows-1252 bytes and CR line ends")
        << QByteArray("BEGIN:VCARD\rVERSION:3.0\rN:M\xfcller;Zo\xeb\rEMAIL:z@example.com\rUID:z\rEND:VCARD\r")
        << false << "z" << "Zoë" << "Müller" << Emails{{"z@example.com", "Other"}} << QStringList{};
    // Categories keep the order they first appear in, across both lines; " Golf" is trimmed and
    // dropped as a repeat, the empty item is dropped, and "golf" stays because the comparison
    // respects case.
    QTest::newRow("categories repeated within and across lines")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Ng;Al\nUID:ng\nCATEGORIES:Golf,Friends, Golf\n"
                      "CATEGORIES:Friends,Work,,golf\nEND:VCARD\n")
        << true << "ng" << "Al" << "Ng" << Emails{} << QStringList{"Golf", "Friends", "Work", "golf"};
}

void TestVCardReader::cards()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, vobjectReadsIt);
    QFETCH(QString, uid);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(Emails, emails);
    QFETCH(QStringList, categories);

    // Every row holds exactly one card.
    const QList<Card> cards = VCardReader::read(data);
    QCOMPARE(cards.size(), 1);
    const Card &card = cards.first();
    QCOMPARE(card.uid, uid);
    QCOMPARE(card.firstName, first);
    QCOMPARE(card.lastName, last);
    QCOMPARE(card.emails, emails);
    QCOMPARE(card.categories, categories);

    if (!vobjectReadsIt)
        return;
    // vobject is checked only for uid, names and the addresses in order; labels and categories are
    // checked against the expected columns alone.
    const QJsonArray reference = readByVobject(data);
    QCOMPARE(reference.size(), 1);
    const QJsonObject expected = reference.first().toObject();
    QCOMPARE(card.uid, expected.value(QStringLiteral("uid")).toString());
    QCOMPARE(card.firstName, expected.value(QStringLiteral("first")).toString());
    QCOMPARE(card.lastName, expected.value(QStringLiteral("last")).toString());
    QStringList addresses;
    for (const Email &email : card.emails)
        addresses.append(email.address);
    QCOMPARE(addresses, expected.value(QStringLiteral("emails")).toVariant().toStringList());
}

void TestVCardReader::groupsAndCompanies()
{
    // Four cards: a KIND:org company, a vCard 4 group with MEMBER lines, a vCard 3 group using
    // X-ADDRESSBOOKSERVER properties, and a company marked by X-ABShowAs:COMPANY with an empty N.
    const QByteArray data("BEGIN:VCARD\nVERSION:4.0\nKIND:org\nFN:ACME\nORG:ACME Inc.;Sales\n"
                          "EMAIL:sales@acme.example\nUID:urn:uuid:acme\nEND:VCARD\n"
                          "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Clients\nMEMBER:urn:uuid:acme\n"
                          "MEMBER:urn:uuid:nobody\nUID:urn:uuid:g1\nEND:VCARD\n"
                          "BEGIN:VCARD\nVERSION:3.0\nX-ADDRESSBOOKSERVER-KIND:group\nFN:Old Clients\n"
                          "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:acme\nUID:g2\nEND:VCARD\n"
                          "BEGIN:VCARD\nVERSION:3.0\nN:;;;;\nFN:Widgets Ltd\nORG:Widgets Ltd\n"
                          "X-ABShowAs:COMPANY\nEMAIL:w@example.com\nUID:w\nEND:VCARD\n");
    const QList<Card> cards = VCardReader::read(data);
    QCOMPARE(cards.size(), 4);
    // The KIND:org card gets flags 1, the same value the X-ABShowAs card gets below.
    QCOMPARE(cards.at(0).flags, 1);
    // Only the first ORG component is kept; ";Sales" is dropped.
    QCOMPARE(cards.at(0).organization, QStringLiteral("ACME Inc."));
    QVERIFY(!cards.at(0).isGroup);
    QVERIFY(cards.at(1).isGroup);
    QCOMPARE(cards.at(1).groupName, QStringLiteral("Clients"));
    // Members are kept as written and in order, including a uid that matches no card in the data.
    QCOMPARE(cards.at(1).members, (QStringList{"urn:uuid:acme", "urn:uuid:nobody"}));
    QVERIFY(cards.at(2).isGroup);
    QCOMPARE(cards.at(2).members, QStringList{"urn:uuid:acme"});
    QCOMPARE(cards.at(3).flags, 1);
    // With N empty, the company's FN becomes its given name.
    QCOMPARE(cards.at(3).firstName, QStringLiteral("Widgets Ltd"));
}

void TestVCardReader::cardWithoutUid()
{
    // No UID, so read must derive one, and the same bytes must give the same uid each time they
    // are read.
    const QByteArray data("BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;\nORG:ACME\nEMAIL:Ann@Example.com\n"
                          "EMAIL:second@example.com\nEND:VCARD\n");
    const QList<Card> first = VCardReader::read(data);
    const QList<Card> again = VCardReader::read(data);
    QCOMPARE(first.size(), 1);
    // The derived key is the N value, the ORG and the first address, each in lower case and joined
    // by newlines; the second address is left out, and the uid is "vcard:" followed by the hex
    // SHA-1 of this key.
    const QByteArray key("lee;ann;;;\nacme\nann@example.com");
    QCOMPARE(first.first().uid,
             QStringLiteral("vcard:") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()));
    QCOMPARE(again.first().uid, first.first().uid);
}

void TestVCardReader::markedFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    // Per card: given name, family name, first address.
    QTest::addColumn<QStringList>("cards");
    // Kept as a QString so encoded() can put the same card into each Unicode form, with CHARSET
    // parameters that must then be ignored.
    const QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN;CHARSET=ISO-8859-1:M\u00fcller;J\u00fcrgen\r\n"
                                        "EMAIL;CHARSET=windows-1252:j\u00fc@example.com\r\nEND:VCARD\r\n");
    // One expected string per card: given name, family name and first address, separated by single
    // spaces.
    const QStringList juergen{"Jürgen Müller jü@example.com"};
    // UTF-8 files from fixtures, with the mark before the first card.
    QTest::newRow("UTF-8 mark, one card") << fixture("v30-utf8-bom.vcf") << QStringList{"Una Bom una@bom.example"};
    QTest::newRow("UTF-8 mark, two cards")
        << fixture("v30-utf8-bom-two.vcf") << QStringList{"Lost First lost@bom.example", "Kept Second kept@bom.example"};
    QTest::newRow("UTF-16LE mark") << fixture("v30-utf16.vcf") << QStringList{"Ute Sixteen ute@sixteen.example"};
    // A raw value's CHARSET named the bytes of an 8-bit file; in a Unicode
    // form the file's own encoding has decided them.
    QTest::newRow("UTF-16BE mark, a CHARSET on raw values") << encoded(card, QStringConverter::Utf16BE, true) << juergen;
    // UTF-16LE with no mark, so the reader must tell the form from the bytes themselves.
    QTest::newRow("UTF-16LE without a mark") << encoded(card, QStringConverter::Utf16LE, false) << juergen;
    QTest::newRow("UTF-32LE mark") << encoded(card, QStringConverter::Utf32LE, true) << juergen;
    // Without a mark, told from UTF-16 by its zero bytes.
    QTest::newRow("UTF-32LE without a mark, two cards")
        << fixture("v30-utf32le-no-bom.vcf") << QStringList{"Jürgen Müller jm@example.org", "Second  s@example.org"};
    // Big-endian UTF-32 without a mark must be told apart from the little-endian row above.
    QTest::newRow("UTF-32BE without a mark") << encoded(card, QStringConverter::Utf32BE, false) << juergen;
}

void TestVCardReader::markedFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, cards);
    QStringList read;
    for (const Card &card : VCardReader::read(data))
        read.append(card.firstName + u' ' + card.lastName + u' ' + card.emails.value(0).address);
    QCOMPARE(read, cards);
}

void TestVCardReader::hostileInput()
{
    // A card without END ends at the next BEGIN or at the end of the text;
    // lines without ":" and stray bytes are passed over.
    const QByteArray data = QByteArray("garbage before\x01\xff\nEMAIL:outside@example.com\n"
                                       "BEGIN:VCARD\nN:One;A\nno colon here\n")
        + QByteArray("\0\0\0\n", 4)
        + QByteArray("EMAIL:a@example.com\nBEGIN:VCARD\nN:Two;B\nEMAIL;TYPE=\"unclosed:b@example.com\n"
                     "EMAIL:b@example.com\nEND:VCARD\nEND:VCARD\nBEGIN:VCARD\nN:Three;C\nEMAIL:c@example.com");
    const QList<Card> cards = VCardReader::read(data);
    QCOMPARE(cards.size(), 3);
    QCOMPARE(cards.at(0).lastName, QStringLiteral("One"));
    QCOMPARE(cards.at(0).emails, (Emails{{"a@example.com", "Other"}}));
    QCOMPARE(cards.at(1).emails, (Emails{{"b@example.com", "Other"}}));
    QCOMPARE(cards.at(2).emails, (Emails{{"c@example.com", "Other"}}));

    // Empty input gives no cards, and so does input made only of colons.
    QVERIFY(VCardReader::read(QByteArray()).isEmpty());
    QVERIFY(VCardReader::read(QByteArray(100000, ':')).isEmpty());
    // A long run of quoted-printable soft line ends, and of folds, in one
    // value: read in one pass.
    QByteArray soft("BEGIN:VCARD\nNOTE;ENCODING=QUOTED-PRINTABLE:");
    for (int i = 0; i < 100000; ++i)
        soft += "ab=\n";
    soft += "end\nEMAIL:s@example.com\nEND:VCARD\n";
    QCOMPARE(VCardReader::read(soft).first().emails.size(), 1);
    QByteArray folds("BEGIN:VCARD\nEMAIL:x");
    for (int i = 0; i < 100000; ++i)
        folds += "\n y";
    folds += "\nEND:VCARD\n";
    // Each fold drops its line break and the leading space, so "x" and 100000 "y" give 100001
    // characters.
    QCOMPARE(VCardReader::read(folds).first().emails.first().address.size(), 100001);
}

void TestVCardReader::labels_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("display");
    // Known types are matched in any case and shown capitalised, Apple's _$!<…>!$_ wrapper is
    // removed even for unknown names, other custom labels are kept as stored, and an empty label
    // shows as "Other".
    QTest::newRow("work") << "work" << "Work";
    QTest::newRow("HOME") << "HOME" << "Home";
    QTest::newRow("Apple's other") << "_$!<Other>!$_" << "Other";
    QTest::newRow("Apple's custom") << "_$!<HomePage>!$_" << "HomePage";
    QTest::newRow("custom") << "Newsletter" << "Newsletter";
    QTest::newRow("none") << "" << "Other";
}

void TestVCardReader::labels()
{
    QFETCH(QString, stored);
    QFETCH(QString, display);
    QCOMPARE(VCardReader::displayLabel(stored), display);
}

QTEST_GUILESS_MAIN(TestVCardReader)
#include "tst_vcardreader.moc"
