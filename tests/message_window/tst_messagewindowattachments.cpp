// SPDX-License-Identifier: GPL-3.0-or-later
// The Attachments page of the real message window, offscreen: files added
// through the open dialog's test hook and dropped as the platform delivers
// drops, rows removed by button and keys, Remove Broken with its three
// messages, revealing through the desktop's address handler, and the mode
// radios filled from a document.
#include "messagewindow_helper.h"

#include "files/SmartFolderItemTVX.h"
#include "files/gui/FileDialogs.h"
#include "support/MessageBoxRecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

using namespace MessageWindowTest;

namespace {

// Makes the entries under root: "dir/" a folder, "name->target" a symbolic
// link to target (as written), anything else a file holding its own name.
void makeTree(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(root).mkpath(entry));
            continue;
        }
        const qsizetype arrow = entry.indexOf(QStringLiteral("->"));
        const QString path = root + QLatin1Char('/') + (arrow < 0 ? entry : entry.left(arrow));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (arrow >= 0) {
            QVERIFY(QFile::link(entry.mid(arrow + 2), path));
            continue;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.toUtf8());
    }
}

// A drag of the addresses entering the list and dropped on it, as the
// platform delivers it.
void dropOn(SidebarListbox *list, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint point(20, 10);
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(point, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(point, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(QPointF(point), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
}

// The file a row's reference leads to.
QString fileOf(SidebarListbox *list, int row)
{
    const SmartFolderItemRef reference = list->RowTag(row).value<SmartFolderItemRef>();
    return reference ? reference->GetFile().path() : QString();
}

} // namespace

class TestMessageWindowAttachments : public QObject
{
    Q_OBJECT

    wndMessage *m_window = nullptr;
    SidebarListbox *m_list = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Every path is canonical, as the walk and the references give them.
    QString m_root;
    QList<QUrl> m_opened;

    QString path(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

    // Adds the file through the Add button, the dialog answered with it.
    void add(const QString &file)
    {
        FolderItemExtension::setNextChoiceForTesting(QStringList{file});
        m_window->cvsAttachmentsAdd()->Push();
    }

    QStringList names() const
    {
        QStringList shown;
        for (int row = 0; row < m_list->ListCount(); ++row)
            shown.append(m_list->Cell(row, 0));
        return shown;
    }

public Q_SLOTS:
    void openUrl(const QUrl &url) { m_opened.append(url); }

private Q_SLOTS:
    void initTestCase()
    {
        // Without a session bus, revealing opens the folder that holds the
        // file; the address is caught here instead of starting a file
        // manager.
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(QDir::tempPath() + QStringLiteral("/no-bus")));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        setUp();
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_root = QFileInfo(m_dir->path()).canonicalFilePath();
        m_opened.clear();
        m_window = openNewWindow();
        m_list = m_window->lstMessageAttachments();
        QVERIFY(!m_window->ContentsChanged);
    }
    void cleanup()
    {
        closeAll();
        m_dir.reset();
    }

    void addingThroughTheDialog()
    {
        makeTree(m_root, {QStringLiteral("a.txt")});
        QString title;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        FolderItemExtension::setNextChoiceForTesting([&](const QFileDialog &dialog) {
            title = dialog.windowTitle();
            mode = dialog.fileMode();
            return QStringList{path(QStringLiteral("a.txt"))};
        });
        m_window->cvsAttachmentsAdd()->Push();
        QCOMPARE(title, QStringLiteral("Add an Attachment"));
        QCOMPARE(mode, QFileDialog::ExistingFile);
        QCOMPARE(m_list->ListCount(), 1);
        QCOMPARE(m_list->Cell(0, 0), QStringLiteral("a.txt"));
        // Outside the home folder the path shows in full.
        QCOMPARE(m_list->Cell(0, 1), path(QStringLiteral("a.txt")));
        QCOMPARE(fileOf(m_list, 0), path(QStringLiteral("a.txt")));
        QVERIFY(m_list->RowPictureRetina(0, false));
        // The new row is the one selected, so Remove and Reveal can act on it.
        QCOMPARE(m_list->ListIndex(), 0);
        QVERIFY(m_window->cvsAttachmentsRemove()->isEnabled());
        QVERIFY(m_window->cvsAttachmentsReveal()->isEnabled());
        QVERIFY(m_window->ContentsChanged);

        // The same file again is a second row; nobody looks for repeats.
        add(path(QStringLiteral("a.txt")));
        QCOMPARE(names(), QStringList({"a.txt", "a.txt"}));
        QCOMPARE(m_list->Cell(1, 1), m_list->Cell(0, 1));
        QCOMPARE(m_list->ListIndex(), 1);

        // Under the home folder the path starts with "~".
        const QString home = QDir::homePath() + QStringLiteral("/Attachments");
        makeTree(home, {QStringLiteral("b.pdf")});
        add(home + QStringLiteral("/b.pdf"));
        QCOMPARE(m_list->Cell(2, 1), QStringLiteral("~/Attachments/b.pdf"));
        QDir(home).removeRecursively();
    }

    void addingNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("file gone") << QStringLiteral("gone.txt");
        // The superuser reads every file, so only others see a closed one.
        if (geteuid() != 0)
            QTest::newRow("file closed") << QStringLiteral("closed.txt");
    }

    void addingNothing()
    {
        QFETCH(QString, answer);
        makeTree(m_root, {QStringLiteral("closed.txt")});
        QVERIFY(QFile::setPermissions(path(QStringLiteral("closed.txt")), QFileDevice::WriteOwner));
        FolderItemExtension::setNextChoiceForTesting(answer.isEmpty() ? QStringList() : QStringList{path(answer)});
        m_window->cvsAttachmentsAdd()->Push();
        QCOMPARE(m_list->ListCount(), 0);
        QVERIFY(!m_window->ContentsChanged);
    }

    void removingTheSelectedRows()
    {
        makeTree(m_root, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                          QStringLiteral("d.txt")});
        for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            add(path(QString::fromLatin1(name)));
        m_window->ContentsChanged = false;

        // Backspace takes every selected row at once, without a question.
        m_list->ListIndex(0);
        m_list->Selected(2, true);
        QTest::keyClick(m_list, Qt::Key_Backspace);
        QCOMPARE(names(), QStringList({"b.txt", "d.txt"}));
        QVERIFY(m_window->ContentsChanged);
        QVERIFY(!m_window->cvsAttachmentsRemove()->isEnabled());
        QVERIFY(!m_window->cvsAttachmentsReveal()->isEnabled());

        // With nothing selected the rows stay, and the document still counts
        // as changed.
        m_window->ContentsChanged = false;
        QTest::keyClick(m_list, Qt::Key_Delete);
        QCOMPARE(m_list->ListCount(), 2);
        QVERIFY(m_window->ContentsChanged);

        m_list->ListIndex(1);
        m_window->cvsAttachmentsRemove()->Push();
        QCOMPARE(names(), QStringList{"b.txt"});
    }

    void revealingTheSelectedFiles()
    {
        makeTree(m_root, {QStringLiteral("one/a.txt"), QStringLiteral("two/b.txt"), QStringLiteral("three/c.txt"),
                          QStringLiteral("four/d.txt")});
        for (const char *name : {"one/a.txt", "two/b.txt", "three/c.txt", "four/d.txt"})
            add(path(QString::fromLatin1(name)));
        QVERIFY(QFile::remove(path(QStringLiteral("three/c.txt"))));
        m_list->ListIndex(0);
        m_list->Selected(2, true);
        m_list->Selected(3, true);
        m_window->ContentsChanged = false;
        m_window->cvsAttachmentsReveal()->Push();
        // The last row's file first; the missing one is passed over; the
        // unselected one is not shown.
        QCOMPARE(m_opened, QList<QUrl>({QUrl::fromLocalFile(path(QStringLiteral("four"))),
                                        QUrl::fromLocalFile(path(QStringLiteral("one")))}));
        QCOMPARE(m_list->ListCount(), 4);
        QVERIFY(!m_window->ContentsChanged);
    }

    void removingBrokenAttachments_data()
    {
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        QTest::newRow("none broken") << QStringList() << QStringList({"a.txt", "b.txt", "c.txt", "d.txt"})
                                     << QStringLiteral("All of the attachments for this message were valid.\n\n"
                                                       "If files are moved, deleted, or renamed you may have to "
                                                       "re-add them to this message.")
                                     << false;
        QTest::newRow("one broken") << QStringList{"b.txt"} << QStringList({"a.txt", "c.txt", "d.txt"})
                                    << QStringLiteral("1 attachment was broken and was removed from this mailing.\n\n"
                                                      "The file may have been deleted, moved, or renamed.")
                                    << true;
        QTest::newRow("three broken") << QStringList({"a.txt", "c.txt", "d.txt"}) << QStringList{"b.txt"}
                                      << QStringLiteral("3 attachments were broken and was removed from this "
                                                        "mailing.\n\nThe files may have been deleted, moved, or "
                                                        "renamed.")
                                      << true;
    }

    void removingBrokenAttachments()
    {
        QFETCH(QStringList, gone);
        QFETCH(QStringList, kept);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        makeTree(m_root, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                          QStringLiteral("d.txt")});
        for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            add(path(QString::fromLatin1(name)));
        for (const QString &name : gone)
            QVERIFY(QFile::remove(path(name)));
        m_window->ContentsChanged = false;

        MessageBoxRecorder boxes;
        m_window->btnAttachmentsRemoveBroken()->Push();
        QCOMPARE(boxes.texts, QStringList{message});
        QCOMPARE(names(), kept);
        QCOMPARE(m_window->ContentsChanged, changed);
    }

    // What a drop of a temporary tree adds: each dropped entry expanded
    // breadth first on its own, hidden items left out, links followed.
    void dropping_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("changed");
        QTest::newRow("a folder, breadth first")
            << QStringList{"top/a.txt", "top/.hidden.txt", "top/.secret/d.txt", "top/sub/b.txt",
                           "top/sub/deeper/c.txt", "top/z.txt"}
            << QStringList{"top"} << QStringList{"top/a.txt", "top/z.txt", "top/sub/b.txt", "top/sub/deeper/c.txt"}
            << true;
        // Nothing to add, but the drop was taken.
        QTest::newRow("a dot file alone") << QStringList{"top/.hidden.txt"} << QStringList{"top/.hidden.txt"}
                                          << QStringList() << true;
        QTest::newRow("symbolic links")
            << QStringList{"top/a.txt", "elsewhere/target.txt", "top/b-link->../elsewhere/target.txt",
                           "top/c-link->a.txt", "top/d-broken->missing.txt"}
            << QStringList{"top"} << QStringList{"top/a.txt", "elsewhere/target.txt"} << true;
        QTest::newRow("a folder and a file inside it")
            << QStringList{"top/a.txt", "top/sub/b.txt"} << QStringList{"top/sub/b.txt", "top"}
            << QStringList{"top/sub/b.txt", "top/a.txt", "top/sub/b.txt"} << true;
        QTest::newRow("web address only") << QStringList{"top/a.txt"} << QStringList{"https://example.com/a.txt"}
                                          << QStringList() << false;
        QTest::newRow("web address beside a file")
            << QStringList{"top/a.txt"} << QStringList{"https://example.com/x.txt", "top/a.txt"}
            << QStringList{"top/a.txt"} << true;
    }

    void dropping()
    {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, rows);
        QFETCH(bool, changed);
        makeTree(m_root, tree);
        QList<QUrl> urls;
        for (const QString &entry : dropped)
            urls.append(entry.contains(QLatin1Char(':')) ? QUrl(entry) : QUrl::fromLocalFile(path(entry)));
        dropOn(m_list, urls);

        QStringList shown;
        for (int row = 0; row < m_list->ListCount(); ++row) {
            QCOMPARE(m_list->Cell(row, 1), fileOf(m_list, row));
            QCOMPARE(m_list->Cell(row, 0), QFileInfo(fileOf(m_list, row)).fileName());
            shown.append(m_list->Cell(row, 1).mid(m_root.size() + 1));
        }
        QCOMPARE(shown, rows);
        QCOMPARE(m_window->ContentsChanged, changed);
        QCOMPARE(m_list->ListIndex(), m_list->LastIndex());
    }

    // Two names that differ only in letter case are two files here.
    void droppingNamesThatDifferInCase()
    {
        makeTree(m_root, {QStringLiteral("top/A.txt"), QStringLiteral("top/a.txt")});
        dropOn(m_list, {QUrl::fromLocalFile(path(QStringLiteral("top")))});
        QStringList shown = names();
        // Which comes first is the file system's order.
        shown.sort(Qt::CaseSensitive);
        QCOMPARE(shown, QStringList({"A.txt", "a.txt"}));
        QVERIFY(fileOf(m_list, 0) != fileOf(m_list, 1));
    }

    void theModeComesFromTheDocument_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("every attachment") << 0 << 0;
        QTest::newRow("one at random") << 1 << 1;
        QTest::newRow("one in turn") << 2 << 2;
        QTest::newRow("unknown") << 7 << 0;
    }

    void theModeComesFromTheDocument()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        MessageDocument document = MessageDocument::newDocument();
        document.AttachmentMode = stored;
        makeTree(m_root, {QStringLiteral("Mailing.qmmessage")});
        wndMessage *window = openDocumentWindow(document, FolderItem(path(QStringLiteral("Mailing.qmmessage"))));
        QVERIFY(window->radAttachmentMode(shown)->Value());
        // Filling the window is no change of the document; the user's choice
        // of another mode is.
        QVERIFY(!window->ContentsChanged);
        window->radAttachmentMode((shown + 1) % 3)->setValue(true);
        QVERIFY(!window->radAttachmentMode(shown)->Value());
        QVERIFY(window->ContentsChanged);
    }
};

QTEST_MAIN(TestMessageWindowAttachments)
#include "tst_messagewindowattachments.moc"
