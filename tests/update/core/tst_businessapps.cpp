// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's programs found from fixture folders and desktop entries: which
// count, their names, their order in two languages, and which is checked.
#include "platform/system/DesktopEntry.h"
#include "update/core/BusinessApps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the folder when missing and writes the group header and Type=Application before the
// body, so each case only gives the keys it differs in; the file is named after the identifier
// with a .desktop suffix.
void writeEntry(const QString &folder, const QString &id, const QString &body)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + body.toUtf8());
}

// Gives one string per item, with ' [x]' after the checked one, so a whole result compares in one
// QCOMPARE; a checked item named Quillmarsh becomes 'Quillmarsh [x]'.
QStringList texts(const QList<BusinessApps::Item> &items)
{
    QStringList result;
    for (const BusinessApps::Item &item : items)
        result.append(item.text + (item.checked ? QStringLiteral(" [x]") : QString()));
    return result;
}

} // namespace

class TestBusinessApps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void itemsInOrder_data();
    void itemsInOrder();
    void execLines_data();
    void execLines();
    void localizedNames();

private:
    QTemporaryDir m_systemData;
};

void TestBusinessApps::initTestCase()
{
    QVERIFY(m_systemData.isValid());
    // The temporary folder goes first in XDG_DATA_DIRS, with a folder that does not exist after
    // it, so the system entries written below are the ones read.
    qputenv("XDG_DATA_DIRS", (m_systemData.path() + QStringLiteral(":/nonexistent")).toLocal8Bit());
    const QString user = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    const QString system = m_systemData.path() + QStringLiteral("/applications");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Each identifier gets a folder under the config home. Of these, com.tavrel.deleted has no
    // entry and org.other.app lacks the prefix checked in itemsInOrder, and neither shows up in
    // the expected lists.
    for (const char *used : {"com.tavrel.quillmarsh", "com.tavrel.penwright", "COM.TAVREL.Inkwell", "com.tavrel.deleted",
                             "com.tavrel.nodisplay", "com.tavrel.removed", "com.tavrel.copy", "org.other.app"})
        QVERIFY(QDir(config).mkpath(QLatin1String(used)));
    // A file, not a folder: no preferences of a program.
    QFile stray(config + QStringLiteral("/com.tavrel.stray"));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    writeEntry(system, QStringLiteral("com.tavrel.stray"), QStringLiteral("Name=Stray\nExec=stray\n"));

    // The user entry for quillmarsh runs this test binary, quoted and followed by a field code,
    // and it is the checked item; com.tavrel.copy has the same name but another path and stays
    // unchecked.
    const QString running = QCoreApplication::applicationFilePath();
    writeEntry(user, QStringLiteral("com.tavrel.quillmarsh"),
               QStringLiteral("Name=Quillmarsh\nIcon=com.tavrel.quillmarsh\nExec=\"%1\" %F\n").arg(running));
    writeEntry(system, QStringLiteral("com.tavrel.penwright"),
               QStringLiteral("Name=Penwright\nName[de]=Federschreiber\nIcon=penwright\nExec=penwright %U\n"));
    writeEntry(system, QStringLiteral("COM.TAVREL.Inkwell"), QStringLiteral("Name=inkwell\nExec=/opt/inkwell/inkwell\n"));
    // Absent from both expected lists because of NoDisplay, as stray is without a preferences
    // folder and removed is through the user's Hidden entry.
    writeEntry(system, QStringLiteral("com.tavrel.nodisplay"), QStringLiteral("Name=Helper\nNoDisplay=true\nExec=helper\n"));
    // The user's Hidden entry deletes the system's.
    writeEntry(user, QStringLiteral("com.tavrel.removed"), QStringLiteral("Name=Removed\nHidden=true\n"));
    writeEntry(system, QStringLiteral("com.tavrel.removed"), QStringLiteral("Name=Removed\nExec=removed\n"));
    // Another copy of this program is not this program.
    writeEntry(system, QStringLiteral("com.tavrel.copy"),
               QStringLiteral("Name=Quillmarsh\nExec=%1/copy/quillmarsh\n").arg(m_systemData.path()));
    writeEntry(system, QStringLiteral("org.other.app"), QStringLiteral("Name=Other\nExec=other\n"));
}

void TestBusinessApps::itemsInOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("expected");
    // Equal names keep the order of their identifiers.
    QTest::newRow("English") << "en_GB" << QStringList{"inkwell", "Penwright", "Quillmarsh", "Quillmarsh [x]"};
    QTest::newRow("German") << "de_DE" << QStringList{"Penwright", "inkwell", "Quillmarsh", "Quillmarsh [x]"};
}

void TestBusinessApps::itemsInOrder()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, expected);
    // The second argument is this binary's path, the same path the quillmarsh entry runs.
    const QList<BusinessApps::Item> items = BusinessApps::find(locale, QCoreApplication::applicationFilePath());
    QCOMPARE(texts(items), expected);
    for (const BusinessApps::Item &item : items) {
        QVERIFY(item.bundleId.startsWith(BusinessApps::kIdentifierPrefix, Qt::CaseInsensitive));
        QVERIFY(item.entryFile.endsWith(item.bundleId + QStringLiteral(".desktop")));
        if (item.bundleId == QLatin1String("com.tavrel.penwright"))
            QCOMPARE(item.iconName, QStringLiteral("penwright"));
    }
}

void TestBusinessApps::execLines_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("arguments");
    // Field codes such as %U, %f, %F and %i are dropped, %% becomes a single %, and an unclosed
    // quote gives an empty list just as an empty Exec does; '--x=%i' leaves '--x='.
    QTest::newRow("field codes dropped") << "app %U --flag %f" << QStringList{"app", "--flag"};
    QTest::newRow("quoted path") << "\"/opt/My App/app\" \"a b\" %F" << QStringList{"/opt/My App/app", "a b"};
    QTest::newRow("escapes in quotes") << "app \"say \\\"hi\\\" \\$HOME\"" << QStringList{"app", "say \"hi\" $HOME"};
    QTest::newRow("percent sign") << "app 100%% --x=%i" << QStringList{"app", "100%", "--x="};
    QTest::newRow("broken quoting") << "app \"open" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestBusinessApps::execLines()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, arguments);
    QCOMPARE(DesktopEntry::splitExec(exec), arguments);
}

void TestBusinessApps::localizedNames()
{
    const DesktopEntry entry = DesktopEntry::parse(
        QStringLiteral("[Desktop Entry]\nName=Plain\nName[sr]=Serbian\nName[sr@latin]=Latin\nName[sr_YU]=Yugoslav\n"
                       "Comment=Line\\sone\\ntwo\n[Desktop Action new]\nName=Action\n"));
    QVERIFY(entry.isValid());
    // sr_YU@latin prefers the exact sr_YU key over sr@latin; sr_RS@latin has no country key and
    // falls to sr@latin; the .UTF-8 part of sr_RS.UTF-8 is ignored, giving sr; fr_FR falls back to
    // the plain Name, not the action group's.
    QCOMPARE(entry.localizedValue(QStringLiteral("Name"), QStringLiteral("sr_YU@latin")), QStringLiteral("Yugoslav"));
    QCOMPARE(entry.localizedValue(QStringLiteral("Name"), QStringLiteral("sr_RS@latin")), QStringLiteral("Latin"));
    QCOMPARE(entry.localizedValue(QStringLiteral("Name"), QStringLiteral("sr_RS.UTF-8")), QStringLiteral("Serbian"));
    QCOMPARE(entry.localizedValue(QStringLiteral("Name"), QStringLiteral("fr_FR")), QStringLiteral("Plain"));
    // The escapes \s and \n in a value decode to a space and a line break.
    QCOMPARE(entry.value(QStringLiteral("Comment")), QStringLiteral("Line one\ntwo"));
    // Text without the [Desktop Entry] group header is not a valid entry.
    QVERIFY(!DesktopEntry::parse(QStringLiteral("Name=x\n")).isValid());
}

QTEST_GUILESS_MAIN(TestBusinessApps)
#include "tst_businessapps.moc"
