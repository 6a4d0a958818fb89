// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystem/FilePaths.h"

#include "support/FileTest.h"
#include "support/LogRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace FolderItemExtension;

class TestFilePaths : public QObject
{
    Q_OBJECT

private:
    // The tree built in initTestCase lives here and goes away with the folder when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    QString m_root; // m_dir with its links resolved

    // Joins a relative path under the resolved root. Callers wrap the result in QDir::cleanPath
    // wherever the relative part may be "." or contain "..".
    QString at(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

private Q_SLOTS:
    // Builds A/B/file.txt, real/doc.txt and a link named link that points to real. The root's own
    // links are resolved first, so expected paths built with at() can be compared as plain
    // strings.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = QFileInfo(m_dir.path()).canonicalFilePath();
        QVERIFY(QDir(m_root).mkpath(QStringLiteral("A/B")));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("A/B/file.txt"))));
        QVERIFY(QDir(m_root).mkpath(QStringLiteral("real")));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("real/doc.txt"))));
        QVERIFY(QFile::link(at(QStringLiteral("real")), at(QStringLiteral("link"))));
    }

    void withoutExtension_data()
    {
        // Only the last dot and what follows it are removed, and a trailing dot is removed alone.
        // A leading dot is never taken as the extension's dot: ".hidden" stays whole. "..x" has
        // its last dot at index 1, so it becomes ".".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last of two") << "report.final.txt" << "report.final";
        QTest::newRow("archive") << "archive.tar.gz" << "archive.tar";
        QTest::newRow("trailing dot") << "name." << "name";
        QTest::newRow("dot file") << ".hidden" << ".hidden";
        QTest::newRow("dot file with extension") << ".hidden.txt" << ".hidden";
        QTest::newRow("leading dot, two more pieces") << ".a.b" << ".a";
        QTest::newRow("two leading dots") << "..x" << ".";
        QTest::newRow("no dot") << "Mailing" << "Mailing";
        QTest::newRow("empty") << "" << "";
    }
    void withoutExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(FileNameWithoutExtension(name), expected);
    }

    void withNewExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        // The extension replaces the last one or is added when the name has none. The result is
        // capped at 255 UTF-16 units: 300 n plus ".txt" becomes 251 n plus ".txt", 255 in all.
        QTest::newRow("replaced") << "Mailing.txt" << ".csv" << "Mailing.csv";
        QTest::newRow("added") << "Mailing" << ".qmmsg" << "Mailing.qmmsg";
        QTest::newRow("short") << "a.b" << ".c" << "a.c";
        QTest::newRow("cut to 255") << QString(300, QLatin1Char('n')) << ".txt"
                                    << QString(251, QLatin1Char('n')) + QLatin1String(".txt");
        // The cut would fall between the two halves of the emoji.
        QTest::newRow("cut keeps characters whole")
            << QString(250, QLatin1Char('n')) + QString::fromUtf8("\xF0\x9F\x98\x80") << ".txt"
            << QString(250, QLatin1Char('n')) + QLatin1String(".txt");
    }
    void withNewExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        const QString result = FileNameWithNewExtension(name, extension);
        // The cap holds for every row. In the emoji row, 250 + 2 + 4 = 256 is one unit too long,
        // and both halves of the pair are dropped, leaving 254.
        QCOMPARE(result, expected);
        QVERIFY(result.size() <= 255);
    }

    void cleanFileName()
    {
        // Slash, colon and backslash each become an underscore while other characters such as '*'
        // stay. A null string stays null.
        QCOMPARE(CleanFileName(QStringLiteral("a/b:c\\d*e")), QStringLiteral("a_b_c_d*e"));
        QCOMPARE(CleanFileName(QString()), QString());
    }

    void subFolderItem_data()
    {
        // The last name may be missing, in which case the item names where it would be. A missing
        // folder before the last name gives a nil item. So does a name holding a slash or "..",
        // which cannot step outside the chain. With no names the start folder itself comes back.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected"); // relative; "-" for nil
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing file") << QStringList{"A", "B", "file.txt"} << "A/B/file.txt" << true;
        QTest::newRow("missing last name") << QStringList{"A", "B", "new.txt"} << "A/B/new.txt" << false;
        QTest::newRow("missing folder on the way") << QStringList{"A", "X", "file.txt"} << "-" << false;
        QTest::newRow("missing folder last") << QStringList{"A", "X"} << "A/X" << false;
        QTest::newRow("no names") << QStringList{} << "." << true;
        QTest::newRow("name with a slash") << QStringList{"A/B"} << "-" << false;
        QTest::newRow("parent folder name") << QStringList{"A", ".."} << "-" << false;
    }
    void subFolderItem()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        QFETCH(bool, exists);
        const FolderItem item = GetSubFolderItem(FolderItem(m_root), names);
        if (expected == QLatin1String("-")) {
            QVERIFY(item.isNull());
            return;
        }
        // cleanPath turns the expected "." into the root itself before comparing.
        QCOMPARE(item.path(), QDir::cleanPath(at(expected)));
        QCOMPARE(item.exists(), exists);
    }

    void subFolderItemForms()
    {
        const FolderItem start(m_root);
        // The variadic form accepts a mix of string literals and QString.
        QCOMPARE(GetSubFolderItem(start, "A", QStringLiteral("B"), "file.txt").path(), at(QStringLiteral("A/B/file.txt")));
        // A nil start gives a nil item whatever the names.
        QVERIFY(GetSubFolderItem(FolderItem(), "A").isNull());
        // Starting at "/" with no names gives a nil item, unlike the temporary root, which comes
        // back as itself in the "no names" row.
        QVERIFY(GetSubFolderItem(FolderItem(QStringLiteral("/")), QStringList{}).isNull());
    }

    void supportFileInUserData()
    {
        // With true the file is sought in the program's folder under the generic data location.
        // That folder is removed first, so the lookup with a missing folder is seen to return nil.
        const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString programFolder = dataFolder + QLatin1String("/com.tavrel.quillmarsh");
        QDir(programFolder).removeRecursively();
        QVERIFY(GetLocalSupportFileTVX(true, "Cache", "list.xml").isNull());
        QVERIFY(QDir().mkpath(programFolder + QLatin1String("/Cache")));
        // Once Cache exists, a missing last name still yields an item naming where the file would
        // be, as GetSubFolderItem does.
        const FolderItem item = GetLocalSupportFileTVX(true, QStringList{"Cache", "list.xml"});
        QCOMPARE(item.path(), programFolder + QLatin1String("/Cache/list.xml"));
        QVERIFY(!item.exists());
    }

    void supportFileInstalled()
    {
        // With false the shared folder ../share/quillmarsh beside the executable's folder is
        // searched first, then the executable's folder itself. The run refuses to start over a
        // leftover share folder, because the guard below deletes the share folder's parent
        // recursively.
        const QString programFolder = QCoreApplication::applicationDirPath();
        const QString shareFolder = QDir::cleanPath(programFolder + QLatin1String("/../share/quillmarsh"));
        QVERIFY2(!QFileInfo::exists(shareFolder), "leftover from an earlier run");
        QVERIFY(QDir().mkpath(shareFolder));
        const QString besideProgram = programFolder + QLatin1String("/tst-both.txt");
        const auto cleanUp = qScopeGuard([&] {
            QDir(QDir::cleanPath(shareFolder + QLatin1String("/.."))).removeRecursively();
            QFile::remove(besideProgram);
        });
        QVERIFY(FileTest::writeFile(shareFolder + QLatin1String("/tst-both.txt")));
        QVERIFY(FileTest::writeFile(besideProgram));

        // The shared data folder comes first, even when the program's own
        // folder has the file too.
        QCOMPARE(GetLocalSupportFileTVX(false, "tst-both.txt").path(), shareFolder + QLatin1String("/tst-both.txt"));
        QFile::remove(shareFolder + QLatin1String("/tst-both.txt"));
        QCOMPARE(GetLocalSupportFileTVX(false, "tst-both.txt").path(), besideProgram);
        // Found nowhere: the item beside the program, which names where it
        // would be.
        const FolderItem missing = GetLocalSupportFileTVX(false, "tst-missing.txt");
        QCOMPARE(missing.path(), programFolder + QLatin1String("/tst-missing.txt"));
        QVERIFY(!missing.exists());
        // With no names the shared folder itself is returned.
        QCOMPARE(GetLocalSupportFileTVX(false, QStringList{}).path(), shareFolder);
        // A framework asked for by name yields a nil item here.
        QVERIFY(GetFramework(QStringLiteral("Sparkle.framework")).isNull());
    }

    void abbreviatedHome_data()
    {
        // "~" replaces the home prefix only when the home path ends at a path separator or at the
        // end of the string, and letter case must match exactly. Every row must also map back to
        // the full path through both PathToAbsoluteTVX and PathToFolderItemTVX.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("abbreviated");
        const QString home = QDir::homePath();
        QTest::newRow("inside") << home + "/Desktop/a.txt" << "~/Desktop/a.txt";
        QTest::newRow("home itself") << home << "~";
        QTest::newRow("longer name beside home") << home + "2/b.txt" << home + "2/b.txt";
        QTest::newRow("other letter case") << home.toUpper() + "/a.txt" << home.toUpper() + "/a.txt";
        QTest::newRow("outside") << "/tmp/~x" << "/tmp/~x";
    }
    void abbreviatedHome()
    {
        QFETCH(QString, path);
        QFETCH(QString, abbreviated);
        const FolderItem item(path);
        // With false the path is returned unchanged.
        QCOMPARE(UnixPathTVX(item, false), path);
        QCOMPARE(UnixPathTVX(item, true), abbreviated);
        QCOMPARE(PathToAbsoluteTVX(abbreviated), path);
        QCOMPARE(PathToFolderItemTVX(abbreviated).path(), path);
    }

    void pathToAbsolute_data()
    {
        // Only a "~" that stands alone or is followed by "/" at the start expands to the home
        // folder. "~ann" is not expanded and stays as given, as does a "~" later in the path. An
        // empty path stays empty.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        QTest::newRow("tilde") << "~" << home;
        QTest::newRow("inside home") << "~/Documents/x" << home + "/Documents/x";
        QTest::newRow("another user's home") << "~ann/x" << "~ann/x";
        QTest::newRow("tilde later") << "/tmp/~x" << "/tmp/~x";
        QTest::newRow("empty") << "" << "";
    }
    void pathToAbsolute()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(PathToAbsoluteTVX(path), expected);
    }

    void pathToFolderItemNeedsAnAbsolutePath()
    {
        // A nil item comes back for an empty path, a relative path and an unexpanded "~user" path,
        // since none of them resolves to an absolute path.
        QVERIFY(PathToFolderItemTVX(QString()).isNull());
        QVERIFY(PathToFolderItemTVX(QStringLiteral("relative/x")).isNull());
        QVERIFY(PathToFolderItemTVX(QStringLiteral("~ann/x")).isNull());
    }

    void unixPathOfNil()
    {
        LogRecorder recorder;
        // A nil item gives an empty string and exactly one log line, with nothing after the colon.
        QCOMPARE(UnixPathTVX(FolderItem(), true), QString());
        QCOMPARE(recorder.logLines(), QStringList{QStringLiteral("Failed to get UNIX path for file: ")});
    }

    void sameFile_data()
    {
        // Links are resolved before comparing. A file through the link matches the real file, and
        // the link matches its target. A file not yet created matches through its parent's
        // resolved path, and a path with missing folders still matches itself. Letter case counts.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("through a linked folder") << "real/doc.txt" << "link/doc.txt" << true;
        QTest::newRow("the link and its folder") << "link" << "real" << true;
        QTest::newRow("not yet created, through a link") << "real/new.txt" << "link/new.txt" << true;
        QTest::newRow("not yet created, missing folders") << "none/x/new.txt" << "none/x/new.txt" << true;
        QTest::newRow("letter case differs") << "real/doc.txt" << "real/DOC.txt" << false;
        QTest::newRow("different files") << "real/doc.txt" << "A/B/file.txt" << false;
    }
    void sameFile()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        QCOMPARE(IsSameFileTVX(FolderItem(at(first)), FolderItem(at(second))), same);
        // Both argument orders are checked, so the comparison must be symmetric.
        QCOMPARE(IsSameFileTVX(FolderItem(at(second)), FolderItem(at(first))), same);
    }

    void sameFileWithNil()
    {
        const FolderItem item(at(QStringLiteral("real/doc.txt")));
        // A nil item is never the same as anything, another nil included.
        QVERIFY(!IsSameFileTVX(item, FolderItem()));
        QVERIFY(!IsSameFileTVX(FolderItem(), item));
        QVERIFY(!IsSameFileTVX(FolderItem(), FolderItem()));
    }
};

QTEST_GUILESS_MAIN(TestFilePaths)
#include "tst_filepaths.moc"
