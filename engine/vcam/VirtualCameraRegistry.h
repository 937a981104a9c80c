#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"

namespace engine {

class Scene;
class VirtualCamera;

/// The enabled virtual cameras of a scene, so that a brain finds the live one without a search.
class VirtualCameraRegistry : public SceneService {
public:
    explicit VirtualCameraRegistry(Scene&) {}
    void Add(VirtualCamera& camera);
    void Remove(const VirtualCamera& camera);
    /// The highest priority enabled camera, the latest enabled among equals; null when none.
    VirtualCamera* Live() const;

private:
    struct Entry {
        Ref<VirtualCamera> camera;
        uint64_t enabledOrder;
    };
    std::vector<Entry> _cameras;
    uint64_t _nextOrder = 1;
};

} // namespace engine
