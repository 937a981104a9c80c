#pragma once
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Object;
class Scene;
class Transform;
class TweenManager;

/// Makes tweens. Transform tweens belong to the transform's scene, are targeted at it (they die
/// quietly with it, and Kill(transform) ends them) and start from the value the transform has
/// when they start (after their delay). The others belong to the active scene.
class Tweens {
public:
    Tweens() = delete;

    /// The tween engine of `scene` (the active scene when null).
    static TweenManager& Manager(Scene* scene = nullptr);

    // ---- transforms ----
    static TweenHandle Move(Transform& transform, Vector3 to, float duration);
    static TweenHandle MoveX(Transform& transform, float to, float duration);
    static TweenHandle MoveY(Transform& transform, float to, float duration);
    static TweenHandle MoveZ(Transform& transform, float to, float duration);
    static TweenHandle LocalMove(Transform& transform, Vector3 to, float duration);
    /// World rotation to Euler angles (degrees), by `mode`.
    static TweenHandle Rotate(Transform& transform, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& transform, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
    /// World rotation to `rotation` along the shortest arc.
    static TweenHandle RotateQuaternion(Transform& transform, Quaternion rotation, float duration);
    static TweenHandle LocalRotateQuaternion(Transform& transform, Quaternion rotation, float duration);
    static TweenHandle Scale(Transform& transform, Vector3 to, float duration);
    /// Along `waypoints` (world), starting from where the transform is when the tween starts.
    /// `resolution`: samples per curved segment.
    static TweenHandle Path(Transform& transform, std::vector<Vector3> waypoints, float duration,
                            PathType type = PathType::Linear, int resolution = 10);
    /// Shakes about the value at the start and returns to it. `strength` per axis (world units,
    /// degrees or scale), `vibrato` swings per second, `randomness` degrees (0..180).
    static TweenHandle ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeScale(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);

    // ---- any value through a getter and a setter (in `scene`, the active one when null) ----
    static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                          Scene* scene = nullptr);
    static TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration,
                          Scene* scene = nullptr);
    static TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration,
                          Scene* scene = nullptr);
    /// Euler angles through a getter and setter; RotateMode::Fast takes the short way per axis.
    static TweenHandle ToAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                                float duration, RotateMode mode = RotateMode::Fast, Scene* scene = nullptr);

    // ---- sequences and delayed calls ----
    /// An empty sequence; fill it in the frame it is made.
    static TweenHandle Sequence(Scene* scene = nullptr);
    /// Calls `callback` after `delay` seconds, of real time when `ignoreTimeScale`.
    static TweenHandle DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true,
                                   Scene* scene = nullptr);

    // ---- by target ----
    /// Kills every tween of `target` (sequence children excepted); with `complete`, each jumps
    /// to its end first. The number killed.
    static int Kill(const Object& target, bool complete = false);
    static int Complete(const Object& target);
    static bool IsTweening(const Object& target);
};

} // namespace engine
