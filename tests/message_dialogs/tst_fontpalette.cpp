// SPDX-License-Identifier: GPL-3.0-or-later
// The floating font palette acting on the frontmost visible message window
// and following its visual editor.
#include "dialogs_helper.h"

#include "core/CorePreferences.h"
#include "message_dialogs/wndFontList.h"
#include "message_dialogs/wndInsertURL.h"
#include "model/LocalPreferences.h"
#include "model/SharedMailState.h"
#include "platform/gui/Graphics.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextAreaUndo.h"

#include <QFontDatabase>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Selects the text in the area.
void select(TextAreaUndo *area, const QString &text, const QString &selected)
{
    area->setText(text);
    // For an empty selection indexOf returns 0, so the caret goes to the start with nothing
    // selected.
    const qsizetype start = text.indexOf(selected);
    area->setSelStart(qint32(start));
    area->setSelLength(qint32(selected.size()));
}

// Returns -1 when no row's column 0 equals the name exactly.
int rowOf(SidebarListbox *list, const QString &font)
{
    for (int row = 0; row < list->ListCount(); ++row) {
        if (list->Cell(row, 0) == font)
            return row;
    }
    return -1;
}

// Guarded pointers, so a palette deleted after this call reads as null.
QList<QPointer<wndFontList>> openPalettes()
{
    QList<QPointer<wndFontList>> palettes;
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (auto *palette = qobject_cast<wndFontList *>(window))
            palettes.append(palette);
    }
    return palettes;
}

} // namespace

class TestFontPalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        LocalPreferences::install();
        CorePreferences::Load();
        // The first service lists every registered window, where the engine looks for message
        // windows; the second creates the palette that ShowFontWindow shows.
        Engine::setWindowServices({[] {
                                       QList<QObject *> windows;
                                       for (QWidget *window : fw::WindowRegistry::instance().windows())
                                           windows.append(window);
                                       return windows;
                                   },
                                   [] { return static_cast<Engine::FontPaletteWindow *>(new wndFontList); }});
        // The first installed family is used, so the font is certain to be in the palette's list.
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        m_font = families.first();
    }

    void cleanup()
    {
        // Removes palettes ShowFontWindow created on the heap, so the next test starts with none;
        // stack palettes are gone by now and their null pointers delete nothing.
        for (const QPointer<wndFontList> &palette : openPalettes())
            delete palette.data();
    }

    void theListHoldsEveryFontSorted()
    {
        wndFontList palette;
        palette.ConfigureControls();
        SidebarListbox *list = palette.lstFonts();
        QCOMPARE(list->ListCount(), QFontDatabase::families().size());
        // Each pair of neighbouring rows is compared ignoring letter case.
        for (int row = 1; row < list->ListCount(); ++row)
            QVERIFY(list->Cell(row - 1, 0).compare(list->Cell(row, 0), Qt::CaseInsensitive) <= 0);
        QCOMPARE(list->SelCount(), 0);
        QCOMPARE(palette.windowTitle(), QStringLiteral("Font"));
    }

    void choosingAFontActsByTheEditorShown_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("changed");
        // Coded HTML wraps the selection in a span, or inserts an empty span at the caret; the
        // visual editor gets the font even without focus; plain text is left unchanged.
        QTest::newRow("coded HTML, a word selected") << 1 << "Hello" << true;
        QTest::newRow("coded HTML, nothing selected") << 1 << "" << true;
        QTest::newRow("visual, the editor without focus") << 0 << "Hello" << true;
        QTest::newRow("plain text") << 2 << "Hello" << false;
    }
    void choosingAFontActsByTheEditorShown()
    {
        QFETCH(int, mode);
        QFETCH(QString, selected);
        QFETCH(bool, changed);
        FakeMessageWindow window;
        window.viewMode = mode;
        window.Show();
        select(window.codedHtmlEditor(), QStringLiteral("Say Hello there"), selected);
        select(window.visualEditor(), QStringLiteral("Say Hello there"), selected);
        wndFontList palette;
        palette.ConfigureControls();
        // Choosing the row is what applies the font to the message window.
        palette.lstFonts()->ListIndex(rowOf(palette.lstFonts(), m_font));

        QCOMPARE(window.changes, changed ? 1 : 0);
        // With "Hello" selected the expected text is "Say " + span around "Hello" + " there".
        const QString span = QStringLiteral("<span style='font-family: \"") + m_font + QStringLiteral("\";'>")
                             + selected + QStringLiteral("</span>");
        if (mode == 1) {
            QString expected = QStringLiteral("Say Hello there");
            if (selected.isEmpty())
                expected.insert(0, span);
            else
                expected.replace(selected, span);
            QCOMPARE(window.codedHtmlEditor()->Text(), expected);
        } else {
            QCOMPARE(window.codedHtmlEditor()->Text(), QStringLiteral("Say Hello there"));
        }
        if (mode == 0)
            QCOMPARE(window.visualEditor()->SelTextFont(), m_font);
    }

    void onlyTheFrontmostVisibleWindowIsChanged()
    {
        FakeMessageWindow back;
        FakeMessageWindow front;
        FakeMessageWindow hidden;
        // All three show coded HTML with text selected, so any of them would count a change.
        for (FakeMessageWindow *window : {&back, &front, &hidden}) {
            window->viewMode = 1;
            select(window->codedHtmlEditor(), QStringLiteral("x"), QStringLiteral("x"));
        }
        back.Show();
        front.Show();
        hidden.Show();
        // Shown last but then hidden, so it is not a candidate.
        hidden.hide();
        wndFontList palette;
        palette.ConfigureControls();
        palette.lstFonts()->ListIndex(rowOf(palette.lstFonts(), m_font));
        // The frontmost visible window is the one shown last while still visible.
        QCOMPARE(front.changes, 1);
        QCOMPARE(back.changes, 0);
        QCOMPARE(hidden.changes, 0);
    }

    void withoutAMessageWindowNothingHappens()
    {
        wndFontList palette;
        palette.ConfigureControls();
        palette.lstFonts()->ListIndex(rowOf(palette.lstFonts(), m_font));
        QCOMPARE(palette.lstFonts()->SelCount(), 1);
        // With no message window to follow, updating clears the palette's selection.
        palette.UpdateSelection();
        QCOMPARE(palette.lstFonts()->SelCount(), 0);
    }

    void thePaletteFollowsTheVisualEditor()
    {
        FakeMessageWindow window;
        window.viewMode = 0;
        window.Show();
        TextAreaUndo *visual = window.visualEditor();
        select(visual, QStringLiteral("Say Hello"), QStringLiteral("Hello"));
        // Letter case does not matter.
        visual->setSelTextFont(m_font.toUpper());
        wndFontList palette;
        palette.ConfigureControls();
        SidebarListbox *list = palette.lstFonts();
        QCOMPARE(list->SelCount(), 0);

        // The palette follows the visual editor only while that editor has focus.
        visual->HasFocus = true;
        palette.UpdateSelection();
        QCOMPARE(list->ListIndex(), rowOf(list, m_font));
        // Following the editor writes nothing back.
        QCOMPARE(window.changes, 0);
        QCOMPARE(visual->SelTextFont(), m_font.toUpper());

        // A font the palette does not list leaves its selection alone.
        visual->setSelTextFont(QStringLiteral("No Such Font 1234"));
        palette.UpdateSelection();
        // An unlisted font keeps the row chosen before.
        QCOMPARE(list->ListIndex(), rowOf(list, m_font));

        visual->HasFocus = false;
        palette.UpdateSelection();
        // Losing focus clears the selection, and still nothing is written to the window.
        QCOMPARE(list->SelCount(), 0);
        QCOMPARE(window.changes, 0);
    }

    void previewsFollowThePreference()
    {
        wndFontList palette;
        palette.ConfigureControls();
        SidebarListbox *list = palette.lstFonts();
        const int row = rowOf(list, m_font);
        QImage image(100, 20, QImage::Format_ARGB32);
        for (const bool previews : {true, false}) {
            CorePreferences::SetPrefsValue(QStringLiteral("ShowFontPreviews"), previews);
            Graphics g(&image);
            g.setTextFont(QStringLiteral("System"));
            // Painting returns false, so the list still draws the text itself; with previews on it
            // first switches the font to the row's family.
            QVERIFY(!list->on.CellTextPaint(g, row, 0, 0, 14));
            QCOMPARE(g.textFont(), previews ? m_font : QStringLiteral("System"));
        }
        // Restored so that later tests see previews on.
        CorePreferences::SetPrefsValue(QStringLiteral("ShowFontPreviews"), true);
    }

    void showFontsOpensOnePaletteAndSheetsHideIt()
    {
        // A second call reuses the open palette instead of adding one.
        Engine::ShowFontWindow();
        Engine::ShowFontWindow();
        QCOMPARE(openPalettes().size(), 1);
        wndFontList *palette = openPalettes().first();
        QVERIFY(palette->isVisible());
        QVERIFY(palette->lstFonts()->ListCount() > 0);

        FakeMessageWindow window;
        window.Show();
        wndInsertURL sheet;
        bool hiddenMeanwhile = false;
        // While the sheet is shown the palette is hidden; it comes back once the sheet closes.
        showAnswering(&sheet, &window, [&] {
            hiddenMeanwhile = !palette->isVisible();
            sheet.btnCancel()->click();
        });
        QVERIFY(hiddenMeanwhile);
        QVERIFY(palette->isVisible());
    }

private:
    QString m_font;
};

QTEST_MAIN(TestFontPalette)
#include "tst_fontpalette.moc"
