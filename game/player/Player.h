#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/PlayerHand.h"

class LevelCamera;

/// The level's player root (the level's child "Player"): the grab hand and the level's ragdolls.
/// It also puts ragdoll parts into the level camera's target group so that the camera frames them.
class Player : public engine::Component {
public:
    // ---- set in the template ----
    /// Frame the first ragdoll's hips and head.
    bool usePlayerHips = false;
    /// Frame every ragdoll's hips.
    bool useCameraHips = false;
    /// Frame every ragdoll's head.
    bool useCameraHead = false;
    /// World units: pick radius of the nearest-target pick; 0 or less picks by the finger's ray.
    float useHandDistance = 2;

    // ---- set at level start ----
    /// The first active hand below the player.
    engine::Ref<PlayerHand> hand;
    /// Every active ragdoll below the player, in hierarchy order.
    std::vector<engine::Ref<ActiveRagdoll>> ragdolls;

    /// Finds and starts the hand, finds and initializes the ragdolls, and adds the chosen ragdoll
    /// parts to the level camera's target group. Called once by the level set-up, after the camera.
    void StartLevel();
    /// Steps every ragdoll once. Called once per frame by the level routine.
    void ManualUpdate();

    // ---- the pointer handlers' work (the level routine calls them through LevelUtil) ----
    /// A press: with a positive `useHandDistance` the hand takes the nearest of `targets` to the
    /// finger point on z = 0 within that radius (or lets go when none is that near); otherwise it
    /// takes the first target under the finger's ray, keeping what it holds when there is none.
    void PickV1(const LevelCamera& camera, const std::vector<engine::Ref<PlayerHandTarget>>& targets);
    /// The other pick order: the ray first; failing that, the nearest target by object position.
    void PickV2(const LevelCamera& camera, const std::vector<engine::Ref<PlayerHandTarget>>& targets);
    /// A held press: while the hand holds a body, its target point follows the finger on z = 0.
    void FollowPointer(const LevelCamera& camera);

private:
    void AddToCameraTarget(const ActiveRagdollJoint* part);
};
