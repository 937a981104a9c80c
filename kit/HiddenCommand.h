#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Tovik {

/// A secret tap code on a 3 × 3 grid of the screen that runs `onMatch` when entered.
/// (First form: holds the code and the action; the tap detection comes with the debug menu.)
class HiddenCommand : public engine::Component {
public:
    /// The code: digits 1 to 9, bottom row 1 2 3, top row 7 8 9.
    std::string password;
    /// What to do when the code is entered.
    std::function<void()> onMatch;
    /// The last taps, as long as `password`.
    std::string word;
    bool down = false;
};

} // namespace Tovik
