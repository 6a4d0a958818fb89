// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/WebNotices.h"

#include "core/CorePreferences.h"
#include "core/FrameworkText.h"
#include "core/GlobalMethods.h"
#include "core/UniversalExtension.h"
#include "core/XMLData.h"
#include "platform/net/SocketErrorCodes.h"
#include "platform/system/DebugLog.h"
#include "update/core/WebNoticeHost.h"
#include "web/ServiceAddresses.h"

namespace {

// Preference keys whose values are notice ids joined with commas. Acknowledge and Ignore append to
// them, and Event_PageReceived reads both to decide whether a notice is skipped.
const QString kAcknowledged = QStringLiteral("WebNoticesAcknowledged");
const QString kIgnored = QStringLiteral("WebNoticesIgnored");

void debugLine(const QString &line)
{
    if (GlobalMethods::DebuggingEnabledTVX())
        DebugLog::write(line);
}

// Reads the preference string and splits it on commas into integers, so a stored "12,40" becomes
// [12, 40].
QList<qint32> storedIds(const QString &key)
{
    return UniversalExtension::SplitIntegerArrayTVX(CorePreferences::GetPrefsStrValue(key), QStringLiteral(","));
}

} // namespace

WebNotices::WebNotices(QObject *parent) : HTTPSocketTVX(parent) {}

void WebNotices::CheckForWebNotices()
{
    // A request already under way makes this a no-op, so repeated checks never overlap on this
    // socket.
    if (IsConnected())
        return;
    Yield = true;
    Get(ServiceAddresses::WebNoticesURL());
    // The time is recorded after Get is called whether or not Get sent anything, because this Get
    // returns no result.
    LastWebNoticeCheck = FWDate::now();
}

void WebNotices::Acknowledge(qint32 id)
{
    addToList(kAcknowledged, id);
}

void WebNotices::Ignore(qint32 id)
{
    addToList(kIgnored, id);
}

void WebNotices::addToList(const QString &key, qint32 id)
{
    // Reads, appends and writes back the whole list. Adding 40 to "12" stores "12,40", while
    // adding 12 again returns before anything is written, so each id is stored once.
    QList<qint32> ids = storedIds(key);
    if (ids.contains(id))
        return;
    ids.append(id);
    CorePreferences::SetPrefsValue(key, UniversalExtension::JoinIntegerArrayTVX(ids, QStringLiteral(",")));
}

void WebNotices::Event_Connected()
{
    // Resets the count at every connection, so ReceiveProgress adds up only the bytes of the
    // current answer.
    iTotalBytesReceived = 0;
    debugLine(QStringLiteral("WebNotices.Connected()"));
}

void WebNotices::Event_ReceiveProgress(qint64, qint64, const QByteArray &newData)
{
    iTotalBytesReceived += newData.size();
}

void WebNotices::Event_HeadersReceived(const HTTPHeaders &, qint32)
{
    debugLine(QStringLiteral("WebNotices.HeadersReceived()"));
}

void WebNotices::Event_DownloadComplete(const QString &, qint32, const HTTPHeaders &, const FolderItem &)
{
    debugLine(QStringLiteral("WebNotices.DownloadComplete()"));
}

void WebNotices::Event_Error(qint32 code)
{
    // This tests the socket's LastErrorCode, not the code passed in. A lost connection or a failed
    // name lookup ends the check without any log lines.
    const qint32 last = LastErrorCode();
    if (last == SocketErrorCode::LostConnection || last == SocketErrorCode::NameResolutionFailed)
        return;
    debugLine(QStringLiteral("WebNotices.Error(); ") + QString::number(code));
    debugLine(QStringLiteral("HTTP Status Code: ") + QString::number(HTTPStatusCode()));
}

void WebNotices::Event_PageReceived(const QString &, qint32, const HTTPHeaders &, const QByteArray &content)
{
    debugLine(QStringLiteral("WebNotices.PageReceived()"));
    // Each failed step below only logs and returns, so a bad or empty answer never opens a window.
    const XMLData answer = XMLData::CreateFromString(QString::fromUtf8(content));
    if (!answer.Exists()) {
        debugLine(QStringLiteral("WebNotices.PageReceived(); Web Notice XML could not be parsed."));
        return;
    }
    const XMLData notice = answer.GetXMLData(QStringLiteral("latestnotice"));
    if (!notice.Exists()) {
        debugLine(QStringLiteral("WebNotices.PageReceived(); There was no notice for this product in the Web Notice XML feed."));
        return;
    }
    const QList<qint32> acknowledged = storedIds(kAcknowledged);
    const QList<qint32> ignored = storedIds(kIgnored);
    // UUID is read as raw text, passed through Val and then ToInt32. That number is the id
    // compared with both stored lists and given to the window.
    const qint32 id = FWText::ToInt32(FWText::Val(notice.GetRawString(QStringLiteral("UUID"), QString())));
    if (acknowledged.contains(id) || ignored.contains(id))
        return;
    debugLine(QStringLiteral("WebNotices.PageReceived(); Showing Notice..."));
    // Nothing is shown while no host is installed, or while a window for this id is still open, so
    // later checks do not stack copies of one notice.
    if (!m_host || m_host->IsNoticeOpen(id))
        return;
    m_host->ShowNotice(id, notice.GetRawString(QStringLiteral("message"), QString()));
}
