#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

/// The sound-effect kinds that come in several variants, read from "Sounds/Variants" (kind →
/// count). A kind's first variant is the kind's own clip ("Hit"), the others carry a number after
/// it ("Hit2", "Hit3"). Names not in the table are clips of their own.
class SeVariants {
public:
    /// Reads the table from the resources; a missing table means no variants, a malformed one is
    /// logged once naming the file.
    static SeVariants Load();

    /// The clip to play for `name`: one of its variants at random, or `name` itself.
    std::string Pick(const std::string& name);
    /// Every clip of `name`: its variants, or `name` itself.
    std::vector<std::string> All(const std::string& name) const;
    /// Variants of `name`; 1 for a name not in the table.
    int Count(const std::string& name) const;
    /// Sets the variant count of `kind` (tables built in code).
    void Set(const std::string& kind, int count) { _counts[kind] = count; }

private:
    std::unordered_map<std::string, int> _counts;
    // A private generator: which variant plays must not shift the game's own random draws.
    uint32_t _state = 0x9E3779B9u;
};
