/*
 * Turns presses into grid digits and compares the latest ones with the password. Update passes the
 * pointer to TestPointer, which adds at most one digit per press and uses `down` to ignore the
 * rest of it.
 */
#include "kit/HiddenCommand.h"

#include <cmath>

#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/platform/Input.h"

namespace Tovik {

REFLECT_COMPONENT(HiddenCommand) { type.Field("password", &HiddenCommand::password); }

void HiddenCommand::Awake() { EnsureWord(); }

void HiddenCommand::EnsureWord() {
    if (password.empty()) password = std::string(9, ' ');
    // A password of another length discards the taps so far, since the comparison needs equal
    // lengths.
    if (word.size() != password.size()) word = std::string(password.size(), ' ');
}

void HiddenCommand::Update() {
    // A press and its release may fall in one frame; the press still counts.
    bool eligible = engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButton(0);
    TestPointer(engine::Input::mousePosition(), eligible, engine::Device::screenWidth(), engine::Device::screenHeight());
}

void HiddenCommand::TestPointer(engine::Vector2 position, bool clickEligible, int screenWidth, int screenHeight) {
    EnsureWord();
    if (down) {
        down = clickEligible;
        return;
    }
    if (!clickEligible) return;
    if (screenWidth > 0 && screenHeight > 0) {
        // Floor sends a position just left of the screen to column -1, whereas a plain cast would
        // round it to 0 and accept it.
        int column = int(std::floor(3 * position.x / float(screenWidth)));
        int row = int(std::floor(3 * position.y / float(screenHeight)));
        if (column >= 0 && column <= 2 && row >= 0 && row <= 2) {
            // Drops the oldest digit and adds the new one: with "123", a tap in column 1, row 2
            // appends 8 and gives "238".
            word = word.substr(1) + char('1' + column + 3 * row);
            if (word == password && onMatch) onMatch();
        }
    }
    // Also set for a press outside the grid, so dragging it inside adds no digit.
    down = true;
}

} // namespace Tovik
