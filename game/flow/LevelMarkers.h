#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// Authoring markers of the level family; nothing reads them at run time.

/// A list of level names kept with a scene.
class LevelList : public engine::Component {
public:
    std::vector<std::string> levels;
};

/// Marks an object as an item of a level.
class LevelItem : public engine::Component {};

/// Marks a level built by a generator.
class LevelGenerator : public engine::Component {
public:
    /// Does nothing.
    void StartLevel() {}
};
