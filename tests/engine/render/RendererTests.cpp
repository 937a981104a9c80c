/*
 * Draws small scenes through the real render pipeline into an offscreen 96 by 128 frame and checks
 * single pixels of the image read back. A test fills the fixture's scene, calls RenderFrame, which
 * steps time by 1/60 s, updates the scene and renders it, and then samples points whose colour the
 * geometry fixes. Quality settings and shader globals live outside the scene, so they outlast a
 * test: SetUp selects quality level 2 again, while tests that publish shader globals clear them
 * themselves. Two small render features near the middle put extra passes into the pipeline, so
 * that its blits and texture bindings can be checked too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

using namespace engine;
using render_test::kBlue;
using render_test::kRed;
using render_test::Near;
using render_test::RenderFixture;

namespace {


class RendererTest : public RenderFixture {
protected:
    // Gives the shape a new material of its own, so colouring one shape cannot recolour another.
    // The Unlit shader keeps lights out of the result, which lets tests compare the pixel with the
    // plain colour. The scene owns the object behind the returned reference, so it is good only
    // until TearDown.
    GameObject& UnlitShape(PrimitiveType type, Color color, Vector3 position = Vector3::zero) {
        GameObject& go = CreatePrimitive(*scene, type);
        go.transform().SetPosition(position);
        auto material = Material::Create("Unlit");
        material->SetColor(color);
        go.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
        return go;
    }
    // Sums the three colour channels to 0..765 and leaves alpha out. Pure blue counts 255, white
    // 765.
    static int Brightness(Color32 c) { return c.r + c.g + c.b; }
    /// The frame pixel under a world point as the main camera sees it.
    Color32 PixelAt(const PixelImage& frame, Vector3 world) {
        // Needs a camera tagged MainCamera in the scene and a point inside its view, because the
        // result is used directly as a pixel index. The casts drop the fraction: 48.7 becomes
        // column 48.
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return frame.at(int(s.x), int(s.y));
    }
};

TEST_F(RendererTest, RedCubeInFrontOfTheCameraIsRedAtTheCentreAndTheCornerIsTheClearColour) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    UnlitShape(PrimitiveType::Cube, Color::red);
    PixelImage frame = RenderFrame();
    ASSERT_EQ(frame.width, 96);
    ASSERT_EQ(frame.height, 128);
    // Half of 96 by 128 is (48, 64), the pixel the camera's axis passes through. The two corner
    // samples sit one pixel in from the edge.
    EXPECT_TRUE(Near(frame.at(48, 64), kRed));
    EXPECT_TRUE(Near(frame.at(1, 1), kBlue));
    EXPECT_TRUE(Near(frame.at(94, 126), kBlue));
}

TEST_F(RendererTest, EveryQualityPresetFillsTheWholeFrame) {
    struct Case { const char* name; float scale; int msaa; };
    // A scale below 1 draws fewer pixels than the window has, for instance 72 by 96 at 0.75, and
    // the result must still be stretched over all 96 by 128.
    const Case cases[] = {{"full", 1, 1}, {"msaa 2", 1, 2}, {"msaa 4", 1, 4}, {"half scale", 0.5f, 1}, {"scaled and msaa", 0.75f, 4}};
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    UnlitShape(PrimitiveType::Cube, Color::red);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene stays the same while the settings change between frames, so the pipeline has
        // to follow new values without a restart.
        QualitySettings::SetRenderScale(c.scale);
        QualitySettings::SetAntiAliasing(c.msaa);
        PixelImage frame = RenderFrame();
        ASSERT_EQ(frame.width, 96);
        EXPECT_TRUE(Near(frame.at(48, 64), kRed));
        EXPECT_TRUE(Near(frame.at(1, 1), kBlue));
        // The last pixel of the last row and column: an enlarged image that fell one pixel short
        // would show here first.
        EXPECT_TRUE(Near(frame.at(95, 127), kBlue));
    }
}

TEST_F(RendererTest, ShadowOfACubeDarkensTheFloorBehindIt) {
    Camera& camera = AddCamera({0, 10, 0}, Color(0, 0, 0, 1));
    // Pitching by 90 degrees turns the +z view straight down onto the floor.
    camera.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    GameObject& floor = CreatePrimitive(*scene, PrimitiveType::Plane);
    (void)floor;
    GameObject& cube = CreatePrimitive(*scene, PrimitiveType::Cube);
    // Taking the primitive as a unit cube, it now spans y 1..3 and z -1..1. Light pitched by 60
    // degrees moves about 0.58 along z for each unit it falls, so the top far edge at z 1 casts to
    // 1 + 3 * 0.58, about 2.7, and the bottom near edge to about -0.4.
    cube.transform().SetPosition({0, 2, 0});
    cube.transform().SetLocalScale({2, 2, 2});
    GameObject& sun = scene->CreateGameObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(60, 0, 0));  // down and toward +z
    Light* light = sun.AddComponent<Light>();
    // Full strength makes the shadow as dark as it can be. The kind of shadow is left at the
    // light's default, which this first frame relies on to cast one.
    light->shadowStrength = 1;

    // The first point lies inside the shadow, which runs from about z -0.4 to 2.7, and the camera
    // still sees it past the cube: its line of sight is at z 1.54 at the cube's top, beyond the
    // edge at 1. The second lies on the side facing the light.
    const Vector3 shaded{0, 0, 2.2f}, open{0, 0, -3.5f};
    PixelImage frame = RenderFrame();
    const int inShadow = Brightness(PixelAt(frame, shaded)), inLight = Brightness(PixelAt(frame, open));
    EXPECT_LT(inShadow, inLight * 0.8) << "shadowed " << PixelAt(frame, shaded) << ", lit " << PixelAt(frame, open);

    // Control frame: without shadows both floor points must match to within 12 of 765, which shows
    // that the difference above came from the shadow and not from where the points lie.
    light->shadows = Light::Shadows::None;
    frame = RenderFrame();
    EXPECT_NEAR(Brightness(PixelAt(frame, shaded)), Brightness(PixelAt(frame, open)), 12);
}

TEST_F(RendererTest, CameraDrawsIntoItsTargetTextureWhichAMaterialShows) {
    // A second camera, rendered first, films a green cube far away into a texture...
    auto target = std::make_shared<RenderTexture>(32, 32);
    GameObject& filmer = scene->CreateGameObject("Filmer");
    filmer.transform().SetPosition({100, 0, -10});
    Camera* film = filmer.AddComponent<Camera>();
    film->targetTexture = target;
    // Cameras draw in rising depth, so this one fills the texture before the main camera shows it.
    // In the opposite order a single RenderFrame would show a screen that had not been filmed yet.
    film->depth = -1;
    film->backgroundColor = Color::black;
    // At x 100 the cube is out of the main camera's sight, so green at the centre of the frame can
    // only have come through the texture.
    UnlitShape(PrimitiveType::Cube, Color::green, {100, 0, 0});
    // ...and the main camera looks at a screen showing that texture.
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    GameObject& screen = CreatePrimitive(*scene, PrimitiveType::Quad);
    screen.transform().SetLocalScale({4, 4, 1});
    auto material = Material::Create("Unlit");
    material->SetMainTexture(target);
    screen.GetComponent<MeshRenderer>()->SetSharedMaterial(material);

    PixelImage frame = RenderFrame();
    EXPECT_TRUE(Near(frame.at(48, 64), Color32(0, 255, 0, 255)));
    // The corner of the target shows the filming camera's own black background, not the main
    // camera's blue.
    EXPECT_TRUE(Near(target->ReadPixels().at(1, 1), Color32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(frame.at(2, 2), kBlue));
}

TEST_F(RendererTest, CamerasDrawInDepthOrderAndDepthOnlyClearsKeepWhatIsBelow) {
    Camera& back = AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    back.depth = 0;
    GameObject& front = scene->CreateGameObject("Overlay Camera");
    front.transform().SetPosition({50, 0, -10});
    Camera* overlay = front.AddComponent<Camera>();
    overlay->depth = 1;
    // Clearing depth alone keeps the colours already drawn. Clearing colour as well would wipe the
    // first camera's blue from the corner.
    overlay->clearFlags = Camera::ClearFlags::Depth;
    // Only the overlay camera at x 50 faces this cube; the camera at x 0 sees nothing but its
    // background.
    UnlitShape(PrimitiveType::Cube, Color::red, {50, 0, 0});
    PixelImage frame = RenderFrame();
    EXPECT_TRUE(Near(frame.at(48, 64), kRed));  // drawn by the later camera over the first one's image
    EXPECT_TRUE(Near(frame.at(2, 2), kBlue));   // the first camera's background shows through
}

TEST_F(RendererTest, LineAcrossTheViewIsDrawnInItsColour) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    GameObject& go = scene->CreateGameObject("Line");
    auto* line = go.AddComponent<LineRenderer>();
    // The ends lie beyond both sides of the view, so the line crosses the whole middle row and
    // pixel (10, 64) near the left edge is covered as well as the centre.
    line->positions = {{-20, 0, 0}, {20, 0, 0}};
    line->startWidth = line->endWidth = 0.6f;
    line->startColor = line->endColor = Color::yellow;
    PixelImage frame = RenderFrame();
    EXPECT_TRUE(Near(frame.at(10, 64), Color32(255, 255, 0, 255)));
    EXPECT_TRUE(Near(frame.at(48, 100), kBlue));
}

TEST_F(RendererTest, ParticlesAreDrawnWhileAliveAndGoneAfterwards) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    GameObject& go = scene->CreateGameObject("Puff");
    auto* particles = go.AddComponent<ParticleSystem>();
    particles->main.playOnAwake = false;
    // Without speed the particles stay where they were emitted, and at size 3 they cover the
    // centre pixel.
    particles->main.startSpeed = 0;
    particles->main.startSize = 3;
    particles->main.startLifetime = 0.5f;
    particles->main.startColor = particles->main.startColor2 = Color::white;
    // Clearing as well as stopping leaves exactly the five particles emitted next, and no later
    // ones that would upset the final count of zero.
    particles->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);  // it played on awake
    particles->Emit(5);
    PixelImage frame = RenderFrame();
    // Blue alone counts 255, so the pixel must pass 455 of 765. That takes a good deal of red and
    // green, which only the white particles can add.
    EXPECT_GT(Brightness(frame.at(48, 64)), Brightness(kBlue) + 200);
    // Forty more frames of 1/60 s make about 0.67 s, longer than the 0.5 s lifetime.
    for (int i = 0; i < 40; ++i) RenderFrame();
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_TRUE(Near(RenderFrame().at(48, 64), kBlue));
}

TEST_F(RendererTest, OverlayQuadsDrawOverTheSceneInScreenPixelsWithClipping) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    UnlitShape(PrimitiveType::Cube, Color::red);
    // The callback runs when the pipeline renders the frame, not here, so it may capture only what
    // lives until then.
    UiBatch::AddSubmitter(*scene, [](UiBatch& batch) {
        batch.DrawQuad({40, 56, 16, 16}, {0, 0, 1, 1}, nullptr, Color::white);  // over the cube
        // The clip covers x 70..79 and y 100..109, so of the green quad at 60..89 by 90..119 only
        // that part is left: (75, 105) is drawn, while (65, 95) is inside the quad but outside the
        // clip.
        batch.PushClipRect({70, 100, 10, 10});
        batch.DrawQuad({60, 90, 30, 30}, {0, 0, 1, 1}, nullptr, Color::green);
        batch.PopClipRect();
        // Half of white over blue gives 0.5 * 255, about 128, in red and green, while blue stays
        // at 255.
        batch.DrawQuad({0, 0, 8, 8}, {0, 0, 1, 1}, nullptr, Color(1, 1, 1, 0.5f));
        batch.DrawQuad({0, 0, 96, 128}, {0, 0, 1, 1}, nullptr, Color(1, 1, 1, 0));  // a faded-out curtain: left out
    });
    PixelImage frame = RenderFrame();
    EXPECT_TRUE(Near(frame.at(48, 64), Color32(255, 255, 255, 255)));
    EXPECT_TRUE(Near(frame.at(75, 105), Color32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(frame.at(65, 95), kBlue));  // cut off by the clip
    EXPECT_TRUE(Near(frame.at(4, 4), Color32(128, 128, 255, 255), 8));  // half-transparent white over blue
    // Counts the white, the green and the half-transparent quad. The one with zero alpha is
    // dropped before it is counted.
    EXPECT_EQ(scene->Service<RenderPipeline>().stats().overlayQuads, 3);
}

TEST_F(RendererTest, ChangedRegionOfAnAlphaTextureReachesTheGpu) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    auto atlas = std::make_shared<Texture>(8, 8, Texture::Format::Alpha8, false);
    // Point filtering keeps texels from blending into each other, so a sample is either fully set
    // or fully clear.
    atlas->filterMode = Texture::FilterMode::Point;
    // The batch gets a raw pointer, so the callback holds a shared one to keep the atlas alive for
    // as long as it may be called.
    UiBatch::AddSubmitter(*scene, [atlas](UiBatch& batch) { batch.DrawQuad({0, 0, 64, 64}, {0, 0, 1, 1}, atlas.get(), Color::white); });
    // Drawing once before the change puts the empty atlas in use, so the next frame passes only if
    // the later change is sent on as well. Zero alpha leaves the blue background showing.
    EXPECT_TRUE(Near(RenderFrame().at(16, 16), kBlue));
    const std::vector<uint8_t> solid(16, 255);
    // The 8 texels are stretched over 64 pixels, 8 pixels each, so this region covers pixels
    // 0..31. Pixel 16 falls in texel 2, inside it, and pixel 48 in texel 6, outside.
    atlas->SetRegion(0, 0, 4, 4, solid);
    PixelImage frame = RenderFrame();
    EXPECT_TRUE(Near(frame.at(16, 16), Color32(255, 255, 255, 255)));
    EXPECT_TRUE(Near(frame.at(48, 48), kBlue));
}

TEST_F(RendererTest, GpuAndCpuSkinningDrawTheSameBentMesh) {
    Device::SetScreen(96, 128, 96);
    // A lit, shadowed tube of four bones, each bent 35 degrees on the last.
    Camera& camera = AddCamera({0, 3, -9});
    camera.transform().LookAt(Vector3{0, 2, 0});
    GameObject& sun = scene->CreateGameObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(52, -35, 0));
    sun.AddComponent<Light>()->shadows = Light::Shadows::Soft;
    GameObject& tube = scene->CreateGameObject("Tube");
    auto* skinned = tube.AddComponent<SkinnedMeshRenderer>();
    const int boneCount = 4;
    const float length = 4.2f;
    skinned->sharedMesh = CreateSkinnedTubeMesh(boneCount, length, 0.42f);
    auto material = Material::Create("Lit");
    material->SetColor(Color(1, 0.5f, 0.72f, 1));
    skinned->SetSharedMaterial(material);
    Transform* parent = &tube.transform();
    // Each bone is a child of the one before, so the turns add up to 0, 35, 70 and 105 degrees.
    // The joints are 4.2 / 4 = 1.05 apart along the parent's y axis, and the order in the bones
    // list must match the bone indices stored in the mesh.
    for (int b = 0; b < boneCount; ++b) {
        GameObject& bone = scene->CreateGameObject("Bone" + std::to_string(b), parent);
        bone.transform().SetLocalPosition({0, b == 0 ? 0.0f : length / boneCount, 0});
        bone.transform().SetLocalRotation(Quaternion::Euler(0, 0, b == 0 ? 0.0f : 35.0f));
        skinned->bones.emplace_back(&bone.transform());
        parent = &bone.transform();
    }
    skinned->rootBone = skinned->bones.front();
    // Nothing in the scene moves between the two frames, so the way of skinning is the only thing
    // that differs between the images.
    skinned->skinning = SkinnedMeshRenderer::Skinning::Gpu;
    PixelImage gpu = RenderFrame();
    skinned->skinning = SkinnedMeshRenderer::Skinning::Cpu;
    PixelImage cpu = RenderFrame();
    int different = 0;
    for (size_t i = 0; i < gpu.pixels.size(); ++i)
        if (!Near(gpu.pixels[i], cpu.pixels[i], 12)) ++different;
    // The frame has 96 * 128 = 12288 pixels, and 12288 / 200 is 61, so at most 60 may differ by
    // more than 12 in a channel. That leaves room for rounding along the edges but not for a
    // misplaced limb.
    EXPECT_LT(different, int(gpu.pixels.size() / 200));
    // And the bent tube is not where the straight one would be: its tip leans toward -x.
    Mesh posed;
    // Two images of a straight tube would also agree, so the pose itself is checked. The turns
    // carry the tip about 1.05 * (0.57 + 0.94 + 0.97) = 2.6 toward -x, which puts the middle of
    // the bounds well past -0.5; unbent, it would be near 0.
    skinned->BakeMesh(posed);
    EXPECT_LT(posed.bounds().center.x, -0.5f);
}

// Shrinks the camera's image to an eighth and publishes it as a shader global, keeping a pointer
// so that the test can read the same texture.
class ScreenCopyPass final : public RenderPass {
public:
    std::shared_ptr<RenderTexture> copy;
    void Execute(RenderContext& context) override {
        const RenderTexture& source = context.colorTarget();
        // A new texture on each run, so the size follows the current target: 96 by 128 gives 12 by
        // 16. Integer division drops any remainder.
        copy = std::make_shared<RenderTexture>(source.width() / 8, source.height() / 8, 0);
        context.Blit(source, *copy);
        // The global shares ownership, so the copy outlives the pass and the scene until the
        // globals are cleared.
        Shader::SetGlobalTexture("_ScreenTexture", copy);
    }
};

// Owns its pass and enqueues that same object for each render, so what the pass stored can be read
// from the feature after the frame. The counter shows how often the pipeline calls Create, which
// should be once.
class ScreenCopyFeature final : public RenderFeature {
public:
    ScreenCopyPass pass;
    int created = 0;
    void Create() override { ++created; }
    void AddRenderPasses(RenderContext& context) override { context.EnqueuePass(pass); }
};

TEST_F(RendererTest, RenderFeaturePassCopiesTheCameraImage) {
    // Four samples per pixel make the pass read its source while multisampling is on, not just
    // from a plain target.
    QualitySettings::SetAntiAliasing(4);
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    UnlitShape(PrimitiveType::Cube, Color::red);
    auto feature = std::make_shared<ScreenCopyFeature>();
    scene->Service<RenderPipeline>().AddFeature(feature);
    RenderFrame();
    EXPECT_EQ(feature->created, 1);
    ASSERT_TRUE(feature->pass.copy);
    EXPECT_EQ(feature->pass.copy->width(), 12);
    EXPECT_EQ(feature->pass.copy->height(), 16);
    PixelImage copy = feature->pass.copy->ReadPixels();
    // (6, 8) is the middle of the 12 by 16 copy, where the cube is.
    EXPECT_TRUE(Near(copy.at(6, 8), kRed));
    EXPECT_TRUE(Near(copy.at(0, 0), kBlue));
    const auto* global = Shader::globals().Find(Shader::PropertyToID("_ScreenTexture"));
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->texture.get(), feature->pass.copy.get());
    Shader::ClearGlobals();
}

// Blits a plain texture into a small target of its own and leaves the camera image alone. The
// source must be set before the first frame, because Execute dereferences it.
class TextureBlitFeature final : public RenderFeature {
public:
    class Pass final : public RenderPass {
    public:
        std::shared_ptr<Texture> source;
        std::shared_ptr<RenderTexture> target = std::make_shared<RenderTexture>(4, 4, 0);
        void Execute(RenderContext& context) override { context.Blit(*source, *target); }
    } pass;
    void AddRenderPasses(RenderContext& context) override { context.EnqueuePass(pass); }
};

TEST_F(RendererTest, AMaterialDrawnAgainAfterABlitStillShowsItsOwnTexture) {
    auto green = std::make_shared<Texture>(1, 1);
    green->SetPixel(0, 0, Color32(0, 255, 0, 255));
    green->Apply();
    auto material = Material::Create("Unlit");
    material->SetMainTexture(green);
    // The same material is drawn by two cameras; between them a pass blits another texture.
    GameObject& quad = CreatePrimitive(*scene, PrimitiveType::Quad);
    quad.transform().SetLocalScale({20, 20, 1});
    quad.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    GameObject& first = scene->CreateGameObject("First");
    first.transform().SetPosition({0, 0, -10});
    Camera* firstCamera = first.AddComponent<Camera>();
    // Depth -1 puts this camera ahead of the main one, so the quad is drawn, then the blit runs,
    // then the quad is drawn again.
    firstCamera->depth = -1;
    firstCamera->targetTexture = std::make_shared<RenderTexture>(16, 16);
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    auto feature = std::make_shared<TextureBlitFeature>();
    feature->pass.source = std::make_shared<Texture>(1, 1);
    feature->pass.source->SetPixel(0, 0, Color32(255, 0, 0, 255));
    feature->pass.source->Apply();
    // Running after the transparents places the blit behind the first camera's drawing of the
    // quad. If the renderer then took the material's texture as still bound, the second drawing
    // would come out red instead of green.
    feature->pass.renderPassEvent = RenderPass::Event::AfterRenderingTransparents;
    scene->Service<RenderPipeline>().AddFeature(feature);
    PixelImage frame = RenderFrame();
    EXPECT_TRUE(Near(frame.at(48, 64), Color32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(feature->pass.target->ReadPixels().at(2, 2), kRed));
}

// The opaque copy is a full-screen blit each frame: made only while a shader samples it.
TEST_F(RendererTest, TheOpaqueImageIsCopiedOnlyWhileAShaderReadsIt) {
    // Globals outlast a test, and a copy left by an earlier one would spoil the check that none
    // exists yet.
    Shader::ClearGlobals();
    // Works on a copy of the preset, so the stored one keeps its own value.
    QualityPreset preset = QualitySettings::presets()[2];
    preset.opaqueTexture = true;
    QualitySettings::SetActivePreset(preset);
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    UnlitShape(PrimitiveType::Cube, Color::red);
    const int copyId = Shader::PropertyToID("_CameraOpaqueTexture");
    RenderFrame();
    // The preset allows the copy, but no living shader samples it, so none is made.
    EXPECT_EQ(Shader::globals().Find(copyId), nullptr);
    {
        // The reader is never given to a material: it is enough that a shader whose source samples
        // the texture is alive. It dies at the end of this block, which ends the demand for
        // copies.
        auto reader = Shader::Parse("#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n#ifdef FRAGMENT\n"
                                    "uniform sampler2D _CameraOpaqueTexture;\nout vec4 c;\nvoid main() { c = texture(_CameraOpaqueTexture, vec2(0.5)); }\n#endif\n",
                                    "Reader", "Shaders/Reader.glsl", nullptr, nullptr);
        ASSERT_TRUE(reader);
        RenderFrame();
        const auto* copy = Shader::globals().Find(copyId);
        ASSERT_NE(copy, nullptr);
        auto image = std::dynamic_pointer_cast<const RenderTexture>(copy->texture);
        ASSERT_TRUE(image);
        EXPECT_TRUE(Near(image->ReadPixels().at(48, 64), kRed));
    }
    EXPECT_FALSE(Shader::AnyReadsOpaqueTexture());
    Shader::ClearGlobals();
}

// The frame is cleared before the cameras only when the first of them does not clear all of it.
TEST_F(RendererTest, ScreenACameraLeavesUndrawnIsBlackNotTheLastFrame) {
    Camera& camera = AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    // This full blue frame is what makes the test tell: if the uncovered half were not cleared,
    // the old blue would still be there.
    EXPECT_TRUE(Near(RenderFrame().at(90, 64), kBlue));
    // Only the left half, columns 0..47, is drawn from now on, so column 90 belongs to no camera.
    camera.rect = Rect(0, 0, 0.5f, 1);
    PixelImage frame = RenderFrame();
    EXPECT_TRUE(Near(frame.at(10, 64), kBlue));
    EXPECT_TRUE(Near(frame.at(90, 64), Color32(0, 0, 0, 255)));
}

// GetProgram takes a set of variant bits and gives null when the program does not build. Which
// combinations are asked for follows from what each shader says of itself, so a shader is not
// failed for a variant it does not offer.
TEST_F(RendererTest, EveryShaderCompilesInEveryVariant) {
    LogCapture log;
    const char* names[] = {"Lit", "SpotLit", "Unlit", "VertexColor", "ShapeMesh", "Particles", "Ui", "ShadowCaster", "Blit", "Sky"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto shader = Shader::Find(name);
        ASSERT_TRUE(shader);
        EXPECT_NE(shader->GetProgram(0), nullptr);
        // Skinning is recognised by the source text: a shader that calls ObjectToWorld( is
        // expected to build with the skinned bit too.
        const bool skinnable = shader->source().find("ObjectToWorld(") != std::string::npos;
        if (skinnable) {
            EXPECT_NE(shader->GetProgram(Shader::kSkinned), nullptr);
        }
        if (shader->worldSpaceMergeable) {
            EXPECT_NE(shader->GetProgram(Shader::kInstanced), nullptr);
        }
        if (shader->receivesShadows)
            for (uint32_t shadows : {uint32_t(Shader::kShadows), uint32_t(Shader::kShadows | Shader::kSoftShadows)}) {
                EXPECT_NE(shader->GetProgram(shadows), nullptr);
                if (skinnable) {
                    EXPECT_NE(shader->GetProgram(shadows | Shader::kSkinned), nullptr);
                }
            }
        if (shader->hasUntexturedVariant) {
            EXPECT_NE(shader->GetProgram(Shader::kUntextured), nullptr);
            // Adds the untextured bit to whichever of shadows and instancing the shader supports,
            // so the combination is built and not just each bit alone.
            EXPECT_NE(shader->GetProgram(Shader::kUntextured | (shader->receivesShadows ? uint32_t(Shader::kShadows) : 0u) |
                                         (shader->worldSpaceMergeable ? uint32_t(Shader::kInstanced) : 0u)),
                      nullptr);
        }
    }
    // Shaders that read their main texture through MAIN_TEXTURE have the variant; the macro's own
    // definition in Common.glsl does not give it to the others.
    EXPECT_TRUE(Shader::Find("Lit")->hasUntexturedVariant);
    EXPECT_TRUE(Shader::Find("SpotLit")->hasUntexturedVariant);
    EXPECT_FALSE(Shader::Find("ShadowCaster")->hasUntexturedVariant);
    EXPECT_FALSE(Shader::Find("Ui")->hasUntexturedVariant);
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
}

// A material without a texture of its own skips the look-up (UNTEXTURED) and looks as it does
// with the white texture; one with a texture still shows it, lit or not.
TEST_F(RendererTest, AMaterialWithoutATextureOfItsOwnLooksAsWithTheWhiteOne) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    GameObject& sun = scene->CreateGameObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(50, 30, 0));
    Light* light = sun.AddComponent<Light>();
    light->type = Light::Type::Directional;
    auto green = std::make_shared<Texture>(1, 1);
    green->SetPixel(0, 0, Color32(0, 255, 0, 255));
    green->Apply();
    for (const char* shader : {"Unlit", "Lit"}) {
        SCOPED_TRACE(shader);
        Color32 seen[3];
        // The rounds use no texture, the white one and the green one, with the same material
        // colour in each.
        for (int texture = 0; texture < 3; ++texture) {
            GameObject& quad = CreatePrimitive(*scene, PrimitiveType::Quad);
            quad.transform().SetLocalScale({20, 20, 1});
            auto material = Material::Create(shader);
            material->SetColor(Color(1, 0.6f, 0.8f, 1));
            if (texture == 1) material->SetMainTexture(Texture::white());
            if (texture == 2) material->SetMainTexture(green);
            quad.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
            seen[texture] = RenderFrame().at(48, 64);
            // The quads share one place, so the finished one is hidden before the next is drawn
            // there.
            quad.SetActive(false);
        }
        // Compared exactly, without the tolerance used elsewhere: multiplying by white must change
        // nothing at all.
        EXPECT_EQ(seen[0].r, seen[1].r);
        EXPECT_EQ(seen[0].g, seen[1].g);
        EXPECT_EQ(seen[0].b, seen[1].b);
        // Green has no red or blue, so both channels must fall below a quarter. Unlit red goes
        // from 255 to about 0, against a limit of 63.
        EXPECT_LT(seen[2].r, seen[0].r / 4) << "the green texture must still tint the surface";
        EXPECT_LT(seen[2].b, seen[0].b / 4);
        EXPECT_GT(seen[2].g, 0);
    }
}

TEST_F(RendererTest, ABrokenShaderIsReportedOnceAndDrawsWithThePlainLitShader) {
    LogCapture log;
    auto shader = Shader::Parse("#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n#ifdef FRAGMENT\nvoid main() { nonsense; }\n#endif\n",
                                "Broken", "Shaders/Broken.glsl", nullptr, nullptr);
    // Parsing succeeds although the GLSL is wrong; the error shows only when a program is asked
    // for.
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->GetProgram(0), nullptr);
    // The second request must give null again without another report, so the failure has to be
    // remembered.
    EXPECT_EQ(shader->GetProgram(0), nullptr);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains("Shaders/Broken.glsl"));
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    GameObject& cube = CreatePrimitive(*scene, PrimitiveType::Cube);
    auto material = std::make_shared<Material>(shader);
    material->SetColor(Color::red);  // the material's values still apply
    cube.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    const Color32 drawn = RenderFrame().at(48, 64);
    EXPECT_GT(drawn.r, 60);
    // The background has full blue, so a low blue value proves that the cube was drawn and not
    // skipped.
    EXPECT_LT(drawn.b, 60);
    // Drawing with the broken shader must not report it again, or the log would grow with each
    // frame.
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
}

} // namespace
