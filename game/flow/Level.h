#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "game/flow/ManualCoroutine.h"
#include "game/flow/SeVariants.h"
#include "game/player/ActiveRagdollJoint.h"

class LevelCamera;
class LevelEvent;
class LevelUiBase;
class Player;
class PlayerHandTarget;

/// The root of one instantiated level template. It finds the level's player, camera, grab
/// targets and gimmicks, applies the level's physics settings, then runs the level frame by frame
/// until one of its end flags is raised, and finally the matching end sequence. The level loop
/// runs CoStartLevel and waits for its end. Destroyed when the next level starts.
class Level : public engine::Component, public ActiveRagdollJoint::BreakListener {
public:
    // ---- set in the template ----
    /// Physics gravity while this level runs, m/s².
    engine::Vector3 gravity{0, -9.81f, 0};
    /// Physics step length while this level runs, s.
    float fixedDeltaTime = 0.02f;

    // ---- set at run time ----
    /// The child "Player".
    engine::Ref<Player> player;
    /// The level's on-screen controls (a LevelUi), instantiated under the UI root's level UI
    /// parent; null when the scene has no UI root.
    engine::Ref<LevelUiBase> ui;
    /// The child "LevelCamera".
    engine::Ref<LevelCamera> camera;
    /// Every active grabbable body of the level, in hierarchy order.
    std::vector<engine::Ref<PlayerHandTarget>> targets;
    /// Every active gimmick of the level, in hierarchy order.
    std::vector<engine::Ref<LevelEvent>> levelEvents;
    /// Joint breaks in this level; reset by a revive.
    int32_t breakCount = 0;
    /// The clear countdown; null until every ragdoll is killed.
    std::unique_ptr<ManualCoroutine> coClear;
    /// Raised when the level is cleared; checked first.
    bool clearLevel = false;
    /// Raised when the level is failed; checked second.
    bool failLevel = false;
    /// Raised when the player asks to replay the level; checked last.
    bool retryLevel = false;

    /// Listens to the ragdoll joints' breaks from creation on.
    void Awake() override;
    /// A joint of the running level broke: the camera shakes, the break is counted, and the first
    /// break of the level vibrates.
    void OnRagdollJointBreak() override;

    /// Set-up, then one frame step per frame until a flag is raised, then the end sequence.
    engine::Routine CoStartLevel();
    /// Plays the haptic selection pattern when vibration is switched on.
    void Vibrate();
    /// Plays the named sound effect when sound is switched on.
    void PlaySe(std::string seName);
    /// The same at `volume` dB (0 full) and `pitch` (1 as recorded). A kind with variants plays
    /// one of them at random; the same kind asked for again within `kSeRepeatGap` of real time is
    /// dropped, so a burst of requests (a whole ragdoll breaking in one step) is one sound.
    void PlaySe(const std::string& seName, float volume, float pitch);

    /// Starts loading every variant of `seName`, so its first request plays at once instead of
    /// waiting on a load (and losing its channel to the sounds asked for meanwhile).
    void PreloadSe(const std::string& seName);

    /// Real seconds within which a repeated request of one kind is dropped.
    static constexpr float kSeRepeatGap = 0.06f;

private:
    void SetUp();
    std::optional<SeVariants> _seVariants;
    std::unordered_map<std::string, double> _seLastPlayed;  ///< kind → Time::unscaledTime
    engine::Routine CoClear();
};
