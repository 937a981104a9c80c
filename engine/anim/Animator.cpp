/*
 * Plays a controller's states on a hierarchy of transforms. Update calls Advance, which adopts the
 * assigned controller, moves the state clocks and a running fade on, tries transitions, and has
 * WritePose sample the clips into the targets. Play and CrossFade change the same _current, _next
 * and fade fields on request. Targets are held as channels, bound when first needed, and _trackOf
 * maps a state and channel to a clip track. EnsureController must run before code that relies on
 * _current or _parameters matching the assigned controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(Animator) {
    type.Field("controller", &Animator::controller)
        .Field("avatar", &Animator::avatar)
        .Field("speed", &Animator::speed)
        .Field("cullingMode", &Animator::cullingMode)
        .Field("applyRootMotion", &Animator::applyRootMotion);
}

namespace {
// The name getters return references, so the empty result needs an object that outlives the call.
const std::string kNoName;
using ParameterType = AnimatorController::ParameterType;
} // namespace

// ---- rig ----

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    int index = int(bone);
    if (index < 0 || index >= kHumanBoneCount) return nullptr;
    // The first lookup resolves the whole skeleton at once, and later calls read the cache until
    // Rebind clears the flag.
    if (!_bonesBound) {
        _bonesBound = true;
        for (int i = 0; i < kHumanBoneCount; ++i) _bones[size_t(i)] = avatar.Resolve(transform(), HumanBodyBones(i));
    }
    Ref<Transform>& cached = _bones[size_t(index)];
    // Bones created after the first lookup (a rig being built) are found on the next one.
    if (!cached) cached = avatar.Resolve(transform(), bone);
    return cached.get();
}

// For use after the hierarchy or avatar has changed. Channels are rebuilt at once only if they
// were bound before; otherwise the first pose binds them. BindChannels keeps the rest pose of
// targets it already knew.
void Animator::Rebind() {
    _bonesBound = false;
    if (_channelsBound) BindChannels();
}

// ---- controller and states ----

bool Animator::EnsureController() {
    // Assigning another controller takes effect here, at the next call that needs it. Parameters,
    // clocks and any fade start over, but _channels is left in place because BindChannels takes
    // the rest poses from it.
    if (controller != _bound) {
        _bound = controller;
        _parameters.clear();
        _current = _next = -1;
        _currentTime = _nextTime = 0;
        _fromSnapshot = false;
        _channelsBound = false;
        if (_bound) {
            // _parameters runs parallel to the controller's parameter list and stores every type
            // as a float. A trigger starts unset whatever its default value says.
            for (const auto& p : _bound->parameters) _parameters.push_back(p.type == ParameterType::Trigger ? 0.0f : p.defaultValue);
            // An out-of-range default is pulled to the nearest state: 5 with three states gives 2.
            // With no states _current stays -1 and the function returns false.
            if (!_bound->states.empty()) _current = std::clamp(_bound->defaultState, 0, int(_bound->states.size()) - 1);
        }
    }
    return _current >= 0;
}

int Animator::StateIndex(std::string_view name, const char* caller) const {
    int index = _bound ? _bound->FindState(name) : -1;
    if (index < 0)
        Log::Warning(std::string("[Animator.") + caller + "] " + gameObject().name + " has no state \"" + std::string(name) + "\"");
    return index;
}

float Animator::StateLength(int state) const {
    const auto& clip = _bound->states[size_t(state)].clip;
    // A state without a clip lasts one second, so exit times still mean something.
    return clip ? clip->length : 1.0f;
}

// Reads controller rather than _bound, so it answers correctly even before a newly assigned
// controller has been adopted, and it logs nothing on a miss.
bool Animator::HasState(std::string_view stateName) const { return controller && controller->FindState(stateName) >= 0; }

// Cuts straight to the state and abandons a running fade. A normalized time of 0.5 on a 2 s clip
// starts at 1 s.
void Animator::StartState(int state, float normalizedTime) {
    _current = state;
    _currentTime = normalizedTime * StateLength(state);
    _next = -1;
    _fromSnapshot = false;
}

void Animator::StartCrossFade(int state, float duration, float normalizedOffset) {
    // Turning a zero duration into a cut also guarantees that _fadeDuration is above 0 whenever
    // _next is set, which transitionWeight relies on for its division.
    if (duration <= 0) { StartState(state, normalizedOffset); return; }
    // Asking again for the state already being faded to leaves that fade running, so repeated
    // calls do not restart it.
    if (_next == state) return;
    // Interrupting a fade, or fading a state into itself, blends from the last computed pose
    // frozen in the snap fields. If A to B is 40% done when C is requested, that 40% blend becomes
    // the start pose, B becomes current and C next, so the pose does not jump.
    if (_next >= 0 || state == _current) {
        // The snapshot copies the out fields, so the channels must exist first. Freshly bound ones
        // hold the rest pose, or their earlier output.
        EnsureChannels();
        for (Channel& c : _channels) {
            c.snapRotation = c.outRotation;
            c.snapPosition = c.outPosition;
        }
        _fromSnapshot = true;
        // The state being left is the one that was being blended into, if any.
        if (_next >= 0) {
            _current = _next;
            _currentTime = _nextTime;
        }
    } else {
        _fromSnapshot = false;
    }
    _next = state;
    _nextTime = normalizedOffset * StateLength(state);
    _fadeElapsed = 0;
    _fadeDuration = duration;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    // With no state to play, StateIndex is called only for its warning.
    if (!EnsureController()) { StateIndex(stateName, "Play"); return; }
    int state = StateIndex(stateName, "Play");
    if (state >= 0) StartState(state, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, float normalizedTimeOffset) {
    if (!EnsureController()) { StateIndex(stateName, "CrossFade"); return; }
    int state = StateIndex(stateName, "CrossFade");
    if (state >= 0) StartCrossFade(state, durationSeconds, normalizedTimeOffset);
}

const std::string& Animator::currentStateName() const {
    return _bound && _current >= 0 ? _bound->states[size_t(_current)].name : kNoName;
}

// Not wrapped: 3 s into a 2 s looping clip gives 1.5, so the value also tells how many loops have
// passed.
float Animator::normalizedTime() const {
    return _bound && _current >= 0 ? _currentTime / StateLength(_current) : 0.0f;
}

const std::string& Animator::nextStateName() const {
    return _bound && _next >= 0 ? _bound->states[size_t(_next)].name : kNoName;
}

float Animator::transitionWeight() const {
    return _next >= 0 ? std::clamp(_fadeElapsed / _fadeDuration, 0.0f, 1.0f) : 0.0f;
}

// ---- parameters ----

int Animator::ParameterIndex(std::string_view name, ParameterType type, const char* caller) {
    // Adopts a new controller first, so parameters can be set before the first Update. The result
    // is ignored because a controller without states can still have parameters.
    EnsureController();
    int index = _bound ? _bound->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning(std::string("[Animator.") + caller + "] " + gameObject().name + " has no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    // Types are not converted: SetFloat on an Int parameter logs a warning and changes nothing.
    if (_bound->parameters[size_t(index)].type != type) {
        Log::Warning(std::string("[Animator.") + caller + "] parameter \"" + std::string(name) + "\" of " + gameObject().name +
                     " is of another type");
        return -1;
    }
    return index;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, ParameterType::Trigger, "SetTrigger"); i >= 0) _parameters[size_t(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, ParameterType::Trigger, "ResetTrigger"); i >= 0) _parameters[size_t(i)] = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(name, ParameterType::Bool, "SetBool"); i >= 0) _parameters[size_t(i)] = value ? 1.0f : 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParameterIndex(name, ParameterType::Float, "SetFloat"); i >= 0) _parameters[size_t(i)] = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = ParameterIndex(name, ParameterType::Int, "SetInteger"); i >= 0) _parameters[size_t(i)] = float(value);
}
bool Animator::GetBool(std::string_view name) {
    int i = ParameterIndex(name, ParameterType::Bool, "GetBool");
    return i >= 0 && size_t(i) < _parameters.size() && _parameters[size_t(i)] != 0;
}
float Animator::GetFloat(std::string_view name) {
    int i = ParameterIndex(name, ParameterType::Float, "GetFloat");
    return i >= 0 && size_t(i) < _parameters.size() ? _parameters[size_t(i)] : 0.0f;
}
int Animator::GetInteger(std::string_view name) {
    int i = ParameterIndex(name, ParameterType::Int, "GetInteger");
    // Integers are stored as floats, so the value is rounded to the nearest rather than truncated.
    return i >= 0 && size_t(i) < _parameters.size() ? int(std::lround(_parameters[size_t(i)])) : 0;
}

// ---- stepping ----

bool Animator::TryTransitions(const std::vector<AnimatorController::Transition>& transitions, bool skipCurrent) {
    using Mode = AnimatorController::Condition::Mode;
    // The first transition in list order that passes wins. Its conditions must all hold, and one
    // with neither an exit time nor conditions passes at once.
    float normalized = normalizedTime();
    for (const auto& t : transitions) {
        // Set for any-state transitions, so that one whose condition stays true does not restart
        // its own destination over and over.
        if (skipCurrent && t.destination == _current) continue;
        // Since normalized time is not wrapped, an exit time of 0.9 still counts as reached in
        // later loops of a clip playing forwards.
        if (t.hasExitTime && normalized < t.exitTime) continue;
        bool pass = true;
        for (const auto& c : t.conditions) {
            float value = _parameters[size_t(c.parameter)];
            switch (c.mode) {
                case Mode::If: pass = value != 0; break;
                case Mode::IfNot: pass = value == 0; break;
                case Mode::Greater: pass = value > c.threshold; break;
                case Mode::Less: pass = value < c.threshold; break;
                // Both sides are rounded to whole numbers, so a value of 2 equals a threshold of
                // 2.4.
                case Mode::Equals: pass = std::lround(value) == std::lround(c.threshold); break;
                case Mode::NotEqual: pass = std::lround(value) != std::lround(c.threshold); break;
            }
            if (!pass) break;
        }
        if (!pass) continue;
        // Triggers are used up only once the whole transition has passed. One tested by a
        // transition that failed on another condition stays set for later attempts.
        for (const auto& c : t.conditions)
            if (_bound->parameters[size_t(c.parameter)].type == ParameterType::Trigger) _parameters[size_t(c.parameter)] = 0;
        StartCrossFade(t.destination, t.duration, t.offset);
        return true;
    }
    return false;
}

void Animator::Update() { Advance(Time::deltaTime); }

void Animator::Advance(float deltaTime) {
    if (!EnsureController()) return;
    // An unseen animator under CullCompletely stands still. Under the remaining mode its clocks
    // and transitions go on, and only the pose is skipped further down.
    bool seen = _visible || cullingMode == CullingMode::AlwaysAnimate;
    if (!seen && cullingMode == CullingMode::CullCompletely) return;

    float step = deltaTime * speed;
    _currentTime += step * _bound->states[size_t(_current)].speed;
    if (_next >= 0) {
        _nextTime += step * _bound->states[size_t(_next)].speed;
        // The absolute value lets a fade finish when speed is negative: a step of -0.1 runs the
        // clips backwards but still moves the fade on by 0.1. State speeds do not affect the fade.
        _fadeElapsed += std::abs(step);
        // The incoming state keeps its clock as it becomes current, so its motion carries on
        // without a jump.
        if (_fadeElapsed >= _fadeDuration) {
            _current = _next;
            _currentTime = _nextTime;
            _next = -1;
            _fromSnapshot = false;
        }
    }
    // Transitions are tried only while no fade runs, which includes the step in which one has just
    // ended. Any-state transitions come first, and the state's own are tried only if none of those
    // was taken.
    if (_next < 0 && !TryTransitions(_bound->anyStateTransitions, true))
        TryTransitions(_bound->states[size_t(_current)].transitions, false);

    if (!seen) return;
    EnsureChannels();
    WritePose();
}

void Animator::EnsureChannels() {
    if (!_channelsBound) BindChannels();
}

// Builds one channel for each distinct transform that the controller's clips reach, then the table
// from state and channel to track. Tracks in different states that move the same bone share its
// channel.
void Animator::BindChannels() {
    _channelsBound = true;
    // The old channels are kept for their rest poses. A transform already animated holds a posed
    // value, and reading it again as the rest pose would add the offsets on top of it.
    std::vector<Channel> previous = std::move(_channels);
    _channels.clear();
    struct Use { size_t state, channel; int track; };
    std::vector<Use> uses;
    const auto& states = _bound->states;
    for (size_t s = 0; s < states.size(); ++s) {
        const auto& clip = states[s].clip;
        if (!clip) continue;
        for (size_t k = 0; k < clip->tracks.size(); ++k) {
            const auto& track = clip->tracks[k];
            // Bones the rig or hierarchy lacks (fingers on a mannequin) are skipped quietly.
            Transform* target = track.bone != HumanBodyBones::LastBone ? GetBoneTransform(track.bone)
                                                                      : FindBoneTransform(transform(), track.path);
            if (!target) continue;
            auto found = std::find_if(_channels.begin(), _channels.end(), [&](const Channel& c) { return c.target.get() == target; });
            if (found == _channels.end()) {
                Channel c;
                c.target = target;
                auto old = std::find_if(previous.begin(), previous.end(), [&](const Channel& p) { return p.target.get() == target; });
                c.restRotation = old != previous.end() ? old->restRotation : target->localRotation();
                c.restPosition = old != previous.end() ? old->restPosition : target->localPosition();
                c.outRotation = c.snapRotation = old != previous.end() ? old->outRotation : c.restRotation;
                c.outPosition = c.snapPosition = old != previous.end() ? old->outPosition : c.restPosition;
                _channels.push_back(c);
                // push_back may move the storage, so the iterator is taken anew.
                found = _channels.end() - 1;
            }
            // The flags combine over all states. A bone rotated in one state is therefore also
            // written in the others, where it returns to rest.
            found->rotates = found->rotates || !track.rotations.empty();
            found->moves = found->moves || !track.positions.empty();
            // The table's row width is the final channel count, so entries wait in uses until the
            // loops are done.
            uses.push_back({s, size_t(found - _channels.begin()), int(k)});
        }
    }
    // One row per state, with -1 for no track. With 5 channels, state 2 and channel 3 share index
    // 2 * 5 + 3 = 13.
    _trackOf.assign(states.size() * _channels.size(), -1);
    for (const Use& u : uses) _trackOf[u.state * _channels.size() + u.channel] = u.track;
}

void Animator::SampleState(int state, float time, size_t channel, Quaternion& rotation, Vector3& position) const {
    const Channel& c = _channels[channel];
    int track = _trackOf[size_t(state) * _channels.size() + channel];
    // Covers states without a clip too, as their rows hold only -1, so the clip is dereferenced
    // below only where one exists.
    if (track < 0) {
        rotation = c.restRotation;
        position = c.restPosition;
        return;
    }
    const AnimationClip& clip = *_bound->states[size_t(state)].clip;
    const auto& t = clip.tracks[size_t(track)];
    // State clocks run on without limit, and the mapping to clip time happens only here.
    float clipTime = clip.WrapTime(time);
    rotation = clip.SampleRotation(t, clipTime) * c.restRotation;
    position = c.restPosition + clip.SamplePosition(t, clipTime);
}

void Animator::WritePose() {
    float weight = transitionWeight();
    for (size_t i = 0; i < _channels.size(); ++i) {
        Channel& c = _channels[i];
        Quaternion rotation;
        Vector3 position;
        // The frozen pose stands in for the current state until the fade ends; _current then
        // serves only for its name and clock.
        if (_fromSnapshot) {
            rotation = c.snapRotation;
            position = c.snapPosition;
        } else {
            SampleState(_current, _currentTime, i, rotation, position);
        }
        if (_next >= 0) {
            Quaternion nextRotation;
            Vector3 nextPosition;
            SampleState(_next, _nextTime, i, nextRotation, nextPosition);
            rotation = Quaternion::Slerp(rotation, nextRotation, weight);
            position = Vector3::Lerp(position, nextPosition, weight);
        }
        // Stored before the target is checked, as these values are the start pose if the next fade
        // needs a snapshot.
        c.outRotation = rotation;
        c.outPosition = position;
        Transform* target = c.target.get();
        if (!target) continue;
        // Only what some track drives is written, so a bone with rotation keys alone keeps a
        // position set by other code.
        if (c.rotates && c.moves) target->SetLocalPositionAndRotation(position, rotation);
        else if (c.rotates) target->SetLocalRotation(rotation);
        else if (c.moves) target->SetLocalPosition(position);
    }
}

} // namespace engine
