// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLExtension.h"

#include "core/FrameworkText.h"
#include "core/StringCoding.h"
#include "core/UniversalExtension.h"
#include "files/TempFiles.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PlainAlert.h"

#include <QFile>

namespace XMLExtension {

namespace {

void appendValue(pugi::xml_node node, const QString &name, const QByteArray &text)
{
    pugi::xml_node element = node.append_child(name.toUtf8().constData());
    element.append_child(pugi::node_pcdata).set_value(text.constData(), size_t(text.size()));
}

QByteArray encoded(const QString &text, bool urlEncode)
{
    return urlEncode ? StringCoding::EncodingToURL(text.toUtf8()) : text.toUtf8();
}

// Streams the document straight into the file, so a large document is not
// held twice in memory, and remembers whether any write failed.
class FileWriter : public pugi::xml_writer
{
public:
    explicit FileWriter(QFile &file) : m_file(file) {}
    void write(const void *data, size_t size) override
    {
        if (m_ok && m_file.write(static_cast<const char *>(data), qint64(size)) != qint64(size))
            m_ok = false;
    }
    bool ok() const { return m_ok; }

private:
    QFile &m_file;
    bool m_ok = true;
};

bool writeDocument(const pugi::xml_document &document, const FolderItem &file)
{
    QFile out(file.path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    FileWriter writer(out);
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    const bool flushed = out.flush();
    out.close();
    return writer.ok() && flushed && out.error() == QFileDevice::NoError;
}

void report(const FolderItem &target, const char *sentence, bool quiet)
{
    const QString text = QLatin1Char('"') + target.displayName() + QLatin1Char('"') + QLatin1String(sentence)
                         + QStringLiteral("\n\nPlease inform us of this error.");
    if (quiet)
        DebugLog::write(text);
    else
        PlainAlert::show(text);
}

} // namespace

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
    pugi::xml_node list = node.append_child(listName.toUtf8().constData());
    for (const QString &entry : entries)
        appendValue(list, itemName, encoded(entry, urlEncode));
}

bool ApplyXMLFile(const pugi::xml_document *document, FolderItem &target, bool quiet, const QString &typeCode,
                  const QString &creatorCode, FolderItemExtension::NewFileAccess access)
{
    // Linux files have no type or creator codes to set.
    Q_UNUSED(typeCode)
    Q_UNUSED(creatorCode)
    if (target.isNull())
        return false;
    if (!document) {
        report(target, " to be saved as the source XML was null.", quiet);
        return false;
    }
    FolderItem temporary = FolderItemExtension::GetTempFolderItemTVX(false, QString(), FolderItem());
    if (temporary.isNull()) {
        report(target, " to be saved as a temporary file could not be specified.", quiet);
        return false;
    }
    if (!writeDocument(*document, temporary)) {
        // Nothing would ever clean up a partial temporary file.
        QFile::remove(temporary.path());
        report(target, " to be saved due to an XML error.", quiet);
        return false;
    }
    return FolderItemExtension::ApplyTempFile(temporary, target, quiet, access);
}

} // namespace XMLExtension
