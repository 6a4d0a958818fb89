// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Small file chores of the file-service tests.
namespace FileTest {

// Creates or replaces the file at path with content.
bool writeFile(const QString &path, const QByteArray &content = QByteArray());
// The file's content, or "<unreadable>".
QByteArray readFile(const QString &path);

} // namespace FileTest
