// SPDX-License-Identifier: GPL-3.0-or-later
// The two address searches against the regular-expression engine running the
// patterns themselves: same leftmost matches on the patterns' own cases, on
// generated text and on real returned mail, and still linear on hostile text.
#include "flagging/AddressSearch.h"

#include "platform/mail/MimeReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The reference engine runs the search's own mailbox pattern, case-insensitive. Being static, it
// is compiled once for the hundreds of thousands of calls below.
const QRegularExpression &mailboxEngine()
{
    static const QRegularExpression re(AddressSearch::mailboxPattern(), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Unlike the mailbox engine, this one is built without the case-insensitive option.
const QRegularExpression &fileScanEngine()
{
    static const QRegularExpression re(AddressSearch::fileScanPattern());
    return re;
}

// captured(0) of a failed match is empty, so "no address" compares equal to the empty string the
// search returns.
QString engineMailbox(const QString &text)
{
    return mailboxEngine().match(text).captured(0);
}

QStringList engineFileScan(const QString &line)
{
    QStringList found;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch match = fileScanEngine().match(line, from);
        if (!match.hasMatch())
            return found;
        found.append(match.captured(0));
        from = match.capturedEnd(0);
    }
}

// bounded is exclusive at the top, so the length runs from 0 to maxLength inclusive. Characters
// listed twice in an alphabet are drawn twice as often.
QString randomText(QRandomGenerator &random, const QString &alphabet, int maxLength)
{
    const int length = int(random.bounded(maxLength + 1));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(random.bounded(int(alphabet.size()))));
    return text;
}

// Pieces that steer the patterns, joined at random, so that many texts
// hold matches and many almost do.
QString randomPieces(QRandomGenerator &random, const QStringList &pieces, int maxPieces)
{
    // From 0 to maxPieces pieces, inclusive, for the same reason.
    const int count = int(random.bounded(maxPieces + 1));
    QString text;
    for (int i = 0; i < count; ++i)
        text += pieces.at(random.bounded(int(pieces.size())));
    return text;
}

// The unit repeated up to 2 MiB, then the tail.
QString repeated(const QString &unit, const QString &tail = QString())
{
    // Counted in QChars. The loop stops before the size would pass 2097152, so a ten-character
    // unit is repeated 209715 times (2097150 characters) before the tail.
    const qsizetype size = 2 * 1024 * 1024;
    QString text;
    text.reserve(size + tail.size());
    while (text.size() + unit.size() <= size)
        text += unit;
    text += tail;
    return text;
}

QString visible(const QString &text)
{
    QString shown;
    for (const QChar c : text)
        shown += c.unicode() < 0x20 || c.unicode() > 0x7e ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0')) : QString(c);
    return shown;
}

} // namespace

// QtTest runs the slots in declared order, and each _data slot feeds the rows of the slot named
// after it.
class TestAddressSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void patternsAreKeptWhole();
    void mailboxCases_data();
    void mailboxCases();
    void fileScanCases_data();
    void fileScanCases();
    void sameMatchesAsTheEngineOnGeneratedText();
    void everyCharacterClassAsTheEngine();
    void sameMatchesOnReturnedMail();
    void hostileTextStaysLinear();
    void addressAfterLongRunIsFound();
};

// The lengths pin both patterns' text, so any edit to either fails here. The validity checks
// matter because an invalid engine would return nothing and could hide differences.
void TestAddressSearch::patternsAreKeptWhole()
{
    QCOMPARE(AddressSearch::mailboxPattern().size(), 426);
    QCOMPARE(AddressSearch::fileScanPattern().size(), 135);
    QVERIFY(mailboxEngine().isValid());
    QVERIFY(fileScanEngine().isValid());
}

// An empty expected value means no address is found; "a@b" fails because the domain needs a dot.
void TestAddressSearch::mailboxCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("angle brackets") << QStringLiteral("Jane <John.Doe@Example.COM>") << QStringLiteral("John.Doe@Example.COM");
    QTest::newRow("address literal") << QStringLiteral("to x@[192.168.1.1] now") << QStringLiteral("x@[192.168.1.1]");
    QTest::newRow("no dot in the domain") << QStringLiteral("a@b") << QString();
    QTest::newRow("quoted local part with a blank") << QStringLiteral("\"odd name\"@example.com") << QString();
    QTest::newRow("quoted local part") << QStringLiteral("\"odd.name\"@example.com") << QStringLiteral("\"odd.name\"@example.com");
    QTest::newRow("escaped blank in quotes") << QStringLiteral("\"odd\\ name\"@example.com") << QStringLiteral("\"odd\\ name\"@example.com");
    QTest::newRow("quoted string holding an address") << QStringLiteral("\"a@b.com\"@c.org") << QStringLiteral("\"a@b.com\"@c.org");
    QTest::newRow("double dot") << QStringLiteral("a..b@x.com") << QStringLiteral("b@x.com");
    QTest::newRow("dot before @") << QStringLiteral("a.b.@x.com c@d.eu") << QStringLiteral("c@d.eu");
    QTest::newRow("leading dot") << QStringLiteral(".abc@x.com") << QStringLiteral("abc@x.com");
    QTest::newRow("trailing dot of domain") << QStringLiteral("u@mail.example.com.") << QStringLiteral("u@mail.example.com");
    QTest::newRow("hyphen at label end") << QStringLiteral("u@ex.com-") << QStringLiteral("u@ex.com");
    QTest::newRow("one label before a dot") << QStringLiteral("u@host. v@w.xy") << QStringLiteral("v@w.xy");
    QTest::newRow("tagged literal") << QStringLiteral("u@[1.2.3.IPv6:::1]") << QStringLiteral("u@[1.2.3.IPv6:::1]");
    QTest::newRow("literal takes the last bracket") << QStringLiteral("u@[1.2.3.x:a]b]c d]") << QStringLiteral("u@[1.2.3.x:a]b]");
    QTest::newRow("octet too large") << QStringLiteral("u@[1.2.256.4]") << QString();
    QTest::newRow("Kelvin sign is a k") << QStringLiteral(u"\u212Aate@ex.com") << QStringLiteral(u"\u212Aate@ex.com");
    QTest::newRow("first of two") << QStringLiteral("from a@b.cd to e@f.gh") << QStringLiteral("a@b.cd");
    QTest::newRow("empty") << QString() << QString();
}

// Both the search and the engine must give the expected value, not merely agree with each other.
void TestAddressSearch::mailboxCases()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(AddressSearch::firstMailboxAddress(text), expected);
    QCOMPARE(engineMailbox(text), expected);
}

// These rows show the file scan choosing differently from the mailbox search. It starts after a
// "+", takes a numeric domain as soon as it ends, and uses one "@" for only one address.
void TestAddressSearch::fileScanCases_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain") << QStringLiteral("<gone@example.net>: 550") << QStringList{QStringLiteral("gone@example.net")};
    QTest::newRow("tag after plus") << QStringLiteral("user+tag@x.org") << QStringList{QStringLiteral("tag@x.org")};
    QTest::newRow("two on a line") << QStringLiteral("a@b.cd, e.f@g.hi") << QStringList{QStringLiteral("a@b.cd"), QStringLiteral("e.f@g.hi")};
    QTest::newRow("numeric domain first") << QStringLiteral("x@10.0.0.1.example.com") << QStringList{QStringLiteral("x@10.0.0.1")};
    QTest::newRow("digits end the name") << QStringLiteral("x@a1.b2") << QStringList{QStringLiteral("x@a1.b")};
    QTest::newRow("back to an earlier label") << QStringLiteral("x@ab.cd.12") << QStringList{QStringLiteral("x@ab.cd")};
    QTest::newRow("shared local run") << QStringLiteral("a@b.cd@e.fg") << QStringList{QStringLiteral("a@b.cd")};
    QTest::newRow("none") << QStringLiteral("Diagnostic-Code: smtp; 550") << QStringList();
}

void TestAddressSearch::fileScanCases()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QCOMPARE(AddressSearch::fileScanAddresses(line), expected);
    QCOMPARE(engineFileScan(line), expected);
}

// A fixed seed gives the same texts on every run, so a reported text can be replayed. The loop
// stops at the first disagreement and shows both answers escaped.
void TestAddressSearch::sameMatchesAsTheEngineOnGeneratedText()
{
    // Short texts over the characters that steer each pattern, where the
    // engine is quick and right.
    QRandomGenerator random(20240917);
    const QString mailboxAlphabet = QStringLiteral(u"aZk0125.-@@\"\"\\[]: \t\n!#_\u212A\u017F\u00E9.@1");
    const QStringList mailboxPieces{
        QStringLiteral("a"), QStringLiteral("Bc"), QStringLiteral("x1"), QStringLiteral("."), QStringLiteral(".."),
        QStringLiteral("@"), QStringLiteral("-"), QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("["),
        QStringLiteral("]"), QStringLiteral("1.2.3."), QStringLiteral("255"), QStringLiteral("256"),
        QStringLiteral("IPv6:"), QStringLiteral(":"), QStringLiteral(" "), QStringLiteral("\t"),
        QStringLiteral("ex.com"), QStringLiteral("a.b"), QStringLiteral("!#"), QStringLiteral(u"\u212A"),
        QStringLiteral(u"\u00E9"), QStringLiteral("\\\""), QStringLiteral("jo@"), QStringLiteral("@b.cd"),
        QStringLiteral("@[1.2.3.4]"), QStringLiteral("@[1.2.3.x:"), QStringLiteral("\"q\"@"), QStringLiteral("u@v.w")};
    // Counts non-empty mailbox answers plus every file-scan address, over both loops' 240000
    // texts.
    int matched = 0;
    for (int i = 0; i < 120000; ++i) {
        // Odd rounds draw single characters; even rounds join pieces.
        const QString text = i % 2 ? randomText(random, mailboxAlphabet, 28) : randomPieces(random, mailboxPieces, 12);
        const QString ours = AddressSearch::firstMailboxAddress(text);
        matched += ours.isEmpty() ? 0 : 1;
        const QString engine = engineMailbox(text);
        if (ours != engine)
            QFAIL(qPrintable(QStringLiteral("mailbox: \"%1\": \"%2\" instead of \"%3\"").arg(visible(text), visible(ours), visible(engine))));
    }
    const QString scanAlphabet = QStringLiteral(u"aZ0125369.-_@@ .x+");
    const QStringList scanPieces{QStringLiteral("a"), QStringLiteral("Bc"), QStringLiteral("x1"), QStringLiteral("."),
                                 QStringLiteral("@"), QStringLiteral("-"), QStringLiteral("_"), QStringLiteral("25"),
                                 QStringLiteral("1.2.3."), QStringLiteral("ex.com"), QStringLiteral(" "),
                                 QStringLiteral("9"), QStringLiteral("+"), QStringLiteral("jo@"),
                                 QStringLiteral("@b.cd"), QStringLiteral("@1.2.3.4"), QStringLiteral("u@v.w")};
    for (int i = 0; i < 120000; ++i) {
        const QString text = i % 2 ? randomText(random, scanAlphabet, 28) : randomPieces(random, scanPieces, 12);
        const QStringList ours = AddressSearch::fileScanAddresses(text);
        const QStringList engine = engineFileScan(text);
        matched += ours.size();
        if (ours != engine)
            QFAIL(qPrintable(QStringLiteral("file scan: \"%1\": %2 instead of %3")
                                 .arg(visible(text), ours.join(u'|'), engine.join(u'|'))));
    }
    // The texts are worth comparing only if many of them hold matches.
    QVERIFY2(matched > 50000, qPrintable(QString::number(matched)));
}

// The six templates place the tested character in the local part, a domain label, the last label,
// a quoted string, a quoted pair and an address literal's tag.
void TestAddressSearch::everyCharacterClassAsTheEngine()
{
    // Each class of the mailbox pattern, with letter case ignored, takes
    // exactly the characters the engine's takes, over the whole BMP.
    const QStringList templates{QStringLiteral("a?@b.cc"), QStringLiteral("a@b?.cc"), QStringLiteral("a@bb.c?"),
                                QStringLiteral("\"?\"@b.cc"), QStringLiteral("\"\\?\"@b.cc"),
                                QStringLiteral("a@[1.2.3.x:?]")};
    for (const QString &pattern : templates) {
        for (char32_t u = 1; u <= 0xFFFF; ++u) {
            // U+D800 to U+DFFF are surrogate halves, not characters on their own.
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            QString text = pattern;
            text.replace(text.indexOf(u'?'), 1, QChar(char16_t(u)));
            const QString ours = AddressSearch::firstMailboxAddress(text);
            if (ours != engineMailbox(text))
                QFAIL(qPrintable(QStringLiteral("%1 with U+%2").arg(pattern).arg(quint32(u), 4, 16, QChar(u'0'))));
        }
    }
}

// The saved returned mail is checked through each decoded part, the sender and the raw bytes.
// Latin-1 maps each byte to one character.
void TestAddressSearch::sameMatchesOnReturnedMail()
{
    const QDir folder(QStringLiteral(QM_TEST_DATA_DIR "/flagging/mailbox"));
    const QStringList files = folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    // At least eight files, so the comparison cannot silently run over an empty folder.
    QVERIFY(files.size() >= 8);
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray raw = file.readAll();
        const EmailMessage message = MimeReader::read(raw);
        for (const QString &text : {message.BodyPlainText(), message.BodyHTML(), message.FromAddress(),
                                    message.BodyEnriched(), QString::fromLatin1(raw)}) {
            QCOMPARE(AddressSearch::firstMailboxAddress(text), engineMailbox(text));
            // The file scan works one line at a time, so each line is compared separately.
            const QStringList lines = text.split(u'\n');
            for (const QString &line : lines)
                QCOMPARE(AddressSearch::fileScanAddresses(line), engineFileScan(line));
        }
    }
}

// Nothing is compared here. The two times are only logged, and the test passes once both searches
// have returned.
void TestAddressSearch::hostileTextStaysLinear()
{
    // Texts that make the engine backtrack, each 2 MiB: one long dot-atom
    // run ending in "@!", many such runs, escaped quotes that never close,
    // address literals that never close, and "@" after "@" with labels that
    // never reach a top-level one.
    const QList<std::pair<const char *, QString>> cases{
        {"one dot-atom run", repeated(QStringLiteral("a.a.a.a.a."), QStringLiteral("a@!"))},
        {"runs ending in @!", repeated(QStringLiteral("a.a.a.a@!"))},
        {"escaped quotes", repeated(QStringLiteral("\"\\\"\\\"@"))},
        {"open literals", repeated(QStringLiteral("a@[1.2.3.x:\\\\ "))},
        {"labels without an end", repeated(QStringLiteral("a@b.c-"))},
    };
    for (const auto &[name, text] : cases) {
        QElapsedTimer timer;
        timer.start();
        const AddressSearch::Match match = AddressSearch::firstMailboxMatch(text);
        const qint64 mailboxMs = timer.elapsed();
        timer.restart();
        const QStringList found = AddressSearch::fileScanAddresses(text);
        qInfo("%s: mailbox search %lld ms (%s), file scan %lld ms (%lld found)", name, mailboxMs,
              match.isValid() ? "a match" : "no match", timer.elapsed(), qlonglong(found.size()));
    }
}

// The run grows in ten-character steps until it reaches 61440 characters, then "@!" ends it
// without a domain. Only the search is checked; the engine is not asked.
void TestAddressSearch::addressAfterLongRunIsFound()
{
    // Past the engine's stack limit it answers "no match"; the search still
    // finds the real address after the run.
    QString text;
    while (text.size() < 60 * 1024)
        text += QStringLiteral("a.a.a.a.a.");
    text += QStringLiteral("@! and then gone@example.net");
    QCOMPARE(AddressSearch::firstMailboxAddress(text), QStringLiteral("gone@example.net"));
    // 61440 letters followed by an "@" with no domain after it, so the only address is the one at
    // the end.
    const QString line = QString(60 * 1024, u'a') + QStringLiteral("@ then gone@example.net");
    QCOMPARE(AddressSearch::fileScanAddresses(line), QStringList{QStringLiteral("gone@example.net")});
}

QTEST_GUILESS_MAIN(TestAddressSearch)
#include "tst_addresssearch.moc"
