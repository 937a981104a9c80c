#pragma once
#include <string>
#include <string_view>

namespace engine {
class Component;
class ParticleSystem;
}  // namespace engine

class ActiveRagdoll;
class ActiveRagdollJoint;

/// The two ways a gimmick breaks ragdolls, shared by every gimmick so that counting, greying and
/// camera shakes stay the same everywhere.
class GimmickUtil {
public:
    GimmickUtil() = delete;

    /// The running level's first ragdoll (entry 0 of the player's list), or null when the level
    /// has none.
    static ActiveRagdoll* FirstRagdoll();
    /// Breaks one joint: destroys its configurable joint when there is one, then runs the break
    /// consequences. With `skipBroken`, a part whose joint is already gone is left alone;
    /// otherwise it is broken (and counted) again.
    static void BreakJoint(ActiveRagdollJoint& joint, bool skipBroken);
    /// Breaks every joint of `ragdoll` in array order, already broken ones included.
    static void KillRagdoll(ActiveRagdoll& ragdoll);
    /// KillRagdoll on the running level's first ragdoll, if there is one.
    static void KillFirstRagdoll();

    /// Shows a gimmick's particle effect (its object may wait inactive) and plays it; null is skipped.
    static void PlayEffect(engine::ParticleSystem* effect);
    /// Plays a sound effect through the running level (which honours the sound setting).
    static void PlaySe(const std::string& seName);
    /// Logs the authoring error of a gimmick that lacks a reference or child: names the template
    /// (the root of the gimmick's hierarchy), the object's path and the field.
    static void LogMissing(const engine::Component& gimmick, std::string_view typeName, std::string_view field);
    /// Logs any other authoring error of a gimmick the same way: template, object path, then `problem`.
    static void LogProblem(const engine::Component& gimmick, std::string_view typeName, std::string_view problem);
};
