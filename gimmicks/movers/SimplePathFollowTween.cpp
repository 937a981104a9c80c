/*
 * Sends an object along waypoints taken from a transform hierarchy. Awake collects their world
 * positions once, so moving the waypoints later does not change the path, and StartTween builds
 * the tween from that list.
 */
#include "gimmicks/movers/SimplePathFollowTween.h"

#include "engine/core/NotSupportedError.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(SimplePathFollowTween) {
    type.Base<TweenBase>()
        .Field("pathParent", &SimplePathFollowTween::pathParent)
        .Field("_pathType", &SimplePathFollowTween::_pathType)
        .Field("lookAtForwardTime", &SimplePathFollowTween::lookAtForwardTime)
        .Field("lookAtTargetAxis", &SimplePathFollowTween::lookAtTargetAxis);
}

namespace {
// Parents come before their children: a root with children A (holding A1) and B gives root, A, A1,
// B.
void CollectDepthFirst(const engine::Transform& node, std::vector<engine::Vector3>& out) {
    out.push_back(node.position());
    for (const engine::Transform* child : node.children()) CollectDepthFirst(*child, out);
}
}  // namespace

void SimplePathFollowTween::Awake() {
    if (!pathParent) {
        GimmickUtil::LogMissing(*this, "SimplePathFollowTween", "pathParent");
        return;
    }
    _pathes.clear();
    CollectDepthFirst(*pathParent, _pathes);
    // The list is never empty here, since the walk pushes the root first.
    _pathes.erase(_pathes.begin());  // pathParent itself
}

void SimplePathFollowTween::StartTween() {
    // Covers a missing pathParent and one without children; the finished flag is left as it was.
    if (_pathes.empty()) return;
    _isBehaviorFinished = false;
    transform().SetPosition(_pathes.front());
    engine::TweenHandle tween = engine::Tweens::Path(transform(), _pathes, behaveDuration, _pathType, 10)
                                    .SetLookAhead(lookAtForwardTime, lookAtTargetAxis)
                                    .SetEase(_ease)
                                    .SetDelay(delayDuration)
                                    .SetLoops(loopAmount, _loopType);
    engine::Ref<SimplePathFollowTween> self(this);
    tween.OnComplete([self] {
        // The callback may run after the component is gone, so the reference is tested before the
        // flag is set.
        if (self) self->_isBehaviorFinished = true;
    });
}

void SimplePathFollowTween::ReverseTween() {
    throw engine::NotSupportedError("SimplePathFollowTween.ReverseTween is not implemented");
}

void SimplePathFollowTween::KillTweenBehavior() { engine::Tweens::Kill(transform()); }
