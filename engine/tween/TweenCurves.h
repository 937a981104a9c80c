#pragma once
#include "engine/core/Vector3.h"

namespace engine {

struct TweenData;

/// The shapes of path and shake tweens, built once when the tween starts and read each update.
class TweenCurves {
public:
    TweenCurves() = delete;

    /// Samples the path from `start` through the tween's waypoints (back to `start` when closed)
    /// into its arc-length table, so that the tween moves at even speed along it.
    static void BuildPath(TweenData& tween, Vector3 start);
    /// The point at `fraction` (0..1) of the path's length; fractions beyond are clamped (open
    /// paths) or wrapped (closed ones).
    static Vector3 PathPoint(const TweenData& tween, float fraction);
    /// The path's length in world units.
    static float PathLength(const TweenData& tween);

    /// Draws the shake's points: `vibrato` per second, each a random direction within
    /// `randomness` degrees of the reverse of the last one, fading to nothing when `fadeOut`.
    static void BuildShake(TweenData& tween);
    /// The shake's offset at `fraction` (0..1) of its pass; zero at both ends.
    static Vector3 ShakeOffset(const TweenData& tween, float fraction);
};

} // namespace engine
