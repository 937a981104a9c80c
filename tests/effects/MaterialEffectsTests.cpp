/*
 * Steps the blinking and the one-after-another material changes frame by frame and reads the
 * result from the names of the renderers' materials. Each test sets its component up on an
 * inactive object, activates it, starts it with DoFunction and lets Run advance the time. A
 * CallCounter at the end of the chain shows when, and how often, control is handed on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectFixture.h"
#include "effects/BlinkMaterial.h"
#include "effects/MaterialSetter.h"

using namespace engine;
using effects_test::CallCounter;
using effects_test::MaterialName;

namespace {

class MaterialEffectsTest : public effects_test::EffectFixture {};

TEST_F(MaterialEffectsTest, BlinkSwitchesDefaultTargetDefaultOnePerIntervalThenHandsOn) {
    MeshRenderer& lamp = AddRenderer("Lamp", "Own");
    auto* next = scene.CreateGameObject("Next").AddComponent<CallCounter>();
    GameObject& go = Inactive("Blink");
    auto* blink = go.AddComponent<BlinkMaterial>();
    blink->_renderer = &lamp;
    blink->targetMaterial = Named("Target");
    blink->blinkInterval = 0.5f;
    blink->blinkTime = 3;
    blink->lastBehaviorFunction = next;
    // The lamp still wears "Own" here, and the component must have taken it as the default by now,
    // since the next step replaces it.
    go.SetActive(true);
    // The target goes on first so the first switch, back to its own, shows.
    lamp.SetSharedMaterial(Named("Target"));

    blink->DoFunction();
    Run(0.25f);  // samples fall between the switches
    EXPECT_EQ(MaterialName(lamp), "Target");
    std::vector<std::string> seen;
    for (int step = 0; step < 4; ++step) {
        Run(0.5f);
        seen.push_back(MaterialName(lamp));
    }
    // The samples are taken at 0.75, 1.25, 1.75 and 2.25 s. The first three show a switch each;
    // the fourth repeats "Own" because blinkTime 3 is used up.
    EXPECT_EQ(seen, (std::vector<std::string>{"Own", "Target", "Own", "Own"}));
    EXPECT_EQ(blink->counter, 3);
    EXPECT_EQ(next->calls, 1);

    // Once per level: a second call makes one switch (counter 3 is odd: the target) and hands on.
    blink->DoFunction();
    Run(0.75f);
    EXPECT_EQ(MaterialName(lamp), "Target");
    EXPECT_EQ(next->calls, 2);
    // Another second, two intervals long, must bring no further switch.
    Run(1.0f);
    EXPECT_EQ(MaterialName(lamp), "Target");
}

TEST_F(MaterialEffectsTest, BlinkWithoutARendererStillCountsAndHandsOn) {
    LogCapture log;
    auto* next = scene.CreateGameObject("Next").AddComponent<CallCounter>();
    GameObject& go = Inactive("Blink");
    auto* blink = go.AddComponent<BlinkMaterial>();
    blink->blinkInterval = -1;  // not a time: taken as 0
    blink->blinkTime = 2;
    blink->lastBehaviorFunction = next;
    go.SetActive(true);
    EXPECT_TRUE(log.Contains("no _renderer"));
    EXPECT_TRUE(log.Contains("blinkInterval"));
    blink->DoFunction();
    // Four frames are enough for two switches with no interval between them; with no renderer to
    // change, the chain must still go on.
    Run(0.2f);
    EXPECT_EQ(next->calls, 1);
}

TEST_F(MaterialEffectsTest, SetterReversedChangesTheLastAuthoredFirstAndHandsOnWithTheThird) {
    std::vector<MeshRenderer*> lamps;
    for (const char* name : {"A", "B", "C"}) lamps.push_back(&AddRenderer(name, "Off"));
    auto* next = scene.CreateGameObject("Next").AddComponent<CallCounter>();
    GameObject& go = Inactive("Setter");
    auto* setter = go.AddComponent<MaterialSetter>();
    setter->targetMaterial = Named("On");
    setter->setInterval = 0.5f;
    setter->isReverseList = true;
    for (MeshRenderer* lamp : lamps) setter->_renderers.emplace_back(lamp);
    setter->_lastBehaviorFunction = next;
    go.SetActive(true);

    setter->DoFunction();
    Run(0.25f);  // samples fall between the changes
    // One digit per lamp in the order A, B, C, so "001" means that only C, the last in the list,
    // has changed.
    auto states = [&] {
        std::string s;
        for (MeshRenderer* lamp : lamps) s += MaterialName(*lamp) == "On" ? '1' : '0';
        return s;
    };
    Run(0.5f);
    EXPECT_EQ(states(), "001");
    EXPECT_EQ(next->calls, 0);
    Run(0.5f);
    EXPECT_EQ(states(), "011");
    Run(0.5f);
    EXPECT_EQ(states(), "111");
    EXPECT_EQ(next->calls, 1);  // in the step of the third change
    Run(1.0f);
    EXPECT_EQ(next->calls, 1);
    // The index stands past the last of the three entries, so a later call finds nothing to do.
    EXPECT_EQ(setter->index, 3);

    // Once per level: the list stays exhausted.
    lamps[0]->SetSharedMaterial(Named("Off"));
    // A was put back to "Off" by hand; its 0 below shows that the second call starts no new pass.
    setter->DoFunction();
    Run(1.0f);
    EXPECT_EQ(states(), "011");
    EXPECT_EQ(next->calls, 1);
}

TEST_F(MaterialEffectsTest, SetterSkipsADestroyedRendererAndKeepsCounting) {
    MeshRenderer& first = AddRenderer("A", "Off");
    MeshRenderer& second = AddRenderer("B", "Off");
    auto* next = scene.CreateGameObject("Next").AddComponent<CallCounter>();
    GameObject& go = Inactive("Setter");
    auto* setter = go.AddComponent<MaterialSetter>();
    setter->targetMaterial = Named("On");
    setter->setInterval = 0.1f;
    setter->_renderers = {Ref<Renderer>(&first), Ref<Renderer>(&second)};
    setter->_lastBehaviorFunction = next;
    go.SetActive(true);
    // The destruction comes after activation, so the list still holds an entry for a renderer that
    // is gone.
    Object::DestroyImmediate(&first.gameObject());
    setter->DoFunction();
    Run(0.3f);
    EXPECT_EQ(MaterialName(second), "On");
    EXPECT_EQ(next->calls, 1);
}

} // namespace
