// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/wndPreferences.h"

#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "preferences/ccSoftwareUpdate.h"
#include "ui/dialogs/ccDebugSettings.h"
#include "ui/layout/PagePanel.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/PictureAssets.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/window_services/AKCore.h"
#include "ui/window_services/AKTask.h"
#include "ui/window_services/WindowStateStore.h"
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/NSToolbarTVX.h"
#include "ui/windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>

namespace {

// Preference key for this window: onClose stores the shown pane under it, and ToolbarInitialize
// reads the toolbar display mode and size from it.
const QString kWindowState = QStringLiteral("WindowPreferences");
// Fixed width of the window, the minimum width of the content area, and the width of every page
// and pane.
constexpr qint32 kWidth = 481;
// Designed height of the page panel. The constructor sizes the window to this plus the bars above
// it, and onResized never lets the pages get shorter than this.
constexpr qint32 kLayoutHeight = 431;
// The smooth resize between two panes.
constexpr double kResizeSeconds = 0.2;
// Passed as the move task's EasingMethod for the animated pane switch.
constexpr qint32 kEaseInOutQuad = 3;

// Per-pane data for ChangeTitle: the title and the identifier of the toolbar item to highlight.
struct PaneFacts
{
    // Marked with QT_TRANSLATE_NOOP in the "wndPreferences" context, so ChangeTitle's tr() call
    // translates it at display time.
    const char *title;
    const char *item;
};

// Any value other than Servers, SoftwareUpdate or Debug falls back to General, Blank included.
// ChangeTitle rejects out-of-range panes before calling this.
PaneFacts paneFacts(qint32 pane)
{
    switch (pane) {
    case wndPreferences::Servers:
        return {QT_TRANSLATE_NOOP("wndPreferences", "Servers"), "btnServers"};
    case wndPreferences::SoftwareUpdate:
        return {QT_TRANSLATE_NOOP("wndPreferences", "Software Update"), "btnSoftwareUpdate"};
    case wndPreferences::Debug:
        return {QT_TRANSLATE_NOOP("wndPreferences", "Debug"), "btnDebug"};
    default:
        return {QT_TRANSLATE_NOOP("wndPreferences", "General"), "btnGeneral"};
    }
}

// The picture name gets two suffixes, so "picToolbarGeneral" gives "picToolbarGeneralNormal" and
// "picToolbarGeneralSelected".
CrossToolbarItemPtr toolbarButton(const QString &identifier, const QString &caption, const QString &picture)
{
    return std::make_shared<CrossToolbarItemTVX>(
        identifier, caption, QVariant(), PictureAssets::Pair(picture + QStringLiteral("Normal")),
        PictureAssets::Pair(picture + QStringLiteral("Selected")), CrossToolbarItemTVX::PushButton, true, false);
}

} // namespace

wndPreferences::wndPreferences(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, true)
{
    setObjectName(QStringLiteral("wndPreferences"));
    IncludeInWindowMenu = false;
    setHasMinimizeBoxTVX(false);
    setHasMaximizeBoxTVX(false);
    setHasCloseBoxTVX(true);
    CreateControls();
    contentArea()->setMinimumSize(kWidth, 0);
    // chromeHeight counts only the bars that exist and are visible at this point, so the content
    // area starts at the designed 431.
    resize(kWidth, kLayoutHeight + chromeHeight());
    // The fixed size is set first and resizing turned off afterwards. Later height changes come
    // only from setHeight and the move task.
    setResizeableTVX(false);
}

CheckboxTVX *wndPreferences::addOption(QWidget *page, const QString &name, const QString &caption,
                                       const QRect &rect)
{
    auto *box = new CheckboxTVX(caption, page);
    box->setGeometry(rect);
    _AddControl(name, box);
    return box;
}

void wndPreferences::CreateControls()
{
    m_changePaneCheck = new TimerChangePaneCheck(this);
    m_changePaneCheck->setPeriod(50);
    // The pane-check timer is created switched off with a 50 ms period; nothing in this file
    // starts it.
    m_changePaneCheck->setMode(Timer::ModeOff);
    m_toolbar = new CrossToolbarTVX(this);
    // Every toolbar click goes through xToolbar_Action, which maps item identifiers to panes.
    m_toolbar->Action = [this](const CrossToolbarItemPtr &item) { xToolbar_Action(item); };
    m_winToolbar = new FWToolbarTVX(this);
    // This hidden toolbar is handed to CreateToolbar in ToolbarInitialize.
    m_winToolbar->hide();

    m_pages = new fw::PagePanel(contentArea());
    m_pages->setGeometry(0, 0, kWidth, kLayoutHeight);
    // Five pages: the four panes plus Blank (4), which fills the panel during an animated resize.
    m_pages->setPanelCount(5);
    _AddControl(QStringLiteral("panMain"), m_pages);

    QWidget *general = m_pages->page(General);
    m_preferCompanyName = addOption(general, QStringLiteral("chkPreferCompanyName"),
                                    tr("Use Company Name in place of 'Full Name' when possible"),
                                    QRect(18, 12, 444, 20));
    m_lastResortCompanyName = addOption(general, QStringLiteral("chkLastResortCompanyName"),
                                        tr("Use Company Name if no first or last name are specified"),
                                        QRect(18, 36, 444, 20));
    m_showFontPreviews = addOption(general, QStringLiteral("chkShowFontPreviews"),
                                   tr("Show font previews in font window"), QRect(18, 60, 444, 20));
    // Each handler stores its box through storeOption, which does nothing while ConfigureControls
    // is setting values.
    m_preferCompanyName->on.Action = [this] { chkPreferCompanyName_Action(); };
    m_lastResortCompanyName->on.Action = [this] { chkLastResortCompanyName_Action(); };
    m_showFontPreviews->on.Action = [this] { chkShowFontPreviews_Action(); };

    m_tabs = new QTabWidget(m_pages->page(Servers));
    m_tabs->setObjectName(QStringLiteral("tabServers"));
    m_tabs->setGeometry(20, 12, 441, 298);
    _AddControl(QStringLiteral("tabServers"), m_tabs);
    // Kinds are set before createServerTab because it copies tab.kind into the list and button
    // handlers.
    m_pop3.kind = Kind::POP3;
    m_smtp.kind = Kind::SMTP;
    createServerTab(m_pop3, QStringLiteral("POP3"), tr("POP3"), tr("Include system-specified POP3 servers"));
    createServerTab(m_smtp, QStringLiteral("SMTP"), tr("SMTP"), tr("Include system-specified SMTP servers"));
    // These can only be assigned now: createServerTab is what creates tab.include.
    m_pop3.include->on.Action = [this] { chkServersIncludeSystemPOP3_Action(); };
    m_smtp.include->on.Action = [this] { chkServersIncludeSystemSMTP_Action(); };
    m_tabs->setCurrentIndex(0);

    m_softwareUpdate = new ccSoftwareUpdate(m_pages->page(SoftwareUpdate));
    // Its height of 215 is exactly what paneHeight returns for the Software Update pane.
    m_softwareUpdate->setGeometry(0, 0, kWidth, 215);
    _AddControl(QStringLiteral("ccSoftwareUpdate1"), m_softwareUpdate);
    m_debugSettings = new ccDebugSettings(m_pages->page(Debug));
    m_debugSettings->setGeometry(0, 0, kWidth, kLayoutHeight);
    _AddControl(QStringLiteral("ccDebugSettings1"), m_debugSettings);
    // m_pane already defaults to General, so page and state agree before any ChangeTitle call.
    m_pages->setValue(General);
}

void wndPreferences::onOpen()
{
    // Reapplied on open, in case anything set it after construction.
    IncludeInWindowMenu = false;
}

void wndPreferences::onClose()
{
    // A window closed in the middle of a switch is on its way to a pane; that
    // pane is the one it shows, not the blank page of the resize.
    CoreBasicUI::SetPrefsValue(this, kWindowState, m_pane);
}

void wndPreferences::onResized()
{
    // The pages follow the content area; the Debug pane is taller than the
    // designed panel.
    if (m_pages)
        m_pages->resize(kWidth, qMax(kLayoutHeight, contentArea()->height()));
}

// The toolbar's visibility flips, then the height is recomputed so the current pane keeps its
// content height.
bool wndPreferences::_ViewHideShowToolbar_Action()
{
    m_toolbar->setVisible(!m_toolbar->Visible());
    // The pane keeps its height: the window takes up or gives back the
    // toolbar's.
    const QSize size(kWidth, paneHeight(m_pane));
    setHeight(size.height() + chromeHeight());
    return true;
}

// ---- toolbar

void wndPreferences::ToolbarInitialize()
{
    const WindowPrefs state = CoreBasicUI::GetPrefsWindowValue(kWindowState);
    QList<CrossToolbarItemPtr> items;
    items.append(CrossToolbarItemTVX::spacer(CrossToolbarItemTVX::FlexibleSpace));
    items.append(toolbarButton(QStringLiteral("btnGeneral"), tr("General"), QStringLiteral("picToolbarGeneral")));
    items.append(toolbarButton(QStringLiteral("btnServers"), tr("Servers"), QStringLiteral("picToolbarServers")));
    items.append(
        toolbarButton(QStringLiteral("btnSoftwareUpdate"), tr("Updates"), QStringLiteral("picToolbarUpdates")));
    // The Debug item appears only while debugging is enabled. Without it, pane 3 can still be
    // shown through ChangeTitle.
    if (GlobalMethods::DebuggingEnabledTVX())
        items.append(toolbarButton(QStringLiteral("btnDebug"), tr("Debug"), QStringLiteral("picToolbarDebug")));
    items.append(CrossToolbarItemTVX::spacer(CrossToolbarItemTVX::FlexibleSpace));
    // The stored visibility is not applied: the window always opens with
    // its toolbar.
    m_toolbar->CreateToolbar(m_winToolbar, QStringLiteral("wndPreferences_v1"), false, false,
                             state.ToolbarViewMode, state.ToolbarViewSize, true, items);
    // The member is cleared once CreateToolbar has built the toolbar from it.
    m_winToolbar = nullptr;
}

void wndPreferences::xToolbar_Action(const CrossToolbarItemPtr &item)
{
    // A button's index in this list is its Pane value: btnGeneral 0 through btnDebug 3.
    static const QStringList panes{QStringLiteral("btnGeneral"), QStringLiteral("btnServers"),
                                   QStringLiteral("btnSoftwareUpdate"), QStringLiteral("btnDebug")};
    // Identifiers not in the list, such as the spacers, give -1 and are ignored.
    const qint32 pane = qint32(panes.indexOf(item->Identifier));
    if (pane >= 0)
        ChangeTitle(pane, true);
}

// ---- pane switching

qint32 wndPreferences::paneHeight(qint32 pane) const
{
    // Heights come from the geometry set in CreateControls. Servers is 12+298+20 = 330, Software
    // Update 0+215 = 215, Debug 0+431 = 431, and General 60+20+20 = 100.
    switch (pane) {
    case Servers:
        return m_tabs->y() + m_tabs->height() + 20;
    case SoftwareUpdate:
        return m_softwareUpdate->y() + m_softwareUpdate->height();
    case Debug:
        return m_debugSettings->y() + m_debugSettings->height();
    default:
        return m_showFontPreviews->y() + m_showFontPreviews->height() + 20;
    }
}

qint32 wndPreferences::chromeHeight() const
{
    // Measured from the bars themselves: before the window is first shown
    // its layout has not placed them yet.
    qint32 height = 0;
    // The menu bar counts only if it exists and is not hidden.
    if (QWidget *bar = menuWidget(); bar && !bar->isHidden())
        height += bar->sizeHint().height();
    // Only direct-child toolbars docked at the top sit above the content area; other areas do not
    // change its height.
    for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isHidden() && toolBarArea(bar) == Qt::TopToolBarArea)
            height += bar->sizeHint().height();
    }
    return height;
}

QSize wndPreferences::contentSize() const
{
    // The window height minus the bars above it, to compare with paneHeight targets.
    return QSize(Width(), Height() - chromeHeight());
}

void wndPreferences::ChangeTitle(qint32 pane, bool animate)
{
    // Blank and any other out-of-range value are rejected before the title changes.
    if (pane < General || pane > Debug)
        return;
    const QSize target(Width(), paneHeight(pane));
    const PaneFacts facts = paneFacts(pane);
    setWindowTitle(tr(facts.title));
    m_toolbar->SetButtonHighlighted(QString::fromLatin1(facts.item), true);
    if (animate) {
        // During an animation the panel shows Blank, so a click on the destination pane still
        // passes here and starts a fresh resize.
        if (m_pages->Value() == pane)
            return;
        m_pane = pane;
        if (contentSize() != target) {
            m_pages->setValue(Blank);
            resizeContent(target, true, pane);
        } else {
            // Bumping the serial means a resize still running will not turn the page when it ends;
            // the pane shows at once.
            ++m_switchSerial;
            m_pages->setValue(pane);
        }
        return;
    }
    m_pane = pane;
    // A direct switch also bumps the serial, so a pending animated switch cannot replace this page
    // afterwards.
    ++m_switchSerial;
    if (contentSize() != target)
        resizeContent(target, false, pane);
    m_pages->setValue(pane);
}

void wndPreferences::resizeContent(const QSize &size, bool smoothly, qint32 pane)
{
    // The target is a content height, so the current bar height is added to get the window height.
    const qint32 height = size.height() + chromeHeight();
    if (!smoothly) {
        setWidth(size.width());
        setHeight(height);
        return;
    }
    // The top-left corner stays; the pane shows once the resize has ended,
    // so that no pane is ever seen cut off.
    const qint32 serial = ++m_switchSerial;
    auto task = AKCore::NewMoveTask(this);
    task->Duration = kResizeSeconds;
    task->EasingMethod = kEaseInOutQuad;
    task->NewRect = AKCore::CreateRect(Top(), Left(), height, size.width());
    // The QPointer makes a completion that arrives after the window is gone do nothing.
    QPointer<wndPreferences> self(this);
    task->OnCompleteAction = [self, serial, pane](const AKTaskPtr &) {
        // Example: a switch to Servers takes serial 5, then Debug takes 6. When task 5 ends the
        // serial is 6, so Servers is never shown.
        if (self && self->m_switchSerial == serial)
            self->m_pages->setValue(pane);
    };
    AKCore::Run(task);
}

void wndPreferences::placeOnScreenOf(const QWidget *window)
{
    // Falls back from the given window's screen to the primary screen. With neither, the window is
    // left where it is.
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Centring uses the full and available screen geometry and the window frame height.
    const QPoint topLeft = WindowPlacement::centredTopLeft(screen->geometry(), screen->availableGeometry(),
                                                           QSize(Width(), Height()), GetWindowFrameHeight(), 0);
    setTop(topLeft.y());
    setLeft(topLeft.x());
}

// ---- option boxes

void wndPreferences::storeOption(CheckboxTVX *box, const QString &key, bool refreshServers)
{
    // While ConfigureControls is loading values, setting a box stores and refreshes nothing.
    if (assigningValues)
        return;
    CorePreferences::SetPrefsValue(key, box->Value(), false);
    // Only the two include-system options pass true, so the account store refreshes only when they
    // change.
    if (refreshServers)
        ServerAccountStore::refresh();
}

void wndPreferences::chkShowFontPreviews_Action()
{
    storeOption(m_showFontPreviews, QStringLiteral("ShowFontPreviews"), false);
}

void wndPreferences::chkPreferCompanyName_Action()
{
    storeOption(m_preferCompanyName, QStringLiteral("PreferCompanyName"), false);
}

void wndPreferences::chkLastResortCompanyName_Action()
{
    storeOption(m_lastResortCompanyName, QStringLiteral("LastResortCompanyName"), false);
}

void wndPreferences::chkServersIncludeSystemPOP3_Action()
{
    storeOption(m_pop3.include, QStringLiteral("IncludeSystemPOP3Servers"), true);
}

void wndPreferences::chkServersIncludeSystemSMTP_Action()
{
    storeOption(m_smtp.include, QStringLiteral("IncludeSystemSMTPServers"), true);
}

void wndPreferences::ConfigureControls()
{
    // The previous flag is restored rather than cleared, so a call made while the flag is already
    // set leaves it set.
    const bool before = assigningValues;
    assigningValues = true;
    m_lastResortCompanyName->setValue(CorePreferences::GetPrefsBoolValue(QStringLiteral("LastResortCompanyName")));
    m_preferCompanyName->setValue(CorePreferences::GetPrefsBoolValue(QStringLiteral("PreferCompanyName")));
    m_showFontPreviews->setValue(CorePreferences::GetPrefsBoolValue(QStringLiteral("ShowFontPreviews")));
    // The lists are reloaded while the flag is set, before the include boxes are set.
    ReloadServersLists();
    m_pop3.include->setValue(CorePreferences::GetPrefsBoolValue(QStringLiteral("IncludeSystemPOP3Servers")));
    m_smtp.include->setValue(CorePreferences::GetPrefsBoolValue(QStringLiteral("IncludeSystemSMTPServers")));
    assigningValues = before;
}
