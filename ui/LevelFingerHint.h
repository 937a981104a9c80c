#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Tovik {
class Instruction;
}

/// Shows the kit's finger hint when a level starts and steps it every frame until the player first
/// touches the screen; then hides it for the rest of the level.
class LevelFingerHint : public engine::Component {
public:
    engine::Ref<Tovik::Instruction> instruction;

    void Start() override;
    void Update() override;

private:
    bool _done = false;
};
