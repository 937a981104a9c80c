// Harnesses of the asset loaders: whatever a modder or a broken download puts in assets/.
#include <string>

#include "FuzzTargets.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/reflect/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/flow/MainManager.h"

FUZZ_TARGET(level_table) {
    MainManager::ParseLevelTable(std::string(FuzzText(data, size)));
    return 0;
}

FUZZ_TARGET(template) {
    engine::Template::Parse(FuzzText(data, size), "Fuzz/Template", "fuzz/Template.json");
    return 0;
}

FUZZ_TARGET(mesh) {
    std::string error;
    engine::Mesh::Parse(FuzzText(data, size), "Fuzz", "fuzz/Fuzz.mesh", &error);
    return 0;
}

FUZZ_TARGET(material) {
    std::string error;
    engine::Material::Parse(FuzzText(data, size), "Fuzz", "fuzz/Fuzz.mat", &error);
    return 0;
}

FUZZ_TARGET(animation) {
    engine::AnimationClip::Parse(FuzzText(data, size), "Fuzz/Clip", "fuzz/Clip.json");
    return 0;
}

FUZZ_TARGET(animator) {
    engine::AnimatorController::Parse(FuzzText(data, size), "Fuzz/Controller", "fuzz/Controller.json");
    return 0;
}
