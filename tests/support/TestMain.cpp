// The main of every test program: offscreen drawing, the silent sound output and Chinese texts
// (the game's first language, the one the suites quote) whatever the shell has, then the modules
// the program links, then the tests.
#include <gmock/gmock.h>

#include <cstdlib>

#include "engine/reflect/ModuleRegistration.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LANGUAGE", "zh", 1);
    RegisterLinkedModules();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
