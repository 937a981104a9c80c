/*
 * Carries out the commands that render passes issue while one camera is drawn. The commands share
 * the context's current target: SetRenderTarget records and binds it, clears and mesh draws land
 * in it, and Blit binds its own destination and then puts the current target back. Without a
 * graphics device the drawing commands do nothing, though the current target and the enqueued
 * passes are still recorded.
 */
#include "engine/render/RenderFeature.h"

#include "engine/render/PipelineGpu.h"

namespace engine {

const Camera& RenderContext::camera() const { return _impl.camera; }
RenderTexture& RenderContext::colorTarget() const { return _impl.cameraTarget; }
// Stores the address without taking ownership, in the order of the calls.
void RenderContext::EnqueuePass(RenderPass& pass) { _impl.passes.push_back(&pass); }

void RenderContext::SetRenderTarget(RenderTexture* target) {
    // Recorded before the device check, so the current target is right without GL too.
    _impl.current = target ? target : &_impl.cameraTarget;
    if (!GraphicsDevice::available()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, _impl.current->Framebuffer());
    // The camera may cover just part of its target, so its own viewport returns with it; other
    // targets are drawn over their full size.
    if (_impl.current == &_impl.cameraTarget) {
        glViewport(_impl.viewport[0], _impl.viewport[1], _impl.viewport[2], _impl.viewport[3]);
    } else {
        glViewport(0, 0, _impl.current->width(), _impl.current->height());
    }
}

void RenderContext::ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color) {
    if (!GraphicsDevice::available()) return;
    GLbitfield bits = 0;
    if (clearColor) {
        glClearColor(color.r, color.g, color.b, color.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth) {
        // glClear obeys the depth write mask, so with depth writes off the depth clear would have
        // no effect.
        _impl.gpu.SetDepth(true, true);
        bits |= kClearDepthAndStencil;
    }
    glClear(bits);
    _impl.current->MarkRendered();
}

void RenderContext::Blit(const Texture& source, RenderTexture& destination, const Material* material) {
    if (!GraphicsDevice::available()) return;
    RenderPipeline::Gpu& gpu = _impl.gpu;
    if (&source == &destination) return;
    if (!material) {
        if (auto* rt = dynamic_cast<const RenderTexture*>(&source)) {
            // Target to target: the GPU copies (and scales) without a shader.
            rt->ResolveAntiAliasing();
            // Reads the resolved framebuffer because GL does not allow a scaled blit from a
            // multisampled one.
            const GLuint read = rt->ResolvedFramebuffer(), draw = destination.Framebuffer();
            if (!read || !draw) return;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
            glBlitFramebuffer(0, 0, rt->width(), rt->height(), 0, 0, destination.width(), destination.height(), GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            destination.MarkRendered();
            SetRenderTarget(_impl.current);
            return;
        }
    }
    // A plain texture without a material, or a material without a shader, is drawn with the
    // pipeline's own blit shader.
    const Shader* shader = material && material->shader() ? material->shader().get() : gpu.blit.get();
    if (!shader) return;
    const GLuint draw = destination.Framebuffer();
    if (!draw) return;
    glBindFramebuffer(GL_FRAMEBUFFER, draw);
    glViewport(0, 0, destination.width(), destination.height());
    PropertyBlock values;
    // This shared_ptr shares ownership with an empty one, so it points at source without owning it
    // and never deletes it; source must live until the draw is issued.
    values.SetTexture(Shader::PropertyToID("_MainTex"), std::shared_ptr<const Texture>(std::shared_ptr<const Texture>{}, &source));
    gpu.DrawFullScreen(*shader, material, values);
    destination.MarkRendered();
    SetRenderTarget(_impl.current);
}

void RenderContext::DrawMesh(const Mesh& mesh, const Matrix4x4& model, const Material& material, int subMesh) {
    if (!GraphicsDevice::available() || subMesh < 0 || subMesh >= mesh.subMeshCount()) return;
    DrawItem item;
    item.mesh = &mesh;
    item.subMesh = subMesh;
    item.material = &material;
    item.model = model;
    _impl.gpu.Draw(item, nullptr);
}

} // namespace engine
