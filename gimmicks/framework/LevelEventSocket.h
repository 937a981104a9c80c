#pragma once
#include "gimmicks/framework/LevelEventNagura.h"

/// Deadly touch with sparks: like LevelEventNagura, but once the first deadly contact has begun a
/// spark copy appears every 0.2 s until the level ends, always at the latest contact point of any
/// part of the first ragdoll with anything (the ground too), so the sparks follow the ragdoll.
class LevelEventSocket : public LevelEventNagura {
protected:
    void OnPartCollisionStay(const engine::Collision& collision) override;
    engine::Routine CoEffect() override { return CoEffectRepeat(); }
    bool WatchesStay() const override { return true; }
};
