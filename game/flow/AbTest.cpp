/*
 * Keeps the list of declared tests and two lists of deferred actions, and reads group values from
 * the service kit. A declaration goes through Declare, which stores the entry and wraps its action
 * in a closure that waits in one of the lists. OnAssign and OnStart later run their own list in
 * declaration order, and the action declared here then reads its group value through GetStr.
 * Without a kit the getters hand back the caller's default.
 */
#include "game/flow/AbTest.h"

#include "engine/core/Log.h"
#include "game/flow/Data.h"
#include "game/flow/UserData.h"

namespace {
Tovik::HyperCasual::SystemService* Kit() { return Data::game ? Data::game->system.get() : nullptr; }
} // namespace

void AbTest::Set(UserData& user, const std::vector<std::string>& levelLists) {
    // The present levelList serves as the default, so without a group value the player keeps the
    // list already set.
    TestOnAssign("levelList", levelLists, [&user](const Entry& entry) { user.levelList = GetStr(&entry, user.levelList); });
}

std::shared_ptr<AbTest::Entry> AbTest::Declare(std::string prefix, std::vector<std::string> values,
                                               std::function<void(const Entry&)> action, std::vector<std::function<void()>>& list) {
    // The index is the size before the push, so the first test gets 0 and the second 1.
    auto entry = std::make_shared<Entry>(int32_t(items.size()), std::move(prefix), std::move(values));
    items.push_back(entry);
    // The closure shares ownership of the entry, so it stays valid on its own. A test without an
    // action still takes an empty slot, which the run loops skip.
    if (action) list.push_back([entry, action = std::move(action)] { action(*entry); });
    else list.push_back(nullptr);
    return entry;
}

std::shared_ptr<AbTest::Entry> AbTest::TestOnAssign(std::string prefix, std::vector<std::string> values,
                                                    std::function<void(const Entry&)> onAssignAction) {
    return Declare(std::move(prefix), std::move(values), std::move(onAssignAction), onAssign);
}

std::shared_ptr<AbTest::Entry> AbTest::TestOnStart(std::string prefix, std::vector<std::string> values,
                                                   std::function<void(const Entry&)> onStartAction) {
    return Declare(std::move(prefix), std::move(values), std::move(onStartAction), onStart);
}

void AbTest::OnAssign() {
    engine::Log::Info("[AbTest.OnAssign]");
    for (auto& action : onAssign)
        if (action) action();
}

void AbTest::OnStart() {
    engine::Log::Info("[AbTest.OnStart]");
    for (auto& action : onStart)
        if (action) action();
}

std::string AbTest::GetStr(const Entry* abTest, std::string defaultValue) {
    auto* kit = Kit();
    if (!kit) return defaultValue;
    return kit->GetTestGroupStringValue(abTest, defaultValue).value_or(defaultValue);
}

bool AbTest::GetBool(const Entry* abTest, bool defaultValue) {
    auto* kit = Kit();
    return kit ? kit->GetTestGroupBoolValue(abTest, defaultValue) : defaultValue;
}

int32_t AbTest::GetInt(const Entry* abTest, int32_t defaultValue) {
    auto* kit = Kit();
    return kit ? kit->GetTestGroupIntValue(abTest, defaultValue) : defaultValue;
}

float AbTest::GetFloat(const Entry* abTest, float defaultValue) {
    auto* kit = Kit();
    return kit ? kit->GetTestGroupFloatValue(abTest, defaultValue) : defaultValue;
}
