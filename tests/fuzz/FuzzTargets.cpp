/*
 * Holds the process-wide list of harnesses, which static registrations fill, and prepares the
 * process once so that loaders run without a display or a sound device and write to a scratch
 * folder of their own.
 */
#include "FuzzTargets.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/reflect/ModuleRegistration.h"

std::vector<FuzzTarget>& FuzzTargets() {
    // Built on the first call, so registrations from other source files work in whatever order
    // their statics are initialised.
    static std::vector<FuzzTarget> targets;
    return targets;
}

bool AddFuzzTarget(const char* name, int (*run)(const uint8_t*, size_t)) {
    FuzzTargets().push_back({name, run});
    return true;
}

void PrepareFuzzing() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // The final 0 keeps a value the environment already sets.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    RegisterLinkedModules();
    // Every rejected input logs an error; printing millions of them only slows the fuzzer.
    engine::Log::SetEchoToStderr(false);
    std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("ragdoll-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    engine::Device::SetDataDirectory(scratch);
}
