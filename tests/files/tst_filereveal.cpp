// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/gui/FileReveal.h"
#include "platform/gui/WebBrowser.h"
#include "support/LogRecorder.h"

#include <QDesktopServices>
#include <QDir>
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
    // Registered as the handler for file: URLs, so every folder the reveal opens through
    // QDesktopServices is collected here.
    void openUrl(const QUrl &url) { m_opened.append(url); }

private:
    QTemporaryDir m_dir;
    QList<QUrl> m_opened;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points the session bus at a socket path inside m_dir that is never created, so no bus
        // can be reached.
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(QStringLiteral("unix:path=") + m_dir.path() + "/no-bus"));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Cleared per test so each test sees only the URLs its own reveal opened.
    void init() { m_opened.clear(); }

    void revealOpensTheHoldingFolder()
    {
        const QString path = m_dir.filePath(QStringLiteral("shown.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        RevealTVX(FolderItem(path));
        // Exactly one URL is opened, the folder holding the file, never the file itself.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(FolderItem(m_dir.path()).path())});
    }

    void withoutAFileManagerTheUserIsTold()
    {
        const QString path = m_dir.filePath(QStringLiteral("shown.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A hook that always reports failure makes opening the folder fail; the previous hook is
        // kept so it can be put back.
        const fw::BrowserHook previous = fw::setBrowserHook([](const QUrl &) { return false; });
        LogRecorder log;
        RevealTVX(FolderItem(path));
        // Restored before the comparison, because a failing QCOMPARE returns early and would
        // otherwise leave the failing hook for later tests.
        fw::setBrowserHook(previous);
        // The alert names the folder with native separators.
        QCOMPARE(log.alerts(), QStringList{QStringLiteral("The file could not be shown in its folder.\n\nNo file manager "
                                                          "could be started to show the folder %1. Please install a "
                                                          "file manager or choose a default one, and try again.")
                                               .arg(QDir::toNativeSeparators(FolderItem(m_dir.path()).path()))});
    }

    void missingItemOpensNothing()
    {
        RevealTVX(FolderItem(m_dir.filePath(QStringLiteral("missing.txt"))));
        // A missing path and a null item both open nothing and throw nothing.
        RevealTVX(FolderItem());
        QVERIFY(m_opened.isEmpty());
    }
};

QTEST_MAIN(TestFileReveal)
#include "tst_filereveal.moc"
