#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/SceneService.h"
#include "engine/tween/TweenData.h"

namespace engine {

class Object;
class Scene;

/// The scene's tween engine: it owns every tween and sequence of its scene in reusable slots and
/// advances them at the frame points their update type names. Per frame it allocates nothing:
/// slots, curves and shake points are made when a tween is created or starts. A killed slot is
/// recycled at the next update, so a stale handle never reaches a new tween.
class TweenManager final : public SceneService {
public:
    explicit TweenManager(Scene& scene);
    ~TweenManager() override;

    /// The manager whose serial is `serial`, or null once its scene is gone.
    static TweenManager* FromSerial(uint32_t serial);
    uint32_t serial() const { return _serial; }
    Scene& scene() const { return _scene; }

    /// A fresh slot of `kind`; the caller fills it before the next update.
    TweenId Create(TweenData::Kind kind);
    /// The live tween of `id`, or null when it was killed or its slot reused.
    TweenData* Find(TweenId id);

    /// Ends a tween (and the children of a sequence). With `complete`, it first jumps to its end
    /// and runs its completion callback.
    void Kill(TweenId id, bool complete = false);
    /// Jumps to the end and completes (killing it unless auto-kill is off).
    void Complete(TweenId id);
    /// Moves a tween to `seconds` since its creation (delay included), applying its value.
    void Goto(TweenId id, float seconds);
    /// Kills every tween whose target is `target`; the number killed.
    int KillTarget(const Object& target, bool complete = false);
    /// Live tweens of `target`.
    int CountTarget(const Object& target) const;
    /// Kills every tween of the scene.
    void KillAll();
    /// Tweens alive, sequence children included.
    int liveCount() const { return _liveCount; }

    /// Advances the tweens of UpdateType::Manual by `dt` (or `unscaledDt` when they ignore the
    /// time scale) seconds.
    void ManualUpdate(float dt, float unscaledDt);

    // Frame hooks: before the physics world (negative order) so body moves act in the same step.
    int serviceOrder() const override { return -100; }
    void FixedStep(float dt) override;
    void PostUpdate() override;
    void PostLateUpdate() override;

private:
    void Advance(UpdateType type, float dt, float unscaledDt);
    /// Puts tween `d` at `seconds` since creation; false once it is gone (killed by a callback).
    bool GotoTime(TweenData* d, TweenId id, float seconds);
    bool StartTween(TweenData* d, TweenId id);
    /// Applies the value of pass `loop` at `position` seconds into the pass; false if it is gone.
    bool Apply(TweenData* d, TweenId id, int loop, float position);
    bool ApplySequence(TweenData* d, TweenId id, float from, float to);
    /// Runs a callback of tween `id` (if set); false when the callback killed it.
    bool RunCallback(const std::function<void()>& callback, TweenId id);
    void Recycle();
    TweenId IdOf(uint32_t index) const { return {index, _slots[index]->generation}; }

    Scene& _scene;
    uint32_t _serial;
    std::vector<std::unique_ptr<TweenData>> _slots;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _dead;   ///< killed since the last recycle
    int _liveCount = 0;
};

} // namespace engine
