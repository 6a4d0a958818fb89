// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLExtension.h"

#include "core/FrameworkText.h"
#include "core/StringCoding.h"
#include "core/UniversalExtension.h"
#include "platform/filesystem/FileErrors.h"
#include "platform/filesystem/FilePaths.h"
#include "platform/filesystem/PosixFiles.h"
#include "platform/filesystem/TempFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace XMLExtension {

namespace {

void appendValue(pugi::xml_node node, const QString &name, const QByteArray &text)
{
    pugi::xml_node value = appendElement(node, name.toUtf8().constData()).append_child(pugi::node_pcdata);
    if (!value || !value.set_value(text.constData(), size_t(text.size())))
        throw std::bad_alloc();
}

QByteArray encoded(const QString &text, bool urlEncode)
{
    return urlEncode ? StringCoding::EncodingToURL(text.toUtf8()) : text.toUtf8();
}

// Streams the document straight into the file, so a large document is not
// held twice in memory, and keeps the errno of the first failed write.
class FileWriter : public pugi::xml_writer
{
public:
    explicit FileWriter(int descriptor) : m_descriptor(descriptor) {}
    void write(const void *data, size_t size) override
    {
        if (m_failure == 0)
            m_failure = PosixFiles::writeAll(m_descriptor, static_cast<const char *>(data), qint64(size));
    }
    int failure() const { return m_failure; }

private:
    int m_descriptor;
    int m_failure = 0;
};

// 0, or the errno of what failed.
int writeDocument(const pugi::xml_document &document, const FolderItem &file)
{
    const int descriptor =
        ::open(QFile::encodeName(file.path()).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    FileWriter writer(descriptor);
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    int failure = writer.failure();
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    return failure;
}

QString quotedName(const FolderItem &target)
{
    return QLatin1Char('"') + target.displayName() + QLatin1Char('"');
}

Failure programFailure(const FolderItem &target, const char *sentence)
{
    return Failure(quotedName(target) + QLatin1String(sentence) + QStringLiteral("\n\nPlease inform us of this error."));
}

// A failure of the file system is no fault of the program: the user is told
// what happened and to which file, rather than asked to report it.
Failure fileFailure(const FolderItem &target, const char *sentence, int errorNumber, const QString &path)
{
    return Failure(quotedName(target) + QLatin1String(sentence) + QStringLiteral("\n\n")
                   + FolderItemExtension::FileErrorText(errorNumber) + QStringLiteral("\n\n") + path);
}

} // namespace

pugi::xml_node appendElement(pugi::xml_node parent, const char *name)
{
    // append_child(name) would keep an element whose name found no room.
    pugi::xml_node element = parent.append_child(pugi::node_element);
    if (!element || !element.set_name(name))
        throw std::bad_alloc();
    return element;
}

void SetString(pugi::xml_node node, const QString &name, const QString &text, bool urlEncode)
{
    appendValue(node, name, encoded(text, urlEncode));
}

void SetURLEncodedBytes(pugi::xml_node node, const QString &name, const QByteArray &bytes)
{
    appendValue(node, name, StringCoding::EncodingToURL(bytes));
}

void SetInteger(pugi::xml_node node, const QString &name, qint32 value)
{
    appendValue(node, name, QByteArray::number(value));
}

void SetDate(pugi::xml_node node, const QString &name, const std::optional<FWDate> &date)
{
    if (!date)
        return;
    appendValue(node, name, UniversalExtension::ToStringTVX(date->TotalSeconds(), false, -1).toUtf8());
}

void SetColor(pugi::xml_node node, const QString &name, const QColor &colour)
{
    appendValue(node, name, QByteArray::number(StringCoding::Color2Integer(colour)));
}

void SetBoolean(pugi::xml_node node, const QString &name, bool value)
{
    appendValue(node, name, FWText::BooleanText(value).toLatin1());
}

void SetArray(pugi::xml_node node, const QString &listName, const QString &itemName, const QStringList &entries,
              bool urlEncode)
{
    if (entries.isEmpty())
        return;
    pugi::xml_node list = appendElement(node, listName.toUtf8().constData());
    for (const QString &entry : entries)
        appendValue(list, itemName, encoded(entry, urlEncode));
}

Failure ApplyXMLFile(const pugi::xml_document *document, FolderItem &target, const QString &typeCode,
                     const QString &creatorCode, FolderItemExtension::NewFileAccess access, bool *folderSynced)
{
    // Linux files have no type or creator codes to set.
    Q_UNUSED(typeCode)
    Q_UNUSED(creatorCode)
    if (target.isNull())
        return Failure::untold();
    if (!document)
        return programFailure(target, " to be saved as the source XML was null.");
    int failure = 0;
    FolderItem temporary = FolderItemExtension::GetTempFolderItemTVX(false, QString(), FolderItem(), &failure);
    if (temporary.isNull()) {
        // A temporary folder that is not there is the program's fault to
        // report; a full or read-only one is told as it is.
        if (failure != 0 && failure != ENOENT && failure != ENOTDIR)
            return fileFailure(target, " to be saved as a temporary file could not be specified.", failure,
                               FolderItemExtension::UnixPathTVX(FolderItem(QDir::tempPath()), false));
        return programFailure(target, " to be saved as a temporary file could not be specified.");
    }
    failure = writeDocument(*document, temporary);
    if (failure != 0) {
        // Nothing would ever clean up a partial temporary file.
        QFile::remove(temporary.path());
        return fileFailure(target, " could not be saved as its temporary copy could not be written.", failure,
                           FolderItemExtension::UnixPathTVX(temporary, false));
    }
    Failure applied = FolderItemExtension::ApplyTempFile(temporary, target, access, folderSynced);
    // The copy is of no use once the save has failed, and would stay for good.
    if (applied.failed())
        QFile::remove(temporary.path());
    return applied;
}

} // namespace XMLExtension
