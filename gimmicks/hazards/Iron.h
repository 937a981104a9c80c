#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

/// A piece of iron that heats while it lies in `fire` and cools (down to 100) out of it; it glows
/// redder as it heats and is deadly to the touch ("SetBreak") from `passTemperature` on.
class iron : public engine::Component {
public:
    engine::Ref<engine::GameObject> fire;  ///< the fire that heats it
    float temperature = 100;
    float passTemperature = 200;           ///< from here on it is deadly
    float warmSpeed = 0;                   ///< temperature units per second, heating and cooling
    engine::Material* material = nullptr;  ///< its renderer's own material, taken at start
    engine::Color defColor;                ///< that material's colour at start
    bool inFire = false;

    static constexpr float kRoomTemperature = 100;
    static constexpr float kMaxTemperature = 255;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool IsFire(const engine::Collider& other) const;
};
