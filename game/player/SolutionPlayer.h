#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/LevelSolution.h"
#include "game/player/PointerScript.h"

class Level;

/// Plays the running level's solution file with one finger through the real pointer path
/// (`--play-solution`, and the level tests): when a level starts it waits the solution's settle
/// time, then feeds its steps frame by frame, and judges whether the level was cleared within
/// the solution's time. Each new level is played the same way.
class SolutionPlayer : public engine::Component {
public:
    enum class Outcome { Waiting, Playing, Cleared, NotCleared, NoSolution };

    /// Quit the application when the first level is judged: exit code 0 when cleared, 1 when not.
    bool quitWhenJudged = false;

    /// Feeds the finger for the next frame.
    void Update() override;

    /// The judgement of one level.
    struct Verdict {
        std::string level;    ///< the level object's name
        Outcome outcome = Outcome::Cleared;
        std::string problem;  ///< what went wrong, unless cleared
    };

    /// Where the current level's play is.
    Outcome outcome() const { return _outcome; }
    /// Every level judged so far, in order.
    const std::vector<Verdict>& verdicts() const { return _verdicts; }

private:
    void Begin(Level& level);
    bool AppendStep(const LevelSolution::Step& step, Level& level);
    void Judge(Outcome outcome, std::string problem = {});
    void Lift();

    engine::Ref<Level> _level;
    std::shared_ptr<const LevelSolution> _solution;
    PointerScript _script;
    size_t _nextStep = 0;
    int _startNumber = 0;
    float _wait = 0;      ///< s left before the next step is written (the settle time)
    float _deadline = 0;  ///< s left after the last step for the clear
    Outcome _outcome = Outcome::Waiting;
    std::string _levelName;
    std::vector<Verdict> _verdicts;
};
