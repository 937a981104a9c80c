#include "engine/vcam/ImpulseDefinition.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {
constexpr float kBaseFrequency = 10;  // shakes per second at frequencyGain 1
// Ease of a phase 0..1, so the envelope has no kinks.
float Ease(float x) { return 0.5f - 0.5f * std::cos(Mathf::PI * std::clamp(x, 0.0f, 1.0f)); }
} // namespace

void ImpulseDefinition::Reflect(FieldList<ImpulseDefinition>& fields) {
    fields.Field("amplitudeGain", &ImpulseDefinition::amplitudeGain)
        .Field("frequencyGain", &ImpulseDefinition::frequencyGain)
        .Field("attackTime", &ImpulseDefinition::attackTime)
        .Field("sustainTime", &ImpulseDefinition::sustainTime)
        .Field("decayTime", &ImpulseDefinition::decayTime)
        .Field("impactRadius", &ImpulseDefinition::impactRadius)
        .Field("dissipationDistance", &ImpulseDefinition::dissipationDistance);
}

float ImpulseDefinition::duration() const {
    return std::max(attackTime, 0.0f) + std::max(sustainTime, 0.0f) + std::max(decayTime, 0.0f);
}

float ImpulseDefinition::Envelope(float age) const {
    float attack = std::max(attackTime, 0.0f), sustain = std::max(sustainTime, 0.0f), decay = std::max(decayTime, 0.0f);
    if (age < 0 || age >= duration()) return 0;
    if (age < attack) return Ease(age / attack);
    if (age < attack + sustain) return 1;
    return 1 - Ease((age - attack - sustain) / decay);
}

float ImpulseDefinition::DistanceFactor(float distance) const {
    if (distance <= impactRadius) return 1;
    if (!(dissipationDistance > 0)) return 0;
    return std::max(0.0f, 1 - (distance - impactRadius) / dissipationDistance);
}

Vector3 ImpulseDefinition::Displacement(const Vector3& velocity, float age) const {
    float strength = Envelope(age) * amplitudeGain;
    if (strength == 0) return Vector3::zero;
    float omega = 2 * Mathf::PI * kBaseFrequency * frequencyGain;
    // Two rates along the velocity and a third across it, none sharing a period, so the shake
    // does not read as a plain back-and-forth. Every term starts at zero: no jump at the start.
    float along = 0.7f * std::sin(omega * age) + 0.3f * std::sin(2.37f * omega * age);
    Vector3 across = Vector3::Cross(velocity, Vector3::forward);
    if (across.sqrMagnitude() < 1e-8f * velocity.sqrMagnitude()) across = Vector3::Cross(velocity, Vector3::up);
    return (velocity * along + across * (0.35f * std::sin(1.61f * omega * age))) * strength;
}

} // namespace engine
