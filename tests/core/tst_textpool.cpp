// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextPool.h"

#include <QTest>

#include <optional>

class TestTextPool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("Ready");
        QTest::newRow("non-ascii") << QByteArray("Zo\xc3\xab M\xc3\xbcller \xe6\x9d\xb1\xe4\xba\xac");
        QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x93\xa7 mail");
        QTest::newRow("invalid") << QByteArray("ab\xff\xc3(");
        QTest::newRow("pooled length") << QByteArray(TextPool::kMaxPooledBytes, 'x');
        QTest::newRow("past pooled length") << QByteArray(TextPool::kMaxPooledBytes + 1, 'x');
        QTest::newRow("cut sequence at the end") << QByteArray("abc\xe6\x9d");
        // A value's U+FEFF is a character; the file's own mark is gone
        // before values are cut out.
        QTest::newRow("byte-order mark first") << QByteArray("\xef\xbb\xbf" "a");
        QTest::newRow("byte-order mark alone") << QByteArray("\xef\xbb\xbf");
        QTest::newRow("two byte-order marks first") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "b");
        // Past the pooled length the text goes through the block's decoders.
        QTest::newRow("byte-order mark first, long") << QByteArray("\xef\xbb\xbf") + QByteArray(TextPool::kMaxPooledBytes, 'x');
        QTest::newRow("byte-order mark first, long, not ASCII")
            << QByteArray("\xef\xbb\xbf") + QByteArray(TextPool::kMaxPooledBytes, 'x') + "\xc3\xa9";
        QTest::newRow("byte-order mark first, long, invalid")
            << QByteArray("\xef\xbb\xbf") + QByteArray(TextPool::kMaxPooledBytes, 'x') + "\xff";
        QTest::newRow("long, not ASCII") << QByteArray(TextPool::kMaxPooledBytes, 'x') + "\xc3\xa9\xff\xef\xbb\xbf";
    }
    void readsAsUtf8()
    {
        QFETCH(QByteArray, bytes);
        TextPool pool;
        // QString::fromUtf8 drops a U+FEFF that comes first.
        QString expected = QString::fromUtf8(bytes);
        if (bytes.startsWith("\xef\xbb\xbf"))
            expected.prepend(QChar(0xFEFF));
        // Twice: the repeat comes from the pool.
        QCOMPARE(pool.text(bytes.constData(), bytes.size()), expected);
        QCOMPARE(pool.text(bytes.constData(), bytes.size()), expected);
    }

    // Texts too long to pool are decoded into blocks by a decoder of their
    // own for the common sequences: every byte sequence up to four bytes,
    // well formed or not, reads as QString::fromUtf8 reads it.
    void longTextsReadAsUtf8()
    {
        const QByteArray leads = [] {
            QByteArray bytes;
            for (int byte = 0x7E; byte <= 0xFF; ++byte)
                bytes.append(char(byte));
            return bytes;
        }();
        const QByteArray seconds("\x41\x7f\x80\x8f\x90\x9f\xa0\xb6\xb7\xbf\xc0");
        const QByteArray thirds("\x41\x80\x8f\x90\xbe\xbf\xc3");
        const QByteArray fourths("\x41\x80\xbf");
        TextPool pool;
        const QByteArray before(TextPool::kMaxPooledBytes, 'p');
        for (const char lead : leads) {
            for (const char second : seconds) {
                for (const char third : thirds) {
                    for (const char fourth : fourths) {
                        const QByteArray bytes = before + lead + second + third + fourth + "\xc3\xa9";
                        const QString text = pool.text(bytes.constData(), bytes.size());
                        if (text != QString::fromUtf8(bytes))
                            QFAIL(qPrintable(QStringLiteral("%1 reads as %2").arg(QString::fromLatin1(bytes.toHex(' ')),
                                                                                   QString::fromLatin1(text.toUtf8().toHex(' ')))));
                    }
                }
            }
        }
        // A sequence cut by the text's end.
        for (const QByteArray &cut : {QByteArray("\xc3"), QByteArray("\xe2\x82"), QByteArray("\xf0\x9f\x93")}) {
            const QByteArray bytes = before + cut;
            QCOMPARE(pool.text(bytes.constData(), bytes.size()), QString::fromUtf8(bytes));
        }
    }

    void repeatsShareOneString()
    {
        TextPool pool;
        const QString first = pool.text("Bounced", 7);
        const QString other = pool.text("Bounce", 6);
        const QString again = pool.text("Bounced!", 7);
        QCOMPARE(again, first);
        QCOMPARE(other, QStringLiteral("Bounce"));
        QVERIFY(again.constData() == first.constData());
        QCOMPARE(pool.size(), 2);
        const QByteArray longText(TextPool::kMaxPooledBytes + 1, 'y');
        QVERIFY(pool.text(longText.constData(), longText.size()).constData()
                != pool.text(longText.constData(), longText.size()).constData());
    }

    // Texts of one length that differ in a single byte, wherever it lies,
    // are different texts, pooled apart.
    void oneByteApartIsAnotherText()
    {
        TextPool pool;
        for (qsizetype length = 1; length <= TextPool::kMaxPooledBytes; ++length) {
            const QByteArray base(length, 'k');
            QCOMPARE(pool.text(base.constData(), length), QString::fromLatin1(base));
            for (qsizetype at = 0; at < length; ++at) {
                QByteArray changed = base;
                changed[at] = 'q';
                QCOMPARE(pool.text(changed.constData(), length), QString::fromLatin1(changed));
            }
            QCOMPARE(pool.text(base.constData(), length), QString::fromLatin1(base));
        }
    }

    // Past its bound the pool stops taking texts but keeps answering every
    // text right, pooled or not.
    void staysBoundedAndRight()
    {
        TextPool pool;
        const qsizetype count = TextPool::kMaxTexts + 500;
        for (qsizetype i = 0; i < count; ++i) {
            const QByteArray bytes = "v" + QByteArray::number(i);
            // Each text twice, so the pool finds that they repeat.
            for (int time = 0; time < 2; ++time)
                QCOMPARE(pool.text(bytes.constData(), bytes.size()), QString::fromLatin1(bytes));
        }
        QVERIFY(pool.pooling());
        QCOMPARE(pool.size(), TextPool::kMaxTexts);
        for (qsizetype i = 0; i < count; i += 97) {
            const QByteArray bytes = "v" + QByteArray::number(i);
            QCOMPARE(pool.text(bytes.constData(), bytes.size()), QString::fromLatin1(bytes));
        }
    }

    // Texts that never repeat end the pooling; the answers stay right.
    void uniqueTextsEndThePooling()
    {
        TextPool pool;
        for (int i = 0; i < 10000; ++i) {
            const QByteArray bytes = "customer since " + QByteArray::number(i) + "\xc3\xa9";
            QCOMPARE(pool.text(bytes.constData(), bytes.size()), QString::fromUtf8(bytes));
        }
        QVERIFY(!pool.pooling());
        QCOMPARE(pool.text("Sent", 4), QStringLiteral("Sent"));
    }

    // A text handed out counts its holders alone once its pool is gone, as
    // any copied string does: nothing the pool held keeps its memory, and
    // the last holder changes it in place. Also for a pool that moved, as
    // the pools of a table do while it grows, and one that gave up pooling.
    void textsCountTheirHoldersAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 0: the pool stays; 1: moved into a new pool; 2: moved over another.
        QTest::addColumn<int>("move");
        QTest::addColumn<bool>("stopped");
        const QByteArray longText = "a text past the pooled length, caf\xc3\xa9, kept in a block";
        QTest::newRow("pooled") << QByteArray("Ready") << 0 << false;
        QTest::newRow("pooled, pool moved") << QByteArray("Ready") << 1 << false;
        QTest::newRow("pooled, pool moved over another") << QByteArray("Ready") << 2 << false;
        QTest::newRow("pooled, then pooling ended") << QByteArray("Ready") << 0 << true;
        QTest::newRow("in a block") << longText << 0 << false;
        QTest::newRow("in a block, pool moved") << longText << 1 << false;
        QTest::newRow("in a block, pool moved over another") << longText << 2 << false;
    }
    void textsCountTheirHoldersAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, move);
        QFETCH(bool, stopped);
        QString kept;
        {
            TextPool first;
            QList<QString> others;
            for (int i = 0; i < 3; ++i)
                others.append(first.text(bytes.constData(), bytes.size()));
            std::optional<TextPool> second;
            if (move == 1) {
                second.emplace(std::move(first));
            } else if (move == 2) {
                second.emplace();
                others.append(second->text(bytes.constData(), bytes.size()));
                *second = std::move(first);
            }
            TextPool &pool = second ? *second : first;
            kept = pool.text(bytes.constData(), bytes.size());
            if (stopped) {
                for (int i = 0; i < 5000; ++i) {
                    const QByteArray unique = "unique " + QByteArray::number(i);
                    others.append(pool.text(unique.constData(), unique.size()));
                }
                QVERIFY(!pool.pooling());
            }
        }
        QCOMPARE(kept, QString::fromUtf8(bytes));
        QVERIFY(kept.isDetached());
        const QChar *before = kept.constData();
        kept[0] = u'X';
        QCOMPARE(kept.constData(), before);
        QCOMPARE(kept, QStringLiteral("X") + QString::fromUtf8(bytes).mid(1));
    }

    // The texts that are not shared share blocks of memory: each outlives
    // the pool and the other texts of its block, ends in a NUL as any
    // QString's data does, and changes alone.
    void unsharedTextsStandAlone()
    {
        const auto expected = [](int i) {
            return QString::fromUtf8("address " + QByteArray::number(i) + "@example.com, caf\xc3\xa9, past the pooled length");
        };
        QList<QString> texts;
        {
            TextPool pool;
            // More than a block's worth.
            for (int i = 0; i < 2 * TextPool::kBlockUnits / 40; ++i) {
                const QByteArray bytes = expected(i).toUtf8();
                texts.append(pool.text(bytes.constData(), bytes.size()));
            }
        }
        QString first = texts.first();
        QString middle = texts.at(texts.size() / 2);
        const QString next = texts.at(texts.size() / 2 + 1);
        const QString last = texts.last();
        const qsizetype count = texts.size();
        texts.clear();
        QCOMPARE(first, expected(0));
        QCOMPARE(first.utf16()[first.size()], u'\0');
        QCOMPARE(last, expected(int(count - 1)));
        QCOMPARE(last.utf16()[last.size()], u'\0');
        // The only text left of its block: it may grow into the room the
        // others left.
        first.append(QStringLiteral(" and on"));
        first[0] = u'A';
        QCOMPARE(first, QStringLiteral("A") + expected(0).mid(1) + QStringLiteral(" and on"));
        // Its neighbour in the block stays as it was.
        middle.append(QStringLiteral(" and on"));
        middle[0] = u'A';
        QCOMPARE(next, expected(int(count / 2 + 1)));
        QCOMPARE(middle, QStringLiteral("A") + expected(int(count / 2)).mid(1) + QStringLiteral(" and on"));
        QCOMPARE(last, expected(int(count - 1)));
    }
};

QTEST_GUILESS_MAIN(TestTextPool)
#include "tst_textpool.moc"
