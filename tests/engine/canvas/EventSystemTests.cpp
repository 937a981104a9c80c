/*
 * Checks how pointer input is routed to UI elements. The static helpers change Input, and Frame
 * then lets the EventSystem compare it with the last frame and call the handlers. Recorder and
 * ButtonLike write each call to one shared Journal, so a test can compare the exact order of
 * events across objects. Nothing is delivered until Frame runs, so where a test calls it decides
 * which changes fall into the same frame.
 */
#include "CanvasFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/PointerEventData.h"
#include "engine/canvas/PointerRaycaster.h"

using namespace canvas_test;

namespace {

// One journal for all objects, so the order between them is kept. It lives as long as the process,
// and SetUp empties it for each test.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

/// Writes "<object> <event>" for every pointer event it gets.
struct Recorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler, IDragHandler,
                  IEndDragHandler {
    void Log(const char* what) { Journal().push_back(gameObject().name + " " + what); }
    void OnPointerDown(PointerEventData&) override { Log("down"); }
    void OnPointerUp(PointerEventData&) override { Log("up"); }
    void OnPointerClick(PointerEventData&) override { Log("click"); }
    void OnBeginDrag(PointerEventData&) override { Log("begin-drag"); }
    // The x position is cut to a whole number, which keeps the expected strings exact.
    void OnDrag(PointerEventData& e) override { Log(("drag " + std::to_string(int(e.position.x))).c_str()); }
    void OnEndDrag(PointerEventData&) override { Log("end-drag"); }
};

/// Takes presses and clicks only, like a button.
struct ButtonLike : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    void Log(const char* what) { Journal().push_back(gameObject().name + " " + what); }
    void OnPointerDown(PointerEventData&) override { Log("down"); }
    void OnPointerUp(PointerEventData&) override { Log("up"); }
    void OnPointerClick(PointerEventData&) override { Log("click"); }
};

using Events = std::vector<std::string>;

/// Reports one hit on `target` at `distance` for every pointer.
struct FixedRaycaster : PointerRaycaster {
    Ref<GameObject> target;
    float distance = 1;
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) override {
        RaycastResult hit;
        hit.gameObject = target;
        hit.screenPosition = e.position;
        hit.module = this;
        hit.distance = distance;
        // The number of hits already in the list, so each hit carries its own place in it.
        hit.index = int(out.size());
        out.push_back(hit);
    }
};

/// A full-screen touch area (like the game's input catcher) with a button on top of it at (540, 960).
class EventRoutingTest : public CanvasFixture {
protected:
    Image* background = nullptr;
    Image* button = nullptr;

    void SetUp() override {
        // The base set-up has to come first: it makes the canvas that Element uses as the default
        // parent.
        CanvasFixture::SetUp();
        Journal().clear();
        RectTransform& bg = Element("Background", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        background = bg.gameObject().AddComponent<Image>();
        // A fully transparent image still takes presses, so the area catches touches without being
        // seen.
        background->color = Color::clear;
        background->gameObject().AddComponent<Recorder>();
        // Created after the background and therefore above it. At 200 x 100 around (540, 960) it
        // covers x 440 to 640 and y 910 to 1010, so (100, 100) reaches only the background.
        button = &ImageAt("Button", {0, 0}, {200, 100});
        button->gameObject().AddComponent<ButtonLike>();
    }

    /// One frame: the pointer changes since the last one are delivered.
    void Frame() {
        Time::BeginFrame(1.0f / 60);
        scene.Service<EventSystem>().PreUpdate();
    }
    static void Move(Vector2 at) { Input::SetMousePosition(at); }
    static void Press(Vector2 at) {
        // The position is set before the button, so that the press is registered at the new place
        // and not at the old one.
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
    }
    static void Release(Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, false);
    }
    void Tap(Vector2 at) {
        Press(at);
        // A frame of its own for the press; the release comes in the next. The case with both in
        // one frame has its own test.
        Frame();
        Release(at);
        Frame();
    }
};

} // namespace

TEST_F(EventRoutingTest, TopmostElementTakesThePressAndTheOneBelowGetsNothing) {
    Tap({540, 960});
    EXPECT_EQ(Journal(), (Events{"Button down", "Button up", "Button click"}));
    Journal().clear();
    Tap({100, 100});
    EXPECT_EQ(Journal(), (Events{"Background down", "Background up", "Background click"}));
}

TEST_F(EventRoutingTest, ReleaseGoesToThePressedElementAndClicksOnlyOverIt) {
    Press({540, 960});
    Frame();
    Move({100, 100});
    Release({100, 100});
    Frame();
    // Moved away before the release: an up but no click, and nothing for the element below.
    EXPECT_EQ(Journal(), (Events{"Button down", "Button up"}));

    // Leaving and coming back before the release still clicks.
    Journal().clear();
    Press({540, 960});
    Frame();
    Move({545, 960});
    Frame();
    Release({545, 960});
    Frame();
    EXPECT_EQ(Journal(), (Events{"Button down", "Button up", "Button click"}));
}

TEST_F(EventRoutingTest, PressAndReleaseWithinOneFrameAreBothDelivered) {
    Press({100, 100});
    Release({100, 100});
    Frame();
    EXPECT_EQ(Journal(), (Events{"Background down", "Background up", "Background click"}));
}

TEST_F(EventRoutingTest, DragBeginsPastTheThresholdAndEndsAfterTheRelease) {
    Press({100, 100});
    Frame();
    Move({105, 100});  // under the 10-pixel threshold
    Frame();
    Move({120, 100});
    Move({130, 100});  // two moves in one frame make one drag event
    Frame();
    Move({160, 100});
    Frame();
    Release({160, 100});
    Frame();
    // Moving to 105 is 5 pixels from the press and starts nothing. At 130 the drag begins and its
    // first event follows in the same frame. The background took both press and drag, so it keeps
    // its click, and end-drag comes after up and click.
    EXPECT_EQ(Journal(), (Events{"Background down", "Background begin-drag", "Background drag 130", "Background drag 160",
                                 "Background up", "Background click", "Background end-drag"}));
}

TEST_F(EventRoutingTest, DraggingAnotherElementCancelsTheButtonsClick) {
    // The button sits on a scrollable panel: the panel takes the drag, so the button's press ends.
    RectTransform& panel = Element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {600, 300});
    panel.gameObject().AddComponent<Image>();
    panel.gameObject().AddComponent<Recorder>();
    Image& inner = ImageAt("Inner", {0, 0}, {100, 100}, &panel);
    inner.gameObject().AddComponent<ButtonLike>();
    // The panel's centre is 400 below the screen's, at y = 560, so this presses the middle of
    // Inner.
    Press({540, 560});
    Frame();
    // 40 pixels are past the threshold but still inside Inner, which spans x 490 to 590. The
    // missing click is thus due to the drag and not to leaving the element.
    Move({580, 560});
    Frame();
    Release({580, 560});
    Frame();
    // Inner has no drag handler, so the drag goes to its parent. Inner gets its up when the drag
    // begins, and the later release sends it no second one.
    EXPECT_EQ(Journal(), (Events{"Inner down", "Panel begin-drag", "Inner up", "Panel drag 580", "Panel end-drag"}));
}

TEST_F(EventRoutingTest, RaycastsSkipNonTargetsAndBubbleToTheNearestHandler) {
    // A label over the button that takes no raycasts lets the press through to the button.
    Image& label = ImageAt("Label", {0, 0}, {200, 100});
    label.raycastTarget = false;
    // An icon inside the button has no handler: its press goes up to the button.
    ImageAt("Icon", {60, 0}, {40, 40}, &button->transform());
    Tap({540, 960});
    // The icon's centre, 60 to the right of the button's.
    Tap({600, 960});
    EXPECT_EQ(Journal(), (Events{"Button down", "Button up", "Button click", "Button down", "Button up", "Button click"}));
}

TEST_F(EventRoutingTest, CanvasGroupThatDoesNotBlockRaycastsLetsPressesFallThrough) {
    CanvasGroup* group = button->gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap({540, 960});
    EXPECT_EQ(Journal(), (Events{"Background down", "Background up", "Background click"}));

    // Fading a group to invisible does not stop it from taking presses.
    Journal().clear();
    group->blocksRaycasts = true;
    group->alpha = 0;
    Tap({540, 960});
    EXPECT_EQ(Journal().front(), "Button down");
}

TEST_F(EventRoutingTest, DisabledHandlerGetsNothingButItsGraphicStillCovers) {
    button->GetComponent<ButtonLike>()->SetEnabled(false);
    Tap({540, 960});
    // The press does not fall through to the background: the button's image still takes the hit,
    // and the background is a sibling, not a parent to bubble up to.
    EXPECT_TRUE(Journal().empty());
}

TEST_F(EventRoutingTest, PointerDataCarriesPositionsInPixels) {
    struct Probe : Component, IPointerDownHandler, IDragHandler {
        // Copies, so the tests see the values as they were during the callback even if the event
        // data changes afterwards.
        PointerEventData down, drag;
        void OnPointerDown(PointerEventData& e) override { down = e; }
        void OnDrag(PointerEventData& e) override { drag = e; }
    };
    Probe* probe = background->gameObject().AddComponent<Probe>();
    Press({100, 200});
    Frame();
    Move({100, 250});
    Frame();
    EXPECT_EQ(probe->down.position, Vector2(100, 200));
    EXPECT_EQ(probe->down.pressPosition, Vector2(100, 200));
    EXPECT_EQ(probe->down.pointerPress.get(), nullptr);  // set after the handlers ran
    EXPECT_EQ(probe->drag.position, Vector2(100, 250));
    // Measured from the previous frame's position: y went from 200 to 250.
    EXPECT_EQ(probe->drag.delta, Vector2(0, 50));
    EXPECT_EQ(probe->drag.pressPosition, Vector2(100, 200));
    EXPECT_EQ(probe->drag.pointerPress.get(), &background->gameObject());
    EXPECT_TRUE(probe->drag.dragging);
    EXPECT_TRUE(scene.Service<EventSystem>().IsPointerOverGameObject());
}

TEST_F(EventRoutingTest, HigherSortingOrderCanvasTakesPressesFirst) {
    GameObject& popupRoot = scene.CreateGameObject("Popup");
    popupRoot.AddComponent<RectTransform>();
    Canvas* popup = popupRoot.AddComponent<Canvas>();
    popupRoot.AddComponent<CanvasScaler>();
    Image& dim = ImageAt("Dim", {0, 0}, {400, 400}, &popupRoot.transform());
    dim.gameObject().AddComponent<ButtonLike>();
    // The first canvas keeps its default order, which lies between the 1 used here and the -1 used
    // below.
    popup->sortingOrder = 1;
    Tap({540, 960});
    EXPECT_EQ(Journal().front(), "Dim down");

    // Created later but sorted below: the first canvas is on top again.
    Journal().clear();
    popup->sortingOrder = -1;
    Tap({540, 960});
    EXPECT_EQ(Journal().front(), "Button down");
}

TEST_F(EventRoutingTest, RaycastersTakeThePointersNoGraphicTakesNearestFirst) {
    // With the background out of the way, a press at (100, 100) hits no graphic and is left to the
    // raycasters.
    background->raycastTarget = false;
    auto raycaster = [&](const char* name, float distance) {
        GameObject& target = scene.CreateGameObject(std::string(name) + "Target");
        target.AddComponent<Recorder>();
        auto* r = scene.CreateGameObject(name).AddComponent<FixedRaycaster>();
        r->target = &target;
        r->distance = distance;
        return r;
    };
    // Far is made before Near, so taking the first hit in order of creation would fail the second
    // step.
    FixedRaycaster* far = raycaster("Far", 5);
    FixedRaycaster* near = raycaster("Near", 2);

    struct Step {
        const char* name;
        std::function<void()> change;
        Vector2 at;
        Events expected;
    };
    // The steps build on each other and must keep this order. Near stays disabled after the third,
    // so destroying Far in the fourth leaves nothing to hit and the journal stays empty.
    const Step steps[] = {
        {"a graphic still wins", [] {}, {540, 960}, {"Button down", "Button up", "Button click"}},
        {"the nearest raycaster hit", [] {}, {100, 100}, {"NearTarget down", "NearTarget up", "NearTarget click"}},
        {"a disabled raycaster is not asked", [&] { near->SetEnabled(false); }, {100, 100},
         {"FarTarget down", "FarTarget up", "FarTarget click"}},
        {"a destroyed one neither", [&] { Object::DestroyImmediate(&far->gameObject()); }, {100, 100}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Journal().clear();
        step.change();
        Tap(step.at);
        EXPECT_EQ(Journal(), step.expected);
    }
}
