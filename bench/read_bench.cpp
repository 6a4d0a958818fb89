// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one file through one of the readers of untrusted files and reports
// how long that took and how much memory the process needed at its peak:
//
//   read_bench KIND FILE
//
// KIND is one of
//   plist         the preference store reading FILE as its preference file,
//                 then all its values
//   typed         a typed dictionary read from FILE's text
//   addresslist   an address list loaded from the first element "List"
//   variablelist  a variable list loaded from the first element "List"
//   html          the HTML-decoded attribute "a" of FILE's root element
//   mime          a message read from FILE, then its subject, bodies and
//                 attachments
// Reading the file and parsing it are timed with the reader. The last line
// reads "seconds=T peak_rss_mb=M"; a line before it says what was read.
// bench/make_read_inputs.py makes inputs of any size.
#include "core/TypedDictionaryXml.h"
#include "core/XMLData.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "platform/mail/MimeReader.h"
#include "platform/prefs/PlistStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "read_bench: cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    return file.readAll();
}

// The first element of that name, the root included, in document order.
XMLData firstElementNamed(const XMLData &root, const char *name)
{
    if (root.GetElementName() == QLatin1String(name))
        return root;
    return root.GetXMLData(QStringLiteral("//") + QLatin1String(name));
}

QString readPlist(const QString &path)
{
    // The store reads its own domain's file: a private configuration
    // folder whose file is a link to FILE.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString own = PlistStore::ownDomainFilePath();
    QDir().mkpath(QFileInfo(own).absolutePath());
    QFile::link(QFileInfo(path).absoluteFilePath(), own);
    PlistStore store;
    const PlistDictionary values = store.values();
    if (!store.errorString().isEmpty())
        return store.errorString();
    return QStringLiteral("keys=%1").arg(values.count());
}

QString readTyped(const QString &path)
{
    const std::optional<FWDictionary> dictionary =
        XMLExtension::AsDictionaryFromXMLStringTVX(QString::fromUtf8(fileBytes(path)));
    return dictionary ? QStringLiteral("keys=%1").arg(dictionary->Count()) : QStringLiteral("no dictionary");
}

QString readAddressList(const QString &path)
{
    const XMLData root = XMLData::CreateFromFile(FolderItem(path), false);
    QMAddressList list;
    list.Load(firstElementNamed(root, "List"));
    return QStringLiteral("fields=%1 records=%2").arg(list.ExtraFieldNames.size()).arg(list.Records.size());
}

QString readVariableList(const QString &path)
{
    const XMLData root = XMLData::CreateFromFile(FolderItem(path), false);
    QMVariableList list;
    list.Load(firstElementNamed(root, "List"));
    return QStringLiteral("values=%1").arg(list.Records.size());
}

QString readHtml(const QString &path)
{
    const XMLData root = XMLData::CreateFromFile(FolderItem(path), false);
    return QStringLiteral("characters=%1").arg(root.GetHTMLDecodedString(QStringLiteral("@a"), QString()).size());
}

QString readMime(const QString &path)
{
    const EmailMessage message = MimeReader::read(fileBytes(path));
    qsizetype attached = 0;
    for (const EmailAttachment &attachment : message.Attachments())
        attached += attachment.content().size();
    return QStringLiteral("subject=%1 plain=%2 html=%3 attachments=%4 attached_bytes=%5")
        .arg(message.Subject().size())
        .arg(message.BodyPlainText().size())
        .arg(message.BodyHTML().size())
        .arg(message.Attachments().size())
        .arg(attached);
}

double peakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char **argv)
{
    const QMap<QString, std::function<QString(const QString &)>> readers = {
        {QStringLiteral("plist"), readPlist},
        {QStringLiteral("typed"), readTyped},
        {QStringLiteral("addresslist"), readAddressList},
        {QStringLiteral("variablelist"), readVariableList},
        {QStringLiteral("html"), readHtml},
        {QStringLiteral("mime"), readMime},
    };
    if (argc != 3 || !readers.contains(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: read_bench plist|typed|addresslist|variablelist|html|mime FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "read_bench: no file %s\n", argv[2]);
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const QString result = readers.value(QString::fromLocal8Bit(argv[1]))(path);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("file_mb=%.3f %s\n", double(QFileInfo(path).size()) / (1024.0 * 1024.0), qPrintable(result));
    std::printf("seconds=%.3f peak_rss_mb=%.1f\n", seconds, peakRssMegabytes());
    return 0;
}
