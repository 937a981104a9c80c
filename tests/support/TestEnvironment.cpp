// Every test program draws offscreen and plays sound into the silent output, whatever the shell has.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool g_environment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();
} // namespace
