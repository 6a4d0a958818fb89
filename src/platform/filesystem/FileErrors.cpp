// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystem/FileErrors.h"

#include <QLocale>

#include <cerrno>
#include <cmath>

namespace {

struct ErrorText
{
    int code;
    const char *title;
    const char *explanation;
};

// The texts users see after a failed file operation, exactly as they have
// always read.
constexpr ErrorText kErrorTexts[] = {
    {-5000, "Access denied (-5000).", "The current user does not have the applicable permissions to the file."},
    {-33, "Directory is full (Code -33).", "The destination directory was full."},
    {-34, "No space left on disk (Code -34).", "The destination disk was full."},
    {100, "DestDoesNotExistError (Code 100).", "Destination does not exist. CopyFileTo or MoveFileTo."},
    {101, "FileNotFound (Code 101).", "The file was not found."},
    {102, "AccessDenied (Code 102).", "Access was denied."},
    {103, "NotEnoughMemory (Code 103).", "The system has run out of available memory."},
    {104, "FileInUse (Code 104).", "The file is in use."},
    {105, "InvalidName (Code 105).", "Invalid name specified."},
};

// Failures the file item has no code of its own for, by errno, under the
// code FrameworkErrorCodeFromErrno gives them.
struct SystemErrorText
{
    int errnoValue;
    const char *title;
    const char *explanation;
};

constexpr SystemErrorText kSystemErrorTexts[] = {
    {EROFS, "Read-only file system (Code %1).", "The destination disk or folder can only be read, not written to."},
    {EFBIG, "File too large (Code %1).",
     "The file would be larger than this system allows (a limit on file sizes, or the disk's own limit)."},
    {EIO, "Input/output error (Code %1).", "The disk could not be read or written."},
    {EISDIR, "Is a folder (Code %1).", "A folder is in the way of the file."},
    {ENOTDIR, "Not a folder (Code %1).", "A part of the path is a file, not a folder."},
};

const ErrorText *errorTextFor(int code)
{
    for (const ErrorText &text : kErrorTexts) {
        if (text.code == code)
            return &text;
    }
    return nullptr;
}

struct SizeUnit
{
    int steps;    // divisions by the base
    bool binary;  // base 1,024 rather than 1,000
    int decimals; // digits after the decimal mark
    const char *name;
};

constexpr SizeUnit kBytes{0, false, 0, "byte"};
constexpr SizeUnit kDecimalUnits[] = {
    kBytes, {1, false, 0, "KB"}, {2, false, 1, "MB"}, {3, false, 1, "GB"}, {4, false, 1, "TB"}};
constexpr SizeUnit kBinaryUnits[] = {
    kBytes, {1, true, 0, "KiB"}, {2, true, 1, "MiB"}, {3, true, 1, "GiB"}, {4, true, 1, "TiB"}};

// The largest unit whose size the value reaches.
SizeUnit unitBySize(double value, const SizeUnit (&units)[5], double base)
{
    int index = 0;
    double threshold = base;
    while (index < 4 && value >= threshold) {
        ++index;
        threshold *= base;
    }
    return units[index];
}

bool unitForMode(int mode, double value, SizeUnit &unit)
{
    switch (mode) {
    case 0:
        unit = unitBySize(value, kDecimalUnits, 1000.0);
        return true;
    case -1:
        unit = unitBySize(value, kBinaryUnits, 1024.0);
        return true;
    case 1:
    case 2:
    case 4:
    case 6:
    case 8:
        unit = kDecimalUnits[mode / 2];
        return true;
    case 3:
    case 5:
    case 7:
    case 9:
        unit = kBinaryUnits[(mode - 1) / 2];
        return true;
    default:
        return false;
    }
}

} // namespace

namespace FolderItemExtension {

QString RetrieveFolderItemErrMsg(int errorCode, bool firstLineOnly)
{
    const ErrorText *text = errorTextFor(errorCode);
    if (!text)
        return QStringLiteral("Unknown File System Error (Code %1).").arg(errorCode);
    const QString title = QString::fromLatin1(text->title);
    if (firstLineOnly)
        return title;
    return title + QStringLiteral("\n\n") + QString::fromLatin1(text->explanation);
}

int FrameworkErrorCodeFromErrno(int errnoValue)
{
    switch (errnoValue) {
    case 0:
        return 0;
    case EACCES:
    case EPERM:
        return 102;
    case ENOENT:
        return 101;
    case ENOSPC:
    case EDQUOT:
        return -34;
    case EMLINK:
        return -33;
    case EBUSY:
    case ETXTBSY:
        return 104;
    case ENAMETOOLONG:
    case EINVAL:
        return 105;
    case ENOMEM:
        return 103;
    default:
        // Should the negated errno happen to be a code with a text of its
        // own, the plain errno is reported so no text names the wrong error.
        return errorTextFor(-errnoValue) ? errnoValue : -errnoValue;
    }
}

QString FileErrorText(int errnoValue)
{
    const int code = FrameworkErrorCodeFromErrno(errnoValue);
    if (errorTextFor(code))
        return RetrieveFolderItemErrMsg(code, false);
    for (const SystemErrorText &text : kSystemErrorTexts) {
        if (text.errnoValue == errnoValue)
            return QString::fromLatin1(text.title).arg(code) + QStringLiteral("\n\n")
                + QString::fromLatin1(text.explanation);
    }
    // The system's own words for the rest, in the user's language.
    return RetrieveFolderItemErrMsg(code, false) + QStringLiteral("\n\n") + qt_error_string(errnoValue);
}

QString FormatFileSize(double byteCount, int mode, bool keepDecimal)
{
    if (byteCount == -1 || !std::isfinite(byteCount))
        return QStringLiteral("--");
    const double value = std::abs(byteCount);
    SizeUnit unit;
    if (!unitForMode(mode, value, unit))
        return QString();

    double scaled = value;
    for (int step = 0; step < unit.steps; ++step)
        scaled /= unit.binary ? 1024.0 : 1000.0;

    // Sizes are always shown with thousands grouping, even in a locale that
    // leaves it off by default.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString number = locale.toString(scaled, 'f', unit.decimals);

    // The decimal is trimmed at the locale's own decimal mark, never at a
    // grouping mark, so "1.234 KB" in a German locale stays 1,234 kilobytes.
    const QString decimalPoint = locale.decimalPoint();
    const qsizetype decimalAt = unit.decimals > 0 ? number.lastIndexOf(decimalPoint) : -1;
    if (decimalAt >= 0) {
        if (!keepDecimal)
            number.truncate(decimalAt);
        else if (number.endsWith(decimalPoint + locale.zeroDigit()))
            number.truncate(decimalAt);
    }

    QString text = number + QLatin1Char(' ') + QLatin1String(unit.name);
    if (unit.steps == 0 && value != 1)
        text += QLatin1Char('s');
    return text;
}

} // namespace FolderItemExtension
