#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "gimmicks/framework/ButtonFunctionBase.h"

namespace engine {
class Material;
class Renderer;
} // namespace engine

/// A button function that gives a list of renderers one material, one renderer every
/// `setInterval` seconds of game time, and calls the next function of the chain right after the
/// last. Runs once per level: `index` is never reset, so a second call changes nothing.
class MaterialSetter : public ButtonFunctionBase {
public:
    std::shared_ptr<const engine::Material> targetMaterial;
    float setInterval = 0.2f;  ///< seconds
    /// Reverses `_renderers` when created.
    bool isReverseList = false;
    std::vector<engine::Ref<engine::Renderer>> _renderers;
    engine::Ref<ButtonFunctionBase> _lastBehaviorFunction;

    /// Position of the next renderer.
    int32_t index = 0;

    void Awake() override;
    void DoFunction() override;

private:
    engine::Routine CoSet();
};
