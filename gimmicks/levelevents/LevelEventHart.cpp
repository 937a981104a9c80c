/*
 * Runs a like button that reveals a heart. StartLevel builds the screen through CreateUi, resets
 * the button's colour, hides the heart and starts the wave. ManualUpdate then polls the button and
 * reacts to each click. If CreateUi returns null, `ui` stays empty and both the setup and the
 * polling end early.
 */
#include "gimmicks/levelevents/LevelEventHart.h"

#include "engine/anim/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/levelevents/LevelUiHart.h"
#include "game/flow/UiInterfaces.h"
#include "ui/UiButton.h"
#include "util/Localization.h"

REFLECT_COMPONENT(LevelEventHart) {
    type.Base<LevelEvent>().Field("uiPrefab", &LevelEventHart::uiPrefab).Field("hart", &LevelEventHart::hart);
}

namespace {
constexpr const char* kType = "LevelEventHart";
const engine::Color kUnliked{0.5f, 0.5f, 0.5f, 1};
const engine::Color kLiked{1, 0, 0, 1};
}  // namespace

// Returns a complete screen or null. Each failed lookup logs its own reason, and the parts of the
// screen are checked here so that StartLevel can use `likeImage` without a test.
LevelUiHart* LevelEventHart::CreateUi() {
    if (uiPrefab.empty()) {
        GimmickUtil::LogMissing(*this, kType, "uiPrefab");
        return nullptr;
    }
    if (!Data::level || !Data::level->ui || !Data::level->ui->uiRoot) {
        GimmickUtil::LogMissing(*this, kType, "level UI root (the level has no LevelUi)");
        return nullptr;
    }
    auto screen = engine::Resources::Load<engine::Template>(uiPrefab);
    if (!screen) {
        GimmickUtil::LogMissing(*this, kType, "uiPrefab \"" + uiPrefab + "\" (no such template)");
        return nullptr;
    }
    engine::Transform& root = *Data::level->ui->uiRoot;
    // The root is switched on before the copy is made, since a child of an inactive object would
    // not be active itself.
    root.gameObject().SetActive(true);
    engine::GameObject* copy = engine::Instantiate(*screen, &root);
    if (!copy) return nullptr;  // Instantiate logged why
    auto* created = copy->GetComponent<LevelUiHart>();
    // Names the first thing lacking, in this order; the component is tested first because the
    // other tests read through it.
    const char* lacking = !created ? "LevelUiHart" : !created->likeButton ? "likeButton"
                          : !created->likeImage ? "likeImage" : !created->likeText ? "likeText" : nullptr;
    if (lacking) {
        GimmickUtil::LogMissing(*this, kType, "uiPrefab \"" + uiPrefab + "\": " + lacking);
        // An incomplete screen is removed so that it does not stay visible with a button that
        // nothing handles.
        engine::Object::Destroy(copy);
        return nullptr;
    }
    return created;
}

void LevelEventHart::StartLevel() {
    ui = CreateUi();
    if (!ui) return;
    ui->likeImage->color = kUnliked;
    // A missing heart is logged but does not stop the event: the button still turns red, changes
    // its text and plays its sound.
    if (hart) hart->SetActive(false);
    else GimmickUtil::LogMissing(*this, kType, "hart");
    StartCoroutine(CoWave());
}

engine::Routine LevelEventHart::CoWave() {
    // Waits a frame, so the ragdoll is looked up after StartLevel has finished.
    co_yield nullptr;
    ActiveRagdoll* ragdoll = GimmickUtil::FirstRagdoll();
    if (ragdoll && ragdoll->virtualAnimator) ragdoll->virtualAnimator->Play("Animation");
}

void LevelEventHart::ManualUpdate() {
    if (!ui || !ui->likeButton || !ui->likeButton->justClicked) return;
    if (ui->likeImage) ui->likeImage->color = kLiked;
    if (ui->likeText) ui->likeText->text = Localization::Get("HartLike");
    GimmickUtil::PlaySe("Pop");
    if (!hart) return;
    hart->SetActive(true);
    ActiveRagdoll* ragdoll = GimmickUtil::FirstRagdoll();
    if (!ragdoll || !ragdoll->head) return;
    engine::Vector3 at = hart->transform().position();
    // Only x follows the head; the heart keeps its own height and depth. A heart at (0, 3, 0) with
    // the head at x = 1.5 moves to (1.5, 3, 0). Each further click lines it up again.
    at.x = ragdoll->head->transform().position().x;
    hart->transform().SetPosition(at);
}
