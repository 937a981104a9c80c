/*
 * Checks the service that owns the kit's saved record and, through it, test groups, play time,
 * reviews, advertisements, level events and forwarded exceptions. Most tests store a record or
 * choose entries, call Start, and then compare the service's memory, the stored JSON, the log and
 * the fake analytics. The order matters: a record must be in the preferences before Start, because
 * ManualStart loads it and decides there whether groups are drawn. The last tests cover damaged
 * records, where readable members survive and unusable numbers are reset.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "game/flow/AbTest.h"
#include "game/flow/Data.h"
#include "game/flow/ManualCoroutine.h"
#include "kit/AnalyticsSdkWrapper.h"
#include "kit/SystemService.h"
#include "tests/kit/KitFixture.h"

using namespace kit_test;
using Tovik::HyperCasual::AdService;
using Tovik::HyperCasual::SystemService;
using Entry = SystemService::AbTestEntry;

namespace {

// Stands for a game's own record. The default of 0 coins is also what a load returns when the
// stored text cannot be parsed.
struct Record {
    int coins = 0;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(Record, coins)
};

// Keeps the most recently started service in `service` and counts in `assigned` how often the
// callback for newly drawn groups ran. The count is not reset by a further Start, so a test can
// show that a second start drew nothing.
class SystemServiceTest : public KitTest {
protected:
    SystemService* service = nullptr;
    int assigned = 0;

    void TearDown() override {
        // Data::game is static and may point to a service in this test's scene, so it goes before
        // the fixture is torn down.
        Data::game.reset();
        KitTest::TearDown();
    }

    /// A service on a fresh object, started with `entries` and run until analytics is ready.
    SystemService& Start(const SystemService::AbTestEntries& entries = {}) {
        // Advertisements are set up once per test. A second Start reuses them, and a test that
        // needs special settings has to change them before its first Start.
        if (!ads) UseAds();
        auto& go = scene.CreateGameObject("SystemService");
        service = go.AddComponent<SystemService>();
        service->ManualStart(entries, [this] { ++assigned; });
        Frames(2);
        // The test itself decides when analytics becomes available. Until this call the service
        // has started but its analytics dependency is still pending.
        analytics->Complete(IAnalyticsSdk::DependencyStatus::Available);
        return *service;
    }

    // Reads the text in the preferences rather than the service's memory, so a check on it proves
    // that the value was really saved.
    static std::string Stored() { return engine::PlayerPrefs::GetString(SystemService::playerPrefsSaveDataKey); }

    std::vector<std::string> SentNames() const { return analytics->Names(); }
};

TEST_F(SystemServiceTest, AFirstStartCreatesTheRecordAndDrawsTheGroupsOnce) {
    // The record contains the time of the first open, so the clock must be frozen before Start.
    // 14:07:09 on 5 March is stored as "3/5/2024 2:07:09 PM", with a twelve-hour clock and no
    // padding of month, day or hour.
    Tovik::KitClock::Freeze(std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{14} +
                            std::chrono::minutes{7} + std::chrono::seconds{9});
    auto entry = std::make_shared<Entry>(0, "levelList", std::vector<std::string>{"A", "B"});
    Start({entry});
    EXPECT_EQ(assigned, 1);

    // The ordered type keeps the members as they stand in the text. A plain json object would sort
    // them by name and hide a change in the written order.
    nlohmann::ordered_json stored = nlohmann::ordered_json::parse(Stored());
    std::vector<std::string> keys;
    for (auto& [key, value] : stored.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"totalPlayTime", "vibrationEnabled", "soundEnabled", "testGroupAssigned",
                                              "reviewRequested", "testGroupValues", "renderDpi", "msaa", "interstitialCount",
                                              "rewardedCount", "bannerCount", "firstOpenTime", "userData"}));
    EXPECT_EQ(stored["vibrationEnabled"], true);
    EXPECT_EQ(stored["soundEnabled"], true);
    EXPECT_EQ(stored["testGroupAssigned"], true);
    EXPECT_EQ(stored["msaa"], 1);
    // Compares the text because 250 and 250.0 are equal as numbers. The member has to be written
    // as a float.
    EXPECT_EQ(stored["renderDpi"].dump(), "250.0");
    EXPECT_EQ(stored["firstOpenTime"], "3/5/2024 2:07:09 PM");
    std::string group = stored["testGroupValues"][0];
    // The draw may give either value, so both are accepted. A group is stored as prefix,
    // underscore and value.
    EXPECT_TRUE(group == "levelList_A" || group == "levelList_B") << group;

    // Analytics gets the group as a user property once it is up.
    ASSERT_EQ(analytics->properties.size(), 1u);
    EXPECT_EQ(analytics->properties[0], (std::pair<std::string, std::string>{"test_group_0", group}));

    // A second start with the same record reads the same group and draws nothing.
    std::string before = Stored();
    // testGroupAssigned is now true in the stored record, so the same entry leads to no new draw
    // and no second callback, and the stored text stays identical.
    Start({entry});
    EXPECT_EQ(assigned, 1);
    EXPECT_EQ(service->GetTestGroupRawValue(0), group);
    EXPECT_EQ(Stored(), before);
}

TEST_F(SystemServiceTest, TheGameRegistryAppliesTheDrawnLevelTable) {
    UserData user;
    AbTest abTest(user);
    abTest.Set(user, {"LevelList_A", "LevelList_B"});
    Data::game = std::make_unique<GameData>();
    UseAds();
    auto& go = scene.CreateGameObject("SystemService");
    service = go.AddComponent<SystemService>();
    // Has to be set before ManualStart, because OnAssign runs inside that call: its log line is
    // there without a single frame.
    Data::game->system = service;
    service->ManualStart(abTest.items, [&abTest] { abTest.OnAssign(); });
    EXPECT_TRUE(log->Contains("[AbTest.OnAssign]"));
    // The value has an underscore of its own: the stored group is "levelList_LevelList_A" when
    // user.levelList is "LevelList_A". A missing group becomes "?" and fails the comparison
    // instead of throwing.
    EXPECT_EQ("levelList_" + user.levelList, service->GetTestGroupRawValue(0).value_or("?"));
    EXPECT_TRUE(user.levelList == "LevelList_A" || user.levelList == "LevelList_B");
}

// In a record that parses, a missing switch reads as false, although a new record starts with
// true. Zero is no usable value for msaa and renderDpi, so these are raised to 1 and 250. The
// groups count as assigned, so none are drawn and the list stays unset.
TEST_F(SystemServiceTest, AStoredRecordIsVerifiedAndMissingMembersReadAsZero) {
    engine::PlayerPrefs::SetString(SystemService::playerPrefsSaveDataKey,
                                   R"({"totalPlayTime": 12.5, "msaa": 0, "renderDpi": 0, "testGroupAssigned": true})");
    Start();
    ASSERT_TRUE(service->saveData);
    EXPECT_EQ(service->saveData->msaa, 1);
    EXPECT_EQ(service->saveData->renderDpi, 250);
    EXPECT_FALSE(service->saveData->vibrationEnabled);
    EXPECT_FALSE(service->saveData->testGroupValues);
    EXPECT_EQ(assigned, 0);
    EXPECT_GE(service->TotalPlayTime(), 12.5);
}

TEST_F(SystemServiceTest, AnUnreadableRecordIsReplacedAndTheGroupsDrawnAgain) {
    engine::PlayerPrefs::SetString(SystemService::playerPrefsSaveDataKey, "{not json");
    // Nothing can be read from the damaged text, so testGroupAssigned is lost with it and the
    // service draws as on a first start. One possible value makes the result certain.
    Start({std::make_shared<Entry>(0, "t", std::vector<std::string>{"x"})});
    EXPECT_GE(log->Count(engine::Log::Level::Error), 1);
    EXPECT_TRUE(log->Contains("cannot be read"));
    EXPECT_EQ(assigned, 1);
    EXPECT_EQ(service->GetTestGroupRawValue(0), "t_x");
    EXPECT_TRUE(service->saveData->vibrationEnabled);
}

TEST_F(SystemServiceTest, GroupsLandAtTheirIndexAndTheGettersFallBack) {
    // The entry's own index decides the slot, not its place in this list: "count" is fourth here
    // and lands in slot 2. The null entry is skipped, and the entry without values leaves an empty
    // string, so later slots do not move.
    Start({std::make_shared<Entry>(0, "flag", std::vector<std::string>{"ON"}), nullptr,
           std::make_shared<Entry>(1, "empty", std::vector<std::string>{}),
           std::make_shared<Entry>(2, "count", std::vector<std::string>{"12"})});
    EXPECT_TRUE(log->Contains("SystemService.InitializeAbTest(): Entry has no value. index=1 prefix=empty"));
    ASSERT_TRUE(service->saveData->testGroupValues);
    EXPECT_EQ(*service->saveData->testGroupValues, (std::vector<std::string>{"flag_ON", "", "count_12"}));

    EXPECT_TRUE(service->GetTestGroupBoolValue(0, "flag", false));
    EXPECT_EQ(service->GetTestGroupIntValue(2, "count", -1), 12);
    EXPECT_EQ(service->GetTestGroupIntValue(2, "other", -1), -1);  // another prefix
    // The empty slot does not carry the prefix, so the getter falls back as it does for a foreign
    // prefix.
    EXPECT_EQ(service->GetTestGroupIntValue(1, "empty", -1), -1);
    EXPECT_EQ(service->GetTestGroupIntValue(3, "count", -1), -1);  // beyond the list
    EXPECT_EQ(service->GetTestGroupRawValue(3), std::nullopt);
    EXPECT_EQ(service->GetTestGroupStringValue(nullptr, "dflt"), "dflt");

    // Text after the prefix and what each getter makes of it. The fallbacks are true, 7 and 7, so
    // a 7 means that the text was refused. "12.5" is refused as an int but read as a float, "1,5"
    // is refused by both, and only "Off" turns the bool to false, whatever its case.
    struct Case {
        const char* stored;
        bool asBool;
        int asInt;
        float asFloat;
    };
    for (Case c : {Case{"on", true, 7, 7}, Case{"Off", false, 7, 7}, Case{"maybe", true, 7, 7}, Case{"12.5", true, 7, 12.5f},
                   Case{"-3", true, -3, -3}, Case{"1,5", true, 7, 7}}) {
        SCOPED_TRACE(c.stored);
        service->saveData->testGroupValues = std::vector<std::string>{std::string("p_") + c.stored};
        EXPECT_EQ(service->GetTestGroupBoolValue(0, "p", true), c.asBool);
        EXPECT_EQ(service->GetTestGroupIntValue(0, "p", 7), c.asInt);
        EXPECT_EQ(service->GetTestGroupFloatValue(0, "p", 7), c.asFloat);
    }
}

TEST_F(SystemServiceTest, ExceptionsAreSentWithAtMostEightTracePieces) {
    Start();
    analytics->events.clear();
    std::string trace;
    // Blank lines between the pieces show that the split yields no empty trace parameters.
    for (int i = 1; i <= 12; ++i) trace += "line" + std::to_string(i) + "\n\n";
    service->OnLogReceived("boom", trace, SystemService::LogType::Error);
    EXPECT_TRUE(analytics->events.empty());  // only exceptions are forwarded

    service->OnLogReceived(std::string(150, 'm'), trace, SystemService::LogType::Exception);
    ASSERT_EQ(SentNames(), std::vector<std::string>{"tk_exception"});
    const auto& p = analytics->events[0].parameters;
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p[0].name, "message");
    EXPECT_EQ(Text(p[0]), std::string(99, 'm'));
    EXPECT_EQ(p[1].name, "trace1");
    EXPECT_EQ(Text(p[1]), "line1");
    EXPECT_EQ(p[8].name, "trace8");
    EXPECT_EQ(Text(p[8]), "line8\n\nline9\n\nline10\n\nline11\n\nline12\n\n");
    EXPECT_TRUE(log->Contains("Send Error to Analytics: " + std::string(150, 'm') + "\n\ttrace1: line1\n\ttrace2: line2\n"));
}

TEST_F(SystemServiceTest, TheReviewPromptReplacesOneInterstitial) {
    // Lets the simulated advertisement end without a tap, so the loop over the second coroutine
    // can finish.
    adSettings.autoClose = "always";
    adSettings.closeButtonDelay = 0.5f;
    Start();
    // Waits for an advertisement to load. The bound turns one that never loads into a failed check
    // instead of an endless loop.
    for (int i = 0; i < 200 && !service->InterstitialReady(); ++i) Frame();
    ASSERT_TRUE(service->InterstitialReady());
    // Exactly the limit, which shows that reaching it is enough: the log reads 2400 >= 2400.
    service->saveData->totalPlayTime = 2400;
    analytics->events.clear();

    ManualCoroutine first(service->CoShowInterstitial());
    // The coroutine ends at once, because the review prompt takes the place of the advertisement.
    // The request is saved straight away, so the next call gets a real advertisement.
    EXPECT_FALSE(first.MoveNext());
    EXPECT_EQ(SentNames(), std::vector<std::string>{"tk_store_review"});
    EXPECT_TRUE(log->Contains("StoreReview: 2400 >= 2400"));
    EXPECT_TRUE(nlohmann::json::parse(Stored())["reviewRequested"].get<bool>());
    EXPECT_FALSE(service->AdPlaying());

    ManualCoroutine second(service->CoShowInterstitial());
    // Creating the ManualCoroutine already runs it to its first wait, so the advertisement is
    // playing before MoveNext is called.
    EXPECT_TRUE(service->AdPlaying());
    const double playTime = service->TotalPlayTime();
    for (int i = 0; i < 600 && second.MoveNext(); ++i) Frame();
    EXPECT_FALSE(service->AdPlaying());
    EXPECT_TRUE(service->LastAdShown());
    // Time with an advertisement on screen is not play time.
    EXPECT_LT(service->TotalPlayTime() - playTime, 2.0 / 60);
    service->OnInterstitialAdEnd();
    // CoShowInterstitial ran twice but the stored count is 1, so the review prompt does not count
    // as an interstitial.
    EXPECT_EQ(nlohmann::json::parse(Stored())["interstitialCount"], 1);
}

TEST_F(SystemServiceTest, LevelTimeLeavesOutTimeInTheBackground) {
    // With the clock frozen, frames add to the frame count but not to the level time. Time moves
    // only through Advance.
    Tovik::KitClock::Freeze(std::chrono::system_clock::time_point{} + std::chrono::hours{1000});
    Start();
    analytics->events.clear();
    service->OnLevelStart(true);
    Frames(10);
    Tovik::KitClock::Advance(1);
    service->OnApplicationPause(true);
    Tovik::KitClock::Advance(30);
    service->OnApplicationPause(false);
    Tovik::KitClock::Advance(1);
    service->OnLevelEnd(true);
    // The clock moves 1 + 30 + 1 = 32 s, and the 30 s between pause and resume are taken off,
    // leaving 2 s. Over 10 frames that is 0.2 s each, which the log prints in milliseconds and the
    // event carries in seconds.
    EXPECT_TRUE(log->Contains("LevelEnd: t=2.000 avgFrameTime=200.00"));
    ASSERT_EQ(SentNames(), (std::vector<std::string>{"level_start", "level_end"}));
    const auto& p = analytics->events[1].parameters;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].name, "level_time");
    EXPECT_EQ(std::get<double>(p[0].value), 2.0);
    EXPECT_EQ(p[1].name, "avg_frame_time");
    EXPECT_FLOAT_EQ(float(std::get<double>(p[1].value)), 0.2f);
    EXPECT_EQ(p[2].name, "total_play_time");
}

TEST_F(SystemServiceTest, AGameRecordKeptInsideTheKitRecord) {
    Start();
    EXPECT_TRUE(service->SaveUserData(Record{42}));
    EXPECT_EQ(service->LoadUserData<Record>().coins, 42);
    // Damages just the game's text inside the record in memory. Loading must then log the problem
    // and return a default Record, not throw.
    service->saveData->userData = "{broken";
    EXPECT_EQ(service->LoadUserData<Record>().coins, 0);
    EXPECT_TRUE(log->Contains("[SystemService.LoadUserData]"));
}

} // namespace

TEST_F(SystemServiceTest, AnUnreadableRecordIsKeptBesideThePreferencesBeforeItIsReplaced) {
    // The text is valid JSON, but the group list holds numbers where strings belong. This one
    // member is unreadable while totalPlayTime is not.
    const std::string damaged = R"({"totalPlayTime": 90, "testGroupValues": [1, 2]})";
    engine::PlayerPrefs::SetString(SystemService::playerPrefsSaveDataKey, damaged);
    Start();
    std::vector<std::filesystem::path> copies;
    // The kept copy lies in the folder of the preferences file, named after the key with
    // ".damaged-" and a varying ending, so it has to be searched for by the start of its name.
    for (auto& entry : std::filesystem::directory_iterator(engine::PlayerPrefs::filePath().parent_path()))
        if (entry.path().filename().string().starts_with(std::string(SystemService::playerPrefsSaveDataKey) + ".damaged-"))
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream in(copies[0]);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, damaged);
    EXPECT_TRUE(log->Contains(copies[0].string())) << "the error names the kept copy";
    EXPECT_TRUE(log->Contains("\"testGroupValues\"")) << "and the member that could not be read";
    EXPECT_GE(service->TotalPlayTime(), 90) << "one bad member costs only itself";
}

TEST_F(SystemServiceTest, ACutOffRecordKeepsTheMembersReadBeforeTheCut) {
    // The text stops right after the 1 of interstitialCount. That could be the start of 12, so the
    // number is dropped. renderDpi is followed by a comma and therefore known to be complete.
    engine::PlayerPrefs::SetString(SystemService::playerPrefsSaveDataKey,
                                   R"({"totalPlayTime": 3600, "vibrationEnabled": false, "testGroupAssigned": true, )"
                                   R"("testGroupValues": ["t_y"], "renderDpi": 300, "interstitialCount": 1)");
    // Offers two values, so a new draw could have replaced the stored "t_y".
    Start({std::make_shared<Entry>(0, "t", std::vector<std::string>{"x", "y"})});
    ASSERT_TRUE(service->saveData);
    EXPECT_EQ(log->Count(engine::Log::Level::Error), 1);
    EXPECT_TRUE(log->Contains("the members it could read are kept"));
    EXPECT_GE(service->TotalPlayTime(), 3600);
    EXPECT_FALSE(service->saveData->vibrationEnabled);
    EXPECT_EQ(assigned, 0) << "the groups drawn before stay";
    EXPECT_EQ(service->GetTestGroupRawValue(0), "t_y");
    EXPECT_EQ(service->saveData->renderDpi, 300);
    EXPECT_EQ(service->saveData->interstitialCount, 0) << "a number the cut may have shortened is not kept";
    EXPECT_TRUE(service->saveData->soundEnabled) << "what the cut took keeps a new record's value";
}

// Works on SaveData directly, without a service. 1e308 is beyond the range of a float and
// 4000000000 beyond that of a 32-bit int, while the negative values parse but make no sense.
// Verify replaces just the unusable members, as the kept msaa of 2 and renderDpi of 300 show.
TEST_F(SystemServiceTest, NumbersThatWouldBreakTheRendererAreResetWithAWarning) {
    struct Case {
        const char* record;
        float renderDpi;
        int msaa;
    };
    const Case cases[] = {
        {R"({"renderDpi": 1e308, "msaa": 2, "testGroupAssigned": true})", 250, 2},
        {R"({"renderDpi": -40, "msaa": -3, "testGroupAssigned": true})", 250, 1},
        {R"({"renderDpi": 300, "msaa": 4000000000, "totalPlayTime": -7, "testGroupAssigned": true})", 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        SystemService::SaveData record = SystemService::SaveData::FromJson(c.record);
        // Created after FromJson, so that the warnings counted come from Verify.
        engine::LogCapture capture;
        // The argument is the value that an unusable renderDpi is reset to.
        record.Verify(250);
        EXPECT_EQ(record.renderDpi, c.renderDpi);
        EXPECT_EQ(record.msaa, c.msaa);
        EXPECT_GE(record.totalPlayTime, 0);
        EXPECT_TRUE(record.testGroupAssigned) << "the rest of the record is kept";
        EXPECT_GE(capture.Count(engine::Log::Level::Warning), 1);
    }
}
