#pragma once
#include <cstdint>
#include <string>

namespace engine {

class RenderTexture;

/// The GL context the renderer draws with, when there is one. Headless runs never make one, and
/// every GPU-side call of the render module checks available() first, so renderer components
/// keep working as plain data without a GPU. Main thread only.
class GraphicsDevice {
public:
    /// A GL context is current on the main thread.
    static bool available();
    /// Counts the contexts made so far. GPU objects remember the generation they were made in
    /// and are remade when it no longer matches (a closed and reopened window).
    static uint32_t generation();
    /// "llvmpipe (LLVM 15.0.6, 256 bits)" and the like; empty without a context.
    static const std::string& rendererName();
    /// Largest multisample count render targets may use (1 without a context).
    static int maxSamples();

    /// Waits until the GPU has finished every command given so far (benchmarks, read-backs).
    static void Finish();

    /// The full-size image each frame is composed into (cameras, then the overlay), presented
    /// by the window and read back for screenshots. Made or resized to `width` x `height`.
    /// Null without a context.
    static RenderTexture* EnsureFrameTarget(int width, int height);
    /// The frame image as it is now, or null before the first frame.
    static RenderTexture* frameTarget();

    /// Called by the window once its context is current.
    static void OnContextCreated();
    /// Called by the window before it destroys its context: releases the device's own objects.
    static void OnContextDestroyed();
};

/// The GL name of one GPU object and the context generation it belongs to.
struct GpuName {
    uint32_t id = 0;
    uint32_t generation = 0;
    /// Made in the current context (and there is one).
    bool live() const { return id != 0 && generation == GraphicsDevice::generation() && GraphicsDevice::available(); }
};

} // namespace engine
