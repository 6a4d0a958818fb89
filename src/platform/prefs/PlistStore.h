// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prefs/PlistValue.h"

#include <QString>

// The per-user preference domain of an application id. The program's own
// domain (the bundle identifier, or an empty id) is kept as an XML property
// list with a dictionary at its root:
//
//   $XDG_CONFIG_HOME/com.tavrel.quillmarsh/com.tavrel.quillmarsh.plist
//
// readable by its owner only (file 0600, folder 0700). Every set and remove
// is written through at once: under a lock file shared with other running
// instances, the store takes up what another instance wrote meanwhile,
// changes the one key and replaces the file atomically, so a failed write
// leaves the previous file as it was.
//
// The handle is cheap: every handle of a domain shares one process-wide copy
// of its values, guarded for use from any thread. Reads notice when the file
// was changed by someone else and read it again.
//
// Other applications' domains (such as "NSGlobalDomain") do not exist on this
// system: they read as empty and refuse writes.
//
// A file that is not a valid property list is never overwritten: reads give
// nil, writes and synchronize() fail with errorString() naming the problem,
// until the file is repaired or removed.
class PlistStore
{
public:
    explicit PlistStore(const QString &applicationId = QString());

    QString applicationId() const { return m_applicationId; }
    bool isOwnDomain() const { return m_own; }
    // The file of the program's own domain; empty for other domains.
    QString filePath() const { return m_filePath; }
    static QString ownDomainFilePath();

    // The stored value, or nil when the key is absent, the domain is foreign
    // or its file cannot be read.
    PlistValue value(const QString &key) const;
    // The whole domain; an empty dictionary where value() gives nil.
    PlistDictionary values() const;

    // False (and errorString() set) when the value could not be stored: a
    // foreign domain, a value a property list cannot hold, a file that
    // cannot be read, locked or written. Nothing changes then.
    bool setValue(const QString &key, const PlistValue &value);
    bool removeValue(const QString &key);

    // Takes up changes made on disk since the last read; false when the file
    // exists but cannot be read as a property list.
    bool synchronize();

    QString errorString() const { return m_error; }

private:
    bool change(const QString &key, const PlistValue *value);

    QString m_applicationId;
    QString m_filePath;
    bool m_own = false;
    mutable QString m_error;
};
