/*
 * Tests small interface components and a path helper by calling their methods directly and looking
 * at what they change on screen objects. Time is passed in as a step, so animation values can be
 * compared with exact numbers. The fixture gives each component test its own scene with a canvas,
 * under which images are created. The full-screen input handler is tested twice, first through its
 * raycast alone and then through the scene's event system with simulated mouse input. Screen size,
 * input state and data directory are shared by the whole process, so the tests that change them
 * put them back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/PointerEventData.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTestUtil.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "kit/FullScreenInputHandler.h"
#include "kit/Instruction.h"
#include "kit/KitButton.h"
#include "kit/LevelComplete.h"
#include "kit/RewardButton.h"
#include "kit/SaveDataPathUtil.h"
#include "kit/VibrationButton.h"
#include "support/TempDir.h"

using engine::Vector2;
using engine::Vector3;
using engine::test::Near;

namespace {

struct KitComponentsTest : ::testing::Test {
    engine::Scene scene;
    // Initialised from scene, so it must stay declared after it.
    engine::GameObject& canvas = scene.CreateGameObject("Canvas");

    void SetUp() override { canvas.AddComponent<engine::Canvas>(); }
    // Without a parent the image goes straight under the canvas.
    engine::Image* AddImage(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject& object = scene.CreateGameObject(name, parent ? parent : &canvas.transform());
        object.AddComponent<engine::RectTransform>();
        return object.AddComponent<engine::Image>();
    }
};

} // namespace

TEST_F(KitComponentsTest, InstructionSlidesEasesOutFadesAndRestarts) {
    engine::GameObject& root = scene.CreateGameObject("Hint", &canvas.transform());
    auto* finger = AddImage("Finger", &root.transform());
    auto* hint = root.AddComponent<Tovik::Instruction>();
    hint->root = root;
    hint->fingerImage = finger;
    hint->start = {0, 0};
    hint->end = {100, -200};
    hint->moveDuration = 1;
    hint->Show();
    auto* rect = engine::RectTransform::Of(&finger->transform());
    ASSERT_TRUE(rect);
    struct Step { float dt; Vector2 position; float alpha; };
    // The finger eases out by 1 - (1 - t)², and its alpha is what remains. At t = 0.5 that is 0.75
    // of the way, (75, -150), with alpha 0.25. The second step reaches t = 1 and starts over at
    // the first position, fully opaque. At t = 0.25 it is 0.4375 of the way with alpha 0.5625.
    for (Step s : {Step{0.5f, {75, -150}, 0.25f}, Step{0.5f, {0, 0}, 1}, Step{0.25f, {43.75f, -87.5f}, 0.5625f}}) {
        hint->ManualUpdate(s.dt);
        EXPECT_TRUE(Near(rect->anchoredPosition, s.position, 1e-3f)) << hint->time;
        EXPECT_NEAR(finger->color.a, s.alpha, 1e-5f);
    }
    hint->Hide();
    EXPECT_FALSE(hint->Visible());
    float time = hint->time;
    hint->ManualUpdate(0.3f);
    EXPECT_EQ(hint->time, time);  // only while visible

    engine::LogCapture log;
    // A zero duration leaves no valid fraction of the way. The finger stays at its start, and two
    // updates produce a single error, so a bad setting does not fill the log frame after frame.
    hint->moveDuration = 0;
    hint->Show();
    hint->ManualUpdate(0.3f);
    hint->ManualUpdate(0.3f);
    EXPECT_TRUE(Near(rect->anchoredPosition, {0, 0}));
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
}

TEST_F(KitComponentsTest, RewardButtonWaitsForAnAdvertisementThenTakesPresses) {
    engine::GameObject& object = scene.CreateGameObject("Reward", &canvas.transform());
    auto* button = object.AddComponent<Tovik::RewardButton>();
    button->baseImage = AddImage("Base", &object.transform());
    button->movieIcon = AddImage("Movie", &object.transform());
    button->loadingIcon = AddImage("Loading", &object.transform());
    // Set before ManualStart; the button has to return to this colour once it is active again.
    button->baseImage->color = {1, 0.8f, 0, 1};
    button->inactiveColorTint = {0.3f, 0.3f, 0.3f, 1};
    int presses = 0;
    button->ManualStart([&] { ++presses; }, false, "", nullptr);

    engine::PointerEventData press;
    // No advertisement is ready: the tint replaces the base colour instead of multiplying it,
    // which would give 0.24 for green. The loading icon makes a quarter turn in a quarter of a
    // second, and presses are ignored.
    button->ManualUpdate(false, 0.25f);
    EXPECT_EQ(button->baseImage->color, engine::Color(0.3f, 0.3f, 0.3f, 1));
    EXPECT_TRUE(button->loadingIcon->gameObject().activeSelf());
    EXPECT_NEAR(button->loadingIcon->transform().localEulerAngles().z, 90, 1e-3f);
    button->OnPointerDown(press);
    EXPECT_EQ(presses, 0);

    button->ManualUpdate(true, 0.25f);
    EXPECT_EQ(button->baseImage->color, engine::Color(1, 0.8f, 0, 1));
    EXPECT_FALSE(button->loadingIcon->gameObject().activeSelf());
    button->OnPointerDown(press);
    EXPECT_EQ(presses, 1);

    // An advertisement is still ready here, so the pressed state alone dims the button and blocks
    // the press. The loading icon stays hidden because nothing is being waited for.
    button->SetPressed(true);
    button->ManualUpdate(true, 0.25f);
    EXPECT_EQ(button->movieIcon->color, engine::Color(0.3f, 0.3f, 0.3f, 1));
    EXPECT_FALSE(button->loadingIcon->gameObject().activeSelf());
    button->OnPointerDown(press);
    EXPECT_EQ(presses, 1);
    button->Reset();
    // A zero step refreshes the state after Reset without moving any animation on.
    button->ManualUpdate(true, 0);
    button->OnPointerDown(press);
    EXPECT_EQ(presses, 2);
}

TEST_F(KitComponentsTest, VibrationButtonFlipsShowsItsIconAndReports) {
    engine::GameObject& object = scene.CreateGameObject("Vibration", &canvas.transform());
    auto* toggle = object.AddComponent<Tovik::VibrationButton>();
    auto* kitButton = object.AddComponent<Tovik::KitButton>();
    // The sprites stay empty, as the test compares pointers and not pictures.
    auto on = std::make_shared<engine::Sprite>(), off = std::make_shared<engine::Sprite>();
    toggle->root = object.transform();
    toggle->button = kitButton;
    toggle->iconImage = AddImage("Icon", &object.transform());
    toggle->onSprite = on;
    toggle->offSprite = off;
    std::vector<bool> changes;
    // ManunalStart has to overwrite this handler; if it were kept or chained, the first click
    // would fail the test.
    kitButton->onClick = [] { FAIL() << "the old handler must be replaced"; };
    toggle->ManunalStart(true, false, [&](bool value) { changes.push_back(value); });
    // A hidden button is scaled to zero, and starting it again as visible brings the scale back to
    // one.
    EXPECT_EQ(object.transform().localScale(), Vector3::zero);
    EXPECT_EQ(toggle->iconImage->sprite, on);
    kitButton->onClick();
    EXPECT_FALSE(toggle->on);
    EXPECT_EQ(toggle->iconImage->sprite, off);
    kitButton->onClick();
    // The callback gets the new state after each flip: the toggle starts on, so the first click
    // reports false and the second true.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    toggle->ManunalStart(false, true, nullptr);
    EXPECT_EQ(object.transform().localScale(), Vector3::one);
    kitButton->onClick();  // no handler: no crash
    EXPECT_TRUE(toggle->on);
}

TEST_F(KitComponentsTest, LevelCompleteStartsHidden) {
    engine::GameObject& object = scene.CreateGameObject("Complete", &canvas.transform());
    auto* complete = object.AddComponent<Tovik::LevelComplete>();
    complete->image = AddImage("Picture", &object.transform());
    complete->Start();
    // Start has to switch the image off by itself, since nothing has called Hide yet. Visibility
    // is the image's enabled flag, not the active state of its object.
    EXPECT_FALSE(complete->image->enabled());
    complete->Show();
    EXPECT_TRUE(complete->image->enabled());
    complete->Hide();
    EXPECT_FALSE(complete->image->enabled());
}

TEST_F(KitComponentsTest, FullScreenInputHandlerHitsEveryPointerOnTheScreenOnly) {
    engine::Device::SetScreen(1080, 2340, 440);
    engine::GameObject& cameraObject = scene.CreateGameObject("Camera");
    cameraObject.transform().SetPosition({0, 1, -10});
    auto* camera = cameraObject.AddComponent<engine::Camera>();
    engine::GameObject& receiver = scene.CreateGameObject("Receiver");
    auto* handler = scene.CreateGameObject("Input").AddComponent<Tovik::FullScreenInputHandler>();
    handler->attachedCamera = camera;
    handler->receiver = receiver;
    handler->distanceFromCamera = 3;

    // Two results from elsewhere are already in the list; the handler has to append its own after
    // them, with the index it lands on.
    std::vector<Tovik::FullScreenInputHandler::Hit> hits(2);
    engine::PointerEventData pointer;
    pointer.position = {540, 1170};
    handler->Raycast(pointer, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].gameObject.get(), &receiver);
    EXPECT_EQ(hits[2].index, 2);
    EXPECT_EQ(hits[2].distance, 3);
    // The pointer is at the centre of the screen, so the hit lies straight ahead: z = -10 + 3 =
    // -7. The normal points back at the camera.
    EXPECT_TRUE(Near(hits[2].worldPosition, {0, 1, -7}));
    EXPECT_TRUE(Near(hits[2].worldNormal, {0, 0, -1}));
    // Both axes are divided by the screen width: 540 / 1080 = 0.5 and 1170 / 1080 = 1.0833, so y
    // can exceed 1 on a tall screen.
    EXPECT_TRUE(Near(handler->NormalizedScreenPosition(), {0.5f, 1.0833333f}, 1e-5f));
    EXPECT_EQ(handler->eventCamera(), camera);

    // Valid positions run from 0 up to but not including the size, so 1080 and 2340 are already
    // outside. Such a pointer adds no hit and leaves the last good position in place, and NaN is
    // treated the same way.
    for (Vector2 outside : {Vector2(1080, 10), Vector2(-1, 10), Vector2(10, 2340), Vector2(NAN, 5)}) {
        pointer.position = outside;
        handler->Raycast(pointer, hits);
        EXPECT_EQ(hits.size(), 3u);
        EXPECT_TRUE(Near(handler->ScreenPosition(), {540, 1170}));
    }
    engine::Device::SetScreen(1080, 1920, 440);
}

namespace {
// Keeps one list for the three handlers, so a test can check their order and not just that they
// ran.
struct PointerJournal : engine::Component, engine::IPointerDownHandler, engine::IPointerUpHandler, engine::IPointerClickHandler {
    std::vector<std::string> events;
    void OnPointerDown(engine::PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(engine::PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(engine::PointerEventData&) override { events.push_back("click"); }
};
} // namespace

// The scene's event system asks the handler for each pointer: touches anywhere on the screen
// reach the receiver's handlers, and the positions follow.
TEST_F(KitComponentsTest, FullScreenInputHandlerHandsTheEventSystemsPointersToItsReceiver) {
    engine::Device::SetScreen(1080, 2340, 440);
    engine::Input::Reset();
    engine::GameObject& receiver = scene.CreateGameObject("Receiver");
    auto* journal = receiver.AddComponent<PointerJournal>();
    auto* handler = scene.CreateGameObject("Input").AddComponent<Tovik::FullScreenInputHandler>();
    // No camera is assigned in this test, so the receiver has to be reached without one.
    handler->receiver = receiver;
    // Press and release need a frame of their own, with the event system run in both; if the
    // button went down and up before a single PreUpdate, the press could not be seen.
    auto tap = [&](Vector2 at) {
        engine::Input::SetMousePosition(at);
        engine::Input::SetMouseButton(0, true);
        engine::Time::BeginFrame(1.0f / 60);
        scene.Service<engine::EventSystem>().PreUpdate();
        engine::Input::SetMouseButton(0, false);
        engine::Time::BeginFrame(1.0f / 60);
        scene.Service<engine::EventSystem>().PreUpdate();
    };
    tap({540, 1170});
    EXPECT_EQ(journal->events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(Near(handler->NormalizedScreenPosition(), {0.5f, 1.0833333f}, 1e-5f));
    journal->events.clear();
    tap({1080, 1170});  // off the screen's right edge
    EXPECT_TRUE(journal->events.empty());
    EXPECT_TRUE(Near(handler->ScreenPosition(), {540, 1170}));
    engine::Input::Reset();
    engine::Device::SetScreen(1080, 1920, 440);
}

TEST(SaveDataPathUtilTest, PathsStayInsideTheDataDirectory) {
    testing_support::TempDir dir;
    std::filesystem::path previous = engine::Device::persistentDataPath();
    engine::Device::SetDataDirectory(dir.path());
    EXPECT_EQ(Tovik::SaveDataPathUtil::GetFolderPath(), dir.path());
    EXPECT_EQ(Tovik::SaveDataPathUtil::MakeFullPath("saves/slot1.json"), dir.path() / "saves/slot1.json");
    engine::LogCapture log;
    // Joining with an absolute path in std::filesystem would discard the data directory
    // altogether, and ".." would climb out of it. Both are cut down to the file name, with one
    // error each.
    EXPECT_EQ(Tovik::SaveDataPathUtil::MakeFullPath("/etc/passwd"), dir.path() / "passwd");
    EXPECT_EQ(Tovik::SaveDataPathUtil::MakeFullPath("../../x.json"), dir.path() / "x.json");
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 2);
    engine::Device::SetDataDirectory(previous);
}
