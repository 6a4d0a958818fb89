// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFiles.h"

#include "core/UniversalExtension.h"
#include "platform/filesystem/FileErrors.h"
#include "platform/filesystem/FilePaths.h"
#include "platform/filesystem/PosixFiles.h"
#include "platform/filesystem/TempFiles.h"
#include "platform/system/FWErrors.h"
#include "platform/text/ByteOrderMark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

const QString EOL = QStringLiteral("\n");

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

Failure readFailure(const QString &reason)
{
    Failure failure(QLatin1String("The chosen file cannot be read.") + EOL + EOL + reason);
    failure.log();
    return failure;
}

Failure unreadableFile(const FolderItem &file)
{
    const QFileInfo info(file.path());
    if (!file.isNull() && info.isFile() && info.isReadable())
        return {};
    return readFailure(QStringLiteral("ReadContentsSmartTVX() failed as the file was not found or readable."));
}

Failure failureWhileRead()
{
    return readFailure(QStringLiteral("Please ensure you have adequate permissions to access this file."));
}

// Opens the file into stream and reads past its byte-order mark: found is
// the encoding the mark names. A failure is told in the words of a read.
Failure openPastMark(const FolderItem &file, QFile &stream, TextEncoding &found)
{
    if (Failure unreadable = unreadableFile(file); unreadable.failed())
        return unreadable;
    stream.setFileName(file.path());
    try {
        if (!stream.open(QIODevice::ReadOnly))
            throw IOException(stream.errorString(), EIO);
        found = FolderItemExtension::ReadEncodingBitsTVX(stream);
    } catch (const IOException &) {
        stream.close();
        return failureWhileRead();
    }
    return {};
}

} // namespace

namespace FolderItemExtension {

QByteArray byteOrderMark(const TextEncoding &encoding)
{
    return ByteOrderMark::forEncoding(encoding);
}

Failure SaveInfoToFileTVX(const FolderItem &target, const TaggedText &text)
{
    int tempFailure = 0;
    FolderItem tempFile = GetTempFolderItemTVX(false, QString(), FolderItem(), &tempFailure);
    if (tempFile.isNull()) {
        // A missing temporary folder is the program's fault to report; a
        // full or read-only one is told as it is.
        const bool missing = tempFailure == 0 || tempFailure == ENOENT || tempFailure == ENOTDIR;
        if (missing) {
            return Failure(QLatin1String("Failed to save out file content as the temporary folder could not be found.")
                           + EOL + EOL + QLatin1String("Please report this error to us."));
        }
        return Failure(QLatin1String("Failed to save out file content as no temporary file could be made.") + EOL + EOL
                       + FileErrorText(tempFailure) + EOL + EOL + UnixPathTVX(FolderItem(QDir::tempPath()), false));
    }
    const int failure = PosixFiles::writeWholeFile(tempFile.path(), byteOrderMark(text.encoding) + text.bytes);
    if (failure != 0) {
        QFile::remove(tempFile.path());
        return Failure(QLatin1String("There was en error writing to the destination file.") + EOL + EOL
                       + QLatin1String("Error Number: ") + QString::number(failure) + EOL
                       + QLatin1String("Error Message: ") + qt_error_string(failure));
    }
    FolderItem destination = target;
    Failure applied = ApplyTempFile(tempFile, destination);
    // Nothing else will ever read it.
    if (applied.failed())
        QFile::remove(tempFile.path());
    return applied;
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
    char head[ByteOrderMark::kHeadBytes];
    const qint64 got = stream.read(head, sizeof head);
    if (got < 0)
        throw IOException(stream.errorString(), EIO);
    const ByteOrderMark::Recognised found = ByteOrderMark::recognise(QByteArrayView(head, got));
    if (!stream.seek(found.size))
        throw IOException(stream.errorString(), EIO);
    return found.encoding;
}

TaggedText ReadRemainderTVX(QIODevice &stream, const TextEncoding &encoding)
{
    const qint64 remaining = qMax<qint64>(0, stream.size() - stream.pos());
    QByteArray bytes(remaining, Qt::Uninitialized);
    qint64 done = 0;
    while (done < remaining) {
        const qint64 got = stream.read(bytes.data() + done, remaining - done);
        if (got <= 0)
            throw IOException(stream.errorString(), EIO);
        done += got;
    }
    return {bytes, encoding};
}

Failure ReadContentsSmartTVX(const FolderItem &file, TaggedText &text, const TextEncoding &encoding,
                             bool normaliseLineEndings, bool makeUtf8)
{
    text = TaggedText();
    QFile stream;
    TextEncoding found;
    if (Failure failure = openPastMark(file, stream, found); failure.failed())
        return failure;
    try {
        text = ReadRemainderTVX(stream, found);
    } catch (const IOException &) {
        text = TaggedText();
        return failureWhileRead();
    }
    if (!encoding.isNull() && text.encoding != encoding)
        text.encoding = encoding;
    if (normaliseLineEndings)
        text.bytes = normaliseLineEnds(std::exchange(text.bytes, {}), text.encoding);
    if (makeUtf8)
        text = utf8Text(std::move(text));
    return {};
}

Failure TextFilePieces::open(const FolderItem &file, const TextEncoding &encoding)
{
    TextEncoding found;
    if (Failure failure = openPastMark(file, m_file, found); failure.failed())
        return failure;
    m_encoding = encoding.isNull() ? found : encoding;
    m_atEnd = m_file.atEnd();
    return {};
}

Failure TextFilePieces::readMore(QByteArray &buffer, qint64 bytes)
{
    const qsizetype before = buffer.size();
    buffer.resize(before + bytes);
    qint64 done = 0;
    while (done < bytes) {
        const qint64 got = m_file.read(buffer.data() + before + done, bytes - done);
        if (got < 0) {
            buffer.resize(before);
            return failureWhileRead();
        }
        if (got == 0)
            break;
        done += got;
    }
    buffer.resize(before + done);
    m_atEnd = done < bytes || m_file.atEnd();
    return {};
}

} // namespace FolderItemExtension
