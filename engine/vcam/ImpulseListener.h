#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/vcam/CameraState.h"

namespace engine {

/// On a virtual camera: adds the scene's live impulses, as felt at the camera, to the pose the
/// brain shows (the virtual camera's own transform stays unshaken).
///
/// With `maxAmplitude` set, impulses add up to a bounded shake: every new impulse draws on a
/// budget of `maxAmplitude` and is felt only with what is left of it, so a burst of impulses (a
/// whole ragdoll breaking in one step) gives one strong shake, and impulses that keep coming
/// while the camera is still shaken are hardly felt. The budget refills over `recoveryTime` once
/// no impulse has arrived for `quietTime`. The summed offset never exceeds `maxAmplitude`.
class ImpulseListener : public Component {
public:
    float gain = 1;          ///< multiplies the felt offset
    float rotationGain = 0;  ///< degrees the view tilts toward the offset per world unit of it
    float maxAmplitude = 0;  ///< world units, the bound of the felt offset; 0: every impulse adds in full
    float recoveryTime = 2;  ///< s of game time for a spent budget to refill
    float quietTime = 0.5f;  ///< s of game time without a new impulse before the budget refills

    /// Adds the offset (and tilt) felt at `state.position` now.
    void Apply(CameraState& state);
    /// The offset felt at `position` now, before `gain`; advances the budget to Time::time.
    Vector3 Felt(const Vector3& position);
    /// 0..1: the part of `maxAmplitude` a new impulse can still draw on.
    float budget() const { return _budget; }

private:
    float _budget = 1;
    uint64_t _lastSeen = 0;          ///< id of the newest impulse given a weight
    double _lastTime = 0;             ///< Time::time of the last Felt
    double _lastImpulseTime = -1e9;   ///< Time::time a new impulse was last seen
    std::vector<std::pair<uint64_t, float>> _weights;  ///< impulse id → the share of it felt
};

} // namespace engine
