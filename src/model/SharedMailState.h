// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDictionary.h"
#include "model/ServerAuthInfo.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Process-wide mail state that several windows share, and the services that
// keep open windows in step after a change made elsewhere. Main thread only.
namespace Engine {

// ---- state

// The untitled message documents opened in this run; only grows.
extern qint32 DocumentCreationCount;
// The accounts of the system's mail settings, read once at start-up (before
// the preferences load) and offered by the message windows beside the
// user's own. Never stored; Password empty and UniqueID -1.
extern QList<ServerAuthInfoRef> ServerDataSMTP;
extern QList<ServerAuthInfoRef> ServerDataPOP3;

// Counts one more untitled document and gives its window title: "Untitled"
// for the first of the run, then "Untitled 2", "Untitled 3"... Closing a
// window never gives its number back.
QString NextUntitledDocumentTitle();

// Appends the system mail settings' accounts, given their two arrays of
// account dictionaries: each of "DeliveryAccounts" to ServerDataSMTP, each of
// "MailAccounts" whose "AccountType" is missing or "POPAccount" to
// ServerDataPOP3, in order. Name, Server, Username and Port come from
// "AccountName", "Hostname", "Username" and "PortNumber"; Encryption is 1
// when "SSLEnabled" is present, whatever its value, else 3 (TLS required)
// when "StartTLSRequired" is present, else -1.
void AddSystemServerAccounts(const QList<FWDictionary> &deliveryAccounts, const QList<FWDictionary> &mailAccounts);

// ---- refresh services over the open windows

// A window with server lists: the preferences window (its account lists) and
// the message window (its server combo boxes, typed text kept).
class ServerListsWindow
{
public:
    virtual ~ServerListsWindow() = default;
    virtual void ReloadServersLists() = 0;
};

// The floating font palette.
class FontPaletteWindow
{
public:
    virtual ~FontPaletteWindow() = default;
    virtual bool isPaletteVisible() const = 0;
    // Fills the list with every installed font, then UpdateSelection().
    virtual void ConfigureControls() = 0;
    // Selects the font of the frontmost message window's focused visual
    // editor, or clears the selection.
    virtual void UpdateSelection() = 0;
    // Shows the palette and brings it forward, activating the application
    // when another one is frontmost.
    virtual void showPalette() = 0;
};

// What the services need of the window kit, installed once at start-up.
struct WindowServices
{
    // The open windows, frontmost first (hidden ones included). A window is
    // recognised by the interface above that it implements.
    std::function<QList<QObject *>()> windowsFrontToBack;
    // Creates a new font palette window (owned by the window kit).
    std::function<FontPaletteWindow *()> createFontPalette;
};
void setWindowServices(WindowServices services);

// Every open window with server lists reloads them, hidden ones too.
void RefreshUserSpecifiedServers();
// Brings the frontmost visible font palette forward; with none visible,
// opens a new one (a hidden palette is not reused).
void ShowFontWindow();
// Every visible font palette follows the current selection.
void UpdateFontWindow();

} // namespace Engine
