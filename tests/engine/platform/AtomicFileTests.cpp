#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
