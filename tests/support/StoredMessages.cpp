// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StoredMessages.h"

#include "support/PythonPeer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Invalid JSON, or JSON whose top level is not an object, gives an empty object, so later lookups
// find empty values.
QJsonObject readJson(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, and so an empty object in readJson.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString StoredMessage::recipient() const
{
    // The first address of the envelope's "to" array, or an empty string when there is none.
    return envelope.value(QStringLiteral("to")).toArray().at(0).toString();
}

QString StoredMessage::header(const QString &name) const
{
    // Headers are [name, value] pairs. The first pair whose name matches regardless of case wins,
    // so "subject" finds "Subject".
    for (const QJsonValue &field : parsed.value(QStringLiteral("headers")).toArray()) {
        if (field.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return field.toArray().at(1).toString();
    }
    return {};
}

QStringList StoredMessage::alternativeTexts() const
{
    // Only a multipart/mixed top level is read. The content of each part under its first child is
    // returned in order, and any other type gives an empty list.
    const QJsonObject mixed = parsed.value(QStringLiteral("structure")).toObject();
    if (mixed.value(QStringLiteral("type")).toString() != QStringLiteral("multipart/mixed"))
        return {};
    const QJsonObject alternative = mixed.value(QStringLiteral("children")).toArray().at(0).toObject();
    QStringList texts;
    for (const QJsonValue &part : alternative.value(QStringLiteral("children")).toArray())
        texts.append(part.toObject().value(QStringLiteral("content")).toString());
    return texts;
}

QList<StoredMessage> storedMessages(const QString &folder)
{
    QList<StoredMessage> stored;
    // Numbering starts at 1 and stops at the first missing number, so 1.eml, 2.eml and 4.eml give
    // two messages. Each pairs its .json envelope with the .eml as parse_message.py parses it.
    for (int n = 1; QFile::exists(QStringLiteral("%1/%2.eml").arg(folder).arg(n)); ++n) {
        const QString base = QStringLiteral("%1/%2").arg(folder).arg(n);
        stored.append({readJson(readFile(base + QStringLiteral(".json"))),
                       readJson(runPython({QStringLiteral(QM_TEST_SUPPORT_DIR "/parse_message.py"),
                                           base + QStringLiteral(".eml")}))});
    }
    return stored;
}

QStringList storedRecipients(const QString &folder)
{
    QStringList recipients;
    // Counted by .json files, with no Python run, so each parsed part is left empty.
    for (int n = 1; QFile::exists(QStringLiteral("%1/%2.json").arg(folder).arg(n)); ++n) {
        const StoredMessage stored{readJson(readFile(QStringLiteral("%1/%2.json").arg(folder).arg(n))), {}};
        recipients.append(stored.recipient());
    }
    return recipients;
}

QSet<QString> recipientsOf(const QList<StoredMessage> &stored, QString &repeated)
{
    QSet<QString> seen;
    repeated.clear();
    for (const StoredMessage &message : stored) {
        const QString address = message.recipient();
        // repeated holds the first address seen twice. The set holds each address once, so a set
        // smaller than stored shows a repeat.
        if (seen.contains(address) && repeated.isEmpty())
            repeated = address;
        seen.insert(address);
    }
    return seen;
}
