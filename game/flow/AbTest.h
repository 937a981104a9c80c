#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/SystemService.h"
#include "util/EnumUtil.h"

class UserData;

/// The game-side registry of A/B tests: which tests exist and what each group changes. Created by
/// Data::Initialize; the tests are declared at start-up (Set), before the kit draws the groups.
class AbTest {
public:
    /// Which medium-rectangle advertisement layout the next-level window uses. Stored as its number.
    enum class NextLevelUiTest { None = 0, MRec = 1, MRecSimple = 2 };

    using Entry = Tovik::HyperCasual::SystemService::AbTestEntry;

    /// Every declared test, in declaration order; a test's index is its position here.
    std::vector<std::shared_ptr<Entry>> items;
    /// What to do when the groups have just been drawn.
    std::vector<std::function<void()>> onAssign;
    /// What to do at every start.
    std::vector<std::function<void()>> onStart;
    // Look parameters for tests; nothing in the game reads them.
    bool levelWall = true;
    bool adjustLineWith = false;
    std::string lineColor = "#FF00FF";
    float lineWidth = 0.1f;

    AbTest() = default;
    /// An empty registry; `user` is not used.
    explicit AbTest(const UserData& user) {}

    /// Declares the game's tests: "levelList" over `levelLists`, which sets `user.levelList`.
    /// `user` must outlive the registry's actions.
    void Set(UserData& user, const std::vector<std::string>& levelLists);
    /// Declares a test applied when the groups are drawn; returns its entry.
    std::shared_ptr<Entry> TestOnAssign(std::string prefix, std::vector<std::string> values,
                                        std::function<void(const Entry&)> onAssignAction);
    /// Declares a test applied at every start; returns its entry.
    std::shared_ptr<Entry> TestOnStart(std::string prefix, std::vector<std::string> values,
                                       std::function<void(const Entry&)> onStartAction);
    /// Runs the actions of the tests applied when the groups are drawn, in order.
    void OnAssign();
    /// Runs the actions of the tests applied at every start, in order.
    void OnStart();

    // The kit's group values of `abTest`, through Data::game->system; `defaultValue` without a kit.
    static std::string GetStr(const Entry* abTest, std::string defaultValue);
    static bool GetBool(const Entry* abTest, bool defaultValue);
    static int32_t GetInt(const Entry* abTest, int32_t defaultValue);
    static float GetFloat(const Entry* abTest, float defaultValue);

private:
    std::shared_ptr<Entry> Declare(std::string prefix, std::vector<std::string> values, std::function<void(const Entry&)> action,
                                   std::vector<std::function<void()>>& list);
};

template <>
struct EnumNames<AbTest::NextLevelUiTest> {
    static constexpr std::array<std::string_view, 3> names{"None", "MRec", "MRecSimple"};
};
