// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"

#include <QString>

#include <optional>

// Dates to texts and back: time stamps for stored data (plain decimal digits
// whatever the user's locale), display texts after the user's locale, and an
// English difference between two dates. None of them changes the dates given.
namespace ExtensionDate {

// "2015-03-07T09:05:02.000Z": the date's moment in UTC.
QString GMTTimeStampTVX(const FWDate &date);
// Reads a UTC stamp as written above into a local date of the same moment.
// Unreadable fields read as 0; only empty text gives nothing.
std::optional<FWDate> GMTTimeStampToLocalDateTVX(const QString &text);

// "20150307T090502Z": the date's moment in UTC.
QString ToISO8601TVX(const FWDate &date);

// "2015-03-07 09:05:02": the date's own fields, in whatever zone it is.
QString YMDHISTimeStamp(const FWDate &date);
// Reads such a stamp as local fields. Unreadable fields read as 0; only empty
// text gives nothing.
std::optional<FWDate> YMDHISTimeStampToDate(const QString &text);

// The abbreviated date, optionally followed by a blank and the short (hours
// and minutes) or long (with seconds) time.
QString NiceDateTVX(const FWDate &date, bool shortTime, bool withTime);

// "1 year, 2 months, 3 hours, 1 second": the calendar distance between the
// two dates, whichever comes first; empty when they are equal to the second
// or when either date cannot be placed on the calendar.
QString GetEnglishDifferenceTVX(const FWDate &first, const FWDate &second);

} // namespace ExtensionDate
