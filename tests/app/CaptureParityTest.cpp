// A headless screenshot must show what the window shows. Each scene of the game is driven
// headless to a frame, and that frame is captured twice: by the headless backend and by a
// window of the same size on SDL's offscreen video driver. The pixels must be equal.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "frontend/FrontTestApp.h"
#include "frontend/LoadingManager.h"
#include "platform/Os.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "play/ExtraDialog.h"
#include "play/PlayManager.h"
#include "play/WordRegion.h"
#include "progression/WinDialog.h"

namespace ink::test {
namespace {

// RGBA rows of a PNG; empty when it cannot be read.
std::vector<uint8_t> Pixels(const std::filesystem::path& path, int& w, int& h) {
    std::vector<uint8_t> px;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return px;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return px;
    w = s->w;
    h = s->h;
    px.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(w) * 4);
    SDL_FreeSurface(s);
    return px;
}

struct SceneCase {
    const char* Name;
    // Drives the app to the frame to capture; false when the scene could not be reached.
    std::function<bool(FrontTestApp&)> Reach;
};

std::ostream& operator<<(std::ostream& os, const SceneCase& c) { return os << c.Name; }

bool ReachHome(FrontTestApp& app) {
    app.Enter(kStartSceneName);
    return app.RunUntil([&] { return LoadingManager::instance && LoadingManager::instance->IntroDone(); }, 10.f);
}

bool ReachPlay(FrontTestApp& app) {
    for (int n = 1; n <= 11; ++n) app.data().SetGuideFinished(n);
    app.data().SetCurrentLevel(12);
    app.Enter(kPlaySceneName);
    app.Advance(1.6f);
    return WordRegion::instance && WordRegion::instance->CurrentChoosenWord;
}

bool ReachWin(FrontTestApp& app) {
    if (!ReachPlay(app)) return false;
    for (int i = 0; i < 1800 && !WordRegion::instance->IsWin(); ++i) app.PlayStep();
    if (!WordRegion::instance->IsWin()) return false;
    // The level-complete dialog is in and its sentence typed.
    if (!app.RunUntil([&] { return PlayManager::instance->m_dialogWin->GetNode()->ActiveInHierarchy(); }, 5.f)) return false;
    app.Advance(4.f);
    return true;
}


const SceneCase kScenes[] = {
    {"StartLoading", [](FrontTestApp& app) { app.Enter(kStartSceneName); app.Advance(1.f); return true; }},
    {"StartOffline",
     [](FrontTestApp& app) {
         Os::SetReachabilityOverride(false);
         SdkManager::instance().SetCloudClient(std::make_shared<RemoteCloudStub>());
         app.Enter(kStartSceneName);
         app.Advance(1.f);
         Node* dialog = app.engine().FindNode("NetworkDialog");
         return dialog && dialog->ActiveInHierarchy();
     }},
    {"Home", ReachHome},
    {"PlayFirstLevelWithItsLesson",
     [](FrontTestApp& app) {
         app.Enter(kPlaySceneName);
         app.Advance(2.f);
         return WordRegion::instance != nullptr;
     }},
    {"Play", ReachPlay},
    {"PlayExtraWordList",
     [](FrontTestApp& app) {
         if (!ReachPlay(app)) return false;
         PlayManager::instance->OnClickBtExtra();
         app.Advance(0.6f);
         return PlayManager::instance->IsDialogShowing();
     }},
    {"LevelComplete", ReachWin},
};

class CaptureParity : public ::testing::TestWithParam<SceneCase> {};

TEST_P(CaptureParity, HeadlessCaptureEqualsTheWindowsOfTheSameFrame) {
    // Both captures are drawn by SDL's software renderer, as in CI.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto previous = HeadlessBackend::s_offscreenWriter;
    InstallOffscreenRenderer(720, 1280);

    GameTestApp::Options options = BaseContent();
    options.AssetsDir = INKLING_ASSETS_DIR;
    FrontTestApp app(options);
    ASSERT_TRUE(GetParam().Reach(app)) << "the scene was not reached";

    SdlBackendOptions o;
    o.Width = 720;
    o.Height = 1280;
    o.VSync = false;
    o.Hidden = true;
    SdlBackend window(o);
    ASSERT_TRUE(window.IsOpen()) << SDL_GetError();

    // The window has shown the frame before, as a running game's window has.
    for (int i = 0; i < 3; ++i) window.Present(app.engine().GetDrawList());

    const std::filesystem::path headless = app.DataDir() / "headless.png", windowed = app.DataDir() / "window.png";
    ASSERT_TRUE(app.engine().SaveScreenshot(headless.string()));
    ASSERT_TRUE(window.SaveScreenshot(app.engine().GetDrawList(), windowed.string()));
    HeadlessBackend::s_offscreenWriter = previous;

    int hw = 0, hh = 0, ww = 0, wh = 0;
    const std::vector<uint8_t> a = Pixels(headless, hw, hh), b = Pixels(windowed, ww, wh);
    ASSERT_EQ(hw, 720);
    ASSERT_EQ(hh, 1280);
    ASSERT_EQ(ww, hw);
    ASSERT_EQ(wh, hh);
    size_t nDiffer = 0, nFirst = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        if (std::memcmp(&a[i], &b[i], 4) != 0 && nDiffer++ == 0) nFirst = i / 4;
    // Kept for a look when they differ, or always with INKLING_CAPTURE_DIR set (the
    // test's own folder is removed with the app).
    const char* sKeep = std::getenv("INKLING_CAPTURE_DIR");
    if (nDiffer > 0 || sKeep) {
        const std::filesystem::path keep = sKeep ? std::filesystem::path(sKeep)
                                                 : std::filesystem::temp_directory_path() / "inkling-capture-parity";
        std::filesystem::create_directories(keep);
        for (const auto& [from, sSuffix] : {std::pair{headless, "-headless.png"}, std::pair{windowed, "-window.png"}})
            std::filesystem::copy_file(from, keep / (std::string(GetParam().Name) + sSuffix),
                                       std::filesystem::copy_options::overwrite_existing);
        if (nDiffer > 0)
            ADD_FAILURE() << nDiffer << " pixels differ, the first at (" << nFirst % 720 << ", " << nFirst / 720
                          << "); both captures are in " << keep;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, CaptureParity, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ink::test
