// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FWErrors.h"
#include "ui/services/CanvasTVX.h"
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/UndoHistoryControl.h"
#include "ui/windows/WindowMenu.h"
#include "ui/windows/WindowPlacement.h"
#include "windowtest_helper.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {
// Each FakeUndoField appends its own calls here. The test clears the list before calling
// ResetUndo.
QStringList g_undoCalls;

// A text control with an undo history; combo boxes check their text after a
// reset.
class FakeUndoField : public QLineEdit, public UndoHistoryControl
{
public:
    // combo decides ChecksTextAfterReset, and so whether ForceCheckTextChanged follows the reset.
    FakeUndoField(const QString &name, bool combo, QWidget *parent)
        : QLineEdit(parent)
        , m_combo(combo)
    {
        setObjectName(name);
    }
    void ResetHistory() override { g_undoCalls.append(objectName() + QStringLiteral(".ResetHistory")); }
    bool ChecksTextAfterReset() const override { return m_combo; }
    void ForceCheckTextChanged() override { g_undoCalls.append(objectName() + QStringLiteral(".ForceCheck")); }

private:
    bool m_combo;
};

// A custom-drawn control that counts its paints.
class CountingCanvas : public CanvasTVX
{
public:
    using CanvasTVX::CanvasTVX;
    // Incremented on each Paint call, so a test can wait for a repaint.
    int paints = 0;

protected:
    void Paint(Graphics &g) override
    {
        Q_UNUSED(g);
        ++paints;
    }
};

void activate(QWidget *window)
{
    window->activateWindow();
    // Waits until the window system reports this window as active; failure is reported by QVERIFY.
    QVERIFY(QTest::qWaitForWindowActive(window));
}
} // namespace

class TestWindowTVX : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { CoreBasicUI::buildWindowMenu(); }

    void lifeWithoutSubclassHandlersStillKeepsTheWindowMenu()
    {
        // Delete-on-close is left as it is, so a successful close also destroys the window.
        auto *plain = new WindowTVX;
        plain->setWindowTitle(QStringLiteral("Plain"));
        QPointer<WindowTVX> guard(plain);
        plain->show();
        // A plain shown window is listed even though it has no subclass handlers; the close
        // removes its entry at once.
        QCOMPARE(windowMenuEntries(), QStringList({"-Plain"}));
        QVERIFY(plain->close());
        QCOMPARE(windowMenuEntries(), QStringList());
        // The deletion is polled for, since it may come later from the event loop.
        QTRY_VERIFY(!guard); // a closed window is deleted
    }

    void eventsReachTheSubclassInOrder()
    {
        RecordingWindow window(QStringLiteral("Events"));
        // Open runs once, right after construction, shown or not.
        QTRY_COMPARE(window.events, QStringList({"Open"}));
        window.show();
        activate(&window);
        QCOMPARE(window.events.count(QStringLiteral("Open")), 1);
        QVERIFY(window.events.endsWith(QStringLiteral("Activate")));
        QVERIFY(window.IsActive);

        window.events.clear();
        RecordingWindow other(QStringLiteral("Other"));
        other.show();
        activate(&other);
        QVERIFY(window.events.contains(QStringLiteral("Deactivate")));
        QVERIFY(!window.IsActive);

        window.events.clear();
        window.keepOpen = true;
        // With the quitting flag set, CancelClose gets the reason "quitting", and keepOpen makes
        // it refuse the close.
        WindowTVX::setApplicationQuitting(true);
        QVERIFY(!window.close());
        WindowTVX::setApplicationQuitting(false);
        QCOMPARE(window.events, QStringList({"CancelClose:quitting"}));
        QVERIFY(!window.ClosedForSureTVX);

        window.keepOpen = false;
        window.events.clear();
        QVERIFY(window.close());
        // A normal close passes an empty reason to CancelClose before Close. It also clears the
        // parent link on both timers.
        QCOMPARE(window.events.mid(0, 2), QStringList({"CancelClose:", "Close"}));
        QVERIFY(window.ClosedForSureTVX);
        QVERIFY(!window.resizeWaitTimer()->wParent);
        QVERIFY(!window.resizeRefreshTimer()->wParent);
    }

    void canvasesRedrawWhenTheWindowActivates()
    {
        RecordingWindow window(QStringLiteral("Canvas"));
        // The canvas is placed in the window's content area, so activation changes reach it.
        auto *canvas = new CountingCanvas(window.contentArea());
        canvas->setGeometry(10, 10, 50, 50);
        window.show();
        activate(&window);
        QTRY_VERIFY(canvas->paints > 0);
        const int before = canvas->paints;
        RecordingWindow other(QStringLiteral("Other"));
        other.show();
        activate(&other);
        // Activating the other window deactivates this one, and that also triggers a repaint.
        QTRY_VERIFY(canvas->paints > before);
    }

    void resizedComesBeforeTheRefreshTimer()
    {
        RecordingWindow window(QStringLiteral("Resize"));
        window.show();
        // Waits until the refresh timer from showing has stopped, so the resize starts from a
        // quiet timer.
        QTRY_VERIFY(!window.resizeRefreshTimer()->isRunning());
        window.resize(420, 260);
        // Resized runs before the refresh timer is armed, and the timer is then single-shot with a
        // period of 1.
        QVERIFY(!window.refreshActiveAtResized);
        QCOMPARE(window.resizeRefreshTimer()->mode(), qint32(Timer::ModeSingle));
        QCOMPARE(window.resizeRefreshTimer()->period(), 1);
    }

    void zoomAlternatesBetweenMaximiseAndRestore()
    {
        RecordingWindow window(QStringLiteral("Zoom"));
        window.show();
        window.MaximizeTVX();
        QVERIFY(window.IsMaximizedTVX);
        // Straight after, without waiting for the platform's notification.
        QVERIFY(window.handleMenuItem(QStringLiteral("WindowZoom")));
        QTRY_VERIFY(!window.isMaximized());
        QTRY_VERIFY(!window.IsMaximizedTVX);
        QVERIFY(window.events.contains(QStringLiteral("Restore")));
        QVERIFY(window.handleMenuItem(QStringLiteral("WindowZoom")));
        QTRY_VERIFY(window.isMaximized());
        QVERIFY(window.IsMaximizedTVX);
    }

    void floatingWindowsHideUnderSheetsAndComeBack()
    {
        RecordingWindow parent(QStringLiteral("Parent"));
        parent.show();
        RecordingWindow palette(QStringLiteral("Palette"), fw::FrameType::Floating);
        palette.show();
        RecordingWindow hiddenPalette(QStringLiteral("Hidden palette"), fw::FrameType::GlobalFloating);
        hiddenPalette.show();
        hiddenPalette.hide();

        RecordingWindow sheet(QStringLiteral("Sheet"), fw::FrameType::Sheet);
        sheet.ShowWithin(&parent, -1);
        QVERIFY(sheet.isVisible());
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);
        QCOMPARE(sheet.parentWidget(), &parent);
        // A visible floating window is hidden while the sheet is up.
        QVERIFY(!palette.isVisible());
        QVERIFY(sheet.HasHiddenFloaters);
        // A second showing records each floating window again.
        sheet.ShowWithin(&parent, -1);
        // Two floating windows recorded on each of two showings give four handles, so duplicates
        // are kept.
        QCOMPARE(sheet.hiddenWindowHandles().size(), 4);
        QVERIFY(sheet.hiddenWindowHandles().contains(palette.Handle()));
        QVERIFY(sheet.hiddenWindowHandles().contains(hiddenPalette.Handle()));

        sheet.close();
        QVERIFY(palette.isVisible());
        // Closing the sheet shows every recorded window again, including the one that was hidden
        // before the sheet.
        QVERIFY(hiddenPalette.isVisible()); // hidden before, recorded all the same
        QVERIFY(!parent.hiddenWindowHandles().contains(palette.Handle()));
    }

    void aFloatingWindowClosedUnderASheetStaysClosed()
    {
        RecordingWindow parent(QStringLiteral("Parent"));
        parent.show();
        RecordingWindow palette(QStringLiteral("Palette"), fw::FrameType::Floating);
        palette.show();
        RecordingWindow sheet(QStringLiteral("Sheet"), fw::FrameType::Sheet);
        sheet.ShowWithin(&parent, -1);
        // The palette is shown again and then closed while the sheet is up. Closing the sheet must
        // not show it again.
        palette.show();
        QVERIFY(palette.close());
        sheet.close();
        QVERIFY(!palette.isVisible());
    }

    void aSheetClosesWithItsParent()
    {
        RecordingWindow parent(QStringLiteral("Parent"));
        parent.show();
        RecordingWindow palette(QStringLiteral("Palette"), fw::FrameType::Floating);
        palette.show();
        RecordingWindow sheet(QStringLiteral("Sheet"), fw::FrameType::Sheet);
        sheet.ShowWithin(&parent, -1);
        QVERIFY(!palette.isVisible());

        // A sheet that stays open keeps its parent open.
        sheet.keepOpen = true;
        // The parent's close is refused because its sheet refuses, and the sheet stays up.
        QVERIFY(!parent.close());
        QVERIFY(!parent.ClosedForSureTVX);
        QVERIFY(sheet.isVisible());

        // Otherwise the sheet goes first, through its own close handling,
        // and brings back what it hid.
        sheet.keepOpen = false;
        // Closing the parent first closes the sheet, with its Close event, and the floating
        // windows come back.
        QVERIFY(parent.close());
        QVERIFY(sheet.ClosedForSureTVX);
        QVERIFY(sheet.events.contains(QStringLiteral("Close")));
        QVERIFY(parent.ClosedForSureTVX);
        QVERIFY(palette.isVisible());
    }

    void showWithinKeepsFloatersWhenAsked()
    {
        RecordingWindow parent(QStringLiteral("Parent"));
        parent.show();
        RecordingWindow palette(QStringLiteral("Palette"), fw::FrameType::Floating);
        palette.show();
        RecordingWindow sheet(QStringLiteral("Sheet"), fw::FrameType::Sheet);
        // With this flag off, floating windows stay visible and nothing is recorded. A null parent
        // throws NilObjectException.
        sheet.HideFloatersWhenShowWithin = false;
        sheet.ShowWithin(&parent, -1);
        QVERIFY(palette.isVisible());
        QVERIFY(!sheet.HasHiddenFloaters);
        QVERIFY_THROWS_EXCEPTION(NilObjectException, sheet.ShowWithin(nullptr, -1));
    }

    void showModalWithinBlocksUntilClosed()
    {
        RecordingWindow parent(QStringLiteral("Parent"));
        parent.show();
        RecordingWindow palette(QStringLiteral("Palette"), fw::FrameType::Floating);
        palette.show();
        RecordingWindow dialog(QStringLiteral("Dialog"), fw::FrameType::MovableModal);
        bool sawItUp = false;
        // The hook is called with the dialog while it is shown, after the palette has been hidden.
        // The queued close runs from the dialog's own event loop.
        WindowTVX::ModalHook previous = WindowTVX::setModalHook([&](WindowTVX *window) {
            sawItUp = window == &dialog && window->isVisible() && !palette.isVisible();
            // Closed from the event loop the dialog runs.
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        });
        // Returns only once the dialog has closed, and the hidden palette is shown again.
        dialog.ShowModalWithin(&parent);
        WindowTVX::setModalHook(previous);
        QVERIFY(sawItUp);
        QVERIFY(dialog.ClosedForSureTVX);
        QVERIFY(palette.isVisible());
    }

    void aMinimisedModalWindowStillBlocks()
    {
        RecordingWindow dialog(QStringLiteral("Dialog"), fw::FrameType::MovableModal);
        bool returned = false;
        bool blockedWhileMinimised = false;
        // The hook queues a minimise and then a second queued step. That step records whether
        // ShowModal has returned yet, then closes the dialog.
        WindowTVX::ModalHook previous = WindowTVX::setModalHook([&](WindowTVX *window) {
            // From inside the loop: minimise, then look once the minimising
            // has been dealt with.
            QMetaObject::invokeMethod(
                window,
                [&, window] {
                    window->showMinimized();
                    QMetaObject::invokeMethod(
                        window,
                        [&, window] {
                            blockedWhileMinimised = !returned;
                            window->close();
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        });
        dialog.ShowModal();
        // This line runs only after ShowModal returns, so a false value seen earlier by the hook
        // proves the call was still blocking.
        returned = true;
        WindowTVX::setModalHook(previous);
        QTRY_VERIFY(dialog.ClosedForSureTVX);
        QVERIFY(blockedWhileMinimised);
    }

    void standardMenuItemsFollowTheWindow()
    {
        fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
        // These menus are made for this test and deleted at its end; minimise and zoom come from
        // the built window menu.
        QMenu *file = menus.addMenu(QStringLiteral("FileMenu"), QStringLiteral("File"));
        QAction *close = menus.addItem(file, QStringLiteral("FileClose"), QStringLiteral("Close"), {}, false);
        QMenu *view = menus.addMenu(QStringLiteral("ViewMenu"), QStringLiteral("View"));
        QAction *toolbarItem =
            menus.addItem(view, QStringLiteral("ViewHideShowToolbar"), QStringLiteral("Show Toolbar"), {}, false);
        QAction *customize =
            menus.addItem(view, QStringLiteral("ViewCustomizeToolbar"), QStringLiteral("Customize"), {}, false);
        customize->setVisible(false);
        QAction *minimize = menus.item(QStringLiteral("WindowMinimize"));
        QAction *zoom = menus.item(QStringLiteral("WindowZoom"));
        const QList<QAction *> items{close, toolbarItem, customize, minimize, zoom};
        // The window's part of an enabling pass, after the pass has disabled
        // every item.
        auto enablingPass = [&](WindowTVX &window) {
            // Every item is disabled first, so anything enabled afterwards was enabled by the
            // window.
            for (QAction *item : items)
                item->setEnabled(false);
            window.enableMenuItems();
        };

        RecordingWindow window(QStringLiteral("Menus"));
        window.show();
        enablingPass(window);
        QVERIFY(close->isEnabled());
        QVERIFY(minimize->isEnabled());
        QVERIFY(zoom->isEnabled());
        // With no toolbar, the toolbar item is neither enabled nor renamed.
        QVERIFY(!toolbarItem->isEnabled()); // no toolbar: left alone
        QCOMPARE(toolbarItem->text(), QStringLiteral("Show Toolbar"));

        auto *toolbar = new CrossToolbarTVX(&window);
        toolbar->CreateToolbar(nullptr, QStringLiteral("wndTest"), false, false, 1, 1, true, {});
        enablingPass(window);
        QVERIFY(toolbarItem->isEnabled());
        QCOMPARE(toolbarItem->text(), QStringLiteral("Hide Toolbar"));
        // The toolbar was created with the customizable flag false, so Customize stays hidden and
        // disabled. The window still answers that item as handled.
        QVERIFY(!customize->isVisible()); // not customizable
        QVERIFY(!customize->isEnabled());

        QVERIFY(window.handleMenuItem(QStringLiteral("ViewHideShowToolbar")));
        QVERIFY(!toolbar->Visible());
        enablingPass(window);
        QCOMPARE(toolbarItem->text(), QStringLiteral("Show Toolbar"));
        QVERIFY(window.handleMenuItem(QStringLiteral("ViewCustomizeToolbar")));
        // An item the window does not handle returns false.
        QVERIFY(!window.handleMenuItem(QStringLiteral("EditCopy")));

        window.setHasMinimizeBoxTVX(false);
        window.setHasCloseBoxTVX(false);
        // Changing these window hints hides the window, and the setters show it again.
        QVERIFY(window.isVisible()); // shown again after the change of hints
        enablingPass(window);
        QVERIFY(!minimize->isEnabled());
        QVERIFY(!close->isEnabled());
        QVERIFY(zoom->isEnabled()); // only the two hints changed

        // FileClose closes the window through its normal close path.
        QVERIFY(window.handleMenuItem(QStringLiteral("FileClose")));
        QVERIFY(window.ClosedForSureTVX);
        delete file;
        delete view;
    }

    void animationStyleReadsTheMappedValue_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("read");
        // Written values 1, 2 and 3 read back as 4, 5 and 3. The values 0 and 4 leave the default
        // of 0.
        QTest::newRow("utility") << 1 << 4;
        QTest::newRow("alert panel") << 2 << 5;
        QTest::newRow("document") << 3 << 3;
        QTest::newRow("0 changes nothing") << 0 << 0;
        QTest::newRow("4 changes nothing") << 4 << 0;
    }

    void animationStyleReadsTheMappedValue()
    {
        QFETCH(int, written);
        QFETCH(int, read);
        RecordingWindow window(QStringLiteral("Animation"));
        window.setAnimationStyle(written);
        QCOMPARE(window.AnimationStyle(), read);
    }

    void resetUndoWalksTheTextControls()
    {
        RecordingWindow window(QStringLiteral("Undo"));
        new FakeUndoField(QStringLiteral("field"), false, window.contentArea());
        new QLineEdit(window.contentArea());
        new FakeUndoField(QStringLiteral("combo"), true, window.contentArea());
        g_undoCalls.clear();
        window.ResetUndo();
        // Only controls that implement UndoHistoryControl are reset, in the order they were
        // created; the plain QLineEdit is skipped. ForceCheck comes after the reset, and only for
        // the combo.
        QCOMPARE(g_undoCalls, QStringList({"field.ResetHistory", "combo.ResetHistory", "combo.ForceCheck"}));
    }

    void aWindowThatMayNotBeResizedCanBeSizedByTheProgram()
    {
        RecordingWindow window(QStringLiteral("Fixed"));
        window.setMinimumSize(100, 80);
        QVERIFY(window.ResizeableTVX());
        window.setResizeableTVX(false);
        QVERIFY(!window.ResizeableTVX());
        // A window that may not be resized gets its minimum and maximum sizes pinned together.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        // The program can still change the height while the user cannot.
        window.setHeight(333);
        QCOMPARE(window.Height(), 333);
        window.setResizeableTVX(true);
        // Making the window resizeable again restores the minimum size it had before.
        QCOMPARE(window.minimumSize(), QSize(100, 80));
        QCOMPARE(window.GetWindowMenuBarHeightTVX(), 0);
    }

    void theFirstToolbarControlIsTheWindowsToolbar()
    {
        RecordingWindow window(QStringLiteral("Toolbars"));
        QCOMPARE(window.GetToolbarTVX(), nullptr);
        auto *first = new CrossToolbarTVX(&window);
        new CrossToolbarTVX(&window);
        // With two toolbar controls, the one created first is returned.
        QCOMPARE(window.GetToolbarTVX(), first);
    }
};

QTEST_MAIN(TestWindowTVX)
#include "tst_windowtvx.moc"
