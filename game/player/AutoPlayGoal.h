#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlayerHandTarget;

/// A goal of the level written down for the autoplay bot, where its rules (deadly objects,
/// goal volumes, the bathroom's breaking collider) do not say what to do: the bot presses the
/// named body and drags it onto this object. A level with any of these is played by them alone,
/// in hierarchy order. No effect on the game itself.
class AutoPlayGoal : public engine::Component {
public:
    /// The body to press (a prop with a PlayerHandTarget); when empty, a part of a ragdoll.
    engine::Ref<PlayerHandTarget> body;
    /// Without `body`: the ragdoll part's object name ("hand_L", "head"); empty for the first part.
    std::string part;
    /// Let go on this object (a weight dropped on someone) instead of pulling away first.
    bool dropHere = false;
    /// s the finger rests on this object before pulling away; 0: the bot's own hold time. A
    /// hazard that comes by now and then (traffic, a swinging blade) needs to be waited for.
    float holdTime = 0;
    /// s the bot watches a try on this goal before the next one; 0: the bot's own watch time. A
    /// ragdoll that takes its time to die (dropping through pins) must not be grabbed on its way.
    float watchTime = 0;
    /// The name of an on-screen UI object (a like button) the bot taps instead of dragging a
    /// body, for a level its UI plays.
    std::string tap;
};
