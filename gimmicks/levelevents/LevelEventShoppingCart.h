#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/flow/ManualCoroutine.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class GameObject;
}

/// A shopping-cart ride: while the ragdoll rides, contacts with the cart never break it; once its
/// hips are past x = 12 the cart is an ordinary hard object again.
class LevelEventShoppingCart : public LevelEvent {
public:
    engine::Ref<engine::GameObject> shoppingCart;
    std::unique_ptr<ManualCoroutine> coStartLevel;

    void StartLevel() override;
    void ManualUpdate() override;

private:
    engine::Routine CoRide();
};
