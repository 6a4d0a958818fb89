// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/WindowRegistry.h"
#include "ui/windows/WindowMenu.h"
#include "ui/windows/WindowTVX.h"
#include "windowtest_helper.h"

#include <QMenu>
#include <QTest>

#include <memory>

using namespace CoreBasicUI;

namespace {
// Makes a top-level window of the given frame type, titled, sized and shown. Delete-on-close is
// off, because the returned unique_ptr owns the window.
std::unique_ptr<WindowTVX> shown(const QString &title, fw::FrameType frame = fw::FrameType::Document)
{
    auto window = std::make_unique<WindowTVX>(nullptr, frame);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(title);
    window->resize(200, 100);
    window->show();
    return window;
}

// Runs the rebuild and then the enabling pass in that order, and returns the entries as
// windowMenuEntries formats them.
QStringList rebuiltAndEnabled()
{
    WindowMenuCreate();
    WindowMenuEnable();
    return windowMenuEntries();
}

// Looks up the fixed Bring All to Front action by the name the menu dispatcher knows it by.
QAction *bringAllToFront()
{
    return fw::MenuDispatcher::instance().item(QStringLiteral("WindowBringAlltoFront"));
}
} // namespace

class TestWindowMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test reads WindowMenu(), so the menu must be built once before any test runs.
    void initTestCase() { QVERIFY(buildWindowMenu()); }

    void fixedItemsAlone()
    {
        // Building again returns the same menu WindowMenu() already holds.
        QCOMPARE(buildWindowMenu(), WindowMenu());
        // Disabled by hand first, so the check below proves the enabling pass turns it back on
        // even with no windows to list.
        bringAllToFront()->setEnabled(false);
        QCOMPARE(rebuiltAndEnabled(), QStringList());
        // With no windows listed, only the five fixed actions remain.
        QCOMPARE(WindowMenu()->actions().size(), 5);
        QVERIFY(bringAllToFront()->isEnabled());
    }

    void listedWindowsFrontmostFirst()
    {
        auto back = shown(QStringLiteral("Back"));
        auto hidden = shown(QStringLiteral("Hidden"));
        hidden->hide();
        auto palette = shown(QStringLiteral("Palette"), fw::FrameType::Floating);
        auto dialog = shown(QStringLiteral("Dialog"), fw::FrameType::MovableModal);
        auto metal = shown(QStringLiteral("Metal"), fw::FrameType::Metal);
        auto unlisted = shown(QStringLiteral("Preferences"));
        unlisted->IncludeInWindowMenu = false;
        auto front = shown(QStringLiteral("Front"));

        // Hidden, floating, movable-modal and opted-out windows are left out. Document and metal
        // frames are listed frontmost first, and Front was shown last.
        QCOMPARE(rebuiltAndEnabled(), QStringList({"*Front", "Metal", "Back"}));
        // Rebuilding again leaves one entry per window.
        QCOMPARE(rebuiltAndEnabled(), QStringList({"*Front", "Metal", "Back"}));
        // Five fixed actions plus three window entries make eight, so the second rebuild replaced
        // the old entries instead of adding to them.
        QCOMPARE(WindowMenu()->actions().size(), 8);
    }

    void noCheckWhenTheFrontWindowIsNotListed()
    {
        auto listed = shown(QStringLiteral("Listed"));
        // An unlisted plain widget is frontmost, so the listed window's entry comes back
        // unchecked.
        QWidget plain;
        plain.show();
        QCOMPARE(rebuiltAndEnabled(), QStringList({"Listed"}));
        plain.hide();
        // The listed window is made the registry's front window and then minimised; its entry
        // still comes back unchecked.
        fw::WindowRegistry::instance().bringToFront(listed.get());
        listed->showMinimized();
        // Minimising is handled asynchronously, so the test polls until the window reports it.
        QTRY_VERIFY(listed->IsMinimizedTVX());
        QCOMPARE(rebuiltAndEnabled(), QStringList({"Listed"}));
    }

    void entriesAreToldApartByHandle()
    {
        auto first = shown(QStringLiteral("Untitled"));
        auto second = shown(QStringLiteral("Untitled"));
        QCOMPARE(rebuiltAndEnabled(), QStringList({"*Untitled", "Untitled"}));
        QList<MenuItem_Window *> items;
        for (QAction *action : WindowMenu()->actions()) {
            if (auto *entry = qobject_cast<MenuItem_Window *>(action))
                items.append(entry);
        }
        // Both entries have the same title, so the entry's Tag holds the window handle. Entry 1 is
        // the back window, which is first.
        QCOMPARE(items.at(1)->Tag.toInt(), first->Handle());
        QVERIFY(fw::MenuDispatcher::instance().dispatch(items.at(1)));
        // Dispatching that entry brings the first window to the front; index 0 of the registry is
        // the frontmost window.
        QCOMPARE(fw::WindowRegistry::instance().window(0), first.get());
    }

    void enablingPassFollowsChangesSinceTheRebuild()
    {
        auto renamed = shown(QStringLiteral("Old title"));
        auto gone = shown(QStringLiteral("Going"));
        // The rebuild captures both windows; the renaming and the hiding happen before the
        // enabling pass only.
        WindowMenuCreate();
        renamed->setWindowTitle(QStringLiteral("New title & more"));
        gone->hide();
        WindowMenuEnable();
        // The enabling pass picks up the new title and the hidden state without a rebuild. The
        // ampersand is doubled for the menu text.
        QCOMPARE(windowMenuEntries(), QStringList({"-Going", "New title && more"}));

        // An entry whose window is gone does nothing when chosen.
        MenuItem_Window orphan;
        // A handle 1000 above a real one, which the test takes to belong to no window.
        orphan.Tag = gone->Handle() + 1000;
        QVERIFY(!orphan.Event_Action());
    }
};

QTEST_MAIN(TestWindowMenu)
#include "tst_windowmenu.moc"
