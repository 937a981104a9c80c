/*
 * Marks the cart by its object name for as long as the ride lasts. StartLevel creates the routine,
 * ManualUpdate steps it, and the routine swaps the name back once the hips have passed the end of
 * the ride.
 */
#include "gimmicks/levelevents/LevelEventShoppingCart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/levelevents/RoutineStep.h"

REFLECT_COMPONENT(LevelEventShoppingCart) {
    type.Base<LevelEvent>().Field("shoppingCart", &LevelEventShoppingCart::shoppingCart);
}

namespace {
// The "_IgnoreBreak" ending keeps force breaks off the cart while it carries the ragdoll.
constexpr const char* kRidingName = "ShppingCart_IgnoreBreak";
constexpr const char* kPlainName = "ShoppingCart";
constexpr float kRideEndX = 12;
}  // namespace

void LevelEventShoppingCart::StartLevel() {
    // Without a cart no routine is created, and ManualUpdate then has nothing to step.
    if (!shoppingCart) {
        GimmickUtil::LogMissing(*this, "LevelEventShoppingCart", "shoppingCart");
        return;
    }
    coStartLevel = std::make_unique<ManualCoroutine>(CoRide());
}

void LevelEventShoppingCart::ManualUpdate() {
    StepRoutine(coStartLevel);
}

engine::Routine LevelEventShoppingCart::CoRide() {
    engine::Ref<ActiveRagdoll> ragdoll(GimmickUtil::FirstRagdoll());
    if (shoppingCart) shoppingCart->name = kRidingName;
    // Both are tested again in each step, since either may be destroyed between two steps.
    while (ragdoll && shoppingCart) {
        // Strictly greater: hips at exactly x = 12 still count as riding. While the hips are
        // missing the routine keeps waiting.
        if (ragdoll->hips && ragdoll->hips->transform().position().x > kRideEndX) {
            shoppingCart->name = kPlainName;
            co_return;
        }
        co_yield nullptr;
    }
}
