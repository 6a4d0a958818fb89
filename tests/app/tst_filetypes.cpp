// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CoreFileTypes.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The trailing slash lets packaging file names be appended directly.
const QString kPackaging = QStringLiteral(QM_SOURCE_DIR "/packaging/");

// The helper returns the exit code, or -1 if the program does not finish within 60 seconds or does
// not exit normally. Standard output and error arrive together, and output is filled only when the
// program finished in time.
int run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
} // namespace

class TestFileTypes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;

private Q_SLOTS:
    void initTestCase()
    {
        // The MIME package beside the desktop's own in one data folder, as
        // update-mime-database builds it, seen by the MIME database from its
        // first use on. (Qt weighs the content rules of separate databases
        // against each other poorly, so one merged database is what shows
        // the package's own rules at work.)
        QVERIFY(m_data.isValid());
        // update-mime-database reads every package under mime/packages in the folder it is given
        // and writes the compiled database beside them.
        QVERIFY(QDir().mkpath(m_data.filePath(QStringLiteral("mime/packages"))));
        QVERIFY(QFile::copy(kPackaging + QStringLiteral("com.tavrel.quillmarsh.xml"),
                            m_data.filePath(QStringLiteral("mime/packages/com.tavrel.quillmarsh.xml"))));
        // The desktop's package defines application/xml, which each of the program's types must
        // inherit in the last test.
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                            m_data.filePath(QStringLiteral("mime/packages/freedesktop.org.xml"))));
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        QVERIFY2(!tool.isEmpty(), "update-mime-database (shared-mime-info) is needed");
        QString output;
        // The tool's output is captured only so that it stays out of the test log.
        QCOMPARE(run(tool, {m_data.filePath(QStringLiteral("mime"))}, &output), 0);
        // The variable is replaced rather than extended, so this merged database is the only one
        // listed.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data.path()));
    }

    // QtTest runs slots in declaration order, so this test sees the types before anything else has
    // initialised them. The accessors return null until _Initialize, and a second call keeps the
    // same objects.
    void theTypesExistOnceAfterInitialising()
    {
        QCOMPARE(CoreFileTypes::QuillmarshMessage(), nullptr);
        QCOMPARE(CoreFileTypes::AllFiles(), nullptr);
        CoreFileTypes::_Initialize();
        const FileType *message = CoreFileTypes::QuillmarshMessage();
        QVERIFY(message);
        CoreFileTypes::_Initialize();
        QCOMPARE(CoreFileTypes::QuillmarshMessage(), message);
        QCOMPARE(message->Name, QStringLiteral("Quillmarsh Message"));
        QCOMPARE(message->Extensions, QStringLiteral(".qmmsg"));
        // These types carry no classic Mac type or creator codes.
        QVERIFY(message->MacType.isEmpty() && message->MacCreator.isEmpty());
        QVERIFY(CoreFileTypes::IsRegistered(message));
        QCOMPARE(CoreFileTypes::ToText(message), QStringLiteral("Quillmarsh Message"));
        QCOMPARE(CoreFileTypes::QuillmarshAddressList()->Extensions, QStringLiteral(".qmal"));
        QCOMPARE(CoreFileTypes::QuillmarshVariableList()->Extensions, QStringLiteral(".qmvl"));
        QCOMPARE(CoreFileTypes::AllFiles()->Name, QStringLiteral("special/any"));
        QVERIFY(CoreFileTypes::AllFiles()->Extensions.isEmpty());
        // A filter is the name followed by the extension as a wildcard in parentheses. All Files
        // shows as "All Files (*)" even though its Name is "special/any".
        QCOMPARE(CoreFileTypes::DialogFilter(message), QStringLiteral("Quillmarsh Message (*.qmmsg)"));
        QCOMPARE(CoreFileTypes::DialogFilter(CoreFileTypes::AllFiles()), QStringLiteral("All Files (*)"));
    }

    void theDesktopFileIsValid()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!tool.isEmpty(), "desktop-file-validate (desktop-file-utils) is needed");
        QString output;
        QCOMPARE(run(tool, {kPackaging + QStringLiteral("com.tavrel.quillmarsh.desktop")}, &output), 0);
        // The output is checked as well as the exit code, so any hint or warning also fails the
        // test.
        QVERIFY2(output.trimmed().isEmpty(), qPrintable(output));
    }

    void theMimeDatabaseKnowsTheDocuments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("type");
        // Empty contents leave the file name as the only evidence.
        QTest::newRow("by extension") << "letter.qmmsg" << QByteArray("") << "application/x-quillmarsh-message";
        // With no extension, only the package's rule on the XML root element can find the type.
        QTest::newRow("by root element")
            << "letter" << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QMMessageDocument version=\"1\"/>\n")
            << "application/x-quillmarsh-message";
        QTest::newRow("address list") << "people.qmal" << QByteArray("") << "application/x-quillmarsh-address-list";
        QTest::newRow("variable list") << "values.qmvl" << QByteArray("") << "application/x-quillmarsh-variable-list";
    }

    void theMimeDatabaseKnowsTheDocuments()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QString, type);
        QTemporaryDir folder;
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        // mimeTypeForFile weighs both the file's name and its contents.
        const QMimeType found = QMimeDatabase().mimeTypeForFile(file.fileName());
        QCOMPARE(found.name(), type);
        // application/xml is known only through the copied freedesktop package.
        QVERIFY(found.inherits(QStringLiteral("application/xml")));
    }
};

QTEST_GUILESS_MAIN(TestFileTypes)
#include "tst_filetypes.moc"
