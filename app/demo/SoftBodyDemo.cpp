/*
 * Drops several 2D soft bodies into a container and steps, draws and labels them.
 * BuildSoftBodyScene gives the bodies their points, springs and settings, then calls Initialize on
 * the whole set and hands it to the director. The director's Update reads the keys, turns frame
 * time into fixed simulation steps, draws the bodies and adds the texts. Rebuilding, selecting and
 * labelling all walk the physics' one list of shapes, and the selection is an index into it.
 */
#include "app/demo/SoftBodyDemo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "softbody/SoftBody2D.h"
#include "softbody/SoftBody2DPhysics.h"
#include "softbody/SoftBody2DRenderer.h"
#include "softbody/SoftBody2DRotateShape.h"
#include "softbody/SoftBody2DShape.h"

namespace demo {

using namespace engine;

REFLECT_COMPONENT(SoftBodyDemoDirector) { type.Field("softBody", &SoftBodyDemoDirector::softBody); }

namespace {

SoftBody2DShape& AddBody(GameObject& root, const std::string& name, Vector3 position, std::vector<RawPoint> points) {
    GameObject& object = root.scene().CreateGameObject(name, &root.transform());
    object.transform().SetPosition(position);
    auto* shape = object.AddComponent<SoftBody2DShape>();
    shape->rawPoints = std::move(points);
    shape->dragAfter = 0.001f;
    shape->collisionD = 0.2f;
    return *shape;
}

std::vector<RawPoint> Ring(float rx, float ry, int count) {
    std::vector<RawPoint> points;
    for (int i = 0; i < count; ++i) {
        // Stops one step short of the full turn, so the first point is not repeated; 20 points
        // stand 18 degrees apart.
        float a = 2 * 3.14159265f * float(i) / float(count);
        points.push_back({rx * std::cos(a), ry * std::sin(a), true});
    }
    return points;
}

// A box outline with points every `step` along its sides, counter-clockwise from the bottom left.
std::vector<RawPoint> Box(float w, float h, float step, bool shapeSprings = true) {
    std::vector<RawPoint> points;
    auto side = [&](float x0, float y0, float x1, float y1) {
        // Rounds to whole pieces and keeps at least one, so a side much shorter than the step
        // still gives its starting corner. The end point is left to the next side, which avoids
        // doubles. The crate, 1.8 by 1.4 with step 0.35, gets 5 + 4 + 5 + 4 = 18 points; a wall
        // with step 10 gets its 4 corners.
        int n = std::max(1, int(std::round(std::hypot(x1 - x0, y1 - y0) / step)));
        for (int i = 0; i < n; ++i) {
            float t = float(i) / float(n);
            points.push_back({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, shapeSprings});
        }
    };
    side(-w / 2, -h / 2, w / 2, -h / 2);
    side(w / 2, -h / 2, w / 2, h / 2);
    side(w / 2, h / 2, -w / 2, h / 2);
    side(-w / 2, h / 2, -w / 2, -h / 2);
    return points;
}

void CrossSprings(SoftBody2DShape& shape) {
    // Links a point with the one halfway round, and stops at half the points so that no pair is
    // linked twice: 20 points give 10 springs, from 0-10 to 9-19. rawPoints has to be filled
    // before the call.
    int n = int(shape.rawPoints.size());
    for (int i = 0; i < n / 2; ++i) shape.rawSprings.push_back({i, i + n / 2});
}

} // namespace

void SoftBodyDemoDirector::Rebuild() {
    SoftBody2D* sb = softBody.get();
    if (!sb || !sb->physics.get()) return;
    for (auto& ref : sb->physics->shapes)
        if (SoftBody2DShape* s = ref.get()) s->Initialize();
}

void SoftBodyDemoDirector::SelectNext() {
    SoftBody2D* sb = softBody.get();
    if (!sb || !sb->physics.get()) return;
    auto& shapes = sb->physics->shapes;
    if (shapes.empty()) return;
    // From the starting value of -1 the first call selects index 0, and after the last shape it
    // wraps back to 0. The loop below also clears the flag on the shape chosen before.
    selected = (selected + 1) % int(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i)
        if (SoftBody2DShape* s = shapes[i].get()) s->selected = int(i) == selected;
}

void SoftBodyDemoDirector::Update() {
    SoftBody2D* sb = softBody.get();
    if (!sb) return;
    if (Input::GetKeyDown("r")) Rebuild();
    if (Input::GetKeyDown("s")) SelectNext();
    if (Input::GetKeyDown("d")) sb->drawShape = !sb->drawShape;
    _pending += Time::deltaTime;
    // Whole steps are taken out of the pending time and the rest waits: 2.6 steps' worth runs 2
    // and keeps 0.6. After a stall at most 20 run and what is left is cut to one step, so the
    // simulation falls behind instead of racing to catch up.
    int steps = std::min(int(_pending / SoftBody2DPhysics::deltaTime), 20);
    _pending = std::min(_pending - float(steps) * SoftBody2DPhysics::deltaTime, SoftBody2DPhysics::deltaTime);
    sb->ManualUpdate(true, steps);
    sb->Draw();
    SoftBody2DRenderer* r = sb->renderer.get();
    if (!r) return;
    // Names over the bodies, then the frame is uploaded again with them.
    r->TranslateZ(-0.02f);
    for (auto& ref : sb->physics->shapes) {
        SoftBody2DShape* s = ref.get();
        // The container's floor and walls have physics off and get no label.
        if (!s || !s->physics) continue;
        r->Color(255, 225, 110);
        r->Text(s->gameObject().name, 0.32f, s->cx, s->cy, 3, 0.5f);
    }
    r->Color(255, 255, 255);
    r->Text("soft bodies 2D", 0.6f, 0, 9.3f, 10, 1);
    r->Draw();
}

bool BuildSoftBodyScene(Scene& scene) {
    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 4.2f, -10});
    Camera* camera = cameraObject.AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 6.2f;
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color(0.14f, 0.16f, 0.22f, 1);

    GameObject& root = scene.CreateGameObject("SoftBodies");
    auto* softBody = root.AddComponent<SoftBody2D>();
    softBody->drawSpring = false;
    scene.CreateGameObject("Physics", &root.transform()).AddComponent<SoftBody2DPhysics>();
    scene.CreateGameObject("Renderer", &root.transform()).AddComponent<SoftBody2DRenderer>();

    // The container: floor and walls whose points never move.
    for (auto [name, position, size] : {std::tuple{"Floor", Vector3(0, -1.5f, 0), Vector2(7.6f, 1)},
                                        std::tuple{"WallLeft", Vector3(-3.3f, 3.5f, 0), Vector2(1, 10)},
                                        std::tuple{"WallRight", Vector3(3.3f, 3.5f, 0), Vector2(1, 10)}}) {
        // The walls' inner faces lie at x = -2.8 and 2.8 and the floor's top at y = -1, so the
        // bodies below have to start within them.
        SoftBody2DShape& wall = AddBody(root, name, position, Box(size.x, size.y, 10, false));
        wall.physics = false;
    }
    SoftBody2DShape& jelly = AddBody(root, "jelly", {-1.2f, 2, 0}, Ring(1.1f, 1.1f, 20));
    CrossSprings(jelly);
    jelly.shapeK = 300;
    SoftBody2DShape& crate = AddBody(root, "crate", {1.1f, 3.5f, 0}, Box(1.8f, 1.4f, 0.35f));
    CrossSprings(crate);
    SoftBody2DShape& egg = AddBody(root, "egg", {-0.6f, 5.6f, 0}, Ring(0.7f, 1, 16));
    egg.shapeK = 150;
    egg.springK = 400;
    SoftBody2DShape& pebble = AddBody(root, "pebble", {1.6f, 6.6f, 0}, Ring(0.55f, 0.55f, 12));
    CrossSprings(pebble);
    pebble.mass = 4;
    SoftBody2DShape& spinner = AddBody(root, "spinner", {-1.5f, 8.2f, 0}, Box(1.6f, 0.6f, 0.3f));
    auto* rotate = spinner.gameObject().AddComponent<SoftBody2DRotateShape>();
    rotate->shape = spinner;
    rotate->rotateSpeed = 60;
    AddBody(root, "blob", {1.2f, 9.2f, 0}, Ring(0.9f, 0.6f, 18)).shapeK = 80;

    softBody->Initialize();
    auto* director = scene.CreateGameObject("Director").AddComponent<SoftBodyDemoDirector>();
    // SelectNext does nothing without softBody, so it is set first. Four calls go from -1 to index
    // 3, past the floor and two walls that were added first; another wall would need another call.
    director->softBody = softBody;
    // The first moving body shows its point numbers.
    for (int i = 0; i < 4; ++i) director->SelectNext();
    return true;
}

} // namespace demo
