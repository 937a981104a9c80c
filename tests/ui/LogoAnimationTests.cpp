/*
 * Checks that the logo starts in its first colour and takes one from its palette at each contact,
 * on image and text alike. Each case builds a logo, lets one frame start it and then calls
 * OnCollisionEnter directly, so no bodies have to collide.
 */
#include "ui/LogoAnimation.h"

#include <set>

#include "engine/canvas/Text.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "tests/ui/UiTestScene.h"

namespace ui_test {
namespace {

using LogoAnimationTest = UiTestScene;

TEST_F(LogoAnimationTest, StartsInTheFirstColourAndTakesAPaletteColourAtEveryContact) {
    // A fixed seed repeats the same picks, so whether all three colours come up in 60 contacts
    // does not vary between runs.
    Random::InitState(7);
    const std::vector<Color> palette = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    for (size_t count : {size_t(1), size_t(3)}) {
        SCOPED_TRACE(count);
        GameObject& go = scene.CreateGameObject("Logo", &canvasTransform());
        go.AddComponent<RectTransform>();
        go.AddComponent<Rigidbody>();
        auto* image = go.AddComponent<Image>();
        auto* text = scene.CreateGameObject("Text", &go.transform()).AddComponent<Text>();
        auto* logo = go.AddComponent<LogoAnimation>();
        logo->Colors.assign(palette.begin(), palette.begin() + long(count));
        logo->ColorTarget_I = image;
        logo->ColorTarget_T = text;
        Frame();
        // The test does not assign rig, so the logo must have found the body on its own object.
        EXPECT_EQ(logo->rig.get(), go.GetComponent<Rigidbody>());
        EXPECT_EQ(image->color, palette[0]);
        EXPECT_EQ(text->color, palette[0]);

        std::set<int> seen;
        for (int i = 0; i < 60; ++i) {
            logo->OnCollisionEnter(Collision{});
            EXPECT_EQ(image->color, text->color);
            for (size_t k = 0; k < count; ++k)
                if (image->color == palette[k]) seen.insert(int(k));
        }
        EXPECT_EQ(seen.size(), count);  // one colour stays; three all come up
        // Removes the logo at once, so the next case starts without it.
        Object::DestroyImmediate(&go);
    }
}

} // namespace
} // namespace ui_test
