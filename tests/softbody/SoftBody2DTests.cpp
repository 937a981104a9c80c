/*
 * Runs the soft-body simulation on small scenes and checks it against geometry and energy worked
 * out here: building shapes from raw data, the hit test, the broad phase, resting and stacked
 * contact, and shape matching. Ring and Floor only author a shape and register it with the
 * physics; Build or Initialize must then turn the raw data into live points before Step runs. A
 * physics step stands for 5 ms, so the long tests cover several seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "softbody/SoftBody2DPhysics.h"
#include "softbody/SoftBody2DRotateShape.h"
#include "softbody/SoftBody2DShape.h"

namespace {

// Even-odd point-in-polygon test written apart from the module's, for checking results.
bool InsidePolygon(float x, float y, const SoftBody2DShape& shape) {
    // Each edge that crosses the height y to the right of x flips the answer, so an odd number of
    // crossings means inside.
    bool inside = false;
    const auto& p = shape.points;
    // j trails i by one and starts at the last point, which closes the outline. The test that the
    // two ends lie on different sides of y comes before the division, so a level edge cannot
    // divide by zero.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            inside = !inside;
    return inside;
}

struct SoftBodyFixture : ::testing::Test {
    engine::Scene scene;
    SoftBody2DPhysics* physics = nullptr;

    void SetUp() override { physics = scene.CreateGameObject("Physics").AddComponent<SoftBody2DPhysics>(); }

    // A regular polygon (counter-clockwise) around (x, y) with springs across to stiffen it.
    SoftBody2DShape& Ring(const char* name, float x, float y, float radius, int count, bool moving = true) {
        engine::GameObject& object = scene.CreateGameObject(name);
        object.transform().SetPosition({x, y, 0});
        auto* shape = object.AddComponent<SoftBody2DShape>();
        for (int i = 0; i < count; ++i) {
            float a = 2 * 3.14159265f * float(i) / float(count);
            // Point 0 lies at angle 0, directly right of the centre; several tests rely on that.
            shape->rawPoints.push_back({radius * std::cos(a), radius * std::sin(a), true});
        }
        // Joins each point to the one opposite: with 4 points the springs are 0-2 and 1-3. A count
        // of 0 leaves both lists empty.
        for (int i = 0; i < count / 2; ++i) shape->rawSprings.push_back({i, i + count / 2});
        shape->physics = moving;
        // The place in this list is the number lastPairs uses for a shape, so the order of the
        // Ring and Floor calls matters to tests that read pairs.
        physics->shapes.emplace_back(shape);
        return *shape;
    }

    // A static floor: a wide flat box whose points never move.
    SoftBody2DShape& Floor(float top) {
        engine::GameObject& object = scene.CreateGameObject("Floor");
        auto* shape = object.AddComponent<SoftBody2DShape>();
        shape->rawPoints = {{-20, top - 2, false}, {20, top - 2, false}, {20, top, false}, {-20, top, false}};
        shape->physics = false;
        physics->shapes.emplace_back(shape);
        return *shape;
    }

    // Initialises every registered shape, those built before included, so a test that adds shapes
    // later calls it again.
    void Build() {
        for (auto& s : physics->shapes) s->Initialize();
    }

    // Kinetic, gravitational and spring energy of the moving bodies (unit-mass-scaled springs).
    double Energy() const {
        double e = 0;
        for (auto& ref : physics->shapes) {
            const SoftBody2DShape& s = *ref.get();
            // Shapes without physics do not move, so their height would only add a constant to the
            // sum.
            if (!s.physics) continue;
            // The minus sign treats gravity as a signed acceleration along y: when it is negative,
            // height adds energy.
            for (const SoftBody2DPoint& p : s.points)
                e += 0.5 * p.m * (p.vx * p.vx + p.vy * p.vy) - p.m * physics->gravity * p.y;
            for (const SoftBody2DSpring& spring : s.springs) {
                const auto& a = s.points[size_t(spring.pointA)];
                const auto& b = s.points[size_t(spring.pointB)];
                double stretch = std::hypot(b.x - a.x, b.y - a.y) - spring.l;
                // springK is scaled by mass, so it is multiplied by a point's mass here. One end's
                // mass will do, because Initialize gives the points of a shape equal masses.
                e += 0.5 * s.springK * a.m * stretch * stretch;
            }
            // Only points with shapeSpring set are pulled towards their target, so only they store
            // energy in it.
            for (const SoftBody2DPoint& p : s.points)
                if (p.shapeSpring) e += 0.5 * s.shapeK * p.m * ((p.shapeX - p.x) * (p.shapeX - p.x) + (p.shapeY - p.y) * (p.shapeY - p.y));
        }
        return e;
    }
};

} // namespace

TEST_F(SoftBodyFixture, MassRuleAndAuthoredLines) {
    struct Case { float mass; int points; float each; };
    // A negative mass is the mass of each point, so -2.5 gives 2.5 apiece. A positive one belongs
    // to the whole body and is shared out: 10 over 20 points gives 0.5.
    for (Case c : {Case{-1, 8, 1}, Case{-2.5f, 4, 2.5f}, Case{10, 20, 0.5f}}) {
        SCOPED_TRACE(c.mass);
        SoftBody2DShape& shape = Ring("Body", 0, 0, 1, c.points);
        shape.mass = c.mass;
        shape.Initialize();
        for (const auto& p : shape.points) EXPECT_FLOAT_EQ(p.m, c.each);
    }
    SoftBody2DShape& removed = Ring("Removed", 0, 0, 1, 6);
    removed.rawSprings.clear();
    // The outline of six points has six lines. A raw line with true takes the edge 2-3 away,
    // leaving 5, and with false adds one, making 7. With no raw springs, the spring count follows
    // the lines.
    removed.rawLines = {{2, 3, true}};
    removed.Initialize();
    EXPECT_EQ(removed.lines.size(), 5u);
    EXPECT_EQ(removed.springs.size(), 5u);
    removed.rawLines = {{2, 3, false}};
    removed.Initialize();
    EXPECT_EQ(removed.lines.size(), 7u);
    EXPECT_EQ(removed.springs.size(), 7u);

    engine::LogCapture log;
    // Point 99 does not exist, so that line is dropped and the six of the outline remain. A mass
    // of 0 falls back to 1 per point. Each of the two logs one error, counted before the empty
    // shape logs its own.
    removed.rawLines = {{2, 99, false}};
    removed.mass = 0;
    removed.Initialize();
    EXPECT_EQ(removed.lines.size(), 6u);
    EXPECT_EQ(removed.points[0].m, 1);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 2);
    SoftBody2DShape& empty = Ring("Empty", 0, 0, 1, 0);
    empty.Initialize();  // no points: logged, nothing divides by zero
    physics->Step(3);
    EXPECT_TRUE(std::isfinite(removed.cx));
}

TEST_F(SoftBodyFixture, RayThroughAVertexCountsAsOutsideAndTouchingBoxesAreTested) {
    SoftBody2DShape& diamond = Ring("Diamond", 0, 0, 1, 4, false);  // vertices at (±1, 0), (0, ±1)
    SoftBody2DShape& probe = Ring("Probe", -3, 1, 0.5f, 4, false);
    diamond.Initialize();
    probe.Initialize();
    probe.points[0].x = -0.5f;  // level with the top vertex (0, 1)
    probe.points[0].y = 1;
    SoftBody2DPhysics::SetHitCount(probe, diamond);
    // An odd hit count means inside. A ray through the top vertex touches two edges, so it must
    // count both or neither.
    EXPECT_EQ(probe.points[0].tmpHitCount % 2, 0);
    probe.points[0].y = 0.25f;
    SoftBody2DPhysics::SetHitCount(probe, diamond);
    // At (-0.5, 0.25) the point is inside, as 0.5 + 0.25 is below 1, and a ray leaving a convex
    // shape crosses one edge.
    EXPECT_EQ(probe.points[0].tmpHitCount, 1);

    // Boxes that share only an edge still meet in the broad phase.
    SoftBody2DShape& left = Ring("Left", 10, 0, 1, 4, false);
    SoftBody2DShape& right = Ring("Right", 12, 0, 1, 4, false);
    Build();
    EXPECT_TRUE(SoftBody2DPhysics::HasAABBHit(left, right));
    physics->Step();
    bool found = false;
    // Left and Right were registered after the diamond and the probe, so their numbers are 2 and
    // 3.
    for (auto [a, b] : physics->lastPairs()) found = found || (a == 2 && b == 3);
    EXPECT_TRUE(found);
}

TEST_F(SoftBodyFixture, ABodyAtRestOnTheFloorKeepsItsAreaAndEnergyDoesNotGrow) {
    Floor(0);
    // The lowest point starts at 1.5 - 1 = 0.5 above the floor, so the body falls before it lands.
    SoftBody2DShape& body = Ring("Body", 0, 1.5f, 1, 16);
    body.dragAfter = 0.002f;  // the default springs are nearly undamped; a little drag lets it settle
    Build();
    float restArea = body.SignedArea();
    double start = Energy(), highest = start;
    for (int step = 0; step < 1600; ++step) {  // 8 s
        physics->Step();
        // The peak is taken after every step, so a burst of energy in the middle shows even if it
        // has died away by the end.
        highest = std::max(highest, Energy());
        for (const auto& p : body.points) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    EXPECT_LE(highest, start * 1.02 + 0.5);
    EXPECT_LT(Energy(), start);
    EXPECT_NEAR(body.SignedArea(), restArea, 0.1f * restArea);
    float speed = 0;
    for (const auto& p : body.points) speed = std::max(speed, std::hypot(p.vx, p.vy));
    EXPECT_LT(speed, 0.2f);  // settled
    EXPECT_GT(body.cy, 0.5f);  // resting on the floor, not through it
}

TEST_F(SoftBodyFixture, ShapeMatchingRestoresASquashedBody) {
    SoftBody2DShape& body = Ring("Body", 0, 0, 1, 12);
    body.gravity = false;
    body.rawSprings.clear();  // only the outline and the shape springs hold it
    body.dragAfter = 0.01f;
    Build();
    float restArea = body.SignedArea();
    // Squashing y to 0.4 also scales the area to 0.4 of its rest value, below the half asserted
    // next.
    for (auto& p : body.points) p.y *= 0.4f;
    ASSERT_LT(body.SignedArea(), 0.5f * restArea);
    physics->Step(1200);  // 6 s
    EXPECT_NEAR(body.SignedArea(), restArea, 0.03f * restArea);
    // Another outline could have the same area, so each point must also be back at the ring's
    // radius of 1 from the centroid.
    for (const auto& p : body.points) EXPECT_NEAR(std::hypot(p.x - body.cx, p.y - body.cy), 1, 0.05f);
}

TEST_F(SoftBodyFixture, StackedBodiesNeverEndInsideEachOther) {
    Floor(0);
    SoftBody2DShape& lower = Ring("Lower", 0, 1.2f, 1, 16);
    // The rings start clear of each other. The upper one is 0.4 off the lower one's centre, so it
    // does not land squarely on top.
    SoftBody2DShape& upper = Ring("Upper", 0.4f, 3.6f, 1, 16);
    SoftBody2DShape& side = Ring("Side", 2.3f, 2.5f, 0.8f, 12);
    for (SoftBody2DShape* s : {&lower, &upper, &side}) s->dragAfter = 0.002f;
    Build();
    physics->Step(1400);  // 7 s
    const SoftBody2DShape* bodies[] = {&lower, &upper, &side};
    for (const SoftBody2DShape* a : bodies) {
        // Both orders of a pair are tested, because a corner of one body can be inside the other
        // without the reverse being true.
        for (const SoftBody2DShape* b : bodies) {
            if (a == b) continue;
            for (const auto& p : a->points) {
                EXPECT_FALSE(InsidePolygon(p.x, p.y, *b)) << a->gameObject().name << " in " << b->gameObject().name;
            }
        }
    }
    for (const SoftBody2DShape* b : bodies) EXPECT_GT(b->cy, 0.6f) << b->gameObject().name;  // none sank into the floor
}

TEST_F(SoftBodyFixture, PointsWithoutPhysicsStayButStillPush) {
    SoftBody2DShape& wall = Ring("Wall", 0, 0, 1, 8, false);
    // The ball's left side starts at 1.6 - 0.5 = 1.1, just clear of the wall's edge at x = 1.
    SoftBody2DShape& ball = Ring("Ball", 1.6f, 0, 0.5f, 8);
    ball.gravity = false;
    Build();
    for (auto& p : ball.points) p.vx = -3;
    std::vector<std::pair<float, float>> before;
    for (const auto& p : wall.points) before.emplace_back(p.x, p.y);
    physics->Step(400);
    for (size_t i = 0; i < wall.points.size(); ++i) {
        // The comparison is exact on purpose: a fixed point must not move even by a rounding
        // error.
        EXPECT_EQ(wall.points[i].x, before[i].first);
        EXPECT_EQ(wall.points[i].y, before[i].second);
    }
    EXPECT_GT(ball.cx, 1.2f);  // bounced off, or at least held outside
    for (const auto& p : ball.points) EXPECT_FALSE(InsidePolygon(p.x, p.y, wall));
}

TEST_F(SoftBodyFixture, BroadPhasePairsOnlyNeighbours) {
    // Rings 2 wide and 3 apart leave gaps of 1, so the broad phase has nothing to pair.
    for (int i = 0; i < 40; ++i) Ring("Row", float(i) * 3, 0, 1, 8, false);
    Build();
    physics->Step();
    EXPECT_TRUE(physics->lastPairs().empty());
    for (int i = 0; i < 40; ++i) Ring("Touching", float(i) * 1.9f, 10, 1, 8, false);
    Build();
    physics->Step();
    // At a spacing of 1.9 each ring overlaps the next by 0.1 but not the one after. That is 39
    // neighbours, each listed in both orders, so 78 pairs.
    EXPECT_EQ(physics->lastPairs().size(), 39u * 2);
}

TEST_F(SoftBodyFixture, RotateShapeTurnsTheTargetsAboutTheBuildCentroid) {
    SoftBody2DShape& body = Ring("Body", 2, 3, 1, 4);
    body.Initialize();
    auto* rotate = body.gameObject().AddComponent<SoftBody2DRotateShape>();
    rotate->shape = body;
    rotate->rotateSpeed = 90;
    rotate->Step(5);  // 450 degrees wraps to 90
    EXPECT_NEAR(rotate->angle, 90, 1e-3f);
    // Point 0 starts at (3, 3), one unit right of the centroid (2, 3). A quarter turn puts its
    // target one unit above it, at (2, 4).
    EXPECT_NEAR(body.points[0].shapeX, 2, 1e-4f);
    EXPECT_NEAR(body.points[0].shapeY, 4, 1e-4f);
    // A step that is not a number must leave the angle as it was, or every later angle would be
    // lost too.
    rotate->Step(NAN);
    EXPECT_NEAR(rotate->angle, 90, 1e-3f);
}
