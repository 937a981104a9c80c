/*
 * Fires a bird's animation when an object whose name passes IsLeftHand enters the trigger; other
 * objects, or an unset birdAnim, have no effect.
 */
#include "gimmicks/framework/ClockPopoController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/ObjectNames.h"

REFLECT_COMPONENT(ClockPopoController) { type.Field("birdAnim", &ClockPopoController::birdAnim); }

void ClockPopoController::OnTriggerEnter(engine::Collider& other) {
    if (ObjectNames::IsLeftHand(other.gameObject().name) && birdAnim) birdAnim->SetTrigger("Active");
}
