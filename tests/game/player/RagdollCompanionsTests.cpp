/*
 * Checks the components that work beside a ragdoll: goal, medkit, damage, material replacer and
 * axis pin. Trigger and collision handlers are mostly called directly with a chosen collider or a
 * hand-made Collision, so a case does not depend on steering a body into contact; the falling-head
 * case covers the route through physics. Results are read from the level's flags, the ragdoll's
 * state or the scene. Effects that come later, such as a destroyed object, need a Step before they
 * can be seen.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/Medkit.h"
#include "game/player/PlayerClear.h"
#include "game/player/PlayerDamage.h"
#include "game/player/RagdollMaterialReplacer.h"
#include "game/player/RigidbodyTransform.h"
#include "tests/game/player/RagdollFixture.h"

namespace ragdoll_test {
namespace {

using engine::Vector3;

class RagdollCompanionsTest : public RagdollFixture {};

TEST_F(RagdollCompanionsTest, PlayerClearClearsOnlyForItsBone) {
    ActiveRagdoll& ragdoll = Spawn();
    engine::GameObject& goal = AddBox("Goal", {5, 1, 0}, {1, 1, 1});
    goal.GetComponent<engine::BoxCollider>()->isTrigger = true;
    auto* clear = goal.AddComponent<PlayerClear>();
    clear->bone = HumanBodyBones::Head;

    // One collider belongs to the ragdoll but to the wrong bone, the other to no ragdoll at all.
    // Neither may clear the level; the head's collider then does.
    clear->OnTriggerEnter(*Part(ragdoll, HumanBodyBones::LeftHand).collider);
    clear->OnTriggerEnter(*ground->GetComponent<engine::Collider>());
    EXPECT_FALSE(level->clearLevel);
    clear->OnTriggerEnter(*ragdoll.head->collider);
    EXPECT_TRUE(level->clearLevel);
}

TEST_F(RagdollCompanionsTest, PlayerClearSeesAHeadThatFallsIntoIt) {
    ActiveRagdoll& ragdoll = Spawn({0, 3, 0});
    // The trigger covers heights 1 to 2 and reaches 1.5 to each side, so the head of a ragdoll
    // dropped from above passes through it even if the parts drift a little.
    engine::GameObject& goal = AddBox("Goal", {0, 1.5f, 0}, {3, 1, 3});
    goal.GetComponent<engine::BoxCollider>()->isTrigger = true;
    goal.AddComponent<PlayerClear>()->bone = HumanBodyBones::Head;
    ragdoll.justRunBreak = true;  // nothing holds the parts up
    Step(60);
    EXPECT_TRUE(level->clearLevel);
}

TEST_F(RagdollCompanionsTest, MedkitRevivesTheRagdollThatTouchesIt) {
    ActiveRagdoll& ragdoll = Spawn();
    engine::GameObject& kit = AddBox("Medkit", {3, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    kit.GetComponent<engine::BoxCollider>()->isTrigger = true;
    engine::GameObject& heal = scene.CreateGameObject("Heal");
    auto* medkit = kit.AddComponent<Medkit>();
    medkit->healEffectPrefab = &heal;
    // The prefab was assigned after AddComponent, so Awake is called again here with the field
    // set. It switches the prefab object off, which is why the copy further down must be active on
    // its own account.
    medkit->Awake();  // as a template sets the field before waking
    EXPECT_FALSE(heal.activeSelf());

    Step(5);
    Part(ragdoll, HumanBodyBones::LeftHand).BreakJoint();
    // The broken joint turns into a killed ragdoll during a step, not inside BreakJoint.
    Step();
    ASSERT_TRUE(ragdoll.killed);
    // All three flags are raised beforehand, so finding them false later proves that the medkit
    // resets each one.
    level->clearLevel = level->failLevel = level->retryLevel = true;

    medkit->OnTriggerEnter(*ground->GetComponent<engine::Collider>());
    EXPECT_TRUE(ragdoll.killed) << "not a ragdoll part";
    // The leg is a different part from the broken hand: contact with an unbroken part is enough to
    // revive the whole ragdoll.
    medkit->OnTriggerEnter(*Part(ragdoll, HumanBodyBones::RightLowerLeg).collider);
    EXPECT_FALSE(ragdoll.killed);
    EXPECT_EQ(ragdoll.BrokenCount(), 0);
    EXPECT_EQ(level->breakCount, 0);
    EXPECT_FALSE(level->clearLevel || level->failLevel || level->retryLevel);
    EXPECT_EQ(Part(ragdoll, HumanBodyBones::LeftHand).joint, nullptr) << "a loose part stays loose";

    engine::GameObject* copy = nullptr;
    // The prefab object is itself a root named Heal, so it is excluded by address to leave the
    // spawned copy.
    for (engine::Transform* root : scene.roots())
        if (root->gameObject().name == "Heal" && &root->gameObject() != &heal) copy = &root->gameObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->transform().position(), ragdoll.transform().position());

    // The medkit is still there when its handler returns and goes during the next step. The Ref
    // then compares equal to null, while the raw pointer must no longer be used.
    engine::Ref<Medkit> used(medkit);
    Step();
    EXPECT_EQ(used, nullptr) << "used up";
    // The hand is still detached, so these further steps would kill the ragdoll again if its joint
    // were still counted as broken.
    Step(3);
    EXPECT_FALSE(ragdoll.killed) << "alive again: no joint is marked broken";
}

TEST_F(RagdollCompanionsTest, PlayerDamageBleedsRagdollPartsOnly) {
    ActiveRagdoll& ragdoll = Spawn();
    engine::GameObject& spikes = AddBox("Spikes", {3, 0.5f, 0}, {1, 1, 1});
    auto* damage = spikes.AddComponent<PlayerDamage>();
    ActiveRagdollJoint& shin = Part(ragdoll, HumanBodyBones::LeftLowerLeg);

    // Filled in by hand with just the object and its transform, which is what the handler is given
    // to work with here.
    engine::Collision byCrate;
    engine::GameObject& crate = AddBox("Crate", {6, 0.5f, 0}, {1, 1, 1});
    byCrate.gameObject = &crate;
    byCrate.transform = &crate.transform();
    damage->OnCollisionEnter(byCrate);
    EXPECT_EQ(crate.transform().childCount(), 0);

    engine::Collision byPart;
    byPart.gameObject = &shin.gameObject();
    byPart.transform = &shin.transform();
    damage->OnCollisionEnter(byPart);
    // The effect is a child of the part that was hit and starts at its position, so it moves along
    // with that part.
    engine::Transform* blood = shin.transform().Find("Bloods");
    ASSERT_NE(blood, nullptr);
    EXPECT_LT((blood->position() - shin.transform().position()).magnitude(), 1e-5f);
    EXPECT_NE(blood->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_FALSE(log.Contains("Effects/Bloods")) << "the effect template loads";

    // Held through a Ref because the effect is expected to be destroyed during the steps below.
    engine::Ref<engine::Transform> effect(blood);
    Step(100);  // 2 s: the burst is over
    EXPECT_EQ(effect, nullptr) << "a finished effect does not pile up";
}

TEST_F(RagdollCompanionsTest, MaterialReplacerGivesTheCharacterItsOwnCopies) {
    engine::GameObject& character = scene.CreateGameObject("Character");
    auto* body = scene.CreateGameObject("Body", &character.transform()).AddComponent<engine::SkinnedMeshRenderer>();
    auto* eyes = scene.CreateGameObject("Eyes", &character.transform()).AddComponent<engine::SkinnedMeshRenderer>();
    auto lit = engine::Material::GetDefault(engine::Material::Default::Lit);
    // Copies the default lit material under a new name, so the four sources are separate objects
    // that can be told apart.
    auto source = [&](const char* name) {
        auto m = std::make_shared<engine::Material>(*lit);
        m->name = name;
        return std::shared_ptr<const engine::Material>(m);
    };
    // Awake is held back until the renderers and sources are assigned, since the replacer builds
    // its copies from them when it wakes. Without this it would wake with empty fields.
    scene.SuspendAwake();
    auto* replacer = character.AddComponent<RagdollMaterialReplacer>();
    replacer->_ragdollSkinnedMeshRenderer = body;
    replacer->_eyeSkinnedMeshRenderer = eyes;
    replacer->_srcBodyMaterial = source("Body");
    replacer->_srcJointMaterial = source("Joint");
    replacer->_srcEyeBlackMaterial = source("EyeBlack");
    replacer->_srcEyeWhiteMaterial = source("EyeWhite");
    scene.ResumeAwake();

    ASSERT_EQ(body->materialCount(), 29);
    ASSERT_EQ(replacer->AllMaterials().size(), 4u);
    const auto& all = replacer->AllMaterials();
    for (int slot = 0; slot < 29; ++slot) {
        // Joint slots are 0, 1, 17 and 19 to 28, thirteen in all; the other sixteen, slot 18 among
        // them, use the body material. AllMaterials lists body, joint, black of the eye and white
        // of the eye, in that order.
        const bool joint = slot == 0 || slot == 1 || slot == 17 || slot >= 19;
        EXPECT_EQ(body->sharedMaterials[size_t(slot)], joint ? all[1] : all[0]) << "slot " << slot;
    }
    EXPECT_NE(all[0], replacer->_srcBodyMaterial) << "a copy, not the source";
    EXPECT_EQ(all[0]->name, "Body");
    ASSERT_EQ(eyes->materialCount(), 2);
    EXPECT_EQ(eyes->sharedMaterials[0], all[2]);
    EXPECT_EQ(eyes->sharedMaterials[1], all[3]);
    ASSERT_EQ(replacer->SkinnedMeshRenderers().size(), 2u);
    EXPECT_EQ(replacer->SkinnedMeshRenderers()[1].get(), eyes);
}

TEST_F(RagdollCompanionsTest, RigidbodyTransformPinsTheLockedAxesOnly) {
    engine::GameObject& prop = scene.CreateGameObject("Prop");
    prop.transform().SetLocalPosition({1, 2, 3});
    prop.transform().SetLocalEulerAngles({10, 20, 30});
    auto* pin = prop.AddComponent<RigidbodyTransform>();
    pin->lockZ = true;
    pin->z = 0;
    pin->lockRotX = pin->lockRotY = true;
    pin->rotX = pin->rotY = 0;
    // The pin acts during the step, not when the fields are set. The start values are all
    // non-zero, so a locked axis shows as 0 while x, y and the z angle must keep 1, 2 and 30.
    Step();
    EXPECT_EQ(prop.transform().localPosition(), Vector3(1, 2, 0));
    const Vector3 angles = prop.transform().localEulerAngles();
    EXPECT_NEAR(angles.x, 0, 1e-3f);
    EXPECT_NEAR(angles.y, 0, 1e-3f);
    EXPECT_NEAR(angles.z, 30, 1e-3f);
}

}  // namespace
}  // namespace ragdoll_test
