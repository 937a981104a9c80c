#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "gimmicks/framework/ButtonFunctionBase.h"

namespace engine {
class Material;
class Renderer;
} // namespace engine

/// A button function that makes a renderer blink between its own material and another, one
/// switch every `blinkInterval` seconds of game time, `blinkTime` switches in all (starting with
/// its own), then calls the next function of the chain. Runs once per level: `counter` is never
/// reset, so a second call makes one switch and hands on.
class BlinkMaterial : public ButtonFunctionBase {
public:
    engine::Ref<engine::Renderer> _renderer;
    std::shared_ptr<const engine::Material> targetMaterial;
    float blinkInterval = 0.2f;  ///< seconds
    int32_t blinkTime = 1;       ///< switches
    engine::Ref<ButtonFunctionBase> lastBehaviorFunction;

    /// The renderer's own material, taken when created.
    std::shared_ptr<const engine::Material> defaultMaterial;
    /// Switches done so far.
    int32_t counter = 0;

    void Awake() override;
    void DoFunction() override;

private:
    engine::Routine CoBlink();
};
