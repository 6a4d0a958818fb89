// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_window/document/MessageDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// An address list with one record per address text (status "Ready" unless
// given), ids 1, 2, 3 ...
QMAddressListRef makeAddressList(const QString &name, const QStringList &addresses, const QStringList &statuses = {});

StyleRun makeStyle(const QString &font, float size, const QColor &colour = QColor(0, 0, 0), bool bold = false,
                   bool italic = false, bool underline = false);

// The child element names of the first element reached by the path of
// element names from the document's root element.
QStringList childNames(const QByteArray &xml, const QStringList &path);

bool writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);
