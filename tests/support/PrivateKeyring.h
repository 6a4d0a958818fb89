// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

// A Secret Service of the test's own: a private session bus (dbus-daemon)
// and a gnome-keyring-daemon on it whose login keyring is created and
// unlocked with a password of the test's, in the test's private
// XDG_DATA_HOME.
// start() points this process at that bus, so it must run before anything
// in the process talks to a session bus; the developer's own keyring is
// never reached. Neither process sees a display, so no prompt can appear.
// Both are stopped when the object goes.
class PrivateKeyring
{
public:
    PrivateKeyring() = default;
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring &) = delete;
    PrivateKeyring &operator=(const PrivateKeyring &) = delete;

    // Empty when the keyring is up and unlocked, else why it is not.
    QString start();
    // Locks the login keyring; with no prompt to unlock it, every later
    // read and write is refused until unlock().
    bool lock();
    // Unlocks it with its password, as a login would.
    bool unlock();
    // The secret another reader of the keyring finds for the attributes
    // (secret-tool lookup name value ...); found tells whether one matched.
    QString lookup(const QStringList &attributes, bool *found) const;

private:
    QProcessEnvironment environment() const;

    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
};
