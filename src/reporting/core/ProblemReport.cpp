// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/core/ProblemReport.h"

#include "core/AppInfo.h"
#include "core/GlobalLocalization.h"
#include "core/GlobalMethods.h"
#include "platform/prefs/PlistStore.h"
#include "reporting/core/ReportRedaction.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ProblemReport {

namespace {

// Example: 100 bytes encode to 136 characters, giving lines of 76 and 60; empty input gives an
// empty string.
QString base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QStringList lines;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines.append(QString::fromLatin1(encoded.mid(at, 76)));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QList<QPair<QString, QString>> formFields(const Input &input, const QString &preferenceFile)
{
    // Identity is withheld before secrets are masked, so a secret that happens to be an identity
    // value already reads as withheld.
    const QString profile =
        ReportRedaction::maskSecrets(ReportRedaction::withholdIdentity(input.systemProfile), input.secrets);
    QList<QPair<QString, QString>> fields = {
        {QStringLiteral("reporttype"), QStringLiteral("bugreport")},
        {QStringLiteral("appname"), QStringLiteral("Quillmarsh")},
        {QStringLiteral("appversion"), AppInfo::ShortVersion()},
        {QStringLiteral("sysversion"), GlobalMethods::GetSystemVersion(false)},
        {QStringLiteral("systemprofile"), profile},
        {QStringLiteral("name"), input.name},
        {QStringLiteral("email"), input.email},
        {QStringLiteral("subject"), input.subject},
        {QStringLiteral("message"),
         input.message.isEmpty() ? QStringLiteral("No information from the user provided.") : input.message},
        {QStringLiteral("crashlog"), ReportRedaction::maskSecrets(input.crashLog, input.secrets)},
        {QStringLiteral("contact_us_style"), input.reporterStyle == 0 ? QStringLiteral("y") : QStringLiteral("n")},
    };
    // The preference file is left out when the box is unticked, when the file cannot be opened, or
    // when filtering yields nothing (for example, a root that is not a dictionary); the other
    // fields still go.
    if (!input.attachSystemInformation)
        return fields;
    QFile file(preferenceFile);
    if (!file.open(QIODevice::ReadOnly))
        return fields;
    const QByteArray filtered = ReportRedaction::filteredPreferences(file.readAll());
    if (filtered.isEmpty())
        return fields;
    fields.append({QStringLiteral("filedata"), base64Lines(filtered)});
    // Only the bare file name is sent, never the folder path.
    fields.append({QStringLiteral("filename"), QFileInfo(preferenceFile).fileName()});
    return fields;
}

// Uses the program's own preference file as the attachment source.
QList<QPair<QString, QString>> formFields(const Input &input)
{
    return formFields(input, PlistStore::ownDomainFilePath());
}

Verdict readReply(const QString &content, qint32 httpStatus)
{
    // The lookarounds reject letters and digits on either side, so "successful" or "success2" does
    // not count.
    static const QRegularExpression word(QStringLiteral("(?<![\\p{L}\\p{N}])success(?![\\p{L}\\p{N}])"));
    Verdict verdict;
    // A status of 400 or higher fails even when the page says success.
    if (httpStatus >= 400)
        return verdict;
    const QRegularExpressionMatch first = word.match(content);
    if (!first.hasMatch())
        return verdict;
    verdict.received = true;
    const QRegularExpressionMatch second = word.match(content, first.capturedEnd());
    const qsizetype end = second.hasMatch() ? second.capturedStart() : content.size();
    // Example: "ok success T-17 success" gives "T-17"; when nothing follows the word, the link is
    // empty while received stays true.
    verdict.ticketLink = content.mid(first.capturedEnd(), end - first.capturedEnd()).trimmed();
    return verdict;
}

QString crashLogFileName(const QString &shortVersion)
{
    // ^0 in the localized template is replaced by the program name and the version in parentheses.
    return GlobalLocalization::LocalizeTVX(QStringLiteral("Crash log for ^0"),
                                           {QStringLiteral("Quillmarsh (") + shortVersion + QStringLiteral(")")})
        + QStringLiteral(".txt");
}

QString crashLogText(const QString &briefProfile, const QString &crashLog)
{
    // Two line feeds put one empty line between profile and log.
    return briefProfile + QStringLiteral("\n\n") + crashLog;
}

} // namespace ProblemReport
