/*
 * Runs the button function of an object that enters the trigger volume; an object without one is
 * ignored.
 */
#include "gimmicks/framework/ButtonTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/ButtonFunctionBase.h"

REFLECT_COMPONENT(ButtonTrigger) {}

void ButtonTrigger::OnTriggerEnter(engine::Collider& other) {
    if (auto* function = other.gameObject().GetComponent<ButtonFunctionBase>()) function->DoFunction();
}
