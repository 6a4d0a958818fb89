// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/WindowTVX.h"

#include "platform/gui/Graphics.h"
#include "platform/gui/Listbox.h"
#include "platform/system/FWErrors.h"
#include "ui/services/CanvasTVX.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/windows/ContainerTVX.h"
#include "ui/windows/ControlList.h"
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/WindowMenu.h"
#include "ui/windows/WindowPlacement.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>

namespace {
// Set through setApplicationQuitting and passed to every onCancelClose call from closeEvent, so a
// subclass can tell a quit apart from an ordinary close.
bool s_applicationQuitting = false;
// One hook for all windows. runModalLoop calls it after the window's own before-loop call and just
// before blocking. setModalHook swaps it and returns the old one, so a caller can put that one
// back.
WindowTVX::ModalHook s_modalHook;

// Floating and global floating frames are the only kinds hideFloatingWindows hides while a sheet
// or modal child is up.
bool isFloating(fw::FrameType frame)
{
    return frame == fw::FrameType::Floating || frame == fw::FrameType::GlobalFloating;
}

// Maps the frame kind to Qt flags. Floating frames become tool windows, and the global one also
// stays on top. Modal and sheet frames become dialogs. The three box frames become frameless
// dialogs. Document and metal break out to the plain top-level Qt::Window.
Qt::WindowFlags flagsFor(fw::FrameType frame)
{
    switch (frame) {
    case fw::FrameType::Floating:
        return Qt::Tool;
    case fw::FrameType::GlobalFloating:
        return Qt::Tool | Qt::WindowStaysOnTopHint;
    case fw::FrameType::MovableModal:
    case fw::FrameType::ModalDialog:
        return Qt::Dialog;
    case fw::FrameType::Sheet:
        // Linux has no sheets; a window-modal dialog over the parent stands
        // in for one.
        return Qt::Dialog;
    case fw::FrameType::PlainBox:
    case fw::FrameType::ShadowedBox:
    case fw::FrameType::Rounded:
        return Qt::Dialog | Qt::FramelessWindowHint;
    case fw::FrameType::Document:
    case fw::FrameType::Metal:
        break;
    }
    return Qt::Window;
}
} // namespace

WindowTVX::WindowTVX(QWidget *parent, fw::FrameType frame, bool withMenuBar)
    : QMainWindow(parent)
{
    // Builds the resize timers first. InitializeWindow guards itself, so the later calls from
    // resizeEvent and closeEvent only make sure the timers exist.
    InitializeWindow();
    setAttribute(Qt::WA_DeleteOnClose);
    // Also records the frame in the registry, where hideFloatingWindows reads it back for every
    // window.
    setFrameType(frame);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentArea"));
    setCentralWidget(m_content);
    // Only document and metal frames get a menu bar. Dialogs, floaters and boxes never get one,
    // even when withMenuBar is true.
    if (withMenuBar && (frame == fw::FrameType::Document || frame == fw::FrameType::Metal))
        setMenuBar(fw::MenuDispatcher::instance().createMenuBar(this));
    // Windows without a bar answer the menu shortcuts as well (Ctrl+W closes
    // a message box or the About window).
    fw::MenuDispatcher::instance().attachShortcuts(this);
    // The returned handle is not kept; Handle() asks the registry again each time.
    fw::WindowRegistry::instance().handle(this);
    // The framework opened a window as soon as it existed, visible or not;
    // the subclass's constructor has finished by the time this runs.
    QMetaObject::invokeMethod(this, &WindowTVX::ensureOpened, Qt::QueuedConnection);
}

// Clears the timers' back-pointers, as closeEvent also does, so no timer keeps pointing at this
// window once it is destroyed.
WindowTVX::~WindowTVX()
{
    if (m_resizeWait)
        m_resizeWait->wParent = nullptr;
    if (m_resizeRefresh)
        m_resizeRefresh->wParent = nullptr;
}

// Keeps three things in step: the member that frameType() returns, the registry entry other
// windows query, and the Qt flags.
void WindowTVX::setFrameType(fw::FrameType frame)
{
    m_frame = frame;
    fw::WindowRegistry::setFrameType(this, frame);
    setWindowFlags(flagsFor(frame));
}

qint32 WindowTVX::Handle()
{
    return fw::WindowRegistry::instance().handle(this);
}

// Only what lies under the central content widget is listed; ensureOpened reaches the toolbar
// separately through GetToolbarTVX.
QList<QWidget *> WindowTVX::controls() const
{
    return ControlList::controlsOf(m_content);
}

// Lazy, one-time creation of the two placement timers. Each timer gets this window as its wParent.
// The refresh timer gets a period of 1, and resizeEvent restarts it in single mode.
void WindowTVX::InitializeWindow()
{
    if (m_HasInitialized)
        return;
    m_HasInitialized = true;
    m_resizeWait = new TimerWindowResizeWait(this);
    m_resizeWait->wParent = this;
    m_resizeRefresh = new TimerWindowResizeRefresh(this);
    m_resizeRefresh->wParent = this;
    m_resizeRefresh->setPeriod(1);
}

// ---- the framework's events

void WindowTVX::ensureOpened()
{
    // Runs once only, whether the queued call after construction or the first showEvent comes
    // first.
    if (m_opened)
        return;
    m_opened = true;
    // Embedded panes and the toolbar control open before their window.
    for (QWidget *control : controls()) {
        if (auto *pane = qobject_cast<ContainerTVX *>(control))
            pane->ensureOpened();
    }
    if (CrossToolbarTVX *toolbar = GetToolbarTVX())
        toolbar->openControl();

    // The list is fetched again after the panes have opened, and both height checks run on each
    // control in it.
    const QList<QWidget *> all = controls();
    for (QWidget *control : all) {
        AdjustControlHeightForWin32TVX(control);
        DebugCheckControlHeightsMacTVX(control);
    }
    // The Window menu is rebuilt on open, on every activation change and on close, so it follows
    // the set of windows.
    CoreBasicUI::WindowMenuCreate();
    onOpen();
}

// IsActive is set before ActivateDeactivate, so controls that redraw read the new state; the
// subclass hook runs after they are invalidated.
void WindowTVX::handleActivation(bool active)
{
    CoreBasicUI::WindowMenuCreate();
    IsActive = active;
    ActivateDeactivate();
    if (active)
        onActivate();
    else
        onDeactivate();
}

void WindowTVX::ActivateDeactivate()
{
    const QList<QWidget *> all = controls();
    // Walks the controls from last to first. Each one only has a repaint scheduled, so the order
    // does not affect the result.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        QWidget *control = *it;
        // Custom-drawn controls and lists take their active or inactive
        // look; Linux buttons need nothing.
        if (qobject_cast<CanvasTVX *>(control)) {
            control->update();
        } else if (auto *list = qobject_cast<QAbstractItemView *>(control)) {
            list->viewport()->update();
        } else if (auto *listbox = qobject_cast<fw::Listbox *>(control)) {
            listbox->Invalidate(false);
        }
    }
}

// Activation changes arrive only as generic events here. The event still goes to QMainWindow, and
// its result is returned unchanged.
bool WindowTVX::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        handleActivation(true);
        break;
    case QEvent::WindowDeactivate:
        handleActivation(false);
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void WindowTVX::showEvent(QShowEvent *event)
{
    // Opening happens before the base class handles the show, so a window shown before its queued
    // open call still opens first.
    ensureOpened();
    QMainWindow::showEvent(event);
}

void WindowTVX::hideEvent(QHideEvent *event)
{
    // The signal is sent only when isVisible() is false after the base handling. That keeps a
    // modal loop running across a minimise.
    QMainWindow::hideEvent(event);
    // A minimised window is told it is hidden, yet it stays up: a modal
    // loop goes on until the window is really hidden or closed.
    if (!isVisible())
        Q_EMIT hiddenForLoop();
}

void WindowTVX::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Only a transition raises a hook. Normal to maximized raises onMaximize. Maximized or
    // minimized back to normal raises onRestore. Maximized to minimized, or normal to minimized,
    // raises neither.
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    const Qt::WindowStates now = windowState();
    if (now.testFlag(Qt::WindowMaximized) && !before.testFlag(Qt::WindowMaximized)) {
        IsMaximizedTVX = true;
        onMaximize();
    } else if ((before & (Qt::WindowMaximized | Qt::WindowMinimized))
               && !(now & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        IsMaximizedTVX = false;
        onRestore();
    }
}

void WindowTVX::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    onMoved();
}

void WindowTVX::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Qt reports every step of a live resize the same way, so each step is
    // one Resized.
    onResized();
    // A resize can come before the timers exist, hence the guard. Switching the refresh timer off
    // and then to single restarts it on every resize step.
    InitializeWindow();
    m_resizeRefresh->setMode(Timer::ModeOff);
    m_resizeRefresh->setMode(Timer::ModeSingle);
}

void WindowTVX::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // The Graphics covers the whole window, and onPaint draws over whatever QMainWindow painted
    // first.
    QPainter painter(this);
    Graphics g(&painter, width(), height());
    onPaint(g);
}

void WindowTVX::closeEvent(QCloseEvent *event)
{
    // A refused close stops before anything is torn down, so the window and its children stay
    // fully intact.
    if (onCancelClose(s_applicationQuitting)) {
        event->ignore();
        return;
    }
    // Sheets and modal children on this window close first, through their
    // own close handling: destroyed with their parent, they would never
    // bring back the floating windows they hid. One that stays open keeps
    // this window open.
    if (!closeAttachedWindows()) {
        event->ignore();
        return;
    }
    event->accept();
    // A closed window leaves the window list at once: nothing may bring it
    // back, not even a sheet that hid it and closes after it.
    fw::WindowRegistry::instance().remove(this);
    showHiddenFloatingWindows();
    // Marked before its timers stop, so a parent's closeAttachedWindows skips it from now on.
    ClosedForSureTVX = true;
    InitializeWindow();
    m_resizeRefresh->setMode(Timer::ModeOff);
    // Both timers are stopped and detached so neither acts on a window that is going away.
    m_resizeRefresh->wParent = nullptr;
    m_resizeWait->setMode(Timer::ModeOff);
    m_resizeWait->wParent = nullptr;
    // Rebuilt after removal from the registry, so the Window menu no longer lists this window.
    CoreBasicUI::WindowMenuCreate();
    onClose();
    if (CrossToolbarTVX *toolbar = GetToolbarTVX())
        toolbar->closeControl();
    // Sent last, after onClose and the toolbar's close, so listeners see a fully closed window.
    Q_EMIT closed();
}

bool WindowTVX::closeAttachedWindows()
{
    const QList<WindowTVX *> children = findChildren<WindowTVX *>(Qt::FindDirectChildrenOnly);
    // QPointer covers a child deleted while an earlier sibling closed (WA_DeleteOnClose). The
    // first child that refuses to close stops the walk, and later children are left open.
    for (const QPointer<WindowTVX> child : children) {
        if (child && child->isWindow() && child->isVisible() && !child->ClosedForSureTVX && !child->close())
            return false;
    }
    return true;
}

// ---- floating windows under sheets and modal children

void WindowTVX::hideFloatingWindows()
{
    fw::WindowRegistry &registry = fw::WindowRegistry::instance();
    // Walks from last to first. Each floating window other than this one is hidden, and its handle
    // is appended to those already recorded.
    for (int i = registry.windowCount() - 1; i >= 0; --i) {
        QWidget *window = registry.window(i);
        if (!window || window == this || !isFloating(fw::WindowRegistry::frameType(window)))
            continue;
        m_hiddenWindowHandles.append(registry.handle(window));
        window->hide();
    }
    HasHiddenFloaters = true;
}

void WindowTVX::showHiddenFloatingWindows()
{
    fw::WindowRegistry &registry = fw::WindowRegistry::instance();
    // Showing a window moves it in the list; walk a copy.
    const QList<QWidget *> windows = registry.windows();
    for (QWidget *window : windows) {
        // Only windows that are still hidden and whose handle was recorded come back. A floater
        // the user reopened in between is left alone.
        if (window && !window->isVisible() && m_hiddenWindowHandles.contains(registry.handle(window)))
            window->show();
    }
}

// ---- showing

void WindowTVX::attachTo(WindowTVX *parent, Qt::WindowModality modality)
{
    // Attaches to the parent's top-level window. The existing flags are passed along because
    // setParent without them would reset the window flags and turn this window into a child
    // widget.
    QWidget *trueWindow = parent->window();
    if (parentWidget() != trueWindow) {
        const Qt::WindowFlags flags = windowFlags();
        setParent(trueWindow, flags);
    }
    setWindowModality(modality);
}

void WindowTVX::ShowModalWithin(WindowTVX *parent)
{
    if (!parent)
        throw NilObjectException(QStringLiteral("ShowModalWithin needs a parent window"));
    // The floaters are hidden before this window appears, so they never cover it.
    hideFloatingWindows();
    attachTo(parent, Qt::WindowModal);
    show();
    runModalLoop();
}

void WindowTVX::ShowWithin(WindowTVX *parent, qint32 unused)
{
    Q_UNUSED(unused);
    if (!parent)
        throw NilObjectException(QStringLiteral("ShowWithin needs a parent window"));
    if (HideFloatersWhenShowWithin)
        hideFloatingWindows();
    attachTo(parent, Qt::WindowModal);
    show();
}

void WindowTVX::Show(const QString &unused, bool noActivate)
{
    Q_UNUSED(unused);
    show();
    // Showing a window brings it to the front, also one already on screen;
    // Qt tells nobody about a raise, so the window list learns it here.
    raise();
    // Qt gives no notice of a raise, so the registry's order is updated by hand here.
    fw::WindowRegistry::instance().bringToFront(this);
    if (noActivate)
        return;
    // When the application is in the background, the whole application is brought forward;
    // otherwise only this window is activated.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        CoreBasicUI::ActivateApplication();
    else
        activateWindow();
}

void WindowTVX::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    runModalLoop();
}

void WindowTVX::runModalLoop()
{
    // The before-loop call or the hook may close the window, and with WA_DeleteOnClose that
    // deletes it. The QPointer is checked after each step.
    QPointer<WindowTVX> self(this);
    if (m_beforeModalLoop)
        m_beforeModalLoop();
    if (self && isVisible() && s_modalHook)
        s_modalHook(this);
    if (!self || !isVisible())
        return;
    QEventLoop loop;
    // The loop ends when the window is really hidden or when it is destroyed, whichever comes
    // first.
    connect(this, &WindowTVX::hiddenForLoop, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

WindowTVX::ModalHook WindowTVX::setModalHook(ModalHook hook)
{
    // The old hook is moved out before the new one is moved in, and is returned as the previous
    // hook.
    ModalHook previous = std::move(s_modalHook);
    s_modalHook = std::move(hook);
    return previous;
}

void WindowTVX::setApplicationQuitting(bool quitting)
{
    s_applicationQuitting = quitting;
}

bool WindowTVX::applicationQuitting()
{
    return s_applicationQuitting;
}

void WindowTVX::ResetUndo()
{
    ControlList::resetUndo(controls());
}

void WindowTVX::setAnimationStyle(qint32 style)
{
    // For example, setAnimationStyle(7) leaves the stored value unchanged, which starts out as 0.
    switch (style) {
    case 1:
        m_animationStyle = 4;
        break;
    case 2:
        m_animationStyle = 5;
        break;
    case 3:
        m_animationStyle = 3;
        break;
    default:
        break;
    }
}

// ---- menus

void WindowTVX::enableMenuItems()
{
    // Only enables items and never disables them. An item missing from the dispatcher is skipped.
    // The toolbar item's text follows the toolbar's current visibility.
    fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
    if (HasMinimizeBoxTVX()) {
        if (QAction *item = menus.item(QStringLiteral("WindowMinimize")))
            item->setEnabled(true);
    }
    if (HasMaximizeBoxTVX()) {
        if (QAction *item = menus.item(QStringLiteral("WindowZoom")))
            item->setEnabled(true);
    }
    if (HasCloseBoxTVX()) {
        if (QAction *item = menus.item(QStringLiteral("FileClose")))
            item->setEnabled(true);
    }
    if (CrossToolbarTVX *toolbar = GetToolbarTVX()) {
        if (QAction *item = menus.item(QStringLiteral("ViewHideShowToolbar"))) {
            item->setText(toolbar->Visible() ? tr("Hide Toolbar") : tr("Show Toolbar"));
            item->setEnabled(true);
        }
        if (toolbar->IsCustomizable()) {
            if (QAction *item = menus.item(QStringLiteral("ViewCustomizeToolbar"))) {
                item->setVisible(true);
                item->setEnabled(true);
            }
        }
    }
    onEnableMenuItems();
}

bool WindowTVX::handleMenuItem(const QString &name)
{
    // False means the name is not one of this window's standard items.
    if (name == QLatin1String("WindowMinimize"))
        return _WindowMinimize_Action();
    if (name == QLatin1String("WindowZoom"))
        return _WindowZoom_Action();
    if (name == QLatin1String("FileClose"))
        return _FileClose_Action();
    if (name == QLatin1String("ViewHideShowToolbar"))
        return _ViewHideShowToolbar_Action();
    if (name == QLatin1String("ViewCustomizeToolbar"))
        return _ViewCustomizeToolbar_Action();
    return false;
}

bool WindowTVX::_WindowMinimize_Action()
{
    MinimizeTVX();
    return true;
}

bool WindowTVX::_WindowZoom_Action()
{
    // Toggles on IsMaximizedTVX, which changeEvent keeps in step with the window's real state.
    if (IsMaximizedTVX)
        showNormal();
    else
        MaximizeTVX();
    return true;
}

bool WindowTVX::_FileClose_Action()
{
    // Goes through closeEvent, so onCancelClose can still refuse. The item counts as handled
    // either way.
    close();
    return true;
}

bool WindowTVX::_ViewHideShowToolbar_Action()
{
    if (CrossToolbarTVX *toolbar = GetToolbarTVX())
        toolbar->setVisible(!toolbar->Visible());
    return true;
}

bool WindowTVX::_ViewCustomizeToolbar_Action()
{
    if (CrossToolbarTVX *toolbar = GetToolbarTVX())
        toolbar->ShowCustomizationSheet();
    return true;
}
