// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a large message document through the document codec,
// against Python's ElementTree parsing and writing the same file in the same
// run. Make the document with bench/make_document.py, then:
//
//   bench_document DOC.qmmsg [--runs N]
//
// Opening is parsing plus reading every value into the document (lists,
// records, bodies); saving is building the tree from the document and the
// safe replacement of the file (temporary file, flush to the disk, rename).
// The last line reads
//   records=R open=T python_parse=T save=T python_write=T
// A document without records, or with other records than Python found,
// measures nothing: a line says so and the exit status is 3.
#include "message_window/document/MessageDocumentCodec.h"

#include "BenchCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

double bestOf(int runs, const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

// "parse=T write=T records=N" from the Python yardstick.
struct PythonFigures
{
    double parse = 0;
    double write = 0;
    qsizetype records = -1;
};

bool pythonFigures(const QString &document, const QString &out, int runs, PythonFigures &figures)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QM_BENCH_DIR "/document_etree.py"), document, out, QString::number(runs)});
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        std::fprintf(stderr, "python: %s\n", python.readAllStandardError().constData());
        return false;
    }
    const QString line = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    const QStringList fields = line.split(u' ');
    if (fields.size() != 3)
        return false;
    figures.parse = fields.at(0).section(u'=', 1).toDouble();
    figures.write = fields.at(1).section(u'=', 1).toDouble();
    figures.records = fields.at(2).section(u'=', 1).toLongLong();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    int runs = 5;
    const qsizetype runsAt = arguments.indexOf(QStringLiteral("--runs"));
    if (runsAt >= 0 && runsAt + 1 < arguments.size()) {
        runs = std::max(1, arguments.at(runsAt + 1).toInt());
        arguments.remove(runsAt, 2);
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench_document DOC.qmmsg [--runs N]\n");
        return 2;
    }
    const FolderItem source(QFileInfo(arguments.first()).absoluteFilePath());
    QTemporaryDir scratch(QFileInfo(source.path()).absolutePath() + QStringLiteral("/bench_document-XXXXXX"));
    if (!scratch.isValid())
        return 1;

    MessageDocument document;
    const double open = bestOf(runs, [&] {
        MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(source);
        if (!opened.fromFile)
            std::exit(1);
        document = std::move(opened.document);
    });
    qsizetype records = 0;
    for (const QMAddressListRef &list : document.AddressLists)
        records += list->Records.size();

    FolderItem target(scratch.filePath(QStringLiteral("saved.qmmsg")));
    const double save = bestOf(runs, [&] {
        if (MessageDocumentCodec::save(document, target).failed())
            std::exit(1);
    });

    PythonFigures python;
    if (!pythonFigures(source.path(), scratch.filePath(QStringLiteral("python.xml")), runs, python))
        return 1;

    std::printf("open:  %.4f s (Python parse %.4f s, %.1f times as fast)\n", open, python.parse, python.parse / open);
    std::printf("save:  %.4f s (Python write %.4f s, %.1f times as fast)\n", save, python.write, python.write / save);
    std::printf("records=%lld open=%.4f python_parse=%.4f save=%.4f python_write=%.4f\n", qlonglong(records), open,
                python.parse, save, python.write);
    const bool figuresHold =
        BenchCheck::some("bench_document", "records", records)
        && BenchCheck::same("bench_document", "records", records, "in Python's tree", python.records);
    return figuresHold ? 0 : BenchCheck::kFiguresDoNotHold;
}
