#include "game/flow/LevelUtil.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/flow/ManualCoroutine.h"
#include "game/flow/UiInterfaces.h"
#include "game/player/Player.h"
#include "game/player/PlayerHandTarget.h"
#include "util/ResourcesUtil.h"

using engine::Routine;

namespace {
// The scene's UI root; null in a scene without one, whose levels end with no screen.
UiManagerBase* Screens() { return Data::game ? Data::game->ui.get() : nullptr; }
} // namespace

Routine LevelUtil::CoClearLevel() {
    // Shared with the screen's callback, which may outlive this routine's frame if the screen
    // keeps it.
    auto retry = std::make_shared<bool>(false);
    if (UiManagerBase* screens = Screens()) {
        ManualCoroutine screen(screens->CoClearLevel([retry] { *retry = true; }));
        while (screen.MoveNext()) co_yield nullptr;
    }
    if (*retry) {
        if (Data::level) Data::level->clearLevel = false;
    } else {
        try {
            Data::user->ClearLevel();
        } catch (const std::exception& e) {
            // The level counts in memory; the next save point writes it.
            engine::Log::Error(std::string("[LevelUtil.CoClearLevel] the save file was not written: ") + e.what());
        }
    }
}

Routine LevelUtil::CoFailLevel() {
    if (UiManagerBase* screens = Screens()) {
        ManualCoroutine screen(screens->CoFailLevel());
        while (screen.MoveNext()) co_yield nullptr;
    }
    Data::user->TrySave("LevelUtil.CoFailLevel");
}

Routine LevelUtil::CoRetry() { co_return; }

Routine LevelUtil::CoOpenSettingWindow() {
    engine::Time::timeScale = 0;
    UiManagerBase* screens = Screens();
    if (UiWindowBase* window = ResourcesUtil::Instantiate<UiWindowBase>("Ui/UiSettingWindow", screens ? screens->windowRoot.get() : nullptr))
        co_yield window->CoOpen();
    engine::Time::timeScale = 1;
}

void LevelUtil::JustPointerDownV1() {
    Level* level = Data::level;
    if (level && level->player && level->camera) level->player->PickV1(*level->camera, level->targets);
}

void LevelUtil::JustPointerDownV2() {
    Level* level = Data::level;
    if (level && level->player && level->camera) level->player->PickV2(*level->camera, level->targets);
}

void LevelUtil::PointerDown() {
    Level* level = Data::level;
    if (level && level->player && level->camera) level->player->FollowPointer(*level->camera);
}

namespace {
// A body let go faster than this (m/s) was thrown, and is heard flying off; at kWhooshFullSpeed
// the whoosh is at full volume.
constexpr float kWhooshSpeed = 6;
constexpr float kWhooshFullSpeed = 16;

void WhooshIfThrown(Level& level, const PlayerHandTarget* held) {
    if (!held || !held->rigidbody) return;
    float speed = held->rigidbody->velocity().magnitude();
    if (speed < kWhooshSpeed) return;
    float strength = std::min(1.0f, (speed - kWhooshSpeed) / (kWhooshFullSpeed - kWhooshSpeed));
    level.PlaySe("Whoosh", -10 * (1 - strength), 1.1f - 0.2f * strength);
}
} // namespace

void LevelUtil::JustPointerUp() {
    Level* level = Data::level;
    if (!level || !level->player || !level->player->hand) return;
    WhooshIfThrown(*level, level->player->hand->target.get());
    level->player->hand->SetTarget(nullptr);
}
