// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/WindowRegistry.h"

#include <QMenu>
#include <QTest>

#include <memory>

using fw::FrameType;
using fw::WindowRegistry;

namespace {
// Creates a shown top-level widget with the given flags, named so order() can report it;
// destroying the returned pointer ends the window.
std::unique_ptr<QWidget> shownWindow(const QString &name, Qt::WindowFlags flags = Qt::Window)
{
    auto window = std::make_unique<QWidget>(nullptr, flags);
    window->setObjectName(name);
    window->resize(200, 100);
    window->show();
    return window;
}

// Lists the registry's windows by object name, frontmost first as the expectations show.
QStringList order()
{
    QStringList names;
    for (QWidget *window : WindowRegistry::instance().windows())
        names.append(window->objectName());
    return names;
}
} // namespace

class TestWindowRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The last window shown comes first, and activating a window moves it to the front.
    void showingAndActivatingBringToFront()
    {
        auto a = shownWindow(QStringLiteral("a"));
        auto b = shownWindow(QStringLiteral("b"));
        auto c = shownWindow(QStringLiteral("c"));
        QCOMPARE(order(), QStringList({"c", "b", "a"}));

        a->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(a.get()));
        QCOMPARE(order(), QStringList({"a", "c", "b"}));

        // A hidden window keeps its place: a hidden floating window must be
        // found again to be shown.
        c->hide();
        QCOMPARE(order(), QStringList({"a", "c", "b"}));
        // Indexes count from zero in front-to-back order: a is 0 and the hidden c is 1.
        QCOMPARE(WindowRegistry::instance().window(1), c.get());
        // Index 3 is past the three windows, so the result is null.
        QCOMPARE(WindowRegistry::instance().window(3), nullptr);

        // Destroying c drops it from the list; remove() drops a even though a still exists.
        c.reset();
        QCOMPARE(order(), QStringList({"a", "b"}));
        WindowRegistry::instance().remove(a.get());
        QCOMPARE(order(), QStringList({"b"}));
    }

    void menusAndToolTipsAreNoWindows()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("entry"));
        menu.popup(QPoint(10, 10));
        QVERIFY(menu.isVisible());
        // The popup menu is visible yet not counted as a window.
        QCOMPARE(WindowRegistry::instance().windowCount(), 0);
    }

    void handlesAreSerialAndNeverReused()
    {
        WindowRegistry &registry = WindowRegistry::instance();
        auto first = shownWindow(QStringLiteral("first"));
        auto second = shownWindow(QStringLiteral("second"));
        const qint32 firstHandle = registry.handle(first.get());
        const qint32 secondHandle = registry.handle(second.get());
        // Handles are handed out one after another, and asking again for the same window returns
        // the same handle.
        QCOMPARE(secondHandle, firstHandle + 1);
        QCOMPARE(registry.handle(first.get()), firstHandle);
        QCOMPARE(registry.windowForHandle(firstHandle), first.get());

        first.reset();
        // Once the window is gone, its handle finds nothing, and the next window gets a new handle
        // above every earlier one.
        QCOMPARE(registry.windowForHandle(firstHandle), nullptr);
        auto third = shownWindow(QStringLiteral("third"));
        QVERIFY(registry.handle(third.get()) > secondHandle);
    }

    // Rows give the window flags, a stored type (-1 for none) and the expected type; a stored type
    // wins over the flags.
    void frameTypes_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain window") << int(Qt::Window) << -1 << int(FrameType::Document);
        QTest::newRow("tool window") << int(Qt::Tool) << -1 << int(FrameType::Floating);
        QTest::newRow("tool on top") << int(Qt::Tool | Qt::WindowStaysOnTopHint) << -1
                                     << int(FrameType::GlobalFloating);
        QTest::newRow("dialog") << int(Qt::Dialog) << -1 << int(FrameType::MovableModal);
        QTest::newRow("given type wins") << int(Qt::Tool) << int(FrameType::Metal) << int(FrameType::Metal);
    }

    void frameTypes()
    {
        QFETCH(int, flags);
        QFETCH(int, stored);
        QFETCH(int, expected);
        QWidget window(nullptr, Qt::WindowFlags(flags));
        // With -1 nothing is stored, so the type comes from the flags alone.
        if (stored >= 0)
            WindowRegistry::setFrameType(&window, FrameType(stored));
        QCOMPARE(int(WindowRegistry::frameType(&window)), expected);
    }
};

QTEST_MAIN(TestWindowRegistry)
#include "tst_windowregistry.moc"
