// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A newer version the version check found, as the update window shows it.
struct UpdateOffer
{
    QString version;
    // The feed's download address, as it came (the window opens it only
    // when it is a web address).
    QString downloadURL;
    // The release notes framed as a whole page.
    QString releaseNotesPage;
    // The user asked not to be reminded of this version: the window opens
    // with "Do not automatically remind me" ticked, and writes nothing.
    bool ignoredVersion = false;
};

// What the update engines need of the interface; the windows implement it
// and start-up installs it. Without a host the engines still store their
// outcomes, their message boxes go to the debug log, and nothing is shown.
// Main thread only.
class UpdateHost
{
public:
    virtual ~UpdateHost() = default;

    // Every open Software Update pane: busy with the value of maximum (0: no
    // length known) and the message, or idle showing what is stored.
    virtual void SoftwareUpdateProgress(qint32 value, qint32 maximum, bool busy, const QString &message) = 0;
    // A new update window for the offer.
    virtual void OpenUpdateWindow(const UpdateOffer &offer) = 0;
    virtual void ActivateApplication() = 0;
    // Closes every window and saves the preferences before the updater
    // relaunches the program.
    virtual void PerformAlmostQuit() = 0;
    // A message box with the text and an OK button; returns once it is
    // closed, so an engine reads as busy until then.
    virtual void showAlert(const QString &text) = 0;

    static UpdateHost *current();
    // The installed host's showAlert, or the debug log without a host.
    static void alert(const QString &text);
    // Returns the previous host; nullptr removes it.
    static UpdateHost *install(UpdateHost *host);
};
