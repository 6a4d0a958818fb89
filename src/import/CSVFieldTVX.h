// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One field of the CSV reader's current record, as a value of its own.
class CSVFieldTVX
{
public:
    explicit CSVFieldTVX(const QString &value = QString()) : myValue(value) {}

    QString StringValue() const { return myValue; }
    void setStringValue(const QString &value) { myValue = value; }

protected:
    QString myValue;
};
