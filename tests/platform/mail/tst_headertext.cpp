// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/ContentType.h"
#include "platform/mail/EncodedWords.h"
#include "platform/mail/MailAddress.h"

#include <QTest>

using EncodedWords::Form;

// Form values travel through QTest data columns, so the type has to be registered with the
// meta-type system for addColumn and QFETCH to carry it.
Q_DECLARE_METATYPE(EncodedWords::Form)

class TestHeaderText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // RFC 2047 section 8 and its other examples, then what real mail adds.
    void decodesEncodedWords_data()
    {
        // Each row pairs raw header text with what decode must return; rows whose expected value
        // equals the input check that text which is not a well-formed word is left untouched.
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("alone") << "(=?ISO-8859-1?Q?a?=)" << "(a)";
        QTest::newRow("before text") << "(=?ISO-8859-1?Q?a?= b)" << "(a b)";
        // Blanks between two adjacent encoded words are dropped, so a and b join as ab; a blank
        // inside a payload comes only from an underscore or an encoded byte.
        QTest::newRow("adjacent words") << "(=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=)" << "(ab)";
        QTest::newRow("several blanks") << "(=?ISO-8859-1?Q?a?=  =?ISO-8859-1?Q?b?=)" << "(ab)";
        // Folding (CR LF then blanks) between two words counts as blank space between them and is
        // dropped the same way.
        QTest::newRow("folded") << "(=?ISO-8859-1?Q?a?=\r\n    =?ISO-8859-1?Q?b?=)" << "(ab)";
        QTest::newRow("underscore") << "(=?ISO-8859-1?Q?a_b?=)" << "(a b)";
        // The second word's leading underscore is a blank inside its own payload, which is why
        // this blank survives while the one between the words does not.
        QTest::newRow("charset change") << "(=?ISO-8859-1?Q?a?= =?ISO-8859-2?Q?_b?=)" << "(a b)";
        QTest::newRow("Keith Moore") << "=?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>"
                                     << "Keith Moore <moore@cs.utk.edu>";
        QTest::newRow("Keld") << "=?ISO-8859-1?Q?Keld_J=F8rn_Simonsen?= <keld@dkuug.dk>"
                              << QStringLiteral("Keld J\u00f8rn Simonsen <keld@dkuug.dk>");
        QTest::newRow("Andre") << "=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>"
                               << QStringLiteral("Andr\u00e9 Pirard <PIRARD@vm1.ulg.ac.be>");
        QTest::newRow("B words in two charsets")
            << "=?ISO-8859-1?B?SWYgeW91IGNhbiByZWFkIHRoaXMgeW8=?=\r\n"
               "    =?ISO-8859-2?B?dSB1bmRlcnN0YW5kIHRoZSBleGFtcGxlLg==?="
            << "If you can read this you understand the example.";
        // The charset name and the form letter are matched without regard to case, here iso-8859-8
        // and b in lower case.
        QTest::newRow("Hebrew, lower case b") << "(=?iso-8859-8?b?7eXs+SDv4SDp7Oj08A==?=)"
                                              << QStringLiteral("(\u05dd\u05d5\u05dc\u05e9 \u05df\u05d1 "
                                                                "\u05d9\u05dc\u05d8\u05e4\u05e0)");
        // Text after an asterisk in the charset field is a language tag and does not change the
        // charset used.
        QTest::newRow("language suffix") << "=?US-ASCII*EN?Q?Keith_Moore?=" << "Keith Moore";
        QTest::newRow("KOI8-R") << "=?KOI8-R?B?8NLJ18XU?=" << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
        QTest::newRow("ISO-2022-JP") << "=?ISO-2022-JP?B?GyRCRnxLXDhsJE4lRiUtJTklSBsoQg==?="
                                     << QStringLiteral("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8");
        QTest::newRow("windows-1252") << "=?windows-1252?B?R3L832U=?=" << QStringLiteral("Gr\u00fc\u00dfe");
        // The first word ends in a lone lead byte, so decode must keep the bytes of adjacent words
        // in the same charset and convert them together; decoding each word alone would give a
        // replacement character.
        QTest::newRow("character split over two words") << "=?UTF-8?Q?caf=C3?= =?UTF-8?Q?=A9?="
                                                        << QStringLiteral("caf\u00e9");
        // With a charset no codec knows, bytes that form valid UTF-8 are read as UTF-8, as here,
        // and otherwise as Latin-1, as the next row shows.
        QTest::newRow("unknown charset, UTF-8 bytes") << "=?x-unknown?Q?caf=C3=A9?=" << QStringLiteral("caf\u00e9");
        QTest::newRow("unknown charset, Latin-1 bytes") << "=?x-unknown?Q?caf=E9?=" << QStringLiteral("caf\u00e9");
        // A byte above 127 under a US-ASCII label is read as Latin-1 rather than rejected.
        QTest::newRow("mislabelled US-ASCII") << "=?us-ascii?Q?caf=E9?=" << QStringLiteral("caf\u00e9");
        // A word glued to ordinary text with no blank before it is still decoded; the underscore
        // supplies the blank after the colon.
        QTest::newRow("glued to text") << "Re:=?UTF-8?Q?_hi?=" << "Re: hi";
        QTest::newRow("empty word") << "=?ISO-8859-1?Q?" "?=" << "";
        // From here each row holds text that is not a complete, well-formed word, and each is
        // expected back unchanged rather than partly decoded.
        QTest::newRow("not closed") << "=?UTF-8?Q?no end" << "=?UTF-8?Q?no end";
        QTest::newRow("unknown form") << "=?UTF-8?X?abc?=" << "=?UTF-8?X?abc?=";
        QTest::newRow("blank inside") << "=?ISO-8859-1?Q?a b?=" << "=?ISO-8859-1?Q?a b?=";
        QTest::newRow("bad Base64") << "=?UTF-8?B?a-b?=" << "=?UTF-8?B?a-b?=";
        QTest::newRow("no charset") << "=??Q?a?=" << "=??Q?a?=";
        // Blanks are dropped only between two encoded words; next to ordinary text they are kept.
        QTest::newRow("text between words stays") << "=?UTF-8?Q?a?= x =?UTF-8?Q?b?=" << "a x b";
        // Each ISO-2022-JP word shifts in and out on its own, as Japanese
        // subjects are written; joined, the shifts would meet and break.
        QTest::newRow("ISO-2022-JP words one after another")
            << "=?ISO-2022-JP?B?GyRCRnxLXBsoQg==?= =?ISO-2022-JP?B?GyRCOGwkThsoQg==?=\r\n "
               "=?ISO-2022-JP?B?GyRCJUYlLSU5JUgbKEI=?="
            << QStringLiteral("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8");
        // A three-byte character spread over three words: the pending bytes must carry across more
        // than one word boundary before conversion, and the trailing x converts with them.
        QTest::newRow("character split over three words") << "=?UTF-8?Q?=E2?= =?UTF-8?Q?=82?= =?UTF-8?Q?=ACx?="
                                                          << QStringLiteral("\u20acx");
        // Once the split character is complete, the next whole word decodes normally, giving two
        // e-acute characters.
        QTest::newRow("split character, then a whole word")
            << "=?UTF-8?Q?caf=C3?= =?UTF-8?Q?=A9?= =?UTF-8?Q?=C3=A9?=" << QStringLiteral("caf\u00e9\u00e9");
        // The same joining applies to a multibyte charset other than UTF-8: the two bytes form one
        // Shift_JIS character only when decoded together.
        QTest::newRow("Shift_JIS character split over two words") << "=?Shift_JIS?Q?=93?= =?Shift_JIS?Q?=FA?="
                                                                  << QStringLiteral("\u65e5");
        // Bytes pending from a UTF-8 word are flushed when the charset changes; the incomplete
        // lead byte becomes U+FFFD and the Latin-1 word then decodes by itself.
        QTest::newRow("cut character before another charset") << "=?UTF-8?Q?a=C3?= =?ISO-8859-1?Q?b?="
                                                              << QStringLiteral("a\ufffdb");
    }
    void decodesEncodedWords()
    {
        QFETCH(QString, encoded);
        QFETCH(QString, decoded);
        QCOMPARE(EncodedWords::decode(encoded), decoded);
    }

    void encodesWordsExactly_data()
    {
        // The text is encoded as one word in the named charset and form; expected is the exact
        // wire text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Latin-1 Q") << QStringLiteral("caf\u00e9 ok") << "ISO-8859-1" << Form::Q
                                   << "=?ISO-8859-1?Q?caf=E9_ok?=";
        QTest::newRow("UTF-8 B") << QStringLiteral("caf\u00e9") << "UTF-8" << Form::B << "=?UTF-8?B?Y2Fmw6k=?=";
        // Q form turns comma, double quote, underscore and question mark into =XX escapes, since
        // an underscore stands for a blank and a question mark would end the word.
        QTest::newRow("Q escapes specials") << QStringLiteral("a,b\"c_d?") << "UTF-8" << Form::Q
                                            << "=?UTF-8?Q?a=2Cb=22c=5Fd=3F?=";
        // With Auto the encoder chooses: a text with only a few non-ASCII characters is expected
        // in Q, a wholly non-ASCII one in B.
        QTest::newRow("auto picks Q for mostly ASCII") << QStringLiteral("Gr\u00fc\u00dfe aus Bonn") << "UTF-8"
                                                      << Form::Auto << "=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_Bonn?=";
        QTest::newRow("auto picks B otherwise") << QStringLiteral("\u65e5\u672c") << "UTF-8" << Form::Auto
                                               << "=?UTF-8?B?5pel5pys?=";
        // The euro sign cannot be written in Latin-1, so both the label and the bytes switch to
        // UTF-8 instead of dropping it.
        QTest::newRow("Latin-1 cannot hold the euro") << QStringLiteral("5 \u20ac") << "ISO-8859-1" << Form::Q
                                                     << "=?UTF-8?Q?5_=E2=82=AC?=";
        // Empty text gives an empty string, not an encoded word with an empty payload.
        QTest::newRow("empty") << QString() << "UTF-8" << Form::Q << "";
        // Invisible characters a charset cannot hold are not dropped.
        QTest::newRow("US-ASCII cannot hold a soft hyphen") << QStringLiteral("a\u00adb") << "US-ASCII" << Form::B
                                                           << "=?UTF-8?B?YcKtYg==?=";
        QTest::newRow("KOI8-R cannot hold a zero-width joiner") << QStringLiteral("\u0434\u0430\u200d") << "KOI8-R"
                                                               << Form::Q << "=?UTF-8?Q?=D0=B4=D0=B0=E2=80=8D?=";
    }
    void encodesWordsExactly()
    {
        QFETCH(QString, text);
        QFETCH(QString, charset);
        QFETCH(Form, form);
        QFETCH(QString, expected);
        QCOMPARE(EncodedWords::encode(text, charset, form), expected);
    }

    // Long texts split into words of at most 75 characters, each of which
    // decodes on its own: no word ends inside a character.
    void splitsWithoutCuttingCharacters_data()
    {
        // Each row runs once under Q and once under B, and every text is long enough in encoded
        // form to need more than one word.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<Form>("form");
        // 60 copies of e-acute followed by a make 120 characters; in UTF-8 Q form each e-acute
        // becomes =C3=A9 and each a stays one character, 7 encoded characters per pair and 420 in
        // all, several words' worth.
        const QString accents = QString(QStringLiteral("\u00e9a")).repeated(60);
        const QString cjk = QString(QStringLiteral("\u65e5\u672c\u8a9e")).repeated(30);
        // Each copy is x plus an emoji held as a surrogate pair, 3 UTF-16 units; a word ending
        // between the two halves would not decode on its own.
        const QString emoji = QString(QStringLiteral("x\U0001F600")).repeated(40);
        for (const Form form : {Form::Q, Form::B}) {
            const char *name = form == Form::Q ? "Q" : "B";
            QTest::addRow("accents UTF-8 %s", name) << accents << "UTF-8" << form;
            QTest::addRow("accents Latin-1 %s", name) << accents << "ISO-8859-1" << form;
            QTest::addRow("CJK %s", name) << cjk << "UTF-8" << form;
            QTest::addRow("surrogate pairs %s", name) << emoji << "UTF-8" << form;
            // ISO-2022-JP switches character sets with escape sequences, so each word must shift
            // in and back out by itself to decode alone.
            QTest::addRow("CJK ISO-2022-JP %s", name) << cjk << "ISO-2022-JP" << form;
        }
    }
    void splitsWithoutCuttingCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, charset);
        QFETCH(Form, form);
        // encodeWords returns the words alone, without the blanks or folds that join them on the
        // wire.
        const QStringList words = EncodedWords::encodeWords(text, charset, form);
        QVERIFY(words.size() > 1);
        QString joined;
        for (const QString &word : words) {
            QVERIFY2(word.size() <= EncodedWords::kMaxWordLength, qPrintable(word));
            // Every word must keep the requested charset; none of these texts needs the fallback
            // to UTF-8.
            QVERIFY(word.startsWith(QStringLiteral("=?%1?").arg(charset)));
            const QString alone = EncodedWords::decode(word);
            // A word that decodes to itself was not read as an encoded word, and a replacement
            // character means it ended inside a character; either fails.
            QVERIFY2(!alone.contains(QChar(0xFFFD)) && alone != word, qPrintable(word));
            joined += alone;
            // A full word: another character would not have fitted.
        }
        QCOMPARE(joined, text);
        // Joined with blanks, the words decode as a whole too, because blanks between adjacent
        // encoded words are dropped.
        QCOMPARE(EncodedWords::decode(words.join(QLatin1Char(' '))), text);

        // A shorter first word, to fit beside a field name.
        const QStringList shortFirst = EncodedWords::encodeWords(text, charset, form, 40);
        QVERIFY(shortFirst.first().size() <= 40);
        // The second word may still use the full length, so it comes out longer than 40, which
        // shows the cap was not applied to every word.
        QVERIFY(shortFirst.at(1).size() > 40);
        QCOMPARE(EncodedWords::decode(shortFirst.join(QLatin1Char(' '))), text);
    }

    void encodesOnlyWhatNeedsIt_data()
    {
        // encodeText leaves ASCII words as they are and turns only tokens that need it into
        // encoded words, in UTF-8 B form in every row here.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ASCII stays") << "Hello there, (you)" << "Hello there, (you)";
        QTest::newRow("one word") << QStringLiteral("Hello W\u00f6rld now") << "Hello =?UTF-8?B?V8O2cmxk?= now";
        // Two neighbouring words that both need encoding become one encoded word with the blank
        // inside, since a reader would drop a blank between two separate words.
        QTest::newRow("neighbours share a run") << QStringLiteral("na\u00efve caf\u00e9 bar")
                                                << "=?UTF-8?B?bmHDr3ZlIGNhZsOp?= bar";
        // Text a reader would take for an encoded word is itself encoded, so that decoding gives
        // back the literal text.
        QTest::newRow("text that reads as a word") << "see =?x?q?y?= here" << "see =?UTF-8?B?PT94P3E/eT89?= here";
        // A control character forces encoding although the text is otherwise ASCII.
        QTest::newRow("control character") << QStringLiteral("a\u0001b") << "=?UTF-8?B?YQFi?=";
        // A reader finds words inside a token too.
        QTest::newRow("text glued to what reads as a word") << "Price=?utf-8?q?x?="
                                                            << "=?UTF-8?B?UHJpY2U9P3V0Zi04P3E/eD89?=";
        // An opening =? and a closing ?= in one blank-free token are enough to force encoding of
        // the whole token.
        QTest::newRow("opening and closing in one token") << "x=?y?=z" << "=?UTF-8?B?eD0/eT89eg==?=";
        // Here the opening and closing marks lie in tokens split by a blank, so no token reads as
        // a word and nothing is encoded.
        QTest::newRow("opening and closing in two tokens stay") << "a=?b c?=d" << "a=?b c?=d";
    }
    void encodesOnlyWhatNeedsIt()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString encoded = EncodedWords::encodeText(text);
        QCOMPARE(encoded, expected);
        // Every row also checks the round trip: decoding the output must give the input.
        QCOMPARE(EncodedWords::decode(encoded), text);
    }

    void quotesDisplayNames_data()
    {
        // Names of plain words stay as they are; names with specials or unusual blanks are quoted
        // with backslash escapes; non-ASCII names and names that read as encoded words become
        // UTF-8 B words.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain words") << "Jane Doe" << "Jane Doe";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("comma") << "Doe, Jane" << "\"Doe, Jane\"";
        QTest::newRow("period") << "John Q. Public" << "\"John Q. Public\"";
        QTest::newRow("double quotes escaped") << "Jane \"JD\" Doe" << "\"Jane \\\"JD\\\" Doe\"";
        QTest::newRow("backslash escaped") << "back\\slash" << "\"back\\\\slash\"";
        QTest::newRow("angle brackets") << "<admin>" << "\"<admin>\"";
        // A leading blank or a run of two blanks is quoted, so that the round trip below gives the
        // same blanks back.
        QTest::newRow("leading blank") << " Jane" << "\" Jane\"";
        QTest::newRow("double blank") << "Jane  Doe" << "\"Jane  Doe\"";
        QTest::newRow("looks encoded") << "=?x?q?y?=" << "=?UTF-8?B?PT94P3E/eT89?=";
        QTest::newRow("non-ASCII") << QStringLiteral("Jos\u00e9 N\u00fa\u00f1ez") << "=?UTF-8?B?Sm9zw6kgTsO6w7Fleg==?=";
        // Non-ASCII wins over quoting: the whole name becomes one encoded word, its comma and
        // quotes inside it.
        QTest::newRow("non-ASCII with specials") << QStringLiteral("M\u00fcller, \"Hans\"")
                                                << "=?UTF-8?B?TcO8bGxlciwgIkhhbnMi?=";
    }
    void quotesDisplayNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(MailAddress::quoteDisplayName(name), expected);
        // An empty name has no display name to round-trip, so only non-empty names are checked
        // through the parser.
        if (!name.isEmpty()) {
            // What a reader makes of it is the name again.
            const QList<Mailbox> back = MailAddress::parseList(MailAddress::formatMailbox(name, "a@b.c"));
            QCOMPARE(back.size(), 1);
            QCOMPARE(back.first().displayName, name);
            QCOMPARE(back.first().address, QStringLiteral("a@b.c"));
        }
    }

    void parsesAddressFields_data()
    {
        // names and addresses are parallel lists, one entry per mailbox parseList returns, with an
        // empty name where the field gives none.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("bare") << "jane@x.org" << QStringList{""} << QStringList{"jane@x.org"};
        QTest::newRow("name and angle") << "Jane Doe <jane@x.org>" << QStringList{"Jane Doe"}
                                        << QStringList{"jane@x.org"};
        QTest::newRow("quoted comma and a second") << "\"Doe, Jane\" <jane@x.org>, bob@y.org"
                                                   << QStringList{"Doe, Jane", ""}
                                                   << QStringList{"jane@x.org", "bob@y.org"};
        // A comment after a bare address is taken as the display name.
        QTest::newRow("comment name") << "jane@x.org (Jane Doe)" << QStringList{"Jane Doe"}
                                      << QStringList{"jane@x.org"};
        QTest::newRow("encoded name") << "=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>"
                                      << QStringList{QStringLiteral("Andr\u00e9 Pirard")}
                                      << QStringList{"PIRARD@vm1.ulg.ac.be"};
        // The comma inside the encoded word is not a list separator; the list is split only
        // outside encoded words.
        QTest::newRow("raw comma inside an encoded word") << "=?ISO-8859-1?Q?Doe,_J?= <j@x.org>"
                                                          << QStringList{"Doe, J"} << QStringList{"j@x.org"};
        // The group name and its closing semicolon are dropped, and the group's members join the
        // flat list ahead of the mailbox after it.
        QTest::newRow("group") << "Team: a@x.org, b@y.org;, c@z.org" << QStringList{"", "", ""}
                               << QStringList{"a@x.org", "b@y.org", "c@z.org"};
        // A group with no members yields no mailboxes at all, as does an empty field.
        QTest::newRow("empty group") << "undisclosed-recipients:;" << QStringList{} << QStringList{};
        // The route before the colon inside the angle brackets is dropped and only the address is
        // kept.
        QTest::newRow("source route") << "<@relay.org:jane@x.org>" << QStringList{""} << QStringList{"jane@x.org"};
        QTest::newRow("escaped quotes") << "\"Jane \\\"JD\\\" Doe\" <j@x.org>" << QStringList{"Jane \"JD\" Doe"}
                                        << QStringList{"j@x.org"};
        // Unescaped quotes inside a quoted name are kept as part of the name.
        QTest::newRow("unescaped quotes") << "\"Jane \"Q\" Doe\" <j@x.org>" << QStringList{"Jane \"Q\" Doe"}
                                          << QStringList{"j@x.org"};
        // A lone word without an at sign is still returned as the address.
        QTest::newRow("no address at all") << "MAILER-DAEMON" << QStringList{""} << QStringList{"MAILER-DAEMON"};
        // A missing closing angle bracket still yields the address and the name before it.
        QTest::newRow("unclosed angle") << "Jane <jane@x.org" << QStringList{"Jane"} << QStringList{"jane@x.org"};
        QTest::newRow("empty") << "" << QStringList{} << QStringList{};
    }
    void parsesAddressFields()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, names);
        QFETCH(QStringList, addresses);
        QStringList foundNames;
        QStringList foundAddresses;
        for (const Mailbox &mailbox : MailAddress::parseList(field)) {
            foundNames.append(mailbox.displayName);
            foundAddresses.append(mailbox.address);
        }
        QCOMPARE(foundNames, names);
        QCOMPARE(foundAddresses, addresses);
    }

    void encodesAddressFieldsForTheWire_data()
    {
        // encodeForHeader leaves fields already fit for sending as they are, turns non-ASCII names
        // into UTF-8 B words and quotes names that need it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("clean list stays") << "\"Doe, Jane\" <jane@x.org>, bob@y.org"
                                          << "\"Doe, Jane\" <jane@x.org>, bob@y.org";
        QTest::newRow("encoded word stays") << "=?ISO-8859-1?Q?Jos=E9?= <j@x.org>" << "=?ISO-8859-1?Q?Jos=E9?= <j@x.org>";
        QTest::newRow("quoted non-ASCII name") << QStringLiteral("\"Jos\u00e9 N\u00fa\u00f1ez\" <j@x.org>")
                                               << "=?UTF-8?B?Sm9zw6kgTsO6w7Fleg==?= <j@x.org>";
        QTest::newRow("unquoted non-ASCII name") << QStringLiteral("Jos\u00e9 <j@x.org>")
                                                 << "=?UTF-8?B?Sm9zw6k=?= <j@x.org>";
        // Inner quotes that were not escaped are rewritten with backslash escapes.
        QTest::newRow("unescaped quotes mended") << "\"Jane \"Q\" Doe\" <j@x.org>" << "\"Jane \\\"Q\\\" Doe\" <j@x.org>";
        QTest::newRow("period quoted") << "John Q. Public <j@x.org>" << "\"John Q. Public\" <j@x.org>";
        // A non-ASCII name in a trailing comment moves to the display-name position, encoded, with
        // the address in angle brackets.
        QTest::newRow("non-ASCII comment becomes the name") << QStringLiteral("j@x.org (Jos\u00e9)")
                                                            << "=?UTF-8?B?Sm9zw6k=?= <j@x.org>";
        // Groups pass through unchanged.
        QTest::newRow("group left alone") << "undisclosed-recipients:;" << "undisclosed-recipients:;";
        // The word is 15 characters of prefix, 70 of payload and 2 of closing marks, 87 in all and
        // over the 75-character word limit; its payload is plain ASCII, so it is rewritten as
        // plain text.
        QTest::newRow("overlong encoded word rewritten") << "=?ISO-8859-1?Q?" + QString(70, 'a') + "?= <j@x.org>"
                                                 << QString(70, 'a') + " <j@x.org>";
    }
    void encodesAddressFieldsForTheWire()
    {
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(MailAddress::encodeForHeader(field), expected);
    }

    void readsContentTypes_data()
    {
        // Each row parses the field and checks the main value and one parameter looked up by name;
        // the expected results show the main value lower-cased, the parameter found under a
        // differently cased name, and its value keeping its case.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("token") << "Text/Plain; Charset=UTF-8" << "text/plain" << "charset" << "UTF-8";
        // Inside quotes a semicolon is part of the value, and backslash escapes are removed.
        QTest::newRow("quoted with escapes") << "multipart/mixed; boundary=\"a;b \\\"c\\\"\"" << "multipart/mixed"
                                             << "boundary" << "a;b \"c\"";
        // Extended form: charset and language before the two apostrophes, then percent-encoded
        // bytes read in that charset.
        QTest::newRow("RFC 2231 extended") << "attachment; filename*=iso-8859-1'en'%A3%20rates.txt"
                                           << "attachment" << "filename" << QStringLiteral("\u00a3 rates.txt");
        // Sections join in the order of their index, not of their appearance; sections marked with
        // a trailing asterisk are percent-decoded, while the unmarked one is a quoted string taken
        // as is.
        QTest::newRow("RFC 2231 continuations out of order")
            << "application/x-stuff; title*1*=%2A%2A%2Afun%2A%2A%2A%20; title*0*=us-ascii'en'This%20is%20even%20more%20; "
               "title*2=\"isn't it!\""
            << "application/x-stuff" << "title" << "This is even more ***fun*** isn't it!";
        // When both the plain and the extended form of a name are present, the extended one is
        // returned.
        QTest::newRow("extended wins over plain") << "attachment; filename=plain.txt; filename*=UTF-8''%C3%A9.txt"
                                                  << "attachment" << "filename" << QStringLiteral("\u00e9.txt");
        // An encoded word inside a quoted parameter value is decoded.
        QTest::newRow("encoded word in a name") << "application/pdf; name=\"=?UTF-8?Q?=C3=A9t=C3=A9.pdf?=\""
                                                << "application/pdf" << "name" << QStringLiteral("\u00e9t\u00e9.pdf");
        // An unquoted value with a blank in it is read through to the end, blank included.
        QTest::newRow("unquoted blanks") << "application/pdf; name=my file.pdf" << "application/pdf" << "name"
                                         << "my file.pdf";
        // An absent parameter, like every lookup on an empty field, gives an empty string.
        QTest::newRow("missing") << "text/plain" << "text/plain" << "charset" << "";
        QTest::newRow("empty field") << "" << "" << "charset" << "";
    }
    void readsContentTypes()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, parameter);
        QFETCH(QString, expected);
        const ContentType type = ContentType::parse(field);
        QCOMPARE(type.value(), value);
        QCOMPARE(type.parameter(parameter), expected);
    }

    // Written parameters read back the same, however long or foreign.
    void writesParametersThatReadBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // expected is the exact written text, or empty where only the piece length and the
        // read-back are checked.
        QTest::newRow("token") << "UTF-8" << "n=UTF-8";
        QTest::newRow("quoted") << "a b\"c" << "n=\"a b\\\"c\"";
        // Non-ASCII switches to the extended form with UTF-8 and an empty language.
        QTest::newRow("non-ASCII") << QStringLiteral("\u00dcberblick.pdf") << "n*=UTF-8''%C3%9Cberblick.pdf";
        // 130 characters cannot fit a 70-character piece, so the value must be written in numbered
        // sections.
        QTest::newRow("long ASCII") << QString(130, 'x') << QString();
        // 50 copies of e-acute are 100 UTF-8 bytes and 300 characters once percent-encoded, which
        // also forces sections.
        QTest::newRow("long non-ASCII") << QString(QStringLiteral("\u00e9")).repeated(50) << QString();
    }
    void writesParametersThatReadBack()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const QString written = ContentType::formatParameter(QStringLiteral("n"), value);
        if (!expected.isEmpty())
            QCOMPARE(written, expected);
        // Sections are joined by a semicolon and a blank, so splitting there yields each piece,
        // and each must stay within 70 characters.
        for (const QString &piece : written.split(QStringLiteral("; ")))
            QVERIFY(piece.size() <= 70);
        // Prefixing a type makes a complete field, which parse must read back to the original
        // value.
        QCOMPARE(ContentType::parse(QString(QStringLiteral("x/y; ") + written)).parameter(u"n"), value);
    }
};

QTEST_GUILESS_MAIN(TestHeaderText)
#include "tst_headertext.moc"
