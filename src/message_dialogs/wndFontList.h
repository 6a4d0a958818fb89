// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/SharedMailState.h"
#include "ui/windows/WindowTVX.h"

class Graphics;
class MessageDialogHost;
class SidebarListbox;

// The floating "Font" palette: the installed fonts, each drawn in its own
// face while "ShowFontPreviews" is on. Choosing one applies it to the
// frontmost visible message window, found anew at each use: the visual
// editor's selection takes the font, the coded-HTML editor's selection is
// wrapped in a span naming it, the plain-text editor is left alone. The
// palette follows the visual editor's selection in turn.
class wndFontList : public WindowTVX, public Engine::FontPaletteWindow
{
    Q_OBJECT

public:
    explicit wndFontList(QWidget *parent = nullptr);

    // Every installed font, sorted; then UpdateSelection.
    void ConfigureControls() override;
    // Selects the font of the frontmost visible message window's visual
    // editor while that editor has the focus, else clears the selection.
    void UpdateSelection() override;
    bool isPaletteVisible() const override { return isVisible(); }
    void showPalette() override { Show(QString(), false); }

    SidebarListbox *lstFonts() const { return m_fonts; }

    // The frontmost visible message window, or none.
    static MessageDialogHost *targetWindow();

protected:
    void onResized() override;

private:
    void lstFonts_Change();
    bool lstFonts_CellTextPaint(Graphics &g, qint32 row);

    bool assigning_values = false;
    SidebarListbox *m_fonts = nullptr;
};
