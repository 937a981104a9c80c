#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/player/PointerScript.h"

class Level;
class PlayerHandTarget;

/// The player bot of `--autoplay`: it plays the running level with one finger through the real
/// pointer path. Each try presses on a grabbable body (a ragdoll part, or the prop a level wants
/// thrown), drags it onto a goal of the level (a deadly "SetBreak" or "BreakCol" object, a goal
/// volume for that body), holds it there, then pulls it away and lets go, because deadly contacts
/// count when they end. Where something solid stands between body and goal, the finger carries
/// the body over it and brings it down onto the goal from above (DragRoute). A try that has not killed or cleared after a while gives way to the next
/// pairing of body and goal, nearest pairs first; so it plays on, level after level. A level
/// whose goals these rules do not read says them with AutoPlayGoal components, which then
/// replace the rules; a level with no goal at all is logged once as "no plan".
class AutoPlayer : public engine::Component {
public:
    /// s to wait after a level starts (and between tries) before the finger goes down.
    float settleTime = 0.6f;
    /// s the finger takes from the body to the goal.
    float dragTime = 0.45f;
    /// s it rests on the goal before pulling away.
    float holdTime = 0.35f;
    /// s to watch a try's outcome before the next one.
    float watchTime = 1.2f;

    /// One try: the body pressed and the world point it is dragged to.
    struct Plan {
        engine::Ref<PlayerHandTarget> body;
        engine::Vector3 goal;
        /// Points the finger passes on its way to the goal, over what stands between (DragRoute).
        std::vector<engine::Vector3> via;
        engine::Vector3 away;  ///< where the finger pulls to before release
        bool dropOnGoal = false;  ///< let go on the goal instead of pulling away first
        float holdTime = 0;       ///< s on the goal; 0: the bot's own holdTime
        float watchTime = 0;      ///< s to watch the outcome; 0: the bot's own watchTime
        std::string tap;          ///< a UI object to tap instead (no body)
    };
    /// Every pairing of body and goal the level offers, nearest first.
    static std::vector<Plan> Plans(const Level& level);

    /// Feeds the finger for the next frame.
    void Update() override;

    /// Tries started in the current level.
    int tries() const { return _tries; }

private:
    bool StartTry();
    void Lift();
    /// After a clear: taps the Next button of a next-level window, as a player would. False when
    /// no such button is on screen.
    bool TapNextButton();
    /// A tap on the named UI object; false when it is not on screen.
    bool TapObject(const std::string& name);

    engine::Ref<Level> _level;
    std::unique_ptr<PointerScript> _script;
    float _wait = 0;
    float _tryWatchTime = 0;  ///< the running try's watch time
    int _tries = 0;
    bool _toldNoPlan = false;
};
