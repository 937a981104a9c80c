#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

/// A generation-checked tween slot id; generation 0 is null.
struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const TweenId&) const = default;
};

/// The state of one tween or sequence, kept in the TweenManager's slots. Game code reaches it only
/// through a TweenHandle. The fields read every frame come first.
struct TweenData {
    enum class Kind : uint8_t {
        Callback,          ///< no value: a delayed call or an interval
        Value,             ///< a getter/setter pair (float, vector, colour, Euler angles)
        Position, LocalPosition, Scale,
        Rotation, LocalRotation,       ///< Euler angles, by RotateMode
        Quaternion, LocalQuaternion,   ///< spherical blend
        Path,
        ShakePosition, ShakeRotation, ShakeScale,
        Sequence,
    };
    struct SequenceItem {
        float at = 0;
        TweenId child;                    ///< null for a callback item
        std::function<void()> callback;
    };

    // ---- hot: read every update ----
    uint32_t generation = 1;
    bool alive = false;
    bool paused = false;
    bool inSequence = false;
    bool started = false;
    bool completed = false;
    bool ignoreTimeScale = false;
    bool autoKill = true;
    bool hasTarget = false;
    Kind kind = Kind::Callback;
    UpdateType update = UpdateType::Normal;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    int32_t loops = 1;            ///< −1: forever
    int32_t reportedLoops = 0;    ///< loops whose step-complete callback has run
    float duration = 0;           ///< s, one pass
    float delay = 0;              ///< s before the first pass
    float elapsed = 0;            ///< s since creation, the delay included
    float overshoot = EaseFunctions::kDefaultOvershoot;
    float period = 0;
    ObjectId target;              ///< the tween dies quietly once this object is gone
    Vector4 startValue, endValue, change;
    engine::Quaternion startRotation, endRotation;

    // ---- settings read at start ----
    bool relative = false;
    bool from = false;
    bool eulerAngles = false;     ///< a Value tween of angles: Fast takes the short way per axis
    RotateMode rotateMode = RotateMode::Fast;

    // ---- rarely used ----
    std::function<float(float)> customEase;
    std::function<Vector4()> getter;
    std::function<void(Vector4)> setter;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // path
    std::vector<Vector3> waypoints;      ///< as given, without the start point
    std::vector<Vector3> samples;        ///< the curve, sampled at start
    std::vector<float> sampleDistance;   ///< arc length at each sample
    PathType pathType = PathType::Linear;
    int32_t pathResolution = 10;
    bool pathClosed = false;
    bool lookAhead = false;
    float lookAheadFraction = 0.01f;
    Vector3 lookForwardAxis = Vector3::forward;
    Vector3 lookUp = Vector3::up;

    // shake
    Vector3 shakeStrength;
    int32_t vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    std::vector<Vector3> shakePoints;

    // sequence
    std::vector<SequenceItem> items;
    float sequenceEnd = 0;       ///< where Append puts the next item
    float lastItemAt = 0;        ///< where Join puts the next item
    float sequencePosition = -1; ///< the position of the last sequence update in its pass; −1 before it starts
    int32_t sequenceLoop = 0;    ///< the pass of the last sequence update

    /// One pass and all its loops, the delay included; infinite loops count once inside a sequence.
    float TotalDuration() const {
        return delay + duration * float(loops < 0 ? 1 : loops);
    }
};

} // namespace engine
