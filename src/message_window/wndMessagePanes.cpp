// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar and the six panes it switches: each pane's size rule, the
// smooth resize between panes, and the View menu's toolbar items.
#include "message_window/wndMessage.h"

#include "platform/gui/Beep.h"
#include "ui/layout/WindowContentSize.h"
#include "ui/services/PictureAssets.h"
#include "ui/window_services/AKCore.h"
#include "ui/window_services/AKTask.h"
#include "ui/window_services/WindowStateStore.h"

#include <QResizeEvent>

namespace {

// The toolbar items of the panes, in pane order.
const QStringList &paneItems()
{
    static const QStringList items = {QStringLiteral("btnDesign"),       QStringLiteral("btnAttachments"),
                                      QStringLiteral("btnAdvanced"),     QStringLiteral("btnDeliver"),
                                      QStringLiteral("btnAddressLists"), QStringLiteral("btnVariableLists")};
    return items;
}

constexpr qint32 kPaneDeliver = 3;
constexpr qint32 kPaneAdvanced = 2;
constexpr qint32 kLargest = 32000;
constexpr qint32 kSmallestHeight = 450;
// Penner's in-out cubic curve.
constexpr qint32 kResizeEasing = 6;

CrossToolbarItemPtr paneItem(const char *identifier, const char *caption, const char *picture)
{
    return std::make_shared<CrossToolbarItemTVX>(QString::fromLatin1(identifier), QString::fromLatin1(caption),
                                                 QVariant(), PictureAssets::Pair(QString::fromLatin1(picture)),
                                                 CrossToolbarItemTVX::ToggleButton, true, false);
}

// The control's rectangle in the window's content.
QRect inContent(const QWidget *control, const QWidget *content)
{
    return QRect(control->mapTo(content, QPoint(0, 0)), control->size());
}

// Keeps the window's size limits in step with the toolbar: its height is
// part of the window but not of the content.
class ToolbarWatch : public QObject
{
public:
    ToolbarWatch(QMainWindow *window, QObject *toolbar) : QObject(toolbar), m_window(window)
    {
        toolbar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            WindowContentSize::of(m_window)->refresh();
            break;
        case QEvent::Resize: {
            // Only a new height (another display or size mode) matters; the
            // width follows the window's. The toolbar takes its height while
            // the window lays itself out: the limits follow once that is done,
            // and the window keeps its size.
            const auto *resize = static_cast<QResizeEvent *>(event);
            if (resize->oldSize().height() != resize->size().height()) {
                QMetaObject::invokeMethod(
                    this, [this] { WindowContentSize::of(m_window)->refreshLimits(); }, Qt::QueuedConnection);
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow *m_window;
};

} // namespace

void wndMessage::SetupToolbar()
{
    const WindowPrefs prefs = CoreBasicUI::GetPrefsWindowValue(QStringLiteral("WindowMessage"));
    const QList<CrossToolbarItemPtr> items = {
        paneItem("btnDesign", "Design", "picToolbarDesign"),
        paneItem("btnAttachments", "Attachments", "picToolbarAttachments"),
        paneItem("btnAdvanced", "Advanced", "picToolbarAdvanced"),
        paneItem("btnDeliver", "Deliver", "picToolbarDeliver"),
        CrossToolbarItemTVX::spacer(CrossToolbarItemTVX::Separator),
        paneItem("btnAddressLists", "Address Lists", "picToolbarAddressLists"),
        paneItem("btnVariableLists", "Variable Lists", "picToolbarVariableLists"),
        CrossToolbarItemTVX::spacer(CrossToolbarItemTVX::FlexibleSpace),
        paneItem("btnPreferences", "Preferences", "picToolbarGeneral"),
    };
    // A toolbar the user hid comes back in the next window; its modes carry
    // over. The title bar has no toolbar button to hide on this platform.
    xToolbar()->CreateToolbar(xToolbarFW(), QStringLiteral("wndMessage.R1"), false, false, prefs.ToolbarViewMode,
                              prefs.ToolbarViewSize, true, items);
    if (QToolBar *toolbar = xToolbar()->xMacToolbar())
        new ToolbarWatch(this, toolbar);
    refreshContentSize();
}

void wndMessage::refreshContentSize()
{
    WindowContentSize::of(this)->refresh();
}

void wndMessage::xToolbar_Action(CrossToolbarTVX *control, const CrossToolbarItemPtr &item)
{
    Q_UNUSED(control);
    const QString identifier = item ? item->Identifier : QString();
    const qint32 pane = qint32(paneItems().indexOf(identifier));
    if (pane >= 0) {
        ChangeTitle(pane, true);
        return;
    }
    if (identifier == QLatin1String("btnPreferences")) {
        // The pane stays and takes its item back.
        ChangeTitle(m_pane, false);
        if (fw::MenuTarget *application = fw::MenuDispatcher::instance().applicationTarget())
            application->handleMenuItem(QStringLiteral("EditPreferences"));
        return;
    }
    fw::beep();
}

wndMessage::PaneLimits wndMessage::paneLimits(qint32 pane) const
{
    const WindowContentSize *content = WindowContentSize::of(const_cast<wndMessage *>(this));
    PaneLimits limits{QSize(content->contentMinimum().width(), kSmallestHeight), QSize(kLargest, kLargest)};
    if (pane == kPaneAdvanced) {
        const QRect notice = inContent(lblFalsifyHeaders(), contentArea());
        limits.minimum.setHeight(notice.bottom() + 1 + 20);
    } else if (pane == kPaneDeliver) {
        const QRect panel = inContent(panDeliver(), contentArea());
        limits.minimum = QSize(panel.right() + 1, panel.bottom() + 1);
        limits.maximum = limits.minimum;
    }
    return limits;
}

void wndMessage::applyLimits(const PaneLimits &limits)
{
    WindowContentSize *content = WindowContentSize::of(this);
    content->setContentMaximumWidth(limits.maximum.width());
    content->setContentMaximumHeight(limits.maximum.height());
    content->setContentMinimumWidth(limits.minimum.width());
    content->setContentMinimumHeight(limits.minimum.height());
}

void wndMessage::ChangeTitle(qint32 pane, bool animate, bool unused)
{
    Q_UNUSED(unused);
    WindowContentSize *content = WindowContentSize::of(this);
    const QSize before = content->contentSize();
    if (pane >= 0 && pane < paneItems().size())
        xToolbar()->SetButtonPushed(paneItems().at(pane), true);
    const PaneLimits limits = paneLimits(pane);
    const QSize target(qMin(limits.maximum.width(), qMax(limits.minimum.width(), before.width())),
                       qMin(limits.maximum.height(), qMax(limits.minimum.height(), before.height())));
    const quint64 serial = ++m_paneSwitch;
    m_pane = pane;
    fw::PagePanel *pages = panMain();
    const AKCore::AKRect targetRect{Left(), Top(), target.width(), target.height() + content->chromeHeight()};
    const auto finish = [self = QPointer<wndMessage>(this), serial, pane, limits](const AKTaskPtr &) {
        if (!self || serial != self->m_paneSwitch)
            return;
        self->m_resize.reset();
        self->applyLimits(limits);
        self->panMain()->setValue(pane);
    };

    // A resize on its way goes to the new size instead, and ends on the new
    // pane: the last switch wins.
    if (const std::shared_ptr<AKMoveTask> running = m_resize.lock()) {
        applyLimits(
            {before.boundedTo(target).boundedTo(limits.minimum), before.expandedTo(target).expandedTo(limits.maximum)});
        running->NewRect = targetRect;
        running->OnCompleteAction = finish;
        return;
    }
    if (!animate || target == before) {
        applyLimits(limits);
        if (target != before) {
            content->setContentWidth(target.width());
            content->setContentHeight(target.height());
        }
        if (!animate || pages->Value() != pane)
            pages->setValue(pane);
        return;
    }
    if (pages->Value() == pane) {
        applyLimits(limits);
        return;
    }
    // While the window changes size it shows the blank page; the limits let
    // it pass from one size to the other and close in on the pane's at the
    // end.
    applyLimits(
        {before.boundedTo(target).boundedTo(limits.minimum), before.expandedTo(target).expandedTo(limits.maximum)});
    pages->setValue(pages->PanelCount() - 1);
    const auto resize = AKCore::NewMoveTask(this);
    resize->NewRect = targetRect;
    resize->Duration = kPaneResizeSeconds;
    resize->EasingMethod = kResizeEasing;
    resize->OnCompleteAction = finish;
    m_resize = resize;
    AKCore::Run(resize);
}

void wndMessage::tmrChangePaneCheck_Action(TimerChangePaneCheck *control)
{
    const QSize size = WindowContentSize::of(this)->contentSize();
    if (size.width() != control->FinalWidth || size.height() != control->FinalHeight)
        return;
    control->setMode(Timer::ModeOff);
    panMain()->setValue(control->DestinationPanel);
}

void wndMessage::ToolbarMenuBarEnabler()
{
    fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
    if (QAction *item = menus.item(QStringLiteral("ViewHideShowToolbar"))) {
        item->setText(xToolbar()->Visible() ? tr("Hide Toolbar") : tr("Show Toolbar"));
        item->setEnabled(true);
    }
    if (!xToolbar()->IsCustomizable())
        return;
    if (QAction *item = menus.item(QStringLiteral("ViewCustomizeToolbar"))) {
        item->setVisible(true);
        item->setEnabled(true);
    }
}
