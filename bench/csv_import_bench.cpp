// SPDX-License-Identifier: GPL-3.0-or-later
// Does what the CSV import pane does with a file, and reports how long it
// took and how much memory it needed:
//
//   csv_import_bench FILE [--encoding LABEL] [--dump OUT]
//
// It reads FILE ("Automatic", or the encoding of that label in the encoding
// menu), parses it into loaded rows, runs the import worker into a new
// address list and merges the records with new ids. The pane imports every
// row, the heading row included, and so does this. Columns 0 to 4 go to the
// five record fields (first name, last name, company, e-mail address,
// status) and 5 to 7 to the extra fields City, Plan and Notes.
//
// With --dump, every column (up to 129) goes instead to an extra field named
// by its text in the first row ("Column N", N from 1, for an empty or a
// repeated name, or one that is a field code), and after the timing the
// imported records are written to OUT as JSON lines, one array of the
// values in column order per record, in list order, so the file can be
// checked against another reader.
//
// Prints "rows=N seconds=T load_seconds=R peak_rss_mb=P list_rss_mb=L": R
// the part of T that reading the file into rows took, L measured once only
// the list is left. A file the pane refuses (too large for the memory left,
// not CSV, ...) prints "refused: REASON", the pane's message on one line,
// and ends with status 2.
#include "import/CSVImportLoad.h"
#include "import/ImportFieldDestination.h"
#include "import/ImportRun.h"
#include "model/EncodingChooser.h"

#include "BenchCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace Dest = ImportFieldDestination;

namespace {

// A figure of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double statusMegabytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

TextEncoding encodingLabelled(const QString &label)
{
    for (const Engine::EncodingChoice &choice : Engine::EncodingChoices()) {
        if (!choice.separator && choice.label == label)
            return choice.encoding;
    }
    return TextEncoding::fromName(label);
}

// Extra fields named by the first row, each name once.
QStringList dumpFieldNames(const QStringList &firstRow)
{
    QStringList names;
    QSet<QString> used;
    const QSet<QString> codes{Dest::kNowhere, Dest::kCompany, Dest::kEMailAddress, Dest::kFirstName,
                              Dest::kLastName, Dest::kStatus, Dest::kValue};
    for (qsizetype i = 0; i < std::min<qsizetype>(firstRow.size(), Dest::kColumnCount); ++i) {
        QString name = firstRow.at(i);
        if (name.isEmpty() || used.contains(name.toLower()) || codes.contains(name))
            name = QStringLiteral("Column %1").arg(i + 1);
        used.insert(name.toLower());
        names.append(name);
    }
    return names;
}

int usage()
{
    std::fprintf(stderr, "usage: csv_import_bench FILE [--encoding LABEL] [--dump OUT]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString file;
    QString label = QStringLiteral("Automatic");
    QString dump;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--encoding") && i + 1 < arguments.size())
            label = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--dump") && i + 1 < arguments.size())
            dump = arguments.at(++i);
        else if (file.isEmpty() && !arguments.at(i).startsWith(QLatin1String("--")))
            file = arguments.at(i);
        else
            return usage();
    }
    if (file.isEmpty())
        return usage();
    const TextEncoding encoding = label == QLatin1String("Automatic") ? TextEncoding() : encodingLabelled(label);

    QElapsedTimer timer;
    timer.start();
    auto list = std::make_shared<QMAddressList>();
    double seconds = 0;
    double loadSeconds = 0;
    qsizetype rowsRead = 0;
    {
        CSVImportLoad::Outcome loaded = CSVImportLoad::load(FolderItem(file), encoding, label);
        if (loaded.kind == CSVImportLoad::Outcome::Refused) {
            std::printf("refused: %s\n", qPrintable(loaded.message.simplified()));
            return 2;
        }
        if (loaded.kind != CSVImportLoad::Outcome::Loaded) {
            std::fprintf(stderr, "cannot read the file\n");
            return 1;
        }
        loadSeconds = timer.nsecsElapsed() / 1e9;
        rowsRead = loaded.records.size();
        QStringList destinations = Dest::freshDestinations();
        if (dump.isEmpty()) {
            list->ExtraFieldNames = {QStringLiteral("City"), QStringLiteral("Plan"), QStringLiteral("Notes")};
            const QStringList mapped{Dest::kFirstName,         Dest::kLastName,         Dest::kCompany,
                                     Dest::kEMailAddress,      Dest::kStatus,           QStringLiteral("City"),
                                     QStringLiteral("Plan"),   QStringLiteral("Notes")};
            for (qsizetype i = 0; i < mapped.size(); ++i)
                destinations[i] = mapped.at(i);
        } else {
            list->ExtraFieldNames = dumpFieldNames(loaded.records.first().xFields);
            for (qsizetype i = 0; i < list->ExtraFieldNames.size(); ++i)
                destinations[i] = list->ExtraFieldNames.at(i);
        }
        ImportRun run;
        // Served as the pane serves it: nothing polls the worker; each of
        // its wake-ups starts a single-shot timer of period 0
        // (tmrCheckThreadFinished), whose one tick serves what the worker
        // waits for, or merges once it has ended.
        ImportRun::Tick tick = ImportRun::Tick::Running;
        QEventLoop loop;
        QTimer check;
        check.setSingleShot(true);
        check.setInterval(0);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            tick = run.tick({}, {});
            if (tick != ImportRun::Tick::Running)
                loop.quit();
        });
        run.setWake(&loop, [&] {
            if (run.isRunning())
                check.start();
        });
        run.start({-1, destinations, std::move(loaded.records), list, {}});
        loop.exec();
        if (tick == ImportRun::Tick::Failed) {
            std::fprintf(stderr, "%s\n", qPrintable(run.failure().text()));
            return 1;
        }
        // The rows went to the worker, as the pane hands them over, and
        // were let go as they were imported.
        seconds = timer.nsecsElapsed() / 1e9;
    }
    malloc_trim(0);
    std::printf("rows=%lld seconds=%.3f load_seconds=%.3f peak_rss_mb=%.1f list_rss_mb=%.1f\n",
                qlonglong(list->Records.size()), seconds, loadSeconds, statusMegabytes("VmHWM:"),
                statusMegabytes("VmRSS:"));
    // The figures are of an import only when every row read became a record.
    const bool figuresHold =
        BenchCheck::some("csv_import_bench", "records imported", list->Records.size())
        && BenchCheck::same("csv_import_bench", "records imported", list->Records.size(), "rows read", rowsRead);
    std::fflush(stdout);

    if (!dump.isEmpty()) {
        QFile out(dump);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        for (const QMContactEntryRef &record : list->Records) {
            QJsonArray values;
            for (const QString &name : list->ExtraFieldNames)
                values.append(record->ExtraFieldValues.value(name));
            out.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
            out.write("\n");
        }
        out.close();
    }
    // The list stays with its window in the program; taking a million
    // records apart here would only time the teardown.
    std::fflush(stdout);
    std::_Exit(figuresHold ? 0 : BenchCheck::kFiguresDoNotHold);
}
