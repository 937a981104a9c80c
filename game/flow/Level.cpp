#include "game/flow/Level.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/platform/Input.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/vcam/ImpulseSource.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/DebugManager.h"
#include "game/flow/LevelUtil.h"
#include "game/flow/UiInterfaces.h"
#include "game/player/Player.h"
#include "gimmicks/framework/LevelEvent.h"
#include "kit/SoundManager.h"
#include "kit/SystemService.h"
#include "util/ComponentExtension.h"
#include "util/ResourcesUtil.h"

using engine::Routine;

REFLECT_COMPONENT(Level) { type.Field("gravity", &Level::gravity).Field("fixedDeltaTime", &Level::fixedDeltaTime); }

namespace {

bool AllRagdollsKilled(const Player* player) {
    if (!player) return true;
    for (const auto& ragdoll : player->ragdolls)
        if (ragdoll && !ragdoll->killed) return false;
    return true;
}

} // namespace

void Level::SetUp() {
    player = ComponentExtension::Find<Player>(*this, "Player");
    // A scene without a UI root (a test rig, a tool) runs its levels without controls.
    if (UiManagerBase* uiRoot = Data::game ? Data::game->ui.get() : nullptr)
        ui = ResourcesUtil::Instantiate<LevelUiBase>("Ui/LevelUi", uiRoot->levelUiRoot.get());
    camera = ComponentExtension::Find<LevelCamera>(*this, "LevelCamera");
    // Flung limbs leave their bones' usual box; a box over the whole play area keeps them drawn.
    for (engine::SkinnedMeshRenderer* renderer : ComponentExtension::Gets<engine::SkinnedMeshRenderer>(*this)) {
        renderer->allowOcclusionWhenDynamic = false;
        renderer->SetBounds(engine::Bounds(engine::Vector3{0, 0, 0}, engine::Vector3{5000, 5000, 5000}));
    }

    if (camera) camera->StartLevel();
    if (player) player->StartLevel();
    if (ui) ui->StartLevel();

    engine::Physics::gravity = gravity;
    engine::Time::fixedDeltaTime = fixedDeltaTime;

    targets.clear();
    for (PlayerHandTarget* target : ComponentExtension::Gets<PlayerHandTarget>(*this)) targets.emplace_back(target);
    for (auto& target : targets)
        if (target) target->StartLevel();
    // The effects every level makes besides its own: button clicks, throws and the clear.
    for (const char* effect : {"Click", "Whoosh", "Clear"}) PreloadSe(effect);

    levelEvents.clear();
    for (LevelEvent* levelEvent : ComponentExtension::Gets<LevelEvent>(*this)) levelEvents.emplace_back(levelEvent);
    for (auto& levelEvent : levelEvents)
        if (levelEvent) levelEvent->StartLevel();
}

Routine Level::CoStartLevel() {
    // The routine lives on the level loop's stack; if the level object goes away under it (the
    // scene closing), the routine must not touch the freed component again.
    engine::Ref<Level> self(this);
    SetUp();
    while (self) {
        if (clearLevel) {
            co_yield LevelUtil::CoClearLevel();
            co_return;
        }
        if (failLevel) {
            co_yield LevelUtil::CoFailLevel();
            co_return;
        }
        if (retryLevel) {
            co_yield LevelUtil::CoRetry();
            co_return;
        }

        if (Data::game->editorRun && Data::game->debug) Data::game->debug->UpdateEvent();
        if (ui && ui->RetryClicked()) retryLevel = true;
        if (ui && ui->SettingClicked()) {
            // Pointer handling picks up again in the frame the window closes.
            co_yield LevelUtil::CoOpenSettingWindow();
            if (!self) co_return;
        }

        const InputData& input = *Data::input;
        if (input.justPointerDown) LevelUtil::JustPointerDownV1();
        if (input.pointerDown) LevelUtil::PointerDown();
        if (input.justPointerUp) LevelUtil::JustPointerUp();

        if (player) player->ManualUpdate();
        for (auto& levelEvent : levelEvents)
            if (levelEvent) levelEvent->ManualUpdate();

        if (AllRagdollsKilled(player.get()) && !coClear) coClear = std::make_unique<ManualCoroutine>(CoClear());
        // Once started, the countdown runs out even if a ragdoll is revived meanwhile.
        if (coClear) coClear->MoveNext();

        co_yield nullptr;
    }
}

Routine Level::CoClear() {
    co_yield 5.0f;
    if (player && player->hand) player->hand->SetTarget(nullptr);
    if (Data::level) Data::level->clearLevel = true;
}

namespace {
// The selection pattern: the lightest, shortest tick. Without a controller that can rumble the
// request is only recorded.
void PlayHapticSelection() { engine::Input::Rumble(0.2f, 0.2f, 0.03f); }
} // namespace

void Level::Awake() { ActiveRagdollJoint::breakListener = this; }

void Level::OnRagdollJointBreak() {
    // Only the level the game runs; a level that is being replaced hears nothing.
    if (Data::level.get() != this) return;
    if (camera && camera->impulse) camera->impulse->GenerateImpulse({3, 3, 0});
    if (breakCount++ == 0) Vibrate();
}

void Level::Vibrate() {
    if (!Data::user->vibration) return;
    if (Data::game->editorRun) engine::Log::Info("[Level.Vibrate]");
    PlayHapticSelection();
}

namespace {
Tovik::SoundManager* Sounds() {
    Tovik::HyperCasual::SystemService* system = Data::game ? Data::game->system.get() : nullptr;
    return system ? system->SoundManager() : nullptr;
}
} // namespace

void Level::PreloadSe(const std::string& seName) {
    if (!_seVariants) _seVariants = SeVariants::Load();
    if (Tovik::SoundManager* sounds = Sounds()) sounds->Preload(_seVariants->All(seName));
}

void Level::PlaySe(std::string seName) { PlaySe(seName, 0, 1); }

void Level::PlaySe(const std::string& seName, float volume, float pitch) {
    if (!Data::user || !Data::user->sound) return;
    auto last = _seLastPlayed.find(seName);
    if (last != _seLastPlayed.end() && engine::Time::unscaledTime - last->second < kSeRepeatGap) return;
    _seLastPlayed[seName] = engine::Time::unscaledTime;
    if (Data::game && Data::game->editorRun) engine::Log::Info("[Level.SePlay] " + seName);
    if (!_seVariants) _seVariants = SeVariants::Load();
    if (Tovik::SoundManager* sounds = Sounds())
        sounds->PlaySe(_seVariants->Pick(seName), volume, false, true, pitch);
}
