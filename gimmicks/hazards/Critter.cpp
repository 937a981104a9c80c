/*
 * Waits, polling once per frame, for a ragdoll to be killed, then releases the ghost and tints the
 * body's materials grey. The ghost runs its own routine on the physics step: it climbs and fades,
 * then hides its object.
 */
#include "gimmicks/hazards/Critter.h"

#include <algorithm>

#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/ActiveRagdoll.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(CritterGhost) { type.Field("_image", &CritterGhost::_image); }

REFLECT_COMPONENT(Critter) {
    type.Field("_ragdoll", &Critter::_ragdoll).Field("_renderer", &Critter::_renderer).Field("_ghost", &Critter::_ghost);
}

namespace {
constexpr engine::Color kDeadGrey{0.9f, 0.9f, 0.9f, 1};

// Drops a routine as soon as it reports its end, so a finished one is not stepped again.
void Step(std::unique_ptr<ManualCoroutine>& routine) {
    if (routine && !routine->MoveNext()) routine.reset();
}
}  // namespace

void CritterGhost::OnDead() {
    if (!_image) GimmickUtil::LogMissing(*this, "CritterGhost", "_image");
    gameObject().SetActive(true);
    _rising = std::make_unique<ManualCoroutine>(CoRise(), false);
}

void CritterGhost::FixedUpdate() { Step(_rising); }

engine::Routine CritterGhost::CoRise() {
    float elapsed = 0;
    for (;;) {
        const float step = engine::Time::fixedDeltaTime;
        elapsed += step;
        if (_image) {
            engine::Color color = _image->color;
            // Fades linearly: alpha is 0.25 after half a second and 0 at one second, since the min
            // stops it going negative.
            color.a = kStartAlpha * (1 - std::min(elapsed, kShowSeconds));
            _image->color = color;
            _image->transform().Translate(engine::Vector3::up * step, engine::Transform::Space::World);
        }
        // Timed apart from the image, so the object is hidden on schedule even when no image is
        // set.
        if (elapsed >= kShowSeconds) {
            gameObject().SetActive(false);
            co_return;
        }
        co_yield nullptr;
    }
}

void Critter::Start() {
    if (!_renderer) GimmickUtil::LogMissing(*this, "Critter", "_renderer");
    // Without a ragdoll there is no death to wait for, so no routine is made and Update does
    // nothing.
    if (!_ragdoll) {
        GimmickUtil::LogMissing(*this, "Critter", "_ragdoll");
        return;
    }
    _watching = std::make_unique<ManualCoroutine>(CoWaitForDeath());
}

void Critter::Update() { Step(_watching); }

engine::Routine Critter::CoWaitForDeath() {
    while (_ragdoll && !_ragdoll->killed) co_yield nullptr;
    // The wait also ends when the ragdoll reference becomes empty; that is not a death, so no
    // ghost and no grey.
    if (!_ragdoll) co_return;
    if (_ghost) _ghost->OnDead();
    if (_renderer)
        for (engine::Material* material : _renderer->materials()) material->SetColor(kDeadGrey);
}
