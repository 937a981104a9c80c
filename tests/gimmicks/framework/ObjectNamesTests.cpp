// The object-name table: which names are deadly, which block force breaks, which are ground,
// buttons and hands, and how each is compared (whole name or anywhere, always case-sensitive).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "gimmicks/framework/ObjectNames.h"

namespace {

struct NameCase {
    const char* rule;
    std::function<bool(std::string_view)> matches;
    const char* name;
    bool expected;
};

const NameCase kCases[] = {
    // Exact: deadly for the touch-death events.
    {"SetBreak", ObjectNames::IsSetBreak, "SetBreak", true},
    {"SetBreak", ObjectNames::IsSetBreak, "SetBreak (1)", false},
    {"SetBreak", ObjectNames::IsSetBreak, "XSetBreak", false},
    {"SetBreak", ObjectNames::IsSetBreak, "setbreak", false},
    {"SetBreak", ObjectNames::IsSetBreak, "Set Break", false},
    // Exact: deadly in the bathroom trigger.
    {"BreakCol", ObjectNames::IsBreakCol, "BreakCol", true},
    {"BreakCol", ObjectNames::IsBreakCol, "BreakCol1", false},
    // Contained, either of two texts: never breaks a joint by force.
    {"IgnoreBreak|Wall", ObjectNames::BlocksForceBreak, "Wall", true},
    {"IgnoreBreak|Wall", ObjectNames::BlocksForceBreak, "LeftWall_01", true},
    {"IgnoreBreak|Wall", ObjectNames::BlocksForceBreak, "ShppingCart_IgnoreBreak", true},
    {"IgnoreBreak|Wall", ObjectNames::BlocksForceBreak, "IgnoreBreak", true},
    {"IgnoreBreak|Wall", ObjectNames::BlocksForceBreak, "wall", false},
    {"IgnoreBreak|Wall", ObjectNames::BlocksForceBreak, "Ignore_Break", false},
    {"IgnoreBreak|Wall", ObjectNames::BlocksForceBreak, "SetBreak", false},
    // Contained: ground contact.
    {"Ground", ObjectNames::IsGround, "Ground", true},
    {"Ground", ObjectNames::IsGround, "BigGround2", true},
    {"Ground", ObjectNames::IsGround, "ground", false},
    // Exact, a tag: what a pipe moves.
    {"Player", ObjectNames::IsPlayerTag, "Player", true},
    {"Player", ObjectNames::IsPlayerTag, "Player2", false},
    {"Player", ObjectNames::IsPlayerTag, "player", false},
    // Exact: tappable button, and the two children of a level button.
    {"Button", ObjectNames::IsButton, "Button", true},
    {"Button", ObjectNames::IsButton, "ButtonTop", false},
    {"Button", ObjectNames::IsButton, "button", false},
    {"ButtonTop", ObjectNames::IsButtonTop, "ButtonTop", true},
    {"ButtonTop", ObjectNames::IsButtonTop, "Button", false},
    {"ButtonTrigger", ObjectNames::IsButtonTrigger, "ButtonTrigger", true},
    {"ButtonTrigger", ObjectNames::IsButtonTrigger, "ButtonTrigger2", false},
    // Exact: the ragdoll's left hand.
    {"hand_L", ObjectNames::IsLeftHand, "hand_L", true},
    {"hand_L", ObjectNames::IsLeftHand, "hand_R", false},
    {"hand_L", ObjectNames::IsLeftHand, "Hand_L", false},
};

TEST(ObjectNamesTest, EachRuleComparesAsItsTableSays) {
    for (const NameCase& c : kCases) {
        SCOPED_TRACE(std::string(c.rule) + " vs \"" + c.name + "\"");
        EXPECT_EQ(c.matches(c.name), c.expected);
    }
}

TEST(ObjectNamesTest, AnEmptyNameMatchesNoRule) {
    for (auto rule : {ObjectNames::IsSetBreak, ObjectNames::IsBreakCol, ObjectNames::IsGround, ObjectNames::BlocksForceBreak,
                      ObjectNames::IsPlayerTag, ObjectNames::IsButton, ObjectNames::IsButtonTop,
                      ObjectNames::IsButtonTrigger, ObjectNames::IsLeftHand})
        EXPECT_FALSE(rule(""));
}

} // namespace
