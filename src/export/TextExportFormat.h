// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QStringList>

// The vocabulary of the text export: the items of its delimiter and status
// menus, what each delimiter item stands for, how a value is written, and
// which records the status filter lets through.
namespace TextExportFormat {

inline const QString kCsvItem = QStringLiteral("Comma (CSV)");
inline const QString kOtherItem = QStringLiteral("Other:");
inline const QString kPcLinebreakItem = QStringLiteral("PC Linebreak");
inline const QString kNoFilter = QStringLiteral("(No Filter)");

// "Comma (CSV)", "Space", "Tab", "Mac Linebreak", "PC Linebreak",
// "UNIX Linebreak", "Other:".
QStringList fieldDelimiterItems();
// The same with "Comma" first.
QStringList recordDelimiterItems();
// "(No Filter)" and the status words, "Protocol Error " with its blank.
QStringList statusFilterItems();

// What a delimiter item stands for: "Comma (CSV)" and "Comma" a comma,
// "Space" a blank, "Tab" a tab, the three line breaks CR, CR LF and LF,
// "Other:" the custom text exactly as typed; any other item nothing.
QString delimiter(const QString &item, const QString &customText);

// A value as written, in UTF-8: every CR LF and CR made LF (this system's
// line end); in CSV mode then quoted (RFC 4180) when it holds a quote, a
// comma or a line break, its quotes doubled. Nothing else is quoted, and a
// value beginning with "=", "+", "-" or "@" stays as it is: any mark in
// front would change the value when the file is read back.
//
// Written at out, which has room for maxValueBytes(value); answers the
// byte after the value.
char *writeValue(char *out, QStringView value, bool csvMode);
// Three bytes per UTF-16 unit at most (a doubled quote takes two, a pair of
// surrogates four), and the two enclosing quotes.
constexpr qsizetype maxValueBytes(QStringView value)
{
    return value.size() * 3 + 2;
}

// Whether the filter is on: neither empty nor "(No Filter)".
bool filterActive(const QString &filter);
// Whether a status passes an active filter: equal texts, letter case and
// trailing blanks on either side ignored, so the menu's "Protocol Error "
// finds the delivery's "Protocol Error" and records that hold either form.
bool statusMatches(const QString &filter, const QString &status);

} // namespace TextExportFormat
