// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"
#include "model/QMVariableList.h"

#include <QByteArray>
#include <QString>

// What several groups of checks share: files in the process's private
// folder and the comparison of lists.
namespace FuzzChecks {

// A path in the private folder setUp() made; the file is not made.
QString scratchPath(const QString &name);
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray fileBytes(const QString &path);

// Empty when the lists hold the same name, fields and records (by value,
// records numbered from 1), else what differs.
QString sameRecords(const QMAddressList &a, const QMAddressList &b);
QString sameValues(const QMVariableList &a, const QMVariableList &b);

// Where two texts part, for the report of a failed check.
QString difference(const QString &got, const QString &expected);

} // namespace FuzzChecks
