/*
 * Turns the JSON text of a finger script into a LevelSolution, and answers where its points lie
 * and how many frames it takes. Parse walks the document through a Reader, which adds each problem
 * to a shared error list instead of stopping at the first, and a solution comes back only if that
 * list did not grow. Resolve looks parts and objects up in the running level, so a name the level
 * lacks shows up there and not while parsing. StepFrames and Frames convert seconds to frames with
 * the same rounding.
 */
#include "game/player/LevelSolution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/resources/Resources.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/Player.h"

namespace {

using engine::Json;

// Writes into the caller's error list by reference, so it must not outlive that list. A reader
// that returns false has already reported why; Parse ignores the results and looks at the list's
// length.
struct Reader {
    std::string file;
    std::vector<std::string>& errors;

    void Fail(const std::string& path, const std::string& problem) { errors.push_back(file + ": " + path + ": " + problem); }

    // Leaves `out` as it was on failure, so a default stays in place. Both ends of the range are
    // allowed, and the type is checked before the value is read as a number.
    bool Seconds(const Json& j, const std::string& path, float& out) {
        if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < 0 ||
            j.get<double>() > LevelSolution::kMaxSeconds) {
            Fail(path, "expected seconds (a number from 0 to " + std::to_string(int(LevelSolution::kMaxSeconds)) + "), got " +
                           engine::DescribeJson(j));
            return false;
        }
        out = float(j.get<double>());
        return true;
    }

    // An array becomes a world point and an object becomes a named one. Only the form is checked
    // here, since no level is at hand to look the name up in.
    bool ReadPoint(const Json& j, const std::string& path, LevelSolution::Point& point) {
        if (j.is_array()) {
            // Written as "at most" so that a NaN, which fails every comparison, is refused too.
            auto coordinate = [](const Json& c) { return c.is_number() && std::fabs(c.get<double>()) <= LevelSolution::kMaxCoordinate; };
            if (j.size() != 2 || !coordinate(j[0]) || !coordinate(j[1])) {
                Fail(path, "a point on the play plane is [x, y], each at most " + std::to_string(int(LevelSolution::kMaxCoordinate)) +
                               " from 0, got " + engine::DescribeJson(j));
                return false;
            }
            point.kind = LevelSolution::Point::Kind::World;
            point.world = {float(j[0].get<double>()), float(j[1].get<double>()), 0};
            return true;
        }
        if (!j.is_object()) {
            Fail(path, "expected [x, y], {\"part\": name} or {\"object\": path}, got " + engine::DescribeJson(j));
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "part" || key == "object") {
                if (!it->is_string() || it->get<std::string>().empty()) { Fail(path + "/" + key, "expected a name"); return false; }
                point.kind = key == "part" ? LevelSolution::Point::Kind::Part : LevelSolution::Point::Kind::Object;
                point.name = it->get<std::string>();
            } else if (key == "ragdoll") {
                // The unsigned test turns away -1 and 1.5, and the cap keeps the cast to int in
                // range. Whether the level has that many ragdolls is left to FindPart.
                if (!it->is_number_unsigned() || it->get<uint64_t>() > 1000) {
                    Fail(path + "/ragdoll", "expected a ragdoll index (0 is the first)");
                    return false;
                }
                point.ragdoll = int(it->get<uint64_t>());
            } else {
                Fail(path + "/" + key, "unknown key \"" + key + "\" of a point (part, ragdoll, object)");
                return false;
            }
        }
        // Empty names were refused above, so an empty name here means that neither key was given,
        // as in {"ragdoll": 0}.
        if (point.name.empty()) { Fail(path, "a point names a \"part\" or an \"object\", or is [x, y]"); return false; }
        return true;
    }

    // Goes through all keys even after a failure, so that one run reports as many mistakes as it
    // can. `kinds` counts the action keys, while `seconds` only accompanies them.
    bool ReadStep(const Json& j, const std::string& path, LevelSolution::Step& step) {
        using Kind = LevelSolution::Step::Kind;
        if (!j.is_object()) { Fail(path, "expected a step object, got " + engine::DescribeJson(j)); return false; }
        int kinds = 0;
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string p = path + "/" + key;
            // Keys that start with "//" serve as comments in the JSON. Searching backwards from
            // position 0 can match only at the start of the key.
            if (key.rfind("//", 0) == 0) continue;
            if (key == "press") {
                ++kinds;
                step.kind = Kind::Press;
                step.points.resize(1);
                // The read stands left of `&&` so that it runs, and reports, even when `ok` is
                // already false.
                ok = ReadPoint(*it, p, step.points[0]) && ok;
            } else if (key == "drag") {
                ++kinds;
                step.kind = Kind::Drag;
                // The kind is counted before this check, so an empty drag gets this message alone
                // and not the "exactly one" message as well.
                if (!it->is_array() || it->empty()) { Fail(p, "expected a list of points to drag through"); ok = false; continue; }
                step.points.resize(it->size());
                for (size_t i = 0; i < it->size(); ++i) ok = ReadPoint((*it)[i], p + "/" + std::to_string(i), step.points[i]) && ok;
            } else if (key == "wait") {
                ++kinds;
                step.kind = Kind::Wait;
                ok = Seconds(*it, p, step.seconds) && ok;
            } else if (key == "release") {
                ++kinds;
                step.kind = Kind::Release;
                if (!it->is_boolean() || !it->get<bool>()) { Fail(p, "write \"release\": true"); ok = false; }
            } else if (key == "seconds") {
                ok = Seconds(*it, p, step.seconds) && ok;
            } else {
                Fail(p, "unknown key \"" + key + "\" of a step (press, drag, seconds, wait, release)");
                ok = false;
            }
        }
        // {} counts 0 and {"press": ..., "wait": 1} counts 2; both are refused, because a step
        // holds a single kind.
        if (kinds != 1) {
            Fail(path, "a step is exactly one of press, drag, wait, release");
            return false;
        }
        // Without this check a forgotten duration would stay at 0 and the drag would jump to its
        // end in one frame. An explicit 0 is accepted.
        if (step.kind == Kind::Drag && !j.contains("seconds")) { Fail(path, "a drag says how many \"seconds\" it takes"); return false; }
        return ok;
    }
};

// Returns null with `problem` filled when the player, the ragdoll or the part is absent. Only the
// upper bound of the index is tested, as ReadPoint lets no negative one through. The first joint
// whose object has the name wins.
const engine::Transform* FindPart(const Level& level, const LevelSolution::Point& point, std::string& problem) {
    if (!level.player) { problem = "the level has no player"; return nullptr; }
    const auto& ragdolls = level.player->ragdolls;
    if (point.ragdoll >= int(ragdolls.size()) || !ragdolls[size_t(point.ragdoll)]) {
        problem = "the level has no ragdoll " + std::to_string(point.ragdoll);
        return nullptr;
    }
    for (const auto& joint : ragdolls[size_t(point.ragdoll)]->joints)
        if (joint && joint->gameObject().name == point.name) return &joint->transform();
    problem = "ragdoll " + std::to_string(point.ragdoll) + " has no body part \"" + point.name + "\"";
    return nullptr;
}

} // namespace

// A file that fails to parse loads as null, with all its problems joined into one log message.
void LevelSolution::RegisterLoader() {
    engine::Resources::RegisterLoader<LevelSolution>({".solution"}, [](const engine::ResourceFile& f) -> std::shared_ptr<const LevelSolution> {
        std::vector<std::string> errors;
        std::optional<LevelSolution> solution = Parse(f.ReadAll(), f.file.string(), errors);
        if (!solution) {
            if (!errors.empty()) engine::Log::Error(engine::JoinFileErrors(errors));
            return nullptr;
        }
        return std::make_shared<const LevelSolution>(std::move(*solution));
    });
}

std::optional<LevelSolution> LevelSolution::Parse(std::string_view text, const std::string& file, std::vector<std::string>& errors) {
    std::optional<Json> json = engine::ParseJsonFile(text, file);
    if (!json) {
        errors.push_back(file + ": not valid JSON");
        return std::nullopt;
    }
    Reader reader{file, errors};
    // The list may already hold messages from the caller, so success is judged by growth from here
    // and not by emptiness.
    const size_t before = errors.size();
    LevelSolution solution;
    solution.file = file;
    if (!json->is_object()) {
        reader.Fail("/", "a solution is an object with \"steps\"");
        return std::nullopt;
    }
    for (auto it = json->begin(); it != json->end(); ++it) {
        const std::string& key = it.key();
        if (key.rfind("//", 0) == 0) continue;
        if (key == "settle") reader.Seconds(*it, "/settle", solution.settle);
        else if (key == "clearWithin") reader.Seconds(*it, "/clearWithin", solution.clearWithin);
        else if (key == "steps") {
            if (!it->is_array()) { reader.Fail("/steps", "expected a list of steps"); continue; }
            solution.steps.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i) reader.ReadStep((*it)[i], "/steps/" + std::to_string(i), solution.steps[i]);
        } else reader.Fail("/" + key, "unknown key \"" + key + "\" (settle, clearWithin, steps)");
    }
    // Covers both a missing "steps" and an empty list. It stays quiet after an earlier error,
    // which may be the very reason why the list is empty.
    if (solution.steps.empty() && errors.size() == before) reader.Fail("/steps", "a solution has at least one step");
    // Each time can be within the limit while the sum is not: settle 0.6, clearWithin 8 and a wait
    // of 3600 make 3608.6 s, which is refused.
    double playing = double(solution.settle) + double(solution.clearWithin);
    for (const Step& step : solution.steps) playing += double(step.seconds);
    if (errors.size() == before && playing > kMaxSeconds)
        reader.Fail("/steps", "the solution plays for " + std::to_string(int64_t(playing)) + " s, more than " +
                                  std::to_string(int(kMaxSeconds)) + " s");
    if (errors.size() != before) return std::nullopt;
    return solution;
}

// The suffix is appended and nothing is stripped, so the path comes without an extension:
// "Levels/Level_001" gives "Levels/Level_001.solution".
std::string LevelSolution::ExpectedFile(std::string_view levelPath) { return std::string(levelPath) + ".solution"; }

// Reads the target's position at the moment of the call, so a moving part has to be resolved when
// its step starts. `problem` is left alone on success.
std::optional<engine::Vector3> LevelSolution::Resolve(const Point& point, const Level& level, std::string& problem) {
    const engine::Transform* target = nullptr;
    switch (point.kind) {
    case Point::Kind::World: return point.world;
    case Point::Kind::Part: target = FindPart(level, point, problem); break;
    case Point::Kind::Object:
        target = level.transform().Find(point.name);
        if (!target) problem = "the level has no object \"" + point.name + "\"";
        break;
    }
    if (!target) return std::nullopt;
    engine::Vector3 p = target->position();
    // The finger moves on the play plane, so the depth of the part or object is dropped.
    p.z = 0;
    return p;
}

namespace {
// A hair over a whole frame count still counts as that count: 0.35 s at 60 Hz is 21 frames. Held
// at the largest int for a frame time so short (--fixed-dt 1e-9) that the count would not fit.
int WholeFrames(float seconds, float frameTime) {
    // The limit is compared in double before the cast, because converting a value that does not
    // fit an int is undefined.
    const double frames = double(seconds / frameTime + 0.001f);
    return frames >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(frames);
}
} // namespace

// A drag takes at least one frame, even with 0 seconds, so that it still happens; a wait may take
// none. At 60 Hz a drag of 0.45 s takes 27 frames.
int LevelSolution::StepFrames(const Step& step, float frameTime) {
    const int frames = WholeFrames(step.seconds, frameTime);
    switch (step.kind) {
    case Step::Kind::Drag: return std::max(1, frames);
    case Step::Kind::Wait: return frames;
    default: return 1;
    }
}

// Each step is rounded down by itself and then added; clearWithin is not part of the count. The
// example in the header at 60 Hz gives 36 to settle, then 1 + 27 + 21 + 15 + 1, so 101. The 64-bit
// sum leaves room for several steps that are each held at the largest int.
int LevelSolution::Frames(float frameTime) const {
    int64_t total = WholeFrames(settle, frameTime);
    for (const Step& step : steps) total += StepFrames(step, frameTime);
    return int(std::min<int64_t>(total, std::numeric_limits<int>::max()));
}
