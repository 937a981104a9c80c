#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class GameObject;
}
class LevelUiHart;

/// A like button: the level shows its screen while the first ragdoll waves; each click turns the
/// like red, counts "1 Like" and shows the heart over the ragdoll's head. A template without the
/// screen (or a screen without its button, image or text) logs what is missing and the event
/// stays off.
class LevelEventHart : public LevelEvent {
public:
    /// Resource path of the LevelUiHart screen template ("Ui/LevelUiHart").
    std::string uiPrefab;
    engine::Ref<engine::GameObject> hart;
    /// The screen, created at StartLevel.
    engine::Ref<LevelUiHart> ui;

    void StartLevel() override;
    void ManualUpdate() override;

private:
    engine::Routine CoWave();
    LevelUiHart* CreateUi();
};
