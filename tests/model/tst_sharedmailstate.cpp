// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SharedMailState.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

// Stand-ins for the windows, recording what the services asked of them.
class ServerListsWindowFake : public QObject, public Engine::ServerListsWindow
{
public:
    // Counts the ReloadServersLists calls this window received.
    int reloads = 0;
    void ReloadServersLists() override { ++reloads; }
};

// A palette that logs configure, show and update calls; showing it makes it visible.
class FontPaletteFake : public QObject, public Engine::FontPaletteWindow
{
public:
    explicit FontPaletteFake(bool visible) : visible(visible) {}
    bool visible;
    QStringList calls;
    bool isPaletteVisible() const override { return visible; }
    void ConfigureControls() override { calls.append(QStringLiteral("configure")); }
    void UpdateSelection() override { calls.append(QStringLiteral("update")); }
    void showPalette() override
    {
        calls.append(QStringLiteral("show"));
        visible = true;
    }
};

// The open windows, frontmost first, and the palettes the kit created.
struct Desktop
{
    // Returned as is by the installed window lister, so tests can change it after install.
    QList<QObject *> windows;
    // Owns every palette the factory made; the pointers in windows stay valid while the Desktop
    // lives.
    std::vector<std::unique_ptr<FontPaletteFake>> created;

    // The lister returns windows, and the factory makes a hidden palette, puts it frontmost and
    // returns it; both capture this, so the Desktop must outlive their use.
    void install()
    {
        Engine::setWindowServices({[this] { return windows; },
                                   [this] {
                                       created.push_back(std::make_unique<FontPaletteFake>(false));
                                       windows.prepend(created.back().get());
                                       return created.back().get();
                                   }});
    }
};

} // namespace

class TestSharedMailState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The counter starts at 0 in this process; the first title has no number, and later ones are
    // numbered from 2, one count per call.
    void untitledDocumentTitles()
    {
        QCOMPARE(Engine::DocumentCreationCount, 0);
        QCOMPARE(Engine::NextUntitledDocumentTitle(), QStringLiteral("Untitled"));
        QCOMPARE(Engine::NextUntitledDocumentTitle(), QStringLiteral("Untitled 2"));
        QCOMPARE(Engine::NextUntitledDocumentTitle(), QStringLiteral("Untitled 3"));
        QCOMPARE(Engine::DocumentCreationCount, 3);
    }

    void systemAccounts()
    {
        QVERIFY(Engine::ServerDataSMTP.isEmpty() && Engine::ServerDataPOP3.isEmpty());
        // Empty account lists add nothing to either server list.
        Engine::AddSystemServerAccounts({}, {});
        QVERIFY(Engine::ServerDataSMTP.isEmpty() && Engine::ServerDataPOP3.isEmpty());

        const FWDictionary outgoing{{"AccountName", "Office"}, {"Hostname", "smtp.example.org"},
                                    {"Username", "ann"},       {"PortNumber", 587},
                                    {"SSLEnabled", false},     {"Other", "ignored"}};
        const FWDictionary plain{{"Hostname", "mail.example.net"}, {"PortNumber", "25"}};
        const FWDictionary pop{{"AccountName", "Home"}, {"Hostname", "pop.example.org"}, {"AccountType", "POPAccount"},
                               {"PortNumber", 995},     {"SSLEnabled", "YES"}};
        const FWDictionary imap{{"AccountName", "IMAP"}, {"AccountType", "IMAPAccount"}};
        const FWDictionary untyped{{"AccountName", "Untyped"}};
        // Two outgoing accounts are added; of the incoming ones IMAP is skipped, while the POP and
        // the untyped accounts are kept, in input order.
        Engine::AddSystemServerAccounts({outgoing, plain}, {pop, imap, untyped});

        QCOMPARE(Engine::ServerDataSMTP.size(), 2);
        const ServerAuthInfo &office = *Engine::ServerDataSMTP.at(0);
        QCOMPARE(office.Name, QStringLiteral("Office"));
        QCOMPARE(office.Server, QStringLiteral("smtp.example.org"));
        QCOMPARE(office.Username, QStringLiteral("ann"));
        QCOMPARE(office.Port, 587);
        // SSLEnabled = false still gives Encryption 1; only an account with no SSLEnabled key gets
        // -1.
        QCOMPARE(office.Encryption, 1); // the setting is there, whatever it says
        QVERIFY(office.Password.isEmpty());
        QCOMPARE(office.UniqueID, -1);
        QCOMPARE(Engine::ServerDataSMTP.at(1)->Encryption, -1);
        // The port given as the text "25" is read as the number 25.
        QCOMPARE(Engine::ServerDataSMTP.at(1)->Port, 25);
        // With no account name, the display name is host:port.
        QCOMPARE(Engine::ServerDataSMTP.at(1)->GetDisplayName(), QStringLiteral("mail.example.net:25"));

        QCOMPARE(Engine::ServerDataPOP3.size(), 2);
        QCOMPARE(Engine::ServerDataPOP3.at(0)->Name, QStringLiteral("Home"));
        QCOMPARE(Engine::ServerDataPOP3.at(0)->Encryption, 1);
        QCOMPARE(Engine::ServerDataPOP3.at(1)->Name, QStringLiteral("Untyped"));
    }

    // Every ServerListsWindow in the window list is reloaded on each refresh, wherever it stands;
    // other objects and palettes get no calls.
    void refreshReachesEveryWindowWithServerLists()
    {
        Desktop desktop;
        desktop.install();
        ServerListsWindowFake preferences, message, hiddenMessage;
        QObject other;
        FontPaletteFake palette(true);
        desktop.windows = {&message, &other, &palette, &preferences, &hiddenMessage};
        Engine::RefreshUserSpecifiedServers();
        Engine::RefreshUserSpecifiedServers();
        QCOMPARE(preferences.reloads, 2);
        QCOMPARE(message.reloads, 2);
        QCOMPARE(hiddenMessage.reloads, 2);
        QVERIFY(palette.calls.isEmpty());
    }

    // Shows how a palette is reused or created and which palettes follow the selection.
    void fontPalette()
    {
        Desktop desktop;
        desktop.install();
        ServerListsWindowFake message;
        FontPaletteFake hidden(false);
        desktop.windows = {&message, &hidden};

        // No visible palette: a hidden one is not reused.
        Engine::UpdateFontWindow();
        QVERIFY(hidden.calls.isEmpty());
        // With no visible palette, a new one is made through the factory and is configured before
        // it is shown.
        Engine::ShowFontWindow();
        QCOMPARE(desktop.created.size(), size_t(1));
        QCOMPARE(desktop.created.at(0)->calls, QStringList({"configure", "show"}));
        QVERIFY(hidden.calls.isEmpty());

        // A visible palette is brought forward instead of a second one.
        Engine::ShowFontWindow();
        QCOMPARE(desktop.created.size(), size_t(1));
        QCOMPARE(desktop.created.at(0)->calls, QStringList({"configure", "show", "show"}));

        // Every visible palette follows the selection.
        FontPaletteFake another(true);
        desktop.windows.append(&another);
        // Both visible palettes are updated; the hidden one is still never called.
        Engine::UpdateFontWindow();
        QCOMPARE(desktop.created.at(0)->calls.last(), QStringLiteral("update"));
        QCOMPARE(another.calls, QStringList({"update"}));
        QVERIFY(hidden.calls.isEmpty());
        // Clears the services so later code does not call into this Desktop after it is destroyed.
        Engine::setWindowServices({});
    }
};

QTEST_GUILESS_MAIN(TestSharedMailState)
#include "tst_sharedmailstate.moc"
