#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace Tovik {

/// A "level complete" picture, hidden when the component starts.
class LevelComplete : public engine::Component {
public:
    engine::Ref<engine::Image> image;

    void Start() override { Hide(); }
    void Show();
    void Hide();
};

} // namespace Tovik
