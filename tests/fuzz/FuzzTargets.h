#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

/// One loader under fuzzing: `run` feeds it one input and must never crash, hang or leak,
/// whatever the bytes. Harnesses register themselves with FUZZ_TARGET; the libFuzzer programs
/// (make fuzz) run one of them, the corpus replay (ctest) runs all over the stored corpora.
struct FuzzTarget {
    const char* name;  ///< also the corpus folder under tests/fuzz/corpus/
    int (*run)(const uint8_t* data, size_t size);
};

/// Every registered harness, in registration order.
std::vector<FuzzTarget>& FuzzTargets();
bool AddFuzzTarget(const char* name, int (*run)(const uint8_t*, size_t));
/// Once per process: the linked modules' registrations, quiet logs, a scratch data folder.
void PrepareFuzzing();

inline std::string_view FuzzText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

#define FUZZ_TARGET(name)                                                              \
    static int Fuzz_##name(const uint8_t* data, size_t size);                         \
    [[maybe_unused]] static const bool fuzzRegistered_##name = AddFuzzTarget(#name, Fuzz_##name); \
    static int Fuzz_##name([[maybe_unused]] const uint8_t* data, [[maybe_unused]] size_t size)
