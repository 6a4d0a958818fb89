// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a message document with many recipients and reading it the way the
// list readers do: one view per record and a dozen getters on each.
#include "core/XMLData.h"
#include "core/XMLExtension.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Writes a document of many recipient records to a temporary file, then times opening it with
// XMLData::CreateFromFile and, apart from that, reading every value of each record through an
// XMLData view. Both benchmarks build the document before their timing loop, so writing it is
// never timed. Each record holds an ID, an Email, kFields values named Field0 to Field9, and an
// Active flag.
constexpr int kFields = 10;

// A saved document of that many recipient records.
class RecipientDocument
{
public:
    explicit RecipientDocument(int recipients)
    {
        pugi::xml_document document;
        pugi::xml_node list = document.append_child("QMMessageDocument").append_child("Recipients");
        for (int i = 0; i < recipients; ++i) {
            pugi::xml_node record = list.append_child("Recipient");
            XMLExtension::SetInteger(record, QStringLiteral("ID"), i);
            XMLExtension::SetString(record, QStringLiteral("Email"),
                                    QStringLiteral("person%1@example.com").arg(i), true);
            for (int f = 0; f < kFields; ++f)
                XMLExtension::SetString(record, QStringLiteral("Field%1").arg(f),
                                        QStringLiteral("value %1").arg(f), true);
            // Active alternates, true for even IDs.
            XMLExtension::SetBoolean(record, QStringLiteral("Active"), i % 2 == 0);
        }
        // m_dir already exists here, since members are initialised before the body runs.
        file = FolderItem(m_dir.filePath(QStringLiteral("bench.qmmsg")));
        XMLExtension::ApplyXMLFile(&document, file).ok();
    }

    // Public so the benchmarks can open the written file.
    FolderItem file;

private:
    // Owns the folder of the file; QTemporaryDir removes it when the document goes.
    QTemporaryDir m_dir;
};

void openDocument(benchmark::State &state)
{
    const RecipientDocument document(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(XMLData::CreateFromFile(document.file).Exists());
}

// Reads every value of an open document; the per-getter cost.
void readRecipients(benchmark::State &state)
{
    const RecipientDocument document(int(state.range(0)));
    const XMLData root = XMLData::CreateFromFile(document.file);
    QStringList fieldNames;
    for (int f = 0; f < kFields; ++f)
        fieldNames.append(QStringLiteral("Field%1").arg(f));
    for (auto _ : state) {
        // Adding the ID, the string lengths and the flag keeps every getter's result in use.
        qint64 sum = 0;
        for (const pugi::xml_node record : root.GetNode(QStringLiteral("Recipients")).children()) {
            const XMLData view(record);
            sum += view.GetInteger(QStringLiteral("ID"), -1);
            sum += view.GetURLDecodedString(QStringLiteral("Email"), QString(), false).size();
            for (const QString &name : fieldNames)
                sum += view.GetURLDecodedString(name, QString(), false).size();
            sum += view.GetBoolean(QStringLiteral("Active"), false);
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

// With 100000 recipients, one read pass makes 13 getter calls per record: 1.3 million per
// iteration.
BENCHMARK(openDocument)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(readRecipients)->Arg(100000)->Unit(benchmark::kMillisecond);
