// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded (LD_PRELOAD) by startup_bench into the program it times, the same
// way into Quillmarsh and into the floor program, so that neither carries a
// hook of its own. When STARTUP_PROBE_FD names an open descriptor, it writes
//   first_window_ns=<CLOCK_MONOTONIC nanoseconds> title=<window title>
// to it once: at the first turn of the event loop after the first window
// was exposed, that is after that window's first paint was handed to the
// display server.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace {

class FirstExposure : public QObject
{
public:
    explicit FirstExposure(int fd)
        : m_fd(fd)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_seen = true;
                m_title = window->title().toUtf8();
                // The window paints in its own handling of this event; the
                // next turn of the loop comes after it.
                QTimer::singleShot(0, this, &FirstExposure::report);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 ns = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        const QByteArray line = "first_window_ns=" + QByteArray::number(ns) + " title=" + m_title + '\n';
        qsizetype done = 0;
        while (done < line.size()) {
            const ssize_t written = ::write(m_fd, line.constData() + done, size_t(line.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            done += written;
        }
        ::close(m_fd);
        QCoreApplication::instance()->removeEventFilter(this);
    }

    int m_fd;
    bool m_seen = false;
    QByteArray m_title;
};

void installProbe()
{
    const char *text = std::getenv("STARTUP_PROBE_FD");
    if (!text || !*text)
        return;
    char *end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    if (*end != '\0' || fd < 0)
        return;
    // Programs the timed one starts must not inherit the probe.
    unsetenv("LD_PRELOAD");
    unsetenv("STARTUP_PROBE_FD");
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new FirstExposure(int(fd)));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
