#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <set>
#include <thread>

#include "kit/AnalyticsSdkWrapper.h"
#include "kit/sdk/AnalyticsStandIn.h"
#include "kit/sdk/AttributionStandIn.h"
#include "kit/sdk/EventStore.h"
#include "tests/kit/KitFixture.h"

using namespace kit_test;
using Tovik::AnalyticsSdkWrapper;
using Param = AnalyticsSdkWrapper::Param;
using Status = IAnalyticsSdk::DependencyStatus;

namespace {

class AnalyticsTest : public KitTest {
protected:
    // Properties and events go into this one list, which is what makes their order relative to
    // each other visible.
    std::vector<std::string> calls;
    void SetUp() override {
        KitTest::SetUp();
        analytics->calls = &calls;
    }
    // Turns the parameters into a map for comparisons where their order doesn't matter.
    static std::map<std::string, std::string> Callbacks(const Tovik::Sdk::AttributionEvent& ev) {
        return {ev.callbackParameters.begin(), ev.callbackParameters.end()};
    }
};

TEST_F(AnalyticsTest, EventsWaitForTheCheckAndFollowTheUserPropertiesInOrder) {
    AnalyticsSdkWrapper sink(nullptr, "");
    EXPECT_TRUE(sink.AnalyticsInitializing());
    sink.Initialize(false);
    sink.AddEvent(AnalyticsSdkWrapper::EventType::LevelStart, {Param("total_play_time", 1.5f)});
    sink.AddEvent("custom_a");
    sink.SetUserProperty({{"test_group_0", "levelList_A"}});
    EXPECT_TRUE(calls.empty());
    // The third entry is the session start that Initialize puts at the front. The user property
    // isn't counted, as it is held outside this queue.
    EXPECT_EQ(sink.eventQueue().size(), 3u);

    // The completion flushes everything within the call: the property first, so that it already
    // applies to the events that follow.
    analytics->Complete(Status::Available);
    EXPECT_FALSE(sink.AnalyticsInitializing());
    EXPECT_TRUE(sink.AnalyticsReady());
    EXPECT_EQ(calls, (std::vector<std::string>{"property:test_group_0", "event:session_start", "event:level_start",
                                               "event:custom_a"}));
    EXPECT_TRUE(log->Contains("AnalyticsApp.CheckDependenciesAsync End: time="));
    EXPECT_TRUE(log->Contains("[AnalyticsManager.UserProperty.Send]\n\ttest_group_0 = levelList_A\n"));

    // Once ready, events go out as they come, and a property set is sent once.
    sink.AddEvent("custom_b");
    EXPECT_EQ(calls.back(), "event:custom_b");
    // Still one after another event has gone out, so the property wasn't sent again with it.
    EXPECT_EQ(analytics->properties.size(), 1u);
}

TEST_F(AnalyticsTest, InChinaEverythingStaysQueuedOrIsDropped) {
    AnalyticsSdkWrapper sink(nullptr, "");
    sink.Initialize(true);
    EXPECT_TRUE(log->Contains("AnalyticsManager() IsInChina() == true. skip all."));
    // Startup is cut off before the dependency check, so nothing can later complete and flush the
    // queue.
    EXPECT_EQ(analytics->checks, 0);
    sink.AddEvent(AnalyticsSdkWrapper::EventType::LevelStart, {Param("total_play_time", 1.0f)});
    // The session start was queued by Initialize and stays there. The level start that came after
    // it was dropped, so the queue can't grow during play.
    ASSERT_EQ(sink.eventQueue().size(), 1u);
    EXPECT_EQ(sink.eventQueue().front().customName, "session_start");
    EXPECT_TRUE(calls.empty());
}

TEST_F(AnalyticsTest, AFailedCheckTurnsAnalyticsOff) {
    AnalyticsSdkWrapper sink(nullptr, "");
    sink.Initialize(false);
    analytics->Complete(Status::UnavailableMissing);
    EXPECT_TRUE(log->Contains("Analytics Dependencies error: UnavailableMissing"));
    sink.AddEvent("later");
    EXPECT_TRUE(calls.empty());
    // Events added after the failure are dropped, while what was queued before stays unsent.
    EXPECT_EQ(sink.eventQueue().size(), 1u);  // only the frozen "session_start"
}

TEST_F(AnalyticsTest, ACompletionAfterTheSinkIsGoneIsIgnored) {
    auto sink = std::make_unique<AnalyticsSdkWrapper>(nullptr, "");
    sink->Initialize(false);
    sink.reset();
    // The check outlives the sink that asked for it, so its completion must not touch the
    // destroyed object.
    analytics->Complete(Status::Available);
    EXPECT_TRUE(calls.empty());
}

TEST(AnalyticsParam, TextValuesAreCutTo99Characters) {
    std::string long150(150, 'x');
    // Longer text is cut, not rejected: 150 characters become 99, and exactly 99 pass unchanged.
    EXPECT_EQ(Param("message", long150).stringValue, std::string(99, 'x'));
    EXPECT_EQ(Param("message", std::string(99, 'y')).stringValue.size(), 99u);
    // A null pointer becomes empty text. The cast picks the text constructor.
    EXPECT_EQ(Param("message", static_cast<const char*>(nullptr)).stringValue, "");
    EXPECT_EQ(Param(Param::Type::Index, 3).type, Param::Type::Index);
    EXPECT_EQ(Param("n", 3).valueType, Param::ValueType::Int);
    EXPECT_EQ(Param("n", 0.5f).valueType, Param::ValueType::Float);
}

TEST_F(AnalyticsTest, EventsAreForwardedToAttributionWithTextValues) {
    AnalyticsSdkWrapper sink(nullptr, "generic-token");
    sink.Initialize(false);
    analytics->Complete(Status::Available);
    // Removes what the start itself forwarded, so that the one event counted below is the level
    // end.
    attribution->events.clear();
    sink.AddEvent(AnalyticsSdkWrapper::EventType::LevelEnd,
                  {Param("ratio", 0.5), Param("count", int64_t(-7)), Param("who", "me"), Param(Param::Type::Index, 4),
                   Param("", "nameless")});
    ASSERT_EQ(attribution->events.size(), 1u);
    const auto& ev = attribution->events[0];
    EXPECT_EQ(ev.eventToken, "generic-token");
    // Attribution takes text only, so the double is written with 18 decimals and the integers in
    // plain digits. The event name and the device id come first, the index parameter gets its
    // predefined name, and the parameter with an empty name is left out.
    std::vector<std::pair<std::string, std::string>> expected{{"event_name", "level_end"}, {"adid", "device-1"},
                                                              {"ratio", "0.500000000000000000"}, {"count", "-7"},
                                                              {"who", "me"}, {"index", "4"}};
    EXPECT_EQ(ev.callbackParameters, expected);
    // The analytics side gets the predefined name and typed values.
    ASSERT_EQ(analytics->events.back().name, "level_end");
    // The same parameters keep their types on this side: a double and a 64-bit integer, not text.
    EXPECT_EQ(std::get<double>(analytics->events.back().parameters[0].value), 0.5);
    EXPECT_EQ(std::get<int64_t>(analytics->events.back().parameters[1].value), -7);
}

TEST_F(AnalyticsTest, WithoutAGenericTokenOnlyTheUserPropertiesReachAttribution) {
    AnalyticsSdkWrapper sink(nullptr, "");
    sink.Initialize(false);
    sink.SetUserProperty({{"test_group_0", "levelList_A"}});
    analytics->Complete(Status::Available);
    sink.AddEvent("another");
    // The start and the later event aren't forwarded. The one entry is the user properties, which
    // go out even with an empty token.
    ASSERT_EQ(attribution->events.size(), 1u);
    EXPECT_EQ(attribution->events[0].eventToken, "");
    EXPECT_EQ(Callbacks(attribution->events[0]),
              (std::map<std::string, std::string>{{"event_name", "user_properties"}, {"adid", "device-1"}, {"test_group_0", "levelList_A"}}));
}

TEST_F(AnalyticsTest, AFailingSendDoesNotStopTheOthers) {
    struct Throwing : FakeAnalytics {
        void LogEvent(std::string_view name, const std::vector<Parameter>& p) override {
            // Throws before the base class records the event, so a failed send is missing from the
            // list of names.
            if (name == "bad") throw std::runtime_error("send failed");
            FakeAnalytics::LogEvent(name, p);
        }
    };
    auto throwing = std::make_shared<Throwing>();
    // Replaces the fixture's fake before the sink is made and initialized, so the check and the
    // sends go to the throwing one.
    Tovik::Sdk::Sdks::SetAnalytics(throwing);
    AnalyticsSdkWrapper sink(nullptr, "");
    sink.Initialize(false);
    sink.AddEvent("bad");
    sink.AddEvent("good");
    throwing->Complete(Status::Available);
    // "bad" sat between the other two in the queue. The exception is caught and logged for that
    // event alone, and the flush goes on with the next.
    EXPECT_EQ(throwing->Names(), (std::vector<std::string>{"session_start", "good"}));
    EXPECT_TRUE(log->Contains("send failed"));
}

// ---- the stand-ins and their store ----

struct Row {
    // One parameter of one stored event, or a single row with empty param and type for an event
    // without parameters. The text holds the value whatever its type was.
    std::string service, event, param, type, text;
};

// Reads the file as an outside tool would, so it sees only what the store has really written.
// Failures are reported with EXPECT, since a function that returns a value can't use ASSERT.
std::vector<Row> ReadRows(const std::filesystem::path& file, std::string* runIds = nullptr) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // A value is in one of three columns by type, and COALESCE takes the first that isn't null.
    // The empty-text fallbacks also matter to the reader below, as std::string can't be built from
    // the null pointer SQLite returns for a NULL.
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT service, event, COALESCE(param, ''), COALESCE(type, ''), "
                                 "COALESCE(CAST(int_value AS TEXT), CAST(float_value AS TEXT), string_value, ''), run_id "
                                 "FROM event_rows",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    std::vector<Row> rows;
    std::set<std::string> runs;
    auto col = [stmt](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))); };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows.push_back({col(0), col(1), col(2), col(3), col(4)});
        runs.insert(col(5));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // The id is given back only when all rows share one run. Mixed runs or an empty table give "",
    // which then fails the caller's comparison.
    if (runIds) *runIds = runs.size() == 1 ? *runs.begin() : "";
    return rows;
}

TEST_F(AnalyticsTest, TheStandInChecksOnAWorkerAndStoresEveryEventTyped) {
    dir.Write("assets/Tovik/Settings.json", R"({"analytics": {"checkDelay": 0.01, "checkStatus": "Available"}})");
    Tovik::Sdk::Sdks::SetAnalytics(std::make_shared<Tovik::Sdk::AnalyticsStandIn>());
    AnalyticsSdkWrapper sink(nullptr, "");
    sink.Initialize(false);
    sink.AddEvent(AnalyticsSdkWrapper::EventType::LevelEnd,
                  {Param("level_time", 12.5f), Param(Param::Type::Index, 3), Param("who", "it's \"quoted\"; DROP TABLE events;")});
    sink.SetUserProperty({{"test_group_0", "levelList_B"}});

    // The worker hands its result to the main thread; the check completes there, once its delay
    // has passed on the frames' clock.
    auto* standIn = dynamic_cast<Tovik::Sdk::AnalyticsStandIn*>(&Tovik::Sdk::Sdks::Analytics());
    // A full second is far beyond the delay of 0.01 s, yet the check stays open, because the
    // worker's result hasn't reached the main thread yet.
    standIn->Pump(1);
    EXPECT_TRUE(sink.AnalyticsInitializing());
    // Waits for the worker in real time, at most 200 * 5 ms, so about one second.
    for (int i = 0; i < 200 && engine::MainThread::pendingCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(engine::MainThread::pendingCount(), 1u);
    // Running the pending call only delivers the result. The check itself completes in the next
    // Pump, which is why the sink is still initializing after this line.
    engine::MainThread::RunPending();
    EXPECT_TRUE(sink.AnalyticsInitializing());
    // Zero seconds are enough, since the delay was already used up by the first Pump.
    standIn->Pump(0);
    ASSERT_TRUE(sink.AnalyticsReady());

    std::filesystem::path file = engine::Device::persistentDataPath() / "analytics.db";
    std::string runId;
    std::vector<Row> rows = ReadRows(file, &runId);
    // One row for the session start, which has no parameters, and three for the parameters of the
    // level end.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].event, "session_start");
    EXPECT_EQ(rows[0].param, "");
    EXPECT_EQ(rows[1].event, "level_end");
    EXPECT_EQ((std::vector<std::string>{rows[1].param, rows[1].type, rows[1].text}),
              (std::vector<std::string>{"level_time", "float", "12.5"}));
    EXPECT_EQ((std::vector<std::string>{rows[2].param, rows[2].type, rows[2].text}), (std::vector<std::string>{"index", "int", "3"}));
    EXPECT_EQ(rows[3].text, "it's \"quoted\"; DROP TABLE events;");
    EXPECT_EQ(rows[3].service, "analytics");
    // The rows carry the id of the shared store's current run, so they can be told apart from rows
    // of other runs in the same file.
    EXPECT_EQ(runId, Tovik::Sdk::EventStore::Shared().runId());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name, value, run_id FROM user_properties", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "test_group_0");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "levelList_B");
    // The right side is a std::string, so this compares the text and not the pointers.
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), runId);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(AnalyticsTest, TheAttributionStandInReportsAfterItsDelayAndStoresRevenue) {
    dir.Write("assets/Tovik/Settings.json", R"({"attribution": {"attributionDelay": 1, "network": "Test Net", "costAmount": 0.5}})");
    auto standIn = std::make_shared<Tovik::Sdk::AttributionStandIn>();
    Tovik::Sdk::Sdks::SetAttribution(standIn);
    std::optional<Tovik::Sdk::AttributionResult> reported;
    Tovik::Sdk::AttributionConfig config;
    config.appToken = "app-token";
    config.needsCost = true;
    config.attributionChangedDelegate = [&reported](const Tovik::Sdk::AttributionResult& r) { reported = r; };
    standIn->Start(std::move(config));
    EXPECT_FALSE(standIn->GetAdid().empty());
    // 0.6 s is short of the delay of 1 s; the second call brings the total to 1.2 s and triggers
    // the report.
    standIn->Pump(0.6f);
    EXPECT_FALSE(reported);
    standIn->Pump(0.6f);
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->network, "Test Net");
    EXPECT_EQ(reported->costAmount, 0.5);
    EXPECT_EQ(reported->adid, standIn->GetAdid());

    Tovik::Sdk::AttributionAdRevenue revenue("mediation_sdk");
    revenue.SetRevenue(0.012, "USD");
    revenue.adRevenueNetwork = "StandIn Network";
    standIn->TrackAdRevenue(revenue);
    std::vector<Row> rows = ReadRows(engine::Device::persistentDataPath() / "analytics.db");
    // The single revenue event takes six rows, one for each parameter stored with it.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].service, "attribution");
    EXPECT_EQ(rows[0].event, "ad_revenue");
    EXPECT_EQ(rows[1].param, "revenue");
    EXPECT_EQ(rows[1].text, "0.012");
}

} // namespace

namespace {

// Returns -1 when the file can't be opened or the query fails, so an error can't pass for a count
// of 0.
int64_t CountRows(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int64_t count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int64(stmt, 0);
        // Finalizing a null statement does nothing, so a failed prepare needs no branch of its
        // own.
        sqlite3_finalize(stmt);
    }
    // Also runs after a failed open, because SQLite usually hands out a handle even then and it
    // has to be released.
    sqlite3_close(db);
    return count;
}

} // namespace

TEST_F(AnalyticsTest, TheEventStoreKeepsItsNewestRowsWithinItsBound) {
    std::filesystem::path file = dir.path() / "bounded.db";
    Tovik::Sdk::EventStore store;
    ASSERT_TRUE(store.OpenAt(file, engine::Device::pathsGeneration()));
    // Between trims the table may grow past this bound: with 50 kept and 200 writes to the next
    // trim, it can reach 249 rows.
    store.SetMaxEvents(50);
    // Trimming runs every 200 writes: after 400 the oldest 350 are gone with their parameters.
    for (int i = 1; i <= 400; ++i) store.RecordEvent("analytics", "e" + std::to_string(i), {{"n", int64_t(i)}}, 0);
    // Closed before the counting, so that everything is written out when the second connection
    // reads the file.
    store.Close();
    EXPECT_EQ(CountRows(file, "SELECT COUNT(*) FROM events"), 50);
    EXPECT_EQ(CountRows(file, "SELECT COUNT(*) FROM event_params"), 50);
    // Each event stores its own number, so the smallest one left shows which were kept: 400 - 50 +
    // 1 = 351. A wrong choice of rows would still pass the two counts above.
    EXPECT_EQ(CountRows(file, "SELECT MIN(int_value) FROM event_params"), 351);
    EXPECT_EQ(log->Count(engine::Log::Level::Error), 0);
}

TEST_F(AnalyticsTest, TheEventStorePausesWhileTheDiskIsShortAndResumesAfter) {
    std::filesystem::path file = dir.path() / "paused.db";
    Tovik::Sdk::EventStore store;
    ASSERT_TRUE(store.OpenAt(file, engine::Device::pathsGeneration()));
    // Asks for 2^62 bytes of free space, so the shortage is certain on any machine and no disk has
    // to be filled.
    store.SetMinFreeBytes(uint64_t(1) << 62);  // more than any disk has free
    for (int i = 0; i < 5; ++i) store.RecordEvent("analytics", "dropped", {}, 0);
    EXPECT_EQ(store.droppedCount(), 5);
    EXPECT_EQ(log->Count(engine::Log::Level::Warning), 1) << "the pause is told once, not per event";
    EXPECT_TRUE(log->Contains("the disk is nearly full"));

    // The next record sees the new limit and is written at once, with no call to resume.
    store.SetMinFreeBytes(1);
    store.RecordEvent("analytics", "kept", {}, 0);
    store.Close();
    EXPECT_EQ(CountRows(file, "SELECT COUNT(*) FROM events WHERE name = 'kept'"), 1);
    // Events refused during the pause are lost for good; they aren't held back and written later.
    EXPECT_EQ(CountRows(file, "SELECT COUNT(*) FROM events WHERE name = 'dropped'"), 0);
}
