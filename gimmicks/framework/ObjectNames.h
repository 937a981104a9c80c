#pragma once
#include <string_view>

/// The object names by which gimmicks and ragdoll parts recognise each other: the one place that
/// knows them. Some are matched exactly (the whole name), others anywhere in the name; all are
/// case-sensitive. Includes nothing but the standard library, so the game layer may ask it too.
class ObjectNames {
public:
    ObjectNames() = delete;

    /// Exact: a deadly object for the touch-death events (also given at run time by gimmicks).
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

    static bool IsSetBreak(std::string_view name) { return name == kSetBreak; }
    static bool IsBreakCol(std::string_view name) { return name == kBreakCol; }
    static bool IsGround(std::string_view name) { return Contains(name, kGround); }
    /// Whether a contact with this object may never break a ragdoll joint by force.
    static bool BlocksForceBreak(std::string_view name) {
        return Contains(name, kIgnoreBreak) || Contains(name, kWall);
    }
    static bool IsPlayerTag(std::string_view tag) { return tag == kPlayerTag; }
    static bool IsButton(std::string_view name) { return name == kButton; }
    static bool IsButtonTop(std::string_view name) { return name == kButtonTop; }
    static bool IsButtonTrigger(std::string_view name) { return name == kButtonTrigger; }
    static bool IsLeftHand(std::string_view name) { return name == kLeftHand; }
};
