// SPDX-License-Identifier: GPL-3.0-or-later
// An address list of 100,000 records: loading and saving it through its list
// element, as opening and saving a large message document does, and
// searching it in every field, as the record pane does.
#include "core/CorePreferences.h"
#include "core/XMLData.h"
#include "core/XmlValueText.h"
#include "model/LocalPreferences.h"
#include "model/QMAddressList.h"
#include "model/RecordFilterPane.h"

#include <QThread>

#include <benchmark/benchmark.h>

namespace {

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
        pugi::xml_document document;
        list.Save(document.append_child("QMAddressListDocument"));
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

// A search that matches nothing tests every field of every record, the full
// name included.
void SearchEveryField(benchmark::State &state)
{
    LocalPreferences::install();
    CorePreferences::Load();
    const auto list = std::make_shared<QMAddressList>(largeList());
    for (auto _ : state) {
        RecordFilterPane pane;
        pane.start(makeWorker<ThreadLoadAddressListRecords>(list, QStringLiteral("nowhere"), QString()));
        while (pane.tick({}) != RecordFilterPane::Tick::Finished)
            QThread::yieldCurrentThread();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(SearchEveryField)->Unit(benchmark::kMillisecond);

} // namespace
