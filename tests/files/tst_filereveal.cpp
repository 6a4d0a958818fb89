// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/gui/FileReveal.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace FolderItemExtension;

// Without a session bus the file manager cannot be asked to select the
// item, so the folder holding it is opened; the opened address is caught
// here instead of starting a real file manager.
class TestFileReveal : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void openUrl(const QUrl &url) { m_opened.append(url); }

private:
    QTemporaryDir m_dir;
    QList<QUrl> m_opened;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(QStringLiteral("unix:path=") + m_dir.path() + "/no-bus"));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init() { m_opened.clear(); }

    void revealOpensTheHoldingFolder()
    {
        const QString path = m_dir.filePath(QStringLiteral("shown.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        RevealTVX(FolderItem(path));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(FolderItem(m_dir.path()).path())});
    }

    void missingItemOpensNothing()
    {
        RevealTVX(FolderItem(m_dir.filePath(QStringLiteral("missing.txt"))));
        RevealTVX(FolderItem());
        QVERIFY(m_opened.isEmpty());
    }
};

QTEST_MAIN(TestFileReveal)
#include "tst_filereveal.moc"
