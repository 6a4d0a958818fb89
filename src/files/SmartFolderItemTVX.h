// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <memory>

class Picture;
class XMLData;
using PicturePtr = std::shared_ptr<Picture>;
#include <optional>

class SmartFolderItemTVX;
// How references are held and passed: shared, as a holder (a list row, the
// recent-files list, a document's attachments) keeps the one it was given.
using SmartFolderItemRef = std::shared_ptr<SmartFolderItemTVX>;

// A remembered file that is found again after the program restarted and
// after the file was renamed or moved. It keeps several independent
// descriptions of where the file is and tries them in a fixed order until
// one gives an existing file: bookmark data (finds a renamed file), the
// location relative to the program, the absolute path, the file URL, the
// shell path and the POSIX path. Whenever a file is found every description
// is rewritten from it.
//
// The reference text (GetXML, Create) is an XML document with the root
// element "root" holding rel_data, abs_path, url_path, shell_path,
// unix_path, backup_file_name and mac_bookmark_data, each URL-encoded;
// references stored by older runs keep reading through it.
class SmartFolderItemTVX
{
public:
    // From a reference text or a plain path; nil for the empty text.
    static SmartFolderItemRef Create(const QString &text);
    // A reference to the file (which need not exist yet); nil for nil.
    static SmartFolderItemRef Create(const FolderItem &file);

    // Resolves and refreshes the reference, then gives its reference text.
    QString GetXML();
    // Resolves the reference: the file, or nil; the file need not exist.
    FolderItem GetFile();
    // Rewrites every description from the file. A file that does not exist
    // never overwrites a reference that already knows a file.
    void UpdateFromFile(const FolderItem &file);
    // The file's name, else the name it had when last found, else "unknown".
    QString GetFileDisplayName();
    // The file's icon at size x size, else the fallback. Defined in the GUI
    // part of the file services (qm_files_gui), which callers of this
    // function link.
    PicturePtr GetFileIcon(int size, const PicturePtr &fallback);
    // An independent copy that shares the last found file item.
    SmartFolderItemRef DuplicateMe() const;
    bool GetFileExists();
    // The desktop's description of the file's type, "unknown" without a file.
    QString GetFileKind();
    // Access to the bookmarked file for as long as the caller needs it: the
    // file, or nil when there is no bookmark data or it leads nowhere. This
    // desktop grants access to every file the user may open, so ending the
    // access has nothing to undo.
    FolderItem StartAccessing();
    void StopAccessing();

    // The descriptions, as stored in the reference text.
    QByteArray LocateRelativeData; // opaque: location relative to the program
    QString LocateAbsolutePath;
    QString LocateURLPath;
    QString LocateShellPath;
    QString BackupFileName;
    QByteArray LocateMacBookmarkData; // opaque: bookmark data
    QString LocateUNIXPath;

    const FolderItem &lastFile() const { return m_lastFile; }

    // The forms of a path the descriptions store, and their lookups.
    static QString shellPath(const QString &path);
    static QString pathFromShellPath(const QString &shellPath);
    static QString urlPath(const QString &path);
    static FolderItem fileFromURLPath(const QString &url);
    static QByteArray relativeData(const QString &path);
    static FolderItem fileFromRelativeData(const QByteArray &data, bool extensively);

private:
    std::optional<FolderItem> resolveBookmark(const QByteArray &data) const;

    FolderItem m_lastFile;
};

Q_DECLARE_METATYPE(SmartFolderItemRef)

// The reading view's getters of a reference stored as the text of an element
// (the reference text URL-encoded once more). They read by the view's own
// lookup and live here, above the view, so that the core never needs the
// file services.
namespace XMLExtension {

// The reference, or the file it resolves to; the default when the name
// finds nothing or an element without content, nil when the text decodes to
// nothing.
SmartFolderItemRef GetSmartFile(const XMLData &view, const QString &name, const SmartFolderItemRef &defaultValue);
FolderItem GetFile(const XMLData &view, const QString &name, const FolderItem &defaultValue);

} // namespace XMLExtension
