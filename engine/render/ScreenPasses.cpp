/*
 * Finishes a frame: the screen image is copied into the final frame texture, then overlay quads
 * are drawn on top. ScreenBlitPass leaves the final framebuffer bound with a matching viewport,
 * and OverlayPass binds none itself, so it depends on that state. Overlays are gathered into a
 * UiBatch, packed into buffers kept in the Gpu state and drawn in submission order.
 */
#include "engine/render/ScreenPasses.h"

#include <cmath>

#include "engine/render/UiBatch.h"

namespace engine {

void ScreenBlitPass::Execute(FrameContext& frame) {
    RenderTexture& screen = frame.screen;
    // When both are the same texture the image is already in place and only the binding below is
    // needed.
    if (&screen != &frame.frame) {
        // Must come before the blit, which reads the single-sample framebuffer that this fills.
        screen.ResolveAntiAliasing();
        const GLuint read = screen.ResolvedFramebuffer(), draw = frame.frame.Framebuffer();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
        glBlitFramebuffer(0, 0, screen.width(), screen.height(), 0, 0, frame.frame.width(), frame.frame.height(), GL_COLOR_BUFFER_BIT,
                          screen.width() == frame.frame.width() ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame.frame.Framebuffer());
    glViewport(0, 0, frame.frame.width(), frame.frame.height());
}

void OverlayPass::Execute(FrameContext& frame) {
    RenderPipeline::Gpu& gpu = frame.gpu;
    if (!frame.submitOverlays || !gpu.ui) return;
    const RenderTexture& target = frame.frame;
    UiBatch batch({float(target.width()), float(target.height())});
    frame.submitOverlays(batch);
    // A quad of no alpha leaves the image as it is (a faded-out curtain covers the whole screen).
    std::vector<UiBatch::Quad>& quads = gpu.uiQuads;
    quads.clear();
    for (const UiBatch::Quad& quad : batch.quads())
        if (quad.color.a > 0) quads.push_back(quad);
    // Counted after the invisible quads are dropped, and set even when the pass returns early
    // below.
    frame.stats.overlayQuads = int(quads.size());
    const Shader::Program* p = gpu.ui->GetProgram(0);
    if (!p || quads.empty()) return;
    // Each quad takes 4 vertices of 8 floats (position, texture coordinates, colour) and 6
    // indices, so 3 quads need 96 floats and 18 indices.
    gpu.uiVertices.resize(quads.size() * 4 * 8);
    gpu.uiIndices.resize(quads.size() * 6);
    for (size_t q = 0; q < quads.size(); ++q) {
        const UiBatch::Quad& quad = quads[q];
        for (int k = 0; k < 4; ++k) {
            float* v = &gpu.uiVertices[(q * 4 + size_t(k)) * 8];
            v[0] = quad.positions[k].x; v[1] = quad.positions[k].y;
            v[2] = quad.uvs[k].x; v[3] = quad.uvs[k].y;
            v[4] = quad.color.r; v[5] = quad.color.g; v[6] = quad.color.b; v[7] = quad.color.a;
        }
        // Quad 2 starts at vertex 8 and gets the indices 8, 11, 10 and 8, 10, 9.
        const uint32_t base = uint32_t(q * 4);
        // Corners run bottom-left, bottom-right, top-right, top-left: clockwise on screen.
        const uint32_t idx[6] = {base, base + 3, base + 2, base, base + 2, base + 1};
        std::copy(std::begin(idx), std::end(idx), &gpu.uiIndices[q * 6]);
    }
    // Bound before the index upload, because the vertex array object holds the element buffer
    // binding.
    glBindVertexArray(gpu.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.uiVbo);
    const size_t vbytes = gpu.uiVertices.size() * sizeof(float), ibytes = gpu.uiIndices.size() * sizeof(uint32_t);
    // Allocates twice the need so that slow growth does not reallocate each frame: 10 quads take
    // 1280 bytes and reserve 2560, enough for 20.
    if (vbytes > gpu.uiVboCapacity) {
        gpu.uiVboCapacity = vbytes * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpu.uiVboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), gpu.uiVertices.data());
    if (ibytes > gpu.uiIboCapacity) {
        gpu.uiIboCapacity = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(gpu.uiIboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), gpu.uiIndices.data());

    gpu.screenParams = {float(target.width()), float(target.height()), 1.0f / float(target.width()), 1.0f / float(target.height())};
    ++gpu.cameraStamp;
    gpu.UseProgram(*p);
    gpu.SetBlend(Shader::Blend::Alpha);
    gpu.SetDepth(false, false);
    gpu.SetCull(Shader::Cull::Off);
    // Stays -1 when the shader has no _MainTex, and no texture is bound then.
    int mainTexUnit = -1;
    const int mainTex = Shader::PropertyToID("_MainTex");
    for (const Shader::Uniform& u : p->uniforms)
        if (u.propertyId == mainTex) mainTexUnit = u.textureUnit;
    const auto& clips = batch.clipRects();
    // Only neighbouring quads with the same texture and clip are joined, since reordering would
    // change what covers what. Textures A, A, B, A take three draws.
    size_t start = 0;
    while (start < quads.size()) {
        size_t end = start + 1;
        while (end < quads.size() && quads[end].texture == quads[start].texture && quads[end].clip == quads[start].clip) ++end;
        if (mainTexUnit >= 0) gpu.BindTexture(mainTexUnit, quads[start].texture);
        glActiveTexture(GL_TEXTURE0);
        // A negative clip index means unclipped. The scissor state is set for each run because the
        // one before may have left it on.
        if (quads[start].clip >= 0) {
            const Rect& c = clips[size_t(quads[start].clip)];
            glEnable(GL_SCISSOR_TEST);
            glScissor(int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.width)), int(std::ceil(c.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The last argument is a byte offset into the index buffer: a run starting at quad 2
        // begins at 2 × 6 × 4 = 48.
        glDrawElements(GL_TRIANGLES, GLsizei((end - start) * 6), GL_UNSIGNED_INT, reinterpret_cast<const void*>(start * 6 * sizeof(uint32_t)));
        ++frame.stats.drawCalls;
        start = end;
    }
    // The last run may have been clipped, and a scissor left on would also limit later clears and
    // blits.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

} // namespace engine
