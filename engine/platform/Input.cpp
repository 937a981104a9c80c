/*
 * Turns pushed keyboard, mouse, wheel and touch events into per-frame answers, all kept in one
 * state object created on first use. Setters record the level (held or not) and stamp each change
 * with the number of the coming frame; queries compare that stamp with the current frame, so keys
 * and buttons need no clearing step between frames. Touches are the exception: they are a list
 * that is aged lazily whenever it is read or fed. Rumble requests travel the other way, out
 * through a handler that is installed from outside.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Count is the last enumerator, so the per-key arrays grow with the enum as long as new keys go
// before it.
constexpr int kKeyCount = int(Input::KeyCode::Count);
constexpr int kButtons = 3;

// One finger with two separate ages: stamp decides when its phase goes stale, positionStamp when
// its deltaPosition does.
struct TouchState {
    Input::Touch touch;
    int stamp = 0;             ///< frame of the last phase change
    Vector2 lastFramePosition; ///< where it was when the frame before began
    int positionStamp = 0;
};

struct InputState {
    std::array<bool, kKeyCount> held{};
    std::array<int, kKeyCount> downFrame{};
    std::array<int, kKeyCount> upFrame{};
    // Shared by keys and mouse buttons, so a click counts for anyKeyDown too.
    int anyDownFrame = -1;
    Vector2 mouse;
    std::array<bool, kButtons> buttons{};
    std::array<int, kButtons> buttonDown{};
    std::array<int, kButtons> buttonUp{};
    std::array<int, kButtons> buttonCanceled{};
    Vector2 scroll;
    int scrollFrame = -1;
    std::vector<TouchState> touches;
    Input::RumbleRequest rumble;
    std::function<bool(float, float, float)> rumbleHandler;

    // The braces above zero the stamps, which would read as events of frame 0; Clear sets them to
    // -1 instead.
    InputState() { Clear(); }
    // The mouse position, the rumble record and the rumble handler are left as they are.
    void Clear() {
        held.fill(false);
        downFrame.fill(-1);
        upFrame.fill(-1);
        anyDownFrame = -1;
        buttons.fill(false);
        buttonDown.fill(-1);
        buttonUp.fill(-1);
        buttonCanceled.fill(-1);
        scroll = {};
        scrollFrame = -1;
        touches.clear();
    }
};

// Never destroyed: the window may release its handler after other statics are gone at exit.
InputState& State() {
    static InputState* state = new InputState();
    return *state;
}

// Events between frames belong to the frame about to begin.
int EventFrame() { return Time::frameCount + 1; }
// An event set while frameCount is 7 is stamped 8, reads true while frameCount is 8 and false
// again at 9. This relies on frameCount rising by one per frame: a skipped number would lose its
// events.
int Now() { return Time::frameCount; }

// Touches that ended before this frame are gone; those that began or moved before it rest.
void SettleTouches() {
    auto& touches = State().touches;
    const int now = Now();
    // A finger lifted with stamp 8 is still listed throughout frame 8, so the game can see Ended,
    // and is dropped by the first call in frame 9.
    std::erase_if(touches, [now](const TouchState& t) {
        return (t.touch.phase == Input::TouchPhase::Ended || t.touch.phase == Input::TouchPhase::Canceled) && t.stamp < now;
    });
    for (TouchState& t : touches) {
        if ((t.touch.phase == Input::TouchPhase::Began || t.touch.phase == Input::TouchPhase::Moved) && t.stamp < now)
            t.touch.phase = Input::TouchPhase::Stationary;
        // Without this, a finger that stopped moving would go on reporting its last movement.
        if (t.positionStamp < now) t.touch.deltaPosition = {};
    }
}

// Names must be lower case here, because KeyFromName lowers the query before comparing. Letters
// and digits are absent since it computes those.
const std::pair<const char*, Input::KeyCode>* NameTable(size_t& count) {
    using K = Input::KeyCode;
    static const std::pair<const char*, K> table[] = {
        {"space", K::Space}, {"return", K::Return}, {"enter", K::Return}, {"escape", K::Escape}, {"backspace", K::Backspace},
        {"tab", K::Tab}, {"delete", K::Delete}, {"up", K::UpArrow}, {"down", K::DownArrow}, {"left", K::LeftArrow},
        {"right", K::RightArrow}, {"left shift", K::LeftShift}, {"right shift", K::RightShift}, {"left ctrl", K::LeftControl},
        {"right ctrl", K::RightControl}, {"left alt", K::LeftAlt}, {"right alt", K::RightAlt}, {"-", K::Minus}, {"=", K::Equals},
        {",", K::Comma}, {".", K::Period}, {"/", K::Slash}, {"`", K::BackQuote},
        {"f1", K::F1}, {"f2", K::F2}, {"f3", K::F3}, {"f4", K::F4}, {"f5", K::F5}, {"f6", K::F6}, {"f7", K::F7}, {"f8", K::F8},
        {"f9", K::F9}, {"f10", K::F10}, {"f11", K::F11}, {"f12", K::F12},
    };
    count = std::size(table);
    return table;
}

// Clamping keeps a value cast from outside the enum within the arrays.
int Index(Input::KeyCode key) { return std::clamp(int(key), 0, kKeyCount - 1); }

Input::KeyCode ReportUnknown(std::string_view name) {
    // Holds names as the caller spelled them, so "Foo" and "foo" are each logged once.
    static std::set<std::string> reported;
    if (reported.insert(std::string(name)).second) Log::Error("[Input] unknown key name \"" + std::string(name) + "\"");
    return Input::KeyCode::None;
}

} // namespace

Input::KeyCode Input::KeyFromName(std::string_view name) {
    std::string lower(name);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Relies on A to Z being consecutive in the enum: "c" gives A + 2, which is C. The digits
    // below work the same way from Alpha0.
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') return KeyCode(int(KeyCode::A) + (lower[0] - 'a'));
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9') return KeyCode(int(KeyCode::Alpha0) + (lower[0] - '0'));
    size_t count = 0;
    const auto* table = NameTable(count);
    for (size_t i = 0; i < count; ++i)
        if (lower == table[i].first) return table[i].second;
    return KeyCode::None;
}

bool Input::GetKey(KeyCode key) { return key != KeyCode::None && State().held[size_t(Index(key))]; }
bool Input::GetKeyDown(KeyCode key) { return key != KeyCode::None && State().downFrame[size_t(Index(key))] == Now(); }
bool Input::GetKeyUp(KeyCode key) { return key != KeyCode::None && State().upFrame[size_t(Index(key))] == Now(); }

bool Input::GetKey(std::string_view name) {
    KeyCode k = KeyFromName(name);
    // The comma expression logs the name, discards the returned key and yields false.
    return k == KeyCode::None ? (ReportUnknown(name), false) : GetKey(k);
}
bool Input::GetKeyDown(std::string_view name) {
    KeyCode k = KeyFromName(name);
    return k == KeyCode::None ? (ReportUnknown(name), false) : GetKeyDown(k);
}
bool Input::GetKeyUp(std::string_view name) {
    KeyCode k = KeyFromName(name);
    return k == KeyCode::None ? (ReportUnknown(name), false) : GetKeyUp(k);
}

bool Input::anyKey() {
    const auto& s = State();
    return std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; }) ||
           std::any_of(s.buttons.begin(), s.buttons.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() { return State().anyDownFrame == Now(); }

Vector2 Input::mousePosition() { return State().mouse; }
bool Input::GetMouseButton(int button) { return button >= 0 && button < kButtons && State().buttons[size_t(button)]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < kButtons && State().buttonDown[size_t(button)] == Now(); }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kButtons && State().buttonUp[size_t(button)] == Now(); }
// Old scroll stays stored after its frame; the stamp check is what hides it.
Vector2 Input::mouseScrollDelta() { return State().scrollFrame == Now() ? State().scroll : Vector2{}; }

int Input::touchCount() {
    SettleTouches();
    return int(State().touches.size());
}

Input::Touch Input::GetTouch(int index) {
    SettleTouches();
    auto& touches = State().touches;
    // The default Touch returned here has finger 0 and phase Began, so it looks like a real one;
    // check touchCount first.
    if (index < 0 || size_t(index) >= touches.size()) return {};
    return touches[size_t(index)].touch;
}

void Input::SetKey(KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    InputState& s = State();
    size_t i = size_t(Index(key));
    // Keeps the first press's stamp, so holding a key does not read as pressed again. A press and
    // release before the same frame read as both down and up there, with GetKey false.
    if (s.held[i] == down) return;  // key repeat
    s.held[i] = down;
    (down ? s.downFrame : s.upFrame)[i] = EventFrame();
    if (down) s.anyDownFrame = EventFrame();
}

void Input::SetMousePosition(Vector2 position) { State().mouse = position; }

void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= kButtons) return;
    InputState& s = State();
    if (s.buttons[size_t(button)] == down) return;
    s.buttons[size_t(button)] = down;
    (down ? s.buttonDown : s.buttonUp)[size_t(button)] = EventFrame();
    if (down) s.anyDownFrame = EventFrame();
}

void Input::AddScroll(Vector2 delta) {
    InputState& s = State();
    // The first wheel event for a new frame drops the old sum; later ones add up, so (0,1) and
    // (0,2) read as (0,3).
    if (s.scrollFrame != EventFrame()) s.scroll = {};
    s.scroll += delta;
    s.scrollFrame = EventFrame();
}

void Input::SetTouch(int fingerId, TouchPhase phase, Vector2 position) {
    SettleTouches();
    auto& touches = State().touches;
    auto it = std::find_if(touches.begin(), touches.end(), [&](const TouchState& t) { return t.touch.fingerId == fingerId; });
    if (phase == TouchPhase::Began) {
        // A finger id still in the list reuses its entry, so no id appears twice.
        if (it == touches.end()) it = touches.insert(touches.end(), TouchState{});
        it->touch = {fingerId, position, {}, TouchPhase::Began};
        it->stamp = it->positionStamp = EventFrame();
        return;
    }
    if (it == touches.end()) return;  // moves and lifts of fingers never seen going down
    // A finger already lifted or cancelled stays so (a late lift after a cancel changes nothing).
    if (it->touch.phase == TouchPhase::Ended || it->touch.phase == TouchPhase::Canceled) return;
    // Moves within one frame accumulate: from x 100 to 110 and then 125 gives a delta of 25.
    if (it->positionStamp != EventFrame()) it->touch.deltaPosition = {};
    it->touch.deltaPosition += position - it->touch.position;
    it->touch.position = position;
    it->positionStamp = EventFrame();
    // A finger that went down in this same frame keeps Began until the frame has seen it.
    if (!(it->touch.phase == TouchPhase::Began && it->stamp == EventFrame() && phase == TouchPhase::Moved)) it->touch.phase = phase;
    // Renewed on each event, or SettleTouches would turn a finger that is still moving Stationary.
    it->stamp = EventFrame();
}

// Unlike CancelAll, this leaves no up or Canceled event for the next frame to read.
void Input::Reset() { State().Clear(); }

void Input::CancelAll() {
    InputState& s = State();
    // Going through SetKey stamps the release, so the next frame sees the key go up. The real
    // release arriving later finds it already up and is ignored.
    for (int k = 0; k < kKeyCount; ++k)
        if (s.held[size_t(k)]) SetKey(KeyCode(k), false);
    for (int b = 0; b < kButtons; ++b) {
        if (!s.buttons[size_t(b)]) continue;
        SetMouseButton(b, false);
        // Set beside the up stamp, so GetMouseButtonUp and GetMouseButtonCanceled are both true in
        // that frame; click code has to ask both.
        s.buttonCanceled[size_t(b)] = EventFrame();
    }
    SettleTouches();
    for (TouchState& t : s.touches) {
        // A finger that really lifted before the interruption keeps its Ended.
        if (t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled) continue;
        t.touch.phase = TouchPhase::Canceled;
        t.touch.deltaPosition = {};
        t.stamp = EventFrame();
    }
}

bool Input::GetMouseButtonCanceled(int button) {
    return button >= 0 && button < kButtons && State().buttonCanceled[size_t(button)] == Now();
}

bool Input::Rumble(float lowFrequency, float highFrequency, float seconds) {
    InputState& s = State();
    s.rumble.lowFrequency = lowFrequency;
    s.rumble.highFrequency = highFrequency;
    s.rumble.seconds = seconds;
    // The count tells two identical requests apart.
    ++s.rumble.count;
    // Calling an empty std::function throws, so having no handler is answered with false.
    return s.rumbleHandler ? s.rumbleHandler(lowFrequency, highFrequency, seconds) : false;
}

// The reference is to the live record, which the next Rumble overwrites; copy it to compare.
const Input::RumbleRequest& Input::lastRumble() { return State().rumble; }

void Input::SetRumbleHandler(std::function<bool(float, float, float)> handler) { State().rumbleHandler = std::move(handler); }

} // namespace engine
