// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"

#include <QList>
#include <QString>

#include <utility>

using FieldValues = QList<std::pair<QString, QString>>;

// A record made for the list (not added to it) with the given texts; the
// values are stored under their names after the list's empty ones.
QMContactEntryRef makeContact(const QMAddressList &list, const QString &first, const QString &last,
                              const QString &company, const QString &address, const QString &status,
                              const FieldValues &values = {});
