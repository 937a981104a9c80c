#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
}

/// Keeps copies of templates for reuse: a released copy is deactivated and handed out again
/// before a new one is made. The pool grows to the largest number of copies in use at once and
/// never destroys them while it lives.
class ObjectPool : public engine::Component {
public:
    /// Copies by the instance id (slot index) of the object they were made from.
    std::map<int32_t, std::vector<engine::Ref<engine::GameObject>>> pooledGameObjects;

    /// An active copy of `prefab` at `position` and `rotation`: the first inactive one in the
    /// list, or a new one under the pool. Null (with an error) when `prefab` is null.
    engine::GameObject* GetGameObject(engine::GameObject* prefab, engine::Vector3 position, engine::Quaternion rotation);
    /// Deactivates `go`; it stays in its list for reuse.
    void ReleaseGameObject(engine::GameObject* go);
};
