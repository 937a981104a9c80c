/*
 * Tests the key-value store through its file on disk: what a save writes, what a reload brings
 * back, and how much survives when the file is damaged. The store is static and finds its file
 * through Device's data directory, which the fixture points at a fresh directory for each test.
 * Tests either set values and save them, or write a file by hand, and then call Reload so that the
 * next lookup reads from disk. Captured log messages show how often a problem is reported.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlayerPrefs.h"

using engine::Log;
using engine::LogCapture;
using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlayerPrefsTest : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The test's name and the process id together keep tests, and runs at the same time, out
        // of each other's files.
        dir = fs::path(testing::TempDir()) / ("prefs_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                                                 std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Device::SetDataDirectory(dir);
    }
    // The override is static, so it is taken back for tests that run later in the same process.
    void TearDown() override { engine::Device::SetDataDirectory({}); }
    fs::path file() const { return dir / "prefs.json"; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(PlayerPrefsTest, ValuesSurviveASaveAndANewRun) {
    EXPECT_EQ(PlayerPrefs::filePath(), file());
    PlayerPrefs::SetString("Tovik.HyperCasual.SystemService.SaveData", "{\"msaa\":1}");
    PlayerPrefs::SetString("名前", "ラグドール");
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    // 0.1f is really 0.100000001..., so the checks on the text below want the shortest form that
    // reads back as the same float.
    PlayerPrefs::SetFloat("tenth", 0.1f);
    // Has to be stored so that it comes back as a float and not as the integer 2.
    PlayerPrefs::SetFloat("whole", 2.0f);
    // Would turn into 0 if floats were written with a fixed number of decimals.
    PlayerPrefs::SetFloat("tiny", 1e-30f);
    PlayerPrefs::SetInt("gone", 5);
    PlayerPrefs::DeleteKey("gone");
    EXPECT_FALSE(fs::exists(file())); // nothing on disk before Save
    ASSERT_TRUE(PlayerPrefs::Save());

    const std::string text = ReadAll(file());
    EXPECT_NE(text.find("0.1"), std::string::npos) << text;
    EXPECT_EQ(text.find("0.100000"), std::string::npos) << text;
    // The save leaves no temporary file beside the store.
    EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});

    // Drops the values in memory, so the getters below show what the file holds.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("Tovik.HyperCasual.SystemService.SaveData"), "{\"msaa\":1}");
    EXPECT_EQ(PlayerPrefs::GetString("名前"), "ラグドール");
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1e-30f);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // Each key keeps its type: a getter of another type gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("whole", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("max", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("min", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetString("absent", "fallback"), "fallback");

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("min"));
    // Saving an empty store keeps the file in place rather than removing it.
    EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});
}

// Reading stops at the first fault, and the entries completed before it are kept. An entry is
// complete once something after it shows where it ends: "b": 2.5 followed by a comma is kept even
// with null bytes behind it, while "b": 25 at the very end of the text is dropped. The case with
// 100000 open brackets also checks that deep nesting is refused rather than followed until the
// stack runs out.
TEST_F(PlayerPrefsTest, ADamagedFileKeepsTheEntriesReadBeforeTheFault) {
    struct Case {
        std::string text;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {R"({"a": "x", "b": 2, "c": "cut)", {"a", "b"}},
        {R"({"a": "x", "b": 25)", {"a"}},  // the cut may have taken digits of b
        {std::string(R"({"a": "x", "b": 2.5,)") + std::string(40, '\0'), {"a", "b"}},
        {R"({"a": "x"} trailing)", {"a"}},
        {R"({"a": "x", "b": 2, "c": )" + std::string(100000, '['), {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Also removes the damaged copy kept for the case before.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(file(), std::ios::binary) << c.text;
        PlayerPrefs::Reload();
        // Starts after Reload and still sees the error, because the file is read at the first
        // lookup and not by Reload itself.
        LogCapture log;
        for (const char* key : {"a", "b", "c"})
            EXPECT_EQ(PlayerPrefs::HasKey(key), std::find(c.kept.begin(), c.kept.end(), key) != c.kept.end()) << key;
        // Three lookups, but the file is read and reported once.
        ASSERT_EQ(log.Count(Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains(file().string()));
        EXPECT_TRUE(log.Contains("damaged file is kept as"));
        // The next save writes the kept entries back as a sound file.
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString("a"), "x");
        EXPECT_EQ(log.Count(Log::Level::Error), 1) << "the rewritten file reads cleanly";
    }
}

TEST_F(PlayerPrefsTest, ABadFileIsReportedOnceAndReplacedAtTheNextSave) {
    // The first text ends right after the 3, so level may be cut short and is not kept. The next
    // two are valid JSON but not objects, and the last is not JSON at all.
    const char* texts[] = {"{\"level\": 3", "[1, 2, 3]", "\"just text\"", "\xff\xfe garbage"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << text;
        PlayerPrefs::Reload();
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("level"));
        EXPECT_EQ(PlayerPrefs::GetInt("level", 7), 7);
        ASSERT_EQ(log.Count(Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains(file().string()));
    }
    // The last bad text is still on disk here. It must not keep a new value from being set or
    // saved.
    PlayerPrefs::SetInt("level", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

TEST_F(PlayerPrefsTest, EntriesOfOtherTypesAreSkippedWithAWarning) {
    // The number 99999999999 is above INT_MAX (2147483647), so it is skipped like the bool and the
    // list rather than cut down to fit.
    std::ofstream(file()) << R"({"ok": 1, "flag": true, "list": [1], "huge": 99999999999, "name": "x"})";
    PlayerPrefs::Reload();
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "x");
    EXPECT_FALSE(PlayerPrefs::HasKey("flag"));
    EXPECT_FALSE(PlayerPrefs::HasKey("huge"));
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
    // One warning covers all three skipped entries. The file itself is sound, so there is no
    // error.
    EXPECT_EQ(log.Count(Log::Level::Warning), 1);
}

TEST_F(PlayerPrefsTest, AFailedSaveIsLoggedAndKeepsTheValues) {
    std::ofstream(dir / "blocker") << "a file where the store's directory should be";
    // The data directory is now an ordinary file, so nothing can be created beneath it and the
    // save has to fail.
    engine::Device::SetDataDirectory(dir / "blocker");
    LogCapture log;
    PlayerPrefs::SetInt("level", 9);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains("blocker"));
    // The value stays in memory, so a later save can still write it.
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 9);
}
