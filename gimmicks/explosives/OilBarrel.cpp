/*
 * Turns an intact barrel into a burst one, once. A contact with a burning object, or a direct
 * call, leads to Explode, which sets _isExploded, swaps the meshes and hands the blast around the
 * barrel to Explosion::ExplodeAt.
 */
#include "gimmicks/explosives/OilBarrel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "gimmicks/explosives/Explosion.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(OilBarrel) {
    type.Field("radius", &OilBarrel::radius)
        .Field("force", &OilBarrel::force)
        .Field("_meshObject", &OilBarrel::_meshObject)
        .Field("_brokenMeshObject", &OilBarrel::_brokenMeshObject)
        .Field("_fx", &OilBarrel::_fx)
        .Method("Explode", &OilBarrel::Explode);
}

namespace {
// The burning prop belongs to another family; it is known here by its registered name only.
bool IsBurning(const engine::GameObject& object) {
    // While no type is registered under this name, nothing counts as burning and contacts never
    // burst the barrel.
    const engine::ComponentType* bonfire = engine::ComponentRegistry::Find("Bonfire");
    if (!bonfire) return false;
    for (auto& component : object.components())
        if (bonfire->isInstance(component.get())) return true;
    return false;
}
}  // namespace

void OilBarrel::Start() {
    if (_meshObject) _meshObject->SetActive(true);
    if (_brokenMeshObject) _brokenMeshObject->SetActive(false);
    _rigidbody = GetComponent<engine::Rigidbody>();
    if (_fx) _fx->gameObject().SetActive(false);
}

void OilBarrel::OnCollisionEnter(const engine::Collision& collision) {
    // The cheap flag test comes first, so a burst barrel no longer searches the components of what
    // it touches.
    if (_isExploded || !collision.gameObject || !IsBurning(*collision.gameObject)) return;
    Explode();
}

void OilBarrel::Explode() {
    // A barrel bursts once, also when a template binds Explode to every contact.
    if (_isExploded) return;
    // Set before any effect, so a call that comes back here during the blast returns at once.
    _isExploded = true;
    if (_meshObject) _meshObject->SetActive(false);
    if (_brokenMeshObject) _brokenMeshObject->SetActive(true);
    GimmickUtil::PlayEffect(_fx);
    GimmickUtil::PlaySe("explosion_barrel");
    const engine::Vector3 centre = transform().position();
    // The barrel's own body is pushed directly, so its push does not depend on being among the
    // first 50 colliders that ExplodeAt handles.
    if (_rigidbody) _rigidbody->AddExplosionForce(force, centre, radius);
    Explosion::ExplodeAt(centre, radius, force);
}
