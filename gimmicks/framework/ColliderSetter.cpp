/*
 * Switches a collider with its object's visibility; without a collider both callbacks do nothing.
 */
#include "gimmicks/framework/ColliderSetter.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(ColliderSetter) {}

void ColliderSetter::Awake() { _collider = GetComponent<engine::Collider>(); }

void ColliderSetter::OnBecameInvisible() {
    // A collider that is already off is neither touched nor logged again.
    if (!_collider || !_collider->enabled()) return;
    _collider->SetEnabled(false);
    engine::Log::Info("Invisible");
}

void ColliderSetter::OnBecameVisible() {
    if (!_collider) return;
    _collider->SetEnabled(true);
    engine::Log::Info("Visible");
}
