#pragma once
#include <string_view>

/// The object names by which gimmicks and ragdoll parts recognise each other. Some are matched
/// exactly (the whole name), others anywhere in the name; both are case-sensitive.
class ObjectNames {
public:
    ObjectNames() = delete;

    /// Exact: a deadly object for the touch-death events.
    static constexpr std::string_view kSetBreak = "SetBreak";
    /// Exact: a deadly object entering the bathroom event's trigger.
    static constexpr std::string_view kBreakCol = "BreakCol";
    /// Contained: a contact with it never breaks a joint by force.
    static constexpr std::string_view kIgnoreBreak = "IgnoreBreak";
    /// Contained: a contact with it never breaks a joint by force (screen-edge walls are named so).
    static constexpr std::string_view kWall = "Wall";
    /// Contained: ground contact.
    static constexpr std::string_view kGround = "Ground";
    /// Exact, a tag: objects a pipe moves.
    static constexpr std::string_view kPlayerTag = "Player";
    /// Exact: a tappable button.
    static constexpr std::string_view kButton = "Button";
    /// Exact: children of a level button object.
    static constexpr std::string_view kButtonTop = "ButtonTop";
    static constexpr std::string_view kButtonTrigger = "ButtonTrigger";
    /// Exact: the ragdoll's left hand.
    static constexpr std::string_view kLeftHand = "hand_L";

    /// The whole name equals `text`.
    static bool Is(std::string_view name, std::string_view text) { return name == text; }
    /// The name holds `text` anywhere.
    static bool Contains(std::string_view name, std::string_view text) {
        return name.find(text) != std::string_view::npos;
    }

    static bool IsSetBreak(std::string_view name) { return Is(name, kSetBreak); }
    static bool IsBreakCol(std::string_view name) { return Is(name, kBreakCol); }
    static bool IsButton(std::string_view name) { return Is(name, kButton); }
    static bool IsGround(std::string_view name) { return Contains(name, kGround); }
    /// Whether a contact with this object may break a ragdoll joint by force.
    static bool BlocksForceBreak(std::string_view name) {
        return Contains(name, kIgnoreBreak) || Contains(name, kWall);
    }
};
