#pragma once
// Every math type of the engine core in one include.
#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/FloatText.h"
#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Plane.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ray.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
