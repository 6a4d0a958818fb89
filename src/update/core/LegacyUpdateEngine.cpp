// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/LegacyUpdateEngine.h"

#include "core/CorePreferences.h"
#include "core/FWDate.h"
#include "core/GlobalLocalization.h"
#include "core/GlobalMethods.h"
#include "core/XMLData.h"
#include "platform/net/ErrorCodeHandler.h"
#include "platform/net/SocketErrorCodes.h"
#include "platform/system/DebugLog.h"
#include "update/core/ReleaseStatement.h"
#include "update/core/UpdateHost.h"

#include <cmath>

namespace {

void progress(qint32 value, qint32 maximum, bool busy, const QString &message)
{
    // Progress only reaches the panes while a host is installed; without one it is dropped.
    if (UpdateHost *host = UpdateHost::current())
        host->SoftwareUpdateProgress(value, maximum, busy, message);
}

// The box of a user's check that failed, ending with the code's own line.
// Where the socket knows why (an answer too large or too slow, a refused
// redirect, a certificate not trusted), the server was reached: the box
// says why instead of sending the user to check their connection.
QString failureText(qint32 code, const QString &reason, const QString &line)
{
    // The code's line is appended only when it is non-empty.
    const QString errorLine = line.isEmpty() ? QString() : QStringLiteral("\nError: ") + line;
    if (reason.isEmpty())
        return QStringLiteral("Cannot check for updates because the update server could not be reached.\n\nPlease "
                              "check your internet connection and try again.")
            + errorLine;
    // Only SecureChannelFailed gets the "could not be secured" lead; every other known reason
    // counts as an answer not accepted. Example: code SecureChannelFailed with reason R and line L
    // gives that lead, a blank line, R, then a newline and "Error: L".
    const QString lead = code == SocketErrorCode::SecureChannelFailed
        ? QStringLiteral("Cannot check for updates because the connection to the update server could not be secured.")
        : QStringLiteral("Cannot check for updates because the update server's answer was not accepted.");
    return lead + QStringLiteral("\n\n") + reason + errorLine;
}

} // namespace

LegacyUpdateEngine::LegacyUpdateEngine(QObject *parent) : HTTPSocketTVX(parent) {}

void LegacyUpdateEngine::Event_Connected()
{
    // The byte count is reset on each connection, so a new check does not start from the previous
    // check's total.
    iTotalBytesReceived = 0;
}

void LegacyUpdateEngine::Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray &)
{
    iTotalBytesReceived = bytesReceived;
    // With a known length, the share is rounded to a whole percent. For example, 1500 of 4000
    // bytes gives 37.5, sent as 38 of 100. With an unknown length (0), the bar gets 0 of 0, still
    // busy.
    if (totalBytes != 0) {
        const auto percent = qint32(std::lround(double(iTotalBytesReceived) / double(totalBytes) * 100.0));
        progress(percent, 100, true, QStringLiteral("Checking..."));
    } else {
        progress(0, 0, true, QStringLiteral("Checking..."));
    }
}

void LegacyUpdateEngine::Event_Error(qint32 code)
{
    // A lost connection is ignored altogether: no status is stored and no box is shown.
    if (code == SocketErrorCode::LostConnection)
        return;
    // Only the first line of the socket's message is kept.
    const QString line = ErrorCodeHandler::GetSocketErrorMsg(code).section(QLatin1Char('\n'), 0, 0);
    // The Software Update pane shows the stored status alone: a known
    // reason says more there than the code's line ("Unknown Socket Error").
    const QString reason = LastErrorReason().simplified();
    // The stored status uses the simplified reason when there is one and the code's line
    // otherwise. failureText below receives the reason unsimplified.
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastMsg"),
                                   QStringLiteral("Error: ") + (reason.isEmpty() ? line : reason));
    progress(0, 0, false, QString());
    // A check the user asked for that ends without an answer (no network,
    // most often) is told like every other outcome of such a check.
    if (showAllNotices)
        UpdateHost::alert(failureText(code, LastErrorReason(), line));
}

void LegacyUpdateEngine::Event_PageReceived(const QString &, qint32, const HTTPHeaders &, const QByteArray &content)
{
    // The time is taken before ParsePage, whose message boxes can keep this handler waiting.
    const FWDate answered = FWDate::now();
    const QString outcome = ParsePage(QString::fromUtf8(content));
    // Every answer stores its outcome and the time, even when the feed cannot be parsed.
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastMsg"), outcome);
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastCheck"), answered);
    progress(0, 0, false, QString());
}

QString LegacyUpdateEngine::ParsePage(const QString &page)
{
    Failure unparsed;
    const XMLData feed = XMLData::CreateFromString(page, &unparsed);
    // The parse failure appears in a box only for a user's check whose failure text is non-empty.
    // In every other case it goes to log() instead.
    if (showAllNotices && !unparsed.text().isEmpty())
        UpdateHost::alert(unparsed.text());
    else
        unparsed.log();
    if (!feed.Exists()) {
        const QString outcome = QStringLiteral("Software Update XML could not be parsed.");
        report(outcome);
        // An unparsable feed writes the whole answered page to the debug log after the note.
        DebugLog::write(QStringLiteral("Failed to parse update feed. Result returned was invalid."));
        DebugLog::write(page);
        return outcome;
    }
    const XMLData product = feed.GetXMLData(QStringLiteral("quillmarsh"));
    // A feed without the product's element is reported as software not found.
    if (!product.Exists()) {
        const QString outcome = QStringLiteral("Software not found in Software Update XML feed.");
        report(outcome);
        return outcome;
    }
    // Missing elements read as empty strings.
    const QString offered = product.GetRawString(QStringLiteral("version"), QString());
    const QString downloadURL = product.GetRawString(QStringLiteral("macpath"), QString());
    const QString notes = product.GetRawString(QStringLiteral("releasenotes"), QString());

    // A result of 0 means the same version and -1 means the offered one is older. Any other result
    // falls through to the offer; for example, 2.1 offered against a running 2.0 goes on.
    switch (GlobalMethods::CompareVersions(offered, ReleaseVersion::running())) {
    case 0: {
        const QString outcome = QStringLiteral("No new software updates were available.");
        report(outcome);
        return outcome;
    }
    case -1: {
        const QString outcome = QStringLiteral("This copy is newer than posted on our site!");
        report(outcome);
        return outcome;
    }
    default:
        break;
    }
    const QString ignored = CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateIgnoreVersion"));
    // The window opens unless the offer is the ignored version and the check was automatic.
    // Without a host no window opens, yet the "available" text is still returned and stored.
    if (offered != ignored || showAllNotices) {
        if (UpdateHost *host = UpdateHost::current())
            host->OpenUpdateWindow(UpdateOffer{offered, downloadURL, releaseNotesPage(notes), offered == ignored});
    }
    return GlobalLocalization::LocalizeTVX(QStringLiteral("An update to version ^0 is available."), {offered});
}

QString LegacyUpdateEngine::releaseNotesPage(const QString &notes)
{
    // notes are inserted as they stand between the fixed head and the closing tags, so they are
    // read as HTML.
    return QStringLiteral("<html><head><title>Update Available</title>"
                          "<style type='text/css'>body {font-family:Verdana;font-size:11px;padding:0px;margin:10px;}</style>"
                          "</head><body bgcolor='#FFFFFF'>")
        + notes + QStringLiteral("</body></html>");
}

void LegacyUpdateEngine::report(const QString &outcome) const
{
    // Automatic checks report nothing here. A user's check shows each outcome after a fixed first
    // line.
    if (showAllNotices)
        UpdateHost::alert(QStringLiteral("Software Update check has been run.\n\n") + outcome);
}
