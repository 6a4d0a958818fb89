// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/HTTPSocket.h"

#include "platform/filesystem/FileErrors.h"
#include "platform/net/MailClientBase.h"
#include "platform/net/SocketErrorCodes.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

QList<QSslCertificate> &additionalAuthorities()
{
    static QList<QSslCertificate> authorities;
    return authorities;
}

std::chrono::milliseconds &trafficLimit()
{
    static std::chrono::milliseconds limit{60'000};
    return limit;
}

// How much of an answer the network layer hands over before it waits for
// the socket to read it. Without a bound, Qt's HTTP thread reads a body for
// as long as the connection has bytes waiting, in one go: a server that
// sends faster than the thread takes a chunked body apart keeps it there
// for good, so the abort, which reaches that thread only as a queued call,
// never arrives and the connection stays open; and every piece it reads
// waits for the main thread in an event of its own, which holds back the
// readyRead the cap is checked in. With a bound, the thread hands over that
// much, stops reading the connection until the socket has taken it, and so
// goes back to its event loop between pieces.
constexpr qint64 kNetworkBufferBytes = 64 * 1024;

// "2 minutes", "12 minutes and 40 seconds"; under a minute, as the mail
// clients give their deadlines.
QString durationText(std::chrono::milliseconds duration)
{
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
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QByteArray formEncoded(const QString &text)
{
    return QUrl::toPercentEncoding(text, " ").replace(' ', '+');
}

// An answer whose status came with it is a page, whatever the status; only
// failures below the HTTP layer are errors.
bool isAnswer(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return true;
    const int value = int(error);
    return (value >= QNetworkReply::ContentAccessDenied && value <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (value >= QNetworkReply::InternalServerError && value <= QNetworkReply::UnknownServerError);
}

// Where a refused redirect led, without the path and query, which may be long
// and say nothing to the user.
QString redirectTarget(const QNetworkReply *reply)
{
    QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (target.isEmpty())
        target = reply->header(QNetworkRequest::LocationHeader).toUrl();
    return reply->url()
        .resolved(target)
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

} // namespace

HTTPSocket::HTTPSocket(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_trafficTimer.setSingleShot(true);
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &HTTPSocket::deadlinePassed);
    connect(&m_trafficTimer, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        m_timedOut = true;
        m_reply->abort();
    });
    connect(m_manager, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply *reply, QAuthenticator *authenticator) {
                if (reply != m_reply || m_waiting || !passesEvents())
                    return;
                QString name;
                QString password;
                if (Event_AuthenticationRequired(headers(), name, password)) {
                    authenticator->setUser(name);
                    authenticator->setPassword(password);
                }
            });
}

HTTPSocket::~HTTPSocket()
{
    abortSilently();
}

QNetworkProxy HTTPSocket::proxy() const
{
    const QString address = HTTPProxyAddress.trimmed();
    if (address.isEmpty() || HTTPProxyPort <= 0 || HTTPProxyPort > 65535)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::HttpProxy, address, quint16(HTTPProxyPort));
}

void HTTPSocket::SetFormData(const QList<QPair<QString, QString>> &fields)
{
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
    m_requestHeaders.append({name, value});
}

void HTTPSocket::ClearRequestHeaders()
{
    m_requestHeaders.clear();
}

void HTTPSocket::setAnswerDeadline(std::chrono::milliseconds base, qint64 bytesPerSecond)
{
    m_deadlineBase = base;
    m_deadlineBytesPerSecond = bytesPerSecond;
}

QString HTTPSocket::withLastErrorReason(const QString &text) const
{
    if (m_errorReason.isEmpty())
        return text;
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
    start(Method::Get, url, file, true);
    return wait(timeoutSeconds).answered;
}

QString HTTPSocket::Get(const QString &url, qint32 timeoutSeconds)
{
    start(Method::Get, url, FolderItem(), true);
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
    abortSilently();
    ++m_generation;
    endWait();
}

void HTTPSocket::setAdditionalAuthorities(const QList<QSslCertificate> &authorities)
{
    additionalAuthorities() = authorities;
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
    abortSilently();
    const quint64 generation = ++m_generation;
    m_connected = true;
    m_waiting = waiting;
    m_timedOut = false;
    m_headersSeen = false;
    m_connectedRaised = false;
    m_lastErrorCode = 0;
    m_statusCode = 0;
    m_received = 0;
    m_announced = 0;
    m_page.clear();
    m_fileError.clear();
    m_errorReason.clear();
    m_errorPageCut = false;
    m_fileItem = file;
    m_file.reset();

    const QUrl address(url.trimmed());
    m_finalUrl = address.toString();
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || address.host().isEmpty()) {
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation)
                fail(SocketErrorCode::NetworkFailure);
        });
        return;
    }
    if (!file.isNull()) {
        m_file = std::make_unique<QFile>(file.path());
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_fileError = m_file->errorString();
            m_file.reset();
            QTimer::singleShot(0, this, [this, generation] {
                if (generation == m_generation)
                    fail(SocketErrorCode::NetworkFailure);
            });
            return;
        }
    }

    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);
    for (const auto &[name, value] : m_requestHeaders)
        request.setRawHeader(name, value);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!additionalAuthorities().isEmpty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + additionalAuthorities());
    request.setSslConfiguration(tls);
    m_manager->setProxy(proxy());

    QNetworkReply *reply = nullptr;
    if (method == Method::Get) {
        reply = m_manager->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          m_postType.isEmpty() ? QByteArray("application/x-www-form-urlencoded") : m_postType);
        reply = m_manager->post(request, m_postBody);
    }
    reply->setReadBufferSize(kNetworkBufferBytes);
    m_reply = reply;
    m_started.start();
    armDeadline(m_answerLimit);
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        restartTrafficTimer();
        if (m_connectedRaised || m_waiting || !passesEvents())
            return;
        m_connectedRaised = true;
        Event_Connected();
    });
    connect(reply, &QNetworkReply::redirected, this, [this] {
        m_headersSeen = false;
        m_page.clear();
        m_received = 0;
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HTTPSocket::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HTTPSocket::onReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, [this] { restartTrafficTimer(); });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        restartTrafficTimer();
        if (passesEvents() && total > 0)
            Event_SendProgress(sent, total - sent);
    });
    connect(reply, &QNetworkReply::finished, this, &HTTPSocket::onFinished);
    restartTrafficTimer();
}

HTTPSocket::Outcome HTTPSocket::wait(qint32 timeoutSeconds)
{
    const quint64 generation = m_generation;
    Outcome outcome;
    if (m_connected) {
        QEventLoop loop;
        QTimer overall;
        overall.setSingleShot(true);
        connect(&overall, &QTimer::timeout, this, [this] {
            if (!m_reply)
                return;
            m_timedOut = true;
            m_reply->abort();
        });
        if (timeoutSeconds > 0)
            overall.start(std::chrono::seconds(timeoutSeconds));
        // The request ends through onFinished or a queued failure, which
        // call endWait(). The user's input waits until then, so no handler
        // runs inside the caller's wait.
        m_waitLoop = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_waitLoop = nullptr;
    }
    if (generation == m_generation && m_lastErrorCode == 0) {
        outcome.answered = true;
        outcome.content = m_page;
    }
    m_waiting = false;
    return outcome;
}

void HTTPSocket::abortSilently()
{
    m_trafficTimer.stop();
    m_deadlineTimer.stop();
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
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
    qint64 milliseconds = std::clamp<qint64>(m_deadlineBase.count(), 0, kLongest);
    if (m_deadlineBytesPerSecond > 0 && answerBytes > 0) {
        const qint64 seconds = std::min(answerBytes / m_deadlineBytesPerSecond, kLongest / 1000);
        milliseconds += seconds * 1000 + answerBytes % m_deadlineBytesPerSecond * 1000 / m_deadlineBytesPerSecond;
    }
    milliseconds = std::min(milliseconds, kLongest);
    m_deadline = std::chrono::milliseconds(milliseconds);
    m_deadlineTimer.start(std::chrono::milliseconds(std::max<qint64>(milliseconds - m_started.elapsed(), 0)));
}

void HTTPSocket::deadlinePassed()
{
    if (!m_reply)
        return;
    m_errorReason = QStringLiteral("The server's answer did not end within %1.").arg(durationText(m_deadline));
    // Ends in onFinished, which sees the reason.
    m_reply->abort();
}

void HTTPSocket::onMetaData()
{
    if (!m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    restartTrafficTimer();
    m_statusCode = status.toInt();
    if (m_headersSeen)
        return;
    m_headersSeen = true;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_announced = length.isValid() ? length.toLongLong() : 0;
    if (m_announced > m_answerLimit) {
        refuseLargerThanLimit();
        return;
    }
    // A deadline in proportion to the answer's size follows the length this
    // answer announced, still counted from the request's start.
    if (m_deadlineBytesPerSecond > 0)
        armDeadline(m_announced > 0 ? m_announced : m_answerLimit);
    if (!m_waiting && passesEvents())
        Event_HeadersReceived(headers(), m_statusCode);
}

void HTTPSocket::onReadyRead()
{
    if (!m_reply)
        return;
    // Looked at before reading: bytes beyond the cap are never copied out.
    if (m_reply->bytesAvailable() > m_answerLimit - m_received) {
        refuseLargerThanLimit();
        return;
    }
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    restartTrafficTimer();
    m_received += bytes.size();
    if (m_file) {
        if (!writeToFile(bytes)) {
            m_reply->abort();
            return;
        }
    } else {
        m_page += bytes;
    }
    if (passesEvents())
        Event_ReceiveProgress(m_received, m_announced, bytes);
}

void HTTPSocket::refuseLargerThanLimit()
{
    // A missing file's long error page says more by its status than by its
    // size; what fits is kept and the rest never read.
    if (m_statusCode >= 400) {
        m_errorPageCut = true;
    } else {
        m_errorReason = QStringLiteral("The server's answer is larger than %1.")
                            .arg(FolderItemExtension::FormatFileSize(double(m_answerLimit), -1, true));
    }
    // Ends in onFinished, which sees the reason or the cut.
    m_reply->abort();
}

bool HTTPSocket::writeToFile(const QByteArray &bytes)
{
    if (m_file->write(bytes) == bytes.size())
        return true;
    m_fileError = m_file->errorString();
    return false;
}

void HTTPSocket::onFinished()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply)
        return;
    m_trafficTimer.stop();
    m_deadlineTimer.stop();
    if (m_fileError.isEmpty() && m_errorReason.isEmpty() && !m_timedOut && !m_errorPageCut
        && reply->bytesAvailable() > 0)
        onReadyRead();
    m_reply.clear();
    reply->disconnect(this);
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        m_statusCode = status.toInt();
    m_finalUrl = reply->url().toString();
    if (m_file) {
        if (!m_file->flush() && m_fileError.isEmpty())
            m_fileError = m_file->errorString();
        m_file->close();
        m_file.reset();
    }

    if (reply->error() == QNetworkReply::InsecureRedirectError) {
        m_errorReason = QStringLiteral("The server redirected the secure request to an address without https (%1), "
                                       "which was not followed.")
                            .arg(redirectTarget(reply));
    } else if (reply->error() == QNetworkReply::TooManyRedirectsError) {
        m_errorReason = QStringLiteral("The server redirected the request more than %1 times, and the last redirect "
                                       "was not followed.")
                            .arg(kMaximumRedirects);
    }
    qint32 code = 0;
    if (!m_fileError.isEmpty() || !m_errorReason.isEmpty())
        code = SocketErrorCode::NetworkFailure;
    else if (m_timedOut)
        code = SocketErrorCode::TimedOut;
    else if (!m_errorPageCut && !(status.isValid() && isAnswer(reply->error())))
        code = codeFor(reply->error());
    if (code != 0) {
        fail(code);
        return;
    }

    const HTTPHeaders answerHeaders = headers(reply);
    if (m_waiting) {
        endWait();
        return;
    }
    if (m_fileItem.isNull()) {
        finishWith([&] { Event_PageReceived(m_finalUrl, m_statusCode, answerHeaders, m_page); });
    } else {
        const FolderItem file = m_fileItem;
        finishWith([&] { Event_DownloadComplete(m_finalUrl, m_statusCode, answerHeaders, file); });
    }
}

void HTTPSocket::fail(qint32 code)
{
    abortSilently();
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
    const quint64 generation = m_generation;
    if (passesEvents())
        event();
    // A handler that started the next request keeps the socket connected.
    if (generation == m_generation)
        m_connected = false;
}

HTTPHeaders HTTPSocket::headers() const
{
    return m_reply ? headers(m_reply.data()) : HTTPHeaders();
}

HTTPHeaders HTTPSocket::headers(const QNetworkReply *reply)
{
    HTTPHeaders result;
    for (const auto &[name, value] : reply->rawHeaderPairs())
        result.append({name, value});
    return result;
}

qint32 HTTPSocket::codeFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return SocketErrorCode::ConnectionRefused;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return SocketErrorCode::NameResolutionFailed;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return SocketErrorCode::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return SocketErrorCode::SecureChannelFailed;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return SocketErrorCode::SessionRefused;
    default:
        return SocketErrorCode::NetworkFailure;
    }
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
    return Q_EMIT SendProgress(bytesSent, bytesLeft);
}
