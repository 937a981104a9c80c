#include "engine/vcam/ImpulseManager.h"

#include "engine/core/Time.h"

namespace engine {

void ImpulseManager::DropFinished(double now) {
    std::erase_if(_impulses, [now](const Impulse& i) { return now - i.startTime >= i.definition.duration(); });
}

void ImpulseManager::Add(const Vector3& origin, const Vector3& velocity, const ImpulseDefinition& definition) {
    // Also pruned here, so a scene with no listener does not collect impulses for ever.
    DropFinished(Time::time);
    _impulses.push_back({_nextId++, origin, velocity, definition, Time::time});
}

const std::vector<ImpulseManager::Impulse>& ImpulseManager::Live(double now) {
    DropFinished(now);
    return _impulses;
}

Vector3 ImpulseManager::Impulse::DisplacementAt(const Vector3& position, double now) const {
    return definition.Displacement(velocity, float(now - startTime)) * definition.DistanceFactor(Vector3::Distance(position, origin));
}

float ImpulseManager::Impulse::PeakAt(const Vector3& position) const {
    // The shake's terms peak together at most at 1 along the velocity and 0.35 across it.
    return velocity.magnitude() * definition.amplitudeGain * 1.06f * definition.DistanceFactor(Vector3::Distance(position, origin));
}

Vector3 ImpulseManager::DisplacementAt(const Vector3& position) {
    double now = Time::time;
    DropFinished(now);
    Vector3 sum;
    for (const Impulse& i : _impulses) sum += i.DisplacementAt(position, now);
    return sum;
}

} // namespace engine
