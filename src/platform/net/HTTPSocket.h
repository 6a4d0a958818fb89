// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QTimer>

#include <array>
#include <chrono>
#include <deque>
#include <memory>

class CurlDriver;
class QEventLoop;
class QFile;
// libcurl's handle types, as curl/curl.h declares them.
typedef void CURL;
struct curl_slist;

// The response headers of an answer, in the order they came.
using HTTPHeaders = QList<QPair<QByteArray, QByteArray>>;

// The web client the update checks, the web notices and the problem reports
// speak through: one request at a time over libcurl, run by the event loop
// of the socket's thread; every form of the old framework's socket (an
// answer as a page or written into a file, asynchronous or waiting), form
// and raw POST bodies, and its events.
//
// Only http and https addresses are opened; any other scheme fails with 114.
// TLS is verified against the system's authorities (tests add one of their
// own). Redirects are followed, but never from https to http; the events
// carry the headers of the final answer alone. A request that sees no
// traffic for a minute is ended with 110.
//
// Every answer is capped while it streams (setAnswerLimit, 4 MiB unless the
// caller sets its own): an announced length beyond the cap ends the request
// before the body is read, a body that grows past it ends the request as it
// does, and what was read is dropped. Either is an Error, never a page.
// An error page (status 400 and up) past the cap is cut instead and ends as
// its status's page: the caller hears the server's refusal, not a size.
// libcurl reads a bounded amount at each turn of the event loop and nothing
// while the program is busy elsewhere, so memory stays small while an
// answer streams, the deadline and the no-traffic limit always come, and a
// refused answer's connection is closed at once, whatever its framing.
//
// The headers of every answer are bounded as they arrive: past
// kMaximumHeaderBytes in all, or past kMaximumHeaderFields fields, the
// request ends as an Error, with the reason; so does a single line that
// never ends (libcurl gives up on a line past 100 KiB).
//
// Every request has a deadline that no trickle of bytes puts off
// (setAnswerDeadline, 2 minutes unless the caller sets its own); past it the
// request ends as an Error, with the reason.
//
// A request ends at once however it is ended (Disconnect, the deadline, the
// no-traffic limit, the destructor), even while the host's name is being
// looked up: the lookup is left to end on its own, unwaited.
//
// Any answer that carries an HTTP status, 404 and 500 included, is a page:
// PageReceived or DownloadComplete with that status. Error comes only when no
// complete answer arrived:
//   22  the connection was refused
//   103 the host, or the proxy host, was not found
//   110 no traffic for the time limit
//   111 the TLS handshake or the certificate failed, with LastErrorReason
//       saying why (the certificate's fault where it has one)
//   112 the connection closed before the answer was complete
//   114 anything else (an answer beyond the cap or past its deadline,
//       headers beyond their bound, a refused redirect or more than
//       kMaximumRedirects of them, with LastErrorReason saying so; an
//       unsupported address; a file that could not be written: see
//       LastFileError)
// Error, like the page events, comes from the event loop, never from inside
// the call that started the request.
//
// The socket counts as connected from the start of a request until the
// handler of its last event has returned, so an owner that waits in a message
// box inside PageReceived still reads as busy.
//
// The events are protected virtual functions that emit the signals of the
// same names; a subclass takes an event over by overriding it. The
// synchronous forms raise only the progress events.
class HTTPSocket : public QObject
{
    Q_OBJECT

public:
    explicit HTTPSocket(QObject *parent = nullptr);
    ~HTTPSocket() override;

    // The proxy of the next request: an HTTP proxy when the address is not
    // empty and the port is not 0, for every host, a direct connection
    // otherwise (never the system's or the environment's proxy, and no host
    // exempt from it by the environment's no_proxy).
    QString HTTPProxyAddress;
    qint32 HTTPProxyPort = 0;
    QNetworkProxy proxy() const;
    // Kept for the callers that set it; every request lets other work run.
    bool Yield = false;

    // The most bytes the body of an answer may have, for every later
    // request; the size is counted after any content encoding is undone.
    static constexpr qint64 kDefaultAnswerLimit = 4 * 1024 * 1024;
    void setAnswerLimit(qint64 bytes) { m_answerLimit = bytes; }
    qint64 answerLimit() const { return m_answerLimit; }

    // The longest every later request may take, from its start to its
    // answer's end, however steadily the bytes come: the base, and, where
    // bytesPerSecond is above 0, the time the answer's announced length (the
    // cap while none is announced) takes at that rate.
    static constexpr std::chrono::milliseconds kDefaultAnswerDeadline{120'000};
    void setAnswerDeadline(std::chrono::milliseconds base, qint64 bytesPerSecond = 0);
    // The deadline of the request under way, or of the last one, counted
    // from its start.
    std::chrono::milliseconds answerDeadline() const { return m_deadline; }

    // Redirects followed for one request; one more ends it with 114.
    static constexpr int kMaximumRedirects = 50;

    // The bound of the headers of each answer: their bytes, lines ends
    // included, and their fields.
    static constexpr qint64 kMaximumHeaderBytes = 64 * 1024;
    static constexpr int kMaximumHeaderFields = 100;

    // The body of the next POST: the fields form-encoded in their order
    // (application/x-www-form-urlencoded, blanks as "+", every byte outside
    // A-Z a-z 0-9 "-._~" escaped), or bytes of a given type. Either replaces
    // the other.
    void SetFormData(const QList<QPair<QString, QString>> &fields);
    void SetPostContent(const QByteArray &content, const QString &contentType);
    // Extra request headers for every later request.
    void SetRequestHeader(const QByteArray &name, const QByteArray &value);
    void ClearRequestHeaders();

    // The page arrives as PageReceived.
    void Get(const QString &url);
    // The answer is written into the file (created or emptied); the end
    // arrives as DownloadComplete.
    void Get(const QString &url, const FolderItem &file);
    // Waiting forms: the file form answers whether a page was written, the
    // other the page (empty on failure). timeoutSeconds bounds the whole
    // wait; 0 or less means only the no-traffic limit. The caller's thread
    // serves its events meanwhile, all but the user's input.
    bool Get(const QString &url, const FolderItem &file, qint32 timeoutSeconds);
    QString Get(const QString &url, qint32 timeoutSeconds);
    void Post(const QString &url);
    void Post(const QString &url, const FolderItem &file);
    bool Post(const QString &url, const FolderItem &file, qint32 timeoutSeconds);
    QString Post(const QString &url, qint32 timeoutSeconds);

    // Ends the request under way without any further event.
    void Disconnect();
    void Close() { Disconnect(); }

    bool IsConnected() const { return m_connected; }
    // The code of the last failure; 0 after a request that got its answer.
    qint32 LastErrorCode() const { return m_lastErrorCode; }
    // The HTTP status of the last answer; 0 while none arrived.
    qint32 HTTPStatusCode() const { return m_statusCode; }
    // The system's text when writing the answer into its file failed.
    QString LastFileError() const { return m_fileError; }
    // Why the last request failed, in words, where the code alone does not
    // tell it (an answer beyond the cap or past its deadline, headers beyond
    // their bound, a refused redirect, a failed TLS handshake or
    // certificate); else empty.
    QString LastErrorReason() const { return m_errorReason; }
    // The text followed, on a line of its own, by LastErrorReason() when
    // there is one.
    QString withLastErrorReason(const QString &text) const;
    // The address the last answer came from, after redirects.
    QString LastURL() const { return m_finalUrl; }

    // Test hooks: certificate authorities trusted beside the system's by
    // every socket made afterwards, and the no-traffic limit of every request
    // started afterwards (one minute unless changed).
    static void setAdditionalAuthorities(const QList<QSslCertificate> &authorities);
    static void setNoTrafficLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds noTrafficLimit();

Q_SIGNALS:
    void Connected();
    void DownloadComplete(const QString &url, qint32 httpStatus, const HTTPHeaders &headers, const FolderItem &file);
    // Answer true after filling in the name and password to try again.
    // Asked once a request, before any event of the challenging answer; a
    // 401 to the name and password given is the answer.
    bool AuthenticationRequired(const HTTPHeaders &headers, QString *name, QString *password);
    void Error(qint32 code);
    void HeadersReceived(const HTTPHeaders &headers, qint32 httpStatus);
    void PageReceived(const QString &url, qint32 httpStatus, const HTTPHeaders &headers, const QByteArray &content);
    // bytesReceived never passes a totalBytes other than 0, which stands
    // for an answer that announced no length: both count the body after
    // decoding, or, for an encoded answer that announced its length, both
    // the encoded bytes.
    // newData is what a page gained since the last event; an answer written
    // into a file is not held, and newData is empty.
    void ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray &newData);
    // The answer is accepted and not used.
    bool SendProgress(qint64 bytesSent, qint64 bytesLeft);

protected:
    virtual void Event_Connected();
    virtual void Event_DownloadComplete(const QString &url, qint32 httpStatus, const HTTPHeaders &headers,
                                        const FolderItem &file);
    virtual bool Event_AuthenticationRequired(const HTTPHeaders &headers, QString &name, QString &password);
    virtual void Event_Error(qint32 code);
    virtual void Event_HeadersReceived(const HTTPHeaders &headers, qint32 httpStatus);
    virtual void Event_PageReceived(const QString &url, qint32 httpStatus, const HTTPHeaders &headers,
                                    const QByteArray &content);
    virtual void Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray &newData);
    virtual bool Event_SendProgress(qint64 bytesSent, qint64 bytesLeft);
    // A subclass that must fall silent answers false; no event is then raised.
    virtual bool passesEvents() const { return true; }

private:
    enum class Method { Get, Post };
    struct Outcome
    {
        bool answered = false;
        QByteArray content;
    };
    // What libcurl's callbacks noted, raised in order once it has returned.
    struct Pending
    {
        enum class Kind { Connected, Headers, Received, Sent, Challenge, Ended };
        Kind kind;
        qint64 first = 0;
        qint64 second = 0;
        QByteArray bytes = {};
        int result = 0;
    };
    struct Callbacks;
    friend struct Callbacks;

    void start(Method method, const QString &url, const FolderItem &file, bool waiting);
    bool beginTransfer();
    void releaseTransfer();
    Outcome wait(qint32 timeoutSeconds);
    void abortSilently();
    size_t takeHeaderLine(const char *data, size_t length);
    size_t endOfHeaders(size_t length);
    bool takeFinalHeaders();
    bool refuseInsecureRedirect();
    size_t takeBody(const char *data, size_t length);
    void noteReceived(const QByteArray &bytes);
    void noteRequestSent();
    void noteProgress(qint64 downloaded, qint64 uploadTotal, qint64 uploaded);
    void stepped(CURL *ended, int result);
    void raisePending();
    void askForCredentials();
    void finish(int result);
    qint32 failureOf(CURL *easy, int result);
    void fail(qint32 code);
    void finishWith(const std::function<void()> &event);
    void restartTrafficTimer();
    void armDeadline(qint64 answerBytes);
    void deadlinePassed();
    // No traffic for the limit, or the waiting form's own time ran out.
    void timedOut();
    bool writeToFile(const char *data, qint64 length);
    void endWait();

    std::unique_ptr<CurlDriver> m_driver;
    CURL *m_easy = nullptr;
    curl_slist *m_easyHeaders = nullptr;
    // libcurl's account of a failure (CURL_ERROR_SIZE), for the debug log.
    std::array<char, 256> m_transferError{};
    QEventLoop *m_waitLoop = nullptr;
    QTimer m_trafficTimer;
    QTimer m_deadlineTimer;
    QElapsedTimer m_started;
    std::chrono::milliseconds m_deadlineBase = kDefaultAnswerDeadline;
    qint64 m_deadlineBytesPerSecond = 0;
    std::chrono::milliseconds m_deadline = kDefaultAnswerDeadline;
    Method m_method = Method::Get;
    QByteArray m_address;
    QByteArray m_postBody;
    QByteArray m_postType;
    HTTPHeaders m_requestHeaders;
    QString m_userName;
    QString m_password;
    std::unique_ptr<QFile> m_file;
    FolderItem m_fileItem;
    QByteArray m_page;
    QString m_finalUrl;
    QString m_fileError;
    QString m_errorReason;
    std::deque<Pending> m_pending;
    // The answer being read, and the final one once its headers ended.
    HTTPHeaders m_responseHeaders;
    HTTPHeaders m_answerHeaders;
    qint64 m_headerBytes = 0;
    int m_headerFields = 0;
    qint64 m_answerLimit = kDefaultAnswerLimit;
    qint64 m_received = 0;
    // Progress counts the encoded bytes against the encoded length.
    bool m_countsWire = false;
    qint64 m_announced = 0;
    qint64 m_downloaded = 0;
    qint64 m_uploaded = 0;
    quint64 m_generation = 0;
    qint32 m_lastErrorCode = 0;
    qint32 m_statusCode = 0;
    bool m_connected = false;
    bool m_waiting = false;
    bool m_errorPageCut = false;
    bool m_atResponseStart = true;
    bool m_finalHeadersEnded = false;
    // A 401 answer the credentials given may yet replace.
    bool m_provisional = false;
    bool m_credentialsAsked = false;
    bool m_requestSent = false;
};
