#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "gimmicks/framework/ButtonFunctionBase.h"

namespace effects_test {

/// Counts its calls, for the end of a button-function chain.
class CallCounter : public ButtonFunctionBase {
public:
    int calls = 0;
    void DoFunction() override { ++calls; }
};

/// A scene stepped frame by frame with a fixed frame time, and materials told apart by name.
class EffectFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.05f;
    engine::Scene scene;

    void SetUp() override {
        engine::Time::Reset();
        engine::Scene::SetActive(&scene);
    }
    void TearDown() override { engine::Scene::SetActive(nullptr); }

    /// Runs frames until `seconds` more of game time have passed.
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) {
            engine::Time::BeginFrame(kFrame);
            scene.Update();
            scene.scheduler().RunFrame();
            scene.LateUpdate();
        }
    }

    static std::shared_ptr<engine::Material> Named(const std::string& name) {
        auto material = std::make_shared<engine::Material>(nullptr);
        material->name = name;
        return material;
    }

    /// An inactive object: add components and set their fields, then activate it (Awake runs then).
    engine::GameObject& Inactive(const std::string& name) {
        engine::GameObject& go = scene.CreateGameObject(name);
        go.SetActive(false);
        return go;
    }

    engine::MeshRenderer& AddRenderer(const std::string& name, const std::string& material) {
        auto* renderer = scene.CreateGameObject(name).AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(Named(material));
        return *renderer;
    }
};

inline std::string MaterialName(const engine::Renderer& renderer) {
    auto material = renderer.sharedMaterial();
    return material ? material->name : "";
}

} // namespace effects_test
