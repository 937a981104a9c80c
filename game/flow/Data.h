#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "game/flow/AbTest.h"
#include "game/flow/AdData.h"
#include "game/flow/GameData.h"
#include "game/flow/InputData.h"
#include "game/flow/UserData.h"

class Level;

/// The one registry of state that more than one component needs. Components read and write the
/// records in place; there are no accessors or copies. Every record is null until start-up calls
/// Initialize, and from then on lives for the whole run.
class Data {
public:
    Data() = delete;

    /// The player record, loaded from the save file at start-up.
    static inline std::unique_ptr<UserData> user;
    /// The scene's managers for this run.
    static inline std::unique_ptr<GameData> game;
    /// The level now running; null until the first level is instantiated and once it is destroyed.
    static inline engine::Ref<Level> level;
    /// The per-frame pointer record.
    static inline std::unique_ptr<InputData> input;
    /// The A/B test registry.
    static inline std::unique_ptr<AbTest> abTest;
    /// The interstitial pacing record.
    static inline std::unique_ptr<AdData> ad;

    /// Builds every record afresh, in this order: the player record from the save file, the
    /// managers, no level, the pointer record, the A/B tests, the pacing record (its clock starts
    /// now). Calling it again replaces them all and reloads the player record.
    static void Initialize();
    /// Drops every record Initialize built, so that the next start-up begins from a game that has
    /// not started (test runs, scratch runs of the level checker, benchmarks).
    static void Clear();
    /// Called at the start of every level; nothing to do.
    static void StartLevel() {}
};
