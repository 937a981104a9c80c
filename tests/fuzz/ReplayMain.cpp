// Replays the stored corpora through every harness, without libFuzzer: a few seconds in the
// normal test run that keep the harnesses building and the corpora passing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzTargets.h"

int main() {
    PrepareFuzzing();
    const std::filesystem::path corpora = std::filesystem::path(RAGDOLL_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    int inputs = 0;
    for (const FuzzTarget& target : FuzzTargets()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(corpora / target.name, ec)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++inputs;
        }
    }
    std::printf("replayed %d inputs through %zu harnesses\n", inputs, FuzzTargets().size());
    return inputs > 0 ? 0 : 1;
}
