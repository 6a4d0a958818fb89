// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/CurlDriver.h"

#include <QSocketNotifier>

#include <algorithm>
#include <limits>

namespace {

// libcurl's global set-up, which it wants once for the process before any
// handle is made.
void initialiseOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialised);
}

} // namespace

CurlDriver::CurlDriver(Stepped stepped)
    : m_stepped(std::move(stepped))
{
    initialiseOnce();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlDriver::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlDriver::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { step(CURL_SOCKET_TIMEOUT, 0); });
}

CurlDriver::~CurlDriver()
{
    // Closing the kept connections still reports their sockets here.
    curl_multi_cleanup(m_multi);
}

bool CurlDriver::add(CURL *easy)
{
    return m_multi && curl_multi_add_handle(m_multi, easy) == CURLM_OK;
}

void CurlDriver::remove(CURL *easy)
{
    curl_multi_remove_handle(m_multi, easy);
}

int CurlDriver::onSocket(CURL *, curl_socket_t socket, int what, void *driver, void *)
{
    static_cast<CurlDriver *>(driver)->watch(socket, what);
    return 0;
}

int CurlDriver::onTimer(CURLM *, long milliseconds, void *driver)
{
    // The step runs from the loop, never inside libcurl's own call.
    QTimer &timer = static_cast<CurlDriver *>(driver)->m_timer;
    if (milliseconds < 0)
        timer.stop();
    else
        timer.start(int(std::min<long>(milliseconds, std::numeric_limits<int>::max())));
    return 0;
}

void CurlDriver::watch(curl_socket_t socket, int what)
{
    Watch &watch = m_watches[socket];
    const bool removed = what == CURL_POLL_REMOVE;
    watchFor(watch.read, socket, !removed && (what & CURL_POLL_IN), true);
    watchFor(watch.write, socket, !removed && (what & CURL_POLL_OUT), false);
    if (removed)
        m_watches.erase(socket);
}

void CurlDriver::watchFor(QSocketNotifier *&notifier, curl_socket_t socket, bool wanted, bool reading)
{
    if (wanted && !notifier) {
        notifier = new QSocketNotifier(socket, reading ? QSocketNotifier::Read : QSocketNotifier::Write, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, socket, reading] { step(socket, reading ? CURL_CSELECT_IN : CURL_CSELECT_OUT); });
    } else if (!wanted && notifier) {
        // libcurl may close the socket and open another with the same number
        // within one step, and this may run inside the notifier's own signal.
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
}

void CurlDriver::step(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    QList<Ended> ended;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            ended.append({message->easy_handle, message->data.result});
    }
    m_stepped(ended);
}
