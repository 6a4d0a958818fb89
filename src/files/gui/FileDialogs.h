// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileType.h"
#include "platform/filesystem/FolderItem.h"

#include <QList>
#include <QStringList>

#include <functional>

class QFileDialog;

// The settings of one open or save dialog. A plain record: the constructor
// gives the defaults every dialog starts from.
class FolderDialogOptionsTVX
{
public:
    bool AllowMultipleSelection = false;
    bool AllowFolderSelection = true;
    bool AllowFileSelection = true;
    // Packages are a Mac notion; kept so callers can say what they want.
    bool AllowOpeningPackages = false;
    bool ShowInvisibleFiles = false;
    FolderItem StartDirectory;
    QString Title = QStringLiteral("Open");
    // A line of explanation. The desktop's dialogs have no message line, so
    // it is not shown.
    QString Prompt;
    QList<FileType> FilterExtensions;
    bool ResolveAliases = true;
    QString SaveFileName;
};

namespace FolderItemExtension {

// Both dialogs open in StartDirectory when it is an existing folder, else in
// the folder of the last item chosen in any dialog of the run, else in the
// user's documents folder (XDG), else in the home folder.

// Runs the open dialog modally; the chosen items in the dialog's order, or an
// empty list when the user cancelled.
QList<FolderItem> GetOpenMasterDialogTVX(const FolderDialogOptionsTVX &options);
// Runs the save dialog modally; the confirmed item (which need not exist
// yet), or nil when the user cancelled. Replacing an existing file is the
// caller's business once the dialog has asked.
FolderItem GetSaveMasterDialogTVX(const FolderDialogOptionsTVX &options);

// One existing file (never a folder) of the given types; nil on cancel.
FolderItem GetOpenFileSW(const QString &title, const QString &prompt, const FolderItem &startFolder,
                         const QList<FileType> &fileTypes = {});
// Where to save, proposing a name; nil on cancel.
FolderItem GetSaveFileTVX(const QString &title, const QString &prompt, const QString &proposedName,
                          const FolderItem &startFolder, const QList<FileType> &fileTypes = {});

// The bare extensions of the types in order, without leading "."; empty
// entries and repeats are kept.
QStringList dialogTypeList(const QList<FileType> &fileTypes);
// The proposed save name cut to 255 characters with its extension kept and
// cleaned of characters a file name may not hold.
QString preparedSaveName(const QString &saveFileName);

// Tests answer the next dialog instead of a user: the hook gets the dialog,
// set up as it would be shown, and returns the chosen paths (an empty list
// cancels). It is used once and then cleared. Nothing is shown.
using DialogAnswer = std::function<QStringList(const QFileDialog &dialog)>;
void setNextChoiceForTesting(DialogAnswer answer);
void setNextChoiceForTesting(const QStringList &paths);
// Sets the folder of the last choice; nil forgets it.
void setLastFolderForTesting(const FolderItem &folder);

} // namespace FolderItemExtension
