/*
 * Copies four source materials in Awake and gives the copies to the body and eye renderers. The
 * body mesh needs one material per slot, so its list repeats the same two copies, body and joint,
 * across all slots. The eye mesh takes black, then white. The copies are also kept in one list for
 * other code to reach.
 */
#include "game/player/RagdollMaterialReplacer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

REFLECT_COMPONENT(RagdollMaterialReplacer) {
    type.Field("_ragdollSkinnedMeshRenderer", &RagdollMaterialReplacer::_ragdollSkinnedMeshRenderer)
        .Field("_eyeSkinnedMeshRenderer", &RagdollMaterialReplacer::_eyeSkinnedMeshRenderer)
        .Field("_srcBodyMaterial", &RagdollMaterialReplacer::_srcBodyMaterial)
        .Field("_srcJointMaterial", &RagdollMaterialReplacer::_srcJointMaterial)
        .Field("_srcEyeBlackMaterial", &RagdollMaterialReplacer::_srcEyeBlackMaterial)
        .Field("_srcEyeWhiteMaterial", &RagdollMaterialReplacer::_srcEyeWhiteMaterial);
}

namespace {

// A missing source logs the field's name and yields null. Awake carries on, so that null takes its
// usual place in the lists and the order of the others holds.
std::shared_ptr<engine::Material> CopyOf(const std::shared_ptr<const engine::Material>& source, const char* field) {
    if (!source) {
        engine::Log::Error(std::string("[RagdollMaterialReplacer.Awake] ") + field + " is not set");
        return nullptr;
    }
    return std::make_shared<engine::Material>(*source);
}

}  // namespace

void RagdollMaterialReplacer::Awake() {
    _bodyMaterial = CopyOf(_srcBodyMaterial, "_srcBodyMaterial");
    _jointMaterial = CopyOf(_srcJointMaterial, "_srcJointMaterial");
    _allMaterials = {_bodyMaterial, _jointMaterial};

    // This list grows by push_back, so it must start empty to end with exactly MATERIAL_COUNT
    // entries.
    _ragdollMaterials.clear();
    for (int slot = 0; slot < MATERIAL_COUNT; ++slot) {
        // Slots 0, 1, 17 and 19 to 28 are in the index list and get the joint copy; slot 18, for
        // one, gets the body copy.
        const bool joint = std::find(kJointMaterialIndices.begin(), kJointMaterialIndices.end(), slot) != kJointMaterialIndices.end();
        _ragdollMaterials.push_back(joint ? _jointMaterial : _bodyMaterial);
    }

    _eyeBlackMaterial = CopyOf(_srcEyeBlackMaterial, "_srcEyeBlackMaterial");
    _eyeWhiteMaterial = CopyOf(_srcEyeWhiteMaterial, "_srcEyeWhiteMaterial");
    _eyeMaterials = {_eyeBlackMaterial, _eyeWhiteMaterial};
    _allMaterials.push_back(_eyeBlackMaterial);
    _allMaterials.push_back(_eyeWhiteMaterial);

    if (_ragdollSkinnedMeshRenderer) _ragdollSkinnedMeshRenderer->SetSharedMaterials(_ragdollMaterials);
    if (_eyeSkinnedMeshRenderer) _eyeSkinnedMeshRenderer->SetSharedMaterials(_eyeMaterials);
    _skinnedMeshRenderers = {_ragdollSkinnedMeshRenderer, _eyeSkinnedMeshRenderer};
}
