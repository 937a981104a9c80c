/*
 * Drives a light from smooth noise and keeps one clock per ragdoll part inside the trigger volume.
 * Stay callbacks advance a part's clock and break the part once it passes the limit; the exit
 * callback sets the clock back to zero.
 */
#include "gimmicks/hazards/Bonfire.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Light.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/hazards/HazardContact.h"
#include "util/GradientNoise.h"

REFLECT_COMPONENT(Bonfire) {
    type.Field("minIntensity", &Bonfire::minIntensity)
        .Field("maxIntensity", &Bonfire::maxIntensity)
        .Field("speed", &Bonfire::speed)
        .Field("breakInterval", &Bonfire::breakInterval);
}

namespace {
// Index in the high half, generation in the low half, so ids that share an index but differ in
// generation get separate clocks.
uint64_t Key(const ActiveRagdollJoint& part) {
    const engine::ObjectId id = part.instanceId();
    return (uint64_t(id.index) << 32) | id.generation;
}
}  // namespace

void Bonfire::Start() {
    _light = gameObject().GetComponentInChildren<engine::Light>();
    _hasLight = bool(_light);
}

void Bonfire::Update() {
    if (!_hasLight || !_light) return;
    // The clamp holds the intensity between the two limits whatever the noise returns; with the
    // defaults, noise 0.5 gives 0.75.
    const float noise = std::clamp(GradientNoise::Perlin(float(engine::Time::time) * speed, 0), 0.0f, 1.0f);
    _light->intensity = minIntensity + (maxIntensity - minIntensity) * noise;
}

void Bonfire::OnTriggerStay(engine::Collider& other) {
    ActiveRagdollJoint* part = HazardContact::PartOfGuest(other);
    if (!part || part->breaked) return;
    // A part seen for the first time gets a new entry that starts at 0.
    float& timer = _timers[Key(*part)];
    timer += engine::Time::fixedDeltaTime;
    if (timer > breakInterval) {
        GimmickUtil::PlaySe("Zap");
        GimmickUtil::BreakJoint(*part, true);
    }
}

void Bonfire::OnTriggerExit(engine::Collider& other) {
    if (ActiveRagdollJoint* part = HazardContact::PartOfGuest(other)) _timers[Key(*part)] = 0;
}

float Bonfire::TimeInFlames(const ActiveRagdollJoint& part) const {
    // Uses find rather than the index operator, so asking about an unknown part adds no entry.
    auto it = _timers.find(Key(part));
    return it == _timers.end() ? 0.0f : it->second;
}
