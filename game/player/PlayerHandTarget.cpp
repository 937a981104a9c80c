#include "game/player/PlayerHandTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(PlayerHandTarget) {}

void PlayerHandTarget::StartLevel() { rigidbody = GetComponent<engine::Rigidbody>(); }

void PlayerHandTarget::SetParticleIndex(engine::Vector3) {
    // Only particle-solver targets have particles to choose from; rigid bodies are held whole.
}

engine::Vector3 PlayerHandTarget::GetPos() const {
    if (engine::Rigidbody* body = rigidbody.get()) return body->transform().position();
    engine::Log::Error("Error");
    return transform().position();
}

void PlayerHandTarget::AddForce(engine::Vector3 force) {
    if (engine::Rigidbody* body = rigidbody.get()) body->AddForce(force, engine::Rigidbody::ForceMode::Force);
}
