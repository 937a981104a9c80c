#pragma once
#include <filesystem>
#include <string>
#include <vector>

/// The level checker of `ragdoll --check`: loads each level of a level table as the game would
/// (in a headless run of its own, away from the player's save) and reports every rule it breaks,
/// so a level that cannot load, cannot be won or cannot be seen says so before anyone plays it.
class LevelChecker {
public:
    /// One broken rule.
    struct Problem {
        std::string level;   ///< "Levels/Level_001"
        std::string object;  ///< child path from the level root; empty for the level itself
        std::string rule;    ///< load, table, structure, solution, deadly-touch, end, hazard, view, sound, physics, run
        std::string text;
        /// "Levels/Level_001: SetBreak: [hazard] ..." — one line.
        std::string ToString() const;
    };

    /// Extra asset roots searched before the game's own (as --assets).
    std::vector<std::filesystem::path> assetDirs;

    /// Every level table under LevelTables/ of the asset roots, by name, sorted.
    std::vector<std::string> TableNames() const;
    /// Checks every level of the table `tableName` ("LevelList_default"); a missing or empty table
    /// is a problem too.
    std::vector<Problem> CheckTable(const std::string& tableName) const;
    /// Checks one level ("Levels/Level_001").
    std::vector<Problem> CheckLevel(const std::string& levelPath) const;
};
