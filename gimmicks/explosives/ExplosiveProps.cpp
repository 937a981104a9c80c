/*
 * Runs four small props from physics and frame callbacks. They are independent except for one
 * link: ExplodeOnCollide disables renderers when a ragdoll part hits it, and ObjectsSetter::Update
 * takes a disabled renderer in its list as the sign of a hit. ObjectsSetter fills that list in
 * Awake, CoDrop brings the copies into play one at a time, and index, shared by CoDrop and Update,
 * marks how far into the list the drops have come.
 */
#include "gimmicks/explosives/ExplosiveProps.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/framework/ObjectNames.h"

REFLECT_COMPONENT(DemonCore) {
    type.Field("demonCoreBottom", &DemonCore::demonCoreBottom)
        .Field("_fx", &DemonCore::_fx)
        .Field("_rigidbody_core", &DemonCore::_rigidbody_core)
        .Field("_rigidbody_doll", &DemonCore::_rigidbody_doll)
        .Field("radius", &DemonCore::radius)
        .Field("power", &DemonCore::power);
}
REFLECT_COMPONENT(ExplodeOnCollide) { type.Field("particle", &ExplodeOnCollide::particle); }
REFLECT_COMPONENT(SetBreaksController) {}
REFLECT_COMPONENT(ObjectsSetter) {
    type.Field("objectsAmount", &ObjectsSetter::objectsAmount)
        .Field("setPositionsList", &ObjectsSetter::setPositionsList)
        .Field("setInterval", &ObjectsSetter::setInterval)
        .Field("origin", &ObjectsSetter::origin)
        .Field("objectsParentTransform", &ObjectsSetter::objectsParentTransform)
        .Field("index", &ObjectsSetter::index);
}

void DemonCore::Start() {
    // The effect's object waits inactive; PlayEffect activates it again when the core goes off.
    if (_fx) _fx->gameObject().SetActive(false);
}

void DemonCore::OnTriggerEnter(engine::Collider& other) {
    // The match is by object identity, so another object with the same name sets nothing off, and
    // with demonCoreBottom unset the prop stays inert.
    if (!demonCoreBottom || &other.gameObject() != demonCoreBottom.get()) return;
    GimmickUtil::PlayEffect(_fx);
    GimmickUtil::PlaySe("explosion_core");
    const engine::Vector3 centre = transform().position();
    if (_rigidbody_core) _rigidbody_core->AddExplosionForce(power, centre, radius);
    if (_rigidbody_doll) _rigidbody_doll->AddExplosionForce(power, centre, radius);
}

void ExplodeOnCollide::Awake() {
    _meshRenderers.clear();
    for (auto* renderer : GetComponentsInChildren<engine::MeshRenderer>(true)) _meshRenderers.emplace_back(renderer);
}

void ExplodeOnCollide::OnCollisionEnter(const engine::Collision& collision) {
    // An ActiveRagdollJoint on the touching object marks it as a ragdoll part; contacts with
    // anything else are ignored.
    if (!collision.gameObject || !collision.gameObject->GetComponent<ActiveRagdollJoint>()) return;
    if (particle) particle->Play();
    GimmickUtil::PlaySe("explosion_pop");
    // ObjectsSetter::Update watches this enabled flag, so hiding a dropped object in some other
    // way would leave its hit unnoticed.
    for (auto& renderer : _meshRenderers)
        if (renderer) renderer->SetEnabled(false);
}

void SetBreaksController::Awake() {
    _colliders.clear();
    for (auto* collider : GetComponentsInChildren<engine::Collider>(true)) _colliders.emplace_back(collider);
}

void SetBreaksController::OnCollisionEnter(const engine::Collision&) {
    // A second contact within the 0.1 s starts another set of routines, which only repeat the same
    // switch-off.
    for (auto& collider : _colliders) StartCoroutine(CoDisable(collider));
}

// The Ref is taken by value, so the routine keeps its own across the wait; it is tested afterwards
// because the collider may be gone by then.
engine::Routine SetBreaksController::CoDisable(engine::Ref<engine::Collider> collider) {
    co_yield engine::WaitForSeconds{0.1f};
    if (collider) collider->SetEnabled(false);
}

void ObjectsSetter::Awake() {
    if (!_objectsList.empty()) return;
    if (!origin) {
        GimmickUtil::LogMissing(*this, "ObjectsSetter", "origin");
        return;
    }
    // Entry 0 is the origin itself and the copies follow from 1, which is why index starts at 1 by
    // default.
    _objectsList.emplace_back(origin.get());
    for (int32_t i = 0; i < objectsAmount; ++i) {
        engine::GameObject* copy = engine::Instantiate(origin->gameObject(), objectsParentTransform.get());
        // A failed copy is skipped, so the list may hold fewer than objectsAmount + 1 entries;
        // CoDrop therefore checks the list's size as well.
        if (!copy) continue;
        copy->name = std::string(ObjectNames::kSetBreak);
        copy->SetActive(false);
        _objectsList.emplace_back(copy->GetComponent<engine::MeshRenderer>());
    }
}

void ObjectsSetter::Start() {
    if (setPositionsList.empty() || !setPositionsList.front()) {
        GimmickUtil::LogMissing(*this, "ObjectsSetter", "setPositionsList[0]");
        return;
    }
    StartCoroutine(CoDrop());
}

engine::Routine ObjectsSetter::CoDrop() {
    co_yield engine::WaitForSeconds{setInterval};
    // Tested after the wait, so a hit during the interval still stops the drop. With objectsAmount
    // 5 and index starting at 1, entries 1, 2 and 3 are dropped, and at index 4 the test 4 >= 4
    // ends the chain. A negative index turns into a huge size_t and stops here too, as does the
    // empty list left by a missing origin.
    if (index >= objectsAmount - 1 || isKilledPlayer || size_t(index) >= _objectsList.size()) co_return;
    engine::MeshRenderer* next = _objectsList[size_t(index)];
    engine::GameObject* point = setPositionsList.front();
    if (next && point) {
        engine::GameObject& object = next->gameObject();
        // The copy is moved while still inactive, so it first appears at the drop point.
        object.transform().SetPosition(point->transform().position());
        object.name = std::string(ObjectNames::kSetBreak);
        object.transform().SetParent(objectsParentTransform.get());
        object.SetActive(true);
        GimmickUtil::PlaySe("explosion_drop");
    }
    // The next routine waits setInterval before it reads index, so it sees the increment below. An
    // empty entry is passed over in the same way and still costs one interval.
    StartCoroutine(CoDrop());
    ++index;
}

void ObjectsSetter::Update() {
    if (isKilledPlayer || index <= 0) return;
    // Covers only what is already in play: at index 3 these are entries 0, 1 and 2, the origin and
    // two dropped copies.
    const int32_t scanned = std::min<int32_t>(index, int32_t(_objectsList.size()));
    for (int32_t i = 0; i < scanned; ++i) {
        engine::MeshRenderer* renderer = _objectsList[size_t(i)];
        if (!renderer || renderer->enabled()) continue;
        isKilledPlayer = true;
        // The object that hit stays active while the others scanned are deactivated;
        // isKilledPlayer then ends both this scan and the drops.
        for (int32_t j = 0; j < scanned; ++j)
            if (j != i && _objectsList[size_t(j)]) _objectsList[size_t(j)]->gameObject().SetActive(false);
        return;
    }
}
