#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "softbody/SoftBody2DElements.h"

class SoftBody2DShape;

/// Turns the vertices of the first mesh below into a body's authoring points (an edit-time action).
class SoftBody2DMeshToShape : public engine::Component {
public:
    std::vector<RawPoint> rawPoints;
    engine::Ref<SoftBody2DShape> shape;
    bool add = false;  ///< append the points to the shape's authoring list

    void Set();
};
