// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "merge/MessageDesign.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class EmailMessage;

// A record of the list with the names, address and extra values given (one
// value per extra field name of the list, in order), appended to the list
// with the next id.
QMContactEntryRef addContact(QMAddressList &list, const QString &first, const QString &last, const QString &company,
                             const QString &address, const QStringList &extraValues = {});

QMVariableListRef variableList(const QString &name, const QStringList &values, qint32 uid);

// What Python's email package (policy strict) reads from the message as the
// SMTP client would send it: {"error": ...} when it refuses the message,
// else its headers (decoded), addresses and part tree, as
// tests/support/parse_message.py writes them.
QJsonObject parseWithPython(const EmailMessage &message);
QJsonObject parseWireWithPython(const QByteArray &wire);

// The decoded value of the first header of that name in a parse result or
// in one of its parts.
QString parsedHeader(const QJsonObject &parsed, const QString &name);
