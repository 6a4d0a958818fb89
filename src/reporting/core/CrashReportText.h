// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <exception>

// The crash text of an exception that nothing handled, as the crash
// reporter shows and sends it:
//   ------> AF Stack: Begin <------
//   Exception Type: <the exception's class>
//   Message: <its message>
//   Error Number: <its number>
//   (empty line)
//   <where the exception was made, one frame a line>
//   ------> AF Stack: End <------
//   (empty line)
//   ------> Mac Stack: Begin <------
//   <the native stack of the crash handler's caller>
//   ------> Mac Stack: End <------
// Without an exception the three exception lines are one: "Exception Type: "
// and the kind. The exception lines and the two empty lines also go to the
// system log, always, as they are added.
namespace CrashReportText {

struct Result
{
    QString text;
    QStringList loggedLines;
};

// exception may be nullptr. nativeStack is the native stack to show.
Result build(const QString &kind, const std::exception *exception, const QStringList &nativeStack);

// The readable class name of the exception's dynamic type.
QString GetExceptionName(const std::exception &exception);

// Writes the line to the system log, whatever the debugging switch, and
// returns it.
QString Log(const QString &line);

} // namespace CrashReportText
