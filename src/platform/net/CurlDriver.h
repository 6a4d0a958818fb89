// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <functional>
#include <map>

class QSocketNotifier;

// A libcurl multi handle run by the event loop of the thread that made it:
// socket notifiers watch its connections and a timer keeps its timeouts, so
// each step of a transfer is one call into libcurl, which reads a bounded
// amount and returns. The loop serves timers and input between steps, and
// while the thread is busy elsewhere nothing is read: the server waits on
// the connection instead of the answer piling up in memory.
class CurlDriver : public QObject
{
public:
    struct Ended
    {
        CURL *easy;
        CURLcode result;
    };
    // Called after every step, once libcurl has returned, with the
    // transfers that ended in it: outside all of libcurl's callbacks, so it
    // may remove transfers and add others.
    using Stepped = std::function<void(const QList<Ended> &ended)>;

    explicit CurlDriver(Stepped stepped);
    ~CurlDriver() override;

    bool add(CURL *easy);
    // Never from inside one of libcurl's callbacks.
    void remove(CURL *easy);

private:
    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };
    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *driver, void *socketData);
    static int onTimer(CURLM *multi, long milliseconds, void *driver);
    void watch(curl_socket_t socket, int what);
    void watchFor(QSocketNotifier *&notifier, curl_socket_t socket, bool wanted, bool reading);
    void step(curl_socket_t socket, int events);

    CURLM *m_multi = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    Stepped m_stepped;
};
