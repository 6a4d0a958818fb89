// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/HTTPSocket.h"

#include "platform/net/CurlDriver.h"
#include "platform/net/MailClientBase.h"
#include "platform/net/SocketErrorCodes.h"

#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// A function-local static shared by every HTTPSocket, 60 s by default. setNoTrafficLimit changes
// it for all sockets at once, and a running request picks up the new value the next time its timer
// restarts.
std::chrono::milliseconds &trafficLimit()
{
    static std::chrono::milliseconds limit{60'000};
    return limit;
}

// "2 minutes", "12 minutes and 40 seconds"; under a minute, as the mail
// clients give their deadlines.
QString durationText(std::chrono::milliseconds duration)
{
    // Below a minute the milliseconds go to MailClientBase::secondsText as they are. From a minute
    // on they round up to whole seconds: 760000 ms gives 760 s, that is "12 minutes and 40
    // seconds", and 3661000 ms gives "1 hour, 1 minute and 1 second".
    const qint64 milliseconds = duration.count();
    if (milliseconds < 60'000)
        return MailClientBase::secondsText(int(milliseconds));
    const qint64 seconds = (milliseconds + 999) / 1000;
    QStringList parts;
    const auto add = [&parts](qint64 count, const QString &one, const QString &many) {
        if (count > 0)
            parts.append(count == 1 ? one : QString::number(count) + QLatin1Char(' ') + many);
    };
    add(seconds / 3600, QStringLiteral("1 hour"), QStringLiteral("hours"));
    add(seconds % 3600 / 60, QStringLiteral("1 minute"), QStringLiteral("minutes"));
    add(seconds % 60, QStringLiteral("1 second"), QStringLiteral("seconds"));
    // With at least 60 s, either hours or minutes is non-zero, so parts is never empty here. An
    // exact 3600 s gives just "1 hour".
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QByteArray formEncoded(const QString &text)
{
    // Everything but unreserved characters and the blank is percent-encoded, then blanks become
    // "+": "a b&c" gives "a+b%26c".
    return QUrl::toPercentEncoding(text, " ").replace(' ', '+');
}

} // namespace

// libcurl reports ended transfers from inside its step. stepped() only queues them, and
// raisePending() raises the queued events once the driver's call has returned, so handlers may
// start or drop transfers.
HTTPSocket::HTTPSocket(QObject *parent)
    : QObject(parent)
    , m_driver(std::make_unique<CurlDriver>([this](const QList<CurlDriver::Ended> &ended) {
        for (const CurlDriver::Ended &end : ended)
            stepped(end.easy, end.result);
        raisePending();
    }))
{
    // Both timers are single-shot. The traffic timer is restarted by hand, and the deadline is
    // armed once per request in start().
    m_trafficTimer.setSingleShot(true);
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &HTTPSocket::deadlinePassed);
    connect(&m_trafficTimer, &QTimer::timeout, this, &HTTPSocket::timedOut);
}

HTTPSocket::~HTTPSocket()
{
    abortSilently();
}

QNetworkProxy HTTPSocket::proxy() const
{
    // No proxy when the address is blank or the port is outside 1 to 65535, so a half-filled
    // setting is ignored rather than used.
    const QString address = HTTPProxyAddress.trimmed();
    if (address.isEmpty() || HTTPProxyPort <= 0 || HTTPProxyPort > 65535)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::HttpProxy, address, quint16(HTTPProxyPort));
}

void HTTPSocket::SetFormData(const QList<QPair<QString, QString>> &fields)
{
    // Each call replaces the whole body: an empty list leaves an empty body, and two fields give
    // "a=1&b=2".
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += formEncoded(name) + '=' + formEncoded(value);
    }
    m_postBody = body;
    m_postType = "application/x-www-form-urlencoded";
}

void HTTPSocket::SetPostContent(const QByteArray &content, const QString &contentType)
{
    m_postBody = content;
    m_postType = contentType.toUtf8();
}

void HTTPSocket::SetRequestHeader(const QByteArray &name, const QByteArray &value)
{
    // Appended, not replaced: setting the same name twice keeps both until ClearRequestHeaders.
    m_requestHeaders.append({name, value});
}

void HTTPSocket::ClearRequestHeaders()
{
    m_requestHeaders.clear();
}

void HTTPSocket::setAnswerDeadline(std::chrono::milliseconds base, qint64 bytesPerSecond)
{
    // Only stored. start() computes the timer from these values, so a change affects the next
    // request.
    m_deadlineBase = base;
    m_deadlineBytesPerSecond = bytesPerSecond;
}

QString HTTPSocket::withLastErrorReason(const QString &text) const
{
    if (m_errorReason.isEmpty())
        return text;
    // The reason goes on its own line after the text, or stands alone when the text is empty.
    return text.isEmpty() ? m_errorReason : text + QLatin1Char('\n') + m_errorReason;
}

void HTTPSocket::Get(const QString &url)
{
    start(Method::Get, url, FolderItem(), false);
}

void HTTPSocket::Get(const QString &url, const FolderItem &file)
{
    start(Method::Get, url, file, false);
}

bool HTTPSocket::Get(const QString &url, const FolderItem &file, qint32 timeoutSeconds)
{
    // Blocking form: start() with waiting set keeps events quiet, and wait() runs a local loop
    // until the request ends or timeoutSeconds pass.
    start(Method::Get, url, file, true);
    return wait(timeoutSeconds).answered;
}

QString HTTPSocket::Get(const QString &url, qint32 timeoutSeconds)
{
    start(Method::Get, url, FolderItem(), true);
    // Failure, timeout and an empty answer all give an empty string here.
    return QString::fromUtf8(wait(timeoutSeconds).content);
}

void HTTPSocket::Post(const QString &url)
{
    start(Method::Post, url, FolderItem(), false);
}

void HTTPSocket::Post(const QString &url, const FolderItem &file)
{
    start(Method::Post, url, file, false);
}

bool HTTPSocket::Post(const QString &url, const FolderItem &file, qint32 timeoutSeconds)
{
    start(Method::Post, url, file, true);
    return wait(timeoutSeconds).answered;
}

QString HTTPSocket::Post(const QString &url, qint32 timeoutSeconds)
{
    start(Method::Post, url, FolderItem(), true);
    return QString::fromUtf8(wait(timeoutSeconds).content);
}

void HTTPSocket::Disconnect()
{
    // Bumping the generation voids any deferred failLater and makes a running wait() report no
    // answer.
    abortSilently();
    ++m_generation;
    endWait();
}

void HTTPSocket::setNoTrafficLimit(std::chrono::milliseconds limit)
{
    trafficLimit() = limit;
}

std::chrono::milliseconds HTTPSocket::noTrafficLimit()
{
    return trafficLimit();
}

void HTTPSocket::start(Method method, const QString &url, const FolderItem &file, bool waiting)
{
    // Drops the previous transfer and its queued events first, so nothing from it is raised once
    // this request begins.
    abortSilently();
    const quint64 generation = ++m_generation;
    m_connected = true;
    m_waiting = waiting;
    m_requestSent = false;
    m_credentialsAsked = false;
    m_userName.clear();
    m_password.clear();
    m_lastErrorCode = 0;
    m_statusCode = 0;
    m_fileError.clear();
    m_errorReason.clear();
    m_fileItem = file;
    m_method = method;

    const QUrl address(url.trimmed());
    m_finalUrl = address.toString();
    m_address = address.toEncoded();
    const QString scheme = address.scheme().toLower();
    const auto failLater = [this, generation] {
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation)
                fail(SocketErrorCode::NetworkFailure);
        });
    };
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || address.host().isEmpty()) {
        failLater();
        return;
    }
    // The file is truncated before any byte arrives. An open that fails keeps its errorString in
    // m_fileError for the caller.
    if (!file.isNull()) {
        m_file = std::make_unique<QFile>(file.path());
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_fileError = m_file->errorString();
            m_file.reset();
            failLater();
            return;
        }
    }
    // The elapsed timer starts before armDeadline, which subtracts the time already spent from the
    // deadline.
    m_started.start();
    armDeadline(m_answerLimit);
    if (!beginTransfer()) {
        failLater();
        return;
    }
    // The time without traffic counts from here: setting the transfer up
    // (a bundle of authorities made anew, say) is not the server's silence.
    restartTrafficTimer();
}

HTTPSocket::Outcome HTTPSocket::wait(qint32 timeoutSeconds)
{
    const quint64 generation = m_generation;
    Outcome outcome;
    // m_connected stays true even on the failLater path, so the loop runs until that deferred
    // failure calls endWait().
    if (m_connected) {
        QEventLoop loop;
        QTimer overall;
        overall.setSingleShot(true);
        connect(&overall, &QTimer::timeout, this, &HTTPSocket::timedOut);
        if (timeoutSeconds > 0)
            overall.start(std::chrono::seconds(timeoutSeconds));
        // The request ends through finish or a failure, which call
        // endWait(). The user's input waits until then, so no handler runs
        // inside the caller's wait.
        m_waitLoop = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_waitLoop = nullptr;
    }
    // Answered only when no other request or Disconnect replaced this one and nothing failed.
    if (generation == m_generation && m_lastErrorCode == 0) {
        outcome.answered = true;
        outcome.content = m_page;
    }
    m_waiting = false;
    return outcome;
}

void HTTPSocket::abortSilently()
{
    // Nothing is raised. A file being downloaded is closed as far as it got.
    m_trafficTimer.stop();
    m_deadlineTimer.stop();
    m_pending.clear();
    // A transfer removed before its end closes its connection.
    releaseTransfer();
    if (m_file)
        m_file->close();
    m_file.reset();
}

void HTTPSocket::restartTrafficTimer()
{
    m_trafficTimer.start(trafficLimit());
}

void HTTPSocket::armDeadline(qint64 answerBytes)
{
    constexpr qint64 kLongest = std::numeric_limits<int>::max();
    // With base 30000 ms, 1000 bytes per second and 2500 bytes: 2 whole seconds plus 500*1000/1000
    // ms gives 32500 ms. Splitting into quotient and remainder keeps answerBytes*1000 from
    // overflowing. The total is capped at INT_MAX ms, and the timer gets what is left since
    // m_started, never less than zero.
    qint64 milliseconds = std::clamp<qint64>(m_deadlineBase.count(), 0, kLongest);
    if (m_deadlineBytesPerSecond > 0 && answerBytes > 0) {
        const qint64 seconds = std::min(answerBytes / m_deadlineBytesPerSecond, kLongest / 1000);
        milliseconds += seconds * 1000 + answerBytes % m_deadlineBytesPerSecond * 1000 / m_deadlineBytesPerSecond;
    }
    milliseconds = std::min(milliseconds, kLongest);
    m_deadline = std::chrono::milliseconds(milliseconds);
    m_deadlineTimer.start(std::chrono::milliseconds(std::max<qint64>(milliseconds - m_started.elapsed(), 0)));
}

void HTTPSocket::timedOut()
{
    // Serves both the no-traffic timer and wait()'s overall timer. Without a transfer there is
    // nothing left to fail.
    if (m_easy)
        fail(SocketErrorCode::TimedOut);
}

void HTTPSocket::deadlinePassed()
{
    if (!m_easy)
        return;
    // For example: "The server's answer did not end within 2 minutes."
    m_errorReason = QStringLiteral("The server's answer did not end within %1.").arg(durationText(m_deadline));
    fail(SocketErrorCode::NetworkFailure);
}

// ------------------------------------------------ after each step

void HTTPSocket::stepped(CURL *ended, int result)
{
    // A handle that is not the current one belongs to a transfer already released, and its end is
    // ignored.
    if (ended != m_easy)
        return;
    // The last answer libcurl read is the final one.
    if (result == CURLE_OK && !m_finalHeadersEnded)
        takeFinalHeaders();
    m_pending.push_back({Pending::Kind::Ended, 0, 0, {}, result});
}

// A handler may disconnect or start the next request, which empties the
// queue; one that waits in a loop of its own sees the later steps' events
// raised there, after its own.
void HTTPSocket::raisePending()
{
    while (!m_pending.empty()) {
        const Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        // Connected and Headers are held back while waiting or when events are not passed on.
        // Progress needs only passesEvents, and challenges and ends are always handled.
        const bool quiet = m_waiting || !passesEvents();
        switch (pending.kind) {
        case Pending::Kind::Connected:
            if (!quiet)
                Event_Connected();
            break;
        case Pending::Kind::Headers:
            if (!quiet)
                Event_HeadersReceived(m_answerHeaders, m_statusCode);
            break;
        case Pending::Kind::Received:
            if (passesEvents())
                Event_ReceiveProgress(pending.first, pending.second, pending.bytes);
            break;
        case Pending::Kind::Sent:
            if (passesEvents())
                Event_SendProgress(pending.first, pending.second);
            break;
        case Pending::Kind::Challenge:
            askForCredentials();
            break;
        case Pending::Kind::Ended:
            finish(pending.result);
            break;
        }
    }
}

void HTTPSocket::askForCredentials()
{
    // Kept before the handler runs, because the handler may disconnect or start another request
    // while the user answers.
    CURL *easy = m_easy;
    const quint64 generation = m_generation;
    m_credentialsAsked = true;
    // The user may take a while over the name and password.
    m_trafficTimer.stop();
    QString name;
    QString password;
    const bool answered = passesEvents() && Event_AuthenticationRequired(m_responseHeaders, name, password);
    // Disconnected, another request, or the deadline passed meanwhile.
    if (generation != m_generation || m_easy != easy || !easy)
        return;
    // Credentials start the transfer over with them. A refusal resumes the paused one instead.
    if (answered) {
        m_userName = name;
        m_password = password;
        releaseTransfer();
        if (!beginTransfer())
            fail(SocketErrorCode::NetworkFailure);
        else
            restartTrafficTimer();
        return;
    }
    restartTrafficTimer();
    // The waiting empty line comes again, and the 401 is the answer; what
    // that raises comes before an end it meets.
    const CURLcode result = curl_easy_pause(easy, CURLPAUSE_CONT);
    // Queued rather than failed here, so the loop in raisePending ends it in the same pass.
    if (result != CURLE_OK)
        m_pending.push_back({Pending::Kind::Ended, 0, 0, {}, result});
}

void HTTPSocket::finish(int result)
{
    CURL *easy = m_easy;
    if (!easy)
        return;
    m_trafficTimer.stop();
    m_deadlineTimer.stop();
    long redirects = 0;
    // Read before releaseTransfer; m_finalUrl only changes when a redirect was followed.
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    if (redirects > 0) {
        char *address = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &address);
        m_finalUrl = QUrl::fromEncoded(QByteArray(address)).toString();
    }
    if (m_file) {
        // A flush error does not overwrite an earlier write error.
        if (!m_file->flush() && m_fileError.isEmpty())
            m_fileError = m_file->errorString();
        m_file->close();
        m_file.reset();
    }
    const qint32 failure = failureOf(easy, result);
    releaseTransfer();
    if (failure != 0) {
        fail(failure);
        return;
    }
    if (m_waiting) {
        endWait();
        return;
    }
    // Copies, because a handler may start the next request and reset these members.
    const HTTPHeaders answerHeaders = m_answerHeaders;
    if (m_fileItem.isNull()) {
        finishWith([&] { Event_PageReceived(m_finalUrl, m_statusCode, answerHeaders, m_page); });
    } else {
        const FolderItem file = m_fileItem;
        finishWith([&] { Event_DownloadComplete(m_finalUrl, m_statusCode, answerHeaders, file); });
    }
}

bool HTTPSocket::writeToFile(const char *data, qint64 length)
{
    // A short write records the file's error and returns false.
    if (m_file->write(data, length) == length)
        return true;
    m_fileError = m_file->errorString();
    return false;
}

void HTTPSocket::fail(qint32 code)
{
    abortSilently();
    // Any partial page is dropped, and the code is what a waiting caller and Event_Error see.
    m_page = QByteArray();
    m_lastErrorCode = code;
    if (m_waiting) {
        endWait();
        return;
    }
    finishWith([&] { Event_Error(code); });
}

void HTTPSocket::endWait()
{
    m_connected = false;
    if (m_waitLoop)
        m_waitLoop->quit();
}

void HTTPSocket::finishWith(const std::function<void()> &event)
{
    // Compared after the event to learn whether the handler began another request.
    const quint64 generation = m_generation;
    if (passesEvents())
        event();
    // A handler that started the next request keeps the socket connected.
    if (generation == m_generation)
        m_connected = false;
}

// ---------------------------------------------------------------- events

void HTTPSocket::Event_Connected()
{
    Q_EMIT Connected();
}

void HTTPSocket::Event_DownloadComplete(const QString &url, qint32 httpStatus, const HTTPHeaders &headers,
                                        const FolderItem &file)
{
    Q_EMIT DownloadComplete(url, httpStatus, headers, file);
}

bool HTTPSocket::Event_AuthenticationRequired(const HTTPHeaders &headers, QString &name, QString &password)
{
    // True only when the handler filled in name and password.
    return Q_EMIT AuthenticationRequired(headers, &name, &password);
}

void HTTPSocket::Event_Error(qint32 code)
{
    Q_EMIT Error(code);
}

void HTTPSocket::Event_HeadersReceived(const HTTPHeaders &headers, qint32 httpStatus)
{
    Q_EMIT HeadersReceived(headers, httpStatus);
}

void HTTPSocket::Event_PageReceived(const QString &url, qint32 httpStatus, const HTTPHeaders &headers,
                                    const QByteArray &content)
{
    Q_EMIT PageReceived(url, httpStatus, headers, content);
}

void HTTPSocket::Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray &newData)
{
    Q_EMIT ReceiveProgress(bytesReceived, totalBytes, newData);
}

bool HTTPSocket::Event_SendProgress(qint64 bytesSent, qint64 bytesLeft)
{
    // The handler's answer is returned, though raisePending does not use it.
    return Q_EMIT SendProgress(bytesSent, bytesLeft);
}
