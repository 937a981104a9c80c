/*
 * Lists the fields of the three authoring structs for reflection, each as a name paired with its
 * member. A member left out here is not known to the field list.
 */
#include "softbody/SoftBody2DElements.h"

#include "engine/reflect/TypeRegistry.h"

void RawPoint::Reflect(engine::FieldList<RawPoint>& fields) {
    fields.Field("x", &RawPoint::x).Field("y", &RawPoint::y).Field("shapeSpring", &RawPoint::shapeSpring);
}

void RawLine::Reflect(engine::FieldList<RawLine>& fields) {
    fields.Field("indexA", &RawLine::indexA).Field("indexB", &RawLine::indexB).Field("remove", &RawLine::remove);
}

void RawSpring::Reflect(engine::FieldList<RawSpring>& fields) {
    fields.Field("indexA", &RawSpring::indexA).Field("indexB", &RawSpring::indexB);
}
