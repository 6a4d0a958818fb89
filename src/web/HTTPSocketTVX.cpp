// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/HTTPSocketTVX.h"

#include "core/CorePreferences.h"
#include "core/FrameworkText.h"
#include "core/GlobalLocalization.h"

HTTPSocketTVX::HTTPSocketTVX(QObject *parent) : HTTPSocket(parent) {}

// Closes the socket on destruction unless CloseTVX has already run, so this path disconnects once.
HTTPSocketTVX::~HTTPSocketTVX()
{
    if (!m_willBeDestroyed)
        CloseTVX();
}

void HTTPSocketTVX::SetProxyTVX()
{
    // A proxy left from an earlier request must not outlive the setting
    // that chose it, so every request starts direct.
    HTTPProxyAddress.clear();
    // Port 0 and an empty address together mean a direct connection, which is also what every
    // early return below leaves in place.
    HTTPProxyPort = 0;
    if (!CorePreferences::GetPrefsBoolValue(QStringLiteral("ProxyEnabled")))
        return;
    const QString address = CorePreferences::GetPrefsStrValue(QStringLiteral("ProxyAddress")).trimmed();
    // "8080" gives 8080.
    const qint32 port = FWText::ToInt32(CorePreferences::GetPrefsNumberValue(QStringLiteral("ProxyPort")));
    // A missing address or a port of 0 leaves the request direct even when ProxyEnabled is on.
    if (address.isEmpty() || port == 0)
        return;
    HTTPProxyAddress = address;
    HTTPProxyPort = port;
}

void HTTPSocketTVX::CloseTVX()
{
    // The flag is set before Disconnect, so any event raised while disconnecting is already
    // blocked by passesEvents.
    m_willBeDestroyed = true;
    Disconnect();
}

QString HTTPSocketTVX::errorCodeText(qint32 code) const
{
    // Localizes "Error Code: ^0" with the code, then withLastErrorReason adds the socket's reason
    // to it.
    return withLastErrorReason(GlobalLocalization::LocalizeTVX(QStringLiteral("Error Code: ^0"), {QString::number(code)}));
}

bool HTTPSocketTVX::prepare()
{
    // A closed socket sends nothing: its owner is gone or going.
    if (m_willBeDestroyed)
        return false;
    SetProxyTVX();
    return true;
}

void HTTPSocketTVX::Get(const QString &url)
{
    if (prepare())
        HTTPSocket::Get(url);
}

void HTTPSocketTVX::Get(const QString &url, const FolderItem &file)
{
    if (prepare())
        HTTPSocket::Get(url, file);
}

bool HTTPSocketTVX::Get(const QString &url, const FolderItem &file, qint32 timeoutSeconds)
{
    // Short-circuits, so a closed socket returns false without sending anything. The string
    // overloads return an empty string in that case.
    return prepare() && HTTPSocket::Get(url, file, timeoutSeconds);
}

QString HTTPSocketTVX::Get(const QString &url, qint32 timeoutSeconds)
{
    return prepare() ? HTTPSocket::Get(url, timeoutSeconds) : QString();
}

void HTTPSocketTVX::Post(const QString &url)
{
    if (prepare())
        HTTPSocket::Post(url);
}

void HTTPSocketTVX::Post(const QString &url, const FolderItem &file)
{
    if (prepare())
        HTTPSocket::Post(url, file);
}

bool HTTPSocketTVX::Post(const QString &url, const FolderItem &file, qint32 timeoutSeconds)
{
    return prepare() && HTTPSocket::Post(url, file, timeoutSeconds);
}

QString HTTPSocketTVX::Post(const QString &url, qint32 timeoutSeconds)
{
    return prepare() ? HTTPSocket::Post(url, timeoutSeconds) : QString();
}
