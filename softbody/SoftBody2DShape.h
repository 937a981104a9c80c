#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "softbody/SoftBody2DElements.h"

class SoftBody2DMesh;

/// One 2D soft body: a closed polygon of point masses joined by edge springs, optionally stiffened
/// by extra springs and by shape-matching springs toward the rest shape, which follows the body's
/// centroid and mean rotation. Built from the authoring lists by Initialize.
class SoftBody2DShape : public engine::Component {
public:
    bool physics = true;      ///< the points move
    bool gravity = true;
    bool shapeSpring = true;  ///< shape-matching springs allowed
    bool shapeMove = true;    ///< the rest shape follows the centroid and mean rotation
    /// Below 0: every point has mass |mass|; otherwise the body's total, shared by the points.
    float mass = -1;
    float dragBefore = 0;
    float dragAfter = 0;
    float vRate = 0;
    float collisionD = 0.1f;
    float springK = 1000, springD = 0.1f;
    float shapeK = 1000, shapeD = 0.1f;
    std::vector<RawPoint> rawPoints;
    std::vector<RawLine> rawLines;
    std::vector<RawSpring> rawSprings;
    bool selected = false;
    engine::Ref<SoftBody2DMesh> mesh;

    std::vector<SoftBody2DPoint> points;
    std::vector<SoftBody2DLine> lines;
    std::vector<SoftBody2DSpring> springs;
    float cx = 0, cy = 0;        ///< centroid
    float vx = 0, vy = 0;        ///< centroid velocity
    float rawCX = 0, rawCY = 0;  ///< centroid when built
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float shapeAngle = 0;        ///< mean rotation, degrees

    /// Builds points, lines and springs from the authoring lists, then Clear(). Lines and springs
    /// naming points that do not exist are skipped (logged), as are springs of rest length 0.
    void Initialize();
    /// Prepares the next step: forces, centroid and its velocity, shape targets, bounding box.
    void Clear();
    void UpdateAABB();
    /// Mass of one point under the `mass` rule for `count` points.
    float PointMass(size_t count) const;
    /// The signed area of the polygon of points (positive counter-clockwise), for tests and tools.
    float SignedArea() const;
};
