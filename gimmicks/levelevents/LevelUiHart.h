#pragma once
#include "engine/core/Object.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class UiButton;

/// The like button's screen, instantiated by LevelEventHart under the level UI root. It sits
/// outside the level, so no level starts it.
class LevelUiHart : public LevelEvent {
public:
    engine::Ref<UiButton> likeButton;
    engine::Ref<engine::Image> likeImage;
    engine::Ref<engine::Text> likeText;

    void StartLevel() override {}
};
