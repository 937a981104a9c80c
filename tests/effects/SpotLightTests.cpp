/*
 * Checks that the state of the spot lights and of the ragdoll reaches the materials they affect
 * with each frame. Build makes the scene and activates the manager last; a test may then change a
 * light or the ragdoll, steps single frames and reads the values back from the renderers' own
 * material copies. The lit surfaces get arrays with one entry per light, while a cone or a bulb
 * gets the values of its own light.
 */
#include <gtest/gtest.h>

#include "EffectFixture.h"
#include "effects/SpotLightVisual.h"
#include "effects/SpotLightVisualManager.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/ActiveRagdoll.h"

using namespace engine;

namespace {

/// A manager over two spot lights with cones and bulbs, a ragdoll with a two-slot mesh and two
/// lit props.
class SpotLightTest : public effects_test::EffectFixture {
protected:
    SpotLightVisualManager* manager = nullptr;
    SpotLightVisual* lights[2] = {};
    MeshRenderer* cones[2] = {};
    MeshRenderer* bulbs[2] = {};
    ActiveRagdoll* ragdoll = nullptr;
    SkinnedMeshRenderer* body = nullptr;
    MeshRenderer* props[2] = {};
    // Kept at hand so that a test can check that the shared asset was not written to.
    std::shared_ptr<Material> bodyAsset = Named("Body");

    // Without lights, the entries of lights, cones and bulbs stay null, so only the ragdoll, the
    // body and the props may be used.
    void Build(bool withLights = true) {
        GameObject& character = scene.CreateGameObject("Ragdoll");
        ragdoll = character.AddComponent<ActiveRagdoll>();
        body = scene.CreateGameObject("Mesh", &character.transform()).AddComponent<SkinnedMeshRenderer>();
        body->SetSharedMaterials({bodyAsset, Named("Joint")});
        ragdoll->renderer = body;
        props[0] = &AddRenderer("Wall", "Wall");
        props[1] = &AddRenderer("Floor", "Floor");

        // Inactive until the lights hang below it and the manager has its fields, so that both are
        // there when it is activated.
        GameObject& root = Inactive("SpotLights");
        for (int i = 0; withLights && i < 2; ++i) {
            GameObject& light = scene.CreateGameObject("Spot" + std::to_string(i), &root.transform());
            // Puts the lights at (0, 5, -1) and (2, 5, -1), both turned to shine straight down.
            light.transform().SetPositionAndRotation({float(i) * 2, 5, -1}, Quaternion::Euler(90, 0, 0));
            cones[i] = scene.CreateGameObject("Cone", &light.transform()).AddComponent<MeshRenderer>();
            cones[i]->SetSharedMaterial(Named("Cone"));
            bulbs[i] = scene.CreateGameObject("Bulb", &light.transform()).AddComponent<MeshRenderer>();
            bulbs[i]->SetSharedMaterial(Named("Bulb"));
            lights[i] = light.AddComponent<SpotLightVisual>();
            lights[i]->spotLightConeEffectRenderer = cones[i];
            lights[i]->spotLightSphereRenderer = bulbs[i];
            // 1.5 and 2.5: the different values reveal the order of the entries.
            lights[i]->spotLightIntensity = 1.5f + float(i);
            lights[i]->spotLightMaxDistance = 7;
            lights[i]->coneCos = 0.9f;
            lights[i]->penumbraCos = 0.8f;
        }
        manager = root.AddComponent<SpotLightVisualManager>();
        manager->_ragdoll = ragdoll;
        manager->_targetMeshRenderers = {Ref<Renderer>(props[0]), Ref<Renderer>(props[1])};
        root.SetActive(true);
    }
};

TEST_F(SpotLightTest, EveryFrameWritesTheArraysInListOrderIntoTheRagdollAndTheTargets) {
    Build();
    // Build does not fill this list or the next; the manager has to collect them itself.
    ASSERT_EQ(manager->_spotLightVisuals.size(), 2u);
    ASSERT_EQ(manager->_targetRenderes.size(), 2u);
    Run(0.05f);
    // The body's two slots and the two props make the four materials checked below.
    std::vector<Material*> lit = body->materials();
    lit.push_back(props[0]->material());
    lit.push_back(props[1]->material());
    ASSERT_EQ(lit.size(), 4u);
    for (Material* m : lit) {
        SCOPED_TRACE(m->name);
        auto positions = m->GetVectorArray("_SpotLightPositions");
        ASSERT_EQ(positions.size(), 2u);
        // Entry 1 is the second light, at x = 2; a position is stored with w = 0.
        EXPECT_EQ(positions[1], Vector4(2, 5, -1, 0));
        auto directions = m->GetVectorArray("_SpotLightDirections");
        EXPECT_LT((directions[0] - Vector4(0, -1, 0, 0)).magnitude(), 1e-5f);  // forward turned 90 degrees about x
        EXPECT_EQ(m->GetFloatArray("_SpotLightIntensities"), (std::vector<float>{1.5f, 2.5f}));
        EXPECT_EQ(m->GetFloatArray("_SpotLightConeCoses"), (std::vector<float>{0.9f, 0.9f}));
        EXPECT_EQ(m->GetFloatArray("_SpotLightPenumbraCoses"), (std::vector<float>{0.8f, 0.8f}));
        EXPECT_EQ(m->GetFloatArray("_SpotLightMinDistances"), (std::vector<float>{0, 0}));
        EXPECT_EQ(m->GetFloatArray("_SpotLightMaxDistances"), (std::vector<float>{7, 7}));
        EXPECT_EQ(m->GetVectorArray("_SpotLightColors").size(), 2u);
        EXPECT_EQ(m->GetFloat("_IsDead"), 0);
        EXPECT_EQ(m->GetFloat("_SpotLightCount"), 2);  // the shader's loop stops there
    }
    // The material assets are left alone: each renderer writes into its own copy.
    EXPECT_TRUE(bodyAsset->GetVectorArray("_SpotLightPositions").empty());
}

TEST_F(SpotLightTest, AColourChangedInAFrameReachesConeBulbAndLitMaterialsInThatFrame) {
    Build();
    // A first frame with the old colour, so the check after the second shows that changed values
    // are written again.
    Run(0.05f);
    lights[1]->spotLightColor = Color(1, 0, 0, 1);
    Run(0.05f);
    const Vector4 red(1, 0, 0, 1);
    EXPECT_EQ(cones[1]->material()->GetColor("_SpotLightColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(bulbs[1]->material()->GetColor("_SpotLightColor"), Color(1, 0, 0, 1));
    // The other light stays white, so one light's colour does not spill onto its neighbour's cone.
    EXPECT_EQ(cones[0]->material()->GetColor("_SpotLightColor"), Color(1, 1, 1, 1));
    EXPECT_EQ(props[0]->material()->GetVectorArray("_SpotLightColors")[1], red);
    // The second slot has to follow too, not just the first.
    EXPECT_EQ(body->materials()[1]->GetVectorArray("_SpotLightColors")[1], red);
    // The cone carries the light's own values.
    Material& cone = *cones[1]->material();
    EXPECT_EQ(cone.GetVector("_SpotLightPosition"), Vector4(2, 5, -1, 0));
    EXPECT_FLOAT_EQ(cone.GetFloat("_SpotLightIntensity"), 2.5f);
    EXPECT_FLOAT_EQ(cone.GetFloat("_SpotLightConeCos"), 0.9f);
    EXPECT_FLOAT_EQ(cone.GetFloat("_SpotLightPenumbraCos"), 0.8f);
    EXPECT_FLOAT_EQ(cone.GetFloat("_SpotLightMaxDistance"), 7);
}

TEST_F(SpotLightTest, TheDeadLookFollowsTheRagdollWithinAFrame) {
    Build();
    Run(0.05f);
    ragdoll->killed = true;
    Run(0.05f);
    EXPECT_EQ(body->materials()[0]->GetFloat("_IsDead"), 1);
    EXPECT_EQ(props[1]->material()->GetFloat("_IsDead"), 1);
    ragdoll->killed = false;  // revived
    // Back to 0 within one frame: the flag follows the current state and does not stick.
    Run(0.05f);
    EXPECT_EQ(props[1]->material()->GetFloat("_IsDead"), 0);
}

TEST_F(SpotLightTest, NoSpotLightsWritesEmptyArraysAndStillTheDeadFlag) {
    Build(false);
    ragdoll->killed = true;
    Run(0.05f);
    Material& m = *props[0]->material();
    EXPECT_TRUE(m.GetVectorArray("_SpotLightPositions").empty());
    EXPECT_TRUE(m.GetFloatArray("_SpotLightIntensities").empty());
    // The flag does not depend on there being a light.
    EXPECT_EQ(m.GetFloat("_IsDead"), 1);
}

TEST_F(SpotLightTest, DestroyedTargetsAndADestroyedRagdollAreSkipped) {
    Build();
    Object::DestroyImmediate(&props[0]->gameObject());
    Object::DestroyImmediate(&ragdoll->gameObject());
    // props[0] and ragdoll now point at destroyed objects, so the checks use props[1] alone.
    Run(0.05f);
    EXPECT_EQ(props[1]->material()->GetFloatArray("_SpotLightIntensities").size(), 2u);
    // No ragdoll counts as not dead.
    EXPECT_EQ(props[1]->material()->GetFloat("_IsDead"), 0);
}

} // namespace
