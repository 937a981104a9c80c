#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
}  // namespace engine

/// Gives a character private copies of its body, joint and eye materials when it is created, so
/// that effects that change them (the broken look, blinking) touch this character only.
class RagdollMaterialReplacer : public engine::Component {
public:
    /// Slots of the body mesh that show joints; every other slot shows the body.
    static constexpr std::array<int, 13> kJointMaterialIndices = {0, 1, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    /// Material slots of the body mesh.
    static constexpr int MATERIAL_COUNT = 29;

    // ---- set in the template ----
    engine::Ref<engine::SkinnedMeshRenderer> _ragdollSkinnedMeshRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> _eyeSkinnedMeshRenderer;
    std::shared_ptr<const engine::Material> _srcBodyMaterial;
    std::shared_ptr<const engine::Material> _srcJointMaterial;
    std::shared_ptr<const engine::Material> _srcEyeBlackMaterial;
    std::shared_ptr<const engine::Material> _srcEyeWhiteMaterial;

    /// The four private copies: body, joint, eye black, eye white.
    const std::vector<std::shared_ptr<engine::Material>>& AllMaterials() const { return _allMaterials; }
    /// The body mesh, then the eye mesh.
    const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& SkinnedMeshRenderers() const { return _skinnedMeshRenderers; }

    void Awake() override;

private:
    std::shared_ptr<engine::Material> _bodyMaterial;
    std::shared_ptr<engine::Material> _jointMaterial;
    std::shared_ptr<engine::Material> _eyeBlackMaterial;
    std::shared_ptr<engine::Material> _eyeWhiteMaterial;
    std::vector<std::shared_ptr<const engine::Material>> _ragdollMaterials;
    std::vector<std::shared_ptr<const engine::Material>> _eyeMaterials;
    std::vector<std::shared_ptr<engine::Material>> _allMaterials;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> _skinnedMeshRenderers;
};
