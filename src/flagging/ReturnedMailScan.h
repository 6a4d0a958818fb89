// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The scan behind "Choose File..." of the flag-from-file sheet: a text file
// of saved returned mail is read whole, decoded as quoted-printable and read
// line by line, once for server responses ("Diagnostic-Code:" and "Remote
// host said:" lines), sorted into reasons and counted, and once for
// addresses, collected unless they hold an ignore string.
namespace ReturnedMailScan {

struct Reason
{
    QString text;
    qint32 count = 0;

    bool operator==(const Reason &other) const = default;
};

struct Result
{
    // In the order of first appearance; letter case ignored, each spelled as
    // first met.
    QList<Reason> reasons;
    QStringList addresses;
};

// The file's bytes decoded as quoted-printable over the whole text, by the
// mail layer's decoder as any message body is, then read as UTF-8 when they
// are valid UTF-8, else as Windows-1252, which reads any byte.
QString decodedText(const QByteArray &bytes);

// The ignore strings, one per line of the box's text. Empty entries stay in
// the list but match nothing.
QStringList ignoreEntries(const QString &ignoreText);

// The reason a line gives, or the empty text when it is no server response.
QString reasonOf(const QString &line);

// Scans text whose lines end in LF.
Result scanText(const QString &text, const QStringList &ignores);
// Reads the file (its byte-order mark, else its bytes by looks, into UTF-8,
// line ends made LF) and scans it. nullopt when it cannot be read: the read
// service has logged its words, which go to failure when given, for the
// window to show.
std::optional<Result> scanFile(const FolderItem &file, const QString &ignoreText, Failure *failure = nullptr);

// The two count labels: "1 Found Postmaster Response", "n Found Postmaster
// Responses", "1 Found E-Mail Address", "n Found E-Mail Addresses".
QString foundResponsesLabel(qsizetype rows);
QString foundEMailsLabel(qsizetype rows);

// The reason list's row comparison: when one of the two texts is a number,
// the greater number sorts first (so in the Count column 10 comes before 9
// in ascending order), the value of a text being the number at its start.
// nullopt leaves the pair to the list's own comparison.
std::optional<int> compareRows(const QString &first, const QString &second);

} // namespace ReturnedMailScan
