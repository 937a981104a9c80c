#include "engine/vcam/ImpulseManager.h"

#include "engine/core/Time.h"

namespace engine {

void ImpulseManager::DropFinished(double now) {
    std::erase_if(_impulses, [now](const Impulse& i) { return now - i.startTime >= i.definition.duration(); });
}

void ImpulseManager::Add(const Vector3& origin, const Vector3& velocity, const ImpulseDefinition& definition) {
    // Also pruned here, so a scene with no listener does not collect impulses for ever.
    DropFinished(Time::time);
    _impulses.push_back({origin, velocity, definition, Time::time});
}

Vector3 ImpulseManager::DisplacementAt(const Vector3& position) {
    double now = Time::time;
    DropFinished(now);
    Vector3 sum;
    for (const Impulse& i : _impulses)
        sum += i.definition.Displacement(i.velocity, now - i.startTime) *
               i.definition.DistanceFactor(Vector3::Distance(position, i.origin));
    return sum;
}

} // namespace engine
