#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class Image;
class Rigidbody;
class Text;
}

/// A logo on a rigid body that takes a random colour from `Colors` at every contact.
class LogoAnimation : public engine::Component {
public:
    engine::Vector3 Speed{};                     ///< force given once when it starts
    engine::Ref<engine::Rigidbody> rig;          ///< found on the same object when it starts
    std::vector<engine::Color> Colors;           ///< at least one
    engine::Ref<engine::Text> ColorTarget_T;     ///< may be empty
    engine::Ref<engine::Image> ColorTarget_I;    ///< may be empty

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void SetColor(engine::Color color);
};
