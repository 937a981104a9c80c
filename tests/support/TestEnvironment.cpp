// Every test program draws offscreen, plays sound into the silent output and shows its texts in
// Chinese, whatever the shell has.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool g_environment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Texts in the game's first language (the one the suites quote), whatever the machine's is.
    setenv("LANGUAGE", "zh", 1);
    return true;
}();
} // namespace
