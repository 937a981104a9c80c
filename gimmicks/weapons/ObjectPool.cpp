/*
 * Lends out copies of templates and takes them back by switching them off. No separate free list
 * exists: a copy's active state alone tells whether it is in use.
 */
#include "gimmicks/weapons/ObjectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(ObjectPool) {}

engine::GameObject* ObjectPool::GetGameObject(engine::GameObject* prefab, engine::Vector3 position, engine::Quaternion rotation) {
    if (!prefab) {
        engine::Log::Error("[ObjectPool.GetGameObject] no template given on " + gameObject().name);
        return nullptr;
    }
    // The first request for a template creates its empty list here.
    auto& list = pooledGameObjects[int32_t(prefab->instanceId().index)];
    for (auto& pooled : list) {
        engine::GameObject* object = pooled;
        // Null entries, left by copies destroyed elsewhere, are skipped but stay listed.
        if (!object || object->activeInHierarchy()) continue;
        object->transform().SetPositionAndRotation(position, rotation);
        object->SetActive(true);
        return object;
    }
    engine::GameObject* copy = engine::Instantiate(*prefab, &transform());
    if (!copy) return nullptr;
    copy->transform().SetPositionAndRotation(position, rotation);
    copy->SetActive(true);
    // Listed once, when made; release leaves the list alone.
    list.emplace_back(copy);
    return copy;
}

void ObjectPool::ReleaseGameObject(engine::GameObject* go) {
    if (go) go->SetActive(false);
}
