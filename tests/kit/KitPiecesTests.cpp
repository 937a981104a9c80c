/*
 * Drives small kit components by hand and checks what they leave behind. Input, time and network
 * state are fed in through test hooks: pointer samples, a frozen clock that is advanced in steps,
 * a forced reachability and manual updates. Background file work comes back through the main
 * thread's queue, which runs only when a test pumps it, so the state between two steps can be
 * inspected. The template tests load real prefabs under a canvas, press their buttons by calling
 * the click handlers, and read texts, scales and visibility.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Template.h"
#include "engine/platform/Input.h"
#include "kit/DebugMenuBase.h"
#include "kit/FileWriter.h"
#include "kit/FpsView.h"
#include "kit/GdprDialog.h"
#include "kit/HiddenCommand.h"
#include "kit/KitButton.h"
#include "kit/NoConnectionWindow.h"
#include "kit/SystemService.h"
#include "kit/Vibrator.h"
#include "tests/kit/KitFixture.h"

using namespace kit_test;
using Tovik::HyperCasual::SystemService;

namespace {

// Binary mode keeps the byte count exact on each platform. A file that can't be opened reads as an
// empty string, so whether it exists has to be checked separately.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Runs the main thread's queue until `done` holds (the workers finish in their own time).
template <class F>
bool RunMainThreadUntil(F done) {
    // The bound of 5000 sleeps of at least 1 ms makes a lost completion fail the test instead of
    // hanging it.
    for (int i = 0; i < 5000 && !done(); ++i) {
        engine::MainThread::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asks once more, because the last pass of the loop may have been the one that completed the
    // work.
    return done();
}

using KitPiecesTest = KitTest;

// The word keeps only as many digits as the password has. After 5, 5, 1, 3, 9 the first 5 has
// dropped out, leaving "5139"; tapping 7 pushes out the other 5 and gives "1397".
TEST_F(KitPiecesTest, TheHiddenCommandMatchesTheLastTapsOnTheGrid) {
    auto* command = scene.CreateGameObject("HiddenCommand").AddComponent<Tovik::HiddenCommand>();
    command->password = "1397";
    int matches = 0;
    command->onMatch = [&] { ++matches; };
    const int w = 900, h = 1800;
    auto tap = [&](engine::Vector2 at) {
        command->TestPointer(at, true, w, h);
        command->TestPointer(at, true, w, h);  // still held: no second tap
        command->TestPointer(at, false, w, h);
    };
    // Centre of a digit's cell on a 3 by 3 grid of 300 x 600 cells, with 1 at the origin and 3 at
    // the end of the first row. Digit 6 is column 2, row 1, so (750, 900).
    auto cell = [&](int digit) { return engine::Vector2(float((digit - 1) % 3) * 300 + 150, float((digit - 1) / 3) * 600 + 300); };

    for (int d : {5, 5, 1, 3, 9}) tap(cell(d));
    EXPECT_EQ(command->word, "5139");
    EXPECT_EQ(matches, 0);
    tap(cell(7));
    EXPECT_EQ(command->word, "1397");
    EXPECT_EQ(matches, 1) << "earlier taps do not spoil the code";

    // Off the screen: not counted, but the press still counts as down.
    command->TestPointer({-1, 10}, true, w, h);
    // Moving onto cell 1 without a release is no new tap; if it were, the word would become
    // "3971".
    command->TestPointer(cell(1), true, w, h);
    EXPECT_EQ(command->word, "1397");
    // The release arms the next press, so that press can only be refused for its position: x equal
    // to the width is already outside, the last column being 899.
    command->TestPointer({float(w), 10}, false, w, h);
    command->TestPointer({float(w), 10}, true, w, h);
    EXPECT_EQ(command->word, "1397");
    EXPECT_TRUE(command->down);

    auto* empty = scene.CreateGameObject("Empty").AddComponent<Tovik::HiddenCommand>();
    // Without a password set, the command holds nine spaces, which digit taps can't spell.
    EXPECT_EQ(empty->password, std::string(9, ' '));
}

TEST_F(KitPiecesTest, FilesAreWrittenOneAtATimeAndCompleteOnTheMainThreadInOrder) {
    Tovik::FileWriter writer;
    std::vector<std::string> completions;
    auto first = dir.path() / "first.txt", second = dir.path() / "second.txt", third = dir.path() / "third.txt";
    std::thread::id mainThread = std::this_thread::get_id();
    auto done = [&](std::string name) {
        // The name is captured by value because the parameter is gone when the callback runs; the
        // test's locals outlive the callbacks and are held by reference.
        return [&, name](std::optional<std::string> error) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            completions.push_back(name + (error ? ":error" : ""));
        };
    };
    writer.SaveAsync(first.string(), std::string(200000, 'a'), done("first"));
    writer.SaveAsync(second.string(), std::string("second"), done("second"));
    // Until the main thread hands the first back, the second is not even opened.
    while (engine::MainThread::pendingCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The worker has posted its completion, so the whole file must already be on disk although its
    // callback has not run.
    EXPECT_EQ(ReadFile(first).size(), 200000u);
    EXPECT_FALSE(std::filesystem::exists(second));
    // The loop above only polled the count; nothing has run the queue yet.
    EXPECT_TRUE(completions.empty());
    writer.SaveAsync(third.string(), std::string("third"), done("third"));
    // The parent directory doesn't exist, so this write must fail, and report that through its own
    // callback in its turn.
    writer.SaveAsync((dir.path() / "no/such/dir/x.txt").string(), std::string("x"), done("bad"));
    // The first file still counts although it is written, since an entry leaves the queue only
    // once the main thread has handled its completion.
    EXPECT_EQ(writer.QueueLength(), 4u);

    ASSERT_TRUE(RunMainThreadUntil([&] { return completions.size() == 4; }));
    EXPECT_EQ(completions, (std::vector<std::string>{"first", "second", "third", "bad:error"}));
    EXPECT_EQ(ReadFile(third), "third");
    EXPECT_EQ(writer.QueueLength(), 0u);

    std::optional<std::vector<uint8_t>> read;
    // Starts out filled, so the empty value checked at the end can only come from the callback.
    std::optional<std::string> readError = "not called";
    Tovik::FileWriter::LoadBinaryAsync(second.string(), [&](std::vector<uint8_t> bytes, std::optional<std::string> error) {
        read = std::move(bytes);
        readError = std::move(error);
    });
    ASSERT_TRUE(RunMainThreadUntil([&] { return read.has_value(); }));
    EXPECT_EQ(std::string(read->begin(), read->end()), "second");
    EXPECT_FALSE(readError);
}

TEST_F(KitPiecesTest, VibrationsCloserThanTheMinimumIntervalFireOnce) {
    Tovik::KitClock::Freeze(std::chrono::sys_days{std::chrono::year{2024} / 1 / 1});
    Tovik::Vibrator& vibrator = Tovik::Vibrator::Instance();
    // The instance is shared by the whole process, so state left by earlier users is cleared
    // before counting.
    vibrator.Reset();
    // The engine's rumble count isn't reset here, so it is compared with its starting value.
    int before = engine::Input::lastRumble().count;
    vibrator.VibrateWeak();
    Tovik::KitClock::Advance(0.1);
    vibrator.VibrateWeak();
    EXPECT_EQ(vibrator.firedCount(), 1);
    Tovik::KitClock::Advance(0.1);
    // Fires because 0.2 s have passed since the vibration that fired. The dropped one in between,
    // only 0.1 s ago, did not restart the wait.
    vibrator.VibrateStrong();
    EXPECT_EQ(vibrator.firedCount(), 2);
    EXPECT_EQ(engine::Input::lastRumble().count, before + 2);
    EXPECT_NEAR(engine::Input::lastRumble().seconds, 0.1f, 1e-6f);
}

/// The kit's templates from the game's assets, made under a canvas.
class KitTemplatesTest : public KitTest {
protected:
    // Parent of the objects Make creates; null until SetUp has built the canvas object.
    engine::Transform* canvas = nullptr;
    void SetUp() override {
        KitTest::SetUp();
        engine::Resources::SetRoots({dir.path() / "assets", std::filesystem::path(RAGDOLL_SOURCE_DIR) / "assets"});
        auto& root = scene.CreateGameObject("Canvas");
        root.AddComponent<engine::RectTransform>();
        root.AddComponent<engine::Canvas>();
        canvas = &root.transform();
    }
    template <class T>
    T* Make(const char* path) {
        auto source = engine::Resources::Load<engine::Template>(path);
        EXPECT_NE(source, nullptr) << path;
        // A fatal assertion can't be used in a function that returns a value, so a failed load is
        // recorded and null returned; callers assert the pointer before using it.
        if (!source) return nullptr;
        engine::GameObject* object = engine::Instantiate(*source, canvas);
        return object ? object->GetComponentInChildren<T>(true) : nullptr;
    }
};

TEST_F(KitTemplatesTest, TheConsentDialogFreezesTimeUntilAcceptedAndRestoresIt) {
    // Zero has to come last: the log is kept across both passes, so its message would otherwise be
    // found in the 0.5 pass too.
    for (float scale : {0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        auto* dialog = Make<Tovik::GdprDialog>("Tovik/Prefabs/GdprDialog");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->acceptButton && dialog->messageText && dialog->blackScreen);
        EXPECT_FALSE(dialog->blackScreen->gameObject().activeSelf());
        engine::Time::timeScale = scale;
        dialog->StartCoroutine(dialog->CoShow());
        Frames(3);
        EXPECT_EQ(engine::Time::timeScale, 0);
        EXPECT_EQ(dialog->messageText->text.find("${APP_NAME}"), std::string::npos);
        dialog->acceptButton->onClick();
        Frames(2);
        // A scale that was already 0 can't be told from a frozen game, so 1 is restored instead
        // and a message logged; 0.5 comes back as it was.
        EXPECT_EQ(engine::Time::timeScale, scale == 0 ? 1 : scale);
        EXPECT_EQ(log->Contains("Original TimeScale is 0. is that OK?"), scale == 0);
    }
}

TEST_F(KitTemplatesTest, TheNoConnectionWindowShowsOnlyAfterTheTolerance) {
    engine::Device::ForceReachability(engine::Device::NetworkReachability::NotReachable);
    auto* window = Make<Tovik::NoConnectionWindow>("Tovik/Prefabs/NoConnectionWindow");
    ASSERT_NE(window, nullptr);
    window->torrelanceSeconds = 3;
    // 29 steps of 0.1 s make 2.9 s, just short of the 3 s tolerance. The next step of 0.2 s
    // reaches 3.1 s, clear of rounding at the limit.
    for (int i = 0; i < 29; ++i) window->ManualUpdate(0.1f);
    EXPECT_FALSE(window->TryShow());
    window->ManualUpdate(0.2f);
    EXPECT_TRUE(window->TryShow());
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->text->text, "Can't load data\nCheck your connection");
    // Gives the opening animation 1.5 s to settle before the frame's scale is read.
    for (int i = 0; i < 30; ++i) window->ManualUpdate(0.05f);
    EXPECT_NEAR(window->frameTransform->localScale().x, 0.75f, 0.01f);

    // Back online, it closes by itself.
    engine::Device::ForceReachability(engine::Device::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Allows up to 3 s for closing and stops as soon as the window is hidden.
    for (int i = 0; i < 60 && window->Visible(); ++i) window->ManualUpdate(0.05f);
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(window->disconnection, 0);
}

TEST_F(KitTemplatesTest, TheDebugMenuShowsGroupsAndResolutionAndSwitchesTheOverlay) {
    auto& go = scene.CreateGameObject("SystemService");
    auto* service = go.AddComponent<SystemService>();
    service->canvasTransform = canvas;
    service->debugMenuPrefab = engine::Resources::Load<engine::Template>("Tovik/Prefabs/DebugMenu");
    ASSERT_NE(service->debugMenuPrefab, nullptr);
    service->physicalWidth = 1080;
    service->physicalHeight = 2340;
    service->physicalDpi = 440;
    service->saveData = std::make_unique<SystemService::SaveData>();
    service->saveData->testGroupValues = std::vector<std::string>{"levelList_B"};
    // Needs the physical size and dpi set above. The scale is 250 / 440, so 1080 x 2340 becomes
    // 614 x 1330 after rounding, the size expected in both texts below.
    service->UpdateResolution(250, 1);

    auto* command = go.AddComponent<Tovik::HiddenCommand>();
    command->password = "19";
    command->onMatch = [service] { service->ShowDebugMenu(); };
    command->TestPointer({10, 10}, true, 1080, 2340);
    command->TestPointer({10, 10}, false, 1080, 2340);
    // On this screen a cell is 360 x 780, so the two taps hit 1 and 9. The match comes on the
    // press; no release is needed.
    command->TestPointer({1070, 2330}, true, 1080, 2340);

    Tovik::DebugMenuBase* menu = service->debugMenu.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->visibleRoot->activeSelf());
    // The menu lists six slots whatever the record holds; those without a value stay blank.
    EXPECT_EQ(menu->testGroupText->text, "0: levelList_B\n1: \n2: \n3: \n4: \n5: \n");
    EXPECT_EQ(menu->resolutionText->text, "614 x 1330 dpi=250");
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(menu->versionsText->text.rfind("app: ", 0), 0u);

    menu->fpsToggle->onClick();
    ASSERT_NE(service->fpsView.get(), nullptr);
    EXPECT_TRUE(service->fpsView->Shown());
    // One step fills the overlay's text before it is read.
    service->fpsView->Step(1.0f / 30);
    EXPECT_NE(service->fpsView->text->text.find("614x1330 dpi=250"), std::string::npos);
    menu->fpsToggle->onClick();
    EXPECT_FALSE(service->fpsView->Shown());
    menu->closeButton->onClick();
    EXPECT_FALSE(menu->visibleRoot->activeSelf());
}

} // namespace
