#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>
#include <png.h>
#include <spdlog/spdlog.h>

#include "platform/AssetCache.h"
#include "platform/Engine.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/DrawListRenderer.h"

namespace ink {

namespace {

// Null when no engine is current; the list is then rendered without a text system.
TextSystem* CurrentText() { return Engine::Current() ? &Engine::Current()->Text() : nullptr; }

// libpng's simple writer: the library is loaded with the fonts anyway, so screenshots
// bring no image library of their own into every start.
bool SaveSurface(SDL_Surface* surf, const std::string& sPath) {
    // The surface must hold bytes in R, G, B, A order, as CaptureFrame creates it. With 8-bit
    // channels libpng counts the row stride in bytes, so the SDL pitch is passed as it is.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surf->w);
    image.height = static_cast<png_uint_32>(surf->h);
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, sPath.c_str(), 0, surf->pixels, surf->pitch, nullptr) != 0;
    if (!ok) spdlog::error("screenshot: cannot write {}: {}", sPath, image.message);
    png_image_free(&image);
    return ok;
}

// Keys that map to None are dropped by PollEvents; typed characters reach the engine through
// SDL_TEXTINPUT instead.
Key KeyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_TAB: return Key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;  // Android's back button
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        default: return Key::None;
    }
}

}  // namespace

SdlBackend::SdlBackend(const Options& opts) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        spdlog::error("sdl: cannot start video: {}", SDL_GetError());
        return;
    }
    m_bVideo = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (opts.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    // The display that holds the remembered place, else the first; the window fits its
    // usable area (without panels and docks).
    WindowState want;
    want.W = opts.Width;
    want.H = opts.Height;
    want.X = opts.X;
    want.Y = opts.Y;
    int nDisplay = 0;
    for (int i = 0; want.X && want.Y && i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        const SDL_Point p{*want.X, *want.Y};
        if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_PointInRect(&p, &b)) nDisplay = i;
    }
    SDL_Rect usable{0, 0, 0, 0};
    WindowRect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, opts.Width), std::max(1, opts.Height)};
    // An offscreen window is a picture in memory, not on a screen: any size fits.
    const char* sDriver = SDL_GetCurrentVideoDriver();
    const bool bScreen = !sDriver || (std::string(sDriver) != "offscreen" && std::string(sDriver) != "dummy");
    if (bScreen && SDL_GetDisplayUsableBounds(nDisplay, &usable) == 0 && usable.w > 0 && usable.h > 0)
        place = PlaceWindow(want, {usable.x, usable.y, usable.w, usable.h});
    else if (want.X && want.Y)
        place.X = *want.X, place.Y = *want.Y;
    m_pWindow = SDL_CreateWindow(opts.Title.c_str(), place.X, place.Y, place.W, place.H, flags);
    if (!m_pWindow) {
        spdlog::error("sdl: cannot open a window: {}", SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(m_pWindow, kMinWindowW, kMinWindowH);
    RememberWindowed();
    if (opts.FullScreen) ToggleFullScreen();
    // The software renderer's window surface would otherwise be shown through a GL texture
    // made again at every present: under a software GL that costs more than the drawing.
    // X11 puts the surface on the window itself (shared memory). A setting still wins.
    const char* sRender = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (sDriver && std::string(sDriver) == "x11" && sRender && SDL_strcasecmp(sRender, "software") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // No flags: SDL tries accelerated drivers first and honours SDL_RENDER_DRIVER.
    Uint32 rflags = opts.VSync ? SDL_RENDERER_PRESENTVSYNC : 0;
    m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, rflags);
    if (!m_pRenderer) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!m_pRenderer) {
        spdlog::error("sdl: cannot create a renderer: {}", SDL_GetError());
        return;
    }
    // Text input runs only while a text field has the focus (it raises on-screen keyboards).
    SDL_StopTextInput();
    m_pDrawer = std::make_unique<DrawListRenderer>(m_pRenderer);
    m_pDrawer->LetterboxColor = opts.Letterbox;
    m_bFrameTexture = (opts.FrameTexture || !m_pDrawer->KeepsFrame) && SDL_RenderTargetSupported(m_pRenderer);
    int pw = 0, ph = 0, wx = 0, wy = 0;
    SDL_GetRendererOutputSize(m_pRenderer, &pw, &ph);
    SDL_GetWindowPosition(m_pWindow, &wx, &wy);
    spdlog::info("sdl: window {}x{} at {},{} ({}x{} pixels), renderer {}", place.W, place.H, wx, wy, pw, ph, RendererName());
}

bool SdlBackend::IsFullScreen() const {
    // SDL's desktop full-screen flag contains the plain full-screen bit, so this one test covers
    // both modes.
    return m_pWindow && (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::RememberWindowed() {
    if (!m_pWindow) return;
    const Uint32 f = SDL_GetWindowFlags(m_pWindow);
    // A maximised or full-screen window is not the size to come back to.
    if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_pWindow, &x, &y);
    SDL_GetWindowSize(m_pWindow, &w, &h);
    // A size below the minimum is not recorded; the previous size and place stay as they were.
    if (w < kMinWindowW || h < kMinWindowH) return;
    m_windowed.W = w;
    m_windowed.H = h;
    m_windowed.X = x;
    m_windowed.Y = y;
}

void SdlBackend::ToggleFullScreen() {
    if (!m_pWindow) return;
    // The state to switch to, not the present one.
    const bool bNow = !IsFullScreen();
    // Taken before the switch, because afterwards the full-screen flag would make RememberWindowed
    // return early.
    if (bNow) RememberWindowed();
    if (SDL_SetWindowFullscreen(m_pWindow, bNow ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        spdlog::warn("sdl: cannot {} full screen: {}", bNow ? "enter" : "leave", SDL_GetError());
    m_bDamaged = true;
}

WindowState SdlBackend::State() const {
    // Size and place come from the last windowed record, so closing in full screen still reports
    // the window to come back to.
    WindowState s = m_windowed;
    s.FullScreen = IsFullScreen();
    return s;
}

void SdlBackend::KeepFirstFrameText(const std::filesystem::path& folder, TextSystem& text) {
    if (!m_pDrawer || !text.IsReady()) return;
    m_sTextIdentity = KeptText::Identity(text.FontDir());
    if (m_sTextIdentity.empty()) return;
    m_pTextCache = std::make_unique<AssetCache>(folder, "text 1");
    m_keptText = KeptText::Load(*m_pTextCache, m_sTextIdentity);
    if (m_keptText) {
        text.Preload(*m_keptText);
        m_pDrawer->UseKeptText(&*m_keptText);
    }
    m_textRecord = {};
    m_pRecordedText = &text;
    text.StartRecording();
    m_pDrawer->RecordTextInto(&m_textRecord);
}

void SdlBackend::EndKeptText() {
    KeptText measured = m_pRecordedText->StopRecording();
    m_pDrawer->RecordTextInto(nullptr);
    m_pDrawer->UseKeptText(nullptr);
    m_textRecord.Widths = std::move(measured.Widths);
    m_textRecord.Heights = std::move(measured.Heights);
    m_textRecord.MadeAnew = m_textRecord.MadeAnew || measured.MadeAnew;
    // Kept again only when this frame made something the entry lacked: an unchanged
    // start writes nothing.
    if (m_textRecord.MadeAnew && !m_textRecord.Partial) m_textRecord.Save(*m_pTextCache, m_sTextIdentity);
    m_keptText.reset();
    m_textRecord = {};
    m_pRecordedText = nullptr;
    m_pTextCache.reset();
}

SdlBackend::~SdlBackend() {
    // Textures belong to the renderer, the renderer to the window: free in that order.
    m_pDrawer.reset();
    if (m_pFrame) SDL_DestroyTexture(m_pFrame);
    if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
    if (m_pWindow) SDL_DestroyWindow(m_pWindow);
    if (m_bVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlBackend::RendererName() const {
    SDL_RendererInfo info;
    if (!m_pRenderer || SDL_GetRendererInfo(m_pRenderer, &info) != 0) return "";
    return info.name ? info.name : "";
}

// Goes from window coordinates to output pixels, then through the letterbox. In a 450x800 window
// with 900x1600 pixels, the point (225, 400) becomes pixel (450, 800). The letterbox is fitted to
// the present output size, so the result does not depend on a frame having been drawn since a
// resize.
Vec2 SdlBackend::WindowToCanvas(Vec2 window) const {
    if (!m_pWindow || !m_pRenderer) return {};
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(m_pWindow, &ww, &wh);
    SDL_GetRendererOutputSize(m_pRenderer, &pw, &ph);
    // High-DPI windows have more pixels than screen coordinates.
    Vec2 px{window.x * pw / std::max(1, ww), window.y * ph / std::max(1, wh)};
    return Letterbox::Fit(pw, ph).ToCanvas(px);
}

bool SdlBackend::PollEvents(Engine& engine) {
    using K = PointerEvent::Kind;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                m_bQuit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: m_bQuit = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        engine.SetWindowFocus(false);
                        m_bAwayWhileHeld = m_bMouseHeld;
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED: m_bAwayWhileHeld = m_bMouseHeld; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SetWindowFocus(true); break;
                    case SDL_WINDOWEVENT_MOVED: RememberWindowed(); break;
                    case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: case SDL_WINDOWEVENT_MAXIMIZED: case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                        m_bDamaged = true;
                        RememberWindowed();
                        break;
                    default: break;
                }
                break;
            case SDL_RENDER_DEVICE_RESET:
                // Every texture is gone, the kept frame's too: make them again rather than
                // draw with handles the driver no longer backs.
                if (m_pDrawer) m_pDrawer->DropTextures();
                if (m_pFrame) SDL_DestroyTexture(m_pFrame);
                m_pFrame = nullptr;
                m_bDamaged = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
                // The kept frame's texture stays but its pixels are lost: the next frame
                // is drawn whole into it.
                m_bDamaged = true;
                break;
            // Touches also arrive as synthetic mouse events; the finger events handle them.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    const Vec2 at = WindowToCanvas({float(e.button.x), float(e.button.y)});
                    if (e.type == SDL_MOUSEBUTTONDOWN) EndMissedRelease(engine);
                    // The release of a press SDL dropped (see below): the press comes first.
                    if (e.type == SDL_MOUSEBUTTONUP && m_bSdlStale && !m_bMouseHeld) engine.PushPointer({K::Down, at});
                    m_bSdlStale = false;
                    m_bMouseHeld = e.type == SDL_MOUSEBUTTONDOWN;
                    m_bAwayWhileHeld = false;
                    m_lastHeld = m_lastPointer = at;
                    engine.PushPointer({m_bMouseHeld ? K::Down : K::Up, at});
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    const Vec2 at = WindowToCanvas({float(e.motion.x), float(e.motion.y)});
                    // Back with the button up, though its release never came: it was let go
                    // while the window was minimised or hidden. Without this the drag went on
                    // following a pointer that no longer pressed anything. SDL missed the
                    // release too and still reports the button down, so after the window was
                    // away the pointer itself is asked (once per motion, only then).
                    if (m_bMouseHeld && !(e.motion.state & SDL_BUTTON_LMASK)) {
                        EndMissedRelease(engine);
                    } else if (m_bMouseHeld && m_bAwayWhileHeld && !(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
                        EndMissedRelease(engine);
                        m_bSdlStale = true;
                    }
                    // SDL still takes the button for down, so it drops the next press; the
                    // pointer tells that it came, where the pointer was before this motion.
                    if (!m_bMouseHeld && m_bSdlStale && (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
                        m_bMouseHeld = true;
                        engine.PushPointer({K::Down, m_lastPointer});
                    }
                    if (m_bMouseHeld) m_lastHeld = at;
                    m_lastPointer = at;
                    engine.PushPointer({K::Move, at});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.type == SDL_FINGERDOWN && m_nFinger < 0) m_nFinger = e.tfinger.fingerId;
                if (e.tfinger.fingerId != m_nFinger) break;  // only the first finger points
                int ww = 1, wh = 1;
                SDL_GetWindowSize(m_pWindow, &ww, &wh);
                Vec2 canvas = WindowToCanvas({e.tfinger.x * ww, e.tfinger.y * wh});
                K kind = e.type == SDL_FINGERDOWN ? K::Down : e.type == SDL_FINGERUP ? K::Up : K::Move;
                if (kind == K::Up) m_nFinger = -1;
                engine.PushPointer({kind, canvas});
                break;
            }
            case SDL_TEXTINPUT:
                engine.PushText(e.text.text);
                break;
            case SDL_KEYDOWN: {
                if (e.key.keysym.sym == SDLK_F11) {
                    if (!e.key.repeat) ToggleFullScreen();
                    break;
                }
                const Key k = KeyOf(e.key.keysym.sym);
                if (k != Key::None) engine.PushKey(k, (e.key.keysym.mod & KMOD_SHIFT) != 0);
                break;
            }
            default:
                break;
        }
    }
    return !m_bQuit;
}

void SdlBackend::EndMissedRelease(Engine& engine) {
    if (!m_bMouseHeld) return;
    m_bMouseHeld = false;
    m_bAwayWhileHeld = false;
    PointerEvent up{PointerEvent::Kind::Up, m_lastHeld};
    up.Missed = true;
    engine.PushPointer(up);
}

void SdlBackend::SetTextInput(bool bOn) {
    // Without video there is no text input to switch, so the call does nothing.
    if (!m_bVideo) return;
    if (bOn) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void SdlBackend::SceneChanged() {
    if (m_pDrawer) m_pDrawer->ReleaseUnusedAfterNextFrame();
}

SDL_Texture* SdlBackend::KeptFrame(bool& bNew) {
    bNew = false;
    if (!m_bFrameTexture) return nullptr;
    int w = 0, h = 0, tw = 0, th = 0;
    SDL_GetRendererOutputSize(m_pRenderer, &w, &h);
    if (m_pFrame && SDL_QueryTexture(m_pFrame, nullptr, nullptr, &tw, &th) == 0 && tw == w && th == h) return m_pFrame;
    if (m_pFrame) SDL_DestroyTexture(m_pFrame);
    m_pFrame = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, w), std::max(1, h));
    if (!m_pFrame) {
        spdlog::warn("sdl: no texture to keep the frame in ({}); every frame is drawn whole", SDL_GetError());
        m_bFrameTexture = false;
        m_pDrawer->KeepsFrame = false;
        return nullptr;
    }
    // Copied pixel for pixel onto the back buffer, which takes it as it is.
    SDL_SetTextureBlendMode(m_pFrame, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(m_pFrame, SDL_ScaleModeNearest);
    m_pDrawer->KeepsFrame = true;
    ++m_nFramesMade;
    bNew = true;
    return m_pFrame;
}

void SdlBackend::Present(const DrawList& list) {
    if (!m_pRenderer) return;
    // Only what changed is drawn again, where the last frame is kept: the software
    // renderer's window surface, or a texture of the output's size that is copied whole
    // to a back buffer whose pixels a present leaves undefined.
    bool bNew = false;
    if (SDL_Texture* frame = KeptFrame(bNew)) {
        SDL_SetRenderTarget(m_pRenderer, frame);
        m_pDrawer->RenderChanges(list, CurrentText(), m_bDamaged || bNew);
        SDL_SetRenderTarget(m_pRenderer, nullptr);
        SDL_RenderCopy(m_pRenderer, frame, nullptr, nullptr);
    } else {
        m_pDrawer->RenderChanges(list, CurrentText(), m_bDamaged);
    }
    SDL_RenderPresent(m_pRenderer);
    if (m_pRecordedText) EndKeptText();
    SDL_GetRendererOutputSize(m_pRenderer, &m_nShownW, &m_nShownH);
    m_bDamaged = m_pDrawer->LastStats().PicturesStretched > 0;
}

bool SdlBackend::NeedsRedraw() const {
    if (!m_pRenderer) return false;
    if (m_bDamaged) return true;
    // A resize whose event has not arrived yet still shows in the output size.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_pRenderer, &w, &h);
    return w != m_nShownW || h != m_nShownH;
}

double SdlBackend::RefreshInterval() const {
    SDL_DisplayMode mode;
    // SDL returns a negative index on failure, which is clamped to the first display below.
    int display = m_pWindow ? SDL_GetWindowDisplayIndex(m_pWindow) : 0;
    // Rates outside 20 to 500 Hz, including SDL's 0 for unknown, fall back to 1/60 s. At 144 Hz
    // the result is about 0.0069 s.
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate >= 20 && mode.refresh_rate <= 500)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60;
}

// The one way a frame becomes a PNG, in the window and without one: the frame is drawn
// exact by the target's own DrawListRenderer, then what the renderer holds is read back.
static bool CaptureFrame(SDL_Renderer* r, DrawListRenderer& drawer, const DrawList& list, const std::string& sPath) {
    drawer.Render(list, CurrentText(), /*bExact=*/true);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surf) return false;
    // Reads before any present, while the frame just drawn is still in the back buffer. SDL
    // converts from the target's own format to the byte order SaveSurface expects.
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, surf->pixels, surf->pitch) == 0;
    if (!ok) spdlog::error("screenshot: cannot read pixels: {}", SDL_GetError());
    ok = ok && SaveSurface(surf, sPath);
    SDL_FreeSurface(surf);
    return ok;
}

bool SdlBackend::SaveScreenshot(const DrawList& list, const std::string& sPath) {
    if (!m_pRenderer) return false;
    // Where the window shows a kept frame, the shot is drawn there: a texture target
    // rasterises edges through a pixel's centre unlike the back buffer, so a shot of the
    // back buffer was not what the player saw. The next present shows the shot's pixels.
    bool bNew = false;
    SDL_Texture* frame = KeptFrame(bNew);
    if (frame) SDL_SetRenderTarget(m_pRenderer, frame);
    const bool ok = CaptureFrame(m_pRenderer, *m_pDrawer, list, sPath);
    if (frame) SDL_SetRenderTarget(m_pRenderer, nullptr);
    return ok;
}

bool RenderDrawListToPng(const DrawList& list, const std::string& sPath, int nWidth, int nHeight) {
    // The pixel format of a window's surface, so blending rounds as it does in a window
    // drawn by the software renderer.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, nWidth), std::max(1, nHeight), 32, SDL_PIXELFORMAT_RGB888);
    if (!surf) return false;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
    bool ok = r != nullptr;
    if (r) {
        {
            // The inner scope destroys the drawer, and with it its textures, before the renderer
            // they belong to. The surface goes last because the renderer draws onto it.
            DrawListRenderer drawer(r);
            ok = CaptureFrame(r, drawer, list, sPath);
        }
        SDL_DestroyRenderer(r);
    } else {
        spdlog::error("screenshot: no software renderer: {}", SDL_GetError());
    }
    SDL_FreeSurface(surf);
    return ok;
}

void InstallOffscreenRenderer(int nWidth, int nHeight) {
    // The size is captured by value because the writer is called after this function has returned.
    // Each call builds and frees its own surface and renderer.
    HeadlessBackend::s_offscreenWriter = [nWidth, nHeight](const DrawList& list, const std::string& sPath) {
        return RenderDrawListToPng(list, sPath, nWidth, nHeight);
    };
}

}  // namespace ink
