// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/SmartFolderItemTVX.h"

#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "core/UniversalExtension.h"
#include "core/XMLData.h"
#include "core/XMLExtension.h"
#include "core/XmlValueText.h"
#include "files/FileBookmark.h"
#include "platform/filesystem/FilePaths.h"
#include "platform/system/DebugLog.h"
#include "platform/system/SystemInformation.h"

#include <QCoreApplication>
#include <QDir>
#include <QMimeDatabase>
#include <QUrl>

namespace {

// Element names of the reference text, in the order they are written.
const char *const kRelData = "rel_data";
const char *const kAbsPath = "abs_path";
const char *const kUrlPath = "url_path";
const char *const kShellPath = "shell_path";
const char *const kUnixPath = "unix_path";
const char *const kBackupFileName = "backup_file_name";
// GetXML writes under these names and Create reads them, so renaming one makes Create read that
// field of earlier texts as empty.
const char *const kBookmarkData = "mac_bookmark_data";

// Characters a POSIX shell reads specially; each is written with a
// backslash in front.
const QString kShellSpecials = QStringLiteral(" \t!\"#$&'()*;<>?[\\]^`{|}~");

// The lookup steps of GetFile are logged only while debugging is on.
void progress(const char *line)
{
    if (GlobalMethods::DebuggingEnabledTVX())
        DebugLog::write(QString::fromLatin1(line));
}

bool hasNul(const QString &text) { return text.contains(QChar(0)); }

// GetFile moves to the next description on this test: a null item and an item that does not exist
// count alike.
bool notFound(const FolderItem &candidate) { return candidate.isNull() || !candidate.exists(); }

// A relative path gives a null item, so a description is never resolved against the current
// directory.
FolderItem fileFromAbsolutePath(const QString &path)
{
    return QDir::isAbsolutePath(path) ? FolderItem(path) : FolderItem();
}

} // namespace

QString SmartFolderItemTVX::shellPath(const QString &path)
{
    QString escaped;
    escaped.reserve(path.size() + 8);
    for (const QChar c : path) {
        if (kShellSpecials.contains(c))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped;
}

QString SmartFolderItemTVX::pathFromShellPath(const QString &shellPath)
{
    QString path;
    path.reserve(shellPath.size());
    for (qsizetype i = 0; i < shellPath.size(); ++i) {
        if (shellPath.at(i) == QLatin1Char('\\') && i + 1 < shellPath.size())
            ++i;
        path.append(shellPath.at(i));
    }
    return path;
}

QString SmartFolderItemTVX::urlPath(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Strict parsing: text that is not a valid URL, a URL that is not a local file, or one whose path
// is not absolute gives a null item.
FolderItem SmartFolderItemTVX::fileFromURLPath(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || !parsed.isLocalFile())
        return {};
    return fileFromAbsolutePath(parsed.toLocalFile());
}

// The path relative to the executable's folder, as UTF-8: "/opt/app/data/x" seen from
// "/opt/app/bin" gives "../data/x". Without an application object the executable's folder is not
// asked and the data is empty.
QByteArray SmartFolderItemTVX::relativeData(const QString &path)
{
    if (!QCoreApplication::instance())
        return {};
    return QDir(SystemInformation::executableFolder()).relativeFilePath(path).toUtf8();
}

// With extensively the text is taken from "/" instead of the executable's folder. Any leading
// "/.." is then cut, so "/../../x" goes to "/../x" and then "/x", and "/.." alone becomes "/". The
// result is not checked for existence.
FolderItem SmartFolderItemTVX::fileFromRelativeData(const QByteArray &data, bool extensively)
{
    const QString relative = QString::fromUtf8(data);
    if (relative.isEmpty() || hasNul(relative))
        return {};
    QString base = QStringLiteral("/");
    if (!extensively) {
        if (!QCoreApplication::instance())
            return {};
        base = SystemInformation::executableFolder();
    }
    QString path = QDir::cleanPath(QDir(base).absoluteFilePath(relative));
    // Going up from the root stays at the root.
    while (path.startsWith(QLatin1String("/../")))
        path.remove(0, 3);
    if (path == QLatin1String("/.."))
        path = QStringLiteral("/");
    return FolderItem(path);
}

// Every failure is written to the log, whether debugging is on or not.
std::optional<FolderItem> SmartFolderItemTVX::resolveBookmark(const QByteArray &data) const
{
    const std::optional<QString> path = FileBookmark::resolve(data);
    if (!path) {
        DebugLog::write(QStringLiteral("CFBookmarkMBS.LastError <> 0."));
        return std::nullopt;
    }
    // Access to a found file is always granted here: no sandbox to ask.
    return FolderItem(*path);
}

// Empty text gives no reference. Text that is not an XML view is taken as a plain path and put
// into the relative data and every path description, so GetFile tries each of them in turn.
SmartFolderItemRef SmartFolderItemTVX::Create(const QString &text)
{
    if (text.isEmpty())
        return {};
    auto reference = std::make_shared<SmartFolderItemTVX>();
    const XMLData view = XMLData::CreateFromString(text);
    const bool plainPath = !view.Exists();
    if (plainPath) {
        reference->LocateRelativeData = text.toUtf8();
        reference->LocateAbsolutePath = text;
        reference->LocateURLPath = text;
        reference->LocateShellPath = text;
        reference->LocateUNIXPath = text;
    } else {
        const QString name[] = {QString::fromLatin1(kRelData),  QString::fromLatin1(kAbsPath),
                                QString::fromLatin1(kUrlPath),  QString::fromLatin1(kShellPath),
                                QString::fromLatin1(kUnixPath), QString::fromLatin1(kBackupFileName),
                                QString::fromLatin1(kBookmarkData)};
        // A missing element reads as empty, and GetFile skips an empty description; BackupFileName
        // is not used to find the file.
        reference->LocateRelativeData = view.GetURLDecodedBytes(name[0], {});
        reference->LocateAbsolutePath = view.GetURLDecodedString(name[1], {}, false);
        reference->LocateURLPath = view.GetURLDecodedString(name[2], {}, false);
        reference->LocateShellPath = view.GetURLDecodedString(name[3], {}, false);
        reference->LocateUNIXPath = view.GetURLDecodedString(name[4], {}, false);
        reference->BackupFileName = view.GetURLDecodedString(name[5], {}, false);
        reference->LocateMacBookmarkData = view.GetURLDecodedBytes(name[6], {});
    }
    const FolderItem found = reference->GetFile();
    if (plainPath) {
        // A plain path is only a way to the file; the descriptions are made
        // afresh from what it led to.
        reference->LocateRelativeData.clear();
        reference->LocateAbsolutePath.clear();
        reference->LocateURLPath.clear();
        reference->LocateShellPath.clear();
        reference->LocateUNIXPath.clear();
        reference->LocateMacBookmarkData.clear();
    }
    // When nothing was found this call does nothing. A plain path that led nowhere then leaves a
    // reference whose descriptions are all empty, while an XML reference keeps what it read.
    reference->UpdateFromFile(found);
    return reference;
}

// A null item gives no reference. Because a fresh reference has no recorded file, even a file that
// does not exist is recorded.
SmartFolderItemRef SmartFolderItemTVX::Create(const FolderItem &file)
{
    if (file.isNull())
        return {};
    auto reference = std::make_shared<SmartFolderItemTVX>();
    reference->UpdateFromFile(file);
    return reference;
}

// The recorded file is returned while it exists. Otherwise the bookmark comes first, then the
// relative data, whose base is chosen by the ResolveFileLocationsExtensively preference, then the
// four paths in the order of the table below.
FolderItem SmartFolderItemTVX::GetFile()
{
    if (!notFound(m_lastFile))
        return m_lastFile;

    FolderItem candidate;
    if (!LocateMacBookmarkData.isEmpty()) {
        progress("Restoring file from Mac Bookmark Data");
        if (const std::optional<FolderItem> file = resolveBookmark(LocateMacBookmarkData))
            candidate = *file;
    }
    if (notFound(candidate) && !LocateRelativeData.isEmpty()) {
        progress("Restoring file from relative data");
        candidate = fileFromRelativeData(LocateRelativeData,
                                         CorePreferences::GetPrefsBoolValue(QStringLiteral("ResolveFileLocationsExtensively")));
    }
    const struct
    {
        const QString &text;
        const char *line;
        FolderItem (*lookup)(const QString &);
    } paths[] = {
        {LocateAbsolutePath, "Restoring file from absolute path", fileFromAbsolutePath},
        {LocateURLPath, "Restoring file from URL path", fileFromURLPath},
        {LocateShellPath, "Restoring file from shell path",
         [](const QString &text) { return fileFromAbsolutePath(pathFromShellPath(text)); }},
        {LocateUNIXPath, "Restoring file from UNIX path", FolderItemExtension::PathToFolderItemTVX},
    };
    // A lookup's non-null item replaces candidate even when it does not exist, and the next
    // description is tried. So when all fail, the last non-null item is returned; empty text and
    // text with a NUL are skipped.
    for (const auto &path : paths) {
        if (!notFound(candidate) || path.text.isEmpty() || hasNul(path.text))
            continue;
        progress(path.line);
        if (const FolderItem file = path.lookup(path.text); !file.isNull())
            candidate = file;
    }

    // A null candidate changes nothing. A missing one is recorded only when no file was recorded
    // before.
    UpdateFromFile(candidate);
    return candidate;
}

// A missing file replaces the recorded one only while none is recorded. Every path description is
// then rewritten from file, and the bookmark too when new data resolves.
void SmartFolderItemTVX::UpdateFromFile(const FolderItem &file)
{
    if (file.isNull())
        return;
    if (!file.exists() && !m_lastFile.isNull())
        return;
    m_lastFile = file;

    // New bookmark data replaces the old only when it leads back to the file.
    const QByteArray bookmark = FileBookmark::create(file.path());
    if (!bookmark.isEmpty() && FileBookmark::resolve(bookmark))
        LocateMacBookmarkData = bookmark;

    LocateRelativeData = relativeData(file.path());
    LocateAbsolutePath = file.path();
    LocateShellPath = shellPath(file.path());
    LocateURLPath = urlPath(file.path());
    LocateUNIXPath = FolderItemExtension::UnixPathTVX(file, false);
    // The name is kept so GetFileDisplayName has something to show once the file can no longer be
    // found.
    BackupFileName = file.name();
}

// The file is looked up first so the written descriptions tell where it is now. The elements go
// under "root" in the order of the names above.
QString SmartFolderItemTVX::GetXML()
{
    UpdateFromFile(GetFile());
    pugi::xml_document document;
    pugi::xml_node root = XMLExtension::appendElement(document, "root");
    XMLExtension::SetURLEncodedBytes(root, QString::fromLatin1(kRelData), LocateRelativeData);
    XMLExtension::SetString(root, QString::fromLatin1(kAbsPath), LocateAbsolutePath, true);
    XMLExtension::SetString(root, QString::fromLatin1(kUrlPath), LocateURLPath, true);
    XMLExtension::SetString(root, QString::fromLatin1(kShellPath), LocateShellPath, true);
    XMLExtension::SetString(root, QString::fromLatin1(kUnixPath), LocateUNIXPath, true);
    XMLExtension::SetString(root, QString::fromLatin1(kBackupFileName), BackupFileName, true);
    XMLExtension::SetURLEncodedBytes(root, QString::fromLatin1(kBookmarkData), LocateMacBookmarkData);
    return XmlValueText::serialise(document);
}

// The fallback order is the found item's display name (also for one that no longer exists), then
// the kept name, then "unknown".
QString SmartFolderItemTVX::GetFileDisplayName()
{
    const FolderItem file = GetFile();
    if (!file.isNull())
        return file.displayName();
    if (!BackupFileName.isEmpty())
        return BackupFileName;
    return QStringLiteral("unknown");
}

// The copy has its own fields, the recorded file included, so later lookups on either one leave
// the other as it was.
SmartFolderItemRef SmartFolderItemTVX::DuplicateMe() const { return std::make_shared<SmartFolderItemTVX>(*this); }

bool SmartFolderItemTVX::GetFileExists() { return !notFound(GetFile()); }

QString SmartFolderItemTVX::GetFileKind()
{
    const FolderItem file = GetFile();
    if (file.isNull())
        return QStringLiteral("unknown");
    return QMimeDatabase().mimeTypeForFile(file.path()).comment();
}

// Only the bookmark is resolved, not the other descriptions. An empty bookmark is logged, and any
// failure gives a null item.
FolderItem SmartFolderItemTVX::StartAccessing()
{
    if (LocateMacBookmarkData.isEmpty()) {
        DebugLog::write(QStringLiteral("LocateMacBookmarkData = 0"));
        return {};
    }
    progress("Restoring file from Mac Bookmark Data");
    return resolveBookmark(LocateMacBookmarkData).value_or(FolderItem());
}

void SmartFolderItemTVX::StopAccessing()
{
    if (LocateMacBookmarkData.isEmpty())
        return;
    progress("Restoring file from Mac Bookmark Data");
    // Resolved again only to report data that no longer leads anywhere;
    // there is no access to end.
    resolveBookmark(LocateMacBookmarkData);
}

// ---- the reading view's getters of stored references ----------------------

namespace XMLExtension {

// defaultValue is used only when the variable is absent. A present but empty value gives a null
// reference through Create.
SmartFolderItemRef GetSmartFile(const XMLData &view, const QString &name, const SmartFolderItemRef &defaultValue)
{
    bool found = false;
    const QString text = view.GetVariable(name, found);
    if (!found)
        return defaultValue;
    // The escapes spell the UTF-8 bytes of the reference text (or of a plain
    // path); they are made text again as such.
    return SmartFolderItemTVX::Create(UniversalExtension::DecodingFromURLTVX(text));
}

FolderItem GetFile(const XMLData &view, const QString &name, const FolderItem &defaultValue)
{
    bool found = false;
    const QString text = view.GetVariable(name, found);
    if (!found)
        return defaultValue;
    const SmartFolderItemRef reference = SmartFolderItemTVX::Create(UniversalExtension::DecodingFromURLTVX(text));
    // The reference is resolved once and not kept, so the descriptions refreshed by GetFile are
    // lost with it. Empty text gives a null item.
    return reference ? reference->GetFile() : FolderItem();
}

} // namespace XMLExtension
