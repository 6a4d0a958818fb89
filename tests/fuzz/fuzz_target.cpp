// SPDX-License-Identifier: GPL-3.0-or-later
// One libFuzzer target: QM_FUZZ_TARGET names the check it runs on every
// input. A check that does not hold aborts, so the fuzzer keeps the input;
// a failure of a fault known and being mended (known-failures.txt) does not,
// so that the run goes on past it.
#include "FuzzChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzChecks::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzChecks::Check check = FuzzChecks::checkNamed(QStringLiteral(QM_FUZZ_TARGET));
    if (!check)
        std::abort();
    // A copy, so that the readers see bytes followed by the NUL that every
    // QByteArray has.
    const QString failure = check(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!failure.isEmpty() && !FuzzChecks::isKnownFault(QStringLiteral(QM_FUZZ_TARGET), failure)) {
        std::fprintf(stderr, "%s: check failed: %s\n", QM_FUZZ_TARGET, qPrintable(failure));
        std::abort();
    }
    return 0;
}
