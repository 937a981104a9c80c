/*
 * Keeps a moving hole cut into a flat ground, in 2D and then in 3D. Start checks the references
 * and the range, and either disables the component or leaves a whole ground behind. After that,
 * each physics step clamps the hole, compares it with the last cut and, if it differs, runs
 * CutHole and then RebuildCollider. The order matters, because RebuildCollider extrudes whatever
 * paths CutHole has just left in ground2DCollider.
 */
#include "gimmicks/motion/OnChangePosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Collider2DMesh.h"
#include "engine/render/MeshFilter.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(OnChangePosition) {
    type.Field("hole2DCollider", &OnChangePosition::hole2DCollider)
        .Field("ground2DCollider", &OnChangePosition::ground2DCollider)
        .Field("generatedMeshCollider", &OnChangePosition::generatedMeshCollider)
        .Field("rigidbody", &OnChangePosition::rigidbody)
        .Field("initialScale", &OnChangePosition::initialScale)
        .Field("min", &OnChangePosition::min)
        .Field("max", &OnChangePosition::max);
}

namespace {
constexpr const char* kType = "OnChangePosition";
}

void OnChangePosition::Start() {
    // These two come first because GoOnWithoutHole dereferences both; without them there is no
    // ground to rebuild, so the component just stops.
    if (!ground2DCollider || !generatedMeshCollider) {
        GimmickUtil::LogMissing(*this, kType, !ground2DCollider ? "ground2DCollider" : "generatedMeshCollider");
        SetEnabled(false);
        return;
    }
    if (!hole2DCollider) return GoOnWithoutHole("missing hole2DCollider; the level goes on without the hole");
    std::string why;
    // A trial build only: the shape is dropped and `why` keeps the reason for the log.
    if (!engine::Shape2D::FromPaths({hole2DCollider->GetPath(0)}, {}, &why))
        return GoOnWithoutHole("hole2DCollider has a degenerate polygon (" + why + "); the level goes on without the hole");
    // With min 4 and max 2, KeepInRange would throw the hole between 4 and 2 on alternate steps.
    if (min > max) return GoOnWithoutHole("min is above max; the level goes on without the hole");
}

void OnChangePosition::GoOnWithoutHole(const std::string& problem) {
    GimmickUtil::LogProblem(*this, kType, problem);
    SetEnabled(false);
    // Keeps the ground's outline, path 0, and drops any hole paths after it.
    ground2DCollider->SetPathCount(1);
    RebuildCollider();
}

void OnChangePosition::FixedUpdate() {
    // Clamping runs before the position is compared, so the cut is made where the hole ends up.
    KeepInRange();
    engine::Transform& t = transform();
    // `_cut` is false until the first cut, so that one is made even if the hole has never moved.
    if (!t.hasChanged && _cut) return;
    t.hasChanged = false;
    // A body at rest is still written back every step; only a real move is worth a cut.
    if (_cut && t.position() == _cutPosition && t.localScale() == _cutScale) return;
    _cut = true;
    // Rotation is not recorded, so turning the hole alone causes no new cut.
    _cutPosition = t.position();
    _cutScale = t.localScale();

    engine::Transform& hole = hole2DCollider->transform();
    // World x-z becomes 2D x-y: a hole at (3, 0, 7) puts its outline at (3, 7, 0).
    hole.SetPosition({_cutPosition.x, _cutPosition.z, 0});
    hole.SetLocalScale(_cutScale * initialScale);
    CutHole();
    RebuildCollider();
}

void OnChangePosition::KeepInRange() {
    engine::Transform& t = transform();
    engine::Vector3 p = t.position();
    if (p.x >= min && p.x <= max) return;
    // With a range of -2 to 4, x = 5 becomes 4, and the body's velocity is then cleared so it does
    // not keep pressing against the end.
    p.x = p.x < min ? min : max;
    t.SetPosition(p);
    if (rigidbody) rigidbody->SetVelocity({});
}

void OnChangePosition::CutHole() {
    const engine::Transform& hole = hole2DCollider->transform();
    const engine::Transform& ground = ground2DCollider->transform();
    const engine::Vector2 holeOffset = hole2DCollider->offset, groundOffset = ground2DCollider->offset;
    _outline.clear();
    for (engine::Vector2 p : hole2DCollider->GetPath(0)) {
        const engine::Vector3 world = hole.TransformPoint({p.x + holeOffset.x, p.y + holeOffset.y, 0});
        const engine::Vector3 local = ground.InverseTransformPoint(world);
        // Paths are stored without their collider's offset, so the hole's is added before the
        // transform and the ground's is taken off after it.
        _outline.push_back(engine::Vector2{local.x, local.y} - groundOffset);
    }
    // Only the part of the hole inside the ground's outline is cut: a hole reaching over the
    // ground's edge would otherwise, by the even-odd rule, fill the ground out beyond that edge.
    const std::vector<engine::Vector2> outline = ground2DCollider->GetPath(0);
    const std::vector<std::vector<engine::Vector2>> parts = engine::IntersectPaths2D(_outline, outline);
    // Sized before the paths are set, which also drops those of the last cut; with no overlap only
    // the outline stays and the ground is whole.
    ground2DCollider->SetPathCount(1 + int(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) ground2DCollider->SetPath(int(i) + 1, parts[i]);
}

void OnChangePosition::RebuildCollider() {
    std::shared_ptr<const engine::ExtrudedMesh> mesh = ground2DCollider->CreateMesh(true, true);
    if (!mesh) {
        GimmickUtil::LogProblem(*this, kType, "ground2DCollider makes no shape: " + ground2DCollider->shapeError());
        SetEnabled(false);
        return;
    }
    // The new mesh is made before the old one goes, so the world always sees a new one.
    generatedMesh = std::move(mesh);
    // Read from the member, since `mesh` is empty after the move.
    generatedMeshCollider->sharedMesh = generatedMesh;
    if (auto* filter = generatedMeshCollider->GetComponent<engine::MeshFilter>()) {
        engine::Mesh* shown = filter->mesh();
        if (shown) engine::SetMeshFromShape(*shown, *generatedMesh);
    }
}
