// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "ui/window_services/WindowStateStore.h"
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/WindowTVX.h"

#include <QTest>

using namespace CoreBasicUI;

namespace {
// Reads the value under key as a dictionary, or an empty dictionary when nothing of that kind is
// stored.
FWDictionary storedState(const QString &key)
{
    return CorePreferences::GetPrefsDictionaryValue(key).value_or(FWDictionary());
}

// The values GetPrefsWindowValue falls back to: empty geometry texts, toolbar view size and mode
// 1, toolbar visible and panel 0.
void compareDefaults(const WindowPrefs &prefs)
{
    QCOMPARE(prefs.Top, QString());
    QCOMPARE(prefs.Left, QString());
    QCOMPARE(prefs.Width, QString());
    QCOMPARE(prefs.Height, QString());
    QCOMPARE(prefs.ToolbarViewSize, 1);
    QCOMPARE(prefs.ToolbarViewMode, 1);
    QCOMPARE(prefs.ToolbarVisible, true);
    QCOMPARE(prefs.LastPanel, 0);
}

std::unique_ptr<WindowTVX> windowAt(const QRect &geometry, bool withToolbar)
{
    auto window = std::make_unique<WindowTVX>();
    // The unique_ptr owns the window, so closing it must not delete it as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setGeometry(geometry);
    if (withToolbar) {
        auto *toolbar = new CrossToolbarTVX(window.get());
        // This toolbar yields view size and mode 2 in the saved state; it is hidden so that
        // ToolbarVisible is saved as false.
        toolbar->CreateToolbar(nullptr, QStringLiteral("wndMessage.R1"), false, false, 2, 2, true, {});
        toolbar->setVisible(false);
    }
    return window;
}
} // namespace

class TestWindowStateStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Must run first, as the slots run in declaration order and the later tests need a loaded
    // store: a value set before Load is not read back until Load has run, and then it is.
    void nothingIsReadBeforeTheStoreHasLoaded()
    {
        QVERIFY(!CorePreferences::HasInitialized());
        CorePreferences::SetPrefsDictionaryValue(QStringLiteral("WindowEarly"),
                                                 FWDictionary{{QStringLiteral("Top"), QStringLiteral("5")}});
        compareDefaults(GetPrefsWindowValue(QStringLiteral("WindowEarly")));
        CorePreferences::Load();
        QCOMPARE(GetPrefsWindowValue(QStringLiteral("WindowEarly")).Top, QStringLiteral("5"));
    }

    void neverSavedOrNotADictionaryGivesDefaults()
    {
        compareDefaults(GetPrefsWindowValue(QStringLiteral("WindowNever")));
        // A key holding a plain string gives defaults just like a key never written.
        CorePreferences::SetPrefsValue(QStringLiteral("WindowOdd"), QStringLiteral("not a dictionary"));
        compareDefaults(GetPrefsWindowValue(QStringLiteral("WindowOdd")));
    }

    void stateIsWrittenAsAWholeAndReadBack()
    {
        auto window = windowAt(QRect(-3, -12, 640, 480), true);
        SetPrefsValue(window.get(), QStringLiteral("WindowMessage"), 3);
        const FWDictionary state = storedState(QStringLiteral("WindowMessage"));
        // Geometry comes first as texts, then the toolbar entries and the panel; negative
        // positions are kept as "-12" and "-3".
        QCOMPARE(state.Keys(), QList<QVariant>({"Width", "Height", "Top", "Left", "ToolbarViewSize",
                                                "ToolbarViewMode", "ToolbarVisible", "LastPanel"}));
        QCOMPARE(state.Value(QStringLiteral("Top")), QVariant(QStringLiteral("-12")));
        QCOMPARE(state.Value(QStringLiteral("Left")), QVariant(QStringLiteral("-3")));
        QCOMPARE(state.Value(QStringLiteral("Width")), QVariant(QStringLiteral("640")));
        QCOMPARE(state.Value(QStringLiteral("ToolbarVisible")), QVariant(false));

        const WindowPrefs prefs = GetPrefsWindowValue(QStringLiteral("WindowMessage"));
        QCOMPARE(prefs.Top, QStringLiteral("-12"));
        QCOMPARE(prefs.Left, QStringLiteral("-3"));
        QCOMPARE(prefs.Width, QStringLiteral("640"));
        QCOMPARE(prefs.Height, QStringLiteral("480"));
        QCOMPARE(prefs.ToolbarViewSize, 2);
        QCOMPARE(prefs.ToolbarViewMode, 2);
        QCOMPARE(prefs.ToolbarVisible, false);
        QCOMPARE(prefs.LastPanel, 3);

        // A later save replaces the whole dictionary.
        auto plain = windowAt(QRect(10, 20, 300, 200), false);
        // Without a toolbar and with panel 0, only the four geometry keys are written, and the
        // earlier toolbar and panel entries are gone.
        SetPrefsValue(plain.get(), QStringLiteral("WindowMessage"), 0);
        QCOMPARE(storedState(QStringLiteral("WindowMessage")).Keys(),
                 QList<QVariant>({"Width", "Height", "Top", "Left"}));
        // The lambda blanks the geometry, so compareDefaults checks only that the toolbar and
        // panel fields fell back.
        compareDefaults([] {
            WindowPrefs prefs = GetPrefsWindowValue(QStringLiteral("WindowMessage"));
            prefs.Top = prefs.Left = prefs.Width = prefs.Height = QString();
            return prefs;
        }());
    }

    void noRowSelectedIsKept()
    {
        auto window = windowAt(QRect(10, 20, 300, 200), false);
        // -1 comes back as -1 rather than falling back to the default panel 0.
        SetPrefsValue(window.get(), QStringLiteral("WindowDeliver"), -1);
        QCOMPARE(GetPrefsWindowValue(QStringLiteral("WindowDeliver")).LastPanel, -1);
    }

    void aMinimisedWindowKeepsTheSavedFrame()
    {
        auto window = windowAt(QRect(10, 120, 300, 200), true);
        window->show();
        SetPrefsValue(window.get(), QStringLiteral("WindowImport"), 0);
        window->setGeometry(50, 60, 310, 210);
        window->showMinimized();
        QTRY_VERIFY(window->IsMinimizedTVX());
        // Saving while minimised keeps the first save's top 120 and width 300 rather than the
        // later 60 and 310, yet the panel and toolbar mode still update.
        SetPrefsValue(window.get(), QStringLiteral("WindowImport"), 2);
        const WindowPrefs prefs = GetPrefsWindowValue(QStringLiteral("WindowImport"));
        QCOMPARE(prefs.Top, QStringLiteral("120"));
        QCOMPARE(prefs.Width, QStringLiteral("300"));
        QCOMPARE(prefs.LastPanel, 2);
        QCOMPARE(prefs.ToolbarViewMode, 2);
    }

    // Full screen with no earlier save still writes the four geometry keys, each as an empty text.
    void fullScreenWithNothingSavedWritesEmptyTexts()
    {
        auto window = windowAt(QRect(10, 120, 300, 200), false);
        window->showFullScreen();
        QTRY_VERIFY(window->isFullScreen());
        SetPrefsValue(window.get(), QStringLiteral("WindowExport"), 0);
        const FWDictionary state = storedState(QStringLiteral("WindowExport"));
        QCOMPARE(state.Count(), 4);
        QCOMPARE(state.Value(QStringLiteral("Top")), QVariant(QString()));
    }

    void aNilWindowWritesNothing()
    {
        // A null window leaves the key absent, so the optional read back is empty.
        SetPrefsValue(nullptr, QStringLiteral("WindowPreferences"), 4);
        QVERIFY(!CorePreferences::GetPrefsDictionaryValue(QStringLiteral("WindowPreferences")));
    }
};

QTEST_MAIN(TestWindowStateStore)
#include "tst_windowstatestore.moc"
