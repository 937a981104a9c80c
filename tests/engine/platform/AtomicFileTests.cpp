/*
 * Exercises the file-writing helpers on real directories: replacing a file as a whole, sweeping
 * temporaries left by dead processes, and keeping copies of damaged text. Each test works in its
 * own fresh directory and compares the names left there as well as the contents, so a stray
 * temporary file shows up as a failure.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const std::string& name) {
    // The process id keeps runs of the suite from different builds out of each other's way.
    fs::path dir = fs::path(testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since the tests compare
    // complete listings.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Gives an empty string for a missing file as well as for an empty one, so a test that expects ""
// also has to check that the file is there.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The order of a directory listing is unspecified, so sort the result before comparing more than
// one name.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(AtomicFileTest, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    fs::path dir = FreshDir("atomic_ok");
    fs::path file = dir / "save.json";
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomically(file, "first version, rather long", &error)) << error;
    // Shorter than the first text, so a write that failed to replace the whole file would leave
    // its tail behind.
    ASSERT_TRUE(engine::WriteFileAtomically(file, "second", &error)) << error;
    EXPECT_EQ(ReadAll(file), "second");
    ASSERT_TRUE(engine::WriteFileAtomically(file, "", &error)) << error;
    EXPECT_EQ(ReadAll(file), "");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"save.json"});
}

TEST(AtomicFileTest, FailuresNameTheFileAndLeaveNothingBehind) {
    fs::path dir = FreshDir("atomic_fail");
    struct Case {
        const char* name;
        fs::path target;
    };
    // The directory in the way is not empty, so the test can also show that its contents survive
    // the failed write.
    fs::create_directories(dir / "occupied");
    std::ofstream(dir / "occupied" / "keep.txt") << "kept";
    const Case cases[] = {
        {"missing directory", dir / "missing" / "save.json"},
        {"a directory in the way", dir / "occupied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::WriteFileAtomically(c.target, "data", &error));
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
    }
    EXPECT_EQ(Names(dir), std::vector<std::string>{"occupied"});
    EXPECT_EQ(ReadAll(dir / "occupied" / "keep.txt"), "kept");
}

TEST(AtomicFileTest, OnlyTemporariesOfProcessesNoLongerRunningAreSwept) {
    fs::path dir = FreshDir("atomic_sweep");
    const std::string self = std::to_string(::getpid());
    // Process ids near 2147483600 lie far above the largest that Linux gives out (4194304), so
    // those two files belong to no running process. Our own id is running. The last three do not
    // end in two whole numbers, so they are not taken for temporaries, whatever their process id.
    for (const std::string& name : std::vector<std::string>{"save.txt", "save.txt.tmp-2147483600-0", "prefs.json.tmp-2147483601-12",
                                   "save.txt.tmp-" + self + "-3", "save.txt.tmp-x-1", "save.txt.tmp-5-", "notes.tmp-7-1a"})
        std::ofstream(dir / name) << "x";
    EXPECT_EQ(engine::SweepStaleTemporaries(dir), 2);
    std::vector<std::string> left = Names(dir);
    std::sort(left.begin(), left.end());
    // Sorted both sides: where our own temporary falls depends on the process id's digits.
    std::vector<std::string> kept{"notes.tmp-7-1a", "save.txt", "save.txt.tmp-" + self + "-3", "save.txt.tmp-5-", "save.txt.tmp-x-1"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    // A missing directory counts as nothing to sweep.
    EXPECT_EQ(engine::SweepStaleTemporaries(dir / "missing"), 0);
}

TEST(AtomicFileTest, ADamagedCopyIsNamedForWhenItWasKeptAndNeverOverwritten) {
    fs::path dir = FreshDir("atomic_damaged");
    fs::path first = engine::KeepDamagedCopy(dir / "save.txt", "{broken");
    // Kept straight after the first under the same base name, so the two copies need different
    // names even when made almost at once.
    fs::path second = engine::KeepDamagedCopy(dir / "save.txt", "{broken again");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.filename().string().starts_with("save.txt.damaged-20")) << first;
    // Read only after the second copy was made, which shows that the first was left alone.
    std::ifstream in(first);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{broken");
}
