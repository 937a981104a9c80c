/*
 * Holds the state of one pointer for the whole process and records its changes as a list of
 * numbered events. Press, Release and Move update the state and append through Push, while
 * BeginFrame clears the list and the per-frame flags but leaves held buttons and the position
 * alone.
 */
#include "engine/canvas/PointerInput.h"

namespace engine {

namespace {
constexpr int kButtons = 3;

struct State {
    Vector2 position;
    bool pressed[kButtons] = {};
    bool down[kButtons] = {};
    bool up[kButtons] = {};
    int pointerId = -1;
    std::vector<PointerInput::Event> events;
    uint64_t nextSerial = 1;
};

State& Get() {
    static State state;
    return state;
}

bool ValidButton(int button) { return button >= 0 && button < kButtons; }

void Push(PointerInput::Event::Type type, Vector2 position, int button) {
    State& s = Get();
    s.position = position;
    // A host that never calls BeginFrame must not grow the list without bound; readers only ever
    // look at the newest events.
    if (s.events.size() >= 1024) s.events.erase(s.events.begin(), s.events.begin() + 512);
    // The serial keeps rising across BeginFrame and trimming, so a reader can tell new events by
    // number rather than by list index.
    s.events.push_back({type, position, button, s.nextSerial++});
}
} // namespace

Vector2 PointerInput::position() { return Get().position; }
bool PointerInput::pressed(int button) { return ValidButton(button) && Get().pressed[button]; }
bool PointerInput::downThisFrame(int button) { return ValidButton(button) && Get().down[button]; }
bool PointerInput::upThisFrame(int button) { return ValidButton(button) && Get().up[button]; }
int PointerInput::pointerId() { return Get().pointerId; }
const std::vector<PointerInput::Event>& PointerInput::events() { return Get().events; }

void PointerInput::BeginFrame() {
    State& s = Get();
    s.events.clear();
    for (int b = 0; b < kButtons; ++b) s.down[b] = s.up[b] = false;
}

void PointerInput::Press(Vector2 position, int button) {
    if (!ValidButton(button)) return;
    State& s = Get();
    // A second press without a release therefore yields Down, Up, Down, and sets both per-frame
    // flags.
    if (s.pressed[button]) Release(position, button);  // a lost release (focus change) must not wedge the press
    s.pressed[button] = true;
    s.down[button] = true;
    Push(Event::Type::Down, position, button);
}

void PointerInput::Release(Vector2 position, int button) {
    if (!ValidButton(button)) return;
    State& s = Get();
    // Without a matching press only the position is updated, so readers get no Up that lacks a
    // Down.
    if (!s.pressed[button]) {
        s.position = position;
        return;
    }
    s.pressed[button] = false;
    s.up[button] = true;
    Push(Event::Type::Up, position, button);
}

void PointerInput::Move(Vector2 position) {
    State& s = Get();
    // Repeated reports of the same position add no events.
    if (position == s.position) return;
    Push(Event::Type::Move, position, 0);
}

void PointerInput::SetPointerId(int id) { Get().pointerId = id; }

void PointerInput::Reset() {
    State& s = Get();
    uint64_t serial = s.nextSerial;
    s = State{};
    s.nextSerial = serial;  // serials stay increasing so an EventSystem never replays old events
}

} // namespace engine
