// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/WindowRegistry.h"

#include <QApplication>
#include <QEvent>

namespace fw {

namespace {
// This dynamic property holds a FrameType set by setFrameType; frameType reads it before guessing
// from the window type.
const char *const kFrameTypeProperty = "fwFrameType";
}

WindowRegistry &WindowRegistry::instance()
{
    // The object is made once and is never destroyed by the static itself; when an application
    // exists, it is parented to the application.
    static WindowRegistry *registry = new WindowRegistry;
    return *registry;
}

WindowRegistry::WindowRegistry()
{
    // Without an application object, no filter is installed and no parent is set, so no window is
    // seen.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        // The registry outlives every window; it goes with the application.
        setParent(app);
    }
}

int WindowRegistry::windowCount() const
{
    return int(m_windows.size());
}

QWidget *WindowRegistry::window(int index) const
{
    // Index 0 is the front window, since add and bringToFront prepend.
    if (index < 0 || index >= m_windows.size())
        return nullptr;
    return m_windows.at(index);
}

QList<QWidget *> WindowRegistry::windows() const
{
    QList<QWidget *> result;
    result.reserve(m_windows.size());
    for (const QPointer<QWidget> &window : m_windows)
        result.append(window);
    return result;
}

qint32 WindowRegistry::handle(QWidget *window)
{
    if (!window)
        return 0;
    // A window keeps one handle for its life; each new window takes the next counter value, and a
    // null window gives 0.
    auto found = m_handles.constFind(window);
    if (found != m_handles.constEnd())
        return *found;
    const qint32 handle = m_nextHandle++;
    m_handles.insert(window, handle);
    // A later widget may be created at the same address; it must not
    // inherit this handle.
    connect(window, &QObject::destroyed, this, [this](QObject *object) {
        // Both the handle and the order entry go, so a later widget at the same address starts
        // fresh.
        m_handles.remove(static_cast<QWidget *>(object));
        remove(static_cast<QWidget *>(object));
    });
    return handle;
}

QWidget *WindowRegistry::windowForHandle(qint32 handle) const
{
    // Only windows in the order list are found; the handle of an untracked window gives nullptr.
    for (const QPointer<QWidget> &window : m_windows) {
        if (window && m_handles.value(window.data()) == handle)
            return window;
    }
    return nullptr;
}

FrameType WindowRegistry::frameType(const QWidget *window)
{
    if (!window)
        return FrameType::Document;
    const QVariant stored = window->property(kFrameTypeProperty);
    if (stored.isValid())
        return FrameType(stored.toInt());
    switch (window->windowType()) {
    // A Qt::Tool window with WindowStaysOnTopHint gives GlobalFloating, and without the hint it
    // gives Floating.
    case Qt::Tool:
        return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? FrameType::GlobalFloating
                                                                         : FrameType::Floating;
    case Qt::Dialog:
        return FrameType::MovableModal;
    case Qt::Sheet:
        return FrameType::Sheet;
    default:
        return FrameType::Document;
    }
}

void WindowRegistry::setFrameType(QWidget *window, FrameType type)
{
    if (window)
        window->setProperty(kFrameTypeProperty, qint32(type));
}

int WindowRegistry::indexOf(const QWidget *window) const
{
    for (int i = 0; i < m_windows.size(); ++i) {
        if (m_windows.at(i).data() == window)
            return i;
    }
    return -1;
}

void WindowRegistry::add(QWidget *window)
{
    if (!window || indexOf(window) >= 0)
        return;
    handle(window);
    // A newly added window goes to the front.
    m_windows.prepend(window);
    Q_EMIT orderChanged();
}

void WindowRegistry::bringToFront(QWidget *window)
{
    if (!window)
        return;
    const int index = indexOf(window);
    // A window already at the front emits nothing. An untracked window (index -1) is added at the
    // front.
    if (index == 0)
        return;
    if (index > 0)
        m_windows.removeAt(index);
    handle(window);
    m_windows.prepend(window);
    Q_EMIT orderChanged();
}

void WindowRegistry::remove(QWidget *window)
{
    bool removed = false;
    // Walking backwards keeps removeAt from skipping the entry that follows each removed one.
    for (int i = int(m_windows.size()) - 1; i >= 0; --i) {
        // Entries of windows already destroyed go with any removal.
        if (!m_windows.at(i) || m_windows.at(i).data() == window) {
            m_windows.removeAt(i);
            removed = true;
        }
    }
    if (removed)
        Q_EMIT orderChanged();
}

bool WindowRegistry::isTrackedWindow(const QWidget *widget)
{
    // Child widgets are never tracked, only top-level windows.
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false; // menus, tool tips, splash screens, the desktop
    }
}

bool WindowRegistry::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Both Show and WindowActivate move the window to the front, so a newly shown window leads the
    // order even before it is activated.
    if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (isTrackedWindow(widget))
            bringToFront(widget);
    }
    // The event is never consumed; it goes on to its target.
    return QObject::eventFilter(watched, event);
}

} // namespace fw

namespace {
// From the moment the application object exists: every window must be seen
// from its first event on.
void createWindowRegistry()
{
    // The registry is made when the application object is built, so its filter sees every window's
    // first Show.
    fw::WindowRegistry::instance();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(createWindowRegistry)
