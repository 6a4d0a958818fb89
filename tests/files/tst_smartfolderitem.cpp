// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "core/Startup.h"
#include "core/StringCoding.h"
#include "core/XMLData.h"
#include "files/FileBookmark.h"
#include "files/SmartFolderItemTVX.h"
#include "files/TypedDictionaryXml.h"
#include "support/FileTest.h"
#include "support/LogRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include "platform/gui/Picture.h"

#include <QTest>

#include <pugixml.hpp>

#include <cstdio>

namespace {

const QString kBookmark = QStringLiteral("Restoring file from Mac Bookmark Data");
const QString kRelative = QStringLiteral("Restoring file from relative data");
const QString kAbsolute = QStringLiteral("Restoring file from absolute path");
const QString kUrl = QStringLiteral("Restoring file from URL path");
const QString kShell = QStringLiteral("Restoring file from shell path");
const QString kUnix = QStringLiteral("Restoring file from UNIX path");
const QString kBookmarkError = QStringLiteral("CFBookmarkMBS.LastError <> 0.");

// The seven elements of a reference text, as written: name and raw text.
QList<std::pair<QString, QString>> elementsOf(const QString &referenceText)
{
    // Parses with pugixml; a parse failure, or a root element that is not a bare <root>, yields an
    // empty list, so any comparison of names or values fails visibly.
    pugi::xml_document document;
    const QByteArray utf8 = referenceText.toUtf8();
    if (!document.load_buffer(utf8.constData(), size_t(utf8.size())))
        return {};
    QList<std::pair<QString, QString>> elements;
    const pugi::xml_node root = document.document_element();
    if (QLatin1String(root.name()) != QLatin1String("root") || root.first_attribute())
        return {};
    // child_value returns the first text child's content after XML unescaping, which is the raw
    // text a later round trip must reproduce exactly.
    for (const pugi::xml_node child : root.children())
        elements.append({QString::fromUtf8(child.name()), QString::fromUtf8(child.child_value())});
    return elements;
}

} // namespace

class TestSmartFolderItem : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes "content" to a new file in the temporary folder and stops the whole run if that
    // fails, because every test that uses it depends on the file being there.
    FolderItem makeFile(const QString &name)
    {
        if (!FileTest::writeFile(m_dir.filePath(name), "content"))
            qFatal("cannot create the test file");
        return FolderItem(m_dir.filePath(name));
    }

    // Only builds a path inside the temporary folder; the file it names need not exist.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Sets the debug flag and loads preferences once, before any test runs; later tests change a
    // preference and compare the log lines that resolution writes.
    void initTestCase()
    {
        Startup::CachedDebugMode = true;
        CorePreferences::Load();
    }

    void nothingGivesNil()
    {
        // An empty text and a null FolderItem both yield a null reference.
        QVERIFY(!SmartFolderItemTVX::Create(QString()));
        QVERIFY(!SmartFolderItemTVX::Create(FolderItem()));
    }

    void bookmarkDataFollowsTheFileItself()
    {
        const FolderItem file = makeFile(QStringLiteral("bm.txt"));
        const QByteArray data = FileBookmark::create(file.path());
        QCOMPARE(FileBookmark::resolve(data), std::optional<QString>(file.path()));
        // No bookmark data can be made for a path that does not exist.
        QVERIFY(FileBookmark::create(path(QStringLiteral("no-such-file"))).isEmpty());
        // Bytes that were not made by FileBookmark resolve to nothing.
        QCOMPARE(FileBookmark::resolve(QByteArray("book\0\1 from elsewhere")), std::nullopt);

        // Renamed within its folder: found under the new name.
        QVERIFY(QFile::rename(file.path(), path(QStringLiteral("bm renamed:1.txt"))));
        // The new name holds a space and a colon, yet the bookmark still leads to the file under
        // it.
        QCOMPARE(FileBookmark::resolve(data), std::optional<QString>(path(QStringLiteral("bm renamed:1.txt"))));

        // Replaced by another file of the same name: that is not the file.
        const FolderItem replacement = makeFile(QStringLiteral("bm-new.txt"));
        // POSIX rename is used because QFile::rename fails when the target name already exists;
        // here a different file takes the old path in one step.
        QVERIFY(::rename(QFile::encodeName(replacement.path()).constData(),
                         QFile::encodeName(path(QStringLiteral("bm renamed:1.txt"))).constData())
                == 0);
        // The bookmark identifies the file itself, so a different file at the same path does not
        // count as a match.
        QCOMPARE(FileBookmark::resolve(data), std::nullopt);

        // Moved to another folder: left to the other descriptions.
        const FolderItem moved = makeFile(QStringLiteral("bm-moved.txt"));
        const QByteArray movedData = FileBookmark::create(moved.path());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::rename(moved.path(), path(QStringLiteral("sub/bm-moved.txt"))));
        // Once the file has moved to another folder the bookmark gives nothing, and the path
        // descriptions must find it.
        QCOMPARE(FileBookmark::resolve(movedData), std::nullopt);
    }

    void referenceTextRoundTrip()
    {
        // The name mixes non-ASCII letters, XML special characters, blanks and a percent sign, so
        // each encoding of the path is exercised.
        const FolderItem file = makeFile(QStringLiteral("Grüße & <more> 100%.txt"));
        const SmartFolderItemRef reference = SmartFolderItemTVX::Create(file);
        QVERIFY(reference);
        QCOMPARE(reference->LocateAbsolutePath, file.path());
        QCOMPARE(reference->LocateUNIXPath, file.path());
        QCOMPARE(reference->BackupFileName, file.name());
        QVERIFY(!reference->LocateMacBookmarkData.isEmpty());
        QVERIFY(!reference->LocateRelativeData.isEmpty());
        QCOMPARE(SmartFolderItemTVX::fileFromURLPath(reference->LocateURLPath), file);
        QCOMPARE(SmartFolderItemTVX::pathFromShellPath(reference->LocateShellPath), file.path());
        QVERIFY(reference->LocateShellPath.contains(QStringLiteral("\\ \\&\\ \\<more\\>")));

        const QString text = reference->GetXML();
        QStringList names;
        for (const auto &element : elementsOf(text))
            names.append(element.first);
        // The element order is fixed, with the bookmark data last; later tests read the bookmark
        // as the last element.
        QCOMPARE(names, (QStringList{"rel_data", "abs_path", "url_path", "shell_path", "unix_path",
                                     "backup_file_name", "mac_bookmark_data"}));

        const SmartFolderItemRef restored = SmartFolderItemTVX::Create(text);
        QVERIFY(restored);
        QCOMPARE(restored->LocateRelativeData, reference->LocateRelativeData);
        QCOMPARE(restored->LocateAbsolutePath, reference->LocateAbsolutePath);
        QCOMPARE(restored->LocateURLPath, reference->LocateURLPath);
        QCOMPARE(restored->LocateShellPath, reference->LocateShellPath);
        QCOMPARE(restored->LocateUNIXPath, reference->LocateUNIXPath);
        QCOMPARE(restored->BackupFileName, reference->BackupFileName);
        QCOMPARE(restored->LocateMacBookmarkData, reference->LocateMacBookmarkData);
        QCOMPARE(restored->GetFile(), file);
        // Writing the restored reference gives back exactly the same text, so a reference can be
        // saved and loaded repeatedly without drifting.
        QCOMPARE(restored->GetXML(), text);
    }

    // Each description in turn is the first that still leads to the file;
    // those before it lead nowhere. The debug log shows which were tried.
    void resolutionTriesTheDescriptionsInOrder_data()
    {
        // firstValid indexes the order bookmark, relative, absolute, URL, shell, UNIX; tried lists
        // the log lines expected up to and including the step that succeeds.
        QTest::addColumn<int>("firstValid");
        QTest::addColumn<QStringList>("tried");
        QTest::newRow("bookmark") << 0 << QStringList{kBookmark};
        // The bookmark failure adds its own error line, while the later path descriptions that
        // fail add nothing past their own attempt line; for example, the "absolute" row logs the
        // bookmark, its error, then relative and absolute.
        QTest::newRow("relative") << 1 << QStringList{kBookmark, kBookmarkError, kRelative};
        QTest::newRow("absolute") << 2 << QStringList{kBookmark, kBookmarkError, kRelative, kAbsolute};
        QTest::newRow("url") << 3 << QStringList{kBookmark, kBookmarkError, kRelative, kAbsolute, kUrl};
        QTest::newRow("shell") << 4 << QStringList{kBookmark, kBookmarkError, kRelative, kAbsolute, kUrl, kShell};
        QTest::newRow("unix") << 5
                              << QStringList{kBookmark, kBookmarkError, kRelative, kAbsolute, kUrl, kShell, kUnix};
    }
    void resolutionTriesTheDescriptionsInOrder()
    {
        QFETCH(int, firstValid);
        QFETCH(QStringList, tried);

        const FolderItem target = makeFile(QStringLiteral("target.txt"));
        const QString target2 = target.path();
        const QString stale = path(QStringLiteral("gone.txt"));
        SmartFolderItemTVX reference;
        // The description at firstValid gets the real path and every other one gets gone.txt,
        // which is never created; descriptions after the first valid one are never tried.
        auto pick = [&](int index) { return index == firstValid ? target2 : stale; };
        // Bytes that resolve to nothing stand for a bookmark that no longer leads anywhere.
        reference.LocateMacBookmarkData = firstValid == 0 ? FileBookmark::create(target2) : QByteArray("not ours");
        reference.LocateRelativeData = SmartFolderItemTVX::relativeData(pick(1));
        reference.LocateAbsolutePath = pick(2);
        reference.LocateURLPath = SmartFolderItemTVX::urlPath(pick(3));
        reference.LocateShellPath = SmartFolderItemTVX::shellPath(pick(4));
        reference.LocateUNIXPath = pick(5);

        LogRecorder log;
        QCOMPARE(reference.GetFile(), target);
        QCOMPARE(log.logLines(), tried);
        // Found, every description now tells where the file is.
        QCOMPARE(reference.LocateAbsolutePath, target2);
        QCOMPARE(reference.LocateUNIXPath, target2);
        // Relative data resolved without the extensive option now leads to the target too.
        QCOMPARE(SmartFolderItemTVX::fileFromRelativeData(reference.LocateRelativeData, false), target);
        // The bookmark is remade from the found file, so it also resolves to the target.
        QCOMPARE(FileBookmark::resolve(reference.LocateMacBookmarkData), std::optional<QString>(target2));
    }

    void relativeDataAgainstTheRootWhenResolvingExtensively()
    {
        // Resolved extensively, relative data is taken from the root, and ".." steps above the
        // root stay there, so "../../../tmp/x" gives "/tmp/x".
        QCOMPARE(SmartFolderItemTVX::fileFromRelativeData("../../../tmp/x", true), FolderItem("/tmp/x"));
        QCOMPARE(SmartFolderItemTVX::fileFromRelativeData("tmp/x", true), FolderItem("/tmp/x"));
        // Without the extensive option, the same data is taken relative to the application's
        // folder.
        QCOMPARE(SmartFolderItemTVX::fileFromRelativeData("tmp/x", false),
                 FolderItem(QCoreApplication::applicationDirPath() + "/tmp/x"));

        // Data that leads to the file from the root only.
        const FolderItem target = makeFile(QStringLiteral("extensive.txt"));
        SmartFolderItemTVX reference;
        // The absolute path without its leading '/', so it leads to the file only when taken from
        // the root.
        reference.LocateRelativeData = target.path().mid(1).toUtf8();
        // With the preference off, the data is resolved from the application folder and finds
        // nothing.
        QVERIFY(!reference.GetFileExists());
        SmartFolderItemTVX extensive;
        extensive.LocateRelativeData = reference.LocateRelativeData;
        CorePreferences::SetPrefsValue(QStringLiteral("ResolveFileLocationsExtensively"), true);
        const FolderItem found = extensive.GetFile();
        // The preference is reset before the comparison, so a failing comparison does not leave it
        // on for later tests.
        CorePreferences::SetPrefsValue(QStringLiteral("ResolveFileLocationsExtensively"), false);
        QCOMPARE(found, target);
    }

    void aPathWithANulCharacterIsNotLookedUp()
    {
        const FolderItem target = makeFile(QStringLiteral("nul.txt"));
        SmartFolderItemTVX reference;
        // A path with an embedded NUL is skipped without a log line, and the empty bookmark and
        // relative data are skipped too, so the URL path is the only attempt that is logged.
        reference.LocateAbsolutePath = target.path() + QChar(0) + QStringLiteral("x");
        reference.LocateURLPath = SmartFolderItemTVX::urlPath(target.path());
        LogRecorder log;
        QCOMPARE(reference.GetFile(), target);
        QCOMPARE(log.logLines(), QStringList{kUrl});
    }

    void aRenamedFileIsFoundAndRewritten()
    {
        const FolderItem original = makeFile(QStringLiteral("before.txt"));
        // Only the stored text of the original is kept; the reference object itself is dropped.
        const QString text = SmartFolderItemTVX::Create(original)->GetXML();
        QVERIFY(QFile::rename(original.path(), path(QStringLiteral("after.txt"))));

        // As after a restart: only the stored text is left.
        const SmartFolderItemRef reference = SmartFolderItemTVX::Create(text);
        const FolderItem renamed(path(QStringLiteral("after.txt")));
        // The stored description finds the file under its new name.
        QCOMPARE(reference->GetFile(), renamed);
        QCOMPARE(reference->GetFileDisplayName(), QStringLiteral("after.txt"));
        // Writing the reference again reflects the new name everywhere and leaves no trace of the
        // old one.
        const QString rewritten = reference->GetXML();
        QVERIFY(rewritten.contains(QStringLiteral("after.txt")));
        QVERIFY(!rewritten.contains(QStringLiteral("before.txt")));
    }

    void theLastFileAnswersUntilItIsGone()
    {
        const FolderItem file = makeFile(QStringLiteral("last.txt"));
        const SmartFolderItemRef reference = SmartFolderItemTVX::Create(file);
        // A stale path is set after creation to show whether GetFile looks at the descriptions.
        reference->LocateAbsolutePath = QStringLiteral("/stale");
        LogRecorder log;
        // While the last known file still exists, GetFile returns it without resolving anything,
        // so nothing is logged and the stale field is left as it is.
        QCOMPARE(reference->GetFile(), file);
        QCOMPARE(reference->LocateAbsolutePath, QStringLiteral("/stale")); // not refreshed
        QVERIFY(log.logLines().isEmpty());
        // GetXML refreshes the descriptions from the last file before writing them.
        reference->GetXML();
        QCOMPARE(reference->LocateAbsolutePath, file.path());
    }

    void aFileThatCannotBeFoundKeepsWhatIsKnown()
    {
        const FolderItem file = makeFile(QStringLiteral("Report.csv"));
        const SmartFolderItemRef reference = SmartFolderItemTVX::Create(file);
        const QByteArray bookmark = reference->LocateMacBookmarkData;
        QVERIFY(QFile::remove(file.path()));

        // Rebuilt from text after the file is deleted, as when a document is reopened.
        const SmartFolderItemRef stored = SmartFolderItemTVX::Create(reference->GetXML());
        for (const SmartFolderItemRef &ref : {reference, stored}) {
            QVERIFY(!ref->GetFileExists());
            QCOMPARE(ref->BackupFileName, QStringLiteral("Report.csv"));
            QCOMPARE(ref->GetFileDisplayName(), QStringLiteral("Report.csv"));
            // No bookmark data can be made for a missing file: the old stays.
            QCOMPARE(ref->LocateMacBookmarkData, bookmark);
            QCOMPARE(ref->LocateAbsolutePath, file.path());
            const PicturePtr fallback = std::make_shared<Picture>(8, 8);
            // For a missing file the icon is the fallback passed in, the same pointer.
            QCOMPARE(ref->GetFileIcon(32, fallback), fallback);
        }
        // A known reference is never overwritten from a missing file.
        reference->UpdateFromFile(FolderItem(path(QStringLiteral("other-missing.txt"))));
        QCOMPARE(reference->BackupFileName, QStringLiteral("Report.csv"));
        QCOMPARE(reference->lastFile(), file);
        // A fresh one records it.
        SmartFolderItemTVX fresh;
        fresh.UpdateFromFile(FolderItem(path(QStringLiteral("new.txt"))));
        QCOMPARE(fresh.BackupFileName, QStringLiteral("new.txt"));
        QCOMPARE(fresh.LocateAbsolutePath, path(QStringLiteral("new.txt")));
        QVERIFY(fresh.LocateMacBookmarkData.isEmpty());
    }

    void referenceTextOfAnEarlierRunOnAnotherSystem()
    {
        // A reference text written on another system, with bookmark data from that system.
        const QString text =
            QString::fromUtf8(FileTest::readFile(QStringLiteral(QM_TEST_DATA_DIR "/refs/mac_reference.xml")));
        const QString storedBookmark = elementsOf(text).last().second;

        // Its file is not here: the names stay and the opaque data passes
        // through unchanged.
        {
            LogRecorder log;
            const SmartFolderItemRef reference = SmartFolderItemTVX::Create(text);
            QVERIFY(reference);
            QVERIFY(!reference->GetFileExists());
            QCOMPARE(reference->GetFileDisplayName(), QStringLiteral("Mailing List.csv"));
            QCOMPARE(reference->LocateUNIXPath, QStringLiteral("/Users/pat/Documents/Mailing List.csv"));
            // The foreign bookmark data fails and logs its error, but resolution continues.
            QVERIFY(log.logLines().contains(kBookmarkError));
            // The bookmark text is written back byte for byte, even though it could not be used
            // here.
            QCOMPARE(elementsOf(reference->GetXML()).last(),
                     (std::pair<QString, QString>(QStringLiteral("mac_bookmark_data"), storedBookmark)));
        }
        // Its file is here, at the paths the text names.
        {
            makeFile(QStringLiteral("Mailing List.csv"));
            // The temporary folder is URL-encoded to replace the encoded folder in the text, where
            // each '/' appears as "%2F".
            const QString folder = QString::fromLatin1(StringCoding::EncodingToURL(m_dir.path().toUtf8()));
            const QString here = QString(text).replace(QStringLiteral("%2FUsers%2Fpat%2FDocuments"), folder);
            LogRecorder log;
            const SmartFolderItemRef reference = SmartFolderItemTVX::Create(here);
            QCOMPARE(reference->GetFile(), FolderItem(path(QStringLiteral("Mailing List.csv"))));
            // The relative and absolute descriptions are tried without success, and the URL path
            // is the first to lead to the file.
            QCOMPARE(log.logLines(), (QStringList{kBookmark, kBookmarkError, kRelative, kAbsolute, kUrl}));
        }
    }

    void plainPaths()
    {
        const FolderItem file = makeFile(QStringLiteral("plain.txt"));
        // Created from a path to an existing file, the reference is filled in completely, bookmark
        // included.
        const SmartFolderItemRef found = SmartFolderItemTVX::Create(file.path());
        QCOMPARE(found->GetFile(), file);
        QCOMPARE(found->LocateAbsolutePath, file.path());
        QVERIFY(!found->LocateMacBookmarkData.isEmpty());

        const QString missing = path(QStringLiteral("missing.txt"));
        // For a missing path only the last file and the backup name are set; every located
        // description stays empty.
        const SmartFolderItemRef gone = SmartFolderItemTVX::Create(missing);
        QCOMPARE(gone->lastFile(), FolderItem(missing));
        QCOMPARE(gone->BackupFileName, QStringLiteral("missing.txt"));
        QVERIFY(gone->LocateAbsolutePath.isEmpty());
        QVERIFY(gone->LocateRelativeData.isEmpty());
        QVERIFY(gone->LocateUNIXPath.isEmpty());

        // A text no lookup can take.
        const SmartFolderItemRef nowhere = SmartFolderItemTVX::Create(QStringLiteral("a") + QChar(0) + "b");
        QVERIFY(nowhere->lastFile().isNull());
        QVERIFY(nowhere->LocateAbsolutePath.isEmpty());
        QVERIFY(nowhere->BackupFileName.isEmpty());
        QCOMPARE(nowhere->GetFileDisplayName(), QStringLiteral("unknown"));
        QCOMPARE(nowhere->GetFileKind(), QStringLiteral("unknown"));
    }

    void duplicatesAreIndependent()
    {
        const FolderItem file = makeFile(QStringLiteral("dup.txt"));
        const SmartFolderItemRef reference = SmartFolderItemTVX::Create(file);
        // The duplicate is a separate object that starts at the same file.
        const SmartFolderItemRef copy = reference->DuplicateMe();
        QVERIFY(copy != reference);
        QCOMPARE(copy->lastFile(), reference->lastFile());
        // Updating the copy leaves the original's fields as they were.
        copy->UpdateFromFile(makeFile(QStringLiteral("dup2.txt")));
        QCOMPARE(reference->BackupFileName, QStringLiteral("dup.txt"));
        QCOMPARE(copy->BackupFileName, QStringLiteral("dup2.txt"));
    }

    void accessors()
    {
        const FolderItem file = makeFile(QStringLiteral("kind.txt"));
        const SmartFolderItemRef reference = SmartFolderItemTVX::Create(file);
        QVERIFY(reference->GetFileKind() != QStringLiteral("unknown"));
        QVERIFY(!reference->GetFileKind().isEmpty());
        // Even with a null fallback, an existing file yields an icon at the requested 32 by 32
        // size.
        const PicturePtr icon = reference->GetFileIcon(32, nullptr);
        QVERIFY(icon);
        QCOMPARE(QSize(icon->width(), icon->height()), QSize(32, 32));

        QCOMPARE(reference->StartAccessing(), file);
        reference->StopAccessing();
        SmartFolderItemTVX empty;
        LogRecorder log;
        // An empty reference gives a null file from StartAccessing and logs a single line about
        // its empty bookmark data; StopAccessing on it logs nothing more.
        QVERIFY(empty.StartAccessing().isNull());
        empty.StopAccessing();
        QCOMPARE(log.logLines(), QStringList{"LocateMacBookmarkData = 0"});
    }

    void storedReferencesInDocuments()
    {
        const FolderItem file = makeFile(QStringLiteral("attached.pdf"));
        const QString reference = SmartFolderItemTVX::Create(file)->GetXML();
        // The "file" element holds URL-encoded reference text, "empty" holds nothing and "odd"
        // holds a URL-encoded plain path.
        const QString document = QStringLiteral("<doc><file>%1</file><empty></empty><odd>%2</odd></doc>")
                                     .arg(StringCoding::EncodingToURL(reference),
                                          StringCoding::EncodingToURL(file.path()));
        const XMLData view = XMLData::CreateFromString(document);
        const FolderItem fallback(path(QStringLiteral("default")));
        const SmartFolderItemRef fallbackRef = std::make_shared<SmartFolderItemTVX>();

        QCOMPARE(XMLExtension::GetFile(view, QStringLiteral("file"), fallback), file);
        QCOMPARE(XMLExtension::GetSmartFile(view, QStringLiteral("file"), fallbackRef)->GetFile(), file);
        // A plain path in place of reference text is accepted as well.
        QCOMPARE(XMLExtension::GetFile(view, QStringLiteral("odd"), fallback), file); // a plain path
        // For an element that is empty or absent, both readers return the fallback given to them,
        // and GetSmartFile returns the very same pointer.
        for (const QString &name : {QStringLiteral("empty"), QStringLiteral("absent")}) {
            QCOMPARE(XMLExtension::GetFile(view, name, fallback), fallback);
            QCOMPARE(XMLExtension::GetSmartFile(view, name, fallbackRef), fallbackRef);
        }
    }

    void referencesInTypedDictionaries()
    {
        const FolderItem file = makeFile(QStringLiteral("typed.txt"));
        FWDictionary dictionary;
        dictionary.setValue(QStringLiteral("ref"), QVariant::fromValue(SmartFolderItemTVX::Create(file)));
        // A null reference is stored alongside the real one, so writing the dictionary must cope
        // with both.
        dictionary.setValue(QStringLiteral("none"), QVariant::fromValue(SmartFolderItemRef()));
        const QString text = XMLExtension::AsXMLStringTVX(dictionary);
        QVERIFY(text.contains(QStringLiteral("datatype=\"SmartFolderItemTVX\"")));

        const std::optional<FWDictionary> back = XMLExtension::AsDictionaryFromXMLStringTVX(text);
        QVERIFY(back);
        // The reference read back from the text still resolves to the file.
        const SmartFolderItemRef reference = back->Value(QStringLiteral("ref")).value<SmartFolderItemRef>();
        QVERIFY(reference);
        QCOMPARE(reference->GetFile(), file);
    }
};

// QTEST_MAIN rather than the GUI-less form, as icons are built in these tests.
QTEST_MAIN(TestSmartFolderItem)
#include "tst_smartfolderitem.moc"
