/*
 * Turns controller JSON into an AnimatorController whose transitions and conditions refer to
 * states and parameters by index, so that playback needs no name lookups for them.
 * ControllerParser walks the document and fills the controller in place, collecting errors in its
 * ReadContext instead of stopping at the first one. The order matters: parameters come first, then
 * the states, then the transitions, because each step looks up names that an earlier one stored.
 * AnimatorController::Parse then hands out the controller if no error was recorded, and null
 * otherwise.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

using Controller = AnimatorController;

// Holds a reference to the controller it fills, so the controller must outlive the parser.
// ctx.jsonPath has to be set before each Fail, since it tells the reader where in the file the
// problem is.
struct ControllerParser {
    ReadContext ctx;
    Controller& controller;

    // The key must exist, so callers test contains first. The path points at the member while it
    // is read and goes back to the owning object afterwards, which is where a caller's own Fail
    // then reports.
    template <class T>
    bool Member(const Json& object, const std::string& base, const char* key, T& out) {
        ctx.jsonPath = base + "/" + key;
        bool ok = FieldCodec<T>::Read(object[key], out, ctx);
        ctx.jsonPath = base;
        return ok;
    }

    // An unknown key is an error rather than ignored, so a misspelt optional member such as
    // "exittime" refuses the file instead of silently leaving the default in place.
    void CheckKeys(const Json& object, const std::string& base, std::initializer_list<const char*> known) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
                ctx.jsonPath = base + "/" + it.key();
                ctx.Fail("unknown member \"" + it.key() + "\"");
            }
        ctx.jsonPath = base;
    }

    bool IsObject(const Json& j, const std::string& path, const char* what) {
        ctx.jsonPath = path;
        if (j.is_object()) return true;
        ctx.Fail(std::string("expected ") + what + ", got " + DescribeJson(j));
        return false;
    }

    // A faulty entry is skipped and the loop goes on, so one load reports the problems of several
    // parameters. A condition that names a skipped parameter is then reported as well.
    void Parameters(const Json& list) {
        if (!list.is_array()) { ctx.jsonPath = "/parameters"; ctx.Fail("expected a list of parameters"); return; }
        for (size_t i = 0; i < list.size(); ++i) {
            std::string base = "/parameters/" + std::to_string(i);
            const Json& j = list[i];
            if (!IsObject(j, base, "a parameter object")) continue;
            CheckKeys(j, base, {"name", "type", "default"});
            Controller::Parameter p;
            std::string type;
            if (!j.contains("name") || !Member(j, base, "name", p.name) || !j.contains("type") || !Member(j, base, "type", type)) {
                ctx.Fail("a parameter needs a \"name\" and a \"type\"");
                continue;
            }
            if (type == "float") p.type = Controller::ParameterType::Float;
            else if (type == "int") p.type = Controller::ParameterType::Int;
            else if (type == "bool") p.type = Controller::ParameterType::Bool;
            else if (type == "trigger") p.type = Controller::ParameterType::Trigger;
            else { ctx.jsonPath = base + "/type"; ctx.Fail("unknown parameter type \"" + type + "\" (float, int, bool, trigger)"); continue; }
            // Every default ends up in one float whatever the type: true becomes 1, the int 3
            // becomes 3.0. Without a "default" the value stays 0.
            if (j.contains("default")) {
                if (p.type == Controller::ParameterType::Bool || p.type == Controller::ParameterType::Trigger) {
                    bool value = false;
                    if (Member(j, base, "default", value)) p.defaultValue = value ? 1.0f : 0.0f;
                } else if (p.type == Controller::ParameterType::Int) {
                    int value = 0;
                    if (Member(j, base, "default", value)) p.defaultValue = float(value);
                } else {
                    Member(j, base, "default", p.defaultValue);
                }
            }
            // Checked before the push, so a parameter can't match itself. A second one of the same
            // name could never be reached, as FindParameter returns the first match.
            if (controller.FindParameter(p.name) >= 0) { ctx.jsonPath = base + "/name"; ctx.Fail("parameter \"" + p.name + "\" is declared twice"); continue; }
            controller.parameters.push_back(std::move(p));
        }
    }

    // Resolves the parameter name to its index, so Parameters must have run. `ok` stays false on
    // each early return and becomes true at the very end; the caller must not use the returned
    // condition otherwise.
    Controller::Condition Condition(const Json& j, const std::string& base, bool& ok) {
        Controller::Condition c;
        ok = false;
        if (!IsObject(j, base, "a condition object")) return c;
        CheckKeys(j, base, {"parameter", "mode", "threshold"});
        std::string name, mode = "if";
        if (!j.contains("parameter") || !Member(j, base, "parameter", name)) { ctx.Fail("a condition names its \"parameter\""); return c; }
        c.parameter = controller.FindParameter(name);
        if (c.parameter < 0) { ctx.jsonPath = base + "/parameter"; ctx.Fail("no parameter \"" + name + "\""); return c; }
        if (j.contains("mode") && !Member(j, base, "mode", mode)) return c;
        using Mode = Controller::Condition::Mode;
        static const std::pair<const char*, Mode> kModes[] = {{"if", Mode::If},           {"ifNot", Mode::IfNot},
                                                              {"greater", Mode::Greater}, {"less", Mode::Less},
                                                              {"equals", Mode::Equals},   {"notEqual", Mode::NotEqual}};
        auto found = std::find_if(std::begin(kModes), std::end(kModes), [&](auto& m) { return mode == m.first; });
        if (found == std::end(kModes)) { ctx.jsonPath = base + "/mode"; ctx.Fail("unknown condition mode \"" + mode + "\""); return c; }
        c.mode = found->second;
        auto type = controller.parameters[size_t(c.parameter)].type;
        bool flag = type == Controller::ParameterType::Bool || type == Controller::ParameterType::Trigger;
        bool flagMode = c.mode == Mode::If || c.mode == Mode::IfNot;
        // Bools take "if" and "ifNot", triggers just "if", ints the four comparisons, floats
        // "greater" and "less". For example, a condition on a float that leaves out the mode gets
        // the default "if": flag is false, flagMode true, so it is refused. Numeric parameters
        // therefore have to state a mode.
        if (flag != flagMode || (type == Controller::ParameterType::Trigger && c.mode != Mode::If) ||
            (type == Controller::ParameterType::Float && (c.mode == Mode::Equals || c.mode == Mode::NotEqual))) {
            ctx.jsonPath = base + "/mode";
            ctx.Fail("mode \"" + mode + "\" does not apply to parameter \"" + name + "\"");
            return c;
        }
        if (j.contains("threshold") && !Member(j, base, "threshold", c.threshold)) return c;
        ok = true;
        return c;
    }

    // Serves both a state's own list and "anyState". Destinations are looked up by name, so every
    // state must already be in the controller. A transition with any faulty part is left out of
    // `out`.
    void Transitions(const Json& list, const std::string& base, std::vector<Controller::Transition>& out) {
        if (!list.is_array()) { ctx.jsonPath = base; ctx.Fail("expected a list of transitions"); return; }
        for (size_t i = 0; i < list.size(); ++i) {
            std::string path = base + "/" + std::to_string(i);
            const Json& j = list[i];
            if (!IsObject(j, path, "a transition object")) continue;
            CheckKeys(j, path, {"to", "conditions", "exitTime", "duration", "offset"});
            Controller::Transition t;
            std::string to;
            if (!j.contains("to") || !Member(j, path, "to", to)) { ctx.Fail("a transition names the state it goes \"to\""); continue; }
            t.destination = controller.FindState(to);
            if (t.destination < 0) { ctx.jsonPath = path + "/to"; ctx.Fail("no state \"" + to + "\""); continue; }
            bool ok = true;
            // The presence of the key is what switches the exit time on. The field's default of 1
            // alone doesn't, so a transition without the key depends on its conditions alone.
            if (j.contains("exitTime")) {
                t.hasExitTime = true;
                ok = Member(j, path, "exitTime", t.exitTime) && ok;
            }
            if (j.contains("duration")) ok = Member(j, path, "duration", t.duration) && ok;
            if (j.contains("offset")) ok = Member(j, path, "offset", t.offset) && ok;
            // Zero is accepted and means a cut.
            if (t.duration < 0) { ctx.jsonPath = path + "/duration"; ctx.Fail("the duration must not be negative"); ok = false; }
            if (j.contains("conditions")) {
                const Json& conditions = j["conditions"];
                if (!conditions.is_array()) { ctx.jsonPath = path + "/conditions"; ctx.Fail("expected a list of conditions"); continue; }
                for (size_t k = 0; k < conditions.size(); ++k) {
                    bool conditionOk = false;
                    auto c = Condition(conditions[k], path + "/conditions/" + std::to_string(k), conditionOk);
                    if (conditionOk) t.conditions.push_back(c);
                    ok = ok && conditionOk;
                }
            }
            // Testing `ok` avoids a misleading second message: when the sole condition was faulty,
            // the list is empty too, but that error has already been reported.
            if (!t.hasExitTime && t.conditions.empty() && ok) {
                ctx.jsonPath = path;
                ctx.Fail("a transition without an exit time needs at least one condition");
                continue;
            }
            if (ok) out.push_back(std::move(t));
        }
    }

    // Needs a freshly built controller, since it appends to the lists. A missing or empty state
    // list ends the parse early, as neither transitions nor a default state could be resolved
    // without states.
    void Parse(const Json& j) {
        if (!IsObject(j, "", "a controller object")) return;
        CheckKeys(j, "", {"parameters", "defaultState", "states", "anyState"});
        if (j.contains("parameters")) Parameters(j["parameters"]);
        ctx.jsonPath = "/states";
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
            ctx.Fail("expected a non-empty list of states");
            return;
        }
        const Json& states = j["states"];
        // Names first, so that transitions may go to states declared after them.
        for (size_t i = 0; i < states.size(); ++i) {
            std::string base = "/states/" + std::to_string(i);
            const Json& s = states[i];
            Controller::State state;
            if (IsObject(s, base, "a state object")) {
                CheckKeys(s, base, {"name", "clip", "speed", "transitions"});
                // The duplicate check runs before this state is appended, so it compares against
                // earlier states and not against itself.
                if (!s.contains("name") || !Member(s, base, "name", state.name)) ctx.Fail("a state needs a \"name\"");
                else if (controller.FindState(state.name) >= 0) { ctx.jsonPath = base + "/name"; ctx.Fail("state \"" + state.name + "\" is declared twice"); }
                if (s.contains("speed")) Member(s, base, "speed", state.speed);
                // A missing or null clip is legal and leaves the pointer null, which makes the
                // state hold the rest pose. A clip that is named but can't be loaded is an error,
                // so the two cases aren't confused.
                if (s.contains("clip") && !s["clip"].is_null()) {
                    std::string clip;
                    if (Member(s, base, "clip", clip)) {
                        state.clip = Resources::Load<AnimationClip>(clip);
                        ctx.jsonPath = base + "/clip";
                        if (!state.clip) ctx.Fail("no animation clip \"" + clip + "\"");
                    }
                }
            }
            // Appended even when the entry was faulty, to keep controller.states[i] in step with
            // states[i]. If entry 1 of 3 isn't an object, the transitions of entry 2 still land in
            // the right state below.
            controller.states.push_back(std::move(state));
        }
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].is_object() && states[i].contains("transitions"))
                Transitions(states[i]["transitions"], "/states/" + std::to_string(i) + "/transitions", controller.states[i].transitions);
        if (j.contains("anyState")) Transitions(j["anyState"], "/anyState", controller.anyStateTransitions);
        // Without this member defaultState keeps its initial 0, the first state. An unknown name
        // stores -1, but the error recorded with it keeps that controller from being returned.
        if (j.contains("defaultState")) {
            std::string name;
            if (Member(j, "", "defaultState", name)) {
                controller.defaultState = controller.FindState(name);
                if (controller.defaultState < 0) { ctx.jsonPath = "/defaultState"; ctx.Fail("no state \"" + name + "\""); }
            }
        }
    }
};

} // namespace

// The resource path becomes part of the asset, while the file path serves the error messages.
void AnimatorController::RegisterLoader() {
    Resources::RegisterLoader<AnimatorController>({".json"}, [](const ResourceFile& f) {
        return AnimatorController::Parse(f.ReadAll(), f.resourcePath, f.file.string());
    });
}

// Linear search with exact, case-sensitive comparison; the first match wins. The index stays valid
// as long as no state before it is removed or reordered.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

// Doesn't check for duplicates as the JSON form does: a second state of the same name is stored,
// but FindState keeps returning the first. The transitions start empty and are added through the
// returned index.
int AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    states.push_back({std::move(name), std::move(clip), speed, {}});
    return int(states.size()) - 1;
}

// The default is a float for every type, so pass 0 or 1 for a bool or trigger. Conditions refer to
// the returned index.
int AnimatorController::AddParameter(std::string name, ParameterType type, float defaultValue) {
    parameters.push_back({std::move(name), type, defaultValue});
    return int(parameters.size()) - 1;
}

// Text that isn't valid JSON returns null before a controller is made. Later errors are gathered
// by the parser and joined into a single log entry, and the partly filled controller is dropped.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, std::string resourcePath, std::string file) {
    std::optional<Json> json = ParseJsonFile(text, file);
    if (!json) return nullptr;
    auto controller = std::make_shared<AnimatorController>();
    controller->resourcePath = std::move(resourcePath);
    ControllerParser parser{{}, *controller};
    parser.ctx.file = file;
    parser.Parse(*json);
    if (!parser.ctx.ok()) {
        Log::Error(JoinFileErrors(parser.ctx.errors));
        return nullptr;
    }
    return controller;
}

} // namespace engine
