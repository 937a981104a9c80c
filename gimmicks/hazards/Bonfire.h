#pragma once
#include <cstdint>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Light;
}
class ActiveRagdollJoint;

/// A campfire: its light flickers, and a part that stays in its flames for longer than
/// `breakInterval` comes off. Leaving the flames starts that part's clock again. Oil barrels
/// that touch it catch fire.
class Bonfire : public engine::Component {
public:
    float minIntensity = 0.5f;
    float maxIntensity = 1;
    float speed = 1;          ///< flicker speed
    float breakInterval = 1;  ///< s in the flames before a part burns off

    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    /// The seconds `part` has spent in the flames since it last came in.
    float TimeInFlames(const ActiveRagdollJoint& part) const;

private:
    engine::Ref<engine::Light> _light;
    bool _hasLight = false;
    std::map<uint64_t, float> _timers;  ///< by the part's object id
};
