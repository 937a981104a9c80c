/*
 * Keeps the registered key factories and builds a key object from one on request. A test override,
 * when set, hides the registrations entirely.
 */
#include "kit/AdKeys.h"

#include <vector>

#include "engine/core/Log.h"

namespace Tovik {

namespace {
struct Registered {
    std::string name;
    AdKeys::Factory factory;
};
std::vector<Registered>& Classes() {
    // Built on first use, so registering during static initialisation works in whatever order
    // files initialise.
    static std::vector<Registered> classes;
    return classes;
}
std::optional<AdKeys::Factory>& Override() {
    static std::optional<AdKeys::Factory> factory;
    return factory;
}
} // namespace

bool AdKeys::Register(std::string name, Factory factory) {
    Classes().push_back({std::move(name), std::move(factory)});
    return true;
}

void AdKeys::OverrideForTests(Factory factory) { Override() = std::move(factory); }
void AdKeys::ClearOverride() { Override().reset(); }

std::shared_ptr<const AdKeys> AdKeys::Instantiate() {
    const Factory* factory = nullptr;
    if (Override()) {
        // An override holding an empty function leaves factory null and leads to the fallback.
        if (*Override()) factory = &*Override();
    } else if (!Classes().empty()) {
        // Later registrations are stored but not used.
        factory = &Classes().front().factory;
    }
    if (factory) {
        if (auto keys = (*factory)()) return keys;
    }
    engine::Log::Error("AdKeys の派生クラスが見当たりません。");
    return std::make_shared<AdKeys>();
}

} // namespace Tovik
