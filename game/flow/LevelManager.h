#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Template;
}
class UserData;

/// The level catalogue: the parent under which levels are instantiated, and the level table in
/// use. The table is played in a cycle (level number k plays line ((k - 1) mod n) + 1) while the
/// level number keeps growing; entries without a template are skipped, moving the level number on.
class LevelManager : public engine::Component {
public:
    /// In an editor run, why the player's level did not load (it is then not skipped and
    /// Data::level stays null); empty otherwise.
    std::string loadProblem;
    /// Name of the table in use (informational).
    std::string levelTableName;
    /// The level paths of the table ("Levels/" + line), in table order.
    std::vector<std::string> levelTablePaths;

    /// Takes the table and deactivates the levels placed under this object while authoring.
    /// A table that names no existing level template is reported as a configuration error.
    void Initialize(std::vector<std::string> levelPaths);
    /// Replaces the running level with the player's current level and sets Data::level. Without
    /// a playable entry in the table, Data::level stays null. In an editor run a level that does
    /// not load is not skipped: Data::level stays null and loadProblem says why.
    void StartLevel();
    /// The level template for level number `levelIndex` (from 1), skipping entries without one;
    /// each skipped entry moves the player record's level on by one. Null (with an error naming
    /// the table) when no entry of the table names a level template.
    std::shared_ptr<const engine::Template> GetLevelPrefab(int levelIndex);
    /// Authoring aid: moves `user.level` by `add` (to 1 when the sum is below 2), saves, and shows
    /// only the authored child level that the new level number selects.
    void DebugSetLevel(UserData& user, int add);

    /// The table entry that level number `levelNumber` (from 1) plays, gaps not skipped; empty
    /// without a table.
    std::string PathOf(int levelNumber) const;
    /// Why the level template at `path` does not load (its errors, read afresh); empty when it does.
    static std::string DescribeLoadProblem(const std::string& path);
    /// The template at `path` when its root carries a Level, else null.
    static std::shared_ptr<const engine::Template> LoadLevelTemplate(const std::string& path);

private:
    bool firstLoad = true;
};
