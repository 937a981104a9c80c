#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/UiInterfaces.h"

namespace engine {
class Text;
}

/// The screen an editor run shows in place of a level that does not load ("Ui/UiLevelError"):
/// what went wrong, and the keys that go on. The level flow owns it and destroys it.
class UiLevelError : public UiLevelErrorBase {
public:
    /// The text that names the problem.
    engine::Ref<engine::Text> message;

    /// Shows `problem` for the level `levelNumber` at `path`, with the keys that go on.
    void Show(int levelNumber, const std::string& path, const std::string& problem) override;
};
