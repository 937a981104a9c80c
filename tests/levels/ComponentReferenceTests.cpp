/*
 * Checks the two descriptions generated from the component registry: the text reference and the
 * JSON schema for templates. Both are built with the documentation texts from the assets, so a
 * change to a component's fields, defaults or texts can show up here. The schema is then held
 * against real level templates, walked component by component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/reflect/ComponentReference.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"

namespace {

// Parses without exceptions: malformed text gives a discarded value, which is not an object and so
// fails the caller's check. A missing file gives an empty object, and the expected documentation
// texts then fail to match.
engine::Json ShippedDocs() {
    auto text = engine::Resources::LoadText("Docs/ComponentDocs");
    return text ? engine::Json::parse(*text, nullptr, false) : engine::Json::object();
}

// Every component entry of a template tree, with its JSON path.
void ForEachComponent(const engine::Json& node, const std::string& path,
                      const std::function<void(const engine::Json&, const std::string&)>& visit) {
    // Visits a node's own components before its children. The path grows with each step, for
    // example to "/children/0/components/1", and names the place in a failure message.
    if (node.contains("components"))
        for (size_t i = 0; i < node["components"].size(); ++i) visit(node["components"][i], path + "/components/" + std::to_string(i));
    if (node.contains("children"))
        for (size_t i = 0; i < node["children"].size(); ++i) ForEachComponent(node["children"][i], path + "/children/" + std::to_string(i), visit);
}

} // namespace

TEST(ComponentReference, TheListNamesEveryRegisteredComponentWithItsFieldsTypesDefaultsAndDocs) {
    engine::Resources::SetRoots({});
    engine::Json docs = ShippedDocs();
    ASSERT_TRUE(docs.is_object()) << "assets/Docs/ComponentDocs.json is JSON";
    // The added line break lets the first block be found in the same way as the others, by a line
    // break followed by the name.
    const std::string text = "\n" + engine::ComponentReference::Text(docs);
    for (const engine::ComponentType* type : engine::ComponentRegistry::All()) {
        if (type->name == "Transform") continue;
        const size_t at = text.find("\n" + type->name);
        // Looks at the character behind the name, so that a longer name with the same beginning is
        // not taken for this type. A name that is not found gives '?', which fails the check
        // below.
        const char after = at == std::string::npos ? '?' : text[at + 1 + type->name.size()];
        EXPECT_TRUE(after == '\n' || after == ' ') << type->name << " has a block of its own";
    }
    EXPECT_NE(text.find("  massScale: float = 1.0  — Factor on every part's mass"), std::string::npos);
    EXPECT_NE(text.find("  settleTime: float = 0.6  — s to wait after a level starts"), std::string::npos)
        << "floats print as short as they read back";
    EXPECT_NE(text.find("  joints: list of reference to ActiveRagdollJoint = []"), std::string::npos);
}

TEST(ComponentReference, TheSchemaAcceptsWhatTheShippedLevelsWrite) {
    engine::Resources::SetRoots({});
    engine::Json schema = engine::ComponentReference::TemplateSchema(ShippedDocs());
    ASSERT_TRUE(schema.contains("$defs"));
    std::map<std::string, engine::Json> byType;
    // Indexes the schema's alternatives by title, which is the component's type name, for the
    // lookups below.
    for (const auto& component : schema["$defs"]["component"]["oneOf"]) byType[component["title"]] = component;
    ASSERT_TRUE(byType.count("Rigidbody"));
    EXPECT_EQ(byType["Rigidbody"]["properties"]["mass"]["type"], "number");
    EXPECT_EQ(byType["Rigidbody"]["properties"]["mass"]["default"], 1);
    for (const char* level : {"Levels/Level_001", "Levels/Level_004", "Levels/Parts/Spikes", "Levels/Parts/Player"}) {
        auto text = engine::Resources::LoadText(level);
        ASSERT_TRUE(text) << level;
        ForEachComponent(engine::Json::parse(*text), "", [&](const engine::Json& entry, const std::string& path) {
            SCOPED_TRACE(std::string(level) + path);
            const std::string type = entry["type"];
            // The assertion returns from the lambda alone, so the walk goes on to the next
            // component. It also keeps the lookup below from inserting an empty entry for an
            // unknown type.
            ASSERT_TRUE(byType.count(type)) << type;
            // Each key of the entry, "type" included, must be a property in the schema. Keys that
            // begin with "//" are let through as notes.
            for (auto it = entry.begin(); it != entry.end(); ++it)
                EXPECT_TRUE(it.key().rfind("//", 0) == 0 || byType[type]["properties"].contains(it.key())) << it.key();
        });
    }
}
