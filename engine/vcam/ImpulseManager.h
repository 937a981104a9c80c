#pragma once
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

private:
    struct Impulse {
        Vector3 origin;
        Vector3 velocity;
        ImpulseDefinition definition;
        double startTime;
    };
    void DropFinished(double now);

    std::vector<Impulse> _impulses;
};

} // namespace engine
