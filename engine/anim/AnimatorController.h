#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

/// The states an Animator can be in, the clip each plays, its parameters and the transitions
/// between states. A shared read-only asset ("Animations/Ragdoll"), or built in code.
///
///     {
///       "parameters": [ { "name": "Active", "type": "trigger" },
///                       { "name": "Speed", "type": "float", "default": 0 } ],   also "int", "bool"
///       "defaultState": "Idle",                 optional, defaults to the first state
///       "states": [
///         { "name": "Idle", "clip": "Animations/Idle" },
///         { "name": "Animation", "clip": "Animations/Animation", "speed": 1,
///           "transitions": [ { "to": "Idle", "exitTime": 1, "duration": 0.3 } ] }
///       ],
///       "anyState": [ { "to": "Animation", "duration": 0.2,
///                       "conditions": [ { "parameter": "Active" } ] } ]
///     }
///
/// A transition fires when all its conditions hold and, if it has an "exitTime", once the source
/// state's normalized time (loops counted, so 1 = the end of the first pass) has reached it; one
/// with neither never fires and is refused. "duration" is the cross-fade in seconds (0: a cut),
/// "offset" the destination's normalized start time. Condition modes: "if" (the default: trigger
/// set or bool true), "ifNot", "greater", "less", "equals", "notEqual" with a "threshold".
/// Triggers a firing transition tested are consumed. A state's "clip" may be null (it holds the
/// rest pose).
class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultValue = 0;  ///< the Float, Int (whole) or Bool (0 or 1) start value
    };
    struct Condition {
        enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
        int parameter = 0;  ///< index into parameters
        Mode mode = Mode::If;
        float threshold = 0;
    };
    struct Transition {
        int destination = 0;  ///< index into states
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;  ///< normalized time of the source state
        float duration = 0;  ///< s of cross-fade
        float offset = 0;    ///< normalized start time of the destination
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  ///< null: holds the rest pose
        float speed = 1;                            ///< multiplies the Animator's speed
        std::vector<Transition> transitions;
    };

    std::string resourcePath;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> anyStateTransitions;  ///< tried before the current state's own
    int defaultState = 0;

    /// Index of the state or parameter of that name, or -1.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    /// Appends a state (code-built controllers and tests); returns its index.
    int AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    int AddParameter(std::string name, ParameterType type, float defaultValue = 0);

    /// Reads the JSON form, loading the clips it names; on bad data logs one error naming `file`
    /// and the JSON path, and returns null.
    /// Registers the loader of .json AnimatorController resources (the animation module does it at start-up).
    static void RegisterLoader();
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text, std::string resourcePath, std::string file);
};

} // namespace engine
