// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFiles.h"

#include "core/FWErrors.h"
#include "core/HeapWarmer.h"
#include "core/UniversalExtension.h"
#include "files/FileErrors.h"
#include "files/FilePaths.h"
#include "files/PosixFiles.h"
#include "files/TempFiles.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PlainAlert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

const QString EOL = QStringLiteral("\n");

struct MarkEntry
{
    TextEncoding encoding;
    QByteArray mark;
};

// In the order the names are tested; UTF-8 comes first and writes nothing.
const QList<MarkEntry> &markTable()
{
    static const QList<MarkEntry> table = {
        {TextEncoding::utf8(), {}},
        {TextEncoding::utf16BE(), QByteArray("\xFE\xFF", 2)},
        {TextEncoding::utf16LE(), QByteArray("\xFF\xFE", 2)},
        {TextEncoding::utf32BE(), QByteArray("\x00\x00\xFE\xFF", 4)},
        {TextEncoding::utf32LE(), QByteArray("\xFF\xFE\x00\x00", 4)},
        {TextEncoding::utf16(), QByteArray("\xFF\xFE", 2)},
    };
    return table;
}

// The width and byte order of the text's code units, so that line ends are
// found as whole characters in the wide Unicode forms too. The UTF-16
// without a named order is this program's little-endian one; ICU reads a
// bare UTF-32 as big-endian.
struct CodeUnits
{
    int size = 1;
    bool bigEndian = false;
};

CodeUnits codeUnitsOf(const TextEncoding &encoding)
{
    const QString name = encoding.name().toUpper();
    if (name.startsWith(QLatin1String("UTF-16")))
        return {2, name == QLatin1String("UTF-16BE")};
    if (name.startsWith(QLatin1String("UTF-32")))
        return {4, name != QLatin1String("UTF-32LE")};
    return {};
}

// CR LF and a lone CR become LF. The ASCII-based encodings never use the
// bytes of CR and LF inside another character, so one byte is one unit there.
QByteArray normaliseLineEnds(QByteArray bytes, const TextEncoding &encoding)
{
    if (!bytes.contains('\r'))
        return bytes;
    const CodeUnits units = codeUnitsOf(encoding);
    if (units.size == 1) {
        // In place, a line at a time: a file of a hundred megabytes is not
        // copied again.
        char *d = bytes.data();
        const qsizetype n = bytes.size();
        qsizetype out = 0;
        qsizetype at = 0;
        while (at < n) {
            const char *found = static_cast<const char *>(std::memchr(d + at, '\r', size_t(n - at)));
            const qsizetype cr = found ? found - d : n;
            if (out != at)
                std::memmove(d + out, d + at, size_t(cr - at));
            out += cr - at;
            if (cr == n)
                break;
            d[out++] = '\n';
            at = cr + 1;
            if (at < n && d[at] == '\n')
                ++at;
        }
        bytes.truncate(out);
        return bytes;
    }
    const auto unitAt = [&](qsizetype at) {
        quint32 value = 0;
        for (int i = 0; i < units.size; ++i) {
            const quint32 byte = quint8(bytes.at(at + (units.bigEndian ? i : units.size - 1 - i)));
            value = (value << 8) | byte;
        }
        return value;
    };
    QByteArray lineFeed(units.size, '\0');
    lineFeed[units.bigEndian ? units.size - 1 : 0] = '\n';

    QByteArray result;
    result.reserve(bytes.size());
    qsizetype at = 0;
    while (at + units.size <= bytes.size()) {
        if (unitAt(at) != '\r') {
            result.append(bytes.constData() + at, units.size);
            at += units.size;
            continue;
        }
        result.append(lineFeed);
        at += units.size;
        if (at + units.size <= bytes.size() && unitAt(at) == '\n')
            at += units.size;
    }
    result.append(bytes.mid(at)); // an incomplete last unit stays as it was
    return result;
}

// The text in UTF-8. Bytes that already are valid UTF-8 (untagged, which is
// read as UTF-8 first, or tagged so) stay as they are, without a round trip
// through UTF-16 that would double a large file in memory; only the NUL
// characters go, as they do in the conversion.
TaggedText utf8Text(TaggedText text)
{
    if ((text.encoding.isNull() || text.encoding.isUtf8()) && QByteArrayView(text.bytes).isValidUtf8()) {
        if (text.bytes.contains('\0'))
            text.bytes.removeIf([](char c) { return c == '\0'; });
        text.encoding = TextEncoding::utf8();
        return text;
    }
    return TaggedText::fromString(UniversalExtension::EnsureUTF8EncodingTVX(text));
}

void reportReadFailure(const QString &reason, bool showMessageBox)
{
    const QString text = QLatin1String("The chosen file cannot be read.") + EOL + EOL + reason;
    DebugLog::write(text);
    if (showMessageBox)
        PlainAlert::show(text);
}

} // namespace

namespace FolderItemExtension {

QByteArray byteOrderMark(const TextEncoding &encoding)
{
    if (encoding.isNull())
        return {};
    for (const MarkEntry &entry : markTable()) {
        if (entry.encoding == encoding)
            return entry.mark;
    }
    return {};
}

bool SaveInfoToFileTVX(const FolderItem &target, const TaggedText &text, bool showMessages)
{
    int tempFailure = 0;
    FolderItem tempFile = GetTempFolderItemTVX(false, QString(), FolderItem(), &tempFailure);
    if (tempFile.isNull()) {
        // A missing temporary folder is the program's fault to report; a
        // full or read-only one is told as it is.
        const bool missing = tempFailure == 0 || tempFailure == ENOENT || tempFailure == ENOTDIR;
        if (showMessages && missing) {
            PlainAlert::show(QLatin1String("Failed to save out file content as the temporary folder could not be found.")
                             + EOL + EOL + QLatin1String("Please report this error to us."));
        } else if (showMessages) {
            PlainAlert::show(QLatin1String("Failed to save out file content as no temporary file could be made.") + EOL
                             + EOL + FileErrorText(tempFailure) + EOL + EOL
                             + UnixPathTVX(FolderItem(QDir::tempPath()), false));
        }
        return false;
    }
    const int failure = PosixFiles::writeWholeFile(tempFile.path(), byteOrderMark(text.encoding) + text.bytes);
    if (failure != 0) {
        QFile::remove(tempFile.path());
        const QString report = QLatin1String("There was en error writing to the destination file.") + EOL + EOL
            + QLatin1String("Error Number: ") + QString::number(failure) + EOL + QLatin1String("Error Message: ")
            + qt_error_string(failure);
        if (showMessages)
            PlainAlert::show(report);
        else
            DebugLog::write(report);
        return false;
    }
    FolderItem destination = target;
    if (ApplyTempFile(tempFile, destination, !showMessages))
        return true;
    // Nothing else will ever read it.
    QFile::remove(tempFile.path());
    return false;
}

void WriteEncodingBitsTVX(QIODevice &stream, const TaggedText &text)
{
    const QByteArray mark = byteOrderMark(text.encoding);
    if (!mark.isEmpty() && stream.write(mark) != mark.size())
        throw IOException(stream.errorString(), EIO);
}

TextEncoding ReadEncodingBitsTVX(QIODevice &stream)
{
    if (!stream.seek(0))
        throw IOException(stream.errorString(), EIO);
    char head[4];
    const qint64 got = stream.read(head, sizeof head);
    if (got < 0)
        throw IOException(stream.errorString(), EIO);
    int sample[4] = {-1, -1, -1, -1};
    for (qint64 i = 0; i < got; ++i)
        sample[i] = quint8(head[i]);

    struct Found
    {
        TextEncoding encoding;
        qint64 position;
    };
    const Found found = [&]() -> Found {
        if (sample[0] == 0xFF && sample[1] == 0xFE && sample[2] == 0x00 && sample[3] == 0x00)
            return {TextEncoding::utf32LE(), 4};
        if (sample[0] == 0x00 && sample[1] == 0x00 && sample[2] == 0xFE && sample[3] == 0xFF)
            return {TextEncoding::utf32BE(), 4};
        if (sample[0] == 0xFF && sample[1] == 0xFE)
            return {TextEncoding::utf16LE(), 2};
        if (sample[0] == 0xFE && sample[1] == 0xFF)
            return {TextEncoding::utf16BE(), 2};
        if (sample[0] == 0xEF && sample[1] == 0xBB && sample[2] == 0xBF)
            return {TextEncoding::utf8(), 3};
        // No mark: a UTF-16 text whose first character is below U+0100.
        if (sample[0] == 0x00)
            return {TextEncoding::utf16BE(), 0};
        if (sample[1] == 0x00)
            return {TextEncoding::utf16LE(), 0};
        return {TextEncoding(), 0};
    }();
    if (!stream.seek(found.position))
        throw IOException(stream.errorString(), EIO);
    return found.encoding;
}

TaggedText ReadRemainderTVX(QIODevice &stream, const TextEncoding &encoding)
{
    const qint64 remaining = qMax<qint64>(0, stream.size() - stream.pos());
    QByteArray bytes(remaining, Qt::Uninitialized);
    // A large file's fresh buffer is faulted in from its end on a second
    // core while it is read into from the front.
    constexpr qint64 kWarmFrom = 8 * 1024 * 1024;
    std::optional<HeapWarmer> warmer;
    if (remaining >= kWarmFrom)
        warmer.emplace(bytes.data(), std::size_t(remaining));
    qint64 done = 0;
    while (done < remaining) {
        const qint64 got = stream.read(bytes.data() + done, remaining - done);
        if (got <= 0)
            throw IOException(stream.errorString(), EIO);
        done += got;
    }
    return {bytes, encoding};
}

bool ReadContentsSmartTVX(const FolderItem &file, TaggedText &text, const TextEncoding &encoding,
                          bool showMessageBox, bool normaliseLineEndings, bool makeUtf8)
{
    text = TaggedText();
    const QFileInfo info(file.path());
    if (file.isNull() || !info.isFile() || !info.isReadable()) {
        reportReadFailure(QStringLiteral("ReadContentsSmartTVX() failed as the file was not found or readable."),
                          showMessageBox);
        return false;
    }
    try {
        QFile stream(file.path());
        if (!stream.open(QIODevice::ReadOnly))
            throw IOException(stream.errorString(), EIO);
        const TextEncoding found = ReadEncodingBitsTVX(stream);
        text = ReadRemainderTVX(stream, found);
    } catch (const IOException &) {
        text = TaggedText();
        reportReadFailure(QStringLiteral("Please ensure you have adequate permissions to access this file."),
                          showMessageBox);
        return false;
    }
    if (!encoding.isNull() && text.encoding != encoding)
        text.encoding = encoding;
    if (normaliseLineEndings)
        text.bytes = normaliseLineEnds(std::exchange(text.bytes, {}), text.encoding);
    if (makeUtf8)
        text = utf8Text(std::move(text));
    return true;
}

} // namespace FolderItemExtension
