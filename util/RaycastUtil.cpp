/*
 * Solves the plane equation for t along the line; the lengths of direction and planeUp cancel out.
 */
#include "util/RaycastUtil.h"

using engine::Vector3;

Vector3 RaycastUtil::Plane(Vector3 origin, Vector3 direction, Vector3 planePosition, Vector3 planeUp) {
    float t = (Vector3::Dot(planePosition, planeUp) - Vector3::Dot(origin, planeUp)) / Vector3::Dot(direction, planeUp);
    return origin + t * direction;
}
