#pragma once
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "game/player/LevelRig.h"

namespace gimmick_rig {

/// The level rig with whole frames: physics steps as the time owes them, then Update, the
/// scheduled routines, per-frame tweens, LateUpdate and late tweens, as the main loop runs them.
class GimmickRig : public level_rig::LevelRig {
protected:
    /// `seconds` of 50 Hz frames, each one physics step.
    void Run(float seconds) {
        const int frames = int(seconds / kStep + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }

    void Frame() {
        engine::Time::BeginFrame(kStep);
        if (engine::Time::timeScale > 0) engine::Physics::Simulate(scene, kStep);
        scene.Update();
        scene.scheduler().RunFrame();
        scene.RunServices(&engine::SceneService::PostUpdate);
        scene.LateUpdate();
        scene.RunServices(&engine::SceneService::PostLateUpdate);
        scene.FlushDestroys();
    }

    template <class T>
    T* AddGimmick(const std::string& name, engine::Vector3 position = {}) {
        engine::GameObject& object = scene.CreateGameObject(name, &level->transform());
        object.transform().SetPosition(position);
        return object.AddComponent<T>();
    }

    /// Whether an error was logged that holds every one of `parts`.
    bool ErrorMentions(std::initializer_list<std::string> parts) const {
        for (const auto& entry : log.messages()) {
            if (entry.level != engine::Log::Level::Error) continue;
            bool all = true;
            for (const auto& part : parts) all &= entry.text.find(part) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
};

}  // namespace gimmick_rig
