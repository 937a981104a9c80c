/*
 * Plays the running level by feeding scripted pointer input frame by frame. Update watches for a
 * level change, plays the current script to its end, waits, then has StartTry choose a plan and
 * build the next script. Plans come from AutoPlayGoal components when the level has them,
 * otherwise from pairing goal objects with the bodies they accept, nearest first. Tries and button
 * taps share `_script` and `_wait`, so one gesture runs at a time. A script cut short has to go
 * through Lift, or the button would stay down.
 */
#include "game/player/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/platform/Input.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "game/flow/Level.h"
#include "game/flow/LevelGoal.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "game/player/AutoPlayGoal.h"
#include "game/player/DragRoute.h"
#include "game/player/Player.h"
#include "game/player/PlayerClear.h"
#include "game/player/PlayerDamage.h"
#include "game/player/PlayerHandTarget.h"
#include "gimmicks/framework/ObjectNames.h"

REFLECT_COMPONENT(AutoPlayer) {
    type.Field("settleTime", &AutoPlayer::settleTime);
    type.Field("dragTime", &AutoPlayer::dragTime);
    type.Field("holdTime", &AutoPlayer::holdTime);
    type.Field("watchTime", &AutoPlayer::watchTime);
}

namespace {

/// What a goal accepts: a ragdoll part (of one bone, or any), or a loose prop.
struct Goal {
    engine::Vector3 position;
    const engine::Transform* object = nullptr;
    enum class Wants { AnyPart, Bone, Prop, AnyBody } wants = Wants::AnyPart;
    // Read only when `wants` is Bone.
    engine::HumanBodyBones bone = engine::HumanBodyBones::LastBone;
};

// The goal point sits on the body's near face rather than its centre, so the finger does not
// try to bury the part inside a solid object.
engine::Vector3 GoalPoint(const engine::GameObject& object) {
    engine::Vector3 p = object.transform().position();
    // Flattened onto the play plane: an object at (2, 1, 3) gives the goal (2, 1, 0).
    p.z = 0;
    return p;
}

// Walks the tree parent first, and an inactive object hides its whole subtree. One object can add
// several goals: the AnyPart and Prop rules exclude each other, while PlayerClear and LevelGoal
// each add their own.
void CollectGoals(const engine::Transform& node, std::vector<Goal>& goals) {
    const engine::GameObject& object = node.gameObject();
    if (!object.activeInHierarchy()) return;
    // A surface that bleeds ragdolls is a hard prop to throw them against.
    if (ObjectNames::IsSetBreak(object.name) || object.GetComponent<PlayerDamage>()) goals.push_back({GoalPoint(object), &node, Goal::Wants::AnyPart});
    else if (ObjectNames::IsBreakCol(object.name)) goals.push_back({GoalPoint(object), &node, Goal::Wants::Prop});
    if (const PlayerClear* clear = object.GetComponent<PlayerClear>())
        goals.push_back({GoalPoint(object), &node, Goal::Wants::Bone, clear->bone});
    if (object.GetComponent<LevelGoal>()) goals.push_back({GoalPoint(object), &node, Goal::Wants::AnyBody});
    for (const engine::Transform* child : node.children()) CollectGoals(*child, goals);
}

bool Accepts(const Goal& goal, const PlayerHandTarget& body) {
    const ActiveRagdollJoint* part = body.gameObject().GetComponent<ActiveRagdollJoint>();
    switch (goal.wants) {
    case Goal::Wants::AnyPart: return part != nullptr;
    case Goal::Wants::Bone: return part && part->bone == goal.bone;
    // A prop is a target without an ActiveRagdollJoint.
    case Goal::Wants::Prop: return part == nullptr;
    case Goal::Wants::AnyBody: return true;
    }
    return false;
}

// Null entries are passed over, and an empty ragdoll list counts as all killed, which makes Update
// leave the level alone.
bool AllKilled(const Level& level) {
    if (!level.player) return false;
    for (const auto& ragdoll : level.player->ragdolls)
        if (ragdoll && !ragdoll->killed) return false;
    return true;
}

// Pull away back past the start and upward, off whatever the goal is.
engine::Vector3 AwayFrom(engine::Vector3 goal, engine::Vector3 from) { return goal + engine::Vector3(0, 2.5f, 0) - (goal - from).normalized() * 1.5f; }

bool IsPart(const PlayerHandTarget& body, const std::string& name) {
    const ActiveRagdollJoint* part = body.gameObject().GetComponent<ActiveRagdollJoint>();
    // An empty name matches any ragdoll part, but a prop is refused even when its name fits.
    return part && (name.empty() || body.gameObject().name == name);
}

const engine::Camera* MainCamera() { return Data::game ? Data::game->mainCamera.get() : nullptr; }

AutoPlayer::Plan MakePlan(PlayerHandTarget& body, engine::Vector3 goal, const engine::Transform& goalObject) {
    engine::Vector3 from = body.GetPos();
    from.z = 0;
    AutoPlayer::Plan plan;
    plan.body = engine::Ref<PlayerHandTarget>(&body);
    plan.goal = goal;
    plan.via = DragRoute::Via(from, goal, &goalObject, MainCamera());
    // From (0, 0, 0) to a goal at (3, 0, 0), the pull-away point is (1.5, 2.5, 0): 2.5 up from the
    // goal and 1.5 back toward the start. The hold and watch times stay 0, meaning the bot's own.
    plan.away = AwayFrom(goal, from);
    return plan;
}

// The goals a level writes down for the bot, in hierarchy order, each with the body it names.
std::vector<AutoPlayer::Plan> WrittenPlans(const Level& level) {
    std::vector<AutoPlayer::Plan> plans;
    for (AutoPlayGoal* goal : level.gameObject().GetComponentsInChildren<AutoPlayGoal>()) {
        // A tap wins over `body` and `part`. Its plan has a null body, so users of a plan must
        // test `tap` before touching the body.
        if (!goal->tap.empty()) {
            plans.push_back({});
            plans.back().tap = goal->tap;
            plans.back().watchTime = goal->watchTime;
            continue;
        }
        engine::Vector3 to = GoalPoint(goal->gameObject());
        for (const auto& body : level.targets) {
            if (!body || !body->gameObject().activeInHierarchy()) continue;
            const bool named = goal->body ? goal->body.get() == body.get() : IsPart(*body, goal->part);
            if (!named) continue;
            plans.push_back(MakePlan(*body, to, goal->transform()));
            plans.back().dropOnGoal = goal->dropHere;
            plans.back().holdTime = goal->holdTime;
            plans.back().watchTime = goal->watchTime;
            // Only the first matching active body is used; a goal with no match adds no plan.
            break;
        }
    }
    return plans;
}

} // namespace

std::vector<AutoPlayer::Plan> AutoPlayer::Plans(const Level& level) {
    // A single written goal switches the rules below off, even if it ends up yielding no plan.
    if (level.gameObject().GetComponentInChildren<AutoPlayGoal>()) return WrittenPlans(level);
    std::vector<Goal> goals;
    CollectGoals(level.transform(), goals);
    struct Scored {
        Plan plan;
        float distance;
    };
    std::vector<Scored> scored;
    for (const Goal& goal : goals) {
        for (const auto& body : level.targets) {
            if (!body || !body->gameObject().activeInHierarchy() || !Accepts(goal, *body)) continue;
            engine::Vector3 from = body->GetPos();
            from.z = 0;
            // Ranked by the straight distance on the play plane, not by the length of a detour.
            scored.push_back({MakePlan(*body, goal.position, *goal.object), (goal.position - from).magnitude()});
        }
    }
    // A stable sort keeps pairs at equal distance in the order they were collected, goal by goal.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.distance < b.distance; });
    std::vector<Plan> plans;
    for (auto& s : scored) plans.push_back(s.plan);
    return plans;
}

namespace {
// The on-screen rectangle of the UI object named `name`, or null.
const engine::RectTransform* UiRect(engine::Scene& scene, const std::string& name) {
    engine::GameObject* object = scene.Find(name);
    return object && object->activeInHierarchy() ? engine::RectTransform::Of(&object->transform()) : nullptr;
}

constexpr const char* kRetryButton = "RetryButton";

bool OnScreen(const engine::Camera& camera, engine::Vector3 world) {
    const engine::Vector3 seen = camera.WorldToViewportPoint(world);
    // The depth test is needed because a point behind the camera can still project into the 0 to 1
    // range. A point at (0.5, 1.2) is off the top.
    return seen.z > 0 && seen.x >= 0 && seen.x <= 1 && seen.y >= 0 && seen.y <= 1;
}

std::unique_ptr<PointerScript> TapOn(const engine::RectTransform& rect) {
    // Only builds the gesture; no input is sent until FeedNext is called.
    auto script = std::make_unique<PointerScript>();
    script->Press(rect.worldRect().center()).Hold(2).Release();
    return script;
}
}  // namespace

bool AutoPlayer::TapNextButton() {
    const engine::RectTransform* rect = UiRect(scene(), "NextButton");
    if (!rect) return false;
    if (_script) {
        // A drag still running when the level was cleared is played out first, so its release is
        // sent before the tap begins.
        if (_script->FeedNext()) return true;
        _script.reset();
        _wait = watchTime;
    }
    // The buttons pop in after a moment and a tap on one still growing may miss: the bot taps
    // again after a while, as a player would.
    _wait -= engine::Time::unscaledDeltaTime;
    // Waiting also returns true, which keeps Update from going on to the branch that lifts the
    // finger.
    if (_wait > 0) return true;
    _script = TapOn(*rect);
    _script->FeedNext();
    return true;
}

bool AutoPlayer::TapObject(const std::string& name) {
    const engine::RectTransform* rect = UiRect(scene(), name);
    if (!rect) return false;
    _script = TapOn(*rect);
    return true;
}

// Releases the button before dropping the script, since the script's own release step may not have
// been reached.
void AutoPlayer::Lift() {
    if (engine::Input::GetMouseButton(0)) engine::Input::SetMouseButton(0, false);
    _script.reset();
}

// Returns true only with `_script` set, and Update relies on that when it feeds the first step
// right after.
bool AutoPlayer::StartTry() {
    const engine::Camera* camera = MainCamera();
    if (!camera || !_level) return false;
    std::vector<Plan> plans = Plans(*_level);
    if (plans.empty()) {
        // Logged once per level; Update resets the flag when the level changes.
        if (!_toldNoPlan) engine::Log::Info("[AutoPlayer.StartTry] no plan for " + _level->gameObject().name);
        _toldNoPlan = true;
        return false;
    }
    // A part flung out of the view cannot be touched: a player would start the level again.
    std::erase_if(plans, [camera](const Plan& p) { return p.tap.empty() && !OnScreen(*camera, p.body->GetPos()); });
    // Plans existed but their bodies are all out of view, so the retry button is tapped. This does
    // not count as a try.
    if (plans.empty()) return TapObject(kRetryButton);
    // Cycles through the list: with three plans, tries 0, 1, 2, 3 take plans 0, 1, 2, 0. The list
    // is rebuilt and sorted on each call, so an index can mean another pairing once bodies have
    // moved.
    const Plan& plan = plans[size_t(_tries) % plans.size()];
    ++_tries;
    _tryWatchTime = plan.watchTime > 0 ? plan.watchTime : watchTime;
    // Has to come before the code below, which dereferences the plan's body.
    if (!plan.tap.empty()) return TapObject(plan.tap);
    // An authoring run says what each try does, so a maker can see why a level is not cleared.
    if (Data::game && Data::game->editorRun) {
        auto xy = [](engine::Vector3 p) {
            char text[48];
            std::snprintf(text, sizeof text, "(%.2f, %.2f)", p.x, p.y);
            return std::string(text);
        };
        engine::Log::Info("[AutoPlayer.StartTry] try " + std::to_string(_tries) + ": " + plan.body->gameObject().name + " at " +
                          xy(plan.body->GetPos()) + " to " + xy(plan.goal) +
                          (plan.via.empty() ? "" : " over " + std::to_string(plan.via.size()) + " point(s)"));
    }
    // Converts seconds to script steps at 60 per second, with at least one: 0.45 s becomes 27.
    auto frames = [](float seconds) { return std::max(1, int(std::lround(seconds * 60))); };
    engine::Vector3 start = plan.body->GetPos();
    start.z = 0;
    _script = std::make_unique<PointerScript>();
    _script->PressAt(*camera, start);
    // Around an obstacle the finger keeps about the pace of a straight drag.
    const float pace = std::max((plan.goal - start).magnitude(), 1.5f) / dragTime;
    engine::Vector3 at = start;
    for (engine::Vector3 point : plan.via) {
        // For a goal 3 units away and a dragTime of 0.45 s the pace is about 6.67 units/s, so a
        // 2-unit leg takes 18 frames. The 1.5 floor on the distance keeps detours to a near goal
        // from crawling.
        _script->DragToWorld(*camera, point, frames((point - at).magnitude() / pace));
        at = point;
    }
    // A straight drag takes dragTime whatever its length; only routed drags are timed by pace.
    const int lastLeg = plan.via.empty() ? frames(dragTime) : frames((plan.goal - at).magnitude() / pace);
    _script->DragToWorld(*camera, plan.goal, lastLeg).Hold(frames(plan.holdTime > 0 ? plan.holdTime : holdTime));
    // Skipped for a drop, so the release happens on the goal itself.
    if (!plan.dropOnGoal) _script->DragToWorld(*camera, plan.away, frames(0.25f));
    _script->Release();
    return true;
}

void AutoPlayer::Update() {
    Level* level = Data::level.get();
    if (level != _level.get()) {
        // A new level (or none): let go and give it time to settle.
        Lift();
        _level = level;
        _tries = 0;
        _toldNoPlan = false;
        _wait = settleTime;
    }
    if (!level || !level->player) return;
    // Tested before the next check, which also matches a cleared level and would discard the tap
    // script.
    if (level->clearLevel && TapNextButton()) return;
    if (level->clearLevel || level->failLevel || level->retryLevel || AllKilled(*level)) {
        Lift();
        return;
    }
    if (_script) {
        if (_script->FeedNext()) return;
        _script.reset();
        _wait = _tryWatchTime;
    }
    // Unscaled time keeps the waits the same length when the game's time scale changes.
    _wait -= engine::Time::unscaledDeltaTime;
    if (_wait > 0) return;
    // With nothing to do, the bot looks again after watchTime instead of on the next frame.
    if (!StartTry()) _wait = watchTime;
    else _script->FeedNext();
}
