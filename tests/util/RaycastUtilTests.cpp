/*
 * Feeds RaycastUtil::Plane a table of lines and planes with hand-computed meeting points, then one
 * ray parallel to its plane.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathTestUtil.h"
#include "util/RaycastUtil.h"

using engine::Vector3;
using engine::test::Near;

TEST(RaycastUtilTest, PlaneMeetsTheWholeLine) {
    struct Case {
        const char* name;
        Vector3 origin, direction, planePosition, planeUp, expected;
    };
    // In the slanted case z must go from -10 to 0 at 5 per unit of direction, so the parameter is
    // 2 and the point is (2 * 1, 2 * 2, 0). The plane behind the origin needs the parameter -4.
    const Case cases[] = {
        {"camera looking at z = 0", {1, 2, -10}, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {1, 2, 0}},
        {"slanted ray, unnormalized direction", {0, 0, -10}, {1, 2, 5}, {0, 0, 0}, {0, 0, 1}, {2, 4, 0}},
        {"plane behind the origin", {0, 5, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
        {"offset plane with a flipped normal", {3, 3, 3}, {-1, 0, 0}, {1, 7, 7}, {-2, 0, 0}, {1, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(RaycastUtil::Plane(c.origin, c.direction, c.planePosition, c.planeUp), c.expected, 1e-5f));
    }
}

TEST(RaycastUtilTest, ParallelRayHasNoFinitePoint) {
    Vector3 p = RaycastUtil::Plane({0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0});
    EXPECT_FALSE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}
