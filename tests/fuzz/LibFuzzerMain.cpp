// The entry points of the libFuzzer program: RAGDOLL_FUZZ_HARNESS names the harness to run
// (the names of FUZZ_TARGET, which are also the corpus folders).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzTargets.h"

namespace {
int (*g_run)(const uint8_t*, size_t) = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareFuzzing();
    const char* wanted = std::getenv("RAGDOLL_FUZZ_HARNESS");
    for (const FuzzTarget& target : FuzzTargets())
        if (wanted && std::strcmp(target.name, wanted) == 0) g_run = target.run;
    if (!g_run) {
        std::fprintf(stderr, "fuzz_loaders: set RAGDOLL_FUZZ_HARNESS to one of:");
        for (const FuzzTarget& target : FuzzTargets()) std::fprintf(stderr, " %s", target.name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return g_run(data, size); }
