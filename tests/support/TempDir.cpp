/*
 * Makes a scratch directory for one test, reads and writes files by names relative to it, and
 * removes it at the end.
 */
#include "support/TempDir.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, and the counter separates
    // directories within one process.
    _path = fs::temp_directory_path() / ("ragdoll-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // An earlier process may have had the same id and left its files behind.
    fs::remove_all(_path);
    fs::create_directories(_path);
}

TempDir::~TempDir() {
    // With an error code a failed removal does not throw, which in a destructor would end the
    // program.
    std::error_code ec;
    fs::remove_all(_path, ec);
}

fs::path TempDir::Write(std::string_view relative, std::string_view content) const {
    fs::path file = _path / std::string(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    return file;
}

std::string TempDir::Read(std::string_view relative) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(_path / std::string(relative), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace testing_support
