#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"

class Level;

/// A proof that a level can be won, written as data beside the level: "Levels/Level_001.solution"
/// holds the finger script that clears "Levels/Level_001.json". It is played through the real
/// pointer path by the level tests, by `--play-solution` and by nobody else.
///
///     { "settle": 0.6, "clearWithin": 8,
///       "steps": [ { "press": { "part": "hand_L" } },
///                  { "drag": [[1.6, 0.15]], "seconds": 0.45 },
///                  { "wait": 0.35 },
///                  { "drag": [{ "object": "SetBreak" }, [0.1, 3]], "seconds": 0.25 },
///                  { "release": true } ] }
///
/// A point is [x, y] on the play plane (world units), a body part of a ragdoll
/// ({ "part": "hand_L", "ragdoll": 0 }, the part's object name in Player/Ragdoll) or an object of
/// the level by its child path from the level root ({ "object": "Phone" }); parts and objects are
/// read where they are when their step starts.
class LevelSolution {
public:
    /// Where a finger goes.
    struct Point {
        enum class Kind { World, Part, Object } kind = Kind::World;
        engine::Vector3 world{};  ///< Kind::World, z = 0
        std::string name;         ///< the part's object name, or the object's child path
        int ragdoll = 0;          ///< Kind::Part: index into the player's ragdolls
    };
    /// One step of the finger.
    struct Step {
        enum class Kind { Press, Drag, Wait, Release } kind = Kind::Wait;
        std::vector<Point> points;  ///< Press: one; Drag: the points passed through, in order
        float seconds = 0;          ///< Drag: time for the whole path; Wait: time kept still
    };

    /// The longest a solution plays (settle, steps and clearWithin together), in s.
    static constexpr double kMaxSeconds = 3600;
    /// The farthest a point on the play plane may be from the origin on either axis.
    static constexpr double kMaxCoordinate = 1e5;

    /// s the level runs before the first step (the ragdolls settle on their feet).
    float settle = 0.6f;
    /// s after the last step within which the level must be cleared.
    float clearWithin = 8;
    std::vector<Step> steps;
    std::string file;  ///< where it was read from, for messages

    /// Registers the ".solution" loader (the game module's registration does): a level's
    /// solution has the level's own resource path, Resources::Load<LevelSolution>(levelPath).
    static void RegisterLoader();
    /// Reads a solution; on failure fills `errors` (file, JSON path, problem) and returns nothing.
    static std::optional<LevelSolution> Parse(std::string_view text, const std::string& file, std::vector<std::string>& errors);
    /// The file name a level's solution is expected in, for messages ("Levels/Level_001.solution").
    static std::string ExpectedFile(std::string_view levelPath);

    /// Where `point` is now in `level`; nothing (and `problem` filled) when it names no body.
    static std::optional<engine::Vector3> Resolve(const Point& point, const Level& level, std::string& problem);
    /// Frames one step takes at a fixed frame time (a press or release: one).
    static int StepFrames(const Step& step, float frameTime);
    /// Frames the steps take at a fixed frame time, settling included.
    int Frames(float frameTime) const;
};
