// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/WebBrowser.h"
#include "support/LogRecorder.h"
#include "support/WebEngineTestMain.h"
#include "ui/text/html/HTMLViewerTVX.h"
#include "ui/text/html/engine/HTMLViewerPage.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "ui/window_services/MessageBoxWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineView>

// These tests load temporary pages into HTMLViewerTVX and check edit commands, the lifetime and
// permissions of page files, delete failures, engine settings and the handling of clicked links.
class TestHTMLViewerTVX : public QObject
{
    Q_OBJECT

    // Loads the page and waits until the view has it.
    static bool loaded(HTMLViewerTVX &viewer, const QString &html)
    {
        // The spy is made before loading so a fast loadFinished is not missed. It waits up to 20
        // seconds and needs the signal's first argument to be true.
        QSignalSpy finished(&viewer, &HTMLViewerTVX::loadFinished);
        viewer.LoadTemporaryPageTVX(html);
        return finished.wait(20000) && finished.first().first().toBool();
    }

    static QWebEngineView *view(HTMLViewerTVX &viewer)
    {
        // This is null if the engine view is not a QWebEngineView, which
        // pagesRunNothingAndReachNothing checks first.
        return qobject_cast<QWebEngineView *>(viewer.engineView());
    }

    static QString contents(const QString &path)
    {
        QFile file(path);
        // A failed read gives a marker text, so the comparison fails visibly.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(unreadable)");
    }

    // Puts a folder with something in it where the file was: no deletion
    // can remove that, not even by the superuser.
    static void makeUndeletable(const QString &path)
    {
        QFile::remove(path);
        // mkpath creates both the folder at the page's path and a child folder inside it.
        QDir().mkpath(path + QStringLiteral("/inside"));
    }

private Q_SLOTS:
    void editCommandsReachThePage()
    {
        HTMLViewerTVX viewer;
        viewer.resize(300, 200);
        viewer.show();
        QVERIFY(loaded(viewer, QStringLiteral("<p>Release notes</p>")));
        // handleMenuItem returns whether the command was taken; EditClear is refused here.
        QVERIFY(!viewer.handleMenuItem(QStringLiteral("EditClear")));
        QVERIFY(viewer.handleMenuItem(QStringLiteral("EditSelectAll")));
        // QTRY is used because the page applies the select-all asynchronously.
        QTRY_VERIFY(viewer.hasSelection());
        // The clipboard is cleared first so old text cannot pass the check.
        QGuiApplication::clipboard()->clear();
        QVERIFY(viewer.handleMenuItem(QStringLiteral("EditCopy")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("Release notes"));
    }

    void pagesStayUntilTheViewerGoes()
    {
        // The viewer is held in a unique_ptr so reset can destroy it partway through, which
        // deletes its page files.
        auto viewer = std::make_unique<HTMLViewerTVX>();
        QVERIFY(loaded(*viewer, QStringLiteral("<p>one</p>")));
        QVERIFY(loaded(*viewer, QStringLiteral("<p>zwei \u00FC</p>")));
        // An empty string still writes a page, making three pages.
        QVERIFY(loaded(*viewer, QString())); // an empty page like any other
        const QList<FolderItem> pages = viewer->temporaryPages();
        QCOMPARE(pages.size(), 3);
        for (const FolderItem &page : pages) {
            QVERIFY(page.exists());
            QVERIFY(page.path().endsWith(QLatin1String(".html")));
            QCOMPARE(QFileInfo(page.path()).absolutePath(), QDir(QDir::tempPath()).absolutePath());
            // Readable by the user alone.
            const QFile::Permissions anyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            // Only the permission bits are compared: the owner can read and write, and no one else
            // has any access.
            QCOMPARE(QFile::permissions(page.path()) & anyone, QFile::ReadOwner | QFile::WriteOwner);
        }
        QCOMPARE(contents(pages.at(1).path()), QStringLiteral("<p>zwei \u00FC</p>"));
        viewer.reset();
        for (const FolderItem &page : pages)
            QVERIFY(!page.exists());
    }

    void deletionGoesFromTheLastPageAndReportsFailures()
    {
        LogRecorder log;
        auto viewer = std::make_unique<HTMLViewerTVX>();
        for (const QString &page : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
            QVERIFY(loaded(*viewer, page));
        const QList<FolderItem> pages = viewer->temporaryPages();
        // The first two pages are made undeletable; the third stays an ordinary file.
        makeUndeletable(pages.at(0).path());
        makeUndeletable(pages.at(1).path());
        viewer.reset();
        // The failures are logged second page first, so deletion runs from the last page back, and
        // the third page is still removed.
        QCOMPARE(log.logLines(), (QStringList{
                                     QStringLiteral("Failed to delete temporary HTML file at: ") + pages.at(1).path(),
                                     QStringLiteral("Failed to delete temporary HTML file at: ") + pages.at(0).path(),
                                 }));
        QVERIFY(!pages.at(2).exists());
        // These lines remove the folders that stood in for the first two pages.
        QDir(pages.at(0).path()).removeRecursively();
        QDir(pages.at(1).path()).removeRecursively();
    }

    void aFileRemovedBySomeoneElseIsNoFailure()
    {
        LogRecorder log;
        auto viewer = std::make_unique<HTMLViewerTVX>();
        QVERIFY(loaded(*viewer, QStringLiteral("gone")));
        // A page file already removed by the time the viewer goes produces no log line.
        QVERIFY(QFile::remove(viewer->temporaryPages().first().path()));
        viewer.reset();
        QVERIFY(log.logLines().isEmpty());
    }

    void aViewerThatShowedNothingDeletesNothing()
    {
        LogRecorder log;
        // Files in the temporary folder are listed before and after, so a viewer that never loaded
        // a page is shown to write and delete nothing.
        const QStringList before = QDir(QDir::tempPath()).entryList(QDir::Files);
        { HTMLViewerTVX viewer; }
        QCOMPARE(QDir(QDir::tempPath()).entryList(QDir::Files), before);
        QVERIFY(log.logLines().isEmpty());
    }

    void noTemporaryFolderIsToldToTheUser()
    {
        QStringList headers;
        // The observer records each message box header and closes the box, so the test never waits
        // on it. The previous observer is restored afterwards.
        const auto previous = CoreBasicUI::setMsgBoxObserver([&headers](WindowTVX *box, ccMsgBox *pane) {
            headers.append(pane->lblHeader->text());
            box->close();
        });
        const QByteArray temporary = qgetenv("TMPDIR");
        // TMPDIR is pointed at a child folder that does not exist, so the page cannot be written.
        qputenv("TMPDIR", temporary + "/missing");
        HTMLViewerTVX viewer;
        viewer.LoadTemporaryPageTVX(QStringLiteral("<p>lost</p>"));
        // TMPDIR is restored before the checks so later tests see the real temporary folder.
        qputenv("TMPDIR", temporary);
        CoreBasicUI::setMsgBoxObserver(previous);
        QCOMPARE(headers.size(), 1);
        QVERIFY(headers.first().startsWith(QLatin1String("Could not load temporary HTML page")));
        // A page that could not be written is not recorded as a temporary page.
        QVERIFY(viewer.temporaryPages().isEmpty());
    }

    void pagesRunNothingAndReachNothing()
    {
        HTMLViewerTVX viewer;
        QVERIFY(view(viewer));
        const QWebEngineSettings *settings = view(viewer)->page()->settings();
        QVERIFY(!settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
        QVERIFY(!settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
        QVERIFY(!settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
        QVERIFY(!settings->testAttribute(QWebEngineSettings::PluginsEnabled));

        // A script in a page changes nothing.
        QVERIFY(loaded(viewer, QStringLiteral("<title>before</title><script>document.title='after'</script>")));
        QCOMPARE(view(viewer)->title(), QStringLiteral("before"));
    }

    // Each row gives a link, whether the desktop hook reports success, whether the link is handed
    // to it at all, and the alert expected. Local files and unknown schemes are never handed over.
    void clickedLinksOpenOutside_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("told");
        const QString none = QStringLiteral("The link could not be opened.\n\nNo %1 could be started to show %2. Please "
                                            "install a %1 or choose a default one, and try again.");
        QTest::newRow("web") << "https://example.com/notes" << true << true << QString();
        QTest::newRow("mail") << "mailto:help@example.com" << true << true << QString();
        QTest::newRow("web without a browser") << "https://example.com/notes" << false << true
                                               << none.arg(QStringLiteral("web browser"),
                                                           QStringLiteral("https://example.com/notes"));
        QTest::newRow("mail without a mail program") << "mailto:help@example.com" << false << true
                                                     << none.arg(QStringLiteral("mail program"),
                                                                 QStringLiteral("mailto:help@example.com"));
        QTest::newRow("local file") << "file:///etc/passwd" << true << false << QString();
        QTest::newRow("custom scheme") << "handler:run" << true << false << QString();
    }
    void clickedLinksOpenOutside()
    {
        QFETCH(QString, link);
        QFETCH(bool, started);
        QFETCH(bool, opened);
        QFETCH(QString, told);
        QList<QUrl> urls;
        // The hook stands in for the desktop opener: it records every URL and answers with the
        // row's started value.
        const fw::BrowserHook previous = fw::setBrowserHook([&](const QUrl &url) {
            urls.append(url);
            return started;
        });
        LogRecorder log;
        HTMLViewerTVX viewer;
        auto *page = qobject_cast<HTMLViewerPage *>(view(viewer)->page());
        QVERIFY(page);
        const QUrl url(link);
        // The viewer itself never follows a click.
        QVERIFY(!page->acceptNavigationRequest(url, QWebEnginePage::NavigationTypeLinkClicked, true));
        // The desktop is asked once the engine's call is over.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(urls, opened ? QList<QUrl>{url} : QList<QUrl>());
        QCOMPARE(log.alerts(), told.isEmpty() ? QStringList() : QStringList{told});
        // Loading its own page is no click.
        QVERIFY(page->acceptNavigationRequest(QUrl::fromLocalFile(QStringLiteral("/tmp/x.html")),
                                              QWebEnginePage::NavigationTypeTyped, true));
        // The hook from before the test is put back.
        fw::setBrowserHook(previous);
    }
};

QM_WEBENGINE_TEST_MAIN(TestHTMLViewerTVX)

#include "tst_htmlviewertvx.moc"
