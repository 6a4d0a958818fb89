// SPDX-License-Identifier: GPL-3.0-or-later
#include "apptest_helper.h"

#include "app/CoreFileTypes.h"
#include "app/MainMenuBar.h"
#include "app/RecentMenuItem.h"
#include "app/Startup.h"
#include "core/CorePreferences.h"
#include "files/gui/FileDialogs.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "message_window/wndMessage.h"
#include "model/LocalPreferences.h"
#include "model/SharedMailState.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/WindowRegistry.h"
#include "platform/prefs/PlistStore.h"
#include "preferences/wndPreferences.h"
#include "support/LogRecorder.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Keeps only the message windows from the registry, in the registry's own order; the title
// comparisons in the tests expect that order to be front to back, newest window first.
QList<wndMessage *> messageWindows()
{
    QList<wndMessage *> windows;
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (auto *message = qobject_cast<wndMessage *>(window))
            windows.append(message);
    }
    return windows;
}

// Titles in the same order as messageWindows(), so one comparison checks both which documents are
// shown and how they are stacked.
QStringList titles()
{
    QStringList result;
    for (wndMessage *window : messageWindows())
        result.append(window->windowTitle());
    return result;
}

// True once no message window is still being placed, and true at once when there are none;
// settle() polls it so tests read titles only after new windows have reached the screen.
bool allPlaced()
{
    for (wndMessage *window : messageWindows()) {
        if (window->isBeingPlaced())
            return false;
    }
    return true;
}

// Looks up one slot of the dispatcher's "RecentArray" control array and casts it; qobject_cast
// gives null for an item of another type.
RecentMenuItem *entry(qint32 index)
{
    return qobject_cast<RecentMenuItem *>(
        fw::MenuDispatcher::instance().item(QStringLiteral("RecentArray"), index));
}

// The visible Open Recent entries: texts, "-" for the separator.
QStringList recentMenu()
{
    QStringList shown;
    // Twelve slots are read: with a full list, slots 0 to 9 hold files, 10 the separator and 11
    // Clear Menu, as theListKeepsTenFilesWithTheirMenu checks.
    for (qint32 index = 0; index < 12; ++index) {
        if (entry(index)->isVisible())
            shown.append(entry(index)->entryText());
    }
    return shown;
}

QStringList recentNames()
{
    QStringList names;
    // Display names in the list's own order, which the recent-list tests expect to be newest
    // first.
    for (const SmartFolderItemRef &file : App::instance()->RecentFiles)
        names.append(file->GetFileDisplayName());
    return names;
}

int storedRecentCount()
{
    // Reads the persisted recent list from the preference store; a missing key, as after Clear
    // Menu, counts as zero entries.
    const PlistValue stored = PlistStore().value(QStringLiteral("NSRecentDocumentsTVX"));
    return stored.isNull() ? 0 : int(stored.toArray().size());
}

// Second paragraph shared by both missing-file alerts in missingFilesAreReported_data, added after
// the specific reason.
const QString kMovedOrDeleted = QStringLiteral("\n\nThe file may have been been moved, deleted, or renamed.");

} // namespace

// Drives the single App through document opening, untitled-window replacement, held requests and
// the recent-files list. It reads the results back from the window registry and the Open Recent
// menu.
class TestRouting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Returns a path in the temporary folder and writes a minimal document there only if nothing
    // exists yet, so a second call for the same name neither truncates nor rewrites it. A file a
    // test deleted is made again on the next call.
    QString file(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QFile created(path);
        if (!created.exists() && created.open(QIODevice::WriteOnly))
            created.write("<QMMessageDocument/>");
        return path;
    }

    // QTRY_VERIFY spins the event loop while it polls, so queued placement work can finish; on
    // timeout the calling test fails from inside this helper.
    void settle() { QTRY_VERIFY(allPlaced()); }

private Q_SLOTS:
    // Runs once: builds the menu bar and the file types, binds the App's menu handlers and
    // services, and loads the core preferences for every test that follows.
    void initTestCase()
    {
        MainMenuBar::instance();
        CoreFileTypes::_Initialize();
        App *app = App::instance();
        app->bindMenuHandlers();
        app->installServices();
        CorePreferences::Load();
        QVERIFY(m_folder.isValid());
        // The routing is told by the files the windows show: each file here
        // reads as a document of its own.
        wndMessage::setDocumentReader([](const FolderItem &) { return std::optional<MessageDocument>(MessageDocument()); });
    }

    // Runs before each test: closes every window, empties the requests held during start-up, and
    // marks start-up as handled so requests act at once. It also zeroes the document-creation
    // count, so each test starts from the same count.
    void init()
    {
        closeAllWindows();
        Startup::HaltedDocuments.clear();
        Startup::ApplicationStartupHandled = true;
        Engine::DocumentCreationCount = 0;
    }

    void requestsDuringStartUpWaitForTheEnd()
    {
        // With the flag cleared, opening a file and asking for a new document are queued instead
        // of acted on.
        Startup::ApplicationStartupHandled = false;
        App *app = App::instance();
        app->OpenDocument(FolderItem(file("first.qmmsg")));
        app->NewDocument();
        app->OpenDocument(FolderItem(file("second.qmmsg")));
        QVERIFY(messageWindows().isEmpty());
        // Three entries: the New request is held alongside the two files.
        QCOMPARE(Startup::HaltedDocuments.size(), 3);
        Startup::ApplicationStartupHandled = true;
        // Setting the flag and then calling EventLoadedPrefs is what replays the held list in
        // order.
        app->EventLoadedPrefs();
        settle();
        // Front to back: the later one in front; the New request is dropped.
        QCOMPARE(titles(), (QStringList{"second.qmmsg", "first.qmmsg"}));
    }

    void aLoneNewRequestGivesOneUntitledWindow()
    {
        Startup::ApplicationStartupHandled = false;
        // An empty FolderItem held during start-up stands for a New request; alone in the queue it
        // gives an untitled window, unlike the mixed queue of the previous test.
        App::instance()->OpenDocument(FolderItem());
        Startup::ApplicationStartupHandled = true;
        App::instance()->EventLoadedPrefs();
        settle();
        QCOMPARE(titles(), QStringList{"Untitled"});
    }

    void untitledWindowsAreNumbered()
    {
        App *app = App::instance();
        QVERIFY(app->handleMenuItem(QStringLiteral("FileNew")));
        settle();
        // Closing Untitled does not free its number: the next two windows become Untitled 2 and
        // Untitled 3, with the newest in front.
        messageWindows().first()->close();
        QVERIFY(app->handleMenuItem(QStringLiteral("FileNew")));
        QVERIFY(app->handleMenuItem(QStringLiteral("FileNew")));
        settle();
        QCOMPARE(titles(), (QStringList{"Untitled 3", "Untitled 2"}));
    }

    void aFileShownAlreadyIsBroughtForward()
    {
        App *app = App::instance();
        const FolderItem document(file("shown.qmmsg"));
        app->OpenDocument(document);
        settle();
        const qsizetype recent = app->RecentFiles.size();
        // An untitled window now stands in front of the document, as the next check confirms.
        app->CreateNewMessage();
        settle();
        QCOMPARE(messageWindows().first()->windowTitle(), QStringLiteral("Untitled"));
        // Reopening a shown file raises its window instead of making a second one, and no document
        // opens, so the untouched Untitled window is not replaced and the recent list keeps its
        // length.
        app->OpenDocument(document);
        QCOMPARE(titles(), (QStringList{"shown.qmmsg", "Untitled"}));
        QCOMPARE(app->RecentFiles.size(), recent);

        // Hidden, it is left hidden and nothing else opens.
        wndMessage *shown = messageWindows().first();
        shown->hide();
        app->OpenDocument(document);
        QCOMPARE(messageWindows().size(), 2);
        QVERIFY(!shown->isVisible());
    }

    // Columns: how many untitled windows exist, whether the front one is marked changed, whether
    // it is hidden, and how many untitled windows remain afterwards. Only a single visible
    // unchanged one gives way (row one goes from 1 to 0); with two untitled windows, both stay.
    void anUntouchedUntitledWindowGivesWay_data()
    {
        QTest::addColumn<int>("untitled");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("untitledLeft");
        QTest::newRow("one untouched") << 1 << false << false << 0;
        QTest::newRow("two untouched") << 2 << false << false << 2;
        QTest::newRow("one with changes") << 1 << true << false << 1;
        QTest::newRow("one hidden") << 1 << false << true << 1;
    }

    void anUntouchedUntitledWindowGivesWay()
    {
        QFETCH(int, untitled);
        QFETCH(bool, changed);
        QFETCH(bool, hidden);
        QFETCH(int, untitledLeft);
        App *app = App::instance();
        for (int n = 0; n < untitled; ++n)
            app->CreateNewMessage();
        settle();
        // Only the front window is marked or hidden, and ContentsChanged is set directly so that
        // no text has to be typed.
        messageWindows().first()->ContentsChanged = changed;
        if (hidden)
            messageWindows().first()->hide();
        app->OpenDocument(FolderItem(file("replacing.qmmsg")));
        settle();
        // Counts titles that start with Untitled, so numbered ones such as Untitled 2 in the
        // two-window row are counted too.
        int left = 0;
        for (wndMessage *window : messageWindows())
            left += window->windowTitle().startsWith(QLatin1String("Untitled")) ? 1 : 0;
        QCOMPARE(left, untitledLeft);
        QVERIFY(titles().contains(QStringLiteral("replacing.qmmsg")));
    }

    void aWindowWhoseFileWentAwayIsLeftAlone()
    {
        App *app = App::instance();
        const QString gone = file("gone.qmmsg");
        app->OpenDocument(FolderItem(gone));
        settle();
        // Deleting the file does not close its window; the next open neither replaces nor closes
        // it, so both stay with the new document in front.
        QFile::remove(gone);
        app->OpenDocument(FolderItem(file("other.qmmsg")));
        settle();
        QCOMPARE(titles(), (QStringList{"other.qmmsg", "gone.qmmsg"}));
    }

    void missingFilesAreReported_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QString()
                                 << QStringLiteral("The file could not be opened as the memory object pointing to it "
                                                   "was not found.")
                                        + kMovedOrDeleted;
        QTest::newRow("not on disk") << QStringLiteral("/nonexistent/missing.qmmsg")
                                     << QStringLiteral("Could not find the specified file on the disk to open.")
                                            + kMovedOrDeleted;
    }

    void missingFilesAreReported()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        // boxes collects the text of each alert shown while it lives, so exactly one message per
        // failed open is expected.
        MessageBoxes boxes;
        const qsizetype recent = App::instance()->RecentFiles.size();
        // An empty path gives an empty FolderItem; because init() marks start-up as handled, this
        // reports a missing file instead of acting as a New request the way it did while requests
        // were held.
        App::instance()->OpenDocument(path.isEmpty() ? FolderItem() : FolderItem(path));
        QCOMPARE(boxes.texts, QStringList{message});
        QVERIFY(messageWindows().isEmpty());
        QCOMPARE(App::instance()->RecentFiles.size(), recent);
    }

    // A document too large to open is refused before anything changes: the
    // untouched untitled window stays, no window is made and the recent
    // documents stay as they were.
    void aDocumentTooLargeToOpenChangesNothing()
    {
        // The test's reader is removed so the document codec reads the file itself, and the
        // largest allowed part is cut to 1000 bytes. Both setters return the old value, and the
        // scope guard puts them back even when a check returns early.
        const wndMessage::DocumentReader reader = wndMessage::setDocumentReader({});
        const qint64 bound = MessageDocumentCodec::setLargestPart(1000);
        const auto restore = qScopeGuard([&] {
            wndMessage::setDocumentReader(reader);
            MessageDocumentCodec::setLargestPart(bound);
        });
        const QString path = m_folder.filePath(QStringLiteral("huge.qmmsg"));
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // The plain-text body is 1001 bytes, one byte over the 1000-byte bound.
        large.write("<QMMessageDocument><MessageContents><MessagePlainText>" + QByteArray(1001, 'a')
                    + "</MessagePlainText></MessageContents></QMMessageDocument>");
        large.close();
        App *app = App::instance();
        // An untouched untitled window that a successful open would replace, which shows whether
        // the refusal left everything as it was.
        app->CreateNewMessage();
        settle();
        const QStringList before = titles();
        const qsizetype recent = app->RecentFiles.size();

        LogRecorder recorder;
        app->OpenDocument(FolderItem(path));
        QCOMPARE(recorder.alerts(),
                 QStringList{QStringLiteral("The file \"huge.qmmsg\" cannot be opened as its message body or "
                                            "another part of it is larger than 1,000 bytes, more than this program "
                                            "can show and edit.")});
        QCOMPARE(titles(), before);
        QCOMPARE(app->RecentFiles.size(), recent);
        // The untitled window is still there and is not marked changed, so the refused open had no
        // side effect on it.
        QVERIFY(!messageWindows().first()->ContentsChanged);
    }

    void aReopenRequestShowsOrCreates()
    {
        App *app = App::instance();
        // A request with no paths makes an untitled window when none exists; the second request
        // finds that window and shows it instead of adding another.
        app->receiveInstanceRequest({});
        settle();
        QCOMPARE(titles(), QStringList{"Untitled"});
        app->receiveInstanceRequest({});
        settle();
        QCOMPARE(titles(), QStringList{"Untitled"});
    }

    void requestsWaitBehindAModalWindow()
    {
        App *app = App::instance();
        WindowTVX modal(nullptr, fw::FrameType::MovableModal);
        // The modal window is a local object, so it must not be deleted when it closes.
        modal.setAttribute(Qt::WA_DeleteOnClose, false);
        modal.show();
        const QString held = file("held.qmmsg");
        app->receiveInstanceRequest({held});
        app->receiveInstanceRequest({});
        // While the modal window is up, both the file request and the reopen request are counted
        // as held and nothing opens.
        QCOMPARE(app->heldRequestCount(), 2);
        QVERIFY(messageWindows().isEmpty());
        modal.close();
        // Closing the modal window lets the held requests run from the event loop, which
        // QTRY_COMPARE spins until the count reaches zero.
        QTRY_COMPARE(app->heldRequestCount(), 0);
        settle();
        // The document opened after the box, and the reopen request found
        // its window.
        QCOMPARE(titles(), QStringList{"held.qmmsg"});
    }

    void fileOpenAsksForAMessageDocument()
    {
        QStringList filters;
        const QString chosen = file("chosen.qmmsg");
        // The next file dialog is answered by this callback: it records the dialog's name filters
        // and returns the chosen file without showing anything.
        FolderItemExtension::setNextChoiceForTesting([&](const QFileDialog &dialog) {
            filters = dialog.nameFilters();
            return QStringList{chosen};
        });
        QVERIFY(App::instance()->handleMenuItem(QStringLiteral("FileOpen")));
        settle();
        QCOMPARE(titles(), QStringList{"chosen.qmmsg"});
        QCOMPARE(filters.size(), 1);
        QVERIFY(filters.first().contains(QLatin1String("*.qmmsg")));
        // An empty choice acts as a cancelled dialog: the menu item still counts as handled, and
        // nothing new opens.
        FolderItemExtension::setNextChoiceForTesting(QStringList());
        QVERIFY(App::instance()->handleMenuItem(QStringLiteral("FileOpen")));
        QCOMPARE(titles(), QStringList{"chosen.qmmsg"});
    }

    // ---- the recent list

    void theListKeepsTenFilesWithTheirMenu()
    {
        App *app = App::instance();
        app->RecentFiles.clear();
        // Eleven files go in, each becoming the newest. The list holds ten, so r1, the oldest,
        // falls off and r11 down to r2 remain.
        for (int n = 1; n <= 11; ++n)
            app->AddFileToRecent(SmartFolderItemTVX::Create(FolderItem(file(QStringLiteral("r%1.qmmsg").arg(n)))));
        QCOMPARE(app->RecentFiles.size(), 10);
        QStringList expected;
        for (int n = 11; n >= 2; --n)
            expected.append(QStringLiteral("r%1.qmmsg").arg(n));
        QCOMPARE(recentNames(), expected);
        QCOMPARE(recentMenu(), expected + QStringList({"-", "Clear Menu"}));
        QVERIFY(entry(10)->isSeparator());
        // The stored preference follows the in-memory list and also holds ten entries.
        QCOMPARE(storedRecentCount(), 10);

        // A file on the list keeps its place.
        app->AddFileToRecent(SmartFolderItemTVX::Create(FolderItem(file("r5.qmmsg"))));
        QCOMPARE(recentNames(), expected);

        // The enabling pass: the files and Clear Menu, never the separator.
        fw::MenuDispatcher::instance().runEnablingPass();
        // Slots 0 and 9 are the first and last files, 10 is the separator and 11 is Clear Menu.
        QVERIFY(entry(0)->isEnabled());
        QVERIFY(entry(9)->isEnabled());
        QVERIFY(!entry(10)->isEnabled());
        QVERIFY(entry(11)->isEnabled());
    }

    void filesThatWentAwayLeaveAtTheNextInsert()
    {
        App *app = App::instance();
        app->RecentFiles.clear();
        for (const QString &name : {QStringLiteral("a.qmmsg"), QStringLiteral("b.qmmsg"), QStringLiteral("c.qmmsg")})
            app->AddFileToRecent(SmartFolderItemTVX::Create(FolderItem(file(name))));
        // Deleting b leaves it listed until the next AddFileToRecent, as the size check shows.
        QFile::remove(m_folder.filePath(QStringLiteral("b.qmmsg")));
        QCOMPARE(recentNames().size(), 3);
        // The walk runs from the oldest entry: re-adding the newest passes
        // the missing one, and the menu and the stored list follow.
        app->AddFileToRecent(SmartFolderItemTVX::Create(FolderItem(file("c.qmmsg"))));
        QCOMPARE(recentNames(), (QStringList{"c.qmmsg", "a.qmmsg"}));
        QCOMPARE(recentMenu(), (QStringList{"c.qmmsg", "a.qmmsg", "-", "Clear Menu"}));
        QCOMPARE(storedRecentCount(), 2);
    }

    void aMissingFileIsNotAdded()
    {
        MessageBoxes boxes;
        App::instance()->AddFileToRecent(SmartFolderItemTVX::Create(FolderItem(QStringLiteral("/nonexistent/x.qmmsg"))));
        // A null reference is refused with the same alert as a file that no longer exists, so two
        // identical texts are expected.
        App::instance()->AddFileToRecent(nullptr);
        const QString message =
            QStringLiteral("Could not add the requested file to the Recent menu as it could no longer be found.");
        QCOMPARE(boxes.texts, (QStringList{message, message}));
    }

    void clearMenuIsToldByItsPlace()
    {
        App *app = App::instance();
        app->RecentFiles.clear();
        // A file named "Clear Menu" makes a recent entry with the same text as the Clear Menu
        // item, so only the slot index tells the two apart.
        const QString named = file("Clear Menu");
        app->AddFileToRecent(SmartFolderItemTVX::Create(FolderItem(file("x.qmmsg"))));
        app->AddFileToRecent(SmartFolderItemTVX::Create(FolderItem(named)));
        QCOMPARE(recentMenu(), (QStringList{"Clear Menu", "x.qmmsg", "-", "Clear Menu"}));
        fw::MenuDispatcher::instance().runEnablingPass();
        // Slot 0 is the newest file, the one named Clear Menu. Triggering it opens that document
        // and keeps both entries on the list.
        entry(0)->trigger();
        settle();
        QCOMPARE(titles(), QStringList{"Clear Menu"});
        QCOMPARE(app->RecentFiles.size(), 2);

        fw::MenuDispatcher::instance().runEnablingPass();
        // With two files, slots 0 and 1 hold the files, 2 is the separator and 3 is Clear Menu.
        // Triggering slot 3 empties the list, removes the stored key, and leaves the first slot no
        // longer enabled.
        entry(3)->trigger();
        QVERIFY(app->RecentFiles.isEmpty());
        QCOMPARE(recentMenu(), QStringList{"Clear Menu"});
        QVERIFY(PlistStore().value(QStringLiteral("NSRecentDocumentsTVX")).isNull());
        fw::MenuDispatcher::instance().runEnablingPass();
        QVERIFY(!entry(0)->isEnabled());
    }

    void theStoredListComesBackInItsOrder()
    {
        App *app = App::instance();
        app->RecentFiles.clear();
        for (const QString &name : {QStringLiteral("C.qmmsg"), QStringLiteral("B.qmmsg"), QStringLiteral("A.qmmsg")})
            app->AddFileToRecent(SmartFolderItemTVX::Create(FolderItem(file(name))));
        QCOMPARE(recentNames(), (QStringList{"A.qmmsg", "B.qmmsg", "C.qmmsg"}));
        // Only the in-memory list is cleared; reloading local preferences rebuilds it from the
        // store in the same newest-first order.
        app->RecentFiles.clear();
        LocalPreferences::LoadLocalPreferences();
        QCOMPARE(recentNames(), (QStringList{"A.qmmsg", "B.qmmsg", "C.qmmsg"}));
    }

    void theLastWindowClosingQuits()
    {
        QList<int> quits;
        // Quit calls go to this recorder instead of ending the test process; the previous function
        // is put back at the end.
        const App::ExitFunction previous = App::setQuitFunction([&](int code) { quits.append(code); });
        App::setQuitWhenLastWindowCloses(true);
        App *app = App::instance();
        // A window on its way to the screen counts as open.
        app->CreateNewMessage();
        QCoreApplication::processEvents();
        QVERIFY(quits.isEmpty());
        settle();
        wndMessage *window = messageWindows().first();
        // Replacing the only window by a document is no reason to quit.
        app->OpenDocument(FolderItem(file("last.qmmsg")));
        QCoreApplication::processEvents();
        QVERIFY(quits.isEmpty());
        settle();
        // The untitled window was replaced by the document, and quit was not called in between.
        QVERIFY(!messageWindows().contains(window));
        messageWindows().first()->close();
        // Closing the last window calls the quit function once, with code 0.
        QTRY_COMPARE(quits, QList<int>{0});
        App::setQuitWhenLastWindowCloses(false);
        App::setQuitFunction(previous);
    }

    void thePreferencesItemOfAMessageWindowOpensThePreferences()
    {
        App::instance()->CreateNewMessage();
        settle();
        // Pressing the toolbar button by its name is expected to leave exactly one visible
        // preferences window in the registry.
        messageWindows().first()->xToolbar()->ButtonPressed(QStringLiteral("btnPreferences"));
        int preferences = 0;
        for (QWidget *window : fw::WindowRegistry::instance().windows())
            preferences += qobject_cast<wndPreferences *>(window) && window->isVisible() ? 1 : 0;
        QCOMPARE(preferences, 1);
    }

    // Quitting asks about a changed mailing; a cancelled question keeps the
    // program and the mailing, Don't Save lets both go.
    void quittingAsksAboutAChangedMailing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("quits");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
        QTest::newRow("don't save") << int(QMessageBox::Discard) << true;
    }

    void quittingAsksAboutAChangedMailing()
    {
        QFETCH(int, answer);
        QFETCH(bool, quits);
        App *app = App::instance();
        app->CreateNewMessage();
        settle();
        // Typing a subject marks the mailing changed, so quitting has to ask the save question.
        messageWindows().first()->txtSubject()->setText(QStringLiteral("Not saved yet"));
        int asked = 0;
        // The hook answers the save question with the row's button instead of showing the box, and
        // counts how many times it is asked.
        wndMessage::setSaveQuestionHook([&](QMessageBox *) {
            ++asked;
            return QMessageBox::StandardButton(answer);
        });
        // PerformAlmostQuit reports whether quitting goes ahead: Cancel keeps the window open, and
        // Discard lets it close.
        QCOMPARE(app->PerformAlmostQuit(), quits);
        wndMessage::setSaveQuestionHook({});
        QCOMPARE(asked, 1);
        QCOMPARE(messageWindows().size(), quits ? 0 : 1);
    }

    // Closes whatever the last test left open, such as the window kept by a cancelled quit.
    void cleanupTestCase() { closeAllWindows(); }
};

QM_APP_TEST_MAIN(TestRouting)
#include "tst_routing.moc"
