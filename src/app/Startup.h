// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Startup.h"
#include "app/StartupOptionsTVX.h"
#include "core/FWDate.h"
#include "files/StaleFiles.h"
#include "platform/filesystem/FolderItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TimerCheckWebGlobal;

// The start-up sequence of the application, run once by App::Event_Open:
// the essentials and the inventory check, the preferences with the
// installation checks and the update engines, then the background checks
// and the replay of the document requests that arrived meanwhile. A check
// that fails shows its own message and the application ends.
namespace Startup {

// Work that waits for the first window of the run to be on the screen: it
// runs kAfterExposure after the first exposure of a window (the window has
// painted, and its first input and its placement come before the work), at
// the next turn of the event loop after runSoon(), or after kLongestWait,
// whichever comes first, once. The object deletes itself when the work has
// run.
class AfterFirstWindow : public QObject
{
public:
    static constexpr int kAfterExposure = 1000;
    static constexpr int kLongestWait = 3000;

    explicit AfterFirstWindow(std::function<void()> work);
    // No window is coming: the next turn of the loop.
    void runSoon();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    std::function<void()> m_work;
    bool m_exposed = false;
    bool m_done = false;
};

// Document requests that arrived before start-up was handled, in arrival
// order; a nil item is a request for a new document.
extern QList<FolderItem> HaltedDocuments;
extern StartupOptionsTVX xStartupOptions;
extern QPointer<TimerCheckWebGlobal> xTimerCheckGlobalWeb;

// Stores the options, the highlight colours, the shared random generator,
// the crash reporter's reserve, then the inventory check (when the options
// ask for it). False when the check failed; it has shown its message.
bool LoadEssentials(const StartupOptionsTVX &options);
void StandardInitialize_LoadColors();
// Sets a damaged preference file aside, loads the preferences, caches the
// debugging switch, checks the free space, the executable and the build
// date, sets up the update engines, then the crash-log check and the
// start-up extras. False when a check failed; it has shown its message.
bool StandardInitialize();
void StandardInitialize_ConfigureSU();
// The start-up checks in the background (sent once the first window is on
// the screen), start-up marked handled, the held requests replayed, and the
// four-hourly repeat of the checks.
void Finalize();

// The places and names of the files the program writes only for the length
// of one operation: its temporary files in the temporary folder, the new
// files it writes beside a document before they replace it (in the folders
// of the recent documents and of those asked for at start-up) and the
// folder of its browser previews.
QList<StaleFiles::Place> StaleFilePlaces();
// Removes what a killed or crashed earlier run left in those places, once a
// day old.
void RemoveStaleFiles();

// ---- the checks, each showing its own message

// True when every non-empty line of the support file
// "ResourceInventory.txt" names an existing, readable support file.
bool CheckResourceInventory();
// A preference file that is not a property list is renamed beside itself
// ("….plist.damaged-YYYYMMDDHHMMSS") and the user is told; the new name, or
// an empty text when nothing was set aside.
QString SetAsideDamagedPreferences();
// Tells the user, once per run, when the folder of the preference file
// cannot be written. True when it can.
bool CheckPreferenceFolder();

// ---- what the checks look at; tests replace it
struct VolumeSpace
{
    qint64 bytesAvailable = 0;
    QString displayName;
};
struct Probes
{
    // A support file installed with the program (GetLocalSupportFileTVX);
    // no names: the folder of the support files.
    std::function<FolderItem(const QStringList &names)> supportFile;
    // The free space of the startup volume.
    std::function<VolumeSpace()> freeSpace;
    // The program's executable file.
    std::function<FolderItem()> executable;
    // The moment the program was built.
    std::function<std::optional<FWDate>()> buildDate;
};
// Returns the previous probes; empty members use the system's answers.
Probes setProbes(Probes probes);

} // namespace Startup
