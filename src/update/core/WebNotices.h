// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "web/HTTPSocketTVX.h"

#include <optional>

class WebNoticeHost;

// The maker's current notice for this product: one GET of
// ServiceAddresses::WebNoticesURL(), whose XML answer holds the notice's id
// and page. A notice the user closed with Done or Ignore (its id in
// WebNoticesAcknowledged or WebNoticesIgnored) is not shown again; any other
// opens a window, unless one for that id is open already. Diagnostics go to
// the log only while debugging is on.
class WebNotices : public HTTPSocketTVX
{
    Q_OBJECT

public:
    explicit WebNotices(QObject *parent = nullptr);

    void setHost(WebNoticeHost *host) { m_host = host; }

    // Asks for the notice, unless a request is under way.
    void CheckForWebNotices();
    // When the last request was sent.
    std::optional<FWDate> LastWebNoticeCheck;

    // The answers of a notice window: Done and Ignore add the id to their
    // own list (once); Remind Later writes nothing.
    static void Acknowledge(qint32 id);
    static void Ignore(qint32 id);

protected:
    void Event_Connected() override;
    void Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray &newData) override;
    void Event_HeadersReceived(const HTTPHeaders &headers, qint32 httpStatus) override;
    void Event_DownloadComplete(const QString &url, qint32 httpStatus, const HTTPHeaders &headers,
                                const FolderItem &file) override;
    void Event_Error(qint32 code) override;
    void Event_PageReceived(const QString &url, qint32 httpStatus, const HTTPHeaders &headers,
                            const QByteArray &content) override;

private:
    static void addToList(const QString &key, qint32 id);

    WebNoticeHost *m_host = nullptr;
    qint64 iTotalBytesReceived = 0;
};
