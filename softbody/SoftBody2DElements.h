#pragma once
#include "engine/reflect/FieldCodec.h"

namespace engine {
template <class T>
struct FieldList;
}

/// An authoring point of a soft body, in the shape's local space.
struct RawPoint {
    float x = 0, y = 0;
    bool shapeSpring = true;  ///< this point gets a shape-matching spring
    static void Reflect(engine::FieldList<RawPoint>& fields);
};

/// An authoring line: an extra edge, or with `remove` the suppression of the outline edge indexA → indexB.
struct RawLine {
    int indexA = 0, indexB = 0;
    bool remove = false;
    static void Reflect(engine::FieldList<RawLine>& fields);
};

/// An authoring spring between two points.
struct RawSpring {
    int indexA = 0, indexB = 0;
    static void Reflect(engine::FieldList<RawSpring>& fields);
};

/// A point mass of a soft body, in world space (x-y plane).
struct SoftBody2DPoint {
    float x = 0, y = 0;
    float rawX = 0, rawY = 0;  ///< where it was built
    float vx = 0, vy = 0;
    float fx = 0, fy = 0;      ///< force accumulator
    float m = 1;
    bool physics = true, gravity = true;
    float vr = 0;              ///< share of the other side's velocity taken over at a collision
    float collisionD = 0.1f;   ///< velocity damping at a collision
    bool shapeSpring = false;
    float shapeX = 0, shapeY = 0;  ///< target of the shape-matching spring
    int hitCount = 0, tmpHitCount = 0;
    int closestLine = -1;      ///< index into the other body's lines
    float closestX = 0, closestY = 0, closestL = 0, closestT = 0;
};

/// An edge between two points (indices into the shape's points).
struct SoftBody2DLine {
    int pointA = 0, pointB = 0;
    float tmpClosestX = 0, tmpClosestY = 0, tmpClosestL = 0, tmpClosestT = 0;
};

/// A spring between two points with rest length `l`.
struct SoftBody2DSpring {
    int pointA = 0, pointB = 0;
    float l = 0;
};
