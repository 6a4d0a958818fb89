// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail_helper.h"

#include "platform/mail/EmailMessage.h"
#include "platform/mail/MessageWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

// Extra values pair with the list's extra field names by index. The loop stops at the shorter of
// the two lists, so surplus values are dropped and fields without a value stay unset. The id is
// taken from the list before the record is appended.
QMContactEntryRef addContact(QMAddressList &list, const QString &first, const QString &last, const QString &company,
                             const QString &address, const QStringList &extraValues)
{
    auto contact = std::make_shared<QMContactEntry>(list);
    contact->FirstName = first;
    contact->LastName = last;
    contact->CompanyName = company;
    contact->EMailAddress = address;
    for (qsizetype i = 0; i < extraValues.size() && i < list.ExtraFieldNames.size(); ++i)
        contact->ExtraFieldValues.insert(list.ExtraFieldNames.at(i), extraValues.at(i));
    contact->UniqueID = list.ReturnNewRecordUID();
    list.Records.append(contact);
    return contact;
}

// Each value becomes one variable, with ids from the new list's own counter in value order. uid
// becomes the list's id.
QMVariableListRef variableList(const QString &name, const QStringList &values, qint32 uid)
{
    auto list = std::make_shared<QMVariableList>();
    list->Name = name;
    list->UniqueID = uid;
    for (const QString &value : values) {
        auto variable = std::make_shared<QMVariable>();
        variable->Value = value;
        variable->UniqueID = list->ReturnNewRecordUID();
        list->Records.append(variable);
    }
    return list;
}

// Writes the bytes to a temporary file and runs the parse script on it. A failed write, a run over
// 60 seconds or a nonzero exit each give an object whose only key is error; after a run, that key
// holds the script's error output.
QJsonObject parseWireWithPython(const QByteArray &wire)
{
    QTemporaryFile file;
    if (!file.open() || file.write(wire) != wire.size() || !file.flush())
        return {{QStringLiteral("error"), QStringLiteral("the message could not be written")}};
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QM_TEST_SUPPORT_DIR "/parse_message.py"), file.fileName()});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(python.readAllStandardError())}};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QJsonObject parseWithPython(const EmailMessage &message)
{
    return parseWireWithPython(MessageWriter::write(message).content);
}

// Searches only the headers array of the object given, whose items are name and value pairs. Names
// match case-insensitively, the first match wins, and an empty string means no match.
QString parsedHeader(const QJsonObject &parsed, const QString &name)
{
    for (const QJsonValue &header : parsed.value(QStringLiteral("headers")).toArray()) {
        const QJsonArray pair = header.toArray();
        if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.at(1).toString();
    }
    return {};
}
