// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the crash capture into the folder of its first argument and dies
// the way its second argument names: segv, abort, bus, fpe, ill or throw.
#include "platform/system/CrashCapture.h"

#include <QCoreApplication>
#include <QTemporaryFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

volatile int zero = 0;
// Volatile both: the compiler turns 1 / x into a comparison without a division.
volatile int seventeen = 17;
volatile int *nowhere = nullptr;

[[noreturn]] void busError()
{
    // A mapping past the end of its file: touching it is a bus error.
    char path[] = "/tmp/qm-bus-XXXXXX";
    const int fd = mkstemp(path);
    unlink(path);
    if (fd < 0 || ftruncate(fd, 0) != 0)
        std::abort();
    auto *page = static_cast<volatile char *>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    if (page == MAP_FAILED)
        std::abort();
    std::printf("%d", page[0]);
    std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    // No core files from the deliberate crashes.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    QCoreApplication application(argc, argv);
    if (!CrashCapture::install(QString::fromLocal8Bit(argv[1]),
                               {QStringLiteral("Quillmarsh"), QStringLiteral("4.5.6"), QStringLiteral("Quillmarsh 4.5.6")}))
        return 3;
    const std::string how = argv[2];
    if (how == "segv")
        *nowhere = 1;
    else if (how == "abort")
        std::abort();
    else if (how == "bus")
        busError();
    else if (how == "fpe")
        std::printf("%d", seventeen / zero);
    else if (how == "ill")
        __builtin_trap();
    else if (how == "throw")
        throw std::runtime_error("escaped every handler");
    return 4;
}
