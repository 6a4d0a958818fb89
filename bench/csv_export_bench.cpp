// SPDX-License-Identifier: GPL-3.0-or-later
// Times the text export of a large address list, as the export window's
// Export button runs it on the main thread:
//
//   csv_export_bench FILE [--out OUT]
//
// FILE is the output of make_csv_input.py. It is loaded into an address list
// through the CSV import, untimed: columns 0 to 4 go to first name, last
// name, company, e-mail address and status, 5 to 7 to the extra fields
// City, Plan and Notes. Then the export writes the CSV text of all 8 fields
// with the header row to OUT (a file in the temporary folder by default),
// timed: a piece at a time into a new file beside OUT, synced to the disk
// and renamed onto it, as the window does. Prints "records=N seconds=T" on
// standard output. A file without records measures nothing: exit status 3.
#include "export/TextExportFormat.h"
#include "export/TextExportWriter.h"
#include "import/CSVImportLoad.h"
#include "import/ImportFieldDestination.h"
#include "import/ImportRun.h"

#include "BenchCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace Dest = ImportFieldDestination;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: csv_export_bench FILE [--out OUT]\n");
    return 2;
}

bool loadList(const QString &file, QMAddressList &list)
{
    CSVImportLoad::Outcome loaded = CSVImportLoad::load(FolderItem(file), TextEncoding(), QStringLiteral("Automatic"));
    if (loaded.kind != CSVImportLoad::Outcome::Loaded || loaded.records.isEmpty())
        return false;
    loaded.records.removeFirst(); // the heading row
    list.ExtraFieldNames = {QStringLiteral("City"), QStringLiteral("Plan"), QStringLiteral("Notes")};
    QStringList destinations = Dest::freshDestinations();
    const QStringList mapped{Dest::kFirstName, Dest::kLastName, Dest::kCompany, Dest::kEMailAddress, Dest::kStatus,
                             QStringLiteral("City"), QStringLiteral("Plan"), QStringLiteral("Notes")};
    for (qsizetype i = 0; i < mapped.size(); ++i)
        destinations[i] = mapped.at(i);
    auto target = std::shared_ptr<QMAddressList>(&list, [](QMAddressList *) {});
    ImportRun run;
    run.start({-1, destinations, std::move(loaded.records), target, {}});
    ImportRun::Tick tick = ImportRun::Tick::Running;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        tick = run.tick({}, {});
        if (tick != ImportRun::Tick::Running)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    return tick == ImportRun::Tick::Merged;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString file;
    QString out = QDir::temp().filePath(QStringLiteral("csv_export_bench.csv"));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--out") && i + 1 < arguments.size())
            out = arguments.at(++i);
        else if (file.isEmpty() && !arguments.at(i).startsWith(QLatin1String("--")))
            file = arguments.at(i);
        else
            return usage();
    }
    if (file.isEmpty())
        return usage();

    QMAddressList list;
    if (!loadList(file, list)) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(file));
        return 1;
    }
    if (!BenchCheck::some("csv_export_bench", "records to export", list.Records.size()))
        return BenchCheck::kFiguresDoNotHold;

    TextExportWriter::Settings settings;
    settings.fieldDelimiterItem = TextExportFormat::kCsvItem;
    settings.recordDelimiterItem = TextExportFormat::kPcLinebreakItem;
    settings.includeHeaderRow = true;
    settings.fields = {QStringLiteral("First Name"), QStringLiteral("Last Name"), QStringLiteral("Company"),
                       QStringLiteral("E-Mail Address"), QStringLiteral("Status"), QStringLiteral("City"),
                       QStringLiteral("Plan"), QStringLiteral("Notes")};

    QElapsedTimer timer;
    timer.start();
    const TextExportWriter::Exported exported =
        TextExportWriter::exportTo(FolderItem(out), settings, list, std::nullopt);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!exported.written)
        return 1;
    std::printf("records=%lld seconds=%.3f\n", qlonglong(list.Records.size()), seconds);
    std::fflush(stdout);
    // Taking a million records apart would only time the teardown.
    std::_Exit(0);
}
