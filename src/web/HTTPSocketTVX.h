// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/net/HTTPSocket.h"

// The program's one web client class: every request first takes the proxy
// from the preferences, and once CloseTVX has run the socket is silent for
// good: no event reaches its owner and no request goes out.
//
// The proxy follows the preferences at every request: ProxyEnabled with a
// ProxyAddress and a ProxyPort other than 0 sends the request through that
// HTTP proxy; anything else is a direct connection, whatever an earlier
// request on the same socket used. ProxyPort is 80 when it is missing or not
// a number, and a fraction is cut to a whole number.
class HTTPSocketTVX : public HTTPSocket
{
    Q_OBJECT

public:
    explicit HTTPSocketTVX(QObject *parent = nullptr);
    ~HTTPSocketTVX() override;

    void SetProxyTVX();

    void Get(const QString &url);
    void Get(const QString &url, const FolderItem &file);
    bool Get(const QString &url, const FolderItem &file, qint32 timeoutSeconds);
    QString Get(const QString &url, qint32 timeoutSeconds);
    void Post(const QString &url);
    void Post(const QString &url, const FolderItem &file);
    bool Post(const QString &url, const FolderItem &file, qint32 timeoutSeconds);
    QString Post(const QString &url, qint32 timeoutSeconds);

    void CloseTVX();
    // "Error Code: " and the code, then, on a line of its own, the reason
    // when the socket gave one (LastErrorReason).
    QString errorCodeText(qint32 code) const;
    bool willBeDestroyed() const { return m_willBeDestroyed; }

protected:
    bool passesEvents() const override { return !m_willBeDestroyed; }

private:
    bool prepare();

    bool m_willBeDestroyed = false;
};
