/*
 * Ties the hand, the ragdolls and the level camera together. StartLevel comes first, as it fills
 * the references that the other methods use. After that ManualUpdate steps the ragdolls, a pick
 * gives the hand its target, and FollowPointer moves the hand's target point while it has one.
 */
#include "game/player/Player.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/vcam/TargetGroup.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "util/ComponentExtension.h"

REFLECT_COMPONENT(Player) {
    type.Field("usePlayerHips", &Player::usePlayerHips)
        .Field("useCameraHips", &Player::useCameraHips)
        .Field("useCameraHead", &Player::useCameraHead)
        .Field("useHandDistance", &Player::useHandDistance);
}

void Player::StartLevel() {
    hand = ComponentExtension::Get<PlayerHand>(*this);
    if (hand) hand->StartLevel();
    // Emptied first so that a repeated start does not list ragdolls twice.
    ragdolls.clear();
    for (ActiveRagdoll* ragdoll : ComponentExtension::Gets<ActiveRagdoll>(*this)) {
        ragdolls.emplace_back(ragdoll);
        if (!ragdoll->initialized()) ragdoll->StartLevel();
    }

    if (usePlayerHips) {
        if (ragdolls.empty()) {
            engine::Log::Error("[Player.StartLevel] usePlayerHips needs a ragdoll below the player");
        } else {
            AddToCameraTarget(ragdolls.front()->hips.get());
            AddToCameraTarget(ragdolls.front()->head.get());
        }
    }
    if (useCameraHips)
        for (auto& ragdoll : ragdolls) AddToCameraTarget(ragdoll->hips.get());
    if (useCameraHead)
        for (auto& ragdoll : ragdolls) AddToCameraTarget(ragdoll->head.get());
}

// Does nothing, without a message, when the part, the level or its camera target is absent, so the
// camera has to be set up before StartLevel.
void Player::AddToCameraTarget(const ActiveRagdollJoint* part) {
    if (!part) return;
    Level* level = Data::level.get();
    if (!level || !level->camera || !level->camera->cameraTarget) return;
    level->camera->cameraTarget->AddMember(&part->transform(), 1, 0.6f);
}

void Player::ManualUpdate() {
    for (auto& ragdoll : ragdolls)
        if (ragdoll) ragdoll->ManualUpdate();
}

void Player::PickV1(const LevelCamera& camera, const std::vector<engine::Ref<PlayerHandTarget>>& targets) {
    if (!hand) return;
    if (useHandDistance > 0) {
        hand->SetTarget(PlayerHand::PickNearest(targets, camera.RaycastXY(0), useHandDistance));
    } else if (PlayerHandTarget* hit = PlayerHand::PickByRay(camera.GetRay())) {
        hand->SetTarget(hit);
    }
}

// Unlike the ray branch of PickV1, a ray that misses does not keep the held target: the result of
// the nearest pick is passed on, null included.
void Player::PickV2(const LevelCamera& camera, const std::vector<engine::Ref<PlayerHandTarget>>& targets) {
    if (!hand) return;
    if (PlayerHandTarget* hit = PlayerHand::PickByRay(camera.GetRay())) {
        hand->SetTarget(hit);
        return;
    }
    hand->SetTarget(PlayerHand::PickNearestByObject(targets, camera.RaycastXY(0), useHandDistance));
}

void Player::FollowPointer(const LevelCamera& camera) {
    // After a press that caught nothing, the target point stays where it was.
    if (hand && hand->target) hand->targetPosition = camera.RaycastXY(0);
}
