// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of what the maker's services and earlier runs hand the
// program: the update feed and the web notice page, the crash reports left
// behind with the redaction of what a problem report carries, and the copy
// of the preference file a report includes.
#include "FuzzChecks.h"
#include "FuzzSupport.h"

#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "core/UniversalExtension.h"
#include "platform/prefs/PlistStore.h"
#include "platform/prefs/PlistXml.h"
#include "reporting/core/CrashLogCheck.h"
#include "reporting/core/ReportRedaction.h"
#include "update/core/LegacyUpdateEngine.h"
#include "update/core/UpdateHost.h"
#include "update/core/WebNoticeHost.h"
#include "update/core/WebNotices.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace FuzzChecks {

namespace {

// An update host that keeps each offer passed to OpenUpdateWindow and does nothing for progress,
// activation, quitting or alerts. This lets the feed check count the update windows that a parse
// opens.
class OfferHost : public UpdateHost
{
public:
    void SoftwareUpdateProgress(qint32, qint32, bool, const QString &) override {}
    void OpenUpdateWindow(const UpdateOffer &offer) override { offers.append(offer); }
    void ActivateApplication() override {}
    void PerformAlmostQuit() override {}
    void showAlert(const QString &) override {}
    QList<UpdateOffer> offers;
};

// Reports every notice as closed, so any notice the checker decides to show reaches ShowNotice. It
// records the shown ids in the order they arrive.
class NoticeHost : public WebNoticeHost
{
public:
    bool IsNoticeOpen(qint32) override { return false; }
    void ShowNotice(qint32 id, const QString &) override { shown.append(id); }
    QList<qint32> shown;
};

// The notice check with its answer handed in as a page.
class NoticeCheck : public WebNotices
{
public:
    // Raises the page event as a fetch would, with status 200, an empty first argument and no
    // headers.
    void receive(const QByteArray &page) { Event_PageReceived(QString(), 200, {}, page); }
};

// Returns an empty string when CompareVersions agrees with itself for this version. Against
// itself, four fixed versions and the empty string, each result must lie in -1..1 and be the
// negation of the reversed call. The version must also compare as 0 with itself. For example, 1
// for ("2.0", "1.0") requires -1 for ("1.0", "2.0").
QString checkVersionOrder(const QString &version)
{
    for (const QString &other : {version, QStringLiteral("1.0"), QStringLiteral("0"), QStringLiteral("99.99.99"),
                                 QStringLiteral("2.0.0b3"), QString()}) {
        const qint32 forward = GlobalMethods::CompareVersions(version, other);
        if (forward != -GlobalMethods::CompareVersions(other, version) || forward < -1 || forward > 1)
            return QStringLiteral("versions compare one way but not the other: ") + version + u'/' + other;
    }
    if (GlobalMethods::CompareVersions(version, version) != 0)
        return QStringLiteral("a version differs from itself: ") + version;
    return {};
}

// Parses the same feed twice in one engine while OfferHost is installed, then checks the outcome
// against its known forms. An update outcome must open one window per parse; any other outcome
// must open none.
QString checkFeed(const QByteArray &input)
{
    OfferHost host;
    // install returns the host it replaces, and that host is put back before any return, so checks
    // run afterwards see the earlier host.
    UpdateHost *const previous = UpdateHost::install(&host);
    LegacyUpdateEngine engine;
    const QString outcome = engine.ParsePage(QString::fromUtf8(input));
    const QString again = engine.ParsePage(QString::fromUtf8(input));
    UpdateHost::install(previous);
    if (again != outcome)
        return QStringLiteral("the same feed gives two outcomes");
    // DotMatchesEverythingOption lets the captured version run across line ends.
    static const QRegularExpression update(QStringLiteral("^An update to version (.*) is available\\.$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = update.match(outcome);
    if (!match.hasMatch()) {
        static const QStringList fixed = {QStringLiteral("Software Update XML could not be parsed."),
                                          QStringLiteral("Software not found in Software Update XML feed."),
                                          QStringLiteral("No new software updates were available."),
                                          QStringLiteral("This copy is newer than posted on our site!")};
        // Only the four fixed texts and the update sentence are accepted outcomes.
        if (!fixed.contains(outcome))
            return QStringLiteral("an outcome of no known form: ") + outcome;
        return host.offers.isEmpty() ? QString() : QStringLiteral("an update window without an update");
    }
    // Two parses of a newer version must give exactly two windows offering the same version.
    if (host.offers.size() != 2 || host.offers.first().version != host.offers.last().version)
        return QStringLiteral("%1 update windows for two readings of a newer version").arg(host.offers.size());
    const UpdateOffer &offer = host.offers.first();
    if (offer.ignoredVersion)
        return QStringLiteral("a version nobody ignored is offered as ignored");
    // The notes must begin with <html> and end with </body></html>, whatever the feed held.
    if (!offer.releaseNotesPage.startsWith(u"<html>") || !offer.releaseNotesPage.endsWith(u"</body></html>"))
        return QStringLiteral("the release notes are not framed as a page");
    // A version taken from the feed must also pass the ordering check.
    return checkVersionOrder(offer.version);
}

QString checkNotice(const QByteArray &input)
{
    // Both acknowledged and ignored ids are cleared first, so that a notice an earlier input
    // acknowledged cannot hide this one.
    const QString acknowledged = QStringLiteral("WebNoticesAcknowledged");
    CorePreferences::SetPrefsValue(acknowledged, QString());
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesIgnored"), QString());
    NoticeHost host;
    NoticeCheck check;
    check.setHost(&host);
    check.receive(input);
    // One page may show at most one notice; a page that shows none passes.
    if (host.shown.size() > 1)
        return QStringLiteral("one page shows %1 notices").arg(host.shown.size());
    if (host.shown.isEmpty())
        return {};
    const qint32 id = host.shown.first();
    // Acknowledging twice must still store the id once. For id 5, the stored text splits on commas
    // into [5], not [5, 5].
    WebNotices::Acknowledge(id);
    WebNotices::Acknowledge(id);
    const QList<qint32> stored =
        UniversalExtension::SplitIntegerArrayTVX(CorePreferences::GetPrefsStrValue(acknowledged), QStringLiteral(","));
    if (stored != QList<qint32>{id})
        return QStringLiteral("the notice's id is not stored once: ") + CorePreferences::GetPrefsStrValue(acknowledged);
    // A second delivery of the same page must leave the count of shown notices at one.
    check.receive(input);
    if (host.shown.size() != 1)
        return QStringLiteral("an acknowledged notice shows again");
    return {};
}

// Whether text holds needle anywhere but over a marker.
bool outsideMarkers(const QString &text, const QString &needle, const QString &marker)
{
    // Each occurrence of needle is tested against the first marker that begins no earlier than
    // marker.size()-1 characters before it. The occurrence lies outside any marker when no such
    // marker exists or the marker starts at or after the needle's end. Example: text "ab[M]",
    // needle "M", marker "[M]": at=3, the search starts at 1, m=2 < 4, so the occurrence is
    // covered.
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
        const qsizetype m = text.indexOf(marker, std::max<qsizetype>(0, at - marker.size() + 1));
        if (m < 0 || m >= at + needle.size())
            return true;
    }
    return false;
}

// Collects the value after each identity label or interface label. Each such line must redact to
// exactly label plus the withheld marker, and no value may survive outside markers, first in the
// redacted text and then in the masked text.
QString checkRedaction(const QString &profile)
{
    static const QStringList labels = {
        QStringLiteral("Computer name: "), QStringLiteral("Short Username: "), QStringLiteral("User Name: "),
        QStringLiteral("Command Line: "),  QStringLiteral("Mac UUID: "),       QStringLiteral("MAC Address: "),
        QStringLiteral("Machine ID: "),
    };
    // Matches interface lines such as a number, "> IPAddress: " and the address, capturing
    // everything up to the value as the label.
    static const QRegularExpression interfaceLine(QStringLiteral("^(\\d+> (?:IPAddress|MACAddress): )(.*)$"));
    const QString &withheld = ReportRedaction::kWithheld;
    const QStringList lines = profile.split(u'\n');
    const QString redacted = ReportRedaction::withholdIdentity(profile);
    const QStringList out = redacted.split(u'\n');
    // withholdIdentity must keep the line count, so that line i of the output can be compared with
    // line i of the input.
    if (out.size() != lines.size())
        return QStringLiteral("the redacted report has %1 lines of %2").arg(out.size()).arg(lines.size());
    QStringList values;
    QString lineFailure;
    // The redacted text without the labels it keeps. A label is the
    // program's own text, not the user's: a value that happens to be part of
    // one ("ser" of "User Name: ") tells nothing there, and the labels are
    // not searched. No value holds a line end, so taking a label away joins
    // no text that could newly hold one.
    QStringList unlabelled = out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString label;
        // When several labels start a line, the last one in the list is used.
        for (const QString &candidate : labels) {
            if (lines.at(i).startsWith(candidate))
                label = candidate;
        }
        const QRegularExpressionMatch match = interfaceLine.match(lines.at(i));
        if (label.isEmpty() && match.hasMatch())
            label = match.captured(1);
        if (label.isEmpty())
            continue;
        values.append(lines.at(i).mid(label.size()));
        // Only the first mismatched line is recorded. It is returned at the end, so a leaked value
        // is reported ahead of it.
        if (out.at(i) != label + withheld && lineFailure.isEmpty())
            lineFailure = QStringLiteral("a labelled line does not read (withheld): ") + out.at(i).left(80);
        if (out.at(i).startsWith(label))
            unlabelled[i] = out.at(i).mid(label.size());
    }
    const QString searched = unlabelled.join(u'\n');
    for (const QString &value : std::as_const(values)) {
        // Values with fewer than three characters after trimming are not searched.
        if (value.trimmed().size() >= 3 && outsideMarkers(searched, value, withheld))
            return QStringLiteral("an identity value stays in the report: ") + value.left(40);
    }
    // maskSecrets receives the collected values and works on the unredacted profile. Here the
    // untrimmed size of each value decides whether it is searched.
    const QString masked = ReportRedaction::maskSecrets(profile, values);
    for (const QString &value : std::as_const(values)) {
        if (value.size() >= 3 && outsideMarkers(masked, value, ReportRedaction::kMasked))
            return QStringLiteral("a secret stays in the masked text: ") + value.left(40);
    }
    return lineFailure;
}

// Writes the input as two reports into a fresh scratch folder, one under the program's name and
// one under another. Taking the report to offer must delete the program's report, leave the other
// unchanged, and offer only a report of the running version.
QString checkCrashFolder(const QByteArray &input)
{
    const QString folder = scratchPath(QStringLiteral("DiagnosticReports"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString report = folder + QStringLiteral("/Quillmarsh_2026-12-14-101010_1.crash");
    const QString other = folder + QStringLiteral("/Other_2026-12-14-101010_1.crash");
    if (!writeFile(report, input) || !writeFile(other, input))
        return QStringLiteral("cannot write the reports");
    const std::optional<QString> version = CrashLogCheck::reportVersion(QString::fromUtf8(input));
    // The running version is the one the report names, or "1.0" when it names none, so a report
    // that names a version is checked as belonging to this version.
    const QString running = version.value_or(QStringLiteral("1.0"));
    const std::optional<QString> offered =
        CrashLogCheck::takeReportToOffer(folder, QStringLiteral("Quillmarsh"), running, QDateTime::currentDateTimeUtc());
    if (QFile::exists(report))
        return QStringLiteral("the report is still there after the check");
    if (fileBytes(other) != input)
        return QStringLiteral("another program's report was touched");
    if (offered) {
        const std::optional<QString> named = CrashLogCheck::reportVersion(*offered);
        // Versions are compared without regard to case.
        if (named && named->compare(running, Qt::CaseInsensitive) != 0)
            return QStringLiteral("a report of another version is offered");
    }
    // Plain text that names the running version is offered as it is.
    static const QRegularExpression plain(QStringLiteral("^[\\x20-\\x7e\\n]*[\\x21-\\x7e][\\x20-\\x7e\\n]*$"));
    // fromLatin1 maps each byte to one character. Input made only of printable ASCII and line
    // ends, with at least one non-blank character, must be offered exactly as written.
    if (plain.match(QString::fromLatin1(input)).hasMatch() && offered != QString::fromLatin1(input))
        return QStringLiteral("a plain report of this version is not offered as written");
    return {};
}

// Searches arrays and dictionaries recursively for a Data value; all other kinds give false.
bool holdsData(const PlistValue &value)
{
    if (value.kind() == PlistValue::Kind::Data)
        return true;
    if (value.kind() == PlistValue::Kind::Array) {
        for (const PlistValue &item : value.toArray()) {
            if (holdsData(item))
                return true;
        }
    }
    if (value.kind() == PlistValue::Kind::Dictionary) {
        const PlistDictionary entries = value.toDictionary();
        for (int i = 0; i < entries.count(); ++i) {
            if (holdsData(entries.valueAt(i)))
                return true;
        }
    }
    return false;
}

} // namespace

// The same bytes serve as both the update feed and the notice page; a feed failure is returned
// before the notice is checked.
QString webPages(const QByteArray &input)
{
    // An earlier check may have left an unreadable preference file behind.
    QFile::remove(PlistStore::ownDomainFilePath());
    if (const QString failure = checkFeed(input); !failure.isEmpty())
        return failure;
    return checkNotice(input);
}

QString crashReport(const QByteArray &input)
{
    const std::optional<QString> version = CrashLogCheck::reportVersion(QString::fromUtf8(input));
    // A version the report names must be a single token, free of blanks and line ends.
    if (version && (version->contains(u' ') || version->contains(u'\n') || version->contains(u'\r')))
        return QStringLiteral("a report's version holds a blank or a line end");
    // Text containing "Version: " must yield some version.
    if (!version && QString::fromUtf8(input).contains(QLatin1String("Version: ")))
        return QStringLiteral("a report with a version names none");
    if (const QString failure = checkCrashFolder(input); !failure.isEmpty())
        return failure;
    // Redaction is checked only after the folder check passes.
    return checkRedaction(QString::fromUtf8(input));
}

// The filtered copy must drop exactly the listed private keys and top-level Data values, keep
// every other key and its value, hold no data at any depth, add no keys, and stay the same when
// filtered again. Input that is not a dictionary must give an empty copy.
QString preferenceFile(const QByteArray &input)
{
    static const QStringList privateKeys = {
        QStringLiteral("UserSpecifiedSMTPServers"), QStringLiteral("UserSpecifiedPOP3Servers"),
        QStringLiteral("PreferenceCipherKey"),      QStringLiteral("NSRecentDocumentsTVX"),
        QStringLiteral("ProxyAddress"),
    };
    const PlistValue value = PlistXml::read(input);
    const QByteArray filtered = ReportRedaction::filteredPreferences(input);
    if (value.kind() != PlistValue::Kind::Dictionary)
        return filtered.isEmpty() ? QString() : QStringLiteral("a file without a dictionary gives a copy");
    const PlistValue copy = PlistXml::read(filtered);
    if (copy.kind() != PlistValue::Kind::Dictionary)
        return QStringLiteral("the copy is no property list of a dictionary");
    if (holdsData(copy))
        return QStringLiteral("the copy holds data");
    const PlistDictionary original = value.toDictionary();
    const PlistDictionary kept = copy.toDictionary();
    for (int i = 0; i < original.count(); ++i) {
        const QString &key = original.keyAt(i);
        // A key must be absent from the copy exactly when it is dropped.
        const bool dropped = privateKeys.contains(key) || original.valueAt(i).kind() == PlistValue::Kind::Data;
        if (dropped == kept.contains(key))
            return QStringLiteral("the copy keeps or drops the wrong key: ") + key;
        // Values with data nested inside are not compared for equality, because the copy may hold
        // no data at all.
        if (!dropped && !holdsData(original.valueAt(i)) && kept.value(key) != original.valueAt(i))
            return QStringLiteral("the copy changes the value of ") + key;
    }
    if (kept.count() > original.count())
        return QStringLiteral("the copy has keys of its own");
    if (ReportRedaction::filteredPreferences(filtered) != filtered)
        return QStringLiteral("filtering the copy again changes it");
    return {};
}

} // namespace FuzzChecks
