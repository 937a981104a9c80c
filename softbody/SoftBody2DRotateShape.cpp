/*
 * Turns a body's shape targets by rotating the built points about the built centroid. Clear() of a
 * shape with shapeMove set overwrites these targets.
 */
#include "softbody/SoftBody2DRotateShape.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeRegistry.h"
#include "softbody/SoftBody2DShape.h"

REFLECT_COMPONENT(SoftBody2DRotateShape) {
    type.Field("shape", &SoftBody2DRotateShape::shape)
        .Field("rotateSpeed", &SoftBody2DRotateShape::rotateSpeed)
        .Field("angle", &SoftBody2DRotateShape::angle);
}

void SoftBody2DRotateShape::Step(float deltaTime) {
    float next = angle + deltaTime * rotateSpeed;
    if (!std::isfinite(next)) return;  // a NaN speed or frame time would poison every target
    // Wraps into one turn: 368 becomes 8 and -10 becomes 350. The clamp catches rounding.
    angle = std::clamp(next - std::floor(next / 360) * 360, 0.0f, 360.0f);
    SoftBody2DShape* s = shape.get();
    if (!s) return;
    float radians = angle * 3.14159265f / 180;
    float cs = std::cos(radians), sn = std::sin(radians);
    // Rotating the built positions afresh each time keeps rounding errors from adding up.
    for (SoftBody2DPoint& p : s->points) {
        float rx = p.rawX - s->rawCX, ry = p.rawY - s->rawCY;
        p.shapeX = s->rawCX + rx * cs - ry * sn;
        p.shapeY = s->rawCY + rx * sn + ry * cs;
    }
}
