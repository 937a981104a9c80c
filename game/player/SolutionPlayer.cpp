/*
 * Plays a level's solution as a small state machine driven by Update. A new current level leads to
 * Begin, which loads the solution and starts the settle wait. After that AppendStep turns one step
 * at a time into frames of _script, and FeedNext plays one frame per Update. Once steps and frames
 * are used up, the deadline runs down. Judge ends the play and records a verdict, and the outcome
 * then stands until another level begins.
 */
#include "game/player/SolutionPlayer.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/platform/Input.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UserData.h"

REFLECT_COMPONENT(SolutionPlayer) { type.Field("quitWhenJudged", &SolutionPlayer::quitWhenJudged); }

namespace {
// The scripts are written for the game's fixed 60 Hz frame.
constexpr float kFrameTime = 1.0f / 60;
} // namespace

// Replacing the script also drops frames not yet played, so they cannot run on into the next
// level.
void SolutionPlayer::Lift() {
    if (engine::Input::GetMouseButton(0)) engine::Input::SetMouseButton(0, false);
    _script = PointerScript();
}

void SolutionPlayer::Begin(Level& level) {
    Lift();
    _level = &level;
    _levelName = level.gameObject().name;
    _nextStep = 0;
    // Kept for comparison: a saved level number above this one later counts as a clear.
    _startNumber = Data::user ? Data::user->level : 0;
    const std::string path = Data::game && Data::game->level ? Data::game->level->PathOf(_startNumber) : "Levels/" + _levelName;
    _solution = engine::Resources::Load<LevelSolution>(path);
    if (!_solution) {
        // A null solution can mean a missing file or one that failed to load, so the file is
        // looked up to word the message.
        const bool exists = engine::Resources::Locate(path, {".solution"}).has_value();
        Judge(Outcome::NoSolution, exists ? LevelSolution::ExpectedFile(path) + " did not load (its error is above)"
                                          : "no solution file " + LevelSolution::ExpectedFile(path) + " beside the level");
        return;
    }
    _outcome = Outcome::Waiting;
    _wait = _solution->settle;
    _deadline = _solution->clearWithin;
}

bool SolutionPlayer::AppendStep(const LevelSolution::Step& step, Level& level) {
    using Kind = LevelSolution::Step::Kind;
    const engine::Camera* camera = Data::game ? Data::game->mainCamera.get() : nullptr;
    if (!camera) {
        Judge(Outcome::NotCleared, "there is no main camera to aim through");
        return false;
    }
    std::vector<engine::Vector3> points;
    // All points are resolved before any frame is written, so a point that fails leaves no
    // half-written step in the script.
    for (const LevelSolution::Point& point : step.points) {
        std::string problem;
        std::optional<engine::Vector3> p = LevelSolution::Resolve(point, level, problem);
        if (!p) {
            Judge(Outcome::NotCleared, "step " + std::to_string(_nextStep) + ": " + problem);
            return false;
        }
        points.push_back(*p);
    }
    const int frames = LevelSolution::StepFrames(step, kFrameTime);
    switch (step.kind) {
    case Kind::Press: _script.PressAt(*camera, points[0]); break;
    case Kind::Drag:
        // The frames are shared out by whole-number division: 30 frames over 4 points give 7 each.
        // A share of 0 still moves, as DragTo plays at least one frame.
        for (engine::Vector3 p : points) _script.DragToWorld(*camera, p, frames / int(points.size()));
        break;
    case Kind::Wait: _script.Hold(frames); break;
    case Kind::Release: _script.Release(); break;
    }
    return true;
}

void SolutionPlayer::Judge(Outcome outcome, std::string problem) {
    // Lifts the finger first, so no touch stays down after the verdict.
    Lift();
    _outcome = outcome;
    if (outcome == Outcome::Cleared) engine::Log::Info("[SolutionPlayer] " + _levelName + ": cleared by its solution");
    else engine::Log::Error("[SolutionPlayer] " + _levelName + ": " + problem);
    _verdicts.push_back({_levelName, outcome, std::move(problem)});
    if (quitWhenJudged)
        if (engine::Application* app = engine::Application::current()) app->Quit(outcome == Outcome::Cleared ? 0 : 1);
}

void SolutionPlayer::Update() {
    Level* level = Data::level.get();
    const bool playing = _outcome == Outcome::Waiting || _outcome == Outcome::Playing;
    // A clear can move the save on and start the next level within one frame: judge it first.
    if (playing && _solution && Data::user && Data::user->level > _startNumber) Judge(Outcome::Cleared);
    if (level != _level.get()) {
        if (!level) {
            // Forgotten here, so whichever level appears next differs from _level and is begun
            // anew.
            _level = nullptr;
            return;
        }
        Begin(*level);
    }
    if (_outcome != Outcome::Waiting && _outcome != Outcome::Playing) return;
    if (level->clearLevel || (Data::user && Data::user->level > _startNumber)) {
        Judge(Outcome::Cleared);
        return;
    }
    if (_wait > 0) {
        // Unscaled time keeps the wait the same length when the game's time scale changes.
        _wait -= engine::Time::unscaledDeltaTime;
        if (_wait > 0) return;
        _outcome = Outcome::Playing;
    }
    // A loop, because a step may add no frames, such as a wait of 0, and the next one is then
    // taken in the same update.
    while (_script.finished() && _nextStep < _solution->steps.size()) {
        if (!AppendStep(_solution->steps[_nextStep], *level)) return;
        ++_nextStep;
    }
    // The deadline below is reached only when no step and no frame is left, so time spent playing
    // does not count against it.
    if (_script.FeedNext()) return;
    _deadline -= engine::Time::unscaledDeltaTime;
    if (_deadline <= 0)
        Judge(Outcome::NotCleared, "its solution did not clear it within " + engine::FormatFloat(_solution->clearWithin) + " s of its last step");
}
