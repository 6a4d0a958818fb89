// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The problem report as it is posted to the maker's report service
// (ServiceAddresses::ProblemReportURL()), the reading of the service's
// reply, and the crash log the user can save.
namespace ProblemReport {

// What the report pane hands over.
struct Input
{
    qint32 reporterStyle = 0; // -1 crash now, 0 contact support, 1 last run's crash
    QString systemProfile;    // the worker's report; empty when not asked for
    QString name;
    QString email;
    QString subject;
    QString message;
    QString crashLog;
    // "Attach anonymous system information" is ticked: the preference file
    // goes too, filtered (see ReportRedaction::filteredPreferences).
    bool attachSystemInformation = true;
    // The stored server secrets, masked wherever they appear in the system
    // report or the crash log.
    QStringList secrets;
};

// The form fields in their order: reporttype, appname, appversion,
// sysversion, systemprofile (identity withheld, secrets masked), name,
// email, subject, message, crashlog (secrets masked), contact_us_style,
// and, when the preference file can be read and information is attached,
// filedata (Base64 in lines of 76) and filename. The user's own fields go
// as typed.
QList<QPair<QString, QString>> formFields(const Input &input);
// The same, reading the program's own preference file.
QList<QPair<QString, QString>> formFields(const Input &input, const QString &preferenceFile);

// The service's reply.
struct Verdict
{
    bool received = false;
    QString ticketLink;
};
// Received only for a status below 400 whose page holds "success" as a
// whole word (no letter or digit touching it); the ticket address is what
// stands between that word and the next such one (or the end), trimmed.
Verdict readReply(const QString &content, qint32 httpStatus);

// "Crash log for Quillmarsh (<version>).txt"
QString crashLogFileName(const QString &shortVersion);
// The brief system report, an empty line and the crash text.
QString crashLogText(const QString &briefProfile, const QString &crashLog);

} // namespace ProblemReport
