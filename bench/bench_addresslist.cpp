// SPDX-License-Identifier: GPL-3.0-or-later
// An address list of 100,000 records: loading and saving it through its list
// element, as opening and saving a large message document does, and
// searching it in every field, as the record pane does. Then lists of every
// shape read from a file, wide ones above all: the time, and the memory the
// reading needs at its peak against the size of the file.
#include "core/CorePreferences.h"
#include "core/XMLData.h"
#include "core/XmlValueText.h"
#include "model/LocalPreferences.h"
#include "model/QMAddressList.h"
#include "model/RecordFilterPane.h"

#include <QFile>
#include <QTemporaryFile>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <malloc.h>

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
    const XMLData root = XMLData::CreateFromString(savedText(largeList()));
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
        const XMLData root = XMLData::CreateFromString(text);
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
        while (pane.tick({}, {}) != RecordFilterPane::Tick::Finished)
            QThread::yieldCurrentThread();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(SearchEveryField)->Unit(benchmark::kMillisecond);

// A list element of the given shape: every record either empty or holding
// a value for every field.
QByteArray listOfShape(int fields, int records, bool values)
{
    QByteArray text = "<QMAddressListDocument><List><Configuration><Name>Shape</Name><ExtraFieldNames>";
    for (int f = 0; f < fields; ++f)
        text += "<FieldName>Field" + QByteArray::number(f) + "</FieldName>";
    text += "</ExtraFieldNames></Configuration><Records>";
    for (int r = 0; r < records; ++r) {
        if (!values) {
            text += "<Record/>";
            continue;
        }
        text += "<Record><FirstName>R" + QByteArray::number(r) + "</FirstName><ExtraFieldValues>";
        for (int f = 0; f < fields; ++f)
            text += "<FieldValue>v" + QByteArray::number(f) + "</FieldValue>";
        text += "</ExtraFieldValues></Record>";
    }
    return text + "</Records></List></QMAddressListDocument>";
}

qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// How far the resident memory rises above where it stood while work runs:
// freed memory is given back first, and the kernel's peak is reset to now.
double peakGrowthBytes(const std::function<void()> &work)
{
    malloc_trim(0);
    const qint64 before = statusKilobytes("VmRSS:");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    work();
    return double(statusKilobytes("VmHWM:") - before) * 1024.0;
}

void LoadListOfShape(benchmark::State &state)
{
    const int fields = int(state.range(0));
    const int records = int(state.range(1));
    const bool values = state.range(2) != 0;
    QTemporaryFile file;
    const QByteArray text = listOfShape(fields, records, values);
    if (!file.open() || file.write(text) != text.size() || !file.flush()) {
        state.SkipWithError("cannot write the list file");
        return;
    }
    const auto load = [&] {
        const XMLData root = XMLData::CreateFromFile(FolderItem(file.fileName()));
        QMAddressList list;
        list.Load(root.GetXMLData(QStringLiteral("List")));
        benchmark::DoNotOptimize(list.Records.size());
    };
    for (auto _ : state)
        load();
    const double peak = peakGrowthBytes(load);
    state.counters["file_MB"] = double(text.size()) / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_per_file_byte"] = peak / double(text.size());
}
// Fields, records, and whether every record holds every value.
BENCHMARK(LoadListOfShape)
    ->Args({1000, 1000, 0})
    ->Args({2000, 2000, 0})
    ->Args({4000, 4000, 0})
    ->Args({5000, 2000, 0})
    ->Args({60000, 1, 1})
    ->Args({120000, 1, 1})
    ->Args({200, 5000, 1})
    ->Args({200, 10000, 1})
    ->Args({0, 500000, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
