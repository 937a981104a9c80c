/*
 * Forwards component calls to the owning GameObject, its Scene or the scene's scheduler; the
 * enabled flag is the only state changed directly here. Nearly everything goes through the owner
 * pointer, which GameObject sets when it takes the component, so these calls must not be made from
 * a component's constructor.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
Scene& Component::scene() const { return _gameObject->scene(); }
const std::string& Component::name() const { return _gameObject->name; }
const std::string& Component::tag() const { return _gameObject->tag; }
bool Component::CompareTag(std::string_view tag) const { return _gameObject->tag == tag; }

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    // Setting the current value again returns early, so the scene is not asked to activate or
    // deactivate twice.
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Under an inactive object only the flag changes; GameObject hands its components to the scene
    // when it becomes active.
    if (!_gameObject->activeInHierarchy()) return;
    if (enabled) scene().ActivateComponent(this);
    else scene().DeactivateComponent(this);
}

int Component::StartCoroutine(Routine routine) { return scene().scheduler().Start(this, std::move(routine)); }
void Component::StopCoroutine(int handle) { scene().scheduler().Stop(handle); }
void Component::StopAllCoroutines() { scene().scheduler().StopAll(this); }
// The last argument is the repeat rate; -1 stands for a single call.
void Component::Invoke(std::string_view methodName, float delay) { scene().scheduler().Invoke(this, methodName, delay, -1); }
void Component::InvokeRepeating(std::string_view methodName, float delay, float repeatRate) {
    scene().scheduler().Invoke(this, methodName, delay, repeatRate);
}
void Component::CancelInvoke() { scene().scheduler().CancelInvoke(this, {}); }
void Component::CancelInvoke(std::string_view methodName) { scene().scheduler().CancelInvoke(this, methodName); }
bool Component::IsInvoking(std::string_view methodName) const { return _gameObject->scene().scheduler().IsInvoking(this, methodName); }

void Component::RequestDestroy(float delay) { scene().RequestDestroy(this, delay); }
void Component::DestroyNow() { scene().DestroyComponentNow(this); }

} // namespace engine
