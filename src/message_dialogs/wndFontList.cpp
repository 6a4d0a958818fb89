// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/wndFontList.h"

#include "core/CorePreferences.h"
#include "message_dialogs/InsertMarkup.h"
#include "message_dialogs/MessageDialogHost.h"
#include "platform/gui/Graphics.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextAreaUndo.h"

#include <QFontDatabase>

// A floating palette kept out of the window menu, holding one list that fills it.
wndFontList::wndFontList(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Floating, false)
{
    setObjectName(QStringLiteral("wndFontList"));
    setWindowTitle(tr("Font"));
    IncludeInWindowMenu = false;
    setMinimumSize(64, 64);
    resize(215, 285);
    setHasMinimizeBoxTVX(true);
    setHasMaximizeBoxTVX(true);
    setHasCloseBoxTVX(true);

    m_fonts = new SidebarListbox(contentArea());
    m_fonts->setGeometry(0, 0, 215, 285);
    _AddControl(QStringLiteral("lstFonts"), m_fonts);
    m_fonts->Border(false);
    m_fonts->ColumnCount(1);
    m_fonts->HasHeading(false);
    m_fonts->SortedColumn(0);
    m_fonts->SelectionType(0);
    m_fonts->DefaultRowHeight(20);
    m_fonts->BackgroundStyle(1);
    m_fonts->ScrollBarVertical(true);
    m_fonts->ScrollbarHorizontal(true);
    m_fonts->AutoHideScrollbars(false);
    m_fonts->SearchOnKeydown = true;
    m_fonts->on.Change = [this] { lstFonts_Change(); };
    m_fonts->on.CellTextPaint = [this](Graphics &g, qint32 row, qint32, qint32, qint32) {
        return lstFonts_CellTextPaint(g, row);
    };
}

// The check skips a resize that arrives before the list exists.
void wndFontList::onResized()
{
    // The list fills the palette and follows its size.
    if (m_fonts)
        m_fonts->setGeometry(contentArea()->rect());
}

// The first window in the registry's order that implements MessageDialogHost and is visible; null
// when there is none, and the callers then do nothing.
MessageDialogHost *wndFontList::targetWindow()
{
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        auto *host = dynamic_cast<MessageDialogHost *>(window);
        if (host && window->isVisible())
            return host;
    }
    return nullptr;
}

void wndFontList::ConfigureControls()
{
    // Only the rows on screen are ever drawn, so thousands of fonts cost
    // nothing more than their names. The names come as Unicode already.
    for (const QString &family : QFontDatabase::families())
        m_fonts->AddRow({family});
    // The names are sorted once after all are added; UpdateSelection then marks the font of the
    // target's selection.
    m_fonts->SortedColumn(0);
    m_fonts->ColumnSortDirection(0, 1);
    m_fonts->Sort();
    UpdateSelection();
}

void wndFontList::lstFonts_Change()
{
    // assigning_values is set while UpdateSelection moves the selection itself; without this check
    // that move would write the font back into the editor and mark the document changed.
    if (assigning_values || m_fonts->ListIndex() < 0)
        return;
    MessageDialogHost *target = targetWindow();
    if (!target)
        return;
    const QString font = m_fonts->Cell(m_fonts->ListIndex(), 0);
    // Mode 1 wraps the coded selection in a font-family span and mode 0 sets the visual
    // selection's font; Plain Text and any other mode change nothing and leave the document
    // unmarked.
    switch (target->messageViewMode()) {
    case 1: {
        TextAreaUndo *coded = target->codedHtmlEditor();
        coded->setSelText(InsertMarkup::fontFamilySpan(font, coded->SelText()));
        target->markContentsChanged();
        break;
    }
    case 0:
        target->visualEditor()->setSelTextFont(font);
        target->markContentsChanged();
        break;
    default:
        break;
    }
}

bool wndFontList::lstFonts_CellTextPaint(Graphics &g, qint32 row)
{
    // The preference is read for each row drawn, so switching it takes effect at the next paint
    // without rebuilding the list.
    if (CorePreferences::GetPrefsBoolValue(QStringLiteral("ShowFontPreviews")))
        g.setTextFont(m_fonts->Cell(row, 0));
    return false;
}

void wndFontList::UpdateSelection()
{
    // The previous value is restored at the end rather than cleared, so a call made while the flag
    // is already set leaves it set.
    const bool before = assigning_values;
    assigning_values = true;
    QString font;
    if (MessageDialogHost *target = targetWindow()) {
        TextAreaUndo *visual = target->visualEditor();
        // A font is taken only while the visual editor has focus; otherwise the list loses its
        // selection.
        if (visual && visual->HasFocus)
            font = visual->SelTextFont();
    }
    if (font.isEmpty()) {
        m_fonts->ListIndex(-1);
    } else {
        const int current = m_fonts->ListIndex();
        // Names match regardless of case, and a row that already matches stays selected. The
        // search does not stop at a match, so when two names differ only in case the last one is
        // selected.
        if (current < 0 || m_fonts->Cell(current, 0).compare(font, Qt::CaseInsensitive) != 0) {
            for (int row = 0; row < m_fonts->ListCount(); ++row) {
                if (m_fonts->Cell(row, 0).compare(font, Qt::CaseInsensitive) == 0)
                    m_fonts->ListIndex(row);
            }
        }
    }
    assigning_values = before;
}
