// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystem/TempFiles.h"

#include "files/StaleFiles.h"
#include "platform/filesystem/TemporaryNames.h"

#include "core/GlobalMethods.h"
#include "support/FileTest.h"
#include "support/LogRecorder.h"
#include "support/SyncRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <filesystem>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FolderItemExtension;
using namespace FileTest;

namespace {

// Reads a path's stat record, following links. When stat fails, the zero-initialised record comes
// back, so every field reads 0 instead of holding leftover stack bytes.
struct stat statOf(const QString &path)
{
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A group other than the one new files get, when there is one to give.
gid_t otherGroup()
{
    // Only the superuser may give a file any group, so it picks 65534, or 0 when 65534 is already
    // the effective group. Either way the group differs from the one new files get.
    if (geteuid() == 0)
        return getegid() == 65534 ? 0 : 65534;
    // This holds room for 64 supplementary groups. If the user is in more, getgroups returns -1,
    // the loop below does not run, and the effective group is returned.
    gid_t groups[64];
    const int count = getgroups(64, groups);
    for (int i = 0; i < count; ++i) {
        // The first supplementary group that differs from the effective group is the one answered.
        if (groups[i] != getegid())
            return groups[i];
    }
    // With no other group to give, the tests chown to the same group. The checks compare against
    // this value, so they still hold.
    return getegid();
}

// Expected failure texts join their title, code line, explanation and paths with blank lines made
// of this.
const QString EOL = QStringLiteral("\n");

// Looks an account up by name. It answers nullopt when the machine has no such account, so a test
// can skip instead of failing.
std::optional<uid_t> accountId(const QByteArray &name)
{
    const passwd *account = ::getpwnam(name.constData());
    return account ? std::optional<uid_t>(account->pw_uid) : std::nullopt;
}

// Replaces every "%1" in a copy of text with root, leaving text itself unchanged. For example,
// "%1/real/doc.txt" with root "/tmp/x" gives "/tmp/x/real/doc.txt", and "../real/doc.txt" stays as
// it is.
QString rooted(const QString &text, const QString &root) { return QString(text).replace(QLatin1String("%1"), root); }

// Sets both the access and modification times to now minus seconds. With 48 * kHour that is two
// days back. It answers whether the call succeeded.
bool setAge(const QString &path, qint64 seconds)
{
    const time_t when = time(nullptr) - time_t(seconds);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    // AT_SYMLINK_NOFOLLOW ages a symbolic link itself, not the file it leads to, so a link and its
    // target can be given different ages.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The number of seconds in an hour. The ages in the stale-file rows are multiples of it.
constexpr qint64 kHour = 3600;

// A process of this user that runs until its input closes, as another copy
// of the program would.
bool startWaiting(QProcess &process)
{
    // cat with no arguments reads its standard input until that closes. The child therefore stays
    // alive until closeWriteChannel is called on it.
    process.start(QStringLiteral("/bin/cat"), {});
    // This is false when /bin/cat could not be started. The callers verify it.
    return process.waitForStarted();
}

// Builds the mark from the child's id together with its start time, so a later process given the
// same id gets another mark. It is empty when the start time cannot be read, and the length checks
// in initTestCase then fail.
QString markOf(const QProcess &process)
{
    const std::optional<quint64> started = TemporaryNames::startTimeOf(process.processId());
    return started ? TemporaryNames::markFor(process.processId(), *started) : QString();
}

} // namespace

// Exercises temporary names, ApplyTempFile's replacement of a destination (attributes, disk syncs,
// links, failure texts) and StaleFiles' removal of leftovers. All of this runs against real files
// under m_dir or under per-test temporary folders.
class TestTempFiles : public QObject
{
    Q_OBJECT

private:
    // The scratch folder most tests write into. QTemporaryDir removes it, with everything left
    // inside, when the test object goes.
    QTemporaryDir m_dir;
    // Another running copy of the program, and the mark of one that ended.
    QProcess m_running;
    // Both marks are filled in by initTestCase, before any data function that builds names from
    // them runs.
    QString m_runningMark;
    QString m_endedMark;

    // Passes a name inside m_dir through FolderItem, so the result has the same form as the paths
    // the save reports and compares equal to them.
    QString at(const QString &name) const { return FolderItem(m_dir.filePath(name)).path(); }

    // In base: links/doc holding link, links/hop holding hop when there is
    // one, the folder real/, alias a link to it, and a file plain; %1 in a
    // link stands for base's real path, which is answered (empty when any of
    // it could not be made).
    static QString makeLinks(const QTemporaryDir &base, const QString &link, const QString &hop)
    {
        // The canonical path is used so that links written with %1 and the paths the save reports
        // name the same places. It is empty when base is missing, which makes made false.
        const QString root = QFileInfo(base.path()).canonicalFilePath();
        const QString links = root + QLatin1String("/links");
        // The chain stops at the first step that fails. links/hop is made only when a hop is
        // given, and it is made after links/doc, so doc may point at it by name.
        const bool made = !root.isEmpty() && QDir().mkpath(links) && QDir().mkpath(root + QLatin1String("/real"))
            && QFile::link(root + QLatin1String("/real"), root + QLatin1String("/alias"))
            && writeFile(root + QLatin1String("/plain"), "plain")
            && QFile::link(rooted(link, root), links + QLatin1String("/doc"))
            && (hop.isEmpty() || QFile::link(rooted(hop, root), links + QLatin1String("/hop")));
        return made ? root : QString();
    }

    // Gets a new temporary item in the system's temporary folder and writes content into it. It
    // answers a null item when either step fails.
    FolderItem freshTemp(const QByteArray &content)
    {
        FolderItem temp = GetTempFolderItemTVX(false);
        if (temp.isNull() || !writeFile(temp.path(), content))
            return {};
        return temp;
    }

    // Checks a freshly named temporary item. The scope guard removes its file even when a failed
    // check returns early from the function.
    static void verifyTempItem(const FolderItem &item, const QString &extension)
    {
        // The name without its extension must be "TVXTemp-" followed by exactly twenty lowercase
        // letters or digits.
        static const QRegularExpression pattern(QStringLiteral("^TVXTemp-[a-z0-9]{20}$"));
        QVERIFY(!item.isNull());
        const auto cleanUp = qScopeGuard([&] { QFile::remove(item.path()); });
        QCOMPARE(item.parent().path(), FolderItem(QDir::tempPath()).path());
        QVERIFY(item.name().endsWith(extension));
        QVERIFY2(pattern.match(item.name().chopped(extension.size())).hasMatch(), qPrintable(item.name()));
        // mid(8) skips the eight characters of "TVXTemp-". What remains must read as made by a
        // process that still runs, which is this one.
        QCOMPARE(TemporaryNames::makerOf(item.name().mid(8)), TemporaryNames::Maker::Running);
        // Taken on disk at once, empty and private to its owner.
        QVERIFY(QFileInfo(item.path()).isFile());
        QCOMPARE(QFileInfo(item.path()).size(), 0);
        // The mode must be 0600 whatever the umask is, unlike the destination files checked
        // further down.
        QCOMPARE(statOf(item.path()).st_mode & 0777, mode_t(0600));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The whole run depends on the scratch folder, and also on the two marks taken below.
        QVERIFY(m_dir.isValid());
        // This cat stays alive until cleanupTestCase, standing for another copy of the program
        // that is still running.
        QVERIFY(startWaiting(m_running));
        m_runningMark = markOf(m_running);
        // A second cat is started and its mark is taken. Its input is then closed and its exit
        // waited for, so m_endedMark names a process that no longer runs.
        QProcess ended;
        QVERIFY(startWaiting(ended));
        m_endedMark = markOf(ended);
        ended.closeWriteChannel();
        QVERIFY(ended.waitForFinished());
        // A mark that could not be made is empty. It fails here, before any row is built on it.
        QCOMPARE(m_runningMark.size(), TemporaryNames::kMarkLength);
        QCOMPARE(m_endedMark.size(), TemporaryNames::kMarkLength);
    }

    void cleanupTestCase()
    {
        // Closing the input lets the long-running cat exit, and the exit is then waited for.
        m_running.closeWriteChannel();
        m_running.waitForFinished();
    }

    // Four rows cross the create flag with an empty extension and ".html". Every row faces the
    // same checks.
    void tempName_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("extension");
        QTest::newRow("reserved, no extension") << false << "";
        QTest::newRow("created, no extension") << true << "";
        QTest::newRow("reserved, .html") << false << ".html";
        QTest::newRow("created, .html") << true << ".html";
    }
    void tempName()
    {
        QFETCH(bool, create);
        QFETCH(QString, extension);
        verifyTempItem(GetTempFolderItemTVX(create, extension), extension);
    }

    // The names above come before start-up has made the shared generator;
    // these come from it.
    void tempNameFromSharedGenerator()
    {
        // After this call, temporary names are drawn from the shared generator instead of the one
        // used before start-up made it.
        GlobalMethods::createMasterRandom();
        QVERIFY(GlobalMethods::MasterRandom());
        verifyTempItem(GetTempFolderItemTVX(false), QString());
        verifyTempItem(GetTempFolderItemTVX(true, QStringLiteral(".html")), QStringLiteral(".html"));
    }

    // Two hundred names are taken in m_dir. The set drops any repeated name, so a repeat would
    // leave fewer than 200 entries.
    void tempNamesAreNeverReused()
    {
        QSet<QString> names;
        for (int i = 0; i < 200; ++i)
            names.insert(GetTempFolderItemTVX(false, QString(), FolderItem(m_dir.path())).name());
        QCOMPARE(names.size(), 200);
        // The count on disk shows that each call also claimed its own file. The loop after it
        // empties m_dir for later tests.
        QCOMPARE(tempNamesIn(m_dir.path()).size(), 200);
        for (const QString &name : tempNamesIn(m_dir.path()))
            QFile::remove(m_dir.filePath(name));
    }

    // A file, a missing folder and an extension holding a slash each make the call answer a null
    // item. Only an existing folder yields an item, and that item lies inside it.
    void tempFolderArgument()
    {
        const QString file = at(QStringLiteral("plain.txt"));
        QVERIFY(writeFile(file, "x"));
        QVERIFY(GetTempFolderItemTVX(true, QString(), FolderItem(file)).isNull());
        QVERIFY(GetTempFolderItemTVX(true, QString(), FolderItem(at(QStringLiteral("missing")))).isNull());
        // "/x" as an extension would place the name in a subfolder, and that is refused.
        QVERIFY(GetTempFolderItemTVX(true, QStringLiteral("/x"), FolderItem(m_dir.path())).isNull());
        const FolderItem inside = GetTempFolderItemTVX(true, QString(), FolderItem(m_dir.path()));
        QCOMPARE(inside.parent().path(), FolderItem(m_dir.path()).path());
        QVERIFY(QFile::remove(inside.path()));
        QFile::remove(file);
    }

    // The save makes a missing destination, consumes the temporary file, and leaves both items
    // naming what they named before.
    void replaceCreatesNewFile()
    {
        FolderItem temp = freshTemp("new content");
        // The copy lets the test show that the call leaves the temporary item's value unchanged,
        // even though its file is gone.
        const FolderItem tempBefore = temp;
        FolderItem destination(at(QStringLiteral("new.txt")));
        LogRecorder recorder;
        QVERIFY(ApplyTempFile(temp, destination).ok());
        QCOMPARE(readFile(destination.path()), QByteArray("new content"));
        QVERIFY(!temp.exists());
        QCOMPARE(temp, tempBefore);
        QCOMPARE(destination.path(), at(QStringLiteral("new.txt")));
        // Made as any new file is, not private like a temporary one.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a umask of 022, for example, the new file must be 0644.
        QCOMPARE(statOf(destination.path()).st_mode & 0777, mode_t(0666 & ~mask));
        // A successful save neither shows an alert nor writes a log line.
        QVERIFY(recorder.alerts().isEmpty());
        QVERIFY(recorder.logLines().isEmpty());
        // No temporary name may be left beside the destination.
        QVERIFY(tempNamesIn(m_dir.path()).isEmpty());
    }

    // A save reported as done survives a power cut: the new file is on the
    // disk before the rename, and its new name after it.
    void replacementReachesTheDisk()
    {
        FolderItem temp = freshTemp("new content");
        FolderItem destination(at(QStringLiteral("synced.txt")));
        // Clearing the recorder first means only this save's calls are counted.
        SyncRecorder::clear();
        QVERIFY(ApplyTempFile(temp, destination).ok());
        // Both sides are made canonical so they match however the recorder wrote the paths.
        const QString folder = QFileInfo(m_dir.path()).canonicalFilePath();
        const QString target = QFileInfo(destination.path()).canonicalFilePath();
        QStringList order;
        // Reduces the recorded calls to three kinds and drops all others. An fsync of the folder
        // path itself is the folder sync, and an fsync of a path whose parent is the folder is the
        // file sync.
        for (const SyncRecorder::Call &call : SyncRecorder::calls()) {
            if (call.what == QLatin1String("rename") && QFileInfo(call.path).canonicalFilePath() == target)
                order.append(QStringLiteral("rename"));
            else if (call.what == QLatin1String("fsync") && call.path == folder)
                order.append(QStringLiteral("folder synced"));
            else if (call.what == QLatin1String("fsync") && QFileInfo(call.path).absolutePath() == folder)
                order.append(QStringLiteral("file synced"));
        }
        // The comparison is exact, so a missing, repeated or reordered sync fails it.
        QCOMPARE(order, (QStringList{QStringLiteral("file synced"), QStringLiteral("rename"),
                                     QStringLiteral("folder synced")}));
    }

    void replaceKeepsAttributes()
    {
        const QString path = at(QStringLiteral("kept.txt"));
        QVERIFY(writeFile(path, "old content"));
        // When the test runs as the superuser, the file is also given another owner. Otherwise it
        // keeps the test's own user.
        const gid_t group = otherGroup();
        const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
        QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, group), 0);
        // 0640 differs both from the 0600 of temporary files and from a new file's default.
        // Finding it after the save shows the mode was carried over.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);

        FolderItem temp = freshTemp("new content");
        FolderItem destination(path);
        QVERIFY(ApplyTempFile(temp, destination).ok());
        QCOMPARE(readFile(path), QByteArray("new content"));
        const struct stat info = statOf(path);
        // The 07777 mask also catches any setuid, setgid or sticky bit the replacement might add.
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        QCOMPARE(info.st_gid, group);
        QCOMPARE(info.st_uid, owner);
        QVERIFY(!temp.exists());
    }

    // Each failure is the caller's to show: the replacement itself neither
    // shows nor logs it.
    void failureTexts_data()
    {
        // One row per failure. Each is built in failureTexts from its name alone.
        QTest::addColumn<QString>("situation");
        for (const char *situation :
             {"no destination", "no destinations or temporary file", "no temporary file", "temporary file missing",
              "destination folder missing", "destination path holding a NUL"})
            QTest::newRow(situation) << situation;
    }
    void failureTexts()
    {
        QFETCH(QString, situation);
        const QString oldPath = at(QStringLiteral("keep.txt"));
        QVERIFY(writeFile(oldPath, "old content"));
        // This path is never written. It stands for a temporary file that does not exist.
        const QString missingTemp = at(QStringLiteral("gone-temp"));

        // Default FolderItems are null, so any role a row leaves unset is absent.
        FolderItem temp;
        FolderItem destination;
        QString expected;
        // A temporary path is given but no destination. The destination text comes back, so the
        // destination is checked first.
        if (situation == QLatin1String("no destination")) {
            temp = FolderItem(missingTemp);
            expected = QStringLiteral("The destination location could not be found.");
        } else if (situation == QLatin1String("no destinations or temporary file")) {
            // When both items are null, the destination text still wins, for the same reason.
            expected = QStringLiteral("The destination location could not be found.");
        } else if (situation == QLatin1String("no temporary file")) {
            destination = FolderItem(oldPath);
            expected = QStringLiteral("The source file could not be found.");
        } else if (situation == QLatin1String("destination path holding a NUL")) {
            // No file has such a name; the path must not be cut short at the
            // NUL, which would name the old file instead.
            temp = freshTemp("content");
            destination = FolderItem(oldPath + QChar(0) + QStringLiteral(".new"));
            expected = QStringLiteral("The destination location could not be found.");
        } else if (situation == QLatin1String("temporary file missing")) {
            temp = FolderItem(missingTemp);
            destination = FolderItem(oldPath);
            // A copy failure is reported as a title, a named code, an explanation and the From and
            // To paths, separated by blank lines.
            expected = QLatin1String("Failed to copy temporary file to destination file.") + EOL + EOL
                + "FileNotFound (Code 101)." + EOL + EOL + "The file was not found." + EOL + EOL + "From: "
                + missingTemp + EOL + "To: " + oldPath;
        } else {
            // The remaining row, a destination inside a missing folder, fails the copy with the
            // same not-found text.
            temp = freshTemp("content");
            destination = FolderItem(at(QStringLiteral("missing/new.txt")));
            expected = QLatin1String("Failed to copy temporary file to destination file.") + EOL + EOL
                + "FileNotFound (Code 101)." + EOL + EOL + "The file was not found." + EOL + EOL + "From: "
                + temp.path() + EOL + "To: " + destination.path();
        }
        // Kept so the test can show that a failed save leaves the destination item unchanged.
        const FolderItem destinationBefore = destination;

        LogRecorder recorder;
        // The text is checked alone; showing and logging are left to the caller, as the two checks
        // after it confirm.
        QCOMPARE(ApplyTempFile(temp, destination).text(), expected);
        QVERIFY(recorder.alerts().isEmpty());
        QVERIFY(recorder.logLines().isEmpty());
        QCOMPARE(destination, destinationBefore);
        QCOMPARE(readFile(oldPath), QByteArray("old content"));
        QVERIFY(tempNamesIn(m_dir.path()).isEmpty());
        // A temporary file made by freshTemp must survive the failure. The null item and the
        // never-written path have nothing to check or remove.
        if (!temp.isNull() && temp.path() != missingTemp) {
            QVERIFY(temp.exists());
            QFile::remove(temp.path());
        }
    }

    // A file cannot take the place of a folder, whoever runs the test.
    void destinationThatCannotBeReplaced()
    {
        // A non-empty folder stands where the file would go. Even the superuser cannot replace it
        // with a file.
        const QString folder = at(QStringLiteral("folder-in-the-way"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QLatin1String("/inside.txt"), "inside"));
        FolderItem temp = freshTemp("new content");
        FolderItem destination(folder);
        // The code shown is the negated errno value, followed by the explanation and the path that
        // was in the way.
        const QString expected = QLatin1String("Failed to delete pre-existing destination file.") + EOL + EOL
            + QStringLiteral("Is a folder (Code %1).").arg(-EISDIR) + EOL + EOL + "A folder is in the way of the file."
            + EOL + EOL + folder;
        QCOMPARE(ApplyTempFile(temp, destination).text(), expected);
        // Both the folder's contents and the temporary file's content must come through the
        // failure unchanged.
        QCOMPARE(readFile(folder + QLatin1String("/inside.txt")), QByteArray("inside"));
        QCOMPARE(readFile(temp.path()), QByteArray("new content"));
        QVERIFY(tempNamesIn(m_dir.path()).isEmpty());
        QFile::remove(temp.path());
    }

    // A save through a symbolic link replaces, or makes, the file the link
    // leads to, beside that file, and leaves the link as it was written
    // (see makeLinks).
    void replacementFollowsLinks_data()
    {
        // link is what links/doc holds, hop what links/hop holds, and endExists whether
        // real/doc.txt exists before the save. %1 in either stands for the root.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("hop");
        QTest::addColumn<bool>("endExists");
        QTest::newRow("absolute") << "%1/real/doc.txt" << "" << true;
        QTest::newRow("relative") << "../real/doc.txt" << "" << true;
        // links/doc leads to links/hop by a relative name, and hop leads to the end by an absolute
        // one.
        QTest::newRow("chain, relative then absolute") << "hop" << "%1/real/doc.txt" << true;
        QTest::newRow("through a linked folder") << "../alias/doc.txt" << "" << true;
        // The link leads to a file that does not exist yet, so the save has to make it in real/.
        QTest::newRow("dangling: the end is made") << "../real/doc.txt" << "" << false;
    }
    void replacementFollowsLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, hop);
        QFETCH(bool, endExists);
        // Each row gets its own base inside m_dir. The trailing X's are replaced to make its name
        // unique.
        const QTemporaryDir base(m_dir.filePath(QStringLiteral("links-XXXXXX")));
        const QString root = makeLinks(base, link, hop);
        QVERIFY(!root.isEmpty());
        const QString links = root + QLatin1String("/links");
        const QString real = root + QLatin1String("/real");
        const QString end = real + QLatin1String("/doc.txt");
        const gid_t group = otherGroup();
        const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
        // Only an existing end is given the distinct owner, group and mode that the save must
        // carry over.
        if (endExists) {
            QVERIFY(writeFile(end, "old content"));
            QCOMPARE(::chown(QFile::encodeName(end).constData(), owner, group), 0);
            QCOMPARE(::chmod(QFile::encodeName(end).constData(), 0640), 0);
        }

        FolderItem temp = freshTemp("new content");
        FolderItem destination(links + QLatin1String("/doc"));
        SyncRecorder::clear();
        QVERIFY(ApplyTempFile(temp, destination).ok());
        // The item still names the link, and the link's text stays byte for byte as written.
        QCOMPARE(destination.path(), links + QLatin1String("/doc"));
        QCOMPARE(linkText(destination.path()), QFile::encodeName(rooted(link, root)));
        QCOMPARE(readFile(end), QByteArray("new content"));
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const struct stat info = statOf(end);
        // An existing end keeps 0640. A newly made end gets the umask default, as any new file
        // does.
        QCOMPARE(info.st_mode & 07777, endExists ? mode_t(0640) : mode_t(0666 & ~mask));
        if (endExists) {
            QCOMPARE(info.st_gid, group);
            QCOMPARE(info.st_uid, owner);
        }
        // No temporary name is left, either beside the link or beside the end.
        QCOMPARE(tempNamesIn(links), QStringList());
        QCOMPARE(tempNamesIn(real), QStringList());
        // The folder that took the new name is the one synced.
        QCOMPARE(SyncRecorder::syncsOf(real), 1);
        QCOMPARE(SyncRecorder::syncsOf(links), 0);
        QVERIFY(!temp.exists());
    }

    // A link that leads nowhere a file can be written is told, and nothing
    // is written anywhere (see makeLinks).
    void linksThatLeadNowhere_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("hop");
        QTest::addColumn<QString>("expected");
        // The head and tail frame each expected text. The %1 in them is replaced with the row's
        // root when the test compares.
        const QString head = QLatin1String("Failed to save through a symbolic link.") + EOL + EOL;
        const QString tail = EOL + EOL + "Link: %1/links/doc" + EOL + "Points to: %1/";
        QTest::newRow("into a missing folder") << "../gone/doc.txt" << ""
                                               << head + "The folder the link points into does not exist." + tail
                + "gone/doc.txt";
        // plain is a file, so a path that goes through it is refused with ENOTDIR's code.
        QTest::newRow("through a file") << "../plain/doc.txt" << ""
                                        << head + QStringLiteral("Not a folder (Code %1).").arg(-ENOTDIR) + EOL + EOL
                + "A part of the path is a file, not a folder." + tail + "plain/doc.txt";
        // links/doc leads to hop and hop leads back to doc. The loop has no text of its own, so
        // the generic title and the system's error string are used, and the target shown is
        // links/hop.
        QTest::newRow("round in a loop") << "hop" << "doc"
                                         << head + QStringLiteral("Unknown File System Error (Code %1).").arg(-ELOOP)
                + EOL + EOL + qt_error_string(ELOOP) + tail + "links/hop";
    }
    void linksThatLeadNowhere()
    {
        QFETCH(QString, link);
        QFETCH(QString, hop);
        QFETCH(QString, expected);
        const QTemporaryDir base(m_dir.filePath(QStringLiteral("links-XXXXXX")));
        const QString root = makeLinks(base, link, hop);
        QVERIFY(!root.isEmpty());
        // Records every path under root with its kind and content. The same record taken after the
        // save proves that nothing was made, changed or removed.
        const QMap<QByteArray, QByteArray> before = treeBytes(QFile::encodeName(root));

        FolderItem temp = freshTemp("new content");
        FolderItem destination(root + QLatin1String("/links/doc"));
        LogRecorder recorder;
        // Only log lines are checked here. The alerts are not.
        QCOMPARE(ApplyTempFile(temp, destination).text(), rooted(expected, root));
        QVERIFY(recorder.logLines().isEmpty());
        QCOMPARE(treeBytes(QFile::encodeName(root)), before);
        QCOMPARE(linkText(destination.path()), link.toUtf8());
        QCOMPARE(readFile(root + QLatin1String("/plain")), QByteArray("plain"));
        QCOMPARE(readFile(temp.path()), QByteArray("new content"));
        QFile::remove(temp.path());
    }

    // The rule of fs.protected_symlinks, which the save keeps whatever the
    // machine's setting: in a folder that is sticky and writable by others,
    // only a link of the user or of the folder's owner is followed.
    void linksInSharedFoldersRule_data()
    {
        // folderMode is the shared folder's mode, and follows is whether MayFollowLink must allow
        // the link.
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("folderOwner"); // "user" or "other"
        QTest::addColumn<QString>("linkOwner");   // "user", "folder owner" or "another"
        QTest::addColumn<bool>("follows");
        QTest::newRow("shared, the user's link") << 01777 << "other" << "user" << true;
        QTest::newRow("shared, the folder owner's link") << 01777 << "other" << "folder owner" << true;
        QTest::newRow("shared, another user's link") << 01777 << "other" << "another" << false;
        // Even when the shared folder is the user's own, a link owned by anyone else is not
        // followed.
        QTest::newRow("shared and the user's, another user's link") << 01777 << "user" << "another" << false;
        // Sticky but not writable by others, or writable by others but not sticky, is not shared
        // in this sense. Links there are followed whoever owns them.
        QTest::newRow("sticky, writable by its group alone") << 01775 << "other" << "another" << true;
        QTest::newRow("writable by others, not sticky") << 0777 << "other" << "another" << true;
        QTest::newRow("private") << 0755 << "other" << "another" << true;
    }
    // The rule is tested alone, on a made-up stat record, with no files at all.
    void linksInSharedFoldersRule()
    {
        QFETCH(int, folderMode);
        QFETCH(QString, folderOwner);
        QFETCH(QString, linkOwner);
        QFETCH(bool, follows);
        // The user is 1000. The folder belongs either to the user or to 1, and "another" owner is
        // 65534.
        const uid_t user = 1000;
        struct stat folder = {};
        folder.st_mode = S_IFDIR | mode_t(folderMode);
        folder.st_uid = folderOwner == QLatin1String("user") ? user : 1;
        const uid_t owner = linkOwner == QLatin1String("user") ? user
            : linkOwner == QLatin1String("folder owner")       ? folder.st_uid
                                                               : 65534;
        // The arguments are the link's owner, the stat of the folder holding the link, and the
        // user who follows it.
        QCOMPARE(MayFollowLink(owner, folder, user), follows);
    }

    // The same through a real save: another account's link in a shared
    // folder owned by a third leads nowhere, and nothing is made, replaced
    // or removed. In base: shared/ (owned by daemon) holds Mailing.qmmsg, a
    // link to own/Mailing.qmmsg; with a hop, own/Link.qmmsg leads to it
    // through shared/Hop.qmmsg.
    void linksInSharedFolders_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("linkOwner"); // an account's name
        QTest::addColumn<bool>("endExists");
        QTest::addColumn<bool>("throughAHop");
        QTest::addColumn<bool>("follows");
        // As the test runs as the superuser, "root" as the link's owner makes the link the user's
        // own. Only nobody's links in a sticky folder open to all are refused.
        QTest::newRow("another user's link") << 01777 << "nobody" << true << false << false;
        QTest::newRow("another user's link, its end missing") << 01777 << "nobody" << false << false << false;
        QTest::newRow("another user's link on the way") << 01777 << "nobody" << true << true << false;
        QTest::newRow("the folder owner's link") << 01777 << "daemon" << true << false << true;
        QTest::newRow("the user's own link") << 01777 << "root" << false << false << true;
        QTest::newRow("another user's link, the folder not shared") << 0777 << "nobody" << true << false << true;
    }
    void linksInSharedFolders()
    {
        QFETCH(int, folderMode);
        QFETCH(QString, linkOwner);
        QFETCH(bool, endExists);
        QFETCH(bool, throughAHop);
        QFETCH(bool, follows);
        // Handing a link and a folder to other accounts needs the superuser, so the test is
        // skipped otherwise.
        if (geteuid() != 0)
            QSKIP("Only root can give a link and a folder to other accounts.");
        const std::optional<uid_t> daemonId = accountId("daemon");
        const std::optional<uid_t> ownerId = accountId(linkOwner.toLatin1());
        if (!daemonId || !ownerId)
            QSKIP("This machine lacks the accounts daemon and nobody.");
        const QTemporaryDir base(m_dir.filePath(QStringLiteral("shared-XXXXXX")));
        const QString root = QFileInfo(base.path()).canonicalFilePath();
        const QString shared = root + QLatin1String("/shared");
        const QString end = root + QLatin1String("/own/Mailing.qmmsg");
        // The link planted in shared/ always points at end. With a hop it is Hop.qmmsg, and the
        // save goes through own/Link.qmmsg to reach it.
        const QString planted = shared + (throughAHop ? QLatin1String("/Hop.qmmsg") : QLatin1String("/Mailing.qmmsg"));
        QVERIFY(QDir().mkpath(shared) && QDir().mkpath(root + QLatin1String("/own")));
        // The end is written only when endExists is set. Otherwise the planted link dangles.
        QVERIFY(!endExists || writeFile(end, "the user's own"));
        QVERIFY(QFile::link(end, planted));
        // lchown gives the link itself its owner, and a group of -1 leaves the group as it was.
        QCOMPARE(::lchown(QFile::encodeName(planted).constData(), *ownerId, gid_t(-1)), 0);
        QCOMPARE(::chown(QFile::encodeName(shared).constData(), *daemonId, gid_t(-1)), 0);
        // The mode is set after the owner change, so the folder ends with exactly folderMode.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)), 0);
        const QString link = throughAHop ? root + QLatin1String("/own/Link.qmmsg") : planted;
        if (throughAHop)
            QVERIFY(QFile::link(planted, link));
        const QMap<QByteArray, QByteArray> before = treeBytes(QFile::encodeName(root));

        FolderItem temp = freshTemp("new content");
        FolderItem destination(link);
        const Failure failure = ApplyTempFile(temp, destination);
        // When the link is followed, the end takes the content and the planted link keeps its
        // text.
        if (follows) {
            QVERIFY2(failure.ok(), qPrintable(failure.text()));
            QCOMPARE(readFile(end), QByteArray("new content"));
            QCOMPARE(linkText(planted), QFile::encodeName(end));
            return;
        }
        // With a hop, the reason names the planted link met along the way. Without one, it speaks
        // of the link that was saved through.
        const QString reason = throughAHop
            ? QStringLiteral("It leads through the link %1, which is in a shared folder and belongs to another user.")
                  .arg(planted)
            : QStringLiteral("The link is in a shared folder and belongs to another user.");
        QCOMPARE(failure.text(), QLatin1String("Failed to save through a symbolic link.") + EOL + EOL + reason + EOL
                     + EOL + "Link: " + link + EOL + "Points to: " + end);
        // A refused save leaves the whole tree as recorded, and the temporary file keeps its
        // content.
        QCOMPARE(treeBytes(QFile::encodeName(root)), before);
        QCOMPARE(readFile(temp.path()), QByteArray("new content"));
        QFile::remove(temp.path());
    }

    // Names that are not UTF-8 are followed and written by their own bytes;
    // the text that stands for one (U+FFFD in its place) names another file,
    // and a save by it fails before anything is written. In root: links/,
    // real/ holding "Real\xff Mailing.qmmsg", and "real\xfe/" holding
    // Mailing.qmmsg, each "old"; with other, "real/Real\uFFFD Mailing.qmmsg"
    // holding "other" as well.
    void namesThatAreNotUtf8_data()
    {
        // When written is set, the save must succeed and add exactly that file. When it is empty,
        // the save must fail and change nothing.
        QTest::addColumn<QByteArray>("link");        // what links/doc holds; none when empty
        QTest::addColumn<QByteArray>("destination"); // the save's path, below root
        QTest::addColumn<bool>("other");
        QTest::addColumn<QByteArray>("written"); // the file that takes the save; none when it fails
        // The raw name with the UTF-8 form of U+FFFD in place of the byte 0xff. It is what that
        // name turns into once read as text.
        const QByteArray lost = "real/Real\xef\xbf\xbd Mailing.qmmsg";
        // The link leads to the raw-byte name, which takes the save. The file named with U+FFFD
        // also exists and must keep "other".
        QTest::newRow("a link to such a name")
            << QByteArray("../real/Real\xff Mailing.qmmsg") << QByteArray("links/doc") << true
            << QByteArray("real/Real\xff Mailing.qmmsg");
        QTest::newRow("a link into such a folder")
            << QByteArray("../real\xfe/Mailing.qmmsg") << QByteArray("links/doc") << false
            << QByteArray("real\xfe/Mailing.qmmsg");
        // Saving by the text form directly, with no file of that name present, must fail.
        QTest::newRow("the text of such a name") << QByteArray() << lost << false << QByteArray();
        // A link that holds the text form names that file by valid UTF-8, so the save makes it.
        QTest::newRow("a link to the text of such a name")
            << QByteArray("../") + lost << QByteArray("links/doc") << false << lost;
        // When a file really has U+FFFD in its name, saving by that name writes to it.
        QTest::newRow("a name that holds U+FFFD itself") << QByteArray() << lost << true << lost;
    }
    void namesThatAreNotUtf8()
    {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, destination);
        QFETCH(bool, other);
        QFETCH(QByteArray, written);
        const QTemporaryDir base(m_dir.filePath(QStringLiteral("bytes-XXXXXX")));
        // Paths here are kept as bytes throughout, so the invalid names are never passed through
        // text.
        const QByteArray root = QFile::encodeName(QFileInfo(base.path()).canonicalFilePath());
        // Qt's own removal reads the names as text, and misses these.
        const auto cleanUp = qScopeGuard([&root] { std::filesystem::remove_all(root.constData()); });
        // mkdir and symlink take the raw bytes, which QDir and QFile::link would read as text.
        for (const QByteArray &folder : {QByteArray("/links"), QByteArray("/real"), QByteArray("/real\xfe")})
            QCOMPARE(::mkdir(QByteArray(root + folder).constData(), 0755), 0);
        QVERIFY(writeFileBytes(root + "/real/Real\xff Mailing.qmmsg", "old"));
        QVERIFY(writeFileBytes(root + "/real\xfe/Mailing.qmmsg", "old"));
        QVERIFY(!other || writeFileBytes(root + "/real/Real\xef\xbf\xbd Mailing.qmmsg", "other"));
        QVERIFY(link.isEmpty() || ::symlink(link.constData(), QByteArray(root + "/links/doc").constData()) == 0);
        // The expected tree is the one from before, plus the written file recorded as "file"
        // followed by its content.
        QMap<QByteArray, QByteArray> expected = treeBytes(root);
        if (!written.isEmpty())
            expected.insert(written, "file new content");

        FolderItem temp = freshTemp("new content");
        // decodeName turns the raw bytes into the text the save is given, as a path from elsewhere
        // would arrive.
        FolderItem item(QFile::decodeName(root + '/' + destination));
        const Failure failure = ApplyTempFile(temp, item);
        // The tree is compared in both outcomes, so a failed save must not write anywhere either.
        QCOMPARE(treeBytes(root), expected);
        if (!written.isEmpty()) {
            QVERIFY2(failure.ok(), qPrintable(failure.text()));
            return;
        }
        QCOMPARE(failure.text(), QLatin1String("Failed to save, because a name in the file's path is not valid "
                                               "UTF-8, and the file would be saved under another name.")
                     + EOL + EOL + QFile::decodeName(root + '/' + destination));
        QFile::remove(temp.path());
    }

    // What a killed run left goes at the next start, and nothing else does.
    void staleFiles_data()
    {
        // kind "foreign" is a file handed to another owner, and folders says whether the place
        // expects folders rather than files.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // file, folder, link, foreign
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("folders");
        QTest::addColumn<bool>("removed");
        // Names with no maker's mark go by age. Older than a day goes, as the 23-hour row that
        // stays shows.
        QTest::newRow("temporary file, two days old") << "TVXTemp-abcdefghij0123456789" << "file" << 48 * kHour
                                                      << false << true;
        QTest::newRow("with an extension") << "TVXTemp-abcdefghij0123456789.html" << "file" << 25 * kHour << false
                                           << true;
        QTest::newRow("younger than a day") << "TVXTemp-abcdefghij0123456789" << "file" << 23 * kHour << false
                                            << false;
        QTest::newRow("not a name of ours") << "TVXTemp-notes.txt" << "file" << 48 * kHour << false << false;
        QTest::newRow("someone else's name") << "report.pdf" << "file" << 48 * kHour << false << false;
        // A link of the right name and age stays. Its target outside is aged as well, so neither
        // the link's age nor the target's can count.
        QTest::newRow("a link of that name") << "TVXTemp-abcdefghij0123456789" << "link" << 48 * kHour << false
                                             << false;
        QTest::newRow("a folder where files are meant") << "TVXTemp-abcdefghij0123456789" << "folder" << 48 * kHour
                                                        << false << false;
        QTest::newRow("a folder where folders are meant") << "TVXTemp-abcdefghij0123456789" << "folder"
                                                          << 48 * kHour << true << true;
        QTest::newRow("another user's") << "TVXTemp-abcdefghij0123456789" << "foreign" << 48 * kHour << false
                                        << false;

        // Names that tell their maker go by whether it still runs, not by age.
        const QString own = TemporaryNames::processMark();
        // This is the test's own id with a start time one later, as a later process reusing the id
        // would have. The * assumes this process's start time can be read.
        const QString ownLater = TemporaryNames::markFor(::getpid(), *TemporaryNames::startTimeOf(::getpid()) + 1);
        // Its maker has ended, so the entry goes even though it is only a minute old.
        QTest::newRow("its maker ended a minute ago") << "TVXTemp-" + m_endedMark + "abcde" << "file" << 60ll << false
                                                      << true;
        QTest::newRow("its maker ended, with an extension") << "TVXTemp-" + m_endedMark + "abcde.html" << "file"
                                                            << 60ll << false << true;
        QTest::newRow("its maker's id given to a later process") << "TVXTemp-" + ownLater + "abcde" << "file" << 60ll
                                                                 << false << true;
        QTest::newRow("a folder whose maker ended") << "TVXTemp-" + m_endedMark + "abcde" << "folder" << 60ll << true
                                                    << true;
        // Entries made by this process, or by the cat that still runs, stay however old they are.
        QTest::newRow("made by this process two days ago") << "TVXTemp-" + own + "abcde" << "file" << 48 * kHour
                                                           << false << false;
        QTest::newRow("made by another running copy two days ago") << "TVXTemp-" + m_runningMark + "abcde" << "file"
                                                                   << 48 * kHour << true << false;
        QTest::newRow("another user's, its maker ended") << "TVXTemp-" + m_endedMark + "abcde" << "foreign" << 60ll
                                                         << false << false;
    }
    void staleFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(qint64, age);
        QFETCH(bool, folders);
        QFETCH(bool, removed);
        // Each row gets its own place, so the single entry made here is all the remover can find
        // there.
        QTemporaryDir place;
        QVERIFY(place.isValid());
        const QString path = place.filePath(name);
        // The file outside is a link's target. Checking it afterwards shows that removal never
        // reaches outside the place.
        const QString outside = m_dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(writeFile(outside, "kept"));
        if (kind == QLatin1String("folder")) {
            // A folder is given contents, so removing it means removing them too.
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inner")));
            QVERIFY(writeFile(path + QStringLiteral("/inner/page.html"), "page"));
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(outside, path));
            QVERIFY(setAge(outside, age));
        } else {
            QVERIFY(writeFile(path, "left over"));
        }
        if (kind == QLatin1String("foreign")) {
            if (geteuid() != 0)
                QSKIP("only the superuser can give a file away");
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        // The entry is aged last, after anything written inside it. For a link, only the link
        // itself is aged.
        QVERIFY(setAge(path, age));

        // One place, matching the temporary-file pattern, with the row's folders flag.
        const QList<StaleFiles::Place> places{{place.path(), StaleFiles::temporaryFileName(), folders}};
        // remove answers how many entries it took: one when the row expects removal, none
        // otherwise.
        QCOMPARE(StaleFiles::remove(places), removed ? 1 : 0);
        // exists follows links, and isSymLink counts the link itself, so a link left in place is
        // still seen.
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        QCOMPARE(readFile(outside), QByteArray("kept"));
    }

    // Qt's temporary files and folders (partial downloads, preview folders)
    // carry the mark before Qt's six characters and go by it too; a name
    // from before names carried one goes by its age.
    void qtTemporaryNames()
    {
        QTemporaryDir place;
        QVERIFY(place.isValid());
        const QString prefix = QStringLiteral(".quillmarsh-part-");
        // qtTemplate puts this process's mark before Qt's six characters. setAutoRemove(false)
        // keeps the file for the remover to find.
        QTemporaryFile made(TemporaryNames::qtTemplate(place.filePath(prefix)));
        made.setAutoRemove(false);
        QVERIFY(made.open());
        made.close();
        const QRegularExpression name(TemporaryNames::qtNamePattern(prefix));
        // The pattern is anchored, so it must match the whole file name. Its "mark" group must
        // name this running process.
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::anchoredPattern(name.pattern())).match(QFileInfo(made).fileName());
        QVERIFY2(match.hasMatch(), qPrintable(made.fileName()));
        QCOMPARE(TemporaryNames::makerOf(match.capturedView(u"mark")), TemporaryNames::Maker::Running);

        // One name whose maker has ended, and two carrying no mark, one young and one aged two
        // days.
        const QString ended = place.filePath(prefix + m_endedMark + QStringLiteral("Ab12Cd"));
        const QString young = place.filePath(prefix + QStringLiteral("Ab12Cd"));
        const QString old = place.filePath(prefix + QStringLiteral("Zz98Yy"));
        for (const QString &path : {ended, young, old})
            QVERIFY(writeFile(path, "part"));
        QVERIFY(setAge(old, 48 * kHour));
        // The file made by this process is aged two days too, but its maker still runs, so it
        // stays.
        QVERIFY(setAge(made.fileName(), 48 * kHour));
        // Only the ended maker's file and the old unmarked one go, which makes 2.
        QCOMPARE(StaleFiles::remove({{place.path(), name}}), 2);
        QVERIFY(!QFile::exists(ended));
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(young));
        QVERIFY(QFile::exists(made.fileName()));
    }

    void readOnlyFolderKeepsOldFile()
    {
        // The superuser ignores the folder's permissions, so the save would succeed and the test
        // would mean nothing.
        if (geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        const QString folder = at(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString oldPath = folder + QLatin1String("/doc.txt");
        QVERIFY(writeFile(oldPath, "old content"));
        // Taking away write permission means no entry in the folder can be removed or added.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

        FolderItem temp = freshTemp("new content");
        FolderItem destination(oldPath);
        const Failure failure = ApplyTempFile(temp, destination);
        // Write permission is restored right after the save, before any check, so a failed check
        // cannot leave a folder that m_dir's removal cannot empty.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString expected = QLatin1String("Failed to delete pre-existing destination file.") + EOL + EOL
            + "AccessDenied (Code 102)." + EOL + EOL + "Access was denied." + EOL + EOL + oldPath;
        QCOMPARE(failure.text(), expected);
        // The old file and the temporary file must both keep their content after the refused
        // replacement.
        QCOMPARE(readFile(oldPath), QByteArray("old content"));
        QCOMPARE(readFile(temp.path()), QByteArray("new content"));
        QFile::remove(temp.path());
    }
};

// Runs the tests without making a GUI application object.
QTEST_GUILESS_MAIN(TestTempFiles)
#include "tst_tempfiles.moc"
