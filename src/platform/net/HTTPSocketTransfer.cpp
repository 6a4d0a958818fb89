// SPDX-License-Identifier: GPL-3.0-or-later
// The side of the web client that speaks to libcurl: a transfer's options,
// and what its callbacks see of the answer.
#include "platform/net/HTTPSocket.h"

#include "platform/filesystem/FileErrors.h"
#include "platform/net/CurlDriver.h"
#include "platform/net/SocketErrorCodes.h"
#include "platform/net/TlsFailureText.h"
#include "platform/system/DebugLog.h"

#include <QFile>
#include <QSslConfiguration>
#include <QUrl>

#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cerrno>

namespace {

QList<QSslCertificate> &additionalAuthorities()
{
    static QList<QSslCertificate> authorities;
    return authorities;
}

// The system's authorities and the additional ones in PEM, made once for
// each set of additional ones; empty while there are none, and libcurl
// then reads the system's own bundle.
QByteArray &authorityBundle()
{
    static QByteArray bundle;
    return bundle;
}

QString sizeText(qint64 bytes)
{
    return FolderItemExtension::FormatFileSize(double(bytes), -1, true);
}

QString answerTooLargeText(qint64 cap)
{
    return QStringLiteral("The server's answer is larger than %1.").arg(sizeText(cap));
}

QString headersTooLargeText()
{
    return QStringLiteral("The headers of the server's answer are larger than %1.")
        .arg(sizeText(HTTPSocket::kMaximumHeaderBytes));
}

QByteArray fieldValue(const HTTPHeaders &headers, const char *name)
{
    for (const auto &[field, value] : headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool hasField(const HTTPHeaders &headers, const char *name)
{
    return std::any_of(headers.cbegin(), headers.cend(),
                       [name](const auto &field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// libcurl gives up on a header line past CURL_MAX_HTTP_HEADER (100 KiB)
// with CURLE_OUT_OF_MEMORY; releases from 8.6 on say CURLE_TOO_LARGE.
bool isHeaderLineTooLong(CURLcode result)
{
#if LIBCURL_VERSION_NUM >= 0x080600
    if (result == CURLE_TOO_LARGE)
        return true;
#endif
    return result == CURLE_OUT_OF_MEMORY;
}

qint32 codeFor(CURLcode result, long systemError)
{
    switch (result) {
    case CURLE_COULDNT_CONNECT:
        return systemError == ECONNREFUSED ? SocketErrorCode::ConnectionRefused : SocketErrorCode::NetworkFailure;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return SocketErrorCode::NameResolutionFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return SocketErrorCode::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return SocketErrorCode::SecureChannelFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return SocketErrorCode::SessionRefused;
    default:
        return SocketErrorCode::NetworkFailure;
    }
}

// The certificate's fault as OpenSSL's verification of the chain gave it;
// empty where the chain passed or failed otherwise.
QString chainFault(long verifyResult)
{
    switch (verifyResult) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
        return TlsFailureText::untrusted();
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return TlsFailureText::expired();
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return TlsFailureText::notValidYet();
    case X509_V_ERR_CERT_REVOKED:
        return TlsFailureText::revoked();
    default:
        return {};
    }
}

// Why the TLS connection failed, in the words the mail clients use. A
// chain that OpenSSL refused leaves its fault in the result. libcurl checks
// the host name itself once the handshake is over, and a refusal there
// leaves the result as the check found it: passed, or not yet given
// (X509_V_ERR_UNSPECIFIED in libcurl 7.88). libcurl's own account always
// goes to the debug log: a certificate's fault is told without it.
QString tlsFailureReason(CURL *easy, CURLcode result, const char *account)
{
    char *address = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &address);
    const QString host = QUrl::fromEncoded(QByteArray(address)).host();
    const QString detail = QString::fromUtf8(account).trimmed();
    DebugLog::write(QStringLiteral("Web request to %1 failed: %2").arg(host, detail));
    long verifyResult = X509_V_OK;
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    if (const QString fault = chainFault(verifyResult); !fault.isEmpty())
        return fault;
    if (result == CURLE_PEER_FAILED_VERIFICATION
        && (verifyResult == X509_V_OK || verifyResult == X509_V_ERR_UNSPECIFIED))
        return TlsFailureText::notMadeOutTo(host);
    return TlsFailureText::handshakeFailed(host, detail);
}

} // namespace

// libcurl's callbacks only note what they see; the events are raised once
// libcurl has returned (raisePending), as a handler may end the transfer.
struct HTTPSocket::Callbacks
{
    static size_t header(char *data, size_t size, size_t count, void *socket)
    {
        return static_cast<HTTPSocket *>(socket)->takeHeaderLine(data, size * count);
    }
    static size_t body(char *data, size_t size, size_t count, void *socket)
    {
        return static_cast<HTTPSocket *>(socket)->takeBody(data, size * count);
    }
    static int debug(CURL *, curl_infotype type, char *, size_t, void *socket)
    {
        if (type == CURLINFO_HEADER_OUT)
            static_cast<HTTPSocket *>(socket)->noteRequestSent();
        return 0;
    }
    static int progress(void *socket, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal, curl_off_t uploaded)
    {
        static_cast<HTTPSocket *>(socket)->noteProgress(downloaded, uploadTotal, uploaded);
        return 0;
    }
};

void HTTPSocket::setAdditionalAuthorities(const QList<QSslCertificate> &authorities)
{
    additionalAuthorities() = authorities;
    authorityBundle().clear();
}

// One transfer of the request: the first, or the same request again with
// the name and password a handler gave.
bool HTTPSocket::beginTransfer()
{
    m_received = 0;
    m_announced = 0;
    m_downloaded = 0;
    m_uploaded = 0;
    m_page.clear();
    m_errorPageCut = false;
    m_responseHeaders.clear();
    m_answerHeaders.clear();
    m_headerBytes = 0;
    m_headerFields = 0;
    m_atResponseStart = true;
    m_finalHeadersEnded = false;
    m_provisional = false;
    m_countsWire = false;
    static_assert(std::tuple_size_v<decltype(m_transferError)> >= CURL_ERROR_SIZE);
    m_transferError.fill('\0');

    m_easy = curl_easy_init();
    if (!m_easy)
        return false;
    CURL *easy = m_easy;
    curl_easy_setopt(easy, CURLOPT_URL, m_address.constData());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Removing a transfer whose name lookup is under way would otherwise
    // wait for the lookup, as long as the name server takes (seconds, when
    // it never answers) on every road that ends a request: the deadline,
    // the time without traffic, Disconnect, the destructor at quit. The
    // lookup's thread is left to end on its own instead.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_transferError.data());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(kMaximumRedirects));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!additionalAuthorities().isEmpty()) {
        QByteArray &bundle = authorityBundle();
        if (bundle.isEmpty()) {
            for (const QSslCertificate &authority :
                 QSslConfiguration::systemCaCertificates() + additionalAuthorities())
                bundle += authority.toPem();
        }
        curl_blob blob{bundle.data(), size_t(bundle.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    // Empty: no proxy at all, whatever the environment names. No host is
    // exempt from the proxy given, whatever no_proxy says.
    QByteArray proxyAddress;
    if (const QNetworkProxy route = proxy(); route.type() == QNetworkProxy::HttpProxy) {
        const QString host = route.hostName().contains(QLatin1Char(':'))
            ? QLatin1Char('[') + route.hostName() + QLatin1Char(']')
            : route.hostName();
        proxyAddress = QStringLiteral("http://%1:%2").arg(host).arg(route.port()).toUtf8();
    }
    curl_easy_setopt(easy, CURLOPT_PROXY, proxyAddress.constData());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // What Qt's network access sent; a server that looks for one still
    // finds it.
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/5.0");

    for (const auto &[name, value] : m_requestHeaders)
        m_easyHeaders = curl_slist_append(m_easyHeaders, QByteArray(name + ": " + value).constData());
    if (m_method == Method::Post) {
        const QByteArray type = m_postType.isEmpty() ? QByteArray("application/x-www-form-urlencoded") : m_postType;
        m_easyHeaders = curl_slist_append(m_easyHeaders, QByteArray("Content-Type: " + type).constData());
        // The body goes out with the request, not after a wait for the
        // server's leave.
        m_easyHeaders = curl_slist_append(m_easyHeaders, "Expect:");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_postBody.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, m_postBody.constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_easyHeaders);
    if (!m_userName.isEmpty() || !m_password.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_userName.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Callbacks::progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // The request's going out is seen only by the debug callback, which
    // prints nothing.
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Callbacks::debug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    return m_driver->add(easy);
}

void HTTPSocket::releaseTransfer()
{
    if (m_easy) {
        m_driver->remove(m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    curl_slist_free_all(m_easyHeaders);
    m_easyHeaders = nullptr;
}

// ------------------------------------------------ libcurl's callbacks

// libcurl hands over whole lines: each answer's status line, its fields and
// the empty line that ends them, for every answer of the request (those it
// follows or repeats itself included), then any trailer.
size_t HTTPSocket::takeHeaderLine(const char *data, size_t length)
{
    restartTrafficTimer();
    const QByteArrayView line(data, qsizetype(length));
    if (line == "\r\n" || line == "\n")
        return endOfHeaders(length);
    const bool statusLine = m_atResponseStart;
    if (statusLine) {
        m_atResponseStart = false;
        m_provisional = false;
        m_responseHeaders.clear();
        m_headerBytes = 0;
        m_headerFields = 0;
    }
    m_headerBytes += qint64(length);
    if (m_headerBytes > kMaximumHeaderBytes) {
        m_errorReason = headersTooLargeText();
        return 0;
    }
    if (statusLine)
        return length;
    const QByteArray text = line.trimmed().toByteArray();
    if ((line.startsWith(' ') || line.startsWith('\t')) && !m_responseHeaders.isEmpty()) {
        m_responseHeaders.last().second += ' ' + text;
        return length;
    }
    if (++m_headerFields > kMaximumHeaderFields) {
        m_errorReason = QStringLiteral("The headers of the server's answer have more than %1 fields.")
                            .arg(kMaximumHeaderFields);
        return 0;
    }
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        m_responseHeaders.append({text, QByteArray()});
    else
        m_responseHeaders.append({text.left(colon).trimmed(), text.mid(colon + 1).trimmed()});
    return length;
}

size_t HTTPSocket::endOfHeaders(size_t length)
{
    // A trailer after the body ends with an empty line too.
    if (m_finalHeadersEnded)
        return length;
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    // An interim answer; libcurl reads the next.
    if (status >= 100 && status < 200) {
        m_atResponseStart = true;
        return length;
    }
    // libcurl follows every redirect that names its target.
    if (status >= 300 && status < 400 && hasField(m_responseHeaders, "Location")) {
        m_atResponseStart = true;
        return refuseInsecureRedirect() ? 0 : length;
    }
    if (status == 401 && hasField(m_responseHeaders, "WWW-Authenticate")) {
        // With a name and password, libcurl answers the challenge itself and
        // this answer is final only if it gives up (its body then comes).
        if (!m_userName.isEmpty() || !m_password.isEmpty()) {
            m_atResponseStart = true;
            m_provisional = true;
            return length;
        }
        // The handler is asked once libcurl has returned; the answer waits.
        if (!m_credentialsAsked && !m_waiting && passesEvents()) {
            m_pending.push_back({Pending::Kind::Challenge});
            return CURL_WRITEFUNC_PAUSE;
        }
    }
    return takeFinalHeaders() ? length : 0;
}

bool HTTPSocket::takeFinalHeaders()
{
    m_provisional = false;
    m_finalHeadersEnded = true;
    m_answerHeaders = m_responseHeaders;
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    m_statusCode = qint32(status);
    curl_off_t length = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    m_announced = std::max<qint64>(length, 0);
    // An encoded answer announces the length of its encoded form, which the
    // bytes after decoding would overrun: its progress counts what came over
    // the wire instead.
    const QByteArray encoding = fieldValue(m_answerHeaders, "Content-Encoding");
    m_countsWire = m_announced > 0 && !encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0;
    // An error page is cut at the cap instead, as its body comes.
    if (m_announced > m_answerLimit && m_statusCode < 400) {
        m_errorReason = answerTooLargeText(m_answerLimit);
        return false;
    }
    // A deadline in proportion to the answer's size follows the length this
    // answer announced, still counted from the request's start.
    if (m_deadlineBytesPerSecond > 0)
        armDeadline(m_announced > 0 ? m_announced : m_answerLimit);
    m_pending.push_back({Pending::Kind::Headers});
    return true;
}

bool HTTPSocket::refuseInsecureRedirect()
{
    char *current = nullptr;
    curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &current);
    const QUrl from = QUrl::fromEncoded(QByteArray(current));
    const QUrl target = from.resolved(QUrl::fromEncoded(fieldValue(m_responseHeaders, "Location")));
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    // Named without the path and query, which may be long and say nothing
    // to the user.
    m_errorReason = QStringLiteral("The server redirected the secure request to an address without https (%1), "
                                   "which was not followed.")
                        .arg(target
                                 .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                           | QUrl::RemoveFragment)
                                 .toString());
    return true;
}

size_t HTTPSocket::takeBody(const char *data, size_t length)
{
    restartTrafficTimer();
    // libcurl gave up on the challenge: the 401 is the answer.
    if (m_provisional && !takeFinalHeaders())
        return 0;
    // Looked at before taking: bytes beyond the cap are never kept.
    qint64 taken = qint64(length);
    if (taken > m_answerLimit - m_received) {
        // A missing file's long error page says more by its status than by
        // its size; what fits is kept and the rest never read.
        if (m_statusCode < 400) {
            m_errorReason = answerTooLargeText(m_answerLimit);
            return 0;
        }
        m_errorPageCut = true;
        taken = m_answerLimit - m_received;
    }
    if (taken > 0) {
        m_received += taken;
        // An answer bound for a file is written as libcurl decodes it and
        // is not kept: one step of a compressed answer may decode to
        // megabytes.
        QByteArray bytes;
        if (m_file) {
            if (!writeToFile(data, taken))
                return 0;
        } else {
            bytes = QByteArray(data, taken);
            m_page += bytes;
        }
        noteReceived(bytes);
    }
    return m_errorPageCut ? 0 : length;
}

// What one step takes arrives as one event.
void HTTPSocket::noteReceived(const QByteArray &bytes)
{
    qint64 progress = m_received;
    if (m_countsWire) {
        curl_off_t wire = 0;
        curl_easy_getinfo(m_easy, CURLINFO_SIZE_DOWNLOAD_T, &wire);
        progress = std::min<qint64>(wire, m_announced);
    }
    if (!m_pending.empty() && m_pending.back().kind == Pending::Kind::Received) {
        m_pending.back().first = progress;
        m_pending.back().bytes += bytes;
    } else {
        m_pending.push_back({Pending::Kind::Received, progress, m_announced, bytes});
    }
}

void HTTPSocket::noteRequestSent()
{
    restartTrafficTimer();
    if (m_requestSent)
        return;
    m_requestSent = true;
    m_pending.push_back({Pending::Kind::Connected});
}

void HTTPSocket::noteProgress(qint64 downloaded, qint64 uploadTotal, qint64 uploaded)
{
    if (downloaded != m_downloaded) {
        m_downloaded = downloaded;
        restartTrafficTimer();
    }
    if (uploaded != m_uploaded) {
        m_uploaded = uploaded;
        restartTrafficTimer();
        if (uploadTotal > 0)
            m_pending.push_back({Pending::Kind::Sent, uploaded, uploadTotal - uploaded});
    }
}

// The code a transfer's end gives the request, 0 for an answer, with the
// reason where the code alone does not tell it.
qint32 HTTPSocket::failureOf(CURL *easy, int result)
{
    const auto code = CURLcode(result);
    if (code == CURLE_TOO_MANY_REDIRECTS) {
        m_errorReason = QStringLiteral("The server redirected the request more than %1 times, and the last redirect "
                                       "was not followed.")
                            .arg(kMaximumRedirects);
    } else if (isHeaderLineTooLong(code) && !m_finalHeadersEnded && m_errorReason.isEmpty()) {
        // The line was past the bound of all the headers already.
        m_errorReason = headersTooLargeText();
    }
    if (!m_fileError.isEmpty() || !m_errorReason.isEmpty())
        return SocketErrorCode::NetworkFailure;
    if (code == CURLE_OK || m_errorPageCut)
        return 0;
    long systemError = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &systemError);
    const qint32 failure = codeFor(code, systemError);
    if (failure == SocketErrorCode::SecureChannelFailed)
        m_errorReason = tlsFailureReason(easy, code, m_transferError.data());
    return failure;
}
