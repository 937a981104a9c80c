/*
 * Checks how the player's record is written to disk and read back, including damaged, oversized
 * and missing files. Each test points the device at a fresh temporary folder, puts a file there or
 * lets a save create it, then drives UserData, Data or SaveDataUtil. It inspects the values in
 * memory, the bytes and names in the folder, and the captured errors. Data's members are static
 * and outlive a test, so a test that reads them calls Data::Initialize first.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "game/flow/Data.h"
#include "game/flow/SaveDataUtil.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogCapture;

namespace {

constexpr const char* kSavePath = "GitIgnore/SaveData/user_data.txt";
// The exact text of a saved default record, key order and final newline included, so a renamed or
// reordered field fails the comparison.
constexpr const char* kDefaultFile =
    "{\"level\":1,\"vibration\":true,\"sound\":true,\"checkAirplaneMode\":false,"
    "\"levelList\":\"LevelList_default\",\"nextLevelUiTest\":0,\"interstitialDurationTest\":false}\n";

struct RecordsTest : ::testing::Test {
    testing_support::TempDir dir;
    LogCapture log;

    void SetUp() override { engine::Device::SetDataDirectory(dir.path()); }
    // TearDown runs before the fixture's members are destroyed, so the global data directory stops
    // naming the folder while dir still exists.
    void TearDown() override { engine::Device::SetDataDirectory({}); }

    fs::path saveFile() const { return dir.path() / kSavePath; }
    void WriteSave(std::string_view text) const { dir.Write(kSavePath, text); }
    // Lists direct entries only, folders included, in the unspecified order of directory_iterator,
    // so a caller expecting more than one entry has to sort or search. A missing folder makes the
    // iterator throw, which fails the test.
    std::vector<std::string> FilesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(RecordsTest, FirstStartUsesDefaultsSilentlyAndTheFirstSaveCreatesTheFile) {
    Data::Initialize();

    ASSERT_TRUE(Data::user && Data::game && Data::input && Data::abTest && Data::ad);
    EXPECT_FALSE(Data::level.id()) << "no level before the first is instantiated";
    EXPECT_EQ(Data::user->level, 1);
    EXPECT_TRUE(Data::user->vibration);
    EXPECT_TRUE(Data::user->sound);
    EXPECT_EQ(Data::user->levelList, "LevelList_default");
    EXPECT_EQ(Data::user->nextLevelUiTest, AbTest::NextLevelUiTest::None);
    EXPECT_FALSE(Data::game->initialized);
    EXPECT_EQ(Data::ad->interstitialDuration, 30);
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
    EXPECT_FALSE(fs::exists(saveFile())) << "loading must not write";

    Data::user->Save();
    EXPECT_EQ(dir.Read(kSavePath), kDefaultFile);
}

TEST_F(RecordsTest, FileHoldsEveryFieldInOrderAsCompactUtf8) {
    // Each field gets a value different from its default, so one that is skipped in saving or
    // loading comes back visibly wrong.
    UserData user;
    user.level = 42;
    user.vibration = false;
    user.sound = false;
    user.checkAirplaneMode = true;
    user.levelList = "LevelList_关卡";
    user.nextLevelUiTest = AbTest::NextLevelUiTest::MRecSimple;
    user.interstitialDurationTest = true;
    user.Save();

    // The two Chinese characters must appear as raw UTF-8, three bytes each, not as JSON escapes.
    // The enum is stored as its number, here 2.
    EXPECT_EQ(dir.Read(kSavePath),
              "{\"level\":42,\"vibration\":false,\"sound\":false,\"checkAirplaneMode\":true,"
              "\"levelList\":\"LevelList_\xE5\x85\xB3\xE5\x8D\xA1\",\"nextLevelUiTest\":2,\"interstitialDurationTest\":true}\n");

    UserData back = UserData::Load();
    EXPECT_EQ(back.level, 42);
    EXPECT_FALSE(back.vibration);
    EXPECT_FALSE(back.sound);
    EXPECT_TRUE(back.checkAirplaneMode);
    EXPECT_EQ(back.levelList, user.levelList);
    EXPECT_EQ(back.nextLevelUiTest, AbTest::NextLevelUiTest::MRecSimple);
    EXPECT_TRUE(back.interstitialDurationTest);
}

TEST_F(RecordsTest, StoredFilesAreReadOrRejected) {
    struct Case {
        std::string text;
        int level;
        bool sound;
        int errors;
    };
    // Levels below 1, here -3 and 0, load as 1 without an error. A wrong type or a number beyond
    // int, such as 3000000000 against a maximum of 2147483647, costs one error and gives the
    // default. The text with trailing zero bytes passes its length, 25 characters of JSON plus 4
    // zeros, because a plain C string would end at the first zero.
    const Case cases[] = {
        {R"({"level":-3})", 1, true, 0},
        {R"({"level":0,"sound":false})", 1, false, 0},
        {R"({"level":12,"unknownKey":[1,2],"sound":false})", 12, false, 0},
        {"\xEF\xBB\xBF{\"level\":5}", 5, true, 0},  // a byte-order mark written by another tool
        {"not json at all", 1, true, 1},
        {"", 1, true, 1},
        {R"([1,2,3])", 1, true, 1},
        {R"({"level":"5"})", 1, true, 1},
        {R"({"level":3000000000})", 1, true, 1},
        // A damaged file keeps the progress it holds: one bad member costs only itself ...
        {R"({"level":4,"sound":1})", 4, true, 1},
        {R"({"sound":false,"level":null,"vibration":true})", 1, false, 1},
        // ... and a file cut off or overwritten part way keeps the members read whole before the fault.
        {R"({"level":37,"sound":false,"vibra)", 37, false, 1},
        {std::string("{\"level\":37,\"sound\":false\0\0\0\0", 29), 37, false, 1},
        {R"({"sound":false,"level":12)", 1, false, 1},  // "12" may be the start of "123": not kept
        {R"({"sound":false,"level":12})" "garbage", 12, false, 1},
        {R"({"level":9,"levelList":"LevelList_)", 9, true, 1},
        {R"({"level":9,"levelList":{"nested":[1,2)", 9, true, 1},
        // Nesting deep enough to overflow the stack when copied (found by hand beside the fuzzer).
        {R"({"level":5,"sound":false,"x":)" + std::string(200000, '[') + std::string(200000, ']') + "}", 5, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteSave(c.text);
        // Cleared after the file is in place, so the count below belongs to this one load and not
        // to an earlier case.
        log.Clear();
        UserData user = UserData::Load();
        EXPECT_EQ(user.level, c.level);
        EXPECT_EQ(user.sound, c.sound);
        EXPECT_EQ(log.Count(Log::Level::Error), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.Contains(saveFile().string())) << "the error names the file";
        }
    }
}

TEST_F(RecordsTest, MalformedFileIsReplacedAtTheNextSave) {
    WriteSave("{\"level\": 7,\"sou");
    Data::Initialize();
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains("kept \"level\" from it")) << "the error says what was kept";
    EXPECT_EQ(Data::user->level, 7);

    Data::user->FailLevel();
    // The expected file is the default text with its level changed: the 9 characters of the key,
    // colon and digit are swapped for the same with a 7. FailLevel saves without moving the level
    // on, and the sound setting, cut off in the damaged file, is back at its default.
    std::string sound = kDefaultFile;
    sound.replace(sound.find("\"level\":1"), 9, "\"level\":7");
    EXPECT_EQ(dir.Read(kSavePath), sound);
}

TEST_F(RecordsTest, ADamagedFileIsKeptBesideItAsADatedCopyBeforeItIsReplaced) {
    // One bad member costs only itself; a person could still repair it in the copy.
    const std::string damaged = "{\"level\":412,\"sound\":\"loud\"}";
    WriteSave(damaged);
    Data::Initialize();
    EXPECT_EQ(Data::user->level, 412);
    EXPECT_TRUE(Data::user->sound);
    std::vector<std::string> names = FilesIn(saveFile().parent_path());
    ASSERT_EQ(names.size(), 2u);
    // Directory order is unspecified, so the copy is whichever entry is not the save file itself.
    std::string copy = names[0] == "user_data.txt" ? names[1] : names[0];
    // Only the start of the name is compared, since the rest depends on when the test runs.
    EXPECT_TRUE(copy.starts_with("user_data.txt.damaged-20")) << copy;
    EXPECT_EQ(dir.Read("GitIgnore/SaveData/" + copy), damaged);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains(copy)) << "the one error names the copy";

    Data::user->FailLevel();
    // FailLevel has rewritten the main file, so 412 now comes from a whole record rather than from
    // the damaged text.
    EXPECT_EQ(UserData::Load().level, 412);
    EXPECT_EQ(dir.Read("GitIgnore/SaveData/" + copy), damaged) << "the next save leaves the copy alone";
}

TEST_F(RecordsTest, AFileTooLargeForASaveIsMovedAsideUnread) {
    // The level list alone takes kMaxBytes characters, so the JSON around it pushes the text over
    // the limit. The text is otherwise well formed and says level 30, so the level 1 expected
    // below shows that its content was not used.
    const std::string huge = "{\"level\":30,\"levelList\":\"" + std::string(SaveDataUtil::kMaxBytes, 'x') + "\"}";
    WriteSave(huge);
    Data::Initialize();
    EXPECT_EQ(Data::user->level, 1);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains("moved aside as")) << log.messages()[0].text;
    std::vector<std::string> names = FilesIn(saveFile().parent_path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("user_data.txt.damaged-20")) << names[0];
    EXPECT_EQ(fs::file_size(saveFile().parent_path() / names[0]), huge.size()) << "moved whole, not copied or cut";
}

TEST_F(RecordsTest, TheLevelCounterStopsAtTheLargestLevelInsteadOfWrapping) {
    // One below the largest int. The first clear reaches 2147483647 and the second must stay
    // there, where a plain increment would overflow a signed int, which is undefined in C++.
    WriteSave("{\"level\":2147483646}");
    Data::Initialize();
    Data::user->ClearLevel();
    Data::user->ClearLevel();
    EXPECT_EQ(Data::user->level, 2147483647);
    EXPECT_EQ(UserData::Load().level, 2147483647);
}

TEST_F(RecordsTest, StartUpSweepsTemporariesThatInterruptedSavesLeft) {
    // A process id far above any running one stands for a writer killed mid-save.
    WriteSave("{\"level\":5}");
    // Both names contain ".tmp-", but only this one has the save file's name before it and a
    // process id and number after it. The sweep must tell them apart and leave the other file
    // alone.
    dir.Write("GitIgnore/SaveData/user_data.txt.tmp-2147483600-3", "{\"lev");
    dir.Write("GitIgnore/SaveData/notes.tmp-text", "not a temporary of ours");
    Data::Initialize();
    EXPECT_EQ(Data::user->level, 5);
    std::vector<std::string> names = FilesIn(saveFile().parent_path());
    // Sorted because the listing has no fixed order, while the comparison below depends on it.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"notes.tmp-text", "user_data.txt"}));
}

TEST_F(RecordsTest, TwoClearsFromLevelOneLeaveLevelThreeInTheFile) {
    Data::Initialize();
    // The level goes 1, 2, 3 in memory. The reload below takes it from disk, so the last clear
    // must have saved it.
    Data::user->ClearLevel();
    Data::user->ClearLevel();

    Data::Initialize();  // reloads the record from the file
    EXPECT_EQ(Data::user->level, 3);
}

TEST_F(RecordsTest, SavesReplaceTheFileWithoutLeavingTemporaries) {
    UserData user;
    // Three clears take the default level 1 to 4, and each one has to replace the file of the one
    // before.
    for (int i = 0; i < 3; ++i) user.ClearLevel();
    EXPECT_EQ(FilesIn(saveFile().parent_path()), std::vector<std::string>{"user_data.txt"});
    EXPECT_EQ(UserData::Load().level, 4);
}

TEST_F(RecordsTest, FailedWriteThrowsNamingTheFileAndKeepsWhatWasThere) {
    // A folder where the file should be: the rename over it fails after the temporary is written.
    fs::create_directories(dir.path() / "blocked" / "inside");
    try {
        SaveDataUtil::Save("blocked", "text");
        FAIL() << "a failed write must reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir.path() / "blocked").string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "blocked" / "inside"));
    // Only the blocking folder may remain, so the temporary must be removed even though the rename
    // failed.
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"blocked"});
}

TEST_F(RecordsTest, WriteCutShortKeepsTheOldFileWhole) {
    UserData user;
    user.level = 9;
    user.Save();
    const std::string before = dir.Read(kSavePath);

    // Let the next write stop after a few bytes, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with an error that Save can turn into an exception.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Only the soft limit is lowered: an unprivileged process may raise it again up to the hard
    // limit, but could not undo a lowered hard limit. The record's JSON is longer than 16 bytes,
    // so the write cannot finish.
    tight.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    user.levelList = std::string(200, 'x');
    // The outcome goes into a flag, so the checks come after the limit and the signal handler are
    // restored. Both apply to the whole process, and a failure message written to a file would
    // meet the same limit.
    bool threw = false;
    try {
        user.Save();
    } catch (const std::runtime_error&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(dir.Read(kSavePath), before);
    EXPECT_EQ(FilesIn(saveFile().parent_path()), std::vector<std::string>{"user_data.txt"});
}

TEST_F(RecordsTest, PathsOutsideTheDataDirectoryAreRefused) {
    testing_support::TempDir outside;
    fs::path victim = outside.Write("victim.txt", "keep");
    const std::string climbing = "../" + outside.path().filename().string() + "/victim.txt";
    // Four ways out of the folder: up and into another folder, the path of the file itself, down
    // one level and up two, and the bare parent.
    const std::string paths[] = {climbing, victim.string(), "GitIgnore/../../victim.txt", ".."};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        log.Clear();
        SaveDataUtil::Save(path, "overwritten");
        SaveDataUtil::Delete(path);
        EXPECT_FALSE(SaveDataUtil::Exists(path));
        EXPECT_FALSE(SaveDataUtil::Load(path).has_value());
        EXPECT_FALSE(SaveDataUtil::Load<UserData>(path).has_value());
        // One error for each of the five calls above. A refused Save logs and returns, unlike a
        // failed write, which throws.
        EXPECT_EQ(log.Count(Log::Level::Error), 5) << "every refusal is logged";
        EXPECT_EQ(outside.Read("victim.txt"), "keep");
    }
    // A refused call may not create anything either, not even the GitIgnore folder that one of the
    // paths starts with.
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST_F(RecordsTest, TextFilesRoundTripAndMissingOnesAreReported) {
    SaveDataUtil::Save("notes/a.txt", "line");
    EXPECT_TRUE(SaveDataUtil::Exists("notes/a.txt"));
    // Save ended the text with a newline, and Load hands it back with that newline still on.
    EXPECT_EQ(SaveDataUtil::Load("notes/a.txt"), "line\n");

    SaveDataUtil::Delete("notes/a.txt");
    // The second delete finds nothing to remove and has to stay quiet.
    SaveDataUtil::Delete("notes/a.txt");
    EXPECT_FALSE(SaveDataUtil::Exists("notes/a.txt"));
    EXPECT_EQ(log.Count(Log::Level::Error), 0);

    EXPECT_FALSE(SaveDataUtil::Load<UserData>("notes/a.txt").has_value());
    EXPECT_EQ(log.Count(Log::Level::Error), 0) << "a missing record is no error";
    EXPECT_FALSE(SaveDataUtil::Load("notes/a.txt").has_value());
    // The count covers the whole test, so the one message comes from the untyped Load, while
    // Load<UserData> said nothing. The Japanese text says that the following file does not exist.
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0].text, "次のファイルが存在しません: " + (dir.path() / "notes/a.txt").string());
}

TEST_F(RecordsTest, DeleteRemovesTheSaveFile) {
    UserData{}.Save();
    UserData::Delete();
    EXPECT_FALSE(fs::exists(saveFile()));
    UserData::Delete();
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
}
