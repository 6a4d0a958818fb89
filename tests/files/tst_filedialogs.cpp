// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/gui/FileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

using namespace FolderItemExtension;

namespace {

// What the hook saw of the dialog it answered.
struct Seen
{
    // These defaults are what init() restores, so a test whose dialog is answered without the hook
    // still sees them.
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QString title;
    QString acceptLabel;
    QStringList nameFilters;
    QString directory;
    QStringList selected;
    bool resolvesLinks = true;
    bool showsHidden = false;
};

// Written by the hook from recordAndAnswer while the dialog function runs, and read by the test
// after that function returns; init() resets it before each test function.
Seen g_seen;

// Builds an answer that first copies the dialog's settings into g_seen and then returns paths as
// the user's choice; paths is captured by value, so the caller's list need not outlive the call.
DialogAnswer recordAndAnswer(const QStringList &paths)
{
    return [paths](const QFileDialog &dialog) {
        g_seen.acceptMode = dialog.acceptMode();
        g_seen.fileMode = dialog.fileMode();
        g_seen.title = dialog.windowTitle();
        g_seen.acceptLabel = dialog.labelText(QFileDialog::Accept);
        g_seen.nameFilters = dialog.nameFilters();
        g_seen.directory = dialog.directory().absolutePath();
        g_seen.selected = dialog.selectedFiles();
        // Negated so that true means links are followed, the same sense as the ResolveAliases
        // option the tests set.
        g_seen.resolvesLinks = !dialog.testOption(QFileDialog::DontResolveSymlinks);
        g_seen.showsHidden = dialog.filter().testFlag(QDir::Hidden);
        return paths;
    };
}

} // namespace

// Each test queues one answer with setNextChoiceForTesting before it calls a dialog function;
// m_dir supplies real folders for start directories and chosen paths.
class TestFileDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        g_seen = Seen();
        // The remembered last folder is cleared as well, so a choice made in one test cannot
        // change where the next test's dialog opens.
        setLastFolderForTesting(FolderItem());
    }

    void optionDefaults()
    {
        const FolderDialogOptionsTVX options;
        QVERIFY(options.AllowFileSelection);
        QVERIFY(options.AllowFolderSelection);
        QVERIFY(!options.AllowMultipleSelection);
        QVERIFY(!options.AllowOpeningPackages);
        QVERIFY(!options.ShowInvisibleFiles);
        // A null StartDirectory leaves the choice of folder to the fallback rules checked in
        // startDirectory.
        QVERIFY(options.StartDirectory.isNull());
        QCOMPARE(options.Title, QStringLiteral("Open"));
        QVERIFY(options.Prompt.isEmpty());
        QVERIFY(options.SaveFileName.isEmpty());
        QVERIFY(options.FilterExtensions.isEmpty());
        QVERIFY(options.ResolveAliases);
    }

    void typeList_data()
    {
        QTest::addColumn<QList<FileType>>("types");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QList<FileType>() << QStringList();
        // One leading dot is dropped and surrounding blanks are trimmed, but case is kept:
        // ".csv;txt; TXT" gives csv, txt, TXT.
        QTest::newRow("dot, no dot, blank, case kept")
            << QList<FileType>{{"Text", ".csv;txt; TXT", {}, {}}} << QStringList{"csv", "txt", "TXT"};
        // Entries are split on ';' and are not deduplicated: "a;;b;" gives a, empty, b, empty, and
        // the second type adds another a, five entries in order.
        QTest::newRow("empty entries and repeats kept")
            << QList<FileType>{{"A", "a;;b;", {}, {}}, {"B", "a", {}, {}}} << QStringList{"a", "", "b", "", "a"};
    }
    void typeList()
    {
        QFETCH(QList<FileType>, types);
        QFETCH(QStringList, expected);
        QCOMPARE(dialogTypeList(types), expected);
    }

    void proposedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString base260(260, QLatin1Char('b'));
        QTest::newRow("ordinary") << "Mailing Log.txt" << "Mailing Log.txt";
        // A 300-character name with no extension is cut to 255 characters.
        QTest::newRow("long without dot") << QString(300, QLatin1Char('a')) << QString(255, QLatin1Char('a'));
        // A 264-character name keeps its ".txt": the base is cut to 251 characters, so base plus
        // extension is 255.
        QTest::newRow("long keeps extension") << base260 + ".txt" << base260.left(251) + ".txt";
        // Names within the limit keep every dot, whether several, a trailing one or only a leading
        // one.
        QTest::newRow("several dots") << "a.b.c" << "a.b.c";
        QTest::newRow("ends in a dot") << "name." << "name.";
        QTest::newRow("only dot first") << ".profile" << ".profile";
        // Slash, colon and backslash become underscores, while '*' is kept.
        QTest::newRow("unsafe characters") << "a/b:c\\d*.txt" << "a_b_c_d*.txt";
        QTest::newRow("empty") << "" << "";
    }
    void proposedName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(preparedSaveName(name), expected);
    }

    void openDialogSettings()
    {
        // Every option is moved off its default at once, so each dialog setting checked below
        // traces back to a single option.
        FolderDialogOptionsTVX options;
        options.AllowMultipleSelection = true;
        options.ResolveAliases = false;
        options.ShowInvisibleFiles = true;
        options.StartDirectory = FolderItem(m_dir.path());
        options.Title = QString();
        // Both extensions, one written with a dot, join in one filter, "Lists (*.qmal *.qmvl)".
        options.FilterExtensions = {{"Lists", "qmal;.qmvl", {}, {}}};
        const QStringList answer{m_dir.filePath("a.qmal"), m_dir.filePath("b.qmvl")};
        setNextChoiceForTesting(recordAndAnswer(answer));

        const QList<FolderItem> chosen = GetOpenMasterDialogTVX(options);
        // Both answered paths come back as FolderItems, in the order they were given.
        QCOMPARE(chosen, (QList<FolderItem>{FolderItem(answer[0]), FolderItem(answer[1])}));
        QCOMPARE(g_seen.acceptMode, QFileDialog::AcceptOpen);
        // Multiple selection with files allowed gives ExistingFiles mode.
        QCOMPARE(g_seen.fileMode, QFileDialog::ExistingFiles);
        QCOMPARE(g_seen.title, QString()); // an empty title is shown empty
        // The open dialog's accept button reads "Choose", where the save dialog's reads "Save".
        QCOMPARE(g_seen.acceptLabel, QStringLiteral("Choose"));
        QCOMPARE(g_seen.nameFilters, QStringList{"Lists (*.qmal *.qmvl)"});
        QCOMPARE(g_seen.directory, m_dir.path());
        QVERIFY(!g_seen.resolvesLinks);
        QVERIFY(g_seen.showsHidden);
    }

    void openDialogForFoldersOnly()
    {
        FolderDialogOptionsTVX options;
        // With files disallowed and folders still allowed, the mode is Directory; the untouched
        // Title keeps its default, "Open".
        options.AllowFileSelection = false;
        setNextChoiceForTesting(recordAndAnswer({m_dir.path()}));
        QCOMPARE(GetOpenMasterDialogTVX(options), QList<FolderItem>{FolderItem(m_dir.path())});
        QCOMPARE(g_seen.fileMode, QFileDialog::Directory);
        QCOMPARE(g_seen.title, QStringLiteral("Open"));
        QVERIFY(g_seen.resolvesLinks);
        QVERIFY(!g_seen.showsHidden);
    }

    void openFileGivesOneFileOrNil()
    {
        // Two paths are answered, but GetOpenFileSW keeps only the first.
        setNextChoiceForTesting(recordAndAnswer({m_dir.filePath("one.csv"), m_dir.filePath("two.csv")}));
        const FolderItem chosen = GetOpenFileSW(QStringLiteral("Import"), QString(), FolderItem(),
                                                {{"CSV", ".csv", {}, {}}, {"Text", "txt", {}, {}}});
        QCOMPARE(chosen, FolderItem(m_dir.filePath("one.csv")));
        QCOMPARE(g_seen.fileMode, QFileDialog::ExistingFile);
        QCOMPARE(g_seen.title, QStringLiteral("Import"));
        // Several types are merged into one filter: the type names joined with ", ", then every
        // extension as a pattern.
        QCOMPARE(g_seen.nameFilters, QStringList{"CSV, Text (*.csv *.txt)"});

        // An empty answer acts as a cancelled dialog: GetOpenFileSW gives a null item and
        // GetOpenMasterDialogTVX an empty list.
        setNextChoiceForTesting(QStringList());
        QVERIFY(GetOpenFileSW(QString(), QString(), FolderItem()).isNull());
        setNextChoiceForTesting(QStringList());
        QVERIFY(GetOpenMasterDialogTVX(FolderDialogOptionsTVX()).isEmpty());
    }

    void saveDialogSettings()
    {
        const QString target = m_dir.filePath(QStringLiteral("Mailing Log.txt"));
        setNextChoiceForTesting(recordAndAnswer({target}));
        const FolderItem chosen = GetSaveFileTVX(QStringLiteral("Save Log"), QString(), QStringLiteral("Mailing Log.txt"),
                                                 FolderItem(m_dir.path()), {{"Text", ".txt", {}, {}}});
        QCOMPARE(chosen, FolderItem(target));
        QCOMPARE(g_seen.acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(g_seen.title, QStringLiteral("Save Log"));
        QCOMPARE(g_seen.acceptLabel, QStringLiteral("Save"));
        // The save dialog appends "All Files (*)" after the given types, which the open dialog
        // above does not.
        QCOMPARE(g_seen.nameFilters, (QStringList{"Text (*.txt)", "All Files (*)"}));
        // The proposed name is preselected in the start folder, so the selection is exactly
        // target.
        QCOMPARE(g_seen.selected, QStringList{target});
    }

    // Where a dialog opens when the caller names a folder, names one that is
    // gone, or names none: never the working directory.
    void startDirectory_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("choseBefore");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the caller's folder") << "given" << true << "given";
        // "last" is the folder of the file picked in an earlier open dialog, and "documents" is
        // the Papers folder named in user-dirs.dirs.
        QTest::newRow("else the folder of the last choice") << "" << true << "last";
        QTest::newRow("also when the caller's folder is gone") << "gone" << true << "last";
        QTest::newRow("else the documents folder") << "" << false << "documents";
        QTest::newRow("the documents folder when the caller's is gone") << "gone" << false << "documents";
    }
    void startDirectory()
    {
        QFETCH(QString, given);
        QFETCH(bool, choseBefore);
        QFETCH(QString, expected);
        // The user's documents folder as the desktop names it.
        const QString documents = m_dir.filePath(QStringLiteral("Papers"));
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("given"))));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("last"))));
        // XDG_CONFIG_HOME must already be set; the user-dirs.dirs written there makes Papers the
        // documents folder.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!config.isEmpty() && QDir().mkpath(config));
        QFile userDirs(config + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
        userDirs.close();
        // With m_dir as the working directory, a dialog that fell back to it would report m_dir
        // itself, which matches none of the expected folders.
        QVERIFY(QDir::setCurrent(m_dir.path()));

        // "gone" is never created, so that start folder names a missing path.
        const FolderItem start = given.isEmpty() ? FolderItem() : FolderItem(m_dir.filePath(given));
        const QString expectedPath = expected == QLatin1String("documents") ? documents : m_dir.filePath(expected);
        // The open dialog and the save dialog must follow the same rules.
        for (const bool save : {false, true}) {
            // Cleared on each pass, so the save pass cannot inherit the folder the open pass
            // remembered.
            setLastFolderForTesting(FolderItem());
            if (choseBefore) {
                // Choosing a file in "last" makes that folder the remembered one; the chosen file
                // itself is never created.
                setNextChoiceForTesting(QStringList{m_dir.filePath(QStringLiteral("last/chosen.txt"))});
                QVERIFY(!GetOpenFileSW(QString(), QString(), FolderItem()).isNull());
            }
            // The hook records where the dialog opened and then cancels it.
            setNextChoiceForTesting(recordAndAnswer({}));
            if (save)
                GetSaveFileTVX(QString(), QString(), QStringLiteral("a.txt"), start);
            else
                GetOpenFileSW(QString(), QString(), start);
            QCOMPARE(g_seen.directory, expectedPath);
        }
    }

    void saveDialogWithoutTypesOrTitle()
    {
        setNextChoiceForTesting(recordAndAnswer({}));
        QVERIFY(GetSaveFileTVX(QString(), QString(), QString(), FolderItem()).isNull());
        // With no types given, the save dialog still offers "All Files (*)".
        QCOMPARE(g_seen.nameFilters, QStringList{"All Files (*)"});
        // The dialog keeps a title of its own instead of the empty one.
        QVERIFY(g_seen.title != QStringLiteral("Open"));
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
