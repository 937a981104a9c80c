/*
 * Gives canvas tests a ready scene and short ways to build UI elements in it. SetUp makes the
 * canvas root, Element and ImageAt hang children under it, and Layout computes their rectangles on
 * demand, without running a frame. Screen size and input are static engine state, so they are set
 * before each test and put back after it.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/CanvasSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "support/EngineGlobals.h"

namespace canvas_test {

using namespace engine;

/// A scene with one scaled overlay canvas on a 1080 x 1920 screen.
struct CanvasFixture : ::testing::Test, testing_support::EngineGlobalsReset {
    Scene scene;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;

    void SetUp() override {
        Input::Reset();
        SetScreen(1080, 1920);
        GameObject& root = scene.CreateGameObject("Canvas");
        root.AddComponent<RectTransform>();
        canvas = root.AddComponent<Canvas>();
        scaler = root.AddComponent<CanvasScaler>();
    }
    void TearDown() override {
        Input::Reset();
        SetScreen(1080, 1920);
    }

    static void SetScreen(int w, int h) { Device::SetScreen(w, h, 440); }

    /// A UI element under `parent` (the canvas when null).
    RectTransform& Element(const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                           Vector2 size, Transform* parent = nullptr) {
        // Elements under one parent are created in call order, which also decides what covers
        // what: a later sibling lies on top.
        GameObject& go = scene.CreateGameObject(name, parent ? parent : &canvas->transform());
        auto* rt = go.AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        // With equal anchors this is the element's size. With anchors apart it is added to the
        // stretched span, so anchors (0,0) to (1,1) with size 0 fill the parent.
        rt->sizeDelta = size;
        return *rt;
    }
    /// A centred element with an Image.
    Image& ImageAt(const std::string& name, Vector2 position, Vector2 size, Transform* parent = nullptr) {
        RectTransform& rt = Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
        return *rt.gameObject().AddComponent<Image>();
    }

    void Layout() { scene.Service<CanvasSystem>().UpdateLayout(); }
};

// Compares field by field but prints the whole rectangle, so one failed edge still shows the full
// result. It is inline because several test sources may include this header.
inline void ExpectRectNear(const Rect& actual, const Rect& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << actual;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << actual;
}

} // namespace canvas_test
