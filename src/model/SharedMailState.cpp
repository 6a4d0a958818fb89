// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SharedMailState.h"

#include "model/DictionaryEntries.h"

namespace Engine {

// Raised only by NextUntitledDocumentTitle, so it equals the number of titles handed out so far;
// it starts at 0, so the first call yields 1.
qint32 DocumentCreationCount = 0;
QList<ServerAuthInfoRef> ServerDataSMTP;
QList<ServerAuthInfoRef> ServerDataPOP3;

namespace {

// A function-local static is built on first use, so a call made before setWindowServices finds
// empty functions rather than an unbuilt object.
WindowServices &windowServices()
{
    static WindowServices services;
    return services;
}

QList<QObject *> openWindows()
{
    const WindowServices &services = windowServices();
    // Until the window kit installs windowsFrontToBack, the refresh services see no windows and do
    // nothing.
    return services.windowsFrontToBack ? services.windowsFrontToBack() : QList<QObject *>();
}

ServerAuthInfoRef systemAccount(const FWDictionary &settings)
{
    auto account = std::make_shared<ServerAuthInfo>();
    account->Name = DictionaryEntries::text(settings, QStringLiteral("AccountName"));
    account->Server = DictionaryEntries::text(settings, QStringLiteral("Hostname"));
    account->Username = DictionaryEntries::text(settings, QStringLiteral("Username"));
    // A missing "PortNumber" leaves the port at 0; Password and UniqueID keep their defaults,
    // empty and -1.
    account->Port = DictionaryEntries::int32(settings, QStringLiteral("PortNumber"), 0);
    // Reached in plain text and upgraded: TLS is as required as for TLS
    // from the first byte, and "None" would let anyone on the way strip it.
    if (settings.HasKey(QStringLiteral("SSLEnabled")))
        account->Encryption = 1;
    else if (settings.HasKey(QStringLiteral("StartTLSRequired")))
        account->Encryption = 3;
    else
        account->Encryption = -1;
    return account;
}

} // namespace

QString NextUntitledDocumentTitle()
{
    ++DocumentCreationCount;
    // The counter is raised before the test, so the first call sees 1 and gets the bare title, and
    // the third gets "Untitled 3".
    if (DocumentCreationCount == 1)
        return QStringLiteral("Untitled");
    return QStringLiteral("Untitled ") + QString::number(DocumentCreationCount);
}

void AddSystemServerAccounts(const QList<FWDictionary> &deliveryAccounts, const QList<FWDictionary> &mailAccounts)
{
    for (const FWDictionary &settings : deliveryAccounts)
        ServerDataSMTP.append(systemAccount(settings));
    const QString type = QStringLiteral("AccountType");
    for (const FWDictionary &settings : mailAccounts) {
        // A dictionary without "AccountType" passes; one with it is skipped unless its value is
        // "POPAccount" in any letter case, so "popaccount" is kept and "IMAPAccount" skipped.
        if (settings.HasKey(type)
            && DictionaryEntries::text(settings, type).compare(QLatin1String("POPAccount"), Qt::CaseInsensitive) != 0)
            continue;
        ServerDataPOP3.append(systemAccount(settings));
    }
}

void setWindowServices(WindowServices services)
{
    // Replaces any earlier services as a whole; a field left empty turns its service off.
    windowServices() = std::move(services);
}

void RefreshUserSpecifiedServers()
{
    // dynamic_cast keeps only the windows that implement ServerListsWindow; the others are passed
    // over.
    for (QObject *window : openWindows()) {
        if (auto *lists = dynamic_cast<ServerListsWindow *>(window))
            lists->ReloadServersLists();
    }
}

void ShowFontWindow()
{
    for (QObject *window : openWindows()) {
        auto *palette = dynamic_cast<FontPaletteWindow *>(window);
        // The list runs frontmost first, so the first visible palette found is the one brought
        // forward.
        if (palette && palette->isPaletteVisible()) {
            palette->showPalette();
            return;
        }
    }
    const WindowServices &services = windowServices();
    if (!services.createFontPalette)
        return;
    // The new palette is filled before it is shown; a null result from the creator shows nothing.
    if (FontPaletteWindow *palette = services.createFontPalette()) {
        palette->ConfigureControls();
        palette->showPalette();
    }
}

void UpdateFontWindow()
{
    for (QObject *window : openWindows()) {
        auto *palette = dynamic_cast<FontPaletteWindow *>(window);
        // Hidden palettes are skipped here.
        if (palette && palette->isPaletteVisible())
            palette->UpdateSelection();
    }
}

} // namespace Engine
