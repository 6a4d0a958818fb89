// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/MessageEngine.h"
#include "platform/mail/EncodedWords.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// An engine whose design sets only SupportUTF8. The three other arguments are null, and the
// encoding calls tested here run with them so.
std::unique_ptr<MessageEngine> engineWithUTF8(bool supportUTF8)
{
    MessageDesign design;
    design.SupportUTF8 = supportUTF8;
    return std::make_unique<MessageEngine>(design, nullptr, nullptr, nullptr);
}

// Every encoded word of the text, which must not be longer than RFC 2047
// allows.
QStringList encodedWords(const QString &text)
{
    QStringList words;
    // Matches =?charset?Q?text?= or the B form, in either case of the encoding letter. It is
    // static, so the pattern is compiled once.
    static const QRegularExpression word(QStringLiteral("=\\?[^?]+\\?[QqBb]\\?[^?]*\\?="));
    for (auto it = word.globalMatch(text); it.hasNext();)
        words.append(it.next().captured());
    return words;
}

} // namespace

class TestHeaderEncoders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With the option off, free text keeps every character too: plain ASCII
    // words as they are, the rest in ISO-8859-1 encoded words where that
    // holds them and in UTF-8 ones where it does not; header true and false
    // agree.
    void latin1_form_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        // charsets lists the charset of each encoded word of the result in order, so an empty list
        // means the text came out with no encoded word. The Latin-1 only row yields two ISO-8859-1
        // words.
        QTest::addColumn<QStringList>("charsets");
        const QStringList latin1{QStringLiteral("ISO-8859-1")};
        const QStringList utf8{QStringLiteral("UTF-8")};
        QTest::newRow("empty") << QString() << QString() << QStringList();
        QTest::newRow("ASCII") << QStringLiteral("Spring offer, 10% off") << QStringLiteral("Spring offer, 10% off")
                               << QStringList();
        QTest::newRow("Latin-1 only") << QStringLiteral("Grüße aus Zürich") << QStringLiteral("Grüße aus Zürich")
                                      << latin1 + latin1;
        QTest::newRow("en dash") << QStringLiteral("Mon – Fri") << QStringLiteral("Mon – Fri") << utf8;
        QTest::newRow("euro") << QStringLiteral("Only 5 €") << QStringLiteral("Only 5 €") << utf8;
        QTest::newRow("L with stroke") << QStringLiteral("Łódź") << QStringLiteral("Łódź") << utf8;
        QTest::newRow("s with caron") << QStringLiteral("Tomáš") << QStringLiteral("Tomáš") << utf8;
        // The runs alternate between charsets: Grüße and Zoë fit ISO-8859-1, while the en dash and
        // Łukasz need UTF-8, which gives four words in that order.
        QTest::newRow("mixed, each run in the charset that holds it")
            << QStringLiteral("Grüße and – for Zoë and Łukasz")
            << QStringLiteral("Grüße and – for Zoë and Łukasz")
            << QStringList{QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-1"),
                           QStringLiteral("UTF-8")};
        // Each line break becomes one space, so the Bcc text stays inside this value, and no
        // encoded word is needed for plain ASCII.
        QTest::newRow("line breaks unfolded")
            << QStringLiteral("two\r\nlines\nBcc: x@example.com") << QStringLiteral("two lines Bcc: x@example.com")
            << QStringList();
    }

    void latin1_form()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QFETCH(QStringList, charsets);
        const auto engine = engineWithUTF8(false);
        const QString encoded = engine->EncodeForMessage(true, text);
        // With the option off, header true and header false must give the same text.
        QCOMPARE(engine->EncodeForMessage(false, text), encoded);
        QCOMPARE(EncodedWords::decode(encoded), decoded);
        // Every character of the result is printable ASCII, 0x20 to 0x7E.
        for (const QChar c : encoded)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7F, qPrintable(encoded));
        QStringList used;
        // The charset is the text between the first and second question marks of each word.
        for (const QString &word : encodedWords(encoded))
            used.append(word.section(QLatin1Char('?'), 1, 1));
        QCOMPARE(used, charsets);
    }

    // With the option off, every mailbox of an address text stays; a
    // display name that needs encoding is ISO-8859-1 where that holds it.
    void addresses_without_utf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("ASCII as typed") << QStringLiteral("\"Ann Reader\" <ann@example.com>")
                                        << QStringLiteral("\"Ann Reader\" <ann@example.com>");
        QTest::newRow("Latin-1 name") << QStringLiteral("\"Zoë Reader\" <zoe@example.com>")
                                      << QStringLiteral("=?ISO-8859-1?Q?Zo=EB_Reader?= <zoe@example.com>");
        // A name that ISO-8859-1 cannot hold goes to UTF-8, even with the option off.
        QTest::newRow("name beyond Latin-1") << QStringLiteral("\"Łukasz\" <l@example.com>")
                                             << QStringLiteral("=?UTF-8?Q?=C5=81ukasz?= <l@example.com>");
        // Each mailbox is kept and handled on its own, and the bare address stays as typed.
        QTest::newRow("several mailboxes")
            << QStringLiteral("a@example.com, \"Zoë\" <z@example.com>")
            << QStringLiteral("a@example.com, =?ISO-8859-1?B?Wm/r?= <z@example.com>");
    }

    void addresses_without_utf8()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(engineWithUTF8(false)->EncodeAddressForMessage(text), expected);
    }

    // With the option on, free text keeps every character: plain ASCII words
    // as they are, the rest in UTF-8 encoded words of at most 75 characters.
    void free_text_in_utf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("ASCII") << QStringLiteral("<mailto:list@example.com>")
                               << QStringLiteral("<mailto:list@example.com>");
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße € Ž, Ann") << QStringLiteral("Grüße € Ž, Ann");
        // Thirty repetitions are far longer than 75 characters once encoded, so this row checks
        // that the text is split into several words.
        QTest::newRow("long") << QStringLiteral("Ünïcödé ").repeated(30).trimmed()
                              << QStringLiteral("Ünïcödé ").repeated(30).trimmed();
        // Text that already looks like an encoded word must decode back to itself, so it cannot
        // pass through unchanged.
        QTest::newRow("looks like an encoded word")
            << QStringLiteral("=?UTF-8?Q?x?=") << QStringLiteral("=?UTF-8?Q?x?=");
        QTest::newRow("glued to what looks like an encoded word")
            << QStringLiteral("Price=?utf-8?q?x?=") << QStringLiteral("Price=?utf-8?q?x?=");
        QTest::newRow("line breaks unfolded")
            << QStringLiteral("Grüße\r\nBcc: x@example.com") << QStringLiteral("Grüße Bcc: x@example.com");
    }

    void free_text_in_utf8()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        const auto engine = engineWithUTF8(true);
        const QString encoded = engine->EncodeForMessage(true, text);
        QCOMPARE(EncodedWords::decode(encoded), decoded);
        QVERIFY(!encoded.contains(QLatin1Char('\r')) && !encoded.contains(QLatin1Char('\n')));
        for (const QChar c : encoded)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7F, qPrintable(encoded));
        // No encoded word may exceed kMaxWordLength.
        for (const QString &word : encodedWords(encoded))
            QVERIFY2(word.size() <= EncodedWords::kMaxWordLength, qPrintable(word));
        // ASCII text with no =? and no line feed must come out unchanged. Any other text only has
        // to decode back.
        const bool plainAscii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x7F; }) &&
                                !text.contains(QStringLiteral("=?")) && !text.contains(QLatin1Char('\n'));
        if (plainAscii)
            QCOMPARE(encoded, text);
    }

    void addresses_in_utf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("bare address") << QStringLiteral("a@example.com") << QStringLiteral("a@example.com");
        // With the option on, quotes around a plain name are dropped and the name is trimmed. A
        // name holding a comma keeps its quotes.
        QTest::newRow("quoted name loses quotes")
            << QStringLiteral("\"Jane Doe\" <jane@example.com>") << QStringLiteral("Jane Doe <jane@example.com>");
        QTest::newRow("name trimmed") << QStringLiteral("\"  Jane  \" <jane@example.com>")
                                      << QStringLiteral("Jane <jane@example.com>");
        QTest::newRow("a name with specials is quoted as RFC 5322 wants")
            << QStringLiteral("\"O'Brien, Pat\" <pat@example.com>")
            << QStringLiteral("\"O'Brien, Pat\" <pat@example.com>");
        // Quotes inside the name are removed rather than escaped.
        QTest::newRow("a quote inside the name goes") << QStringLiteral("\"Jane \"JJ\" Doe\" <jane@example.com>")
                                                      << QStringLiteral("Jane JJ Doe <jane@example.com>");
        QTest::newRow("address alone in brackets")
            << QStringLiteral("<a@example.com>") << QStringLiteral("<a@example.com>");
        // Only the first mailbox of the text is kept.
        QTest::newRow("first of several")
            << QStringLiteral("\"A\" <a@example.com>, \"B\" <b@example.com>") << QStringLiteral("A <a@example.com>");
        QTest::newRow("closing bracket only") << QStringLiteral("\"Name\" >") << QStringLiteral("\"Name >\" <>");
        // A record's name may hold angle brackets; the address is the one
        // after the quoted name, never a text inside it.
        QTest::newRow("angle brackets inside the quoted name")
            << QStringLiteral("\"Ann <Sales> Reader\" <ann@example.org>")
            << QStringLiteral("\"Ann <Sales> Reader\" <ann@example.org>");
        QTest::newRow("an address inside the quoted name")
            << QStringLiteral("\"Bob <bob@evil.example> Smith\" <bob@example.com>")
            << QStringLiteral("\"Bob <bob@evil.example> Smith\" <bob@example.com>");
    }

    void addresses_in_utf8()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(engineWithUTF8(true)->EncodeAddressForMessage(text), expected);
    }

    // Additional header values are encoded once, when the engine is made,
    // under the option as it is then; their names stay as typed.
    void additional_headers_encoded_when_made()
    {
        // Runs with the option off and then on. Each time the non-ASCII header name stays as
        // typed, and the value is encoded in the charset the option selects when the engine is
        // made.
        for (const bool supportUTF8 : {false, true}) {
            MessageDesign design;
            design.SupportUTF8 = supportUTF8;
            design.AdditionalHeaders = {{QStringLiteral("X-Grüße"), QStringLiteral("Grüße\r\nX-Evil: 1 €")}};
            const MessageEngine engine(design, nullptr, nullptr, nullptr);
            QCOMPARE(engine.HeaderNames, QStringList{QStringLiteral("X-Grüße")});
            const QString value = engine.HeaderValues.value(0);
            QVERIFY2(value.startsWith(supportUTF8 ? QStringLiteral("=?UTF-8?") : QStringLiteral("=?ISO-8859-1?")),
                     qPrintable(value));
            // The line break in the value decodes as one space, so "X-Evil: 1 €" stays part of
            // this header's value instead of becoming a header of its own.
            QCOMPARE(EncodedWords::decode(value), QStringLiteral("Grüße X-Evil: 1 €"));
        }
    }

    void non_ascii_display_name_in_utf8()
    {
        const QString encoded =
            engineWithUTF8(true)->EncodeAddressForMessage(QStringLiteral("\"Zoë Žáček\" <zoe@example.com>"));
        // A display name beyond Latin-1 becomes UTF-8 encoded words, followed by a space and the
        // bracketed address, and the result decodes back to the full mailbox text.
        QVERIFY2(encoded.startsWith(QStringLiteral("=?UTF-8?")), qPrintable(encoded));
        QVERIFY(encoded.endsWith(QStringLiteral(" <zoe@example.com>")));
        QCOMPARE(EncodedWords::decode(encoded), QStringLiteral("Zoë Žáček <zoe@example.com>"));
    }
};

QTEST_MAIN(TestHeaderEncoders)
#include "tst_headerencoders.moc"
