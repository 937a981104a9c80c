#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace Tovik {

/// The finger hint: a finger image slides from `start` to `end`, slowing down and fading out, and
/// starts over every `moveDuration` seconds while shown.
class Instruction : public engine::Component {
public:
    engine::Vector2 start;                    ///< anchored position where a stroke begins
    engine::Vector2 end;                      ///< anchored position where it ends
    /// Seconds per stroke; one that is not positive and finite freezes the finger at `start` (logged once).
    float moveDuration = 1;
    engine::Ref<engine::GameObject> root;     ///< shown and hidden
    engine::Ref<engine::Image> fingerImage;
    float time = 0;                           ///< run-time, seconds since Show

    void Show();
    void Hide();
    bool Visible() const;
    /// Advances the stroke while visible.
    void ManualUpdate(float deltaTime);

private:
    bool _warned = false;
};

} // namespace Tovik
