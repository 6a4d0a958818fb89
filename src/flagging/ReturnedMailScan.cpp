// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/ReturnedMailScan.h"

#include "files/TextFiles.h"
#include "flagging/AddressSearch.h"
#include "platform/mail/TransferEncoding.h"
#include "platform/text/LineEnds.h"

#include <QHash>
#include <QSet>

#include <array>
#include <cmath>

namespace ReturnedMailScan {

namespace {

// One reason and the keywords that lead to it; each keyword is tested as a case-insensitive
// substring of a response's value.
struct ReasonGroup
{
    const char *reason;
    std::initializer_list<const char *> keywords;
};

// Tested in this order; the first group with a keyword inside the value
// gives the reason. Keywords hit inside longer words too ("successfully"
// holds "full"), as they always have.
const std::array<ReasonGroup, 5> &reasonGroups()
{
    // The first group wins, so a value holding both "unknown" and "quota" is counted as "no user
    // at that address".
    static const std::array<ReasonGroup, 5> groups{{
        {"no user at that address",
         {"unknown", "no mailbox", "invalid", "no such", "illegal", "rejected", "recipient unknown", "not a valid",
          "not available", "does not exist", "no valid", "nonexistent", "unavailable", "not known",
          "not our customer", "not a known", "expired", "unrouteable", "not found", "discontinued", "disabled",
          "this user doesn't have a"}},
        {"mailbox full", {"quota", "exceeded", "full"}},
        {"spam", {"spam", "dnsbl", "bulk", "unsolicited"}},
        {"blocked", {"blocked", "denied"}},
        {"suspended", {"suspended", "idle", "inactivity"}},
    }};
    return groups;
}

bool isResponseKey(QStringView key)
{
    // The text before the first colon must equal one of these two, ignoring case, with nothing
    // trimmed: a line starting " Diagnostic-Code:" is no response.
    return key.compare(QLatin1String("Diagnostic-Code"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("Remote host said"), Qt::CaseInsensitive) == 0;
}

bool isIgnored(const QString &address, const QStringList &ignores)
{
    for (const QString &entry : ignores) {
        // Empty entries are skipped because an empty string is contained in every address and
        // would ignore them all; a blank line in the box gives one.
        if (!entry.isEmpty() && address.contains(entry, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A number as the list's own comparison reads one: optional blanks and sign,
// digits with an optional fraction, an optional exponent. Gives the length
// of the number at the start of the text (0 when none) and its value.
qsizetype numberAtStart(QStringView text, double *value)
{
    // For " -1.5e3x" the blank is skipped and the sign kept, 1 and 5 count as two digits, e3
    // completes the exponent and the end returned is the index of x; the text read from the sign
    // on gives -1500.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const qsizetype signStart = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - from;
    };
    qsizetype count = digits();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        count += digits();
    }
    // Neither whole nor fractional digits, as in "." or "-" alone: no number.
    if (count == 0) {
        *value = 0;
        return 0;
    }
    qsizetype end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        // An exponent without digits is left out, so in "2e" the end stays right after 2.
        if (digits() > 0)
            end = i;
    }
    *value = text.sliced(signStart, end - signStart).toDouble();
    if (!std::isfinite(*value))
        *value = 0;
    return end;
}

bool isNumeric(QStringView text)
{
    double value = 0;
    qsizetype end = numberAtStart(text, &value);
    if (end == 0)
        return false;
    // Trailing blanks are allowed, so "12 " is numeric but "12a" is not.
    while (end < text.size() && text[end] == u' ')
        ++end;
    return end == text.size();
}

} // namespace

QString decodedText(const QByteArray &bytes)
{
    const QByteArray decoded = TransferEncoding::decodeQuotedPrintable(bytes);
    if (QByteArrayView(decoded).isValidUtf8())
        return QString::fromUtf8(decoded);
    return TextEncoding::fromName(QStringLiteral("windows-1252")).decodeLenient(decoded);
}

QStringList ignoreEntries(const QString &ignoreText)
{
    QString text = ignoreText;
    // Lone CRs and CRLFs become LF first, so no entry keeps a CR at its end that no address would
    // contain.
    LineEnds::makeLf(text, LineEnds::LoneCr::MakeLf);
    return text.split(u'\n');
}

QString reasonOf(const QString &line)
{
    const qsizetype colon = line.indexOf(u':');
    // "Diagnostic-Code: smtp; 550 user unknown" splits at its first colon into the key
    // Diagnostic-Code and a value in which "unknown" picks the first group.
    if (colon < 0 || !isResponseKey(QStringView(line).first(colon)))
        return QString();
    const QStringView value = QStringView(line).sliced(colon + 1);
    for (const ReasonGroup &group : reasonGroups()) {
        for (const char *keyword : group.keywords) {
            if (value.contains(QLatin1String(keyword), Qt::CaseInsensitive))
                return QString::fromLatin1(group.reason);
        }
    }
    // A response no keyword sorts becomes a reason of its own, the whole line as written, so
    // identical lines are counted together.
    return line;
}

Result scanText(const QString &text, const QStringList &ignores)
{
    Result result;
    // Maps each reason in lower case to its row in result.reasons, so reasons differing only in
    // case share one row and one count.
    QHash<QString, qsizetype> reasonRows;
    QSet<QString> collected;
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        const QString lineText = line.toString();
        const QString reason = reasonOf(lineText);
        if (!reason.isEmpty()) {
            const QString key = reason.toLower();
            const auto row = reasonRows.constFind(key);
            if (row == reasonRows.cend()) {
                reasonRows.insert(key, result.reasons.size());
                result.reasons.append({reason, 1});
            } else {
                ++result.reasons[*row].count;
            }
        }
        // Every line is searched for addresses, response lines included; the ignore test comes
        // before the duplicate check, and a kept address is spelled as first met.
        for (const QString &address : AddressSearch::fileScanAddresses(line)) {
            if (isIgnored(address, ignores))
                continue;
            const QString key = address.toLower();
            if (collected.contains(key))
                continue;
            collected.insert(key);
            result.addresses.append(address);
        }
    }
    return result;
}

std::optional<Result> scanFile(const FolderItem &file, const QString &ignoreText, Failure *failure)
{
    const QStringList ignores = ignoreEntries(ignoreText);
    TaggedText text;
    Failure unread = FolderItemExtension::ReadContentsSmartTVX(file, text, TextEncoding(), true, true);
    // failure is written whether or not the read failed, so a caller that passes one always sees
    // the read's outcome.
    if (failure)
        *failure = unread;
    if (unread.failed())
        return std::nullopt;
    return scanText(decodedText(text.bytes), ignores);
}

QString foundResponsesLabel(qsizetype rows)
{
    // Only 1 takes the singular; 0 gives "0 Found Postmaster Responses".
    return rows == 1 ? QStringLiteral("1 Found Postmaster Response")
                     : QString::number(rows) + QStringLiteral(" Found Postmaster Responses");
}

QString foundEMailsLabel(qsizetype rows)
{
    return rows == 1 ? QStringLiteral("1 Found E-Mail Address")
                     : QString::number(rows) + QStringLiteral(" Found E-Mail Addresses");
}

std::optional<int> compareRows(const QString &first, const QString &second)
{
    // The list decides only when neither text is numeric; "3" against "abc" compares 3 with 0, abc
    // having no number at its start, and returns -1, so 3 comes first.
    if (!isNumeric(first) && !isNumeric(second))
        return std::nullopt;
    double a = 0;
    double b = 0;
    numberAtStart(first, &a);
    numberAtStart(second, &b);
    if (a > b)
        return -1;
    if (a < b)
        return 1;
    return 0;
}

} // namespace ReturnedMailScan
