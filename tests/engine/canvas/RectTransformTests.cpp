/*
 * Checks the path from anchor fields to pixels: where rectangles land, how the scaler maps canvas
 * units to the screen, and which vertices images hand to the renderer. Most tests place an element
 * with the fixture's Element(), run Layout() and compare the result with hand-computed
 * coordinates, y pointing up from the bottom-left corner. The drawing tests go one stage further
 * and build the canvas system's draw list, and one of them passes that list on to a UiBatch. At
 * the reference screen one canvas unit is one pixel, so the two can be compared directly.
 */
#include "CanvasFixture.h"

#include "engine/canvas/CanvasDraw.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "engine/reflect/Template.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

using namespace canvas_test;

namespace {

// One placement and its result. Where the anchors differ on an axis, size is added to the distance
// between them, so it may be zero or negative there; where they coincide, it is the plain size.
struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  ///< screen pixels on the 1080 x 1920 reference screen
};

class AnchorLayoutTest : public CanvasFixture {};

} // namespace

TEST_F(AnchorLayoutTest, AnchorsPivotAndSizePlaceTheRectangle) {
    // In the last case the anchors span x from 540 to 1080. The width is 540 - 20 = 520, and with
    // the pivot on the left edge the offset of 10 puts x at 550.
    const AnchorCase cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {0, 1720, 1080, 200}},
        {"pivot at the corner, centre anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {540, 960, 100, 100}},
        {"half-width column on the right", {0.5f, 0}, {1, 1}, {0, 0}, {10, 0}, {-20, 0}, {550, 0, 520, 1920}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Elements from earlier cases stay on the canvas. No layout group drives them, so they do
        // not disturb the later ones.
        RectTransform& rt = Element(c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        Layout();
        ExpectRectNear(rt.worldRect(), c.expected);
    }
}

TEST_F(AnchorLayoutTest, ChildAnchorsFollowTheParentRectangle) {
    RectTransform& panel = Element("Panel", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300});
    RectTransform& corner = Element("Corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 40}, &panel);
    RectTransform& fill = Element("Fill", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &panel);
    Layout();
    ExpectRectNear(corner.worldRect(), {100 + 400 - 5 - 50, 200 + 300 - 5 - 40, 50, 40});
    // The anchors cover the lower half of the panel and the size is zero, so the height is 0.5 *
    // 300 = 150.
    ExpectRectNear(fill.worldRect(), {100, 200, 400, 150});

    // Resizing the parent moves the anchored children without touching their fields.
    panel.sizeDelta = {200, 100};
    // Read with no Layout() in between: world rectangles must follow a changed parent field at
    // once. The corner moves from (445, 455) to (245, 255).
    ExpectRectNear(corner.worldRect(), {100 + 200 - 5 - 50, 200 + 100 - 5 - 40, 50, 40});
    EXPECT_EQ(corner.anchoredPosition, Vector2(-5, -5));
}

TEST_F(AnchorLayoutTest, MovingTheTransformUpdatesTheAnchoredPosition) {
    RectTransform& rt = Element("Cursor", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    Layout();
    // The anchor sits at the canvas's bottom-left corner, (-540, -960) from the canvas pivot.
    rt.SetLocalPosition({-440, -860, 0});
    // Anchored position is the pivot's offset from the anchor: -440 - (-540) = 100, and likewise
    // -860 - (-960) = 100 on y.
    EXPECT_NEAR(rt.anchoredPosition.x, 100, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition.y, 100, 1e-3f);
    Layout();
    EXPECT_NEAR(rt.position().x, 100, 1e-3f);

    // Re-parenting keeps the world position and re-derives the fields from the new parent.
    RectTransform& panel = Element("Panel", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 200});
    Layout();
    // The true argument asks for the world position to be kept, so the anchored position has to
    // change instead.
    rt.SetParent(&panel, true);
    Layout();
    EXPECT_NEAR(rt.position().x, 100, 1e-3f);
    EXPECT_NEAR(rt.position().y, 100, 1e-3f);
    // The panel fills x from 880 to 1080 and the cursor's anchor is the panel's bottom-left
    // corner, so the offset becomes 100 - 880 = -780.
    EXPECT_NEAR(rt.anchoredPosition.x, 100 - 880, 1e-3f);
}

TEST_F(AnchorLayoutTest, ScreenPointsMapIntoRotatedAndScaledRectangles) {
    RectTransform& rt = Element("Dial", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    rt.SetLocalEulerAngles({0, 0, 90});
    rt.SetLocalScale({2, 2, 1});
    Layout();
    // Turned a quarter and doubled: 200 tall and 400 wide on screen becomes 200 wide and 400 tall.
    EXPECT_TRUE(rt.ContainsScreenPoint({540 + 90, 960 + 190}));
    // After the turn the half-width is only 100, so a point 190 to the right lies outside. It
    // would be inside if the scale were applied without the rotation.
    EXPECT_FALSE(rt.ContainsScreenPoint({540 + 190, 960}));
    Vector2 local;
    // The point is 100 pixels above the centre. Undoing the quarter turn makes up into local +x,
    // and undoing the doubling halves the distance, giving (50, 0).
    ASSERT_TRUE(rt.ScreenPointToLocalPoint({540, 960 + 100}, local));
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
}

// ---- scaler ----

TEST_F(AnchorLayoutTest, ScalerMatchesTheReferenceResolution) {
    struct Case {
        const char* name;
        CanvasScaler::ScaleMode mode;
        CanvasScaler::ScreenMatchMode match;
        // 0 follows the width ratio, 1 the height ratio, and values between blend the two.
        float matchWidthOrHeight;
        Vector2 screen;
        float expected;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // For the 2160 x 1920 screen the ratios to the reference are 2 for width and 1 for height. The
    // half-way match expects their geometric mean, sqrt(2 * 1) = 1.414, not the average 1.5.
    // Expand takes the smaller ratio and Shrink the larger. On the 1080 x 2400 screen the height
    // ratio is 2400 / 1920 = 1.25.
    const Case cases[] = {
        {"half-size phone, match width", CanvasScaler::ScaleMode::ScaleWithScreenSize, M::MatchWidthOrHeight, 0, {540, 960}, 0.5f},
        {"taller phone, match width", CanvasScaler::ScaleMode::ScaleWithScreenSize, M::MatchWidthOrHeight, 0, {1080, 2400}, 1},
        {"taller phone, match height", CanvasScaler::ScaleMode::ScaleWithScreenSize, M::MatchWidthOrHeight, 1, {1080, 2400}, 1.25f},
        {"double width, half-way match", CanvasScaler::ScaleMode::ScaleWithScreenSize, M::MatchWidthOrHeight, 0.5f, {2160, 1920}, 1.41421356f},
        {"expand", CanvasScaler::ScaleMode::ScaleWithScreenSize, M::Expand, 0, {2160, 1920}, 1},
        {"shrink", CanvasScaler::ScaleMode::ScaleWithScreenSize, M::Shrink, 0, {2160, 1920}, 2},
        {"constant", CanvasScaler::ScaleMode::ConstantPixelSize, M::MatchWidthOrHeight, 0, {2160, 1920}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scaler->uiScaleMode = c.mode;
        scaler->screenMatchMode = c.match;
        scaler->matchWidthOrHeight = c.matchWidthOrHeight;
        // Set for every case, though only the constant mode may use it; a result of 2 in most of
        // the others would show that it leaked in.
        scaler->scaleFactor = 2;
        SetScreen(int(c.screen.x), int(c.screen.y));
        Layout();
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
        // The canvas always covers the screen exactly.
        ExpectRectNear(canvas->rectTransform().worldRect(), {0, 0, c.screen.x, c.screen.y}, 0.05f);
    }
}

TEST_F(AnchorLayoutTest, ImageIsDrawnWhereItsAnchorSaysAtTwoScreenSizes) {
    RectTransform& rt = Element("Badge", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50});
    Image* image = rt.gameObject().AddComponent<Image>();
    image->color = Color::red;
    for (Vector2 screen : {Vector2{1080, 1920}, Vector2{540, 960}}) {
        SCOPED_TRACE(screen.x);
        SetScreen(int(screen.x), int(screen.y));
        Layout();
        const UiDrawList& list = scene.Service<CanvasSystem>().BuildDrawList();
        const UiDrawList::Element* e = list.Find(image->instanceId());
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->vertexCount, 4u);
        // Both screens have the reference proportions, so a single factor serves both axes. At 540
        // x 960 it is 0.5, and the badge's right edge lands at 1070 * 0.5 = 535.
        float s = screen.x / 1080;
        Vector2 bottomLeft = list.vertices[e->firstVertex].position;
        // Vertices of a quad go round its outline, so index 2 is the corner opposite index 0. Both
        // are offsets from firstVertex, because elements share one vertex array.
        Vector2 topRight = list.vertices[e->firstVertex + 2].position;
        EXPECT_NEAR(bottomLeft.x, (1080 - 110) * s, 0.01f);
        EXPECT_NEAR(bottomLeft.y, (1920 - 70) * s, 0.01f);
        EXPECT_NEAR(topRight.x, (1080 - 10) * s, 0.01f);
        EXPECT_NEAR(topRight.y, (1920 - 20) * s, 0.01f);
        EXPECT_EQ(list.vertices[e->firstVertex].color, Color32(255, 0, 0, 255));
    }
}

TEST_F(AnchorLayoutTest, DrawListReachesTheRendererBatchCornerForCorner) {
    RectTransform& rt = Element("Panel", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    Image* image = rt.gameObject().AddComponent<Image>();
    image->color = Color(0, 0, 1, 0.5f);
    Layout();
    UiBatch batch({1080, 1920});
    CanvasDraw::Submit(scene.Service<CanvasSystem>().BuildDrawList(), batch);
    ASSERT_EQ(batch.quads().size(), 1u);
    const UiBatch::Quad& q = batch.quads()[0];
    // The batch's corners run bottom-left, bottom-right, top-right, top-left.
    EXPECT_EQ(q.positions[0], Vector2(10, 20));
    EXPECT_EQ(q.positions[1], Vector2(110, 20));
    EXPECT_EQ(q.positions[2], Vector2(110, 70));
    EXPECT_EQ(q.positions[3], Vector2(10, 70));
    EXPECT_EQ(q.uvs[1], Vector2(1, 0));
    // The image has no sprite, so the quad carries only its colour.
    EXPECT_EQ(q.texture, nullptr);
    // Vertex colours hold 8 bits per channel, which cannot store 0.5 exactly; the tolerance is one
    // such step.
    EXPECT_NEAR(q.color.a, 0.5f, 1.0f / 255);
}

TEST_F(AnchorLayoutTest, SlicedImageKeepsItsBordersAndStretchesTheMiddle) {
    auto texture = std::make_shared<Texture>(40, 40);
    // The borders of 10 pixels on each side leave a 20 x 20 middle in the 40 x 40 sprite.
    auto sprite = Sprite::Create(texture, Rect(0, 0, 40, 40), Vector4(10, 10, 10, 10));
    RectTransform& rt = Element("Button", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 80});
    Image* image = rt.gameObject().AddComponent<Image>();
    image->sprite = sprite;
    image->type = Image::Type::Sliced;
    Layout();
    const UiDrawList& list = scene.Service<CanvasSystem>().BuildDrawList();
    const UiDrawList::Element* e = list.Find(image->instanceId());
    ASSERT_NE(e, nullptr);
    // Three columns by three rows of pieces, each with its own four vertices.
    ASSERT_EQ(e->vertexCount, 9u * 4);
    // Bottom-left corner piece: 10 x 10 units showing the sprite's 10-pixel corner.
    const UiVertex* corner = &list.vertices[e->firstVertex];
    EXPECT_EQ(corner[0].position, Vector2(100, 100));
    EXPECT_EQ(corner[2].position, Vector2(110, 110));
    // The corner piece ends 10 pixels into a 40-pixel texture: 10 / 40 = 0.25.
    EXPECT_NEAR(corner[2].uv.x, 0.25f, 1e-6f);
    // Middle piece: everything between the borders.
    const UiVertex* middle = &list.vertices[e->firstVertex + 4 * 4];
    // Piece 4 is the centre of the 3 x 3 grid. It runs from 100 + 10 to 400 - 10 on x and from 100
    // + 10 to 180 - 10 on y.
    EXPECT_EQ(middle[0].position, Vector2(110, 110));
    EXPECT_EQ(middle[2].position, Vector2(390, 170));
    EXPECT_EQ(list.batches.back().texture, texture.get());

    // Smaller than its borders: they shrink in proportion and nothing turns inside out.
    rt.sizeDelta = {10, 10};
    Layout();
    const UiDrawList& small = scene.Service<CanvasSystem>().BuildDrawList();
    // Two borders of 10 need 20 units but the button is now 10 wide. Unshrunk borders would cross
    // and push vertices outside the range 100 to 110.
    for (uint32_t i = 0; i < small.vertices.size(); ++i) {
        EXPECT_GE(small.vertices[i].position.x, 100);
        EXPECT_LE(small.vertices[i].position.x, 110);
    }
}

TEST_F(AnchorLayoutTest, ClonedElementKeepsItsPlacement) {
    RectTransform& panel = Element("Panel", {1, 0}, {1, 0}, {1, 0}, {-50, 60}, {200, 100});
    Element("Child", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 30}, &panel);
    Layout();
    // The copy goes under the same canvas, so its anchors resolve against the same rectangle and
    // it must land exactly on the original.
    GameObject* copy = Instantiate(panel.gameObject(), &canvas->transform());
    ASSERT_NE(copy, nullptr);
    auto* copyRect = RectTransform::Of(&copy->transform());
    ASSERT_NE(copyRect, nullptr);
    Layout();
    ExpectRectNear(copyRect->worldRect(), panel.worldRect());
    auto* child = RectTransform::Of(copy->transform().Find("Child"));
    ASSERT_NE(child, nullptr);
    // The panel covers x 830 to 1030 and y 60 to 160. The child stretches across it less 20, so it
    // is 180 wide from x = 840, and its top hangs 10 below the panel's, which puts its bottom at
    // 120.
    ExpectRectNear(child->worldRect(), {1080 - 50 - 200 + 10, 60 + 100 - 10 - 30, 180, 30});
}
