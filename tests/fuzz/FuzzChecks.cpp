// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"
#include "FuzzSupport.h"

#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PlainAlert.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>

namespace FuzzChecks {

namespace {

// A function-local static holding the folder setUp makes; scratchPath builds every scratch file
// name from it for the rest of the process.
QString &scratchFolder()
{
    static QString folder;
    return folder;
}

} // namespace

const QList<Target> &targets()
{
    // Name and check pairs built once; checkNamed matches a name exactly, and an unknown name
    // gives nullptr.
    static const QList<Target> all = {
        {"plist", plist},
        {"xmldata", xmlData},
        {"typeddictionary", typedDictionary},
        {"addresslist", addressList},
        {"variablelist", variableList},
        {"mime", mime},
        {"encodedwords", encodedWords},
        {"transferencoding", transferEncoding},
        {"textencoding", textEncoding},
        {"urlhtml", urlAndHtml},
        {"csv", csvLoad},
        {"delimited", delimited},
        {"listfile", listFile},
        {"vcard", vCard},
        {"document", document},
        {"rtf", rtf},
        {"layout", layoutDescription},
        {"returnedmail", returnedMail},
        {"bounce", bounce},
        {"smtp", smtpSession},
        {"pop3", pop3Session},
        {"webpages", webPages},
        {"crashreport", crashReport},
        {"preferencefile", preferenceFile},
    };
    return all;
}

Check checkNamed(const QString &name)
{
    for (const Target &target : targets()) {
        if (name == QLatin1String(target.name))
            return target.check;
    }
    return nullptr;
}

const QList<KnownFailure> &knownFailures()
{
    // Read once, on the first call; a missing file gives an empty list. Blank lines, lines
    // starting with '#', and lines of fewer than three words are skipped. The first word names the
    // target, the second is kept as it stands, and the rest, joined by single spaces, is the
    // reason.
    static const QList<KnownFailure> known = [] {
        QList<KnownFailure> list;
        QFile file(QStringLiteral(QM_FUZZ_DIR "/known-failures.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return list;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (words.size() < 3)
                continue;
            list.append({words.at(0), words.at(1), QStringList(words.mid(2)).join(u' ')});
        }
        return list;
    }();
    return known;
}

// A failure is known when an entry names the same target and the failure text begins with that
// entry's reason, so a reason can cover every message that starts the same way.
bool isKnownFault(const QString &target, const QString &failure)
{
    for (const KnownFailure &known : knownFailures()) {
        if (known.target == target && failure.startsWith(known.reason))
            return true;
    }
    return false;
}

void setUp()
{
    // Kept for the life of the process: the preference store's checks write
    // the program's own preference file there.
    // In memory where the system has such a folder: the store's every
    // change is synced to disk.
    static const std::unique_ptr<QTemporaryDir> config =
        QDir(QStringLiteral("/dev/shm")).exists()
            ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/qm-fuzz-XXXXXX"))
            : std::make_unique<QTemporaryDir>();
    // On Linux, Qt places its configuration files under XDG_CONFIG_HOME, so the preference file is
    // written inside the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    scratchFolder() = config->path() + QStringLiteral("/scratch");
    QDir().mkpath(scratchFolder());
    DebugLog::setSink([](const QString &) {});
    // Readers warn about every damaged file, which is every other input.
    QLoggingCategory::setFilterRules(QStringLiteral("qm.*.warning=false\nqt.*.warning=false"));
    PlainAlert::setHandler([](const QString &) {});
    // The layout classes and the mail clients' event loop need an
    // application; the regression test brings its own.
    if (!QCoreApplication::instance()) {
        // Chosen before the QApplication exists, so no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication needs argc and argv to stay valid for its whole life.
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    // The bounce rules and the cipher key of the documents' passwords.
    CorePreferences::Load();
    // Local preferences load only while the bounce rules are empty, so calling setUp again does
    // not reload them.
    if (LocalPreferences::xBounceRules.isEmpty())
        LocalPreferences::LoadLocalPreferences();
}

QString scratchPath(const QString &name)
{
    return scratchFolder() + u'/' + name;
}

// Makes the parent folders, then writes through QSaveFile, whose commit replaces the file only
// after the whole write. A failed open, a short write or a failed commit returns false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// An unreadable file gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An empty string means both lists match. Otherwise it names the first mismatch, and it also
// requires every record's UniqueID to run 1, 2, 3 in order in both lists.
QString sameRecords(const QMAddressList &a, const QMAddressList &b)
{
    if (a.Name != b.Name || a.ExtraFieldNames != b.ExtraFieldNames || a.Records.size() != b.Records.size())
        return QStringLiteral("the list reads back with another name, fields or number of records");
    for (qsizetype i = 0; i < a.Records.size(); ++i) {
        const QMContactEntry &x = *a.Records.at(i);
        const QMContactEntry &y = *b.Records.at(i);
        if (x.FirstName != y.FirstName || x.LastName != y.LastName || x.CompanyName != y.CompanyName
            || x.EMailAddress != y.EMailAddress || x.Status != y.Status || x.AddressBookUUID != y.AddressBookUUID
            || x.ExtraFieldValues != y.ExtraFieldValues || x.UniqueID != qint32(i + 1) || y.UniqueID != x.UniqueID)
            return QStringLiteral("record %1 reads back different").arg(i);
    }
    return {};
}

QString sameValues(const QMVariableList &a, const QMVariableList &b)
{
    if (a.Name != b.Name || a.Records.size() != b.Records.size())
        return QStringLiteral("the variable list reads back with another name or size");
    for (qsizetype i = 0; i < a.Records.size(); ++i) {
        if (a.Records.at(i)->Value != b.Records.at(i)->Value || a.Records.at(i)->UniqueID != qint32(i + 1)
            || b.Records.at(i)->UniqueID != qint32(i + 1))
            return QStringLiteral("value %1 reads back different").arg(i);
    }
    return {};
}

// Finds the first index where the strings differ and shows 30 characters of each, starting 10
// before it, percent-encoded apart from spaces. For "abcX" against "abcY", at is 3 and the window
// starts at 0.
QString difference(const QString &got, const QString &expected)
{
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    const auto around = [at](const QString &text) {
        return QString::fromLatin1(text.mid(qMax<qsizetype>(0, at - 10), 30).toUtf8().toPercentEncoding(" "));
    };
    return QStringLiteral("at %1 of %2/%3: \"%4\" instead of \"%5\"")
        .arg(at)
        .arg(got.size())
        .arg(expected.size())
        .arg(around(got), around(expected));
}

} // namespace FuzzChecks
