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
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/support/GameRun.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/Player.h"

namespace {

namespace fs = std::filesystem;

/// The first level with `count` characters in a row 1.5 units apart, on a ground of their own
/// wide enough for the row (the level's own floor is 14 units wide).
std::string CrowdLevel(int count) {
    std::ifstream in(engine::DefaultAssetsRoot() / "Levels" / "Level_001.json");
    nlohmann::json level = nlohmann::json::parse(in);
    for (auto& child : level["children"]) {
        // The player part brings one ragdoll at its own position; the rest are its children.
        if (child.value("template", "") != "Levels/Parts/Player") continue;
        const float x = child.contains("position") ? child["position"][0].get<float>() : 0.0f;
        nlohmann::json extra = nlohmann::json::array();
        for (int i = 1; i < count; ++i)
            extra.push_back({{"name", "Ragdoll" + std::to_string(i)},
                             {"template", "Player/Ragdoll"},
                             {"position", {-1.5 * i, 0, 0}}});
        child["children"] = extra;
        level["children"].push_back(
            {{"name", "CrowdGround"},
             {"position", {x - 0.75 * (count - 1), -0.5, 0}},
             {"components", {{{"type", "BoxCollider"}, {"size", {count * 1.5 + 10, 1, 6}}}}}});
        break;
    }
    return level.dump();
}

/// The main scene playing the crowd level, settled for 2 s.
class CrowdRun {
public:
    CrowdRun(int count, float frameTime) : _assets(WriteCrowdAssets(count)), _game(Options(frameTime, _assets), 1) {
        app = &_game.app();
        if (_game.started())
            for (int i = 0; i < int(2 / frameTime); ++i) app->RunFrame();
    }
    ~CrowdRun() {
        std::error_code ec;
        fs::remove_all(_assets, ec);
    }

    /// Ragdolls of the running level standing and alive.
    int Standing() const {
        int standing = 0;
        if (Data::level && Data::level->player)
            for (const auto& r : Data::level->player->ragdolls)
                if (r && !r->killed && r->hips && r->hips->transform().position().y > 0.6f) ++standing;
        return standing;
    }

    engine::Application* app = nullptr;

private:
    static fs::path WriteCrowdAssets(int count) {
        static int run = 0;
        const fs::path dir = fs::temp_directory_path() / ("bench_level_" + std::to_string(::getpid()) + "_" + std::to_string(run++));
        fs::create_directories(dir / "Levels");
        fs::create_directories(dir / "LevelTables");
        std::ofstream(dir / "Levels" / "Crowd.json") << CrowdLevel(count);
        std::ofstream(dir / "LevelTables" / "LevelList_default.txt") << "Crowd\n";
        return dir;
    }
    static engine::AppOptions Options(float frameTime, const fs::path& assets) {
        engine::AppOptions options;
        options.headless = true;
        options.fixedDt = frameTime;
        options.assetDirs = {assets};
        options.offline = true;
        options.seed = 7;
        return options;
    }

    fs::path _assets;
    bench::GameRun _game;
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
