// SPDX-License-Identifier: GPL-3.0-or-later
// How long a message window takes from its creation until it shows on
// screen, made the way the application makes one for a new document; and
// the construction alone (its 193 members from their layout descriptions).
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/bench_messagewindow
#include "message_window/wndMessage.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

// Closes and deletes the window outside the timing.
void discard(benchmark::State &state, wndMessage *window)
{
    state.PauseTiming();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->close();
    delete window;
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

void BM_ConstructWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto *window = new wndMessage;
        benchmark::DoNotOptimize(window);
        discard(state, window);
    }
}
BENCHMARK(BM_ConstructWindow)->Unit(benchmark::kMillisecond);

void BM_OpenNewDocumentWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto *window = new wndMessage;
        window->SetupToolbar();
        window->ConfigureControls(FolderItem());
        // Shown once it has been placed.
        while (window->isBeingPlaced())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        discard(state, window);
    }
}
BENCHMARK(BM_OpenNewDocumentWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first window builds the layout descriptions and reads the
    // pictures; every later one reuses them.
    delete new wndMessage;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
