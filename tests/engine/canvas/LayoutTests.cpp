/*
 * Checks how a vertical layout group places and sizes its children, and how a content size fitter
 * then sizes the column around them. The fixture builds one column; the tests add rows, change
 * settings and run a layout pass before they read any rectangle. Expected values are sums of
 * padding, row heights and spacing, measured down from the column's top edge. One test runs the
 * pass through LayoutRebuilder instead of the fixture's Layout().
 */
#include "CanvasFixture.h"

#include "engine/canvas/ContentSizeFitter.h"
#include "engine/canvas/LayoutElement.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/LayoutRebuilder.h"
#include "engine/canvas/Text.h"

using namespace canvas_test;

namespace {

/// A 400-wide column hanging from the top-left corner of the canvas at (100, -100).
class VerticalLayoutTest : public CanvasFixture {
protected:
    RectTransform* column = nullptr;
    VerticalLayoutGroup* group = nullptr;

    void SetUp() override {
        CanvasFixture::SetUp();
        column = &Element("Column", {0, 1}, {0, 1}, {0, 1}, {100, -100}, {400, 1000});
        group = column->gameObject().AddComponent<VerticalLayoutGroup>();
        group->padding = {20, 30, 10, 15};  // left, right, top, bottom
        group->spacing = 5;
        // With forced expansion on, spare height in the 1000-tall column could go to rows that did
        // not ask for it; the tests expect only a flexible row to grow.
        group->childForceExpandHeight = false;
    }
    // The starting 10 x 10 rectangle at the column's centre matches none of the expected results,
    // so a passing check shows that the group did the placing.
    RectTransform& Row(const std::string& name, float preferredHeight) {
        RectTransform& rt = Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, column);
        rt.gameObject().AddComponent<LayoutElement>()->preferredHeight = preferredHeight;
        return rt;
    }
    /// Rectangle in canvas units with y measured down from the column's top edge.
    Rect FromColumnTop(const RectTransform& rt) const {
        Rect r = rt.worldRect();
        // Holds only while the screen has its reference height of 1920 and the column's top stays
        // 100 below it. A row whose world yMax is 1810 gives 1820 - 1810 = 10, just under the top
        // padding.
        float top = 1920 - 100;
        return {r.x - 100, top - r.yMax(), r.width, r.height};
    }
};

} // namespace

TEST_F(VerticalLayoutTest, StacksChildrenTopDownInsideThePadding) {
    RectTransform& a = Row("A", 100);
    RectTransform& b = Row("B", 200);
    RectTransform& hidden = Row("Hidden", 999);
    hidden.gameObject().SetActive(false);
    RectTransform& c = Row("C", 50);
    Layout();
    ExpectRectNear(FromColumnTop(a), {20, 10, 350, 100});
    ExpectRectNear(FromColumnTop(b), {20, 115, 350, 200});
    ExpectRectNear(FromColumnTop(c), {20, 320, 350, 50});
    // The inactive row adds neither its 999 nor a gap: the total is 385, with two spacings for
    // three visible rows.
    EXPECT_FLOAT_EQ(group->totalPreferredSize(1), 10 + 100 + 5 + 200 + 5 + 50 + 15);
}

TEST_F(VerticalLayoutTest, SpareHeightIsSharedByFlexibleChildren) {
    RectTransform& a = Row("A", 100);
    RectTransform& b = Row("B", 100);
    b.gameObject().GetComponent<LayoutElement>()->flexibleHeight = 1;
    Layout();
    // 1000 - padding 25 - spacing 5 - preferred 200 leaves 770 for the one flexible child.
    EXPECT_NEAR(FromColumnTop(a).height, 100, 0.01f);
    EXPECT_NEAR(FromColumnTop(b).height, 870, 0.01f);

    // Without control of the children's heights they keep their own, aligned in their cells.
    group->childControlHeight = false;
    group->childControlWidth = false;
    group->childAlignment = TextAnchor::UpperCenter;
    a.sizeDelta = {60, 40};
    Layout();
    ExpectRectNear(FromColumnTop(a), {20 + (350 - 60) / 2.0f, 10, 60, 40});
}

TEST_F(VerticalLayoutTest, ContentSizeFitterShrinksTheColumnToItsRows) {
    Row("A", 100);
    Row("B", 60);
    column->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Layout();
    // The height drops from 1000 to 190. The column's pivot is at its top, so the bottom edge is
    // the one that moves.
    EXPECT_NEAR(column->rect().height, 10 + 100 + 5 + 60 + 15, 0.01f);
    // The column still hangs from its top edge.
    EXPECT_NEAR(column->worldRect().yMax(), 1920 - 100, 0.01f);
}

TEST_F(VerticalLayoutTest, RelayoutNowPlacesANewRowWithoutWaitingForAFrame) {
    Row("A", 100);
    Layout();
    RectTransform& b = Row("B", 80);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    ExpectRectNear(FromColumnTop(b), {20, 115, 350, 80});
}

TEST_F(VerticalLayoutTest, WrappedTextRowsGrowWithTheirLines) {
    column->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto addText = [&](const std::string& name, const std::string& content) {
        RectTransform& rt = Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, column);
        Text* t = rt.gameObject().AddComponent<Text>();
        t->fontSize = 40;
        t->text = content;
        return &rt;
    };
    RectTransform* one = addText("One", "Level");
    RectTransform* many = addText("Many", "A sentence long enough to need several lines in this column");
    Layout();
    // The one-line row serves as the measure, so the checks below do not depend on the font's
    // exact line height. More than 2.5 times that height means at least three lines.
    float lineHeight = FromColumnTop(*one).height;
    EXPECT_GT(lineHeight, 40 * 0.9f);
    EXPECT_GT(FromColumnTop(*many).height, 2.5f * lineHeight);
    EXPECT_NEAR(FromColumnTop(*many).y, 10 + lineHeight + 5, 0.01f);
    EXPECT_NEAR(column->rect().height, 10 + lineHeight + 5 + FromColumnTop(*many).height + 15, 0.01f);
}
