/*
 * Renders small scenes with the effect shaders and checks single pixels of the resulting frame,
 * with (48, 64) taken as its middle. Shape builds the scenes from primitives, often a flat red
 * object against a blue clear colour, so the colour read at a pixel tells which surface was drawn
 * there. Shader globals, ambient light and resource roots are static state shared between tests,
 * so what a test changes there is put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "effects/AttachSceneTextureToEnemy.h"
#include "effects/CaptureSceneCamera.h"
#include "effects/MyRenderPassFeature.h"
#include "effects/ScreenTextureFeature.h"
#include "effects/SpotLightVisualManager.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/render/RenderFixture.h"
#include "support/TempDir.h"

using namespace engine;
using render_test::Near;

namespace {

const Color32 kRed(255, 0, 0, 255);
const Color32 kBlue(0, 0, 255, 255);

class EffectsRenderTest : public render_test::RenderFixture {
protected:
    GameObject& Shape(PrimitiveType type, std::shared_ptr<Material> material, Vector3 position = Vector3::zero, Vector3 scale = Vector3::one) {
        GameObject& go = CreatePrimitive(*scene, type);
        go.transform().SetPosition(position);
        go.transform().SetLocalScale(scale);
        go.GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return go;
    }
    // Its colour reaches the frame without lighting, so pixels can be compared with fixed values.
    static std::shared_ptr<Material> Unlit(Color color) {
        auto m = Material::Create("Unlit");
        m->SetColor(color);
        return m;
    }
    // The screen copy publishes a texture to the global shader properties; clearing them keeps it
    // from reaching the next test's materials.
    void TearDown() override {
        Shader::ClearGlobals();
        RenderFixture::TearDown();
    }
};

TEST_F(EffectsRenderTest, TheEffectShadersCompileInEveryVariant) {
    LogCapture log;
    for (const char* name : {"SpotLit", "SpotLightCone", "SpotLightBulb", "SceneScreen", "FrostedGlass"}) {
        SCOPED_TRACE(name);
        auto shader = Shader::Find(name);
        ASSERT_TRUE(shader);
        EXPECT_NE(shader->GetProgram(0), nullptr);
        EXPECT_NE(shader->GetProgram(Shader::kSkinned), nullptr);
    }
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
}

TEST_F(EffectsRenderTest, SpotLitSurfacesAreLitInsideTheConeOnlyAndGreyWhenDead) {
    AddCamera({0, 0, -10}, Color(0, 0, 0, 1));
    // With no ambient light, a pixel outside the cone stays near black. The value is static, so
    // the test puts it back to 1 at its end; failed EXPECT checks do not return early, so that
    // line is still reached.
    RenderSettings::ambientIntensity = 0;
    auto material = Material::Create("SpotLit");
    Shape(PrimitiveType::Quad, material, Vector3::zero, {12, 12, 1});
    // One red light 4 units in front of the wall's left half, shining at it.
    const std::vector<Vector4> positions{Vector4(-2, 0, -4, 0)}, directions{Vector4(0, 0, 1, 0)};
    material->SetVectorArray("_SpotLightPositions", positions);
    material->SetVectorArray("_SpotLightDirections", directions);
    material->SetVectorArray("_SpotLightColors", std::vector<Vector4>{Vector4(1, 0, 0, 1)});
    material->SetFloatArray("_SpotLightIntensities", std::vector<float>{1.5f});
    // Cosine 0.97 is about 14 degrees and 0.9 about 26. At the wall, 4 units away, that makes
    // radii of about 1 and 1.9, so the light round x = -2 ends just short of the middle.
    material->SetFloatArray("_SpotLightConeCoses", std::vector<float>{0.97f});
    material->SetFloatArray("_SpotLightPenumbraCoses", std::vector<float>{0.9f});
    material->SetFloatArray("_SpotLightMinDistances", std::vector<float>{1});
    material->SetFloatArray("_SpotLightMaxDistances", std::vector<float>{10});
    PixelImage frame = RenderFrame();
    const Color32 lit = frame.at(48 - 16, 64), dark = frame.at(48 + 30, 64);
    EXPECT_GT(lit.r, 120);
    EXPECT_LT(lit.g, 40);
    EXPECT_LT(dark.r, 20);
    material->SetFloat("_IsDead", 1);
    const Color32 dead = RenderFrame().at(48 - 16, 64);
    // The same pixel must lose red and gain blue, which a plain dimming would not do.
    EXPECT_LT(dead.r, lit.r);
    EXPECT_GT(dead.b, lit.b);  // drained toward a cold grey
    RenderSettings::ambientIntensity = 1;
}

// The lights past "_SpotLightCount" light nothing; a material that does not say lights all it has.
TEST_F(EffectsRenderTest, SpotLitSurfacesAreLitByTheirCountOfLights) {
    AddCamera({0, 0, -10}, Color(0, 0, 0, 1));
    RenderSettings::ambientIntensity = 0;
    auto material = Material::Create("SpotLit");
    Shape(PrimitiveType::Quad, material, Vector3::zero, {12, 12, 1});
    // A red light at the wall's left half and a green one at its right half.
    material->SetVectorArray("_SpotLightPositions", std::vector<Vector4>{Vector4(-2, 0, -4, 0), Vector4(2, 0, -4, 0)});
    material->SetVectorArray("_SpotLightDirections", std::vector<Vector4>{Vector4(0, 0, 1, 0), Vector4(0, 0, 1, 0)});
    material->SetVectorArray("_SpotLightColors", std::vector<Vector4>{Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1)});
    material->SetFloatArray("_SpotLightIntensities", std::vector<float>{1.5f, 1.5f});
    // Each light reaches about 1.9 units from its own centre at x = -2 or 2, so the two do not
    // overlap and each half of the wall answers for one light.
    material->SetFloatArray("_SpotLightConeCoses", std::vector<float>{0.97f, 0.97f});
    material->SetFloatArray("_SpotLightPenumbraCoses", std::vector<float>{0.9f, 0.9f});
    material->SetFloatArray("_SpotLightMinDistances", std::vector<float>{1, 1});
    material->SetFloatArray("_SpotLightMaxDistances", std::vector<float>{10, 10});
    // The case without a count has to come first: the material keeps a count once it is set, so it
    // could not be tested after the others.
    const struct {
        float count;  // negative: not set
        bool red, green;
    } cases[] = {{-1, true, true}, {2, true, true}, {1, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        if (c.count >= 0) material->SetFloat("_SpotLightCount", c.count);
        PixelImage frame = RenderFrame();
        // Count 1 keeps the first light, the red one; count 0 turns both off although the arrays
        // still hold two entries.
        EXPECT_EQ(frame.at(48 - 16, 64).r > 120, c.red);
        EXPECT_EQ(frame.at(48 + 16, 64).g > 120, c.green);
    }
    RenderSettings::ambientIntensity = 1;
}

TEST_F(EffectsRenderTest, ScreenCopyIsAnEighthOfTheCameraAndPublishedToShaders) {
    // The target's size differs from the frame's, so the size of the copy shows which of the two
    // it was taken from.
    auto target = std::make_shared<RenderTexture>(100, 50);
    Camera& camera = AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    camera.targetTexture = target;
    Shape(PrimitiveType::Cube, Unlit(Color::red), Vector3::zero, {3, 3, 3});
    auto feature = std::make_shared<MyRenderPassFeature>();
    scene->Service<RenderPipeline>().AddFeature(feature);
    RenderFrame();
    ASSERT_TRUE(feature->screenTexture);
    // 100 / 8 = 12.5 and 50 / 8 = 6.25, both rounded down.
    EXPECT_EQ(feature->screenTexture->width(), 12);
    EXPECT_EQ(feature->screenTexture->height(), 6);
    PixelImage copy = feature->screenTexture->ReadPixels();
    // (6, 3) lies on the cube in the middle; the corner at (0, 0) shows the clear colour.
    EXPECT_TRUE(Near(copy.at(6, 3), kRed));
    EXPECT_TRUE(Near(copy.at(0, 0), kBlue));
    const auto* global = Shader::globals().Find(Shader::PropertyToID("_ScreenTexture"));
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->texture.get(), feature->screenTexture.get());
    // The copy is reused frame after frame while the size stays.
    auto first = feature->screenTexture;
    RenderFrame();
    // The local pointer still owns the old texture, so a new one cannot reuse its address and pass
    // as the same.
    EXPECT_EQ(feature->screenTexture, first);
}

TEST_F(EffectsRenderTest, FrostedGlassShowsTheSceneBehindItThroughTheScreenCopy) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    // The wall stands behind the glass and is much larger than it, so the glass pixel has red
    // behind it and not the blue clear colour.
    Shape(PrimitiveType::Cube, Unlit(Color::red), {0, 0, 2}, {20, 20, 1});
    auto glass = Material::Create("FrostedGlass");
    glass->SetColor(Color(1, 1, 1, 1));
    Shape(PrimitiveType::Quad, glass, Vector3::zero, {4, 4, 1});
    scene->CreateGameObject("ScreenCopy").AddComponent<ScreenTextureFeature>();
    const Color32 behind = RenderFrame().at(48, 64);
    EXPECT_GT(behind.r, 150);
    EXPECT_LT(behind.b, 100);
}

TEST_F(EffectsRenderTest, ACaptureScreenShowsWhatTheCaptureCameraSees) {
    // A screen 96 wide makes the half-size capture texture 48 wide, checked below.
    Device::SetScreen(96, 128, 96);
    // The capture camera sees a red wall the main camera does not (its layer is culled), and not
    // the screen (its own layer), which shows it in front of the main camera.
    Camera& main = AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    main.cullingMask = ~(1 << 29);
    Shape(PrimitiveType::Cube, Unlit(Color::red), {0, 0, 10}, {60, 60, 1}).layer = 29;
    GameObject& captureObject = scene->CreateGameObject("Capture");
    captureObject.SetActive(false);
    auto* captureCamera = captureObject.AddComponent<Camera>();
    captureCamera->depth = CaptureSceneCamera::kCaptureDepth;
    // Leaving out layer 30 keeps the screen from being drawn into the texture it shows.
    captureCamera->cullingMask = ~(1 << 30);
    auto* capture = captureObject.AddComponent<CaptureSceneCamera>();
    capture->_selfCamera = captureCamera;
    capture->_resolution = 0.5f;
    captureObject.SetActive(true);

    auto screenMaterial = Material::Create("SceneScreen");
    GameObject& screen = Shape(PrimitiveType::Quad, screenMaterial, Vector3::zero, {4, 4, 1});
    screen.layer = 30;
    GameObject& attachObject = scene->CreateGameObject("Attach");
    attachObject.SetActive(false);
    auto* attach = attachObject.AddComponent<AttachSceneTextureToEnemy>();
    attach->_captureSceneCamera = capture;
    attach->_needsAttachMeshRenderers = {Ref<MeshRenderer>(screen.GetComponent<MeshRenderer>())};
    attachObject.SetActive(true);

    RenderFrame();  // Start attaches the texture
    PixelImage frame = RenderFrame();
    ASSERT_TRUE(capture->RenderTexture());
    EXPECT_EQ(capture->RenderTexture()->width(), 48);
    EXPECT_GT(frame.at(48, 64).r, 150);  // the screen: red, dimmed a little by scan lines
    EXPECT_LT(frame.at(48, 64).b, 60);
    // The screen does not reach this corner and the wall is culled, so the main camera has only
    // its clear colour here.
    EXPECT_TRUE(Near(frame.at(2, 2), kBlue));
}

TEST_F(EffectsRenderTest, AScreenWithoutItsCaptureShowsItsPlainMaterialAndSaysWhy) {
    LogCapture log;
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    GameObject& screen = Shape(PrimitiveType::Quad, Material::Create("SceneScreen"), Vector3::zero, {4, 4, 1});
    GameObject& attachObject = scene->CreateGameObject("Attach");
    // _captureSceneCamera stays unset. The object is active from the start, yet the list is filled
    // in time because Start runs with the first frame.
    auto* attach = attachObject.AddComponent<AttachSceneTextureToEnemy>();
    attach->_needsAttachMeshRenderers = {Ref<MeshRenderer>(screen.GetComponent<MeshRenderer>())};
    RenderFrame();
    const Color32 shown = RenderFrame().at(48, 64);
    EXPECT_GT(shown.r, 180);  // the white default texture
    EXPECT_GT(shown.b, 180);
    EXPECT_TRUE(log.Contains("no capture camera texture"));
}

TEST_F(EffectsRenderTest, AnEffectMaterialWithAMissingShaderOrTextureIsLoggedAndDrawnPlain) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Effects");
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // loaded.
    std::ofstream(dir.path() / "Effects" / "NoShader.mat") << R"({ "shader": "NoSuchShader" })";
    std::ofstream(dir.path() / "Effects" / "NoTexture.mat") << R"({ "shader": "SceneScreen", "textures": { "_SceneTexture": "Effects/Gone" } })";
    // A copy of its own, needed to restore the list after SetRoots replaces it.
    auto roots = Resources::roots();
    std::vector<std::filesystem::path> withTemp{dir.path()};
    withTemp.insert(withTemp.end(), roots.begin(), roots.end());
    Resources::SetRoots(withTemp);
    LogCapture log;
    // Each load comes back empty, and the log names what was missing: the shader, or the texture's
    // path.
    EXPECT_FALSE(Resources::Load<Material>("Effects/NoShader"));
    EXPECT_FALSE(Resources::Load<Material>("Effects/NoTexture"));
    EXPECT_TRUE(log.Contains("NoSuchShader"));
    EXPECT_TRUE(log.Contains("Effects/Gone"));
    Resources::SetRoots(roots);

    // The renderer's slot stays empty and draws with the default lit material.
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    GameObject& quad = CreatePrimitive(*scene, PrimitiveType::Quad);
    quad.transform().SetLocalScale({4, 4, 1});
    quad.GetComponent<MeshRenderer>()->SetSharedMaterials({nullptr});
    // Blue here would mean that the quad was not drawn at all; the tolerance of 20 also refuses a
    // near blue.
    EXPECT_FALSE(Near(RenderFrame().at(48, 64), kBlue, 20));
}

} // namespace
