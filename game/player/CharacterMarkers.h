#pragma once
#include "engine/core/Component.h"

// Markers that level data puts on characters; they have no behaviour of their own.

/// Marks a character's head object.
class HeadController : public engine::Component {};
/// Marks an object as a character unit.
class Unit : public engine::Component {};
/// Marks a character as an enemy.
class Enemy : public engine::Component {};
