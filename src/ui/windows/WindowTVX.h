// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/WindowRegistry.h"
#include "ui/windows/ControlRegistry.h"

#include <QList>
#include <QMainWindow>

#include <functional>

class CrossToolbarTVX;
class Graphics;
class TimerWindowResizeRefresh;
class TimerWindowResizeWait;

// The base of every window of the program. It takes the window's events
// itself, does the work all windows share (the Window menu, the standard
// menu items, floating windows under sheets and modal children, redrawing
// lists and canvases on activation, the placement timers) and then raises
// the event of the same name to the subclass through the on...() hooks.
//
// Geometry (Top, Left, Width, Height) is the window's client area in global
// coordinates, the menu bar and toolbar inside it included; the frame height
// is what the window manager adds above it. Controls go on contentArea().
//
// A closed window is deleted (Qt::WA_DeleteOnClose) unless its holder turns
// that off; holders keep QPointers.
class WindowTVX : public QMainWindow, public fw::MenuTarget
{
    Q_OBJECT

public:
    // Document and metal windows get a menu bar of the shared menus unless
    // withMenuBar is false.
    explicit WindowTVX(QWidget *parent = nullptr, fw::FrameType frame = fw::FrameType::Document,
                       bool withMenuBar = true);
    ~WindowTVX() override;

    // ---- flags read by other parts of the program
    bool IsMaximizedTVX = false;
    bool IncludeInWindowMenu = true;
    bool ClosedForSureTVX = false;
    bool IsActive = false;
    bool HasHiddenFloaters = false;
    bool HideFloatersWhenShowWithin = true;

    fw::FrameType frameType() const { return m_frame; }
    qint32 Handle();
    QWidget *contentArea() const { return m_content; }
    // The window's controls, by index.
    QList<QWidget *> controls() const;
    // The handles of the floating windows this window hid, in hiding order.
    const QList<qint32> &hiddenWindowHandles() const { return m_hiddenWindowHandles; }

    // ---- the controls by name, as the window's creation steps register
    // them (the members of a control set under the set's one name)
    void _AddControl(const QString &name, QObject *control) { m_controls.add(name, control); }
    QObject *_ControlByName(const QString &name) const { return m_controls.byName(name); }
    QObject *_ControlByNameIndex(const QString &name, qint32 index) const
    {
        return m_controls.byNameIndex(name, index);
    }
    ControlRegistry &controlRegistry() { return m_controls; }
    const ControlRegistry &controlRegistry() const { return m_controls; }

    // ---- showing
    // Hides the floating windows, then shows this window modal to the
    // parent's window; returns when it has been closed. A nil parent raises
    // NilObjectException.
    void ShowModalWithin(WindowTVX *parent);
    // As a sheet (a window-modal dialog over the parent) that does not block;
    // hides the floating windows only while HideFloatersWhenShowWithin.
    void ShowWithin(WindowTVX *parent, qint32 unused);
    // Shows the window and, unless noActivate, brings the application to
    // the front when it is not. The text is not used.
    void Show(const QString &unused = QString(), bool noActivate = false);
    // Application-modal; returns when the window has been closed.
    void ShowModal();

    void ResetUndo();

    // The appearance animation: writing 1, 2 or 3 stores the platform's
    // code for it (4 utility, 5 alert panel, 3 document), which is what
    // reading gives; other values change nothing. Linux windows have no such
    // animation, so the value is only kept.
    qint32 AnimationStyle() const { return m_animationStyle; }
    void setAnimationStyle(qint32 style);

    // ---- placement (WindowPlacement.cpp)
    virtual void PositioningComplete();
    virtual void PositionWindowStrTVX(const QString &top, const QString &left, const QString &width,
                                      const QString &height);
    virtual FolderItem GetWindowFileTVX() const;
    virtual void SetWindowCenterTVX();
    virtual void SetWindowFileTVX(const FolderItem &file);
    virtual qint32 ScreenIndexTVX() const;
    qint32 Top() const;
    qint32 Left() const;
    qint32 Width() const;
    qint32 Height() const;
    // The only way placement changes a window's geometry.
    virtual void setTop(qint32 value);
    virtual void setLeft(qint32 value);
    virtual void setWidth(qint32 value);
    virtual void setHeight(qint32 value);
    TimerWindowResizeWait *resizeWaitTimer() const { return m_resizeWait; }
    TimerWindowResizeRefresh *resizeRefreshTimer() const { return m_resizeRefresh; }

    // ---- style flags and platform queries (WindowStyle.cpp)
    virtual void MinimizeTVX();
    virtual void MaximizeTVX();
    virtual bool IsMinimizedTVX() const;
    virtual qint32 GetWindowFrameHeight() const;
    virtual void GetWindowRect(qint32 &top, qint32 &left, qint32 &width, qint32 &height) const;
    virtual qint32 GetWindowMenuBarHeightTVX() const;
    virtual void Win32BringSelfForemostTVX();
    virtual bool ResizeableTVX() const;
    virtual void setResizeableTVX(bool value);
    virtual bool HasCloseBoxTVX() const;
    virtual void setHasCloseBoxTVX(bool value);
    virtual bool HasMinimizeBoxTVX() const;
    virtual void setHasMinimizeBoxTVX(bool value);
    virtual bool HasMaximizeBoxTVX() const;
    virtual void setHasMaximizeBoxTVX(bool value);
    virtual CrossToolbarTVX *GetToolbarTVX() const;

    // ---- control height checks (ControlHeightChecks.cpp)
    static void AdjustControlHeightForWin32TVX(QWidget *control);
    static void DebugCheckControlHeightsMacTVX(QWidget *control);

    // ---- menus
    void enableMenuItems() override;
    bool handleMenuItem(const QString &name) override;

    // Set by the application while it quits; handed to onCancelClose.
    static void setApplicationQuitting(bool quitting);
    static bool applicationQuitting();

    // Called with a window about to block in ShowModal or ShowModalWithin,
    // after it has been shown; a window the hook closes does not block.
    // Tests answer dialogs through it. Returns the previous hook.
    using ModalHook = std::function<void(WindowTVX *window)>;
    static ModalHook setModalHook(ModalHook hook);

    // Called once the window is on screen and about to block in a modal
    // loop, before the modal hook.
    void setBeforeModalLoop(std::function<void()> call) { m_beforeModalLoop = std::move(call); }

    // Runs the Open handling now if it has not run yet (it runs by itself
    // right after construction or when the window is first shown, whichever
    // comes first).
    void ensureOpened();

Q_SIGNALS:
    // The Close handling has run and the window is going.
    void closed();
    // Ends a modal loop: the window was hidden or closed.
    void hiddenForLoop();

protected:
    // ---- events raised to the subclass
    virtual void onOpen() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onMoved() {}
    virtual void onRestore() {}
    virtual void onEnableMenuItems() {}
    virtual void onMaximize() {}
    virtual void onClose() {}
    virtual void onResized() {}
    virtual void onPositioningComplete() {}
    virtual void onPaint(Graphics &g) { Q_UNUSED(g); }
    // True keeps the window open.
    virtual bool onCancelClose(bool appQuitting)
    {
        Q_UNUSED(appQuitting);
        return false;
    }

    // ---- menu handlers; each answers true
    virtual bool _WindowMinimize_Action();
    virtual bool _WindowZoom_Action();
    virtual bool _FileClose_Action();
    virtual bool _ViewHideShowToolbar_Action();
    virtual bool _ViewCustomizeToolbar_Action();

    void setFrameType(fw::FrameType frame);

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void InitializeWindow();
    void ActivateDeactivate();
    void handleActivation(bool active);
    bool closeAttachedWindows();
    void hideFloatingWindows();
    void showHiddenFloatingWindows();
    void attachTo(WindowTVX *parent, Qt::WindowModality modality);
    void runModalLoop();
    void setGeometryPart(qint32 top, qint32 left, qint32 width, qint32 height);

    fw::FrameType m_frame = fw::FrameType::Document;
    QWidget *m_content = nullptr;
    bool m_opened = false;
    bool m_HasInitialized = false;
    qint32 m_animationStyle = 0;
    QList<qint32> m_hiddenWindowHandles;
    FolderItem m_xAssociatedFileWin32;
    TimerWindowResizeWait *m_resizeWait = nullptr;
    TimerWindowResizeRefresh *m_resizeRefresh = nullptr;
    // Size limits kept while the window is made fixed-size.
    QSize m_resizableMinimum;
    QSize m_resizableMaximum;
    bool m_fixedSize = false;
    std::function<void()> m_beforeModalLoop;
    ControlRegistry m_controls;
};
