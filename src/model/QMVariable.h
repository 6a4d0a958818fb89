// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QMVariable;
using QMVariableRef = std::shared_ptr<QMVariable>;

// One value of a variable list.
class QMVariable
{
public:
    // What a VARIABLE placeholder naming the list is replaced with.
    QString Value;
    // Given by the list when the value is created or loaded; the row tag of
    // the value table. Not stored.
    qint32 UniqueID = 0;

    // An independent copy with the same id, for the value editor.
    QMVariableRef DuplicateMe() const { return std::make_shared<QMVariable>(*this); }
};
