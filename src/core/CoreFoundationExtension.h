// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "platform/prefs/PlistValue.h"
#include "platform/system/Failure.h"

#include <QString>
#include <QVariant>

#include <optional>

// Conversion between the preference domain's property-list values (the
// platform's "CF objects", PlistValue) and the program's own values.
//
// CF dates count seconds from 2001-01-01 00:00:00 GMT. A date goes to the
// domain by its wall-clock fields: its TotalSeconds minus the TotalSeconds of
// 2001-01-01 00:00:00 is the CF count, whatever its GMTOffset, and it comes
// back with those fields (whole seconds) at GMT offset 0. TotalSeconds
// therefore survive the round trip, the fraction of a second excepted.
namespace CoreFoundationExtension {

// The number of a CF string (read as the program reads numbers in text), a
// number or a Boolean (1 or 0); 0 for other kinds, with the explanation in
// failure when given (the empty Failure otherwise). A nil object raises
// NilObjectException.
double ToDoubleTVX(const PlistValue &object, const QString &name = QString(), Failure *failure = nullptr);

// The display text of a CF value: strings as they are, numbers in decimal
// (reals with up to two decimals), Booleans "Yes"/"No", dates as
// "YYYY-MM-DD HH:MM:SS" in GMT, data as two-digit upper-case hexadecimal
// bytes separated by blanks. Other kinds (arrays, dictionaries, URLs) give
// empty text, or "[" + type description + "]" with describeOther, and the
// explanation in failure when given. The name is not used.
QString ToStringTVX(const PlistValue &object, const QString &name = QString(), Failure *failure = nullptr,
                    bool describeOther = false);

// The program's value of a CF object, recursively: QString, double (for
// reals), int (for integers; an integer beyond 32 bits gives qlonglong),
// bool, FWDictionary, QVariantList, FWDate, QByteArray (data) or FolderItem
// (URL). A kind without a mapping gives nil after the debug-log line
// "Unhandled FWDictFromCFDict() of type: " + its type description. A nil
// object raises NilObjectException.
QVariant ValueAsFWTVX(const PlistValue &object);

// The CF object of a program value, recursively; nil for values without a
// CF form (nil, 64-bit integers, colours, file items and other objects).
// Dictionary entries and array elements that are nil or have no CF form are
// left out; dictionary keys are stored as their text. A QVariant that holds
// a PlistValue is returned unchanged.
PlistValue ValueAsCFTVX(const QVariant &value);

// The date of a CF date, whole seconds, GMT offset 0; nullopt for nil or
// another kind.
std::optional<FWDate> ToFWDateTVX(const PlistValue &date);

// The CF date of a date (see above).
PlistValue ValueAsCFDateTVX(const FWDate &date);

} // namespace CoreFoundationExtension

namespace UniversalExtension {

// The array of a property-list XML document held in the text (its UTF-8
// bytes) or in the bytes; nil when they are no such document or its value
// is no array.
PlistValue ToCFArrayTVX(const QString &text);
PlistValue ToCFArrayTVX(const QByteArray &bytes);

} // namespace UniversalExtension
