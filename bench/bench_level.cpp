// Cost of a running level with N ragdolls of the real character standing in it: the real main
// scene, headless, playing a copy of the first level (its spikes, its camera rig, its hand) with
// N characters standing side by side, far enough apart not to touch.
//
// BM_LevelFrame/N: one frame of 1/60 s per iteration: the level routine, every ragdoll's update,
// the UI and kit, and the physics steps of 0.02 s that the frame owes (five steps in six frames).
// BM_LevelStep/N: one frame of exactly 0.02 s per iteration, so each iteration runs one physics
// step with everything around it: its time is an upper bound of one step's cost. The largest N
// under 4 ms is the number of standing ragdolls that fits the physics budget.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/Player.h"
#include "kit/sdk/Sdks.h"

namespace {

namespace fs = std::filesystem;

/// The first level with `count` characters in a row 1.5 units apart on a ground wide enough.
std::string CrowdLevel(int count) {
    std::ifstream in(engine::DefaultAssetsRoot() / "Levels" / "Level_001.json");
    nlohmann::json level = nlohmann::json::parse(in);
    for (auto& child : level["children"]) {
        if (child["name"] == "Ground") child["scale"] = {count * 1.5 + 10, 1, 6};
        if (child["name"] != "Player") continue;
        nlohmann::json kept = nlohmann::json::array();
        for (auto& c : child["children"])
            if (!c.contains("template")) kept.push_back(c);
        for (int i = 0; i < count; ++i)
            kept.push_back({{"name", "Ragdoll" + std::to_string(i)},
                            {"template", "Player/Ragdoll"},
                            {"position", {-1.2 - 1.5 * i, 0, 0}}});
        child["children"] = kept;
    }
    return level.dump();
}

/// The main scene playing the crowd level, settled for 2 s.
class CrowdRun {
public:
    CrowdRun(int count, float frameTime) {
        static int run = 0;
        _dir = fs::temp_directory_path() / ("bench_level_" + std::to_string(::getpid()) + "_" + std::to_string(run++));
        fs::create_directories(_dir / "assets" / "Levels");
        fs::create_directories(_dir / "assets" / "LevelTables");
        fs::create_directories(_dir / "data");
        std::ofstream(_dir / "assets" / "Levels" / "Crowd.json") << CrowdLevel(count);
        std::ofstream(_dir / "assets" / "LevelTables" / "LevelList_default.txt") << "Crowd\n";
        engine::AppOptions options;
        options.headless = true;
        options.fixedDt = frameTime;
        options.dataDir = _dir / "data";
        options.assetDirs = {_dir / "assets"};
        options.offline = true;
        options.seed = 7;
        engine::PlayerPrefs::Reload();
        Tovik::Sdk::Sdks::Reset();
        engine::Resources::SetRoots(options.ResourceRoots());
        app = std::make_unique<engine::Application>(options);
        engine::Scene::SetActive(&app->scene());
        auto main = engine::Resources::Load<engine::Template>("Main");
        if (main) engine::Instantiate(*main, nullptr, &app->scene());
        for (int i = 0; i < int(2 / frameTime); ++i) app->RunFrame();
    }
    ~CrowdRun() {
        app.reset();
        Tovik::Sdk::Sdks::Reset();
        Data::level = nullptr;
        Data::user.reset();
        Data::game.reset();
        Data::input.reset();
        Data::abTest.reset();
        Data::ad.reset();
        engine::Time::Reset();
        engine::Resources::SetRoots({});
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    /// Ragdolls of the running level standing and alive.
    int Standing() const {
        int standing = 0;
        if (Data::level && Data::level->player)
            for (const auto& r : Data::level->player->ragdolls)
                if (r && !r->killed && r->hips && r->hips->transform().position().y > 0.6f) ++standing;
        return standing;
    }

    std::unique_ptr<engine::Application> app;

private:
    fs::path _dir;
};

void Run(benchmark::State& state, float frameTime) {
    engine::LogCapture quiet;
    const int count = int(state.range(0));
    CrowdRun run(count, frameTime);
    if (!Data::level) {
        state.SkipWithError("the crowd level did not start");
        return;
    }
    state.counters["standingBefore"] = run.Standing();
    int steps = 0;
    for (auto _ : state) {
        run.app->RunFrame();
        steps += run.app->lastFixedSteps();
    }
    state.counters["steps/frame"] = benchmark::Counter(double(steps) / double(state.iterations()));
    state.counters["standing"] = run.Standing();
}

void BM_LevelFrame(benchmark::State& state) { Run(state, 1.0f / 60); }
void BM_LevelStep(benchmark::State& state) { Run(state, 0.02f); }

} // namespace

BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStep)->Arg(10)->Arg(40)->Arg(60)->Arg(80)->Arg(100)->Arg(120)->Unit(benchmark::kMillisecond);
