/*
 * Ties the renderer, the physics and the shapes below one object into a frame loop. Initialize()
 * finds them and hands the renderer and shapes to the physics. Update() then either rebuilds the
 * shapes while editing or turns frame time into fixed steps while driving, and both paths go
 * through ManualUpdate() and end in Draw(). Shape points are the shared state: the outlines, the
 * camera target and the meshes all follow from them.
 */
#include "softbody/SoftBody2D.h"

#include <algorithm>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "softbody/SoftBody2DMesh.h"
#include "softbody/SoftBody2DPhysics.h"
#include "softbody/SoftBody2DRenderer.h"
#include "softbody/SoftBody2DShape.h"

REFLECT_COMPONENT(SoftBody2D) {
    type.Field("cameraTarget", &SoftBody2D::cameraTarget)
        .Field("draw", &SoftBody2D::draw)
        .Field("drawPoint", &SoftBody2D::drawPoint)
        .Field("drawLine", &SoftBody2D::drawLine)
        .Field("drawSpring", &SoftBody2D::drawSpring)
        .Field("drawShape", &SoftBody2D::drawShape)
        .Field("editing", &SoftBody2D::editing)
        .Field("drive", &SoftBody2D::drive)
        .Field("maxStepsPerFrame", &SoftBody2D::maxStepsPerFrame);
}

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kBlack{0, 0, 0, 1};

// Inactive shapes are included; Draw() filters them out later by their active state.
std::vector<engine::Ref<SoftBody2DShape>> ShapesBelow(const engine::GameObject& root) {
    std::vector<engine::Ref<SoftBody2DShape>> refs;
    for (SoftBody2DShape* shape : root.GetComponentsInChildren<SoftBody2DShape>(true)) refs.emplace_back(shape);
    return refs;
}

} // namespace

// Forgets what was found, so the next Initialize() searches again. When driving, Initialize() or
// StartLevel() must be called after each enable, because only the editing path does so itself.
void SoftBody2D::OnEnable() {
    renderer = nullptr;
    physics = nullptr;
}

void SoftBody2D::Initialize() {
    // Each part is looked up only while its reference is empty, so repeated calls are cheap and do
    // not rebuild the shapes.
    if (!renderer.get()) {
        renderer = gameObject().GetComponentInChildren<SoftBody2DRenderer>(true);
        if (SoftBody2DRenderer* r = renderer.get()) r->Initialize();
    }
    if (!physics.get()) {
        physics = gameObject().GetComponentInChildren<SoftBody2DPhysics>(true);
        if (SoftBody2DPhysics* p = physics.get()) {
            // The renderer is found first because the physics receives a copy of the reference
            // here.
            p->renderer = renderer;
            p->shapes = ShapesBelow(gameObject());
            for (auto& shape : p->shapes)
                if (SoftBody2DShape* s = shape.get()) s->Initialize();
        }
    }
}

void SoftBody2D::Update() {
    if (editing) {
        ManualUpdate(false);
        Draw();
    } else if (drive) {
        _pending += engine::Time::deltaTime;
        int steps = std::min(int(_pending / SoftBody2DPhysics::deltaTime), std::max(maxStepsPerFrame, 0));
        // Keeps the remainder for the next frame but never more than one step. With step length h,
        // 2.5h runs 2 steps and leaves 0.5h; 25h with a limit of 20 leaves 5h, which is cut to h,
        // so a long frame does not cause a run of catch-up frames.
        _pending = std::min(_pending - float(steps) * SoftBody2DPhysics::deltaTime, SoftBody2DPhysics::deltaTime);
        ManualUpdate(true, steps);
        Draw();
    }
}

void SoftBody2D::ManualUpdate(bool playing, int steps) {
    if (editing) {
        Initialize();
        if (SoftBody2DPhysics* p = physics.get()) {
            // Initialize() skips physics that is already found, so shapes added, removed or edited
            // since then are gathered and rebuilt here.
            p->shapes = ShapesBelow(gameObject());
            for (auto& shape : p->shapes)
                if (SoftBody2DShape* s = shape.get()) s->Initialize();
        }
    }
    if (SoftBody2DRenderer* r = renderer.get()) r->Clear();
    SoftBody2DPhysics* p = physics.get();
    if (playing && p) p->Step(steps);
    // Done after the step so that the target gets this frame's centroid; its z is set to 0.
    if (engine::Transform* target = cameraTarget.get())
        if (p && !p->shapes.empty())
            if (SoftBody2DShape* first = p->shapes.front().get()) target->SetPosition({first->cx, first->cy, 0});
}

void SoftBody2D::Clear() {
    if (SoftBody2DPhysics* p = physics.get()) p->Clear();
}

void SoftBody2D::Draw() {
    SoftBody2DRenderer* r = renderer.get();
    SoftBody2DPhysics* p = physics.get();
    // This also gates the meshes further down: with draw off they no longer follow their bodies
    // from here.
    if (!draw || !r || !p) return;
    r->Color(kWhite);
    auto active = [](SoftBody2DShape* s) { return s && s->gameObject().activeInHierarchy(); };
    if (drawSpring) {
        r->Color(kYellow);
        for (auto& ref : p->shapes)
            if (SoftBody2DShape* s = ref.get(); active(s))
                for (const SoftBody2DSpring& spring : s->springs) {
                    // Point indices are used unchecked, so springs and lines must refer to
                    // existing points of their own shape.
                    const auto& a = s->points[size_t(spring.pointA)];
                    const auto& b = s->points[size_t(spring.pointB)];
                    r->Line(a.x, a.y, b.x, b.y, 0.025f);
                }
    }
    if (drawLine)
        for (auto& ref : p->shapes)
            if (SoftBody2DShape* s = ref.get(); active(s)) {
                r->Color(s->selected ? kYellow : kWhite);
                for (const SoftBody2DLine& line : s->lines) {
                    const auto& a = s->points[size_t(line.pointA)];
                    const auto& b = s->points[size_t(line.pointB)];
                    r->Line(a.x, a.y, b.x, b.y, 0.05f);
                }
            }
    // Shifts the points and shape targets in z, apart from the springs and lines already drawn.
    r->TranslateZ(-0.01f);
    if (drawPoint)
        for (auto& ref : p->shapes)
            if (SoftBody2DShape* s = ref.get(); active(s))
                for (size_t i = 0; i < s->points.size(); ++i) {
                    const SoftBody2DPoint& point = s->points[i];
                    // A hit takes precedence over selection, so a selected point that was hit
                    // shows red.
                    r->Color(point.hitCount > 0 ? kRed : (s->selected ? kYellow : kWhite));
                    r->Circle(point.x, point.y, 0.1f, 1);
                    r->Color(kBlack);
                    if (s->selected) r->Text(std::to_string(i), 0.25f, point.x, point.y, 0.5f, 0.5f, 0.5f, 0.5f);
                }
    if (drawShape)
        for (auto& ref : p->shapes)
            if (SoftBody2DShape* s = ref.get(); active(s)) {
                r->Color(s->selected ? kBlack : kYellow);
                for (const SoftBody2DPoint& point : s->points)
                    if (point.shapeSpring) r->Circle(point.shapeX, point.shapeY, 0.05f, 1);
            }
    // Skipped while editing because SoftBody2DMesh::Draw() swaps in a deforming mesh and resets
    // the transform, which would lose the pose that Set() measures from.
    if (!editing)
        for (auto& ref : p->shapes)
            if (SoftBody2DShape* s = ref.get(); active(s))
                if (SoftBody2DMesh* m = s->mesh.get()) m->Draw();
    r->Draw();
}
