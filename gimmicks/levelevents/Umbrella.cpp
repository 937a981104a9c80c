/*
 * Slows the canopy's fall in each physics step by feeding its vertical speed through Brake.
 */
#include "gimmicks/levelevents/Umbrella.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(Umbrella) {
    type.Field("canopy", &Umbrella::canopy)
        .Field("drag", &Umbrella::drag)
        .Field("open", &Umbrella::open)
        .Method("Open", &Umbrella::Open)
        .Method("Close", &Umbrella::Close);
}

void Umbrella::Awake() {
    // A canopy set in the template wins; if none is found either, FixedUpdate does nothing.
    if (!canopy) canopy = GetComponent<engine::Rigidbody>();
}

float Umbrella::Brake(float verticalSpeed) const {
    // A negative drag would push the canopy down, so it counts as none. Falling at 4 m/s with a
    // drag of 30 gives 120 N upwards.
    if (!open || verticalSpeed >= 0 || drag <= 0) return 0;
    return -verticalSpeed * drag;
}

void Umbrella::FixedUpdate() {
    if (!canopy) return;
    if (const float brake = Brake(canopy->velocity().y); brake > 0) canopy->AddForce({0, brake, 0});
}
