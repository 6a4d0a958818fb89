// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFiles.h"

#include "platform/system/FWErrors.h"
#include "support/FileTest.h"
#include "support/LogRecorder.h"
#include "support/PrivateMounts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace FolderItemExtension;
using namespace FileTest;

namespace {

// Turns hex text into raw bytes, so each data row can spell out a file byte by byte.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Lists the files named TVXTemp-* in the system temporary folder; tests expect none, so every
// save, whether it succeeds or fails, must remove the temporary file it made.
QStringList tempFilesLeft()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("TVXTemp-*")}, QDir::Files);
}

// Separates paragraphs of the expected failure texts; two in a row leave a blank line between
// paragraphs.
const QString EOL = QStringLiteral("\n");

} // namespace

// Qt Test class: each private slot is a test, and a slot ending in _data supplies the rows that
// the slot of the same name reads with QFETCH.
class TestTextFiles : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, removed when the object is destroyed; tests reuse fixed file
    // names in it, so each row writes its file afresh before reading.
    QTemporaryDir m_dir;

    // Builds a path inside the test folder and passes it through FolderItem, so expected paths
    // have the same form as the paths the saving code reports.
    QString at(const QString &name) const { return FolderItem(m_dir.filePath(name)).path(); }

private Q_SLOTS:
    // Runs once before every other test; without a valid folder, every path from at() would be
    // meaningless.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every mark is written in front of the text and recognised again.
    void markRoundTrip_data()
    {
        QTest::addColumn<QString>("encoding"); // empty: untagged
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("readBack"); // empty: untagged
        // UTF-8 and ISO-8859-1 get no mark when saved, so reading finds none and the encoding
        // comes back unnamed.
        QTest::newRow("UTF-8") << "UTF-8" << QByteArray() << "";
        QTest::newRow("UTF-16BE") << "UTF-16BE" << hex("FEFF") << "UTF-16BE";
        QTest::newRow("UTF-16LE") << "UTF-16LE" << hex("FFFE") << "UTF-16LE";
        // Plain UTF-16 is encoded little-endian, so it gets that mark and reads back with the byte
        // order named.
        QTest::newRow("UTF-16, no order named") << "UTF-16" << hex("FFFE") << "UTF-16LE";
        QTest::newRow("UTF-32BE") << "UTF-32BE" << hex("0000FEFF") << "UTF-32BE";
        QTest::newRow("UTF-32LE") << "UTF-32LE" << hex("FFFE0000") << "UTF-32LE";
        QTest::newRow("ISO-8859-1") << "ISO-8859-1" << QByteArray() << "";
        QTest::newRow("untagged") << "" << QByteArray() << "";
    }
    // Encodes the words, saves them with their tag, checks the file is the mark followed by the
    // bytes, then reads it back without a caller encoding or conversion and expects the mark
    // removed and the encoding named. A clean run also leaves no alert, log line or temporary
    // file.
    void markRoundTrip()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, mark);
        QFETCH(QString, readBack);
        const TextEncoding tag = TextEncoding::fromName(encoding);
        // Each letter is in Latin-1, so every encoding named in the rows can hold these words.
        const QString words = QStringLiteral("Gr\u00FC\u00DFe aus Z\u00FCrich");
        const QByteArray bytes = tag.isNull() ? words.toUtf8() : *tag.encode(words);
        const QString path = at(QStringLiteral("marked.txt"));

        LogRecorder recorder;
        QVERIFY(SaveInfoToFileTVX(FolderItem(path), TaggedText{bytes, tag}).ok());
        QCOMPARE(readFile(path), mark + bytes);

        TaggedText text;
        // The two false flags leave line ends and encoding as found; readingSteps sets them.
        QVERIFY(ReadContentsSmartTVX(FolderItem(path), text, TextEncoding(), false, false).ok());
        QCOMPARE(text.bytes, bytes);
        QCOMPARE(text.encoding.name(), readBack);
        QVERIFY(recorder.alerts().isEmpty());
        QVERIFY(recorder.logLines().isEmpty());
        QVERIFY(tempFilesLeft().isEmpty());
    }

    void recognised_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("markLength");
        // The UTF-32LE mark begins with the UTF-16LE mark FFFE, so the four-byte mark has to be
        // tried first or this file would be taken as UTF-16LE.
        QTest::newRow("UTF-32LE, not UTF-16LE") << hex("FFFE000041000000") << "UTF-32LE" << 4;
        QTest::newRow("UTF-32BE") << hex("0000FEFF00000041") << "UTF-32BE" << 4;
        QTest::newRow("UTF-16LE") << hex("FFFE4100") << "UTF-16LE" << 2;
        // Fewer than four bytes cannot hold a UTF-32LE mark, so FFFE alone or followed by one zero
        // falls back to UTF-16LE.
        QTest::newRow("UTF-16LE mark alone") << hex("FFFE") << "UTF-16LE" << 2;
        QTest::newRow("UTF-16LE mark and one zero") << hex("FFFE00") << "UTF-16LE" << 2;
        QTest::newRow("UTF-16BE") << hex("FEFF0041") << "UTF-16BE" << 2;
        QTest::newRow("UTF-8") << hex("EFBBBF41") << "UTF-8" << 3;
        // Large enough to be read while its buffer is faulted in ahead.
        QByteArray large = hex("EFBBBF");
        // Appends characters cycling through the 75 from '0' onward until the size reaches the
        // bound; none is a zero byte, so only the leading mark decides the encoding.
        for (int i = 0; large.size() < 9 * 1024 * 1024 + 7; ++i)
            large.append(char('0' + i % 75));
        QTest::newRow("UTF-8, large") << large << "UTF-8" << 3;
        // Without a mark, zero bytes decide: a zero first byte gives UTF-16BE and a zero second
        // byte gives UTF-16LE. Nothing is dropped, so the mark length is 0.
        QTest::newRow("no mark, first byte zero") << hex("00410042") << "UTF-16BE" << 0;
        QTest::newRow("no mark, second byte zero") << hex("41004200") << "UTF-16LE" << 0;
        // Three leading zero bytes point to UTF-32BE rather than UTF-16BE.
        QTest::newRow("UTF-32BE without mark") << hex("00000041") << "UTF-32BE" << 0;
        QTest::newRow("UTF-32LE without mark") << hex("41000000FC0000000D0000000A000000") << "UTF-32LE" << 0;
        // Without zero bytes or a mark, or with too few bytes, the encoding stays unnamed.
        QTest::newRow("plain") << QByteArray("ABC") << "" << 0;
        QTest::newRow("one byte") << hex("41") << "" << 0;
        QTest::newRow("empty") << QByteArray() << "" << 0;
    }
    // Checks the stream functions on their own, then the whole-file read, and expects both to
    // split the file at the same place.
    void recognised()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, encoding);
        QFETCH(int, markLength);

        QBuffer stream(&file);
        QVERIFY(stream.open(QIODevice::ReadOnly));
        // Leaving the stream at its end shows that the reader goes back to the start by itself and
        // leaves the position just after the mark.
        stream.seek(file.size());
        QCOMPARE(ReadEncodingBitsTVX(stream).name(), encoding);
        QCOMPARE(stream.pos(), qint64(markLength));
        // The remainder is tagged with the encoding passed in, not the one detected.
        const TaggedText rest = ReadRemainderTVX(stream, TextEncoding::latin1());
        QCOMPARE(rest.bytes, file.mid(markLength));
        QCOMPARE(rest.encoding, TextEncoding::latin1());

        const QString path = at(QStringLiteral("sample.bin"));
        QVERIFY(writeFile(path, file));
        // Starting from non-empty text shows that the read replaces it rather than adding to it.
        TaggedText text = TaggedText::fromString(QStringLiteral("stale"));
        QVERIFY(ReadContentsSmartTVX(FolderItem(path), text, TextEncoding(), false, false).ok());
        QCOMPARE(text.bytes, file.mid(markLength));
        QCOMPARE(text.encoding.name(), encoding);
    }

    void callerEncodingReinterprets_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("bytes");
        // A caller encoding wins over the mark's encoding, but the mark bytes are still removed
        // from the text.
        QTest::newRow("replaces the mark's encoding, mark still dropped") << hex("FFFE4100") << hex("4100");
        // The 0xE9 byte is kept unchanged; only the tag becomes Latin-1.
        QTest::newRow("tags an unmarked file") << QByteArray("caf\xE9") << QByteArray("caf\xE9");
    }
    void callerEncodingReinterprets()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, bytes);
        const QString path = at(QStringLiteral("chosen.txt"));
        QVERIFY(writeFile(path, file));
        TaggedText text;
        QVERIFY(ReadContentsSmartTVX(FolderItem(path), text, TextEncoding::latin1(), false, false).ok());
        QCOMPARE(text.bytes, bytes);
        QCOMPARE(text.encoding, TextEncoding::latin1());
    }

    // Line ends are made LF whole character by whole character; the text is
    // then made UTF-8 on request.
    void readingSteps_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("makeUtf8");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("expectedEncoding");
        // CRLF, a lone CR and LF each become one LF; "d\r\r\n" is a lone CR followed by a CRLF,
        // which gives "d\n\n".
        QTest::newRow("every kind, 8-bit") << "ISO-8859-1" << QByteArray("a\r\nb\rc\nd\r\r\n") << false
                                           << QByteArray("a\nb\nc\nd\n\n") << "ISO-8859-1";
        QTest::newRow("UTF-16LE") << "UTF-16LE" << hex("61000D000A0062000D00") << false << hex("61000A0062000A00")
                                  << "UTF-16LE";
        QTest::newRow("UTF-16BE") << "UTF-16BE" << hex("0061000D000A0062000D") << false << hex("0061000A0062000A")
                                  << "UTF-16BE";
        // A CR unit followed by an LF unit shrinks from eight bytes to the single four-byte LF
        // unit.
        QTest::newRow("UTF-32LE") << "UTF-32LE" << hex("0D0000000A00000061000000") << false
                                  << hex("0A00000061000000") << "UTF-32LE";
        // U+0A0D and U+0D0A hold the bytes of CR and LF but are no line end.
        QTest::newRow("UTF-16LE, characters with CR and LF bytes")
            << "UTF-16LE" << hex("0D0A0A0D") << false << hex("0D0A0A0D") << "UTF-16LE";
        // The whole unit 000D becomes 000A; the trailing odd byte 0D is not a whole unit, so it is
        // kept as it is.
        QTest::newRow("UTF-16BE, half a unit at the end") << "UTF-16BE" << hex("000D0D") << false << hex("000A0D")
                                                          << "UTF-16BE";

        const QString words = QStringLiteral("Gr\u00FC\u00DFe\r\nZ\u00FCrich");
        const QByteArray utf8 = QStringLiteral("Gr\u00FC\u00DFe\nZ\u00FCrich").toUtf8();
        // The mark is removed, the UTF-16LE text is decoded, CRLF becomes LF, and the result is
        // stored as UTF-8 tagged UTF-8.
        QTest::newRow("UTF-16LE with its mark, made UTF-8")
            << "" << hex("FFFE") + *TextEncoding::utf16LE().encode(words) << true << utf8 << "UTF-8";
        QTest::newRow("UTF-8 without a mark, made UTF-8") << "" << words.toUtf8() << true << utf8 << "UTF-8";
        QTest::newRow("in the caller's encoding, made UTF-8")
            << "ISO-8859-1" << *TextEncoding::latin1().encode(words) << true << utf8 << "UTF-8";
        // Valid UTF-8 is kept byte for byte but for its NUL characters; other
        // bytes without a mark are read in the system's 8-bit encoding.
        QTest::newRow("UTF-8 holding NUL, made UTF-8") << "" << QByteArray("ab\0c\r\n\0", 7) << true
                                                       << QByteArray("abc\n") << "UTF-8";
        QTest::newRow("not UTF-8 without a mark, made UTF-8")
            << "" << *TextEncoding::systemDefault().encode(words) << true << utf8 << "UTF-8";
    }
    // The fourth argument set to true asks for line ends to be made LF, and makeUtf8 asks for
    // conversion to UTF-8.
    void readingSteps()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, file);
        QFETCH(bool, makeUtf8);
        QFETCH(QByteArray, expected);
        QFETCH(QString, expectedEncoding);
        const QString path = at(QStringLiteral("lines.txt"));
        QVERIFY(writeFile(path, file));
        TaggedText text;
        QVERIFY(ReadContentsSmartTVX(FolderItem(path), text, TextEncoding::fromName(encoding), true, makeUtf8).ok());
        QCOMPARE(text.bytes, expected);
        QCOMPARE(text.encoding.name(), expectedEncoding);
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << "missing.txt";
        QTest::newRow("folder") << ".";
        QTest::newRow("nil") << "";
    }
    // The reader logs its failure and answers it; the caller shows it.
    void unreadableFile()
    {
        QFETCH(QString, path);
        // The nil row uses a default FolderItem instead of a path in the test folder.
        const FolderItem file = path.isEmpty() ? FolderItem() : FolderItem(at(path));
        LogRecorder recorder;
        TaggedText text = TaggedText::fromString(QStringLiteral("stale"));
        const Failure failure = ReadContentsSmartTVX(file, text, TextEncoding::utf8(), true, true);
        QVERIFY(failure.failed());
        // On failure the stale input is reset to an empty TaggedText, so no old content is
        // mistaken for the file.
        QCOMPARE(text, TaggedText());
        const QString expected = QLatin1String("The chosen file cannot be read.") + EOL + EOL
            + "ReadContentsSmartTVX() failed as the file was not found or readable.";
        QCOMPARE(failure.text(), expected);
        // The failure is logged exactly once, with the same text that is returned.
        QCOMPARE(recorder.logLines(), QStringList{expected});
        QVERIFY(recorder.alerts().isEmpty());
    }

    // A file-size limit makes the write fail the same way for every user.
    void writeError()
    {
        const QString path = at(QStringLiteral("limited.txt"));
        QVERIFY(writeFile(path, "old content"));

        struct rlimit previous = {};
        // Saves the current limit and SIGXFSZ handler so the scope guard can restore both, even
        // when a QCOMPARE returns early.
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
        // process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        });
        struct rlimit limited = previous;
        // Only the soft limit is lowered; 16 bytes is well below the 100 characters being saved.
        limited.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);

        LogRecorder recorder;
        const Failure failure =
            SaveInfoToFileTVX(FolderItem(path), TaggedText::fromString(QString(100, QLatin1Char('x'))));
        // Lifts the limit at once, so the checks that follow run unrestricted; the guard restores
        // it again at scope exit.
        setrlimit(RLIMIT_FSIZE, &previous);
        const QString expected = QLatin1String("There was en error writing to the destination file.") + EOL + EOL
            + "Error Number: " + QString::number(EFBIG) + EOL + "Error Message: " + qt_error_string(EFBIG);
        QCOMPARE(failure.text(), expected);
        QVERIFY(recorder.alerts().isEmpty());
        QVERIFY(recorder.logLines().isEmpty());
        // The failed write leaves the destination untouched and removes its temporary file.
        QCOMPARE(readFile(path), QByteArray("old content"));
        QVERIFY(tempFilesLeft().isEmpty());
    }

    void replacementFailure()
    {
        // The parent folder does not exist, so replacing the destination fails, and the message
        // must end with the destination path.
        const FolderItem target(at(QStringLiteral("missing-folder/out.txt")));
        LogRecorder recorder;
        const Failure failure = SaveInfoToFileTVX(target, TaggedText::fromString(QStringLiteral("text")));
        QVERIFY(failure.failed());
        QVERIFY(failure.text().startsWith(QLatin1String("Failed to copy temporary file to destination file.")));
        QVERIFY(failure.text().endsWith(QLatin1String("To: ") + target.path()));
        QVERIFY(recorder.alerts().isEmpty());
        QVERIFY(tempFilesLeft().isEmpty());
    }

    void noTemporaryFolder()
    {
        const QByteArray previous = qgetenv("TMPDIR");
        // The guard puts TMPDIR back for the tests that follow.
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", previous); });
        qputenv("TMPDIR", QFile::encodeName(at(QStringLiteral("no-such-folder"))));
        const QString path = at(QStringLiteral("never.txt"));
        LogRecorder recorder;
        const Failure failure = SaveInfoToFileTVX(FolderItem(path), TaggedText::fromString(QStringLiteral("text")));
        const QString expected =
            QLatin1String("Failed to save out file content as the temporary folder could not be found.") + EOL + EOL
            + "Please report this error to us.";
        QCOMPARE(failure.text(), expected);
        QVERIFY(recorder.alerts().isEmpty());
        QVERIFY(recorder.logLines().isEmpty());
        // With no temporary folder, the destination file is never created.
        QVERIFY(!QFileInfo::exists(path));
    }

    // A temporary folder that is there but takes no file is told as it is.
    void readOnlyTemporaryFolder()
    {
        const QString temporary = at(QStringLiteral("read-only-temporary"));
        QVERIFY(QDir().mkpath(temporary));
        const QString path = at(QStringLiteral("log.txt"));
        // Runs in a child process, so the private mount namespace and the TMPDIR change never
        // reach the test process; the child returns the failure text as UTF-8 bytes.
        const PrivateMounts::ChildResult child = PrivateMounts::runInChild([&]() -> QByteArray {
            // If a private namespace, a 1 << 20 byte tmpfs or a read-only remount is not
            // available, the child returns the skip marker and the parent skips the test.
            if (!PrivateMounts::enterOwnMountNamespace() || !PrivateMounts::mountTmpfs(temporary, 1 << 20)
                || !PrivateMounts::remountReadOnly(temporary))
                return PrivateMounts::skipMarker();
            qputenv("TMPDIR", QFile::encodeName(temporary));
            return SaveInfoToFileTVX(FolderItem(path), TaggedText::fromString(QStringLiteral("text"))).text().toUtf8();
        });
        if (child.output == PrivateMounts::skipMarker())
            QSKIP(child.output.constData());
        // The expected text ends with the temporary folder that refused the file.
        const QString expected = QLatin1String("Failed to save out file content as no temporary file could be made.")
            + EOL + EOL + "Read-only file system (Code -30)." + EOL + EOL
            + "The destination disk or folder can only be read, not written to." + EOL + EOL + temporary;
        QCOMPARE(QString::fromUtf8(child.output), expected);
        QVERIFY(!QFileInfo::exists(path));
    }

    // Marks are written one after another into one buffer: UTF-32LE adds four bytes, while UTF-8
    // and untagged text add none, so the buffer holds only FFFE0000.
    void markWriterOnStream()
    {
        QByteArray bytes;
        QBuffer stream(&bytes);
        QVERIFY(stream.open(QIODevice::WriteOnly));
        WriteEncodingBitsTVX(stream, TaggedText{QByteArray(), TextEncoding::utf32LE()});
        WriteEncodingBitsTVX(stream, TaggedText{QByteArray(), TextEncoding::utf8()});
        WriteEncodingBitsTVX(stream, TaggedText::untagged("x"));
        QCOMPARE(bytes, hex("FFFE0000"));
        stream.close();
        // Reopened read-only, the buffer cannot take a mark, and the writer must throw
        // IOException.
        QVERIFY(stream.open(QIODevice::ReadOnly));
        QVERIFY_THROWS_EXCEPTION(IOException,
                                 WriteEncodingBitsTVX(stream, TaggedText{QByteArray(), TextEncoding::utf16BE()}));
    }
};

// Generates main() with a QCoreApplication and no GUI; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTextFiles)
#include "tst_textfiles.moc"
