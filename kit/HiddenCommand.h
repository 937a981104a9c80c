#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace Tovik {

/// A secret tap code on a 3 × 3 grid of the screen that runs `onMatch` when entered. It watches
/// the pointer without taking it, so it never blocks other UI. Grid digits: column c (0 = left)
/// and row r (0 = bottom) give 1 + c + 3r, so the bottom row reads 1 2 3 and the top row 7 8 9.
class HiddenCommand : public engine::Component {
public:
    /// The code: digits 1 to 9. Empty becomes nine spaces, which no tap sequence matches.
    std::string password;
    /// What to do when the code is entered.
    std::function<void()> onMatch;
    /// The last taps, as long as `password`.
    std::string word;
    /// A press is in progress.
    bool down = false;

    void Awake() override;
    /// Feeds the pointer of this frame from Input.
    void Update() override;
    /// One look at the pointer: `position` in pixels (origin bottom left), `clickEligible` true
    /// while a press may still count as a click, on a `screenWidth` × `screenHeight` screen.
    void TestPointer(engine::Vector2 position, bool clickEligible, int screenWidth, int screenHeight);

private:
    void EnsureWord();
};

} // namespace Tovik
