#pragma once
#include <cstdint>

namespace engine {

/// How a tween with several loops plays each loop after the first. Stored in templates by number.
enum class LoopType : int32_t {
    Restart = 0,      ///< each loop starts again from the start value
    Yoyo = 1,         ///< every other loop runs back to the start value
    Incremental = 2,  ///< each loop adds the same change again
};

/// When a tween advances. Stored in templates by number.
enum class UpdateType : int32_t {
    Normal = 0,  ///< once per frame, after Update and the scheduled routines
    Late = 1,    ///< once per frame, after LateUpdate
    Fixed = 2,   ///< once per physics step, before the world steps (kinematic bodies push)
    Manual = 3,  ///< only when the game calls TweenManager::ManualUpdate
};

/// How the points of a path tween are joined. Stored in templates by number.
enum class PathType : int32_t {
    Linear = 0,       ///< straight segments
    CatmullRom = 1,   ///< a smooth curve through every waypoint
    CubicBezier = 2,  ///< cubic segments: start, then (control, control, end) per segment
};

/// How a rotation tween reads its Euler target.
enum class RotateMode : int32_t {
    Fast = 0,           ///< the shortest way to the target orientation
    FastBeyond360 = 1,  ///< through the full angles, also beyond 360°
};

} // namespace engine
