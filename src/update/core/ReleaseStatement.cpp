// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/ReleaseStatement.h"

#include "core/AppInfo.h"

#include <QRegularExpression>

namespace {

// Up to nine digits a number, so every number fits an int.
const QString kVersionPattern = QStringLiteral("[0-9]{1,9}(?:\\.[0-9]{1,9}){0,7}");

// The anchored pattern allows 1 to 8 point-separated numbers of 1 to 9 digits each, so toInt never
// overflows: "3.2.0" gives {3, 2, 0}, while "3." and "v3" give nullopt.
std::optional<QList<qint32>> versionNumbers(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(kVersionPattern));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    QList<qint32> numbers;
    for (const QString &part : text.split(QLatin1Char('.')))
        numbers.append(part.toInt());
    return numbers;
}

} // namespace

std::optional<ReleaseStatement> ReleaseStatement::parse(const QByteArray &text)
{
    // The size is checked on the raw bytes, before any decoding.
    if (text.size() > kMaximumSize)
        return std::nullopt;
    const QString decoded = QString::fromUtf8(text);
    // Invalid UTF-8 would come back changed.
    if (decoded.toUtf8() != text)
        return std::nullopt;
    // \A and \z pin the whole text, so a missing final LF or an extra line fails; the package name
    // may hold no slash or control character, and the hash must be lower-case hex.
    static const QRegularExpression pattern(
        QStringLiteral("\\AQuillmarsh release statement\\n"
                       "package: ([^/\\x{0}-\\x{1f}\\x{7f}]+)\\n"
                       "version: (")
        + kVersionPattern
        + QStringLiteral(")\\n"
                         "sha256: ([0-9a-f]{64})\\n\\z"));
    const QRegularExpressionMatch match = pattern.match(decoded);
    if (!match.hasMatch())
        return std::nullopt;
    // Decoding 64 hex digits yields the 32 raw bytes.
    return ReleaseStatement{match.captured(1), match.captured(2), QByteArray::fromHex(match.captured(3).toLatin1())};
}

namespace ReleaseVersion {

std::optional<int> compare(const QString &left, const QString &right)
{
    const std::optional<QList<qint32>> l = versionNumbers(left);
    const std::optional<QList<qint32>> r = versionNumbers(right);
    if (!l || !r)
        return std::nullopt;
    // value(i) reads a missing number as 0: comparing 3.2 with 3.2.1 compares 0 with 1 at i = 2
    // and returns -1.
    for (qsizetype i = 0; i < std::max(l->size(), r->size()); ++i) {
        const qint32 a = l->value(i);
        const qint32 b = r->value(i);
        if (a != b)
            return a > b ? 1 : -1;
    }
    return 0;
}

bool isNewer(const QString &version, const QString &than)
{
    // nullopt, where either side is not a version, is never 1, so unparsable text is never newer.
    return compare(version, than) == 1;
}

QString running()
{
    // Major 2, minor 5 and bug 1 give "2.5.1".
    return QStringLiteral("%1.%2.%3")
        .arg(AppInfo::MajorVersion())
        .arg(AppInfo::MinorVersion())
        .arg(AppInfo::BugVersion());
}

} // namespace ReleaseVersion
