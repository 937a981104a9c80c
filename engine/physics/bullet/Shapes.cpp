// Collision shapes of colliders, and the compound shape, centre of mass and inertia of bodies.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {
// Turns collider settings into Bullet shapes and combines a body's shapes into one collision
// object with mass and inertia. BuildShape makes the shape of a single collider and notes the
// inputs it used; RebuildBody calls it for colliders whose inputs have changed, weighs the solid
// shapes with MassOf, and places the body's Bullet frame at their common centre of mass. Triggers
// add no mass and get objects of their own that follow that frame. Objects must be out of the
// world before their shapes are freed, and go back only once the new shapes are set.
constexpr float kMinExtent = 1e-4f;
constexpr float kPi = 3.14159265358979f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

/// Principal moments per kilogram of a capsule: a cylinder of length h plus a sphere of radius r,
/// about its axis (x of the result) and across it (y, z).
Vector3 CapsuleInertiaPerKg(float r, float h) {
    // For r = 0.5 and h = 1 the cylinder has 0.6 of the mass and the sphere 0.4, giving 0.115
    // about the axis and 0.3025 across it.
    float cylinder = kPi * r * r * h, sphere = 4.0f / 3.0f * kPi * r * r * r;
    float total = cylinder + sphere;
    if (total <= 0) return {};
    float mc = cylinder / total, ms = sphere / total;
    float axial = mc * r * r / 2 + ms * 2 * r * r / 5;
    // The last two sphere terms move the two half-spheres out to the cylinder's ends; 3r/8 is how
    // far a half-sphere's centroid lies from its flat face.
    float across = mc * (r * r / 4 + h * h / 12) + ms * (2 * r * r / 5 + h * h / 4 + 3 * h * r / 8);
    return {axial, across, across};
}

struct ShapeMass {
    float volume = 0;
    Vector3 inertiaPerKg;  ///< principal moments about the collider's local axes through its centre
};

ShapeMass MassOf(const btCollisionShape& shape) {
    ShapeMass m;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        // The half extents are taken with the margin because Bullet keeps it inside the box, so
        // doubling them gives the full size. A 1 × 2 × 3 box has volume 6 and moments (13, 10, 5)
        // / 12.
        btVector3 e = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin() * 2;
        m.volume = e.x() * e.y() * e.z();
        m.inertiaPerKg = Vector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) / 12;
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        float r = static_cast<const btSphereShape&>(shape).getRadius();
        m.volume = 4.0f / 3.0f * kPi * r * r * r;
        m.inertiaPerKg = Vector3(1, 1, 1) * (0.4f * r * r);
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        // Bullet's half height leaves out the caps, so h is the length of the cylinder alone, as
        // CapsuleInertiaPerKg expects.
        float r = capsule.getRadius(), h = 2 * capsule.getHalfHeight();
        m.volume = kPi * r * r * h + 4.0f / 3.0f * kPi * r * r * r;
        Vector3 i = CapsuleInertiaPerKg(r, h);
        int axis = capsule.getUpAxis();
        // All three axes get the across moment first, then the capsule's own axis is overwritten
        // with the axial one.
        m.inertiaPerKg = {i.y, i.y, i.y};
        m.inertiaPerKg[axis] = i.x;
        break;
    }
    default: {
        // Hulls and meshes: their bounding box stands in.
        btVector3 lo, hi;
        shape.getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        m.volume = std::max(0.0f, e.x() * e.y() * e.z());
        m.inertiaPerKg = Vector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) / 12;
        break;
    }
    }
    return m;
}
} // namespace

// Returns false with c.shape left null when a mesh is absent, empty or names a bad vertex. The
// inputs are recorded before that can happen, so they describe the last attempt, not the last
// success. The old shape is freed here, so no object in the world may still use it.
bool PhysicsWorld::Impl::BuildShape(ColliderRecord& c, Vector3 scale, bool forBody) {
    const Collider::ShapeParams p = c.Params();
    // Freed from user to used: a triangle mesh shape refers to its interface, which points into
    // the two arrays.
    c.shape.reset();
    c.meshInterface.reset();
    c.meshVertices.clear();
    c.meshIndices.clear();
    c.built = p;
    c.builtScale = scale;
    c.builtTrigger = c.collider->isTrigger;
    c.builtForBody = forBody;
    c.shapeDirty = false;
    // Sizes use the scale's magnitude; mesh vertices below use the signed scale, so a negative
    // scale mirrors them.
    const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};

    switch (p.kind) {
    case Collider::ShapeParams::Kind::Box: {
        btVector3 half(std::max(kMinExtent, std::fabs(p.size.x) * s.x * 0.5f), std::max(kMinExtent, std::fabs(p.size.y) * s.y * 0.5f),
                       std::max(kMinExtent, std::fabs(p.size.z) * s.z * 0.5f));
        auto box = std::make_unique<btBoxShape>(half);
        // Bullet keeps the margin inside the box; a thin box needs a thin margin.
        box->setMargin(std::min(btScalar(0.04), half[half.minAxis()] * btScalar(0.2)));
        c.shape = std::move(box);
        break;
    }
    case Collider::ShapeParams::Kind::Sphere: {
        // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        float r = std::max(kMinExtent, std::fabs(p.radius) * std::max({s.x, s.y, s.z}));
        c.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case Collider::ShapeParams::Kind::Capsule: {
        int axis = std::clamp(p.direction, 0, 2);
        float axial = s[axis];
        float radial = axis == 0 ? MaxAbs(s.y, s.z) : axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y);
        float r = std::max(kMinExtent, std::fabs(p.radius) * radial);
        // The height includes both caps: height 2 with radius 0.5 leaves a cylinder of 1. A height
        // below the diameter leaves 0, which is a sphere.
        float cylinder = std::max(0.0f, std::fabs(p.height) * axial - 2 * r);
        if (axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        else c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        break;
    }
    case Collider::ShapeParams::Kind::Mesh: {
        const CollisionMesh* mesh = p.mesh;
        if (!mesh || mesh->vertices.empty()) return false;
        // Bullet's triangle mesh shape is meant for objects that forces do not move, so a mesh on
        // a non-kinematic body becomes a hull even when it is not marked convex.
        bool hull = p.convex || (forBody && c.body && !c.body->rb->isKinematic);
        if (hull) {
            auto shape = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update for each point; recalcLocalAabb then does
            // it once for them all.
            for (const Vector3& v : mesh->vertices) shape->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
            shape->recalcLocalAabb();
            shape->setMargin(0.01f);
            c.shape = std::move(shape);
        } else {
            const int vertexCount = int(mesh->vertices.size());
            // An incomplete triple at the end is ignored: 7 indices give 2 triangles.
            for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
                int a = mesh->triangles[i], b = mesh->triangles[i + 1], d = mesh->triangles[i + 2];
                if (a < 0 || b < 0 || d < 0 || a >= vertexCount || b >= vertexCount || d >= vertexCount) {
                    Log::Error("[MeshCollider] \"" + c.collider->name() + "\": triangle " + std::to_string(i / 3) +
                               " names a vertex that does not exist; the mesh is skipped");
                    return false;
                }
                c.meshIndices.insert(c.meshIndices.end(), {a, b, d});
            }
            if (c.meshIndices.empty()) return false;
            c.meshVertices.reserve(mesh->vertices.size() * 3);
            for (const Vector3& v : mesh->vertices) c.meshVertices.insert(c.meshVertices.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
            // Bullet keeps these pointers and does not copy the data, so both arrays must be full
            // before this point and must not be resized while the shape lives.
            c.meshInterface = std::make_unique<btTriangleIndexVertexArray>(int(c.meshIndices.size() / 3), c.meshIndices.data(),
                                                                          int(3 * sizeof(int)), vertexCount, c.meshVertices.data(),
                                                                          int(3 * sizeof(btScalar)));
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshInterface.get(), true);
        }
        break;
    }
    }
    // Leads from the shape back to its record, which must therefore stay at the same address.
    c.shape->setUserPointer(&c);
    return true;
}

// Remakes all that depends on the body's set of colliders: shapes, centre of mass, inertia, the
// body's own shape and the trigger objects. It reads current transforms, so the body's Bullet pose
// is reset from its Transform as well.
void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
    // Out of the world while the shapes change, so that Bullet never holds a shape being freed.
    RemoveFromWorld(b.object);
    for (ColliderRecord* c : b.colliders)
        if (c->own) RemoveFromWorld(*c->own);
    // The body lets go of the compound or single collider shape before either can be freed.
    b.body->setCollisionShape(b.empty.get());
    b.compound.reset();
    b.object.colliders.clear();

    Transform& bt = b.rb->transform();
    const Vector3 p = bt.position();
    const Quaternion q = bt.rotation();
    const Quaternion qInv = Quaternion::Inverse(q);

    // One usable collider, gathered in world space so that parts under different parents can be
    // combined.
    struct Part {
        ColliderRecord* c;
        Vector3 centre;     // world
        Quaternion rotation; // world
        ShapeMass mass;
    };
    std::vector<Part> solids, triggers;
    for (ColliderRecord* c : b.colliders) {
        Transform& ct = c->collider->transform();
        Vector3 scale = ct.lossyScale();
        // A shape is reused unless one of its inputs differs. One built for a static collider is
        // always remade, since a mesh may have to change from triangles to a hull.
        if (c->shapeDirty || !c->shape || c->builtScale != scale || !c->builtForBody || c->Params() != c->built ||
            c->builtTrigger != c->collider->isTrigger) {
            // The trigger's object points at the shape, so it goes first.
            if (c->own) c->own.reset();
            BuildShape(*c, scale, true);
        }
        // A collider whose shape could not be built adds neither mass nor contacts.
        if (!c->shape) continue;
        Part part{c, ct.TransformPoint(c->built.center), ct.rotation(), {}};
        if (c->builtTrigger) {
            triggers.push_back(part);
        } else {
            part.mass = MassOf(*c->shape);
            solids.push_back(part);
        }
    }

    // Centre of mass: the solids' centres weighted by volume (all the same density).
    float totalVolume = 0;
    Vector3 weighted;
    for (const Part& s : solids) {
        totalVolume += s.mass.volume;
        // Volumes 1 and 3 at x = 0 and x = 4 put the centre at x = 12 / 4 = 3.
        weighted += s.centre * s.mass.volume;
    }
    Vector3 com = p;
    // Without solids the centre stays at the body's position; solids with no volume at all count
    // equally.
    if (totalVolume > 0) com = weighted / totalVolume;
    else if (!solids.empty()) {
        com = {};
        for (const Part& s : solids) com += s.centre;
        com = com / float(solids.size());
    }

    // Inertia per kilogram about the body axes through the centre of mass.
    Vector3 inertia;
    for (const Part& s : solids) {
        float share = totalVolume > 0 ? s.mass.volume / totalVolume : 1.0f / float(solids.size());
        btMatrix3x3 r(ToBt(qInv * s.rotation));
        Vector3 d = qInv * (s.centre - com);
        for (int axis = 0; axis < 3; ++axis) {
            float moment = 0;
            // The diagonal of the part's inertia turned into the body's axes: each principal
            // moment counts by the squared cosine between the two axes. Off-diagonal terms are
            // dropped, as Bullet takes a diagonal inertia.
            for (int k = 0; k < 3; ++k) moment += r[axis][k] * r[axis][k] * s.mass.inertiaPerKg[k];
            // Parallel axis theorem: the squared distance from this axis. For d = (0, 3, 4) it is
            // 25 about x and 16 about y.
            float offset2 = d.sqrMagnitude() - d[axis] * d[axis];
            inertia[axis] += share * (moment + offset2);
        }
    }
    // The fallback is a unit cube's moment, (1 + 1) / 12.
    if (solids.empty() || inertia.sqrMagnitude() <= 0) inertia = {1.0f / 6, 1.0f / 6, 1.0f / 6};
    b.inertiaPerKg = inertia;
    b.com = qInv * (com - p);

    // The shape: the one collider itself when it sits at the centre of mass unrotated, else a compound.
    btCollisionShape* shape = b.empty.get();
    // Bullet's body origin is the centre of mass, so this frame differs from the Transform's by
    // com.
    const btTransform frame = MakeTransform(q, com);
    const btTransform frameInv = frame.inverse();
    // Only the rotation needs checking, because a single solid's centre is the centre of mass by
    // the sums above.
    if (solids.size() == 1 && Quaternion::Angle(solids[0].rotation, q) < 1e-3f) {
        shape = solids[0].c->shape.get();
        solids[0].c->localInBody.setIdentity();
        solids[0].c->object = &b.object;
        b.object.colliders.push_back(solids[0].c);
    } else if (!solids.empty()) {
        // With more than 8 children the compound keeps a bounding box tree over them.
        b.compound = std::make_unique<btCompoundShape>(solids.size() > 8, int(solids.size()));
        for (const Part& s : solids) {
            s.c->localInBody = frameInv * MakeTransform(s.rotation, s.centre);
            b.compound->addChildShape(s.c->localInBody, s.c->shape.get());
            s.c->object = &b.object;
            // Pushed in the same order as the compound's children, because ColliderAt looks
            // colliders up by child index.
            b.object.colliders.push_back(s.c);
        }
        shape = b.compound.get();
    }
    b.object.layerBits = 0;
    b.object.ignores = false;
    for (ColliderRecord* c : b.object.colliders) {
        b.object.layerBits |= 1u << c->layer;
        b.object.ignores |= c->ignoreCount > 0;
    }
    b.body->setCollisionShape(shape);

    // Bullet takes zero mass to mean immovable, so a dynamic body's mass is kept above it.
    float mass = std::max(b.rb->mass, 1e-7f);
    if (b.kinematic()) b.body->setMassProps(0, btVector3(0, 0, 0));
    else b.body->setMassProps(mass, ToBt(inertia * mass));
    b.applied.mass = b.rb->mass;
    b.applied.ccd = -1;
    b.body->setWorldTransform(frame);
    // The interpolation pose is set too, so that no motion is made up between the old centre of
    // mass and the new one.
    b.body->setInterpolationWorldTransform(frame);
    // The world-space inertia depends on both the mass properties and the rotation, so it comes
    // after both.
    b.body->updateInertiaTensor();
    b.lastWritten = frame;
    b.version = bt.version();
    b.shapesDirty = false;
    AddToWorld(b.object);
    if (!b.kinematic()) b.body->activate(true);

    for (const Part& t : triggers) {
        ColliderRecord& c = *t.c;
        c.localInBody = frameInv * MakeTransform(t.rotation, t.centre);
        auto o = std::make_unique<ObjectRecord>();
        o->kind = ObjectRecord::Kind::Trigger;
        o->owned = std::make_unique<btCollisionObject>();
        o->object = o->owned.get();
        o->object->setCollisionShape(c.shape.get());
        o->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // The record is on the heap, so this pointer stays valid when ownership moves to c.own
        // below.
        o->object->setUserPointer(o.get());
        o->colliders = {&c};
        o->body = &b;
        o->layerBits = 1u << c.layer;
        o->ignores = c.ignoreCount > 0;
        c.own = std::move(o);
        c.object = c.own.get();
        c.own->object->setWorldTransform(frame * c.localInBody);
        AddToWorld(*c.own);
    }
    // Covers colliders without a shape too, so each one's version matches the transform this
    // rebuild has read.
    for (ColliderRecord* c : b.colliders) c->version = c->collider->transform().version();
}

} // namespace engine
