#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/SceneService.h"
#include "engine/core/Vector3.h"
#include "engine/vcam/ImpulseDefinition.h"

namespace engine {

class Scene;

/// The camera impulses alive in a scene. Sources add them; listeners sum what they feel. Impulses
/// age in scaled time (Time::time), so a paused game holds its shake.
class ImpulseManager : public SceneService {
public:
    explicit ImpulseManager(Scene&) {}

    /// Starts an impulse now at `origin` (world) with `velocity` (direction and strength).
    void Add(const Vector3& origin, const Vector3& velocity, const ImpulseDefinition& definition);
    /// Sum of the offsets of every live impulse as felt at `position` now; forgets finished ones.
    Vector3 DisplacementAt(const Vector3& position);
    /// Impulses not yet known to be finished.
    size_t liveCount() const { return _impulses.size(); }
    void Clear() { _impulses.clear(); }

    /// One live impulse. Ids rise with every impulse added, so a listener can tell new ones.
    struct Impulse {
        uint64_t id;
        Vector3 origin;
        Vector3 velocity;
        ImpulseDefinition definition;
        double startTime;  ///< Time::time

        /// The offset felt at `position` at scaled time `now`.
        Vector3 DisplacementAt(const Vector3& position, double now) const;
        /// The largest offset it gives at `position` over its life, world units.
        float PeakAt(const Vector3& position) const;
    };
    /// The live impulses, oldest first, after forgetting those finished by `now`.
    const std::vector<Impulse>& Live(double now);

private:
    void DropFinished(double now);

    std::vector<Impulse> _impulses;
    uint64_t _nextId = 1;
};

} // namespace engine
