/*
 * Places a soda bottle, a magnifying glass, an iron and a critter with its ghost in a scene
 * without gravity and checks when each one turns harmful and when it stops. A test builds its
 * objects and sets their fields before the first frame, because by the end of that frame the
 * gimmicks must have found what they need or reported the missing field by name. After that the
 * tests call the contact and trigger handlers by hand or move transforms, and running time does
 * the rest. Results are read from public fields, from ragdoll joints and from the level's
 * breakCount.
 */
#include <gtest/gtest.h>

#include "engine/canvas/Image.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "gimmicks/hazards/HazardRig.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/hazards/Critter.h"
#include "gimmicks/hazards/Iron.h"
#include "gimmicks/hazards/MagnifyingGlassFocus.h"
#include "gimmicks/hazards/SodaBottle.h"

using engine::Vector3;

namespace {

class HazardPropTest : public gimmick_rig::HazardRig {
protected:
    // Copies the default lit material before tinting it, so that the shared default keeps its own
    // colour for every other object that uses it.
    static std::shared_ptr<engine::Material> Tinted(engine::Color color) {
        auto material = std::make_shared<engine::Material>(*engine::Material::GetDefault(engine::Material::Default::Lit));
        material->SetColor(color);
        return material;
    }
    /// Active objects named `name` directly below the level.
    int ActiveCopies(const std::string& name) const {
        int count = 0;
        // Both conditions bind tighter than the addition, so a child adds 1 only when its name
        // matches and its own active flag is set.
        for (const engine::Transform* child : level->transform().children())
            count += child->gameObject().name == name && child->gameObject().activeSelf();
        return count;
    }

    /// A bottle with a body and a nozzle whose forward axis points along +x.
    SodaBottle* AddBottle(Vector3 position) {
        auto* bottle = AddGimmick<SodaBottle>("Soda", position);
        // The body is added after the bottle component, so this setup works only if the bottle
        // looks for its rb later than its own creation.
        engine::Rigidbody* body = bottle->gameObject().AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        bottle->gameObject().AddComponent<engine::BoxCollider>()->size = {0.2f, 0.5f, 0.2f};
        engine::GameObject& nozzle = scene.CreateGameObject("Nozzle", &bottle->transform());
        nozzle.transform().SetLocalPosition({0.3f, 0, 0});
        // A quarter turn about y carries the forward axis from +z to +x, so a bottle that sprays
        // is expected to be pushed towards -x.
        nozzle.transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
        bottle->nozzle = &nozzle.transform();
        return bottle;
    }
};

TEST_F(HazardPropTest, SodaBottleSpraysAfterItsSecondShakeAndFliesAwayFromTheNozzle) {
    // Placed farther than the threshold from the origin: the first frame already counts a shake.
    SodaBottle* bottle = AddBottle({3, 0, 0});
    // The test never switches the spray off itself, so the inactive check after the first frame
    // depends on the bottle hiding it.
    engine::GameObject& spray = scene.CreateGameObject("Spray", &bottle->transform());
    bottle->sprayEffect = &spray;
    // Distance is measured from the place of the last counted shake, at first the origin: 3
    // counts, the next 1.5 does not, and 2.5 does. If the uncounted move had reset that place, the
    // last move would be only 1 long and shakeCount would stay at 1.
    Frame();
    EXPECT_EQ(bottle->shakeCount, 1);
    EXPECT_FALSE(bottle->isSpraying);
    EXPECT_FALSE(spray.activeSelf());
    bottle->transform().SetPosition({1.5f, 0, 0});  // 1.5 from the last shake: no shake
    Frame();
    EXPECT_EQ(bottle->shakeCount, 1);
    bottle->transform().SetPosition({0.5f, 0, 0});  // 2.5 from it
    Frame();
    EXPECT_EQ(bottle->shakeCount, 2);
    EXPECT_TRUE(bottle->isSpraying);
    EXPECT_TRUE(spray.activeSelf());
    // At one puff each 0.02 s this is about ten puffs, while the bound below asks for more than
    // five times pushForce, so the test does not depend on the exact number of puffs.
    Run(0.2f);
    EXPECT_LT(bottle->rb->velocity().x, -bottle->pushForce * 5);  // a puff each 0.02 s, never stopping
    EXPECT_NEAR(bottle->rb->velocity().y, 0, 1e-3f);

    // A bottle kept near the origin and moved little never starts.
    SodaBottle* still = AddBottle({0.5f, 0, 0});
    Run(0.5f);
    EXPECT_EQ(still->shakeCount, 0);
    EXPECT_FALSE(still->isSpraying);
}

TEST_F(HazardPropTest, SodaBottleBreaksOnlyAboveItsKillForceAndWithoutANozzleOnlyFizzes) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    auto* bottle = AddGimmick<SodaBottle>("Soda", {3, 0, 0});
    bottle->ragdollKillForce = 300;
    Frame();
    EXPECT_TRUE(ErrorMentions({"SodaBottle", "nozzle"}));
    EXPECT_TRUE(ErrorMentions({"SodaBottle", "rb"}));
    // A force equal to ragdollKillForce leaves the joint whole and 301 breaks it, so the
    // comparison is strict.
    bottle->OnCollisionEnter(HitFrom(*doll->joints[1], 300));
    EXPECT_TRUE(doll->joints[1]->joint);
    bottle->OnCollisionEnter(HitFrom(*doll->joints[1], 301));
    EXPECT_FALSE(doll->joints[1]->joint);
    // The first frame counted one shake at distance 3 from the origin. Going back is another 3,
    // which makes the second shake and starts the spray.
    bottle->transform().SetPosition({0, 0, 0});
    Run(0.2f);  // sprays with nothing to push: no crash
    EXPECT_TRUE(bottle->isSpraying);
}

TEST_F(HazardPropTest, MagnifyingGlassBurnsAPartThatStaysInFocusAndLeavesBrokenPartsAlone) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    auto* focus = AddGimmick<MagnifyingGlassFocus>("Focus");
    // The original lies directly below the level, where ActiveCopies looks too, so it stays out of
    // the count only because the focus has switched it off.
    engine::GameObject& smoke = scene.CreateGameObject("Smoke", &level->transform());
    focus->burnEffectPrefab = &smoke;
    ActiveRagdollJoint& head = *doll->joints[1];
    Frame();
    EXPECT_FALSE(smoke.activeSelf());
    focus->OnTriggerEnter(ColliderOf(head));
    // A second entry for the same part would survive the single exit below and leave
    // jointsInContact not empty.
    focus->OnTriggerEnter(ColliderOf(head));  // counted once
    Run(0.4f);
    focus->OnTriggerExit(ColliderOf(head));
    EXPECT_TRUE(focus->jointsInContact.empty());
    // At the next joint check the part has been in focus for 0.8 s in total and still holds,
    // because leaving dropped the first 0.4 s. It burns between 0.4 and 0.52 s of unbroken focus.
    focus->OnTriggerEnter(ColliderOf(head));  // from nothing again
    Run(0.4f);
    EXPECT_TRUE(head.joint);
    Run(0.12f);
    EXPECT_FALSE(head.joint);
    EXPECT_EQ(level->breakCount, 1);
    EXPECT_EQ(ActiveCopies("Smoke"), 1);  // the copy, not the hidden original
    EXPECT_TRUE(focus->jointsInContact.empty());

    focus->OnTriggerEnter(ColliderOf(head));  // already off: no second break, no second smoke
    Run(1);
    EXPECT_EQ(level->breakCount, 1);
    EXPECT_EQ(ActiveCopies("Smoke"), 1);

    auto* bare = AddGimmick<MagnifyingGlassFocus>("BareFocus");
    Frame();
    EXPECT_TRUE(ErrorMentions({"BareFocus", "burnEffectPrefab"}));
    bare->OnTriggerEnter(ColliderOf(*doll->joints[2]));
    Run(0.6f);
    EXPECT_FALSE(doll->joints[2]->joint);  // burns without smoke
}

TEST_F(HazardPropTest, IronTurnsDeadlyAfterTwoSecondsInTheFireAndCoolsBackToRoomTemperature) {
    engine::GameObject& fire = AddBox("Campfire", {0, 0, 0}, {1, 1, 1});
    engine::GameObject& log = AddBox("Log", {0, 0, 0}, {1, 1, 1});
    auto* hot = AddGimmick<iron>("iron", {0, 0.5f, 0});
    hot->gameObject().AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Tinted({0.2f, 0.3f, 0.4f, 1}));
    hot->fire = &fire;
    hot->warmSpeed = 50;
    Frame();
    ASSERT_TRUE(hot->material);
    engine::Collider& flames = *fire.GetComponent<engine::Collider>();
    // The log has a collider and the same box as the campfire, so only being the object set as
    // fire tells the two apart.
    hot->OnTriggerEnter(*log.GetComponent<engine::Collider>());
    hot->OnTriggerStay(*log.GetComponent<engine::Collider>());
    EXPECT_FALSE(hot->inFire);
    EXPECT_EQ(hot->temperature, 100);

    hot->OnTriggerEnter(flames);
    EXPECT_TRUE(hot->inFire);
    // Each call adds 50 * 0.02 = 1 degree, so 99 calls lead from 100 to 199 and the name stays.
    // The hundredth call reaches 200, which is already deadly.
    for (int i = 0; i < 99; ++i) hot->OnTriggerStay(flames);
    Frame();
    EXPECT_EQ(hot->gameObject().name, "iron");
    hot->OnTriggerStay(flames);
    Frame();
    EXPECT_NEAR(hot->temperature, 200, 1e-3f);
    EXPECT_EQ(hot->gameObject().name, "SetBreak");
    const engine::Color glow = hot->material->color();
    // Only red follows the heat, as temperature / 255, here about 0.784. It replaces the tint's
    // 0.2, while green and blue keep their values.
    EXPECT_NEAR(glow.r, 200.0f / 255, 1e-3f);
    EXPECT_NEAR(glow.g, 0.3f, 1e-6f);
    EXPECT_NEAR(glow.b, 0.4f, 1e-6f);
    // Without the limit these calls would bring the iron from 200 to 400.
    for (int i = 0; i < 200; ++i) hot->OnTriggerStay(flames);
    EXPECT_LT(hot->temperature, 256);  // it stops heating at 255

    hot->OnTriggerExit(flames);
    // Cooling also runs at 50 degrees a second: 1 s leads from 255 to about 205, and 0.2 s more to
    // about 195, below the deadly 200. The last 4 s would end near -5 if cooling did not stop at
    // 100.
    Run(1);
    EXPECT_EQ(hot->gameObject().name, "SetBreak");  // from 255 it stays deadly for 1.1 s
    Run(0.2f);
    EXPECT_EQ(hot->gameObject().name, "iron");
    Run(4);
    EXPECT_EQ(hot->temperature, 100);  // and never below
    EXPECT_NEAR(hot->material->color().r, 100.0f / 255, 1e-3f);

    auto* cold = AddGimmick<iron>("Cold");
    Frame();
    EXPECT_TRUE(ErrorMentions({"Cold", "fire"}));
    EXPECT_TRUE(ErrorMentions({"Cold", "material"}));
    cold->OnTriggerStay(flames);
    EXPECT_EQ(cold->temperature, 100);
}

TEST_F(HazardPropTest, CritterGreysWhenItsRagdollDiesAndItsGhostRisesAndFadesForASecond) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    auto* critter = AddGimmick<Critter>("Critter");
    auto* skin = critter->gameObject().AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetSharedMaterials({Tinted({1, 0, 0, 1}), Tinted({0, 1, 0, 1})});
    auto* ghost = AddGimmick<CritterGhost>("Ghost", {0, 1, 0});
    auto* image = ghost->gameObject().AddComponent<engine::Image>();
    ghost->_image = image;
    // The ghost is switched off before the first frame, so its one second of rising cannot begin
    // until the critter switches it on.
    ghost->gameObject().SetActive(false);
    critter->_ragdoll = doll;
    critter->_renderer = skin;
    critter->_ghost = ghost;
    Run(0.2f);
    EXPECT_FALSE(ghost->gameObject().activeSelf());
    EXPECT_EQ(skin->materials()[0]->color().g, 0);

    GimmickUtil::KillRagdoll(*doll);
    Run(0.1f);
    ASSERT_TRUE(ghost->gameObject().activeSelf());
    // One material starts without green and the other without red, so 0.9 in both channels shows
    // that each of them was recoloured.
    for (engine::Material* material : skin->materials()) {
        EXPECT_FLOAT_EQ(material->color().r, 0.9f);
        EXPECT_FLOAT_EQ(material->color().g, 0.9f);
    }
    // Alpha starts at 0.5 and falls to 0 over the second, so after about 0.1 s it is near 0.45.
    EXPECT_LT(image->color.a, 0.5f);
    EXPECT_GT(image->color.a, 0.4f);
    Run(0.5f);
    // The ghost started at height 1, so y - 1 is how far it has risen: at y = 1.6 alpha should be
    // 0.5 * 0.4 = 0.2. Using the height instead of the clock keeps the check independent of the
    // frame in which the ghost appeared.
    EXPECT_NEAR(image->color.a, 0.5f * (1 - image->transform().position().y + 1), 0.02f);  // fades as it rises
    Run(0.5f);
    EXPECT_FALSE(ghost->gameObject().activeSelf());
    EXPECT_NEAR(image->transform().position().y, 2, 0.05f);  // 1 unit a second for 1 s

    auto* lonely = AddGimmick<Critter>("Lonely");
    Frame();
    EXPECT_TRUE(ErrorMentions({"Lonely", "_ragdoll"}));
    EXPECT_TRUE(ErrorMentions({"Lonely", "_renderer"}));
    (void)lonely;
}

}  // namespace
