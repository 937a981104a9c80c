/*
 * Heats and cools a piece of iron and shows its state through colour and object name. Trigger
 * enter and exit flip `inFire`, while stay adds heat in the physics step. Update cools the iron
 * when `inFire` is false, then derives the red channel and the name from `temperature`. Start has
 * to run first, since Update keeps the green and blue saved in `defColor`.
 */
#include "gimmicks/hazards/Iron.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/framework/ObjectNames.h"

REFLECT_COMPONENT(iron) {
    type.Field("fire", &iron::fire)
        .Field("temperature", &iron::temperature)
        .Field("passTemperature", &iron::passTemperature)
        .Field("warmSpeed", &iron::warmSpeed);
}

namespace {
constexpr std::string_view kColdName = "iron";
}

void iron::Start() {
    if (auto* renderer = GetComponentInChildren<engine::Renderer>()) material = renderer->material();
    if (material) defColor = material->color();
    else GimmickUtil::LogMissing(*this, "iron", "material (a renderer on the iron)");
    if (!fire) GimmickUtil::LogMissing(*this, "iron", "fire");
}

// Matches a collider on the fire object itself or one whose attached rigidbody sits there, so
// child colliders of a fire with a body count too.
bool iron::IsFire(const engine::Collider& other) const {
    if (!fire) return false;
    if (&other.gameObject() == fire.get()) return true;
    const engine::Rigidbody* body = other.attachedRigidbody();
    return body && &body->gameObject() == fire.get();
}

void iron::OnTriggerEnter(engine::Collider& other) {
    if (IsFire(other)) inFire = true;
}

void iron::OnTriggerExit(engine::Collider& other) {
    if (IsFire(other)) inFire = false;
}

void iron::OnTriggerStay(engine::Collider& other) {
    // The limit is tested before the step is added, so the last step can end slightly above 255.
    if (IsFire(other) && temperature < kMaxTemperature) temperature += warmSpeed * engine::Time::fixedDeltaTime;
}

void iron::Update() {
    // It cools to the room's temperature and no further.
    if (!inFire && temperature > kRoomTemperature)
        temperature = std::max(kRoomTemperature, temperature - warmSpeed * engine::Time::deltaTime);
    if (Data::game && Data::game->editorRun) engine::Log::Info("[iron.Update] temperature:" + std::to_string(temperature));
    // Red follows the temperature: 100 gives about 0.39 and 255 gives 1. The material's own red is
    // not kept.
    if (material) material->SetColor(engine::Color(temperature / kMaxTemperature, defColor.g, defColor.b, 1));
    const bool hot = temperature >= passTemperature;
    gameObject().name = std::string(hot ? ObjectNames::kSetBreak : kColdName);
}
