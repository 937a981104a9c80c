#include "effects/MyRenderPassFeature.h"

#include <algorithm>

#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

void MyRenderPassFeature::CameraImageCapturePass::Set(engine::RenderTexture* newSource,
                                                      std::shared_ptr<engine::RenderTexture> newScreenTexture) {
    source = newSource;
    screenTexture = std::move(newScreenTexture);
}

void MyRenderPassFeature::CameraImageCapturePass::Configure(engine::RenderContext& context) {
    if (!screenTexture) return;
    context.SetRenderTarget(screenTexture.get());
    context.ClearRenderTarget(true, true, engine::Color(0, 0, 0, 0));
}

void MyRenderPassFeature::CameraImageCapturePass::Execute(engine::RenderContext& context) {
    if (!source || !screenTexture) return;
    context.Blit(*source, *screenTexture);
    engine::Shader::SetGlobalTexture("_ScreenTexture", screenTexture);
}

std::shared_ptr<engine::RenderTexture> MyRenderPassFeature::CopyOfSize(int width, int height) {
    for (auto& copy : _copies)
        if (copy->width() == width && copy->height() == height) return copy;
    auto copy = std::make_shared<engine::RenderTexture>(width, height, 0);
    copy->name = "_ScreenTexture";
    _copies.push_back(copy);
    // A few sizes at most (the screen, a capture camera or two); a resized screen leaves its old copy behind.
    if (_copies.size() > 4) _copies.erase(_copies.begin());
    return copy;
}

void MyRenderPassFeature::AddRenderPasses(engine::RenderContext& context) {
    engine::RenderTexture& target = context.colorTarget();
    // Integer division, as the size is specified; a target under 8 pixels still gets one pixel.
    screenTexture = CopyOfSize(std::max(target.width() / 8, 1), std::max(target.height() / 8, 1));
    if (!pass) pass = std::make_unique<CameraImageCapturePass>();
    pass->Set(&target, screenTexture);
    context.EnqueuePass(*pass);
}
