// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Temporary files and putting a newly written file in a document's place.
//
// A safe save: take a temporary file from GetTempFolderItemTVX, write the
// whole new content to it (open for writing, which truncates it), then hand
// it to ApplyTempFile with the destination.
namespace FolderItemExtension {

// Who may read a file that a save creates; a file that replaces another
// keeps the old one's permissions whatever this says.
enum class NewFileAccess {
    AsAnyNewFile, // the permissions any new file gets (0666 less the umask)
    OwnerOnly,    // 0600: the content holds a secret
};

// A new file "TVXTemp-" + 20 characters of a-z and 0-9, its maker's mark
// (TemporaryNames) and random ones (+ extension, given with its leading ".")
// in folder, or in the user's temporary folder
// when folder is nil. The name is taken by creating the file empty, readable
// by its owner alone, in one step that fails when the name exists, so two
// callers can never get the same file; that holds with create false too.
// Nil when the folder is missing or not a folder, or the file cannot be made;
// errorNumber, when given, then receives the errno of the failure (ENOENT or
// ENOTDIR for the folder), else 0.
FolderItem GetTempFolderItemTVX(bool create, const QString &extension = QString(),
                                const FolderItem &folder = FolderItem(), int *errorNumber = nullptr);

// Puts the content of tempFile in destination's place and deletes tempFile.
// The content is first copied beside the destination and then renamed over
// it, so the old file stays whole until the new one is complete; the new file
// keeps the old one's permissions, group and owner where the system allows.
// A destination that is a symbolic link stays one (see SafeReplacement).
// A failure answers its words (for the caller to show or log) with the
// destination untouched. On success destination is replaced by a fresh item
// for the same place; tempFile is never changed.
// folderSynced, when given, tells whether the new name reached the disk as
// well (see SafeReplacement::folderSynced).
Failure ApplyTempFile(FolderItem &tempFile, FolderItem &destination,
                      NewFileAccess access = NewFileAccess::AsAnyNewFile, bool *folderSynced = nullptr);

// Whether a symbolic link owned by linkOwner, in the folder, may be followed
// for the user: as the system's fs.protected_symlinks has it, a link in a
// folder that is sticky and writable by others only when the user or the
// folder's owner owns it, so another user cannot plant one where the user
// saves. SafeReplacement keeps it for the links of the chain it reads
// itself, whatever the machine's setting.
bool MayFollowLink(uid_t linkOwner, const struct stat &folder, uid_t user);

// A new content for destination, written as it comes into a new file of a
// temporary name beside it and renamed over it by commit once whole and
// flushed to the disk (the folder is synced after the rename, so the new
// name is on the disk too), so the old file stays whole until then and no copy of
// the content is ever kept in memory or elsewhere on the disk. The new file
// keeps the old one's permissions, group and owner where the system allows;
// one that replaces nothing gets the permissions access gives.
//
// A failure is told in ApplyTempFile's words, for the caller to show or
// log: by openFailure() when the new file cannot be made, and by commit.
// Whatever the failure, the destination is left as it was and the new file
// goes, as it does when the object goes uncommitted.
//
// A destination that is a symbolic link, or a chain of them, stays one: the
// file at the end of the chain is replaced, or made when missing, with the
// new file made, renamed and synced in that file's own folder (a relative
// link is read from the folder that holds it). The chain is followed, and
// the file written, by the names' own bytes, whether or not they are UTF-8.
// A chain that cannot be followed, whose end lies in a folder that does not
// exist, or that holds a link MayFollowLink refuses fails before anything
// is written; so does a destination whose text stands for a name that is
// not UTF-8 (U+FFFD in its place), which would be saved under another name,
// or may (its folder cannot be read). The links among the folders of the
// path are the system's to follow, as for every open.
class SafeReplacement
{
public:
    // source: the file the messages name as the one copied from; nil names
    // the new file itself.
    explicit SafeReplacement(const FolderItem &destination, const FolderItem &source = FolderItem(),
                             NewFileAccess access = NewFileAccess::AsAnyNewFile);
    ~SafeReplacement();
    SafeReplacement(const SafeReplacement &) = delete;
    SafeReplacement &operator=(const SafeReplacement &) = delete;

    // Whether the new file was made; when not, openFailure() says why.
    bool isOpen() const { return m_descriptor >= 0; }
    const Failure &openFailure() const { return m_openFailure; }
    // Appends to the new file; false after any failure, the first of which
    // commit tells.
    bool write(const char *data, qint64 size);
    // A failure of whatever supplies the content (an errno).
    void fail(int errorNumber);
    // Puts the new file in the destination's place; answers why not when it
    // failed or was never made (then openFailure()).
    Failure commit();
    // After a commit that succeeded: the folder was synced after the rename
    // too, so the new file is the one a power cut leaves. A failed folder
    // sync fails no save (the file is in place), but what must wait until
    // the save is safe on the disk waits for a later one.
    bool folderSynced() const { return m_folderSynced; }

private:
    void discard();
    // The file replaced, as the messages name it.
    FolderItem replaced() const;
    QString notCopiedText(int errorNumber) const;
    QString notReplacedText(int errorNumber) const;

    FolderItem m_source;
    // The file replaced, its folder and the new file, by their bytes.
    QByteArray m_target;
    QByteArray m_folder;
    QByteArray m_newFile;
    Failure m_openFailure;
    bool m_hadOld = false;
    bool m_folderSynced = false;
    int m_descriptor = -1;
    int m_failure = 0;
    struct stat m_old = {};
};

} // namespace FolderItemExtension
