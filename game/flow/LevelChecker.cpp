/*
 * Finds problems in levels and level tables by loading them and by playing each level briefly
 * without a window. CheckTable parses a table and sends each distinct path to CheckLevel, which
 * first loads the template and its solution, then starts the game on that level through ScratchRun
 * and lets LevelRules inspect the scene. The findings gather in one vector along the way. A run
 * replaces process-wide state such as the resource roots, the active scene, the time and the Data
 * records, so checks have to run one after another and not beside a game in progress.
 */
#include "game/flow/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <typeindex>

#include "engine/app/Application.h"
#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "game/flow/Level.h"
#include "game/flow/LevelGoal.h"
#include "game/flow/MainManager.h"
#include "game/flow/SeVariants.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/LevelSolution.h"
#include "game/player/Player.h"
#include "game/player/PlayerClear.h"
#include "game/player/PlayerDamage.h"
#include "gimmicks/framework/ObjectNames.h"
#include "kit/sdk/Sdks.h"

namespace {

using Problem = LevelChecker::Problem;

// The share of the portrait screen's height the level UI covers at the top (retry, level number,
// settings) and the banner at the bottom; and the margin kept from the sides.
constexpr float kHudTop = 0.12f;
constexpr float kHudBottom = 0.05f;
constexpr float kSideMargin = 0.03f;

// Climbs from the object and puts each name in front, stopping before the root: a Hand under Arm
// under the root gives "Arm/Hand". The root itself gives an empty path.
std::string PathFrom(const engine::Transform& root, const engine::Transform& t) {
    std::string path;
    for (const engine::Transform* n = &t; n && n != &root; n = n->parent()) path = n->gameObject().name + (path.empty() ? "" : "/" + path);
    return path;
}

// The object named by a template error's JSON path ("/children/3/components/1/type" -> its
// index path), as far as the text tells.
std::string ObjectOfError(const std::string& error) {
    // The match starts at the colon, so at + 2 is the slash. From "x:
    // /children/3/components/1/type: bad" the text up to the next colon is taken and then cut to
    // "/children/3". With no later colon the length is huge, and substr clamps it to the end of
    // the text.
    size_t at = error.find(": /");
    if (at == std::string::npos) return "";
    std::string path = error.substr(at + 2, error.find(':', at + 2) - at - 2);
    size_t cut = path.find("/components");
    return cut == std::string::npos ? path : path.substr(0, cut);
}

// The type is looked up by its registered name, so a gimmick can be recognised without including
// its header. A name that is not registered matches nothing.
bool IsType(const engine::Component& c, const char* typeName) {
    const engine::ComponentType* type = engine::ComponentRegistry::Find(typeName);
    return type && type->isInstance(&c);
}

template <class F>
void ForEachObject(engine::Transform& node, const F& visit) {
    // An inactive object ends the walk for its whole branch, so the visitor sees active objects
    // only, parents before children.
    if (!node.gameObject().activeInHierarchy()) return;
    visit(node);
    for (engine::Transform* child : node.children()) ForEachObject(*child, visit);
}

/// Every object, hidden ones too.
template <class F>
void ForEachObjectAtAll(engine::Transform& node, const F& visit) {
    visit(node);
    for (engine::Transform* child : node.children()) ForEachObjectAtAll(*child, visit);
}

/// Collects the object names that references in `value` ({"ref": name}) point at.
void CollectReferences(const engine::Json& value, std::set<std::string>& names) {
    if (value.is_object()) {
        // A "ref" that is not a string adds no name here, but its value is still searched by the
        // loop below, as is everything else in the object.
        auto ref = value.find("ref");
        if (ref != value.end() && ref->is_string()) names.insert(ref->get<std::string>());
        for (const auto& item : value.items()) CollectReferences(item.value(), names);
    } else if (value.is_array()) {
        for (const auto& item : value) CollectReferences(item, names);
    }
}

/// Names of the objects some component of the level holds a reference to: a gimmick that hides
/// an object at the start may show it again later (a heart that falls once liked).
std::set<std::string> ReferencedNames(engine::Transform& root) {
    std::set<std::string> names;
    ForEachObjectAtAll(root, [&](engine::Transform& t) {
        for (const auto& c : t.gameObject().components()) {
            const engine::ComponentType* type = engine::ComponentRegistry::Find(std::type_index(typeid(*c)));
            if (!type) continue;
            // Fields are listed per type, so the walk goes up the base chain to reach inherited
            // ones too. Each field is written out as JSON, which lets one search find references
            // nested in lists and objects.
            for (const engine::ComponentType* level = type; level; level = level->base())
                for (const auto& field : level->fields) CollectReferences(field->Write(level->cast(c.get())), names);
        }
    });
    return names;
}

/// Shown now, or hidden (itself or a parent) by a gimmick that holds a reference to it.
bool ShownOrShowable(engine::Transform& t, const std::set<std::string>& referenced) {
    // For a hidden object, every object on the way up that is switched off itself must be named by
    // some reference; a single one that nothing refers to rules it out. Names are compared, not
    // objects, so a reference to a namesake counts as well.
    if (t.gameObject().activeInHierarchy()) return true;
    for (engine::Transform* at = &t; at; at = at->parent())
        if (!at->gameObject().activeSelf() && !referenced.count(at->gameObject().name)) return false;
    return true;
}

/// A headless run of the game on one level, played as the only line of the default table of a
/// scratch asset root, its records in a scratch data directory.
class ScratchRun {
public:
    // The order matters. The files are written before the roots point at them, the old roots are
    // noted before they are replaced, and the preferences and SDK state are refreshed before the
    // application is built. The Main template comes last, because it is instantiated into the
    // application's scene.
    ScratchRun(const std::string& levelPath, const std::vector<std::filesystem::path>& assetDirs) {
        std::random_device random;
        // The random suffix keeps two checks running in separate processes from sharing, and at
        // the end deleting, one directory.
        _dir = std::filesystem::temp_directory_path() / ("ragdoll-check-" + std::to_string(random()));
        std::filesystem::create_directories(_dir / "assets" / "LevelTables");
        std::filesystem::create_directories(_dir / "data" / "GitIgnore" / "SaveData");
        // The part up to the first slash is dropped, because the table parser puts "Levels/" in
        // front again: "Levels/Foo" is written as "Foo". A path without a slash stays whole, since
        // npos + 1 wraps round to 0.
        std::ofstream(_dir / "assets" / "LevelTables" / "LevelList_default.txt") << levelPath.substr(levelPath.find('/') + 1) << "\n";
        std::ofstream(_dir / "data" / "GitIgnore" / "SaveData" / "user_data.txt") << "{\"level\":1}\n";
        _roots = engine::Resources::roots();
        engine::AppOptions options;
        options.headless = true;
        options.fixedDt = 1.0f / 60;
        options.dataDir = _dir / "data";
        options.offline = true;
        options.seed = 7;
        // The scratch root is listed ahead of the caller's directories, which may hold a default
        // table of their own.
        options.assetDirs = {_dir / "assets"};
        options.assetDirs.insert(options.assetDirs.end(), assetDirs.begin(), assetDirs.end());
        engine::Resources::SetRoots(options.ResourceRoots());
        engine::PlayerPrefs::Reload();
        Tovik::Sdk::Sdks::Reset();
        _app = std::make_unique<engine::Application>(options);
        _previousScene = engine::Scene::active();
        engine::Scene::SetActive(&_app->scene());
        auto main = engine::Resources::Load<engine::Template>("Main");
        // Stays false when Main cannot be loaded or instantiated; Run then returns null without
        // running a frame.
        _started = main && engine::Instantiate(*main, nullptr, &_app->scene());
    }
    ~ScratchRun() {
        // The application goes first, while the Data records its components may use still exist.
        // The scene and the roots return to their earlier values, whereas Data, Input and Time are
        // merely reset. The preferences are reloaded after the roots are back.
        _app.reset();
        Tovik::Sdk::Sdks::Reset();
        Data::Clear();
        engine::Input::Reset();
        engine::Time::Reset();
        engine::Scene::SetActive(_previousScene);
        engine::Resources::SetRoots(_roots);
        engine::PlayerPrefs::Reload();
        // With an error code remove_all reports a failed deletion instead of throwing, and an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    /// Runs until the level is set up and then `settle` more frames; the level, or null.
    Level* Run(int settle) {
        if (!_started) return nullptr;
        // Start-up gets at most ten frames to produce both a level and the initialized flag. If
        // the level is there but the flag is still down after that, the run goes on with the
        // level.
        for (int frame = 0; frame < 10 && !(Data::level && Data::game && Data::game->initialized); ++frame) _app->RunFrame();
        if (!Data::level) return nullptr;
        for (int frame = 0; frame < settle; ++frame) _app->RunFrame();
        return Data::level.get();
    }

private:
    std::filesystem::path _dir;
    std::vector<std::filesystem::path> _roots;
    std::unique_ptr<engine::Application> _app;
    engine::Scene* _previousScene = nullptr;
    bool _started = false;
};

// The rules for one running level, all appending to the same list. It holds references only, so
// the path, the level and the list must outlive it, and the level lives no longer than its
// ScratchRun.
struct LevelRules {
    const std::string& path;
    Level& level;
    std::vector<Problem>& problems;

    // A null object means that the problem concerns the level as a whole and leaves the object
    // path empty.
    void Add(const engine::Transform* object, const std::string& rule, const std::string& text) {
        problems.push_back({path, object ? PathFrom(level.transform(), *object) : "", rule, text});
    }

    // A hazard is known by its name or by a PlayerDamage component. CheckHazards and CheckView
    // both ask here, so they agree on which objects to examine.
    bool IsHazard(const engine::GameObject& object) const {
        return ObjectNames::IsSetBreak(object.name) || ObjectNames::IsBreakCol(object.name) || object.GetComponent<PlayerDamage>();
    }

    void CheckAll() {
        // Null references are left out while collecting, so the rules below may use each pointer
        // without testing it. A missing player leaves the list empty, and the remaining checks
        // still run.
        std::vector<ActiveRagdoll*> ragdolls;
        if (!level.player) Add(nullptr, "structure", "no direct child \"Player\" with a Player component");
        else
            for (const auto& r : level.player->ragdolls)
                if (r) ragdolls.push_back(r.get());
        if (!level.camera) Add(nullptr, "structure", "no direct child \"LevelCamera\" with a LevelCamera component");
        CheckDeadlyTouch(ragdolls);
        CheckWayToEnd(ragdolls);
        CheckHazards();
        CheckView(ragdolls);
        CheckSounds();
        CheckBodiesStayInTheWorld();
    }

    // A number the template checks let through but the simulation cannot take shows as a body
    // that is no longer anywhere (NaN) or flung far out of the level within the first second.
    void CheckBodiesStayInTheWorld() {
        constexpr float kFar = 1e4f;
        ForEachObject(level.transform(), [&](engine::Transform& t) {
            if (!t.gameObject().GetComponent<engine::Rigidbody>()) return;
            const engine::Vector3 p = t.position();
            // The finite test has to come first: comparisons with NaN are false, so the distance
            // test alone would let such a position pass.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                Add(&t, "physics", "the body's position is not a number after the first frames: a value of the level breaks the simulation");
            else if (std::fabs(p.x) > kFar || std::fabs(p.y) > kFar || std::fabs(p.z) > kFar)
                Add(&t, "physics", "the body was flung " + engine::FormatFloat(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)})) +
                                       " m away within the first frames");
        });
    }

    // Every sound a component names ("seName") has its clips, each variant of it, under Sounds/.
    void CheckSounds() {
        SeVariants variants = SeVariants::Load();
        ForEachObject(level.transform(), [&](engine::Transform& t) {
            for (const auto& c : t.gameObject().components()) {
                const engine::ComponentType* type = engine::ComponentRegistry::Find(std::type_index(typeid(*c)));
                const engine::ComponentType* owner = nullptr;
                const engine::FieldInfo* field = type ? type->FindField("seName", &owner) : nullptr;
                if (!field) continue;
                // The field may be declared by a base type. FindField reports that type in owner,
                // and the value has to be read through the owner's cast, not the component's own
                // type.
                engine::Json name = field->Write(owner->cast(c.get()));
                if (!name.is_string() || name.get<std::string>().empty()) continue;
                // Each missing clip is a problem of its own, so a kind with three variants of
                // which two are absent gives two entries.
                for (const std::string& clip : variants.All(name.get<std::string>()))
                    if (!engine::Resources::Locate("Sounds/" + clip, {".wav", ".ogg"}))
                        Add(&t, "sound", type->name + " plays \"" + name.get<std::string>() + "\" but there is no clip Sounds/" + clip);
            }
        });
    }

    // Works in two passes. The first notes whether the deadly names occur on objects that are
    // shown or may be shown later; the second looks at the active components that need them. The
    // first must be complete before the second starts, as a gimmick can come earlier in the
    // hierarchy than the object it depends on.
    void CheckDeadlyTouch(const std::vector<ActiveRagdoll*>& ragdolls) {
        bool setBreak = false, breakCol = false;
        const std::set<std::string> referenced = ReferencedNames(level.transform());
        ForEachObjectAtAll(level.transform(), [&](engine::Transform& t) {
            if (!ShownOrShowable(t, referenced)) return;
            setBreak |= ObjectNames::IsSetBreak(t.gameObject().name);
            breakCol |= ObjectNames::IsBreakCol(t.gameObject().name);
            // Heated iron takes the deadly name itself once it is hot enough.
            for (const auto& c : t.gameObject().components()) setBreak |= IsType(*c, "iron");
        });
        ForEachObject(level.transform(), [&](engine::Transform& t) {
            for (const auto& c : t.gameObject().components()) {
                const bool touch = IsType(*c, "TouchDeath") || IsType(*c, "LevelEventNagura") || IsType(*c, "LevelEventSocket");
                const bool bathroom = IsType(*c, "LevelEventBathroom");
                if (!touch && !bathroom) continue;
                // This holds whatever the names say: with two ragdolls a touch component is
                // reported even when a SetBreak object exists.
                if (ragdolls.size() > 1)
                    Add(&t, "deadly-touch",
                        "a deadly touch kills only the first ragdoll, but the level clears when all " + std::to_string(ragdolls.size()) +
                            " are dead: it cannot be won");
                if (touch && !setBreak) Add(&t, "deadly-touch", "no object is named exactly \"SetBreak\": nothing is deadly");
                if (bathroom && !breakCol) Add(&t, "deadly-touch", "no object is named exactly \"BreakCol\": nothing is deadly");
            }
        });
    }

    void CheckWayToEnd(const std::vector<ActiveRagdoll*>& ragdolls) {
        if (ragdolls.empty()) return;  // clears by itself
        // Components that only show, collide, bleed or sound; anything else (a gimmick, a goal)
        // may end the level.
        static const std::set<std::string> kInert = {
            "Transform", "MeshFilter", "MeshRenderer", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
            "Rigidbody", "ParticleSystem", "LineRenderer", "PlayerHandTarget", "PlayerDamage", "SoundEffect",
            "LevelCameraTarget", "Light", "Medkit", "AutoPlayGoal", "Level"};
        // One way to end is enough: a ragdoll whose joints can break or that reacts to collisions,
        // or one component outside the inert list. Unlisted kinds count as a way, so a new
        // component that is purely decorative has to be added to the list, or its presence
        // silences this rule.
        bool way = false;
        for (ActiveRagdoll* r : ragdolls) way |= r->breakJoint || r->breakCollision;
        ForEachObject(level.transform(), [&](engine::Transform& t) {
            // The player's and the camera's branches are passed over, because their own components
            // are not in the inert list by nature and would otherwise count as a way to end in
            // every level that has them.
            if (level.player && (t.IsChildOf(level.player->transform()) || &t == &level.player->transform())) return;
            if (level.camera && (t.IsChildOf(level.camera->transform()) || &t == &level.camera->transform())) return;
            for (const auto& c : t.gameObject().components()) {
                const engine::ComponentType* type = engine::ComponentRegistry::Find(std::type_index(typeid(*c)));
                way |= type && !kInert.count(type->name);
            }
        });
        if (!way) Add(nullptr, "end", "nothing can kill the ragdolls or clear the level (no gimmick, goal or breaking joints)");
    }

    // Examines each topmost hazard in two steps: some active object in its branch must carry a
    // collider, and each visible mesh part must be backed by one where the camera sees it. Without
    // a camera only the first step is done.
    void CheckHazards() {
        const engine::Camera* camera = Data::game ? Data::game->mainCamera.get() : nullptr;
        ForEachObject(level.transform(), [&](engine::Transform& t) {
            if (!IsHazard(t.gameObject())) return;
            if (t.parent() && IsHazard(t.parent()->gameObject())) return;  // checked with its hazard root
            bool collider = false;
            // The whole branch is searched, so a collider on a child serves a hazard whose own
            // object has none.
            ForEachObject(t, [&](engine::Transform& n) { collider |= n.gameObject().GetComponent<engine::Collider>() != nullptr; });
            if (!collider) {
                Add(&t, "hazard", "a hazard with no collider: nothing can touch it");
                return;
            }
            if (!camera) return;
            ForEachObject(t, [&](engine::Transform& n) {
                const engine::MeshRenderer* renderer = n.gameObject().GetComponent<engine::MeshRenderer>();
                if (!renderer) return;
                // What the eye sees at the part's centre must be the hazard itself.
                engine::Vector3 centre = renderer->bounds().center;
                engine::Vector3 from = camera->transform().position();
                engine::RaycastHit hit;
                // The ray reaches 0.05 past the centre, so a surface lying right at the centre is
                // not lost to rounding: for a centre 10 away it is 10.05 long. The hit must belong
                // to this hazard's branch, so another object's collider reported in front of it
                // also leads to a problem.
                const bool found = engine::Physics::Raycast(from, (centre - from).normalized(), hit, (centre - from).magnitude() + 0.05f);
                if (!found || !hit.transform || !(hit.transform == &t || hit.transform->IsChildOf(t)))
                    Add(&n, "hazard", "this part of a hazard is seen but has no collider of the hazard where it shows");
            });
        });
    }

    // Projects ragdoll joints and the outlines of hazard meshes onto the screen and reports what
    // falls outside the area left free by the level UI and the margins.
    void CheckView(const std::vector<ActiveRagdoll*>& ragdolls) {
        const engine::Camera* camera = Data::game ? Data::game->mainCamera.get() : nullptr;
        if (!camera) return;
        const float w = float(camera->pixelWidth()), h = float(camera->pixelHeight());
        // The helper records the problem itself and returns false, so a caller merely has to stop
        // at the first point that fails and the same object is not reported for each further
        // point.
        auto inView = [&](const engine::Transform& object, engine::Vector3 world) {
            engine::Vector3 s = camera->WorldToScreenPoint(world);
            // A depth of zero or less lies at or behind the camera, where x and y mean nothing. On
            // a screen of 1080 by 1920, x must lie between 32.4 and 1047.6 and y between 96 and,
            // by the test below, 1689.6.
            if (s.z <= 0 || s.x < w * kSideMargin || s.x > w * (1 - kSideMargin) || s.y < h * kHudBottom) {
                Add(&object, "view", "outside the camera's view in portrait 9:16");
                return false;
            }
            if (s.y > h * (1 - kHudTop)) {
                Add(&object, "view", "under the level UI at the top of the screen");
                return false;
            }
            return true;
        };
        // The break leaves the joint loop alone, so a ragdoll gives at most one view problem and
        // the next ragdoll is still checked.
        for (ActiveRagdoll* r : ragdolls)
            for (const auto& joint : r->joints)
                if (joint && !inView(r->transform(), joint->transform().position())) break;
        ForEachObject(level.transform(), [&](engine::Transform& t) {
            if (!IsHazard(t.gameObject()) || (t.parent() && IsHazard(t.parent()->gameObject()))) return;
            ForEachObject(t, [&](engine::Transform& n) {
                const engine::MeshRenderer* renderer = n.gameObject().GetComponent<engine::MeshRenderer>();
                if (!renderer) return;
                engine::Bounds b = renderer->bounds();
                // The four corners of the box's x and y extent are tested on the plane z = 0; the
                // depth of the box is not used. The return ends the visit of this part only, so a
                // hazard with two parts out of view is listed twice, both times under its topmost
                // object.
                for (float x : {b.min().x, b.max().x})
                    for (float y : {b.min().y, b.max().y})
                        if (!inView(t, {x, y, 0})) return;
            });
        });
    }
};

} // namespace

// An empty object is left out together with its colon: "Levels/Foo: [end] text" against
// "Levels/Foo: Arm/Hand: [view] text".
std::string LevelChecker::Problem::ToString() const { return level + ": " + (object.empty() ? "" : object + ": ") + "[" + rule + "] " + text; }

std::vector<std::string> LevelChecker::TableNames() const {
    // The set sorts the names and folds a table that occurs under several roots into one.
    std::set<std::string> names;
    std::vector<std::filesystem::path> roots = assetDirs;
    roots.push_back(engine::DefaultAssetsRoot());
    for (const auto& root : roots) {
        // With an error code a root that has no LevelTables folder gives an empty iteration
        // instead of an exception.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(root / "LevelTables", ignored))
            if (entry.path().extension() == ".txt") names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

std::vector<LevelChecker::Problem> LevelChecker::CheckTable(const std::string& tableName) const {
    std::vector<Problem> problems;
    const std::string table = "LevelTables/" + tableName;
    std::vector<std::filesystem::path> roots = assetDirs;
    roots.push_back(engine::DefaultAssetsRoot());
    // The roots are switched just for reading the text and put back before anything can return;
    // CheckLevel makes its own switch for each level.
    std::vector<std::filesystem::path> saved = engine::Resources::roots();
    engine::Resources::SetRoots(roots);
    std::optional<std::string> text = engine::Resources::LoadText(table);
    engine::Resources::SetRoots(saved);
    if (!text) return {{table, "", "table", "no level table " + table + ".txt"}};
    std::vector<std::string> paths = MainManager::ParseLevelTable(*text);
    std::set<std::string> seen;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i] == "Levels/") {
            problems.push_back({table, "", "table", "line " + std::to_string(i + 1) + " is blank: a gap the game skips"});
            continue;
        }
        // A level listed several times is checked once, at its first place, which spares a full
        // run for each repeat.
        if (!seen.insert(paths[i]).second) continue;
        std::vector<Problem> found = CheckLevel(paths[i]);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    if (paths.empty()) problems.push_back({table, "", "table", "the table names no level"});
    return problems;
}

// Goes from cheap to costly: a template that does not load ends the check at once, while a missing
// or unreadable solution is noted and the level is still played.
std::vector<LevelChecker::Problem> LevelChecker::CheckLevel(const std::string& path) const {
    std::vector<Problem> problems;
    std::vector<std::filesystem::path> roots = assetDirs;
    roots.push_back(engine::DefaultAssetsRoot());
    std::vector<std::filesystem::path> saved = engine::Resources::roots();
    engine::Resources::SetRoots(roots);  // also empties the cache, so every load error is heard again
    {
        engine::LogCapture log;
        auto level = engine::Resources::Load<engine::Template>(path);
        if (!level) {
            // A missing file gets its own message; a file that exists but fails to load is
            // described by the errors captured while loading.
            if (!engine::Resources::Locate(path, {".json"})) problems.push_back({path, "", "table", "no level template " + path + ".json"});
            for (const auto& m : log.messages())
                if (m.level == engine::Log::Level::Error) problems.push_back({path, ObjectOfError(m.text), "load", m.text});
            engine::Resources::SetRoots(saved);
            return problems;
        }
        if (!engine::Resources::Locate(path, {".solution"}))
            problems.push_back({path, "", "solution", "no solution file " + LevelSolution::ExpectedFile(path) + " beside the level"});
        else if (!engine::Resources::Load<LevelSolution>(path))
            for (const auto& m : log.messages())
                if (m.level == engine::Log::Level::Error) problems.push_back({path, "", "solution", m.text});
    }
    // The caller's roots must be back before the run starts, because ScratchRun saves the roots it
    // finds and restores exactly those at its end.
    engine::Resources::SetRoots(saved);
    // A fresh capture begins here, so errors already reported while loading are not added again as
    // errors of the run.
    engine::LogCapture log;
    {
        ScratchRun run(path, assetDirs);
        // Thirty settling frames at 1/60 s are half a second of play. The rules have to finish
        // inside this block, as the level is gone once the run is destroyed.
        if (Level* level = run.Run(30)) LevelRules{path, *level, problems}.CheckAll();
        else problems.push_back({path, "", "structure", "the level did not start (its root needs a Level component)"});
        // The messages are read while the run still exists, so whatever its teardown logs is not
        // counted against the level.
        for (const auto& m : log.messages())
            if (m.level == engine::Log::Level::Error) problems.push_back({path, "", "run", m.text});
    }
    return problems;
}
