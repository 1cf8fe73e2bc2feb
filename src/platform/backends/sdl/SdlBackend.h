#pragma once
// The real window: SDL2 with SDL_Renderer (accelerated when there is one, software when
// SDL_RENDER_DRIVER=software), the canvas letterboxed at 9:16, mouse and first finger
// as the pointer. Runs under SDL_VIDEODRIVER=offscreen too.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"
#include "platform/KeptText.h"
#include "platform/Math.h"
#include "platform/WindowState.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace ink {

class AssetCache;
class DrawListRenderer;
class TextSystem;

struct SdlBackendOptions {
    int Width = 450;  // window size in screen coordinates, shrunk to fit the display
    int Height = 800;
    std::optional<int> X, Y;  // a remembered place, kept while it is on a display; else centred
    bool FullScreen = false;
    std::string Title = "Inkling";
    bool VSync = true;
    bool Hidden = false;
    /// Keep the frame in a texture between presents and redraw only what changed there:
    /// on by itself where the renderer's back buffer does not keep its pixels (GL,
    /// Direct3D); forced, the software renderer takes the same path.
    bool FrameTexture = false;
    Color Letterbox = Color::Hex(0x0B0F17);
};

class SdlBackend : public IBackend {
public:
    using Options = SdlBackendOptions;
    explicit SdlBackend(const Options& opts = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    /// False when the window or renderer could not be created (SDL_GetError says why).
    bool IsOpen() const { return m_pRenderer != nullptr; }
    bool PollEvents(Engine& engine) override;
    void Present(const DrawList& list) override;
    bool NeedsRedraw() const override;
    /// Draws the list to the window's back buffer and writes what it holds as PNG.
    bool SaveScreenshot(const DrawList& list, const std::string& sPath) override;
    bool IsHeadless() const override { return false; }
    void SetTextInput(bool bOn) override;
    void SceneChanged() override;

    /// The window was asked to close; stays true.
    bool QuitRequested() const { return m_bQuit; }
    /// Seconds between the display's refreshes (1/60 when it does not say).
    double RefreshInterval() const;
    /// Name of the SDL render driver in use ("opengl", "software", ...).
    std::string RendererName() const;
    /// A point in window coordinates as canvas units, through the letterbox.
    Vec2 WindowToCanvas(Vec2 window) const;
    SDL_Window* Window() const { return m_pWindow; }
    /// F11: full screen at the desktop's resolution, or back to the window.
    void ToggleFullScreen();
    bool IsFullScreen() const;
    /// The window's size and place as it was last shown as a window (kept through full
    /// screen), and whether it is full screen now: what the next run opens with.
    WindowState State() const;
    SDL_Renderer* Renderer() const { return m_pRenderer; }
    DrawListRenderer& Drawer() { return *m_pDrawer; }
    /// How many textures the frame has been kept in so far (a new size or a lost device
    /// makes one again).
    int FrameTexturesMade() const { return m_nFramesMade; }
    SDL_Texture* KeptFrameTexture() const { return m_pFrame; }
    /// Before the first frame: its text (widths, line heights, rasters) comes from what an
    /// earlier start kept in folder, where that is still what text's fonts make; whatever
    /// the frame had to make anew is kept there once it is presented.
    void KeepFirstFrameText(const std::filesystem::path& folder, TextSystem& text);

private:
    SDL_Window* m_pWindow = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
    std::unique_ptr<DrawListRenderer> m_pDrawer;
    bool m_bVideo = false;
    bool m_bQuit = false;
    bool m_bDamaged = true;         // the window lost its picture since the last present
    int m_nShownW = 0, m_nShownH = 0;  // output size of the last present
    long long m_nFinger = -1;  // the touch that drives the pointer, -1 when none
    bool m_bFrameTexture = false;
    SDL_Texture* m_pFrame = nullptr;  // the frame kept between presents, when the renderer does not keep it
    int m_nFramesMade = 0;
    /// The texture to draw the next frame into at the output's size, made anew when the
    /// size changed (bNew); null where the frame is drawn straight to the output.
    SDL_Texture* KeptFrame(bool& bNew);
    bool m_bMouseHeld = false;  // the left button went down here and its release has not come
    bool m_bAwayWhileHeld = false;  // minimised, hidden or unfocused since that press
    bool m_bSdlStale = false;       // SDL missed a release too, and takes the button for still down
    Vec2 m_lastHeld;            // where the pointer was last seen while held, in canvas units
    Vec2 m_lastPointer;         // where the mouse was last seen
    void EndMissedRelease(Engine& engine);
    WindowState m_windowed;    // the last size and place shown as a plain window
    void RememberWindowed();
    // The first frame's text, while it is being drawn.
    std::unique_ptr<AssetCache> m_pTextCache;
    std::optional<KeptText> m_keptText;
    KeptText m_textRecord;
    TextSystem* m_pRecordedText = nullptr;  // recording until the first present; it records on its own
    std::string m_sTextIdentity;
    void EndKeptText();
};

/// Lets the headless backend write screenshots: draws a list with a software renderer
/// onto an nWidth x nHeight surface and saves it as PNG, through the same capture as a
/// window's, so it holds the pixels a software-rendered window of that size shows.
void InstallOffscreenRenderer(int nWidth = 720, int nHeight = 1280);
/// The same, once: renders list into a PNG at sPath without any window.
bool RenderDrawListToPng(const DrawList& list, const std::string& sPath, int nWidth = 720, int nHeight = 1280);

}  // namespace ink
