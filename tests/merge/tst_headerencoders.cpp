// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/MessageEngine.h"
#include "platform/mail/EncodedWords.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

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
    // With the option off, header texts are what ISO-8859-1 holds of them,
    // on one line; header true and false agree.
    void latin1_form_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("Latin-1 kept, the rest lost") << QStringLiteral("Grüße € Ž") << QStringLiteral("Grüße ? ?");
        QTest::newRow("line breaks unfolded")
            << QStringLiteral("two\r\nlines\nBcc: x@example.com") << QStringLiteral("two lines Bcc: x@example.com");
        QTest::newRow("display form as given")
            << QStringLiteral("\"Zoë Ž\" <z@example.com>") << QStringLiteral("\"Zoë ?\" <z@example.com>");
    }

    void latin1_form()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto engine = engineWithUTF8(false);
        QCOMPARE(engine->EncodeForMessage(true, text), expected);
        QCOMPARE(engine->EncodeForMessage(false, text), expected);
        QCOMPARE(engine->EncodeAddressForMessage(text), expected);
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
        QTest::newRow("long") << QStringLiteral("Ünïcödé ").repeated(30).trimmed()
                              << QStringLiteral("Ünïcödé ").repeated(30).trimmed();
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
        for (const QString &word : encodedWords(encoded))
            QVERIFY2(word.size() <= EncodedWords::kMaxWordLength, qPrintable(word));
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
        QTest::newRow("quoted name loses quotes")
            << QStringLiteral("\"Jane Doe\" <jane@example.com>") << QStringLiteral("Jane Doe <jane@example.com>");
        QTest::newRow("name trimmed") << QStringLiteral("\"  Jane  \" <jane@example.com>")
                                      << QStringLiteral("Jane <jane@example.com>");
        QTest::newRow("a name with specials is quoted as RFC 5322 wants")
            << QStringLiteral("\"O'Brien, Pat\" <pat@example.com>")
            << QStringLiteral("\"O'Brien, Pat\" <pat@example.com>");
        QTest::newRow("a quote inside the name goes") << QStringLiteral("\"Jane \"JJ\" Doe\" <jane@example.com>")
                                                      << QStringLiteral("Jane JJ Doe <jane@example.com>");
        QTest::newRow("address alone in brackets")
            << QStringLiteral("<a@example.com>") << QStringLiteral("<a@example.com>");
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
        for (const bool supportUTF8 : {false, true}) {
            MessageDesign design;
            design.SupportUTF8 = supportUTF8;
            design.AdditionalHeaders = {{QStringLiteral("X-Grüße"), QStringLiteral("Grüße €\r\nX-Evil: 1")}};
            const MessageEngine engine(design, nullptr, nullptr, nullptr);
            QCOMPARE(engine.HeaderNames, QStringList{QStringLiteral("X-Grüße")});
            const QString value = engine.HeaderValues.value(0);
            QCOMPARE(value.startsWith(QStringLiteral("=?UTF-8?")), supportUTF8);
            QCOMPARE(EncodedWords::decode(value),
                     supportUTF8 ? QStringLiteral("Grüße € X-Evil: 1") : QStringLiteral("Grüße ? X-Evil: 1"));
        }
    }

    void non_ascii_display_name_in_utf8()
    {
        const QString encoded =
            engineWithUTF8(true)->EncodeAddressForMessage(QStringLiteral("\"Zoë Žáček\" <zoe@example.com>"));
        QVERIFY2(encoded.startsWith(QStringLiteral("=?UTF-8?")), qPrintable(encoded));
        QVERIFY(encoded.endsWith(QStringLiteral(" <zoe@example.com>")));
        QCOMPARE(EncodedWords::decode(encoded), QStringLiteral("Zoë Žáček <zoe@example.com>"));
    }
};

QTEST_MAIN(TestHeaderEncoders)
#include "tst_headerencoders.moc"
