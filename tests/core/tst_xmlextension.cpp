// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLData.h"
#include "core/XMLExtension.h"

#include "platform/filesystem/PosixFiles.h"
#include "support/LogRecorder.h"
#include "support/PrivateMounts.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <new>

#include <csignal>
#include <sys/resource.h>

using namespace XMLExtension;

namespace {

const QString kDefault = QStringLiteral("default");

QStringList temporaryFolderEntries()
{
    // Hidden and system files are listed too, so that any temporary file a save leaves behind
    // shows up in the comparison.
    return QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList temporaryNamesIn(const QString &folder)
{
    // Temporary files are recognized by the "TVXTemp-" prefix, which the pattern built later also
    // expects.
    return QDir(folder).entryList({QStringLiteral("TVXTemp-*")}, QDir::Files | QDir::Hidden);
}

// A document of about 200 KB, more than the small disks below hold.
void fillDocument(pugi::xml_document &document)
{
    // The 200 KB of text is larger than the 64 KB disks mounted in the child process.
    pugi::xml_node root = document.append_child("QMMessageDocument");
    SetString(root, QStringLiteral("MessagePlainText"), QString(200 * 1024, QLatin1Char('x')), false);
}

// The XML library's memory refused while it lives, as a full address space
// refuses it; what the library already holds is given back as usual.
class RefusedTreeMemory
{
public:
    // The current allocation function is kept so the destructor can put it back. Deallocation is
    // left unchanged, so memory taken before the refusal is freed normally.
    RefusedTreeMemory() : m_allocate(pugi::get_memory_allocation_function())
    {
        // The counter is reset for each instance, so a later check counts only the refusals of the
        // current test.
        refusals = 0;
        pugi::set_memory_management_functions(&refuse, pugi::get_memory_deallocation_function());
    }
    ~RefusedTreeMemory()
    {
        pugi::set_memory_management_functions(m_allocate, pugi::get_memory_deallocation_function());
    }
    RefusedTreeMemory(const RefusedTreeMemory &) = delete;
    RefusedTreeMemory &operator=(const RefusedTreeMemory &) = delete;

    static inline int refusals = 0;

private:
    static void *refuse(size_t)
    {
        // Every request is counted and refused, so no allocation made by the library succeeds
        // while this object exists.
        ++refusals;
        return nullptr;
    }

    pugi::allocation_function m_allocate;
};

using TreeWrite = std::function<void(pugi::xml_node)>;

} // namespace

// Registering the type lets a std::function travel in a test data column.
Q_DECLARE_METATYPE(TreeWrite)

class TestXMLExtension : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Stored numbers must not follow the user's decimal comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void valuesReadBackThroughASavedFile()
    {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("QMMessageDocument");
        // The text mixes XML special characters, percent and plus signs, letters beyond ASCII
        // including one outside the basic plane, a tab and all three line endings; it must read
        // back unchanged both raw and URL-encoded.
        const QString awkward = QStringLiteral("a b & c <d> \"e\" 'f' % + é ü 中 😀\ttab\r\nline\rend\n");
        // The value has a fraction of a second, which the German default locale set above would
        // write with a decimal comma.
        const FWDate date = FWDate::fromTotalSeconds(3600000000.25);
        SetString(root, QStringLiteral("Raw"), awkward, false);
        SetString(root, QStringLiteral("Encoded"), awkward, true);
        SetString(root, QStringLiteral("Blanks"), QStringLiteral("  "), false);
        // An empty string still writes an element. It then counts for HasValue but reads back as
        // the default, just as an empty element does when parsed.
        SetString(root, QStringLiteral("Empty"), QString(), true);
        SetURLEncodedBytes(root, QStringLiteral("Data"), QByteArray("\x00\x01\xFF<", 4));
        SetInteger(root, QStringLiteral("Negative"), -42);
        SetInteger(root, QStringLiteral("Lowest"), std::numeric_limits<qint32>::min());
        SetDate(root, QStringLiteral("Date"), date);
        // A whole number of seconds is written without a fraction, as "86400".
        SetDate(root, QStringLiteral("WholeDate"), FWDate::fromTotalSeconds(86400));
        // No date writes no element, so HasValue is false afterwards.
        SetDate(root, QStringLiteral("NoDate"), std::nullopt);
        SetColor(root, QStringLiteral("Colour"), QColor(0x12, 0x34, 0x56));
        SetBoolean(root, QStringLiteral("Yes"), true);
        SetBoolean(root, QStringLiteral("No"), false);
        SetArray(root, QStringLiteral("Encoded_Items"), QStringLiteral("Item"),
                 {QStringLiteral("x y"), QString(), awkward}, true);
        SetArray(root, QStringLiteral("Items"), QStringLiteral("Item"), {QStringLiteral("a"), QString()}, false);
        // An empty list writes no element at all.
        SetArray(root, QStringLiteral("NoItems"), QStringLiteral("Item"), {}, true);

        QTemporaryDir dir;
        FolderItem target(dir.filePath(QStringLiteral("Mailing.qmmsg")));
        LogRecorder recorder;
        // ok() is true only when the file was saved, and a successful save raises no alert.
        QVERIFY(ApplyXMLFile(&document, target, QStringLiteral("QMms"), QStringLiteral("QMap")).ok());
        QVERIFY(recorder.alerts().isEmpty());

        const XMLData view = XMLData::CreateFromFile(target);
        QVERIFY(recorder.alerts().isEmpty());
        QCOMPARE(view.GetElementName(), QStringLiteral("QMMessageDocument"));
        QCOMPARE(view.GetRawString(QStringLiteral("Raw"), kDefault), awkward);
        QCOMPARE(view.GetURLDecodedString(QStringLiteral("Encoded"), kDefault, false), awkward);
        // The URL-encoded form holds no space characters, so the encoding is really applied to
        // what is stored.
        QVERIFY(!view.GetRawString(QStringLiteral("Encoded"), kDefault).contains(QLatin1Char(' ')));
        QCOMPARE(view.GetRawString(QStringLiteral("Blanks"), kDefault), QStringLiteral("  "));
        QVERIFY(view.HasValue(QStringLiteral("Empty")));
        QCOMPARE(view.GetRawString(QStringLiteral("Empty"), kDefault), kDefault);
        QCOMPARE(view.GetURLDecodedBytes(QStringLiteral("Data"), {}), QByteArray("\x00\x01\xFF<", 4));
        QCOMPARE(view.GetRawString(QStringLiteral("Negative"), kDefault), QStringLiteral("-42"));
        QCOMPARE(view.GetInteger(QStringLiteral("Negative"), 0), -42);
        QCOMPARE(view.GetInteger(QStringLiteral("Lowest"), 0), std::numeric_limits<qint32>::min());
        QCOMPARE(view.GetDate(QStringLiteral("Date"), std::nullopt)->TotalSeconds(), date.TotalSeconds());
        QCOMPARE(view.GetRawString(QStringLiteral("WholeDate"), kDefault), QStringLiteral("86400"));
        QVERIFY(!view.HasValue(QStringLiteral("NoDate")));
        QVERIFY(!view.GetDate(QStringLiteral("NoDate"), std::nullopt));
        QCOMPARE(view.GetColor(QStringLiteral("Colour"), Qt::red), QColor(0x12, 0x34, 0x56));
        QCOMPARE(view.GetRawString(QStringLiteral("Yes"), kDefault), QStringLiteral("True"));
        QCOMPARE(view.GetRawString(QStringLiteral("No"), kDefault), QStringLiteral("False"));
        QCOMPARE(view.GetBoolean(QStringLiteral("Yes"), false), true);
        QCOMPARE(view.GetBoolean(QStringLiteral("No"), true), false);
        QCOMPARE(view.GetArray(QStringLiteral("Encoded_Items"), QStringLiteral("Item"), true, false),
                 (QStringList{QStringLiteral("x y"), QString(), awkward}));
        QCOMPARE(view.GetArray(QStringLiteral("Items"), QStringLiteral("Item"), false, false),
                 (QStringList{QStringLiteral("a"), QString()}));
        QVERIFY(!view.HasValue(QStringLiteral("NoItems")));
        QVERIFY(view.GetArray(QStringLiteral("NoItems"), QStringLiteral("Item"), true, false).isEmpty());
    }

    void writersAppendAndNeverReplace()
    {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("r");
        // Writing the same name twice appends a second element instead of replacing the first;
        // reading a single value then gives the first.
        SetInteger(root, QStringLiteral("n"), 1);
        SetInteger(root, QStringLiteral("n"), 2);
        const XMLData view(root);
        QCOMPARE(view.GetRawStrings(QStringLiteral("n")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(view.GetInteger(QStringLiteral("n"), 0), 1);
    }

    // The library answers a lack of memory with a node or value that is not
    // there; a writer that let it pass would leave a shortened tree.
    void writersThrowWhatFindsNoRoom_data()
    {
        QTest::addColumn<TreeWrite>("write");
        // Enough appends that the library must ask for memory beyond what the new document already
        // holds.
        const int beyondABlock = 10000;
        QTest::newRow("elements") << TreeWrite([](pugi::xml_node root) {
            for (int n = 0; n < beyondABlock; ++n)
                appendElement(root, "a");
        });
        // Long names and values test the writers' handling of text as well as of new nodes.
        QTest::newRow("a long name") << TreeWrite(
            [](pugi::xml_node root) { appendElement(root, QByteArray(64 * 1024, 'n').constData()); });
        QTest::newRow("a long value") << TreeWrite([](pugi::xml_node root) {
            SetString(root, QStringLiteral("Text"), QString(64 * 1024, QLatin1Char('v')), false);
        });
        QTest::newRow("list items") << TreeWrite([](pugi::xml_node root) {
            SetArray(root, QStringLiteral("Items"), QStringLiteral("Item"),
                     QStringList(beyondABlock, QStringLiteral("x")), false);
        });
    }

    void writersThrowWhatFindsNoRoom()
    {
        QFETCH(TreeWrite, write);
        pugi::xml_document document;
        // The root is created before memory is refused, so only the write under test meets the
        // refusal.
        const pugi::xml_node root = appendElement(document, "r");
        const RefusedTreeMemory refused;
        // The writer must throw std::bad_alloc instead of carrying on with a node or value that is
        // not there.
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, write(root));
        // A positive count shows that the exception came from a refused allocation.
        QVERIFY(RefusedTreeMemory::refusals > 0);
    }

    void savingReplacesTheTargetAndLeavesNoTemporaryFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("List.qmal"));
        QVERIFY(writeFile(path, "old content"));
        // The temporary folder is listed before saving, so the test can show that the save leaves
        // nothing behind in it.
        const QStringList before = temporaryFolderEntries();

        pugi::xml_document document;
        SetString(document.append_child("QMAddressListDocument"), QStringLiteral("Name"), QStringLiteral("New"),
                  false);
        FolderItem target(path);
        // Empty strings are accepted for the last two arguments.
        QVERIFY(ApplyXMLFile(&document, target, QString(), QString()).ok());
        // After the save, the target still names the same path.
        QCOMPARE(target, FolderItem(path));
        QCOMPARE(XMLData::CreateFromFile(target).GetRawString(QStringLiteral("Name"), kDefault),
                 QStringLiteral("New"));
        // Only the document itself is left in its folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("List.qmal")});
        QCOMPARE(temporaryFolderEntries(), before);
    }

    void savingFailures_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<QString>("temporaryFolder");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("no document") << false << QString() << " to be saved as the source XML was null.";
        QTest::newRow("no temporary folder")
            << true << "/nonexistent-folder" << " to be saved as a temporary file could not be specified.";
        // Nobody, not even root, creates a file there.
        QTest::newRow("temporary folder not writable")
            << true << "/proc" << " to be saved as a temporary file could not be specified.";
    }
    void savingFailures()
    {
        QFETCH(bool, withDocument);
        QFETCH(QString, temporaryFolder);
        QFETCH(QString, sentence);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Mailing.qmmsg"));
        QVERIFY(writeFile(path, "old content"));

        pugi::xml_document document;
        document.append_child("r");
        // TMPDIR is set only when a row gives a folder. The scope guard restores the saved value
        // even when a check fails.
        const QByteArray savedTemporaryFolder = qgetenv("TMPDIR");
        if (!temporaryFolder.isEmpty())
            qputenv("TMPDIR", temporaryFolder.toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", savedTemporaryFolder); });

        // The message is the quoted file name, then the row's sentence, then a request to report
        // the error.
        const QString expected = QStringLiteral("\"Mailing.qmmsg\"") + sentence
                                 + QStringLiteral("\n\nPlease inform us of this error.");
        // The caller is told; the save itself neither shows nor logs it.
        LogRecorder recorder;
        FolderItem target(path);
        const Failure failure = ApplyXMLFile(withDocument ? &document : nullptr, target);
        QCOMPARE(failure.text(), expected);
        QVERIFY(recorder.alerts().isEmpty());
        QVERIFY(recorder.logLines().isEmpty());
        QCOMPARE(target, FolderItem(path));
        // A failed save leaves the old file with its old content.
        QCOMPARE(fileContents(path), QByteArray("old content"));
    }

    // Real file-system failures, each in a child process with disks of its
    // own: the user is told what happened, the old file stays whole and no
    // temporary file is left, beside the document or in the temporary folder.
    void savingFailsForTheFileSystem_data()
    {
        QTest::addColumn<QString>("situation");
        // Each situation names the setup the child performs; the expected text is matched after
        // the placeholders are replaced.
        QTest::addColumn<QString>("expected"); // XDOCX, XTEMPX and XTEMPFILEX stand for paths
        const QString readOnly = QStringLiteral("Read-only file system (Code -30).\n\n"
                                                "The destination disk or folder can only be read, not written to.");
        const QString full = QStringLiteral("No space left on disk (Code -34).\n\nThe destination disk was full.");
        QTest::newRow("read-only folder")
            << "read-only folder"
            << "Failed to delete pre-existing destination file.\n\n" + readOnly + "\n\nXDOCX";
        QTest::newRow("full disk at the document")
            << "full disk at the document"
            << "Failed to copy temporary file to destination file.\n\n" + full + "\n\nFrom: XTEMPFILEX\nTo: XDOCX";
        QTest::newRow("document's disk without room for a name")
            << "document's disk without room for a name"
            << "Failed to copy temporary file to destination file.\n\n" + full + "\n\nFrom: XTEMPFILEX\nTo: XDOCX";
        QTest::newRow("full temporary folder")
            << "full temporary folder"
            << "\"Mailing.qmmsg\" could not be saved as its temporary copy could not be written.\n\n" + full
                   + "\n\nXTEMPFILEX";
        QTest::newRow("temporary folder without room for a name")
            << "temporary folder without room for a name"
            << "\"Mailing.qmmsg\" to be saved as a temporary file could not be specified.\n\n" + full + "\n\nXTEMPX";
        QTest::newRow("read-only temporary folder")
            << "read-only temporary folder"
            << "\"Mailing.qmmsg\" to be saved as a temporary file could not be specified.\n\n" + readOnly
                   + "\n\nXTEMPX";
        QTest::newRow("file-size limit")
            << "file-size limit"
            << "\"Mailing.qmmsg\" could not be saved as its temporary copy could not be written.\n\n"
               "File too large (Code -27).\n\nThe file would be larger than this system allows (a limit on file "
               "sizes, or the disk's own limit).\n\nXTEMPFILEX";
    }
    void savingFailsForTheFileSystem()
    {
        QFETCH(QString, situation);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString documents = dir.filePath(QStringLiteral("documents"));
        const QString temporary = dir.filePath(QStringLiteral("temporary"));
        QVERIFY(QDir().mkpath(documents) && QDir().mkpath(temporary));
        const QString path = documents + QStringLiteral("/Mailing.qmmsg");

        // The lambda runs in a child process. Its returned bytes come back as child.output and the
        // signal that ended the process as child.signal, so mounts and limits made there never
        // reach the test process.
        const PrivateMounts::ChildResult child = PrivateMounts::runInChild([&]() -> QByteArray {
            // Every situation except the file-size limit needs the child's own mount namespace;
            // when that cannot be had, the row is skipped.
            if (situation != QLatin1String("file-size limit") && !PrivateMounts::enterOwnMountNamespace())
                return PrivateMounts::skipMarker();
            // A 64 KB disk cannot hold the 200 KB document, while a 1 MB disk can. The extra last
            // argument is given only in the two rows named for having no room for a name.
            if ((situation == QLatin1String("full disk at the document")
                 && !PrivateMounts::mountTmpfs(documents, 64 * 1024))
                || (situation == QLatin1String("read-only folder") && !PrivateMounts::mountTmpfs(documents, 1 << 20))
                || (situation == QLatin1String("document's disk without room for a name")
                    && !PrivateMounts::mountTmpfs(documents, 1 << 20, 2))
                || (situation == QLatin1String("full temporary folder")
                    && !PrivateMounts::mountTmpfs(temporary, 64 * 1024))
                || (situation == QLatin1String("temporary folder without room for a name")
                    && !PrivateMounts::mountTmpfs(temporary, 1 << 20, 1))
                || (situation == QLatin1String("read-only temporary folder")
                    && !PrivateMounts::mountTmpfs(temporary, 1 << 20)))
                return PrivateMounts::skipMarker();
            // The old file is written after the mounts, so it lives on the new disk.
            if (!writeFile(path, "old content"))
                return "the old file could not be written";
            // The disk becomes read-only only after the old file is on it.
            if ((situation == QLatin1String("read-only folder") && !PrivateMounts::remountReadOnly(documents))
                || (situation == QLatin1String("read-only temporary folder")
                    && !PrivateMounts::remountReadOnly(temporary)))
                return PrivateMounts::skipMarker();
            // TMPDIR points at the temporary folder, so the temporary copy is made there.
            qputenv("TMPDIR", temporary.toUtf8());
            if (situation == QLatin1String("file-size limit")) {
                // As start-up does; the limit then fails the write instead
                // of ending the process.
                PosixFiles::ignoreFileSizeLimitSignal();
                // A 64 KB soft and hard limit is below the 200 KB document, so writing it must
                // fail.
                const rlimit limit{64 * 1024, 64 * 1024};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            pugi::xml_document document;
            fillDocument(document);
            LogRecorder recorder;
            FolderItem target(path);
            const Failure failure = ApplyXMLFile(&document, target);
            // The answer holds the outcome, the document's contents and the temporary files left
            // in each folder, followed by the failure text, alerts and log lines. The parts are
            // joined with NUL because the texts contain newlines but no NUL.
            QStringList answer{failure.ok() ? QStringLiteral("saved") : QStringLiteral("failed"),
                               QString::fromUtf8(fileContents(path)),
                               temporaryNamesIn(documents).join(QLatin1Char(',')),
                               temporaryNamesIn(temporary).join(QLatin1Char(','))};
            if (failure.failed())
                answer += failure.text();
            answer += recorder.alerts();
            answer += recorder.logLines();
            return answer.join(QChar(0)).toUtf8();
        });
        // A signal means the child process was ended, for example by the file-size limit, instead
        // of the save failing normally.
        QVERIFY2(child.signal == 0, qPrintable(QStringLiteral("the save ended the process by signal %1").arg(child.signal)));
        if (child.output == PrivateMounts::skipMarker())
            QSKIP(child.output.constData());
        const QStringList answer = QString::fromUtf8(child.output).split(QChar(0));
        // Exactly five parts means there is one failure text and no alert or log line.
        QCOMPARE(answer.size(), 5);
        QCOMPARE(answer.at(0), QStringLiteral("failed"));
        QCOMPARE(answer.at(1), QStringLiteral("old content"));
        QCOMPARE(answer.at(2), QString()); // nothing left beside the document
        QCOMPARE(answer.at(3), QString()); // nor in the temporary folder

        // The temporary file's random name is the only part not known here.
        QString pattern = QRegularExpression::escape(expected);
        pattern.replace(QStringLiteral("XTEMPFILEX"), QRegularExpression::escape(temporary) + QStringLiteral("/TVXTemp-[a-z0-9]{20}"));
        pattern.replace(QStringLiteral("XTEMPX"), QRegularExpression::escape(temporary));
        pattern.replace(QStringLiteral("XDOCX"), QRegularExpression::escape(path));
        // Anchoring at both ends makes the whole message match, not just a part of it.
        const QRegularExpression text(QLatin1Char('^') + pattern + QLatin1Char('$'));
        QVERIFY2(text.match(answer.at(4)).hasMatch(), qPrintable(answer.at(4)));
    }

    void savingWithoutTargetIsSilent()
    {
        LogRecorder recorder;
        FolderItem none;
        // With neither document nor target, the result is a failure with empty text, and show()
        // and log() then add nothing anywhere.
        const Failure failure = ApplyXMLFile(nullptr, none);
        QVERIFY(failure.failed());
        QVERIFY(failure.text().isEmpty());
        failure.show();
        failure.log();
        QVERIFY(recorder.alerts().isEmpty());
        QVERIFY(recorder.logLines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestXMLExtension)
#include "tst_xmlextension.moc"
