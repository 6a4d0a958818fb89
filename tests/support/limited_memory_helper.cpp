// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one action of the program under a real address-space limit, as
// `ulimit -v` sets one, for tests that check the memory the readers find
// and what becomes of an action whose memory runs out:
//
//   limited_memory_helper ACTION FOLDER HEADROOM_MB [--past-the-check]
//
// The limit (RLIMIT_AS) is the process's size once ready plus HEADROOM_MB.
// ACTION is "open" (the document FOLDER/mailing.qmmsg), "import" (the rows
// of FOLDER/list.csv), "export" (a list whose one record holds 32 MiB of
// text, made before the limit, written as CSV to FOLDER/export.csv), or
// "save" and "listfile" (a list whose one record holds 14 MiB of text, made
// before the limit, whose XML tree does not fit in the headroom beside the
// text's UTF-8 form; saved in a document over FOLDER/mailing.qmmsg or
// exported to FOLDER/export.qmal). With
// --past-the-check the readers find memory enough for any file, as when
// another program takes it after the check. Prints "refused" or "failed"
// and the action's message, or "done"; ends with status 0 unless the action
// ended the program.
#include "export/ListFileExport.h"
#include "export/TextExportFormat.h"
#include "export/TextExportWriter.h"
#include "import/CSVImportLoad.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "platform/system/SystemInformation.h"
#include "support/AvailableMemory.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <memory>
#include <optional>

#include <sys/resource.h>

namespace {

int say(const char *outcome, const QString &message = QString())
{
    std::printf("%s\n%s", outcome, qPrintable(message));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4)
        return 2;
    const QString action = arguments.at(1);
    const QDir folder(arguments.at(2));
    const qint64 headroom = arguments.at(3).toLongLong() * 1024 * 1024;
    std::optional<AvailableMemory> plenty;
    if (arguments.contains(QStringLiteral("--past-the-check")))
        plenty.emplace(qint64(1) << 40);

    auto list = std::make_shared<QMAddressList>();
    if (action == QLatin1String("export")) {
        auto record = std::make_shared<QMContactEntry>(*list);
        record->FirstName = QString(32 * 1024 * 1024, QLatin1Char('x'));
        list->Records.append(record);
    } else if (action == QLatin1String("save") || action == QLatin1String("listfile")) {
        // Its text made UTF-8 takes three bytes a character at first, which
        // fits; the tree's copy of it does not fit beside that, and once the
        // copy has failed the rest of the writing has that room again.
        auto record = std::make_shared<QMContactEntry>(*list);
        record->FirstName = QString(14 * 1024 * 1024, QLatin1Char('n'));
        list->Records.append(record);
    }

    const qint64 size = SystemInformation::processMemory().virtualBytes;
    if (size <= 0)
        return 3;
    rlimit limit = {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    limit.rlim_cur = rlim_t(size + headroom);
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;

    if (action == QLatin1String("open")) {
        const MessageDocumentCodec::Opened opened =
            MessageDocumentCodec::open(FolderItem(folder.filePath(QStringLiteral("mailing.qmmsg"))));
        return opened.refused ? say("refused", opened.failure.text()) : say("done");
    }
    if (action == QLatin1String("import")) {
        const CSVImportLoad::Outcome outcome = CSVImportLoad::load(
            FolderItem(folder.filePath(QStringLiteral("list.csv"))), TextEncoding(), QStringLiteral("Automatic"));
        return outcome.kind == CSVImportLoad::Outcome::Refused ? say("refused", outcome.message) : say("done");
    }
    if (action == QLatin1String("export")) {
        TextExportWriter::Settings settings;
        settings.fieldDelimiterItem = TextExportFormat::kCsvItem;
        settings.recordDelimiterItem = TextExportFormat::kPcLinebreakItem;
        settings.fields = {QStringLiteral("First Name")};
        const TextExportWriter::Exported exported = TextExportWriter::exportTo(
            FolderItem(folder.filePath(QStringLiteral("export.csv"))), settings, *list, std::nullopt);
        return exported.written ? say("done") : say("failed", exported.failure.text());
    }
    if (action == QLatin1String("save")) {
        MessageDocument document;
        document.AddressLists.append(list);
        FolderItem target(folder.filePath(QStringLiteral("mailing.qmmsg")));
        const Failure failure = MessageDocumentCodec::save(document, target);
        return failure.failed() ? say("failed", failure.text()) : say("done");
    }
    if (action == QLatin1String("listfile")) {
        FolderItem target(folder.filePath(QStringLiteral("export.qmal")));
        const Failure failure = ListFileExport::write(*list, target);
        return failure.failed() ? say("failed", failure.text()) : say("done");
    }
    return 2;
}
