// The main of every benchmark program: the modules it links, then the benchmarks.
#include <benchmark/benchmark.h>

#include "engine/reflect/ModuleRegistration.h"

int main(int argc, char** argv) {
    RegisterLinkedModules();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
