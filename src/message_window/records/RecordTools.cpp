// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/records/RecordTools.h"

#include <QHash>
#include <QSet>

namespace RecordTools {

namespace {

const QString kDuplicateEMail = QStringLiteral("Duplicate E-Mail");
const QString kDuplicateName = QStringLiteral("Duplicate Name");
const QString kInvalidEMail = QStringLiteral("Invalid E-Mail");
const QString kFlagged = QStringLiteral("Flagged");

bool hasStatus(const QMContactEntry &record, const QString &status)
{
    return record.Status.compare(status, Qt::CaseInsensitive) == 0;
}

// Rewrites each record's address text part by part; true when a text
// changed.
template<typename Rewrite>
bool rewriteAddresses(QMAddressList &list, Rewrite rewrite)
{
    bool changed = false;
    // std::as_const keeps the loop from detaching the shared list. The records are still written
    // through their references, so the list itself is never copied.
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        QStringList parts = addressParts(record->EMailAddress);
        bool partChanged = false;
        for (QString &part : parts) {
            QString rewritten = rewrite(part);
            if (rewritten != part) {
                part = std::move(rewritten);
                partChanged = true;
            }
        }
        // Splitting at ";" and joining again with ";" gives back the same text, so a record with
        // no rewritten part is skipped. Joining it would change nothing.
        if (!partChanged)
            continue;
        const QString joined = parts.join(QLatin1Char(';'));
        // Letter case is all that may differ, and that is no change.
        if (joined.compare(record->EMailAddress, Qt::CaseInsensitive) != 0) {
            record->EMailAddress = joined;
            changed = true;
        }
    }
    return changed;
}

} // namespace

const QStringList &statusWords()
{
    static const QStringList words = {
        QStringLiteral("Ready"),          QStringLiteral("Authentication Failed"), QStringLiteral("Bounced"),
        QStringLiteral("Cancelled"),      QStringLiteral("Connection Error"),      QStringLiteral("Duplicate E-Mail"),
        QStringLiteral("Duplicate Name"), QStringLiteral("Flagged"),               QStringLiteral("Imported"),
        QStringLiteral("Invalid E-Mail"), QStringLiteral("Invalid Exchange"),      QStringLiteral("Protocol Error"),
        QStringLiteral("Relay Denied"),   QStringLiteral("Server Error"),          QStringLiteral("Sent"),
        QStringLiteral("Service Unavailable"), QStringLiteral("Timeout"),
    };
    return words;
}

// A linear search over ten tags, each compared as a whole string. So "FLAG" never matches
// "FLAG_SAMEEMAIL", and "flag" finds FlagByStatus.
Operation operationFor(const QString &tag)
{
    static const QList<std::pair<QString, Operation>> tags = {
        {QStringLiteral("CLEAN_SUBADDRESSING"), Operation::CleanSubAddressing},
        {QStringLiteral("CLEAN_WHITESPACE"), Operation::CleanWhitespace},
        {QStringLiteral("UNSUB_FILE"), Operation::FlagFromFile},
        {QStringLiteral("UNSUB_MAILBOX"), Operation::FlagFromMailbox},
        {QStringLiteral("FLAG_SAMEEMAIL"), Operation::FlagDuplicateEMails},
        {QStringLiteral("FLAG_SAMENAME"), Operation::FlagDuplicateNames},
        {QStringLiteral("FLAG_INVALIDEMAIL"), Operation::FlagInvalidEMails},
        {QStringLiteral("FLAG"), Operation::FlagByStatus},
        {QStringLiteral("SETFLAG"), Operation::FlagSelectionAs},
        {QStringLiteral("DELETE"), Operation::DeleteByStatus},
    };
    for (const auto &[text, operation] : tags) {
        if (tag.compare(text, Qt::CaseInsensitive) == 0)
            return operation;
    }
    return Operation::None;
}

QStringList addressParts(const QString &addresses)
{
    // QString::split on an empty text would give one empty part. This branch is why a record
    // without an address adds nothing to the duplicate counts and is not flagged as invalid.
    if (addresses.isEmpty())
        return {};
    return addresses.split(QLatin1Char(';'));
}

QString withoutSubAddress(const QString &part)
{
    // The address: what the angle brackets hold, or the whole part.
    qsizetype begin = 0;
    qsizetype end = part.size();
    const qsizetype open = Engine::addressOpening(part);
    if (open >= 0) {
        // Without a closing ">" after the opening, the whole part is treated as the address.
        const qsizetype close = part.indexOf(QLatin1Char('>'), open + 1);
        if (close >= 0) {
            begin = open + 1;
            end = close;
        }
    }
    const QStringView address = QStringView(part).sliced(begin, end - begin);
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // A part with no "@" in its address has no local part to shorten.
    if (at < 0)
        return part;
    const QStringView local = address.first(at);
    // A quoted local part ("a+b"@x.com, "a@b+c"@x.com) is the mailbox's name
    // as written: a "+" in it tags nothing, and its first "@" need not be
    // the one before the domain. Cut there, "a+b"@x.com became "a@x.com.
    if (local.contains(QLatin1Char('"')))
        return part;
    const qsizetype plus = local.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return part;
    return part.first(begin + plus) + part.sliced(begin + at);
}

bool cleanSubAddressing(QMAddressList &list)
{
    return rewriteAddresses(list, [](const QString &part) {
        // The "+" test only saves a call, since withoutSubAddress gives back unchanged any part
        // without a "+".
        return part.contains(QLatin1Char('+')) ? withoutSubAddress(part) : part;
    });
}

bool cleanWhitespace(QMAddressList &list)
{
    return rewriteAddresses(list, [](const QString &part) { return part.trimmed(); });
}

bool flagDuplicateEMails(QMAddressList &list)
{
    QHash<QString, qint32> counts;
    counts.reserve(list.Records.size());
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        for (const QString &part : addressParts(record->EMailAddress))
            ++counts[part.toCaseFolded()];
    }
    bool changed = false;
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        for (const QString &part : addressParts(record->EMailAddress)) {
            // One shared part is enough to flag the record. Any earlier status is overwritten.
            if (counts.value(part.toCaseFolded()) > 1) {
                record->Status = kDuplicateEMail;
                changed = true;
                break;
            }
        }
    }
    return changed;
}

bool flagDuplicateNames(QMAddressList &list, const Engine::NameChoice &choice)
{
    // The names are made once and kept for the marking pass.
    QStringList names;
    // names stays parallel to list.Records, so index i of the second pass names the same record as
    // in the first.
    names.reserve(list.Records.size());
    QHash<QString, qint32> counts;
    counts.reserve(list.Records.size());
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        QString name = Engine::ParseMessageAddress(record->EMailAddress, record->FirstName, record->LastName,
                                                   record->CompanyName, true, choice)
                           .toCaseFolded();
        // An empty name is neither counted nor flagged, so records without any name never become
        // duplicates of each other.
        if (!name.isEmpty())
            ++counts[name];
        names.append(std::move(name));
    }
    bool changed = false;
    for (qsizetype i = 0; i < list.Records.size(); ++i) {
        if (!names.at(i).isEmpty() && counts.value(names.at(i)) > 1) {
            list.Records.at(i)->Status = kDuplicateName;
            changed = true;
        }
    }
    return changed;
}

bool flagInvalidEMails(QMAddressList &list)
{
    // The pattern is converted once and used for every part of every record.
    const QString pattern = QString::fromUtf16(Engine::kEMailAddressPattern);
    bool changed = false;
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        for (const QString &part : addressParts(record->EMailAddress)) {
            if (part.isEmpty() || !Engine::HasRegExMatch(pattern, part)) {
                record->Status = kInvalidEMail;
                changed = true;
                break;
            }
        }
    }
    return changed;
}

bool flagByStatus(QMAddressList &list, const QString &status)
{
    bool changed = false;
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        if (hasStatus(*record, status)) {
            // A record whose status is already "Flagged" still matches "Flagged", and it counts as
            // a change even though its status stays the same.
            record->Status = kFlagged;
            changed = true;
        }
    }
    return changed;
}

bool flagSelectionAs(QMAddressList &list, const QList<qint32> &recordIds, const QString &status)
{
    if (recordIds.isEmpty())
        return false;
    // From the last record to the first, so the first of equal identifiers
    // is the one found.
    QHash<qint32, qsizetype> positions;
    positions.reserve(list.Records.size());
    // Going backwards, each insert overwrites the position kept for an equal identifier, so the
    // lowest index wins.
    for (qsizetype i = list.Records.size() - 1; i >= 0; --i)
        positions.insert(list.Records.at(i)->UniqueID, i);
    bool changed = false;
    // An identifier listed twice sets the same record twice. Only one record per identifier is
    // changed, even when several share it.
    for (qint32 id : recordIds) {
        const auto found = positions.constFind(id);
        if (found == positions.cend())
            continue;
        // The status is stored as given; nothing checks it against statusWords().
        list.Records.at(*found)->Status = status;
        changed = true;
    }
    return changed;
}

bool deleteByStatus(QMAddressList &list, const QString &status)
{
    // removeIf answers how many records it removed, so true means at least one went.
    return list.Records.removeIf([&status](const QMContactEntryRef &record) { return hasStatus(*record, status); })
           > 0;
}

qsizetype deleteRecords(QMAddressList &list, const QList<qint32> &recordIds)
{
    // The set gives a constant-time lookup per record and folds repeated identifiers into one.
    // Unlike flagSelectionAs, every record carrying a listed identifier is removed.
    const QSet<qint32> ids(recordIds.cbegin(), recordIds.cend());
    return list.Records.removeIf([&ids](const QMContactEntryRef &record) { return ids.contains(record->UniqueID); });
}

qsizetype deleteRecords(QMVariableList &list, const QList<qint32> &valueIds)
{
    const QSet<qint32> ids(valueIds.cbegin(), valueIds.cend());
    return list.Records.removeIf([&ids](const QMVariableRef &value) { return ids.contains(value->UniqueID); });
}

} // namespace RecordTools
