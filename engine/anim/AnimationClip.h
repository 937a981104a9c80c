#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Keyframed local rotations (and optionally positions) of bones over time; a shared read-only
/// asset, loaded from JSON under assets/Animations/ ("Animations/Idle").
///
/// Keys are offsets from the bone's rest pose (its local placement when its Animator first bound
/// it): the animated local rotation is key * rest (the key turns the bone about its parent's axes),
/// the local position rest + key. The identity key leaves a bone at rest; on a rig whose bone
/// frames line up with the character's (x right, y up, z forward), every key turns its bone about
/// the character's own axes.
///
///     {
///       "name": "Idle",                 optional, defaults to the file name
///       "length": 3,                    seconds, > 0
///       "loop": true,                   optional, false by default
///       "tracks": [
///         { "bone": "Chest",            a HumanBodyBones name, resolved through the avatar
///           "keys": [ { "time": 0,   "rotation": [0, 0, 0] },
///                     { "time": 1.5, "rotation": [-3, 0, 1.5], "position": [0, 0.02, 0] } ] },
///         { "path": "Bird/Wing",        or a child path (or bare descendant name) from the animator
///           "keys": [ { "time": 0, "position": [0, 0.1, 0] } ] }
///       ]
///     }
///
/// Rotations are Euler degrees [x, y, z] (applied z, x, y) or quaternions [x, y, z, w]. A key may
/// carry a rotation, a position or both; each channel interpolates between the keys that carry it
/// (slerp for rotations, linear for positions), holds its first and last values beyond them, and
/// in a looping clip runs from its last key back round to its first. Times lie in [0, length] and
/// rise strictly within a track.
class AnimationClip {
public:
    struct RotationKey {
        float time;        ///< s
        Quaternion value;  ///< offset from the rest rotation
    };
    struct PositionKey {
        float time;     ///< s
        Vector3 value;  ///< offset from the rest position, parent units
    };
    struct Track {
        /// The humanoid bone animated, or LastBone when `path` names the object instead.
        HumanBodyBones bone = HumanBodyBones::LastBone;
        std::string path;
        std::vector<RotationKey> rotations;  ///< sorted by time
        std::vector<PositionKey> positions;  ///< sorted by time
    };

    std::string resourcePath;
    std::string name;
    float length = 1;  ///< s
    bool loop = false;
    std::vector<Track> tracks;

    /// Clip time for a state's running time: wrapped into [0, length) when looping, else clamped to [0, length].
    float WrapTime(float time) const;
    /// The track's rotation offset at clip time `time` (identity when it has no rotation keys).
    Quaternion SampleRotation(const Track& track, float time) const;
    /// The track's position offset at clip time `time` (zero when it has no position keys).
    Vector3 SamplePosition(const Track& track, float time) const;

    /// Reads the JSON form; on bad data logs one error naming `file` and the JSON path, and returns null.
    /// Registers the loader of .json AnimationClip resources (the animation module does it at start-up).
    static void RegisterLoader();
    static std::shared_ptr<const AnimationClip> Parse(std::string_view text, std::string resourcePath, std::string file);
};

} // namespace engine
