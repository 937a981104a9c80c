#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/tween/TweenTypes.h"
#include "gimmicks/movers/TweenBase.h"

namespace engine {
class Transform;
}

/// Follows the waypoints under `pathParent`, facing along the path.
class SimplePathFollowTween : public TweenBase {
public:
    /// Its descendants, depth first, are the waypoints.
    engine::Ref<engine::Transform> pathParent;
    engine::PathType _pathType = engine::PathType::Linear;
    /// Fraction of the path (0..1) the object looks ahead.
    float lookAtForwardTime = 0.01f;
    /// The object's own axis that is turned along the path.
    engine::Vector3 lookAtTargetAxis = engine::Vector3::forward;
    /// World waypoints, filled when the component is created.
    std::vector<engine::Vector3> _pathes;

    void Awake() override;
    /// Puts the object on the first waypoint and sends it along all of them.
    void StartTween() override;
    /// Not supported: throws engine::NotSupportedError.
    void ReverseTween() override;
    void KillTweenBehavior() override;
};
