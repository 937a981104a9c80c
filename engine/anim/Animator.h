#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Avatar.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

/// Plays the states of an AnimatorController on the bones below its object: samples the current
/// state's clip, cross-fades between states, follows the controller's transitions and holds its
/// parameters.
///
/// When the pose is written: in Update, after the game's own Update callbacks (execution order
/// 1000), so calls made during this frame's Update (CrossFade, SetTrigger) show in this frame's
/// pose, and the physics steps at the start of the next frame read it (active ragdolls drive their
/// joints from the virtual bones' local rotations there). Only bones that some clip of the
/// controller animates are written; every other bone is left to whoever else moves it.
class Animator : public Component {
public:
    /// Whether an animator off screen still plays. Visibility is what renderers on this object
    /// report (OnBecameVisible/OnBecameInvisible) or SetVisible; an animator starts visible.
    enum class CullingMode {
        AlwaysAnimate = 0,         ///< plays and writes the pose whether seen or not
        CullUpdateTransforms = 1,  ///< time and transitions go on off screen, the pose is not written
        CullCompletely = 2,        ///< stops altogether off screen
    };

    static constexpr int executionOrder = 1000;

    std::shared_ptr<const AnimatorController> controller;
    Avatar avatar;
    float speed = 1;  ///< multiplies playback and cross-fade progress
    CullingMode cullingMode = CullingMode::AlwaysAnimate;
    /// Root motion is never moved onto the object: the hips' animated position stays in the pose,
    /// as with this field false. Kept so templates can state it.
    bool applyRootMotion = false;

    // ---- rig ----
    bool isHuman() const { return avatar.isHuman(); }
    /// The transform of a humanoid bone, or null when the rig or the hierarchy lacks it.
    Transform* GetBoneTransform(HumanBodyBones bone);
    /// Looks the bones up again; call after changing `avatar` or the bone hierarchy at run time.
    /// Bones keep the rest pose recorded when they were first bound.
    void Rebind();

    // ---- states ----
    bool HasState(std::string_view stateName) const;
    /// Switches to the state at once, starting at `normalizedTime` (0 = its start).
    void Play(std::string_view stateName, float normalizedTime = 0);
    /// Blends into the state over `durationSeconds` seconds (fixed time, not a fraction of the
    /// clip) at linear weight, the state starting at `normalizedTimeOffset`. The state being left
    /// keeps playing during the blend; when a blend is interrupted, or the state is the current one
    /// (which restarts it), the blend starts from the pose of the moment. A cross-fade to the state
    /// already being blended into is ignored; a duration of 0 or less is a Play.
    void CrossFade(std::string_view stateName, float durationSeconds, float normalizedTimeOffset = 0);
    /// The state being played, or being left during a cross-fade; "" without a controller.
    const std::string& currentStateName() const;
    /// Time of the current state in clip lengths, loops counted (1.5 = half-way through the second pass).
    float normalizedTime() const;
    bool IsInTransition() const { return _next >= 0; }
    /// The state being blended into, "" when not in transition.
    const std::string& nextStateName() const;
    /// Weight of the state being blended into, 0..1; 0 when not in transition.
    float transitionWeight() const;

    // ---- parameters (names as the controller declares them; unknown names are warned about) ----
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    bool GetBool(std::string_view name);
    float GetFloat(std::string_view name);
    int GetInteger(std::string_view name);

    // ---- stepping ----
    bool visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    /// Advances by `deltaTime` seconds (times `speed`), follows transitions and writes the pose.
    /// Update calls it with the frame's scaled delta time; tests and tools may call it directly.
    void Advance(float deltaTime);

    void Update() override;
    void OnBecameVisible() override { _visible = true; }
    void OnBecameInvisible() override { _visible = false; }

private:
    struct Channel {
        Ref<Transform> target;
        Quaternion restRotation;
        Vector3 restPosition;
        bool rotates = false;
        bool moves = false;
        Quaternion outRotation;  ///< last written, for blends that start from the current pose
        Vector3 outPosition;
        Quaternion snapRotation;
        Vector3 snapPosition;
    };

    bool EnsureController();
    void EnsureChannels();
    void BindChannels();
    int StateIndex(std::string_view name, const char* caller) const;
    /// The parameter's index, or -1 (warned) when the controller lacks it or it is of another type.
    int ParameterIndex(std::string_view name, AnimatorController::ParameterType type, const char* caller);
    float StateLength(int state) const;
    void StartState(int state, float normalizedTime);
    void StartCrossFade(int state, float duration, float normalizedOffset);
    bool TryTransitions(const std::vector<AnimatorController::Transition>& transitions, bool skipCurrent);
    void WritePose();
    void SampleState(int state, float time, size_t channel, Quaternion& rotation, Vector3& position) const;

    std::shared_ptr<const AnimatorController> _bound;  ///< the controller the run-time state belongs to
    std::vector<float> _parameters;                    ///< one per controller parameter; flags are 0 or 1
    int _current = -1;
    float _currentTime = 0;  ///< s of state time
    int _next = -1;
    float _nextTime = 0;
    float _fadeElapsed = 0;
    float _fadeDuration = 0;
    bool _fromSnapshot = false;
    bool _visible = true;

    bool _channelsBound = false;
    std::vector<Channel> _channels;
    std::vector<int> _trackOf;  ///< [state * channel count + channel]: track index in the state's clip, -1 = rest
    std::array<Ref<Transform>, kHumanBoneCount> _bones;
    bool _bonesBound = false;
};

} // namespace engine
