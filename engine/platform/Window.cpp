/*
 * Opens the single SDL window with its GL context, feeds OS events into Input and shows the
 * renderer's frames. Open builds everything step by step into an Impl whose null or zero fields
 * mark what does not exist yet, so the destructor can undo a half-finished Open as well as a full
 * run. Sizes flow from UpdateSizes into the coordinate conversions, into Present and, from Open
 * and SetSize, into Device. Mouse events go straight to Input, while fingers pass through the
 * TouchRouter. The WindowGraphics works only between context creation and context deletion, and
 * that dictates the teardown order.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/platform/PixelImage.h"
#include "engine/platform/TouchRouter.h"
#include "engine/platform/WindowGraphics.h"

namespace engine {

namespace {

// Does not own the window: Open sets it as its last step and the destructor clears it, so a failed
// Open never leaves it pointing at a dead window.
Window* g_current = nullptr;

// Scancodes name physical key positions, not the letters of the user's layout. The three range
// cases need the matching KeyCode enumerators to be consecutive, as SDL's are: SDL_SCANCODE_C is
// two past A and so becomes K::A + 2.
Input::KeyCode KeyOf(SDL_Scancode code) {
    using K = Input::KeyCode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return K(int(K::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return K(int(K::Alpha1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return K(int(K::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
    // SDL numbers the 0 key after 9, so it falls outside the 1 to 9 range above and needs its own
    // case.
    case SDL_SCANCODE_0: return K::Alpha0;
    case SDL_SCANCODE_SPACE: return K::Space;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return K::Return;
    case SDL_SCANCODE_ESCAPE: return K::Escape;
    case SDL_SCANCODE_BACKSPACE: return K::Backspace;
    case SDL_SCANCODE_TAB: return K::Tab;
    case SDL_SCANCODE_DELETE: return K::Delete;
    case SDL_SCANCODE_UP: return K::UpArrow;
    case SDL_SCANCODE_DOWN: return K::DownArrow;
    case SDL_SCANCODE_LEFT: return K::LeftArrow;
    case SDL_SCANCODE_RIGHT: return K::RightArrow;
    case SDL_SCANCODE_LSHIFT: return K::LeftShift;
    case SDL_SCANCODE_RSHIFT: return K::RightShift;
    case SDL_SCANCODE_LCTRL: return K::LeftControl;
    case SDL_SCANCODE_RCTRL: return K::RightControl;
    case SDL_SCANCODE_LALT: return K::LeftAlt;
    case SDL_SCANCODE_RALT: return K::RightAlt;
    case SDL_SCANCODE_MINUS: return K::Minus;
    case SDL_SCANCODE_EQUALS: return K::Equals;
    case SDL_SCANCODE_COMMA: return K::Comma;
    case SDL_SCANCODE_PERIOD: return K::Period;
    case SDL_SCANCODE_SLASH: return K::Slash;
    case SDL_SCANCODE_GRAVE: return K::BackQuote;
    default: return K::None;
    }
}

// SDL counts left, middle, right as 1, 2, 3, while Input takes left, right, middle as 0, 1, 2;
// SDL's 3 therefore becomes 1. Other buttons give -1.
int ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

} // namespace

struct Window::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The flags given to SDL_InitSubSystem, kept so that the destructor quits exactly those; 0
    // means there is nothing to quit.
    Uint32 subsystems = 0;
    int drawableW = 0, drawableH = 0;
    int windowW = 0, windowH = 0;
    float dpi = 96;
    // Open handles owned by this window; each is closed when its device is removed or when the
    // window is destroyed.
    std::vector<SDL_GameController*> controllers;
    TouchRouter touches;

    // Finger coordinates are normalised over the window, y down; the pointer works in drawable pixels.
    Vector2 FingerToPixels(const SDL_TouchFingerEvent& f) const {
        // With a 1080 x 1920 drawable, a finger at (0.25, 0.25) lands at (270, 1440): a quarter
        // down from the top is three quarters up from the bottom.
        return {f.x * float(drawableW), (1.0f - f.y) * float(drawableH)};
    }

    void UpdateSizes() {
        SDL_GetWindowSize(window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        // When no drawable size is reported, window points count as pixels, which makes the scale
        // in ToPixels 1.
        if (drawableW <= 0 || drawableH <= 0) {
            drawableW = windowW;
            drawableH = windowH;
        }
        float ddpi = 0;
        int display = SDL_GetWindowDisplayIndex(window);
        // The display's own density wins when it can be read. Otherwise a 540-point window with
        // 1080 drawable pixels gets 96 * 2 = 192.
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
            dpi = ddpi;
        } else {
            // Without a display to ask, assume a desktop monitor's density times the drawable scale.
            dpi = 96.0f * (windowW > 0 ? float(drawableW) / float(windowW) : 1.0f);
        }
    }

    // Window points to drawable pixels, origin bottom-left.
    Vector2 ToPixels(float x, float y) const {
        // A 540 x 960 window over 1080 x 1920 pixels scales by 2, so the point (10, 20) becomes
        // (20, 1880). A zero window size falls back to scale 1 rather than dividing by zero.
        float sx = windowW > 0 ? float(drawableW) / float(windowW) : 1.0f;
        float sy = windowH > 0 ? float(drawableH) / float(windowH) : 1.0f;
        return {x * sx, float(drawableH) - y * sy};
    }

    // Takes a device index, valid only at the moment of the call, whereas CloseController takes
    // the lasting instance id. SDL's added and removed events carry these two different numbers in
    // the same field.
    void OpenController(int joystick) {
        if (!SDL_IsGameController(joystick)) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(joystick)) controllers.push_back(c);
    }
    void CloseController(SDL_JoystickID id) {
        // The predicate closes the handle before erase_if drops it from the list, so Rumble cannot
        // reach a closed controller.
        std::erase_if(controllers, [id](SDL_GameController* c) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != id) return false;
            SDL_GameControllerClose(c);
            return true;
        });
    }
};

Window::Window() : _impl(std::make_unique<Impl>()) {}

Window* Window::current() { return g_current; }

// Every early return destroys w, and ~Window releases just what was created so far. Keep each
// resource stored in impl as soon as it exists, or a later failure would leak it.
std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (g_current) {
        Log::Error("[Window] a window is already open; the game has one window");
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    Impl& impl = *w->_impl;
    impl.options = options;
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Fingers reach the pointer through our TouchRouter (the first finger only); SDL makes no
    // mouse events of its own from them, and mouse clicks make no fake touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    impl.subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (options.offscreen ? 0u : SDL_INIT_GAMECONTROLLER);
    if (SDL_InitSubSystem(impl.subsystems) != 0) {
        Log::Error(std::string("[Window] no display to open a window on (") + SDL_GetError() +
                   "). Run with --headless to play without one, or --offscreen to render without a window.");
        // Nothing was initialised, so the destructor must not quit these subsystems.
        impl.subsystems = 0;
        return nullptr;
    }
    // SDL falls back to its offscreen driver when no display answers; a run that wants a window
    // must hear that there is none (unless the environment asked for offscreen on purpose).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An unset SDL_VIDEODRIVER with the driver "dummy" fails here; SDL_VIDEODRIVER=dummy with the
    // same driver goes on.
    if (!options.offscreen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        Log::Error("[Window] no display to open a window on. Run with --headless to play without one, "
                   "or --offscreen to render without a window.");
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // every frame is drawn into the engine's own targets
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    impl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(options.width, 1),
                                   std::max(options.height, 1), flags);
    if (!impl.window) {
        Log::Error(std::string("[Window] cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    impl.context = SDL_GL_CreateContext(impl.window);
    if (!impl.context) {
        Log::Error(std::string(options.gles ? "[Window] no OpenGL ES 3.0 context: " : "[Window] no OpenGL 3.3 core context: ") +
                   SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl.window, impl.context);
    if (options.graphics) {
        std::string error;
        if (!options.graphics->OnContextCreated(error)) {
            Log::Error("[Window] " + error);
            // Clearing the pointer keeps the destructor from calling OnContextDestroyed on a
            // renderer that never took the context.
            impl.options.graphics = nullptr;  // it holds nothing of this context to release
            return nullptr;
        }
    }
    // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent.
    // Offscreen runs never swap and need no vsync.
    SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
    impl.UpdateSizes();
    if (!options.offscreen)
        for (int i = 0; i < SDL_NumJoysticks(); ++i) impl.OpenController(i);
    Input::Reset();
    Window* raw = w.get();
    // The handler holds a plain pointer to the window, which stays valid when the unique_ptr
    // moves; the destructor removes the handler before the controllers are closed.
    Input::SetRumbleHandler([raw](float low, float high, float seconds) { return raw->Rumble(low, high, seconds); });
    Device::SetScreen(impl.drawableW, impl.drawableH, impl.dpi);
    g_current = raw;
    return w;
}

// The order matters: the screenshot is read through the renderer while its frame still exists, the
// renderer then releases its GL objects while the context lives, and only after that go the
// context, the window and the SDL subsystems.
Window::~Window() {
    Impl& impl = *_impl;
    if (impl.context && !impl.options.screenshot.empty()) SaveScreenshot(impl.options.screenshot);
    // A window that failed inside Open never became current and installed no rumble handler, so
    // there is nothing to take back.
    if (g_current == this) {
        g_current = nullptr;
        Input::SetRumbleHandler(nullptr);
    }
    for (SDL_GameController* c : impl.controllers) SDL_GameControllerClose(c);
    impl.controllers.clear();
    if (impl.context) {
        if (impl.options.graphics) impl.options.graphics->OnContextDestroyed();
        SDL_GL_DeleteContext(impl.context);
    }
    if (impl.window) SDL_DestroyWindow(impl.window);
    if (impl.subsystems) SDL_QuitSubSystem(impl.subsystems);
}

// Drains the whole queue each call. A quit request only changes the result to false; the events
// queued behind it are still handled.
bool Window::PumpEvents() {
    Impl& impl = *_impl;
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: keepRunning = false; break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Fingers still down may never send their finger-up once the app is in the background,
            // so they are dropped before the lifecycle call.
            impl.touches.CancelAll();
            OnAppLifecycle(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND: OnAppLifecycle(false); break;
        case SDL_WINDOWEVENT:
            // SDL can send both events for one resize; UpdateSizes only reads the sizes again, so
            // running twice does no harm.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) impl.UpdateSizes();
            // On a desktop, minimising is going to the background.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                impl.touches.CancelAll();
                OnAppLifecycle(true);
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) OnAppLifecycle(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Holding a key makes the OS send repeated key-downs; dropping them leaves one press
            // and one release per key stroke.
            if (!e.key.repeat) Input::SetKey(KeyOf(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come through the router
            Input::SetMousePosition(impl.ToPixels(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The position goes in before the button, so a click registers where it happened even
            // if no motion event came first.
            Input::SetMousePosition(impl.ToPixels(float(e.button.x), float(e.button.y)));
            Input::SetMouseButton(ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: Input::AddScroll({e.wheel.preciseX, e.wheel.preciseY}); break;
        case SDL_FINGERDOWN: impl.touches.Down(e.tfinger.fingerId, impl.FingerToPixels(e.tfinger)); break;
        case SDL_FINGERMOTION: impl.touches.Move(e.tfinger.fingerId, impl.FingerToPixels(e.tfinger)); break;
        case SDL_FINGERUP: impl.touches.Up(e.tfinger.fingerId, impl.FingerToPixels(e.tfinger)); break;
        case SDL_CONTROLLERDEVICEADDED: impl.OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: impl.CloseController(e.cdevice.which); break;
        default: break;
        }
    }
    return keepRunning;
}

// The renderer draws into the back buffer first and the swap then shows it. Without a renderer the
// swap still happens, with nothing drawn here.
void Window::Present() {
    Impl& impl = *_impl;
    if (impl.options.offscreen) return;  // nobody looks; the frame stays with the renderer
    if (impl.options.graphics) impl.options.graphics->PresentFrame(impl.drawableW, impl.drawableH);
    SDL_GL_SwapWindow(impl.window);
}

Vector2 Window::screenSize() const { return {float(_impl->drawableW), float(_impl->drawableH)}; }
float Window::dpi() const { return _impl->dpi; }
bool Window::offscreen() const { return _impl->options.offscreen; }

// UpdateSizes runs first because it would overwrite the offscreen sizes set below; Device gets the
// final numbers last. Sizes under 1 are raised to 1.
void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(_impl->window, std::max(width, 1), std::max(height, 1));
    _impl->UpdateSizes();
    if (_impl->options.offscreen) {
        // The offscreen driver has no drawable of its own to report a new size for.
        _impl->drawableW = std::max(width, 1);
        _impl->drawableH = std::max(height, 1);
        // Equal window and drawable sizes keep the ToPixels scale at 1.
        _impl->windowW = _impl->drawableW;
        _impl->windowH = _impl->drawableH;
    }
    Device::SetScreen(_impl->drawableW, _impl->drawableH, _impl->dpi);
}

PixelImage Window::ReadPixels() const {
    return _impl->options.graphics ? _impl->options.graphics->ReadFrame() : PixelImage{};
}

bool Window::SaveScreenshot(const std::filesystem::path& path) const {
    PixelImage image = ReadPixels();
    // Also the case for a window without a renderer, as ReadPixels then returns an empty image.
    if (image.empty()) {
        Log::Error("[Window] no frame was rendered to write to " + path.string());
        return false;
    }
    std::string error;
    if (!image.WritePng(path, &error)) {
        Log::Error("[Window] cannot write the screenshot: " + error);
        return false;
    }
    Log::Info("[Window] screenshot written to " + path.string());
    return true;
}

bool Window::Rumble(float lowFrequency, float highFrequency, float seconds) {
    // Maps 0..1 onto SDL's 16-bit range after clamping: 0.5 gives 32767, and 1.5 gives 65535
    // instead of overflowing.
    auto strength = [](float f) { return Uint16(std::clamp(f, 0.0f, 1.0f) * 65535.0f); };
    const Uint32 ms = Uint32(std::max(seconds, 0.0f) * 1000.0f);
    bool any = false;
    // The SDL call stands left of the ||, so it runs for each controller even after one has
    // succeeded. The result is true when at least one accepted the rumble.
    for (SDL_GameController* c : _impl->controllers)
        any = SDL_GameControllerRumble(c, strength(lowFrequency), strength(highFrequency), ms) == 0 || any;
    return any;
}

int Window::controllerCount() const { return int(_impl->controllers.size()); }

} // namespace engine
