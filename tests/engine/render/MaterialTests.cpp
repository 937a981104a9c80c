/*
 * Checks how material values, render state and textures get from shader source and material files
 * to the renderers that draw with them. Materials come from a named shader or inline JSON, shaders
 * from inline source with an include callback, and templates from files written to a temporary
 * folder and loaded through Resources. The failure tests look in the error or the log for the text
 * that leads an author to the mistake, such as the file path or the key. The resource roots are
 * shared state, so the template test sets them to the assets folder again at its end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(MaterialTest, ValuesFallBackToTheShaderDefaults) {
    auto m = Material::Create("Lit");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color(), Color::white);             // "#pragma property _Color color 1 1 1 1"
    EXPECT_EQ(m->mainTexture(), Texture::white());
    EXPECT_TRUE(m->HasProperty("_Glossiness"));
    EXPECT_FALSE(m->HasProperty("_Nothing"));
    // A name that the shader does not declare and nobody has set reads as 0 and is no failure, so
    // the value alone cannot tell it from a property set to 0. HasProperty() makes that
    // difference.
    EXPECT_EQ(m->GetFloat("_Nothing"), 0);
    m->SetColor(Color::red);
    m->SetFloat("_IsDead", 1);
    m->SetVector("_Wind", {1, 2, 3, 4});
    const float weights[] = {0.5f, 0.25f};
    m->SetFloatArray("_SpotLightIntensities", weights);
    const Color colors[] = {Color::green, Color::blue};
    m->SetColorArray("_SpotLightColors", colors);
    // No texture has been set on this material, so the scale is stored for a property that still
    // takes its texture from the shader default.
    m->SetTextureScale("_MainTex", {2, 3});
    EXPECT_EQ(m->color(), Color::red);
    EXPECT_EQ(m->GetFloat("_IsDead"), 1);
    EXPECT_EQ(m->GetVector("_Wind"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(m->GetFloatArray("_SpotLightIntensities"), (std::vector<float>{0.5f, 0.25f}));
    // Colours set as an array read back as vectors with r, g, b, a in x, y, z, w, so blue at index
    // 1 becomes (0, 0, 1, 1).
    EXPECT_EQ(m->GetVectorArray("_SpotLightColors")[1], Vector4(0, 0, 1, 1));
    EXPECT_EQ(m->GetTextureScale("_MainTex"), Vector2(2, 3));
    EXPECT_EQ(m->mainTexture(), Texture::white());  // tiling kept the texture
    // Asking twice for one name must give the same id, and the id must lead back to the name.
    EXPECT_EQ(Shader::PropertyToID("_Color"), Shader::PropertyToID("_Color"));
    EXPECT_EQ(Shader::IDToName(Shader::PropertyToID("_Color")), "_Color");
}

TEST(MaterialTest, RendererCopiesItsMaterialOnlyForItself) {
    Scene scene;
    auto shared = Material::Create("Lit");
    shared->SetColor(Color::red);
    GameObject& a = CreatePrimitive(scene, PrimitiveType::Cube);
    GameObject& b = CreatePrimitive(scene, PrimitiveType::Cube);
    auto* ra = a.GetComponent<MeshRenderer>();
    auto* rb = b.GetComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    // The first material() call replaces what the slot holds with a copy, which is why
    // sharedMaterial() returns that same pointer afterwards. Turning the copy green must leave
    // both the original and the other cube red.
    Material* own = ra->material();
    own->SetColor(Color::green);
    EXPECT_EQ(ra->material(), own);  // made once
    EXPECT_EQ(ra->sharedMaterial().get(), own);
    EXPECT_EQ(rb->sharedMaterial()->color(), Color::red);
    EXPECT_EQ(shared->color(), Color::red);
    EXPECT_NE(own->name.find("(Instance)"), std::string::npos);

    // A material put into the slot later is copied afresh by the next material().
    ra->SetSharedMaterial(shared);
    EXPECT_NE(ra->material(), own);
    // Red shows that the new copy was taken from the material now in the slot and not from the
    // earlier green copy.
    EXPECT_EQ(ra->material()->color(), Color::red);

    // Several slots: each copy is per slot; an empty renderer reads the default lit material.
    ra->SetSharedMaterials({shared, shared});
    auto copies = ra->materials();
    ASSERT_EQ(copies.size(), 2u);
    // Both slots were given the same material, so copies kept per source material instead of per
    // slot would be equal here.
    EXPECT_NE(copies[0], copies[1]);
    auto* bare = scene.CreateGameObject("Bare").AddComponent<MeshRenderer>();
    EXPECT_EQ(bare->DrawMaterial(0), Material::GetDefault(Material::Default::Lit).get());
}

TEST(MaterialTest, MaterialFilesAreReadAndTheirMistakesNamed) {
    std::string error;
    auto m = Material::Parse(R"({"shader": "Unlit", "renderQueue": 3000, "blend": "Additive", "zWrite": false, "cull": "Off",
                                 "colors": {"_Color": "#FF8000"}, "floats": {"_IsDead": 1},
                                 "vectorArrays": {"_SpotLightPositions": [[1, 2, 3, 0], [4, 5, 6]]}})",
                             "Glow", "Materials/Glow.mat", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->renderQueue, 3000);
    EXPECT_EQ(m->blend, Shader::Blend::Additive);
    EXPECT_FALSE(m->zWrite);
    EXPECT_EQ(m->cull, Shader::Cull::Off);
    // The green byte of #FF8000 is 0x80, which is 128 of 255 or about 0.502. The value is stored
    // as written, with no colour space conversion.
    EXPECT_NEAR(m->color().g, 128 / 255.0f, 1e-3f);
    // The second entry has only three numbers. It is accepted beside the one with four, and
    // neither is dropped.
    EXPECT_EQ(m->GetVectorArray("_SpotLightPositions").size(), 2u);

    struct Case { const char* text; const char* expect; };
    // Each row pairs a text with what its error must contain: a slash-separated path to the wrong
    // key, the name that was not found, or a plain message. A missing "shader" is reported under
    // the path it should have had, and an unknown key such as "colour" is an error instead of
    // being ignored.
    const Case bad[] = {
        {"not json", "not valid JSON"},
        {R"({"colors": {}})", "/shader"},
        {R"({"shader": "NoSuchShader"})", "NoSuchShader"},
        {R"({"shader": "Lit", "colour": {}})", "/colour"},
        {R"({"shader": "Lit", "colors": {"_Color": "red"}})", "/colors/_Color"},
        {R"({"shader": "Lit", "textures": {"_MainTex": "No/Such/Texture"}})", "/textures/_MainTex"},
        {R"({"shader": "Lit", "blend": "Screen"})", "/blend"},
        {R"({"shader": "Lit", "floatArrays": {"_W": [1, "x"]}})", "/floatArrays/_W"},
    };
    LogCapture log;
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        // Cleared for each row, since text left from the row before could satisfy the searches
        // below.
        error.clear();
        EXPECT_FALSE(Material::Parse(c.text, "Bad", "Materials/Bad.mat", &error));
        EXPECT_NE(error.find("Materials/Bad.mat"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(ShaderTest, PragmasSetTheRenderStateAndMistakesAreNamed) {
    std::string error;
    // Knows one include name only. The empty result for other names is how a missing include
    // reaches the parser, which the "Missing.glsl" row below relies on.
    auto include = [](const std::string& name) -> std::optional<std::string> {
        if (name == "Part.glsl") return std::string("#pragma zwrite Off\n");
        return std::nullopt;
    };
    auto shader = Shader::Parse("#pragma queue Transparent\n#pragma blend Premultiplied\n#include \"Part.glsl\"\n"
                                "#pragma property _Tint color 1 0 0 1\n#ifdef VERTEX\n#endif\n#ifdef FRAGMENT\n#endif\n",
                                "Glass", "Shaders/Glass.glsl", include, &error);
    ASSERT_TRUE(shader) << error;
    EXPECT_EQ(shader->renderQueue, Shader::Transparent);
    EXPECT_EQ(shader->blend, Shader::Blend::Premultiplied);
    EXPECT_FALSE(shader->zWrite);
    EXPECT_TRUE(shader->defaults.Has(Shader::PropertyToID("_Tint")));
    // A material built straight from a shader starts with the shader's queue, and its unset
    // colours read the shader's property defaults.
    Material m(shader);
    EXPECT_EQ(m.renderQueue, Shader::Transparent);
    EXPECT_EQ(m.GetColor("_Tint"), Color::red);

    const char* bad[] = {"#pragma blend Sideways\n", "#include \"Missing.glsl\"\n", "#pragma property _X color 1 2\n",
                         "#pragma wobble On\n", "#ifdef VERTEX\n#endif\n"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        error.clear();
        EXPECT_FALSE(Shader::Parse(text, "Bad", "Shaders/Bad.glsl", include, &error));
        EXPECT_NE(error.find("Shaders/Bad.glsl"), std::string::npos) << error;
    }
}

TEST(RenderTemplateTest, TemplatesNameMeshesMaterialsAndCameraSettings) {
    testing_support::TempDir dir;
    dir.Write("Materials/Red.mat", R"({"shader": "Lit", "colors": {"_Color": [1, 0, 0, 1]}})");
    dir.Write("Props/Box.json", R"({"name": "Box", "components": [
        {"type": "MeshFilter", "primitive": "Cube"},
        {"type": "MeshRenderer", "sharedMaterials": ["Materials/Red"], "shadowCastingMode": 0},
        {"type": "Camera", "fieldOfView": 40, "clearFlags": 1, "backgroundColor": [0, 1, 0]}]})");
    dir.Write("Props/Broken.json", R"({"components": [{"type": "MeshRenderer", "sharedMaterials": ["Materials/None"]}]})");
    // The temporary folder holds only the files written above. The assets folder stays a root
    // beside it for whatever they refer to and do not contain themselves.
    Resources::SetRoots({dir.path(), std::filesystem::path(RAGDOLL_SOURCE_DIR) / "assets"});

    Scene scene;
    auto tmpl = Resources::Load<Template>("Props/Box");
    ASSERT_TRUE(tmpl);
    GameObject* box = Instantiate(*tmpl, nullptr, &scene);
    ASSERT_TRUE(box);
    auto* renderer = box->GetComponent<MeshRenderer>();
    ASSERT_EQ(renderer->materialCount(), 1);
    EXPECT_EQ(renderer->sharedMaterial()->color(), Color::red);
    // The material file gives no name, so "Red" comes from its file name without folder and
    // extension.
    EXPECT_EQ(renderer->sharedMaterial()->name, "Red");
    // Templates give enum fields as numbers: shadowCastingMode 0 reads as Off, and clearFlags 1 as
    // SolidColor further down.
    EXPECT_EQ(renderer->shadowCastingMode, Renderer::ShadowCasting::Off);
    // The size comes from the unit cube that the MeshFilter on the same object names, so this also
    // shows that the two components work together.
    EXPECT_NEAR(renderer->bounds().size().x, 1, 1e-4f);
    auto* camera = box->GetComponent<Camera>();
    EXPECT_EQ(camera->fieldOfView, 40);
    EXPECT_EQ(camera->clearFlags, Camera::ClearFlags::SolidColor);
    // The template lists three numbers for this colour, and the alpha left out becomes 1.
    EXPECT_EQ(camera->backgroundColor, Color(0, 1, 0, 1));

    // A copy shares the materials; a template naming a missing material does not load.
    GameObject* copy = Instantiate(*box);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial(), renderer->sharedMaterial());
    LogCapture log;
    // Material names are resolved while the template loads, so a wrong one shows up here and not
    // at the first Instantiate().
    EXPECT_FALSE(Resources::Load<Template>("Props/Broken"));
    EXPECT_TRUE(log.Contains("Materials/None"));
    // Later tests in the same process must not look for resources in this test's folder.
    Resources::SetRoots({std::filesystem::path(RAGDOLL_SOURCE_DIR) / "assets"});
}

} // namespace
