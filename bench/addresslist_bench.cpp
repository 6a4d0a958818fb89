// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving an address list of 100,000 records through its list
// element, as opening a large message document or list file does.
#include "core/XMLData.h"
#include "core/XmlValueText.h"
#include "model/QMAddressList.h"

#include <benchmark/benchmark.h>

namespace {

// Builds one in-memory address list of kRecords records with three extra fields, then times three
// paths: loading the records from an already parsed list element, parsing the saved text and then
// loading it, and saving the list into a new pugixml document. The list and its saved text are
// made before each timing loop, so only the loop body is timed. Each benchmark reports iterations
// times kRecords as items, so its rate reads as records per second.
constexpr int kRecords = 100000;

QMAddressList largeList()
{
    QMAddressList list;
    list.Name = QStringLiteral("Customers");
    list.ExtraFieldNames = {QStringLiteral("Town"), QStringLiteral("Customer number"), QStringLiteral("Notes")};
    for (int i = 0; i < kRecords; ++i) {
        auto record = std::make_shared<QMContactEntry>(list);
        record->FirstName = QStringLiteral("Zoë");
        record->LastName = QStringLiteral("Lee-") + QString::number(i);
        record->CompanyName = QStringLiteral("Acme & Sons Ltd.");
        record->EMailAddress = QStringLiteral("zoe.lee%1@example.org").arg(i);
        record->Status = QStringLiteral("Ready");
        record->ExtraFieldValues.insert(QStringLiteral("Town"), QStringLiteral("Tromsø"));
        // Customer numbers run from 100000 to 199999, one per record.
        record->ExtraFieldValues.insert(QStringLiteral("Customer number"), QString::number(100000 + i));
        record->ExtraFieldValues.insert(QStringLiteral("Notes"), QStringLiteral("Met at the fair, 2019"));
        list.Records.append(record);
    }
    return list;
}

QString savedText(const QMAddressList &list)
{
    pugi::xml_document document;
    list.Save(document.append_child("QMAddressListDocument"));
    return XmlValueText::serialise(document);
}

void LoadFromParsedDocument(benchmark::State &state)
{
    // Parsed once, outside the loop, so this benchmark times Load alone.
    const XMLData root = XMLData::CreateFromString(savedText(largeList()), false);
    const XMLData element = root.GetXMLData(QStringLiteral("List"));
    for (auto _ : state) {
        QMAddressList list;
        list.Load(element);
        benchmark::DoNotOptimize(list.Records.size());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(LoadFromParsedDocument)->Unit(benchmark::kMillisecond);

void ParseAndLoad(benchmark::State &state)
{
    const QString text = savedText(largeList());
    for (auto _ : state) {
        // Parsing inside the loop makes the gap to LoadFromParsedDocument the cost of the parse.
        const XMLData root = XMLData::CreateFromString(text, false);
        QMAddressList list;
        list.Load(root.GetXMLData(QStringLiteral("List")));
        benchmark::DoNotOptimize(list.Records.size());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ParseAndLoad)->Unit(benchmark::kMillisecond);

void Save(benchmark::State &state)
{
    const QMAddressList list = largeList();
    for (auto _ : state) {
        // A new document each iteration, so saved trees do not pile up across iterations.
        pugi::xml_document document;
        list.Save(document.append_child("QMAddressListDocument"));
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs the three registered benchmarks.
BENCHMARK_MAIN();
