// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FolderContents.h"

#include "support/FileTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace FolderItemExtension;

class TestFolderContents : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_root;

    // Joins the canonical root and a relative path with a single '/', as every path the tests
    // compare against is built this way.
    QString at(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

    // Calls PopulateFilesFromFolder on a list that already holds one marker item, then returns the
    // paths it added, relative to the start folder and in the order it added them; the start
    // folder itself shows as ".", and for example plain/sub/b.txt comes back as "sub/b.txt".
    QStringList collect(const QString &folder, bool hidden, bool folders, bool aliases) const
    {
        // The marker shows whether the function appends to the list it is given rather than
        // replacing its contents.
        QList<FolderItem> result{FolderItem(QStringLiteral("/already/there"))};
        PopulateFilesFromFolder(FolderItem(at(folder)), result, hidden, folders, aliases);
        // If the marker is gone or no longer first, one explanatory string is returned instead, so
        // the comparison in the test fails with a readable reason.
        if (result.isEmpty() || result.first().path() != QLatin1String("/already/there"))
            return {QStringLiteral("list was not appended to")};
        QStringList names;
        const QDir base(at(folder));
        // Starts at 1 to skip the marker item.
        for (qsizetype i = 1; i < result.size(); ++i)
            names.append(base.relativeFilePath(result.at(i).path()));
        return names;
    }

private Q_SLOTS:
    // Builds the shared tree once: "plain" holds visible and dot-named files and folders, and
    // "links" holds a file alias, a broken link, a link back to an ancestor and a folder alias.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The canonical path resolves any symbolic links in the temporary location, so the paths
        // the function reports match those built with at().
        m_root = QFileInfo(m_dir.path()).canonicalFilePath();
        QDir root(m_root);
        QVERIFY(root.mkpath(QStringLiteral("plain/sub")));
        QVERIFY(root.mkpath(QStringLiteral("plain/.cache")));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("plain/a.txt"))));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("plain/.DS_Store"))));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("plain/sub/b.txt"))));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("plain/.cache/c.txt"))));

        QVERIFY(root.mkpath(QStringLiteral("links/sub")));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("links/f.txt"))));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("links/sub/g.txt"))));
        QVERIFY(QFile::link(at(QStringLiteral("links/f.txt")), at(QStringLiteral("links/sub/alias"))));
        // The target is never created, so this link is broken.
        QVERIFY(QFile::link(at(QStringLiteral("links/nowhere")), at(QStringLiteral("links/sub/broken"))));
        // Points at "links", an ancestor of the link itself, so following links without a guard
        // would go round forever.
        QVERIFY(QFile::link(at(QStringLiteral("links")), at(QStringLiteral("links/sub/loop"))));
        // Points at "sub", so g.txt can be reached both through sub and through dirlink.
        QVERIFY(QFile::link(at(QStringLiteral("links/sub")), at(QStringLiteral("links/dirlink"))));
    }

    void collect_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("folders");
        QTest::addColumn<bool>("aliases");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("files only") << "plain" << false << false << false << QStringList{"a.txt", "sub/b.txt"};
        QTest::newRow("with folders, each after its entries are queued")
            << "plain" << false << true << false << QStringList{".", "a.txt", "sub", "sub/b.txt"};
        QTest::newRow("with hidden items")
            << "plain" << true << false << false << QStringList{".DS_Store", "a.txt", ".cache/c.txt", "sub/b.txt"};
        // A start folder whose own name is hidden yields nothing, even with folders requested.
        QTest::newRow("hidden start folder") << "plain/.cache" << false << true << false << QStringList{};
        QTest::newRow("links followed, each file once")
            << "links" << false << false << false << QStringList{"f.txt", "sub/g.txt"};
        QTest::newRow("links followed, with folders")
            << "links" << false << true << false << QStringList{".", "sub", "f.txt", "sub/g.txt"};
        // With aliases kept, each link is listed as itself and nothing behind it is entered, so
        // g.txt appears once and the broken link and the loop are listed too.
        QTest::newRow("links kept as themselves")
            << "links" << false << false << true
            << QStringList{"dirlink", "f.txt", "sub/alias", "sub/broken", "sub/g.txt", "sub/loop"};
        // A start folder that does not exist adds nothing, even with every flag on.
        QTest::newRow("missing start folder") << "none" << true << true << true << QStringList{};
    }
    void collect()
    {
        QFETCH(QString, folder);
        QFETCH(bool, hidden);
        QFETCH(bool, folders);
        QFETCH(bool, aliases);
        QFETCH(QStringList, expected);
        QCOMPARE(this->collect(folder, hidden, folders, aliases), expected);
    }

    void nilStartFolder()
    {
        QList<FolderItem> result;
        // A default-constructed FolderItem as the start adds nothing to the list.
        PopulateFilesFromFolder(FolderItem(), result, true, true, true);
        QVERIFY(result.isEmpty());
    }

    void unreadableFolderIsLeftOut()
    {
        // The superuser is not bound by permission bits, so the folder would still be readable and
        // the test would be meaningless.
        if (geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        QDir root(m_root);
        QVERIFY(root.mkpath(QStringLiteral("locked/closed")));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("locked/open.txt"))));
        QVERIFY(FileTest::writeFile(at(QStringLiteral("locked/closed/x.txt"))));
        // Leaving out read permission means the folder can be entered by path but its entries
        // cannot be listed.
        QVERIFY(QFile::setPermissions(at(QStringLiteral("locked/closed")), QFile::WriteOwner | QFile::ExeOwner));
        // The unreadable folder is left out entirely, not even listed as a folder, while its
        // readable sibling's file still appears.
        QCOMPARE(collect(QStringLiteral("locked"), false, true, false), (QStringList{".", "open.txt"}));
        // Read permission is given back so that QTemporaryDir can list and remove the tree when
        // the test ends.
        QFile::setPermissions(at(QStringLiteral("locked/closed")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestFolderContents)
#include "tst_foldercontents.moc"
