/*
 * Swaps the shared records in and out as a set; a repeated Initialize frees each earlier record as
 * its replacement is assigned.
 */
#include "game/flow/Data.h"

void Data::Initialize() {
    user = std::make_unique<UserData>(UserData::Load());
    game = std::make_unique<GameData>();
    level = nullptr;
    input = std::make_unique<InputData>();
    abTest = std::make_unique<AbTest>();
    ad = std::make_unique<AdData>();
}

void Data::Clear() {
    level = nullptr;
    user.reset();
    game.reset();
    input.reset();
    abTest.reset();
    ad.reset();
}
