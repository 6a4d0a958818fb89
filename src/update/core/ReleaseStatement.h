// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What a release's signature vouches for: the package's file name, its
// version and the SHA-256 of its bytes. A signature over the package alone
// would let an older signed package pass for the new version, so the
// release key signs this statement instead. It is published beside the
// package with ".statement" appended to the package's address, and its raw
// 64-byte Ed25519 signature with ".statement.sig". Its exact text, every
// line ended by one LF and nothing else in the file:
//
//   Quillmarsh release statement
//   package: quillmarsh_1.2.0_amd64.deb
//   version: 1.2.0
//   sha256: <the 64 lower-case hex digits of the package's SHA-256>
struct ReleaseStatement
{
    // A longer file is no statement; nothing is read beyond this.
    static constexpr qsizetype kMaximumSize = 1024;

    // nullopt unless the text is exactly of the form above.
    static std::optional<ReleaseStatement> parse(const QByteArray &text);

    QString package;
    QString version;
    // The 32 raw bytes.
    QByteArray sha256;
};

// Release versions compared strictly: decimal numbers joined by points,
// nothing else, compared number by number, a missing number counting as 0
// (3.2 and 3.2.0 are the same version). The version check's lenient
// comparison reads any text as some version; a refusal must not.
namespace ReleaseVersion {

// -1, 0 or 1 as left is older than, the same as or newer than right;
// nullopt when either is not a version.
std::optional<int> compare(const QString &left, const QString &right);
bool isNewer(const QString &version, const QString &than);
// The running program's version, "major.minor.bug".
QString running();

} // namespace ReleaseVersion
