// Inkling: the executable. Opens the window (or runs headless), registers the scenes
// and runs the frame loop, driven by the clock or by --fixed-step.
#include <SDL.h>
#include <spdlog/spdlog.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "services/SdkManager.h"
#include "app/Registry.h"
#include "app/ScriptDriver.h"
#include "platform/DataDir.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Os.h"
#include "platform/PictureCache.h"
#include "platform/Random.h"
#include "platform/TweenSystem.h"
#include "platform/WindowState.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/PixelMemory.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace ink;

namespace {
// Set by SIGTERM and SIGINT; the loop ends at the end of the frame, so the frame's
// writes are whole and the exit is the ordinary one.
volatile std::sig_atomic_t g_nStopSignal = 0;
// Steps a second of a repeating decoration in a live run.
constexpr float kDecorationRate = 30.f;
// Seconds without input before the ambient loops of a live run come to rest.
constexpr float kAmbientRest = 5.f;
// Seconds in which a loop caught mid-way settles to its pose at rest.
constexpr float kRestEase = 0.3f;
extern "C" void OnStopSignal(int nSignal) { g_nStopSignal = nSignal; }

void InstallStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
}  // namespace

static int Run(const Options& o) {
    std::filesystem::path dataDir;
    try {
        dataDir = DataDir::Prepare(o.DataDir);
    } catch (const std::exception& e) {
        std::cerr << "inkling: " << e.what() << "\n(choose another folder with --data-dir)\n";
        return 2;
    }
    Log::Init(dataDir);
    // Ours, not SDL's: the window and headless runs stop the same way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Large pictures are drawn once and kept; sounds keep theirs in cache/sound.
    PictureCache::UseFolder(dataDir / "cache" / "art");
    if (o.Seed) Random::Default().Seed(*o.Seed);

    ScriptDriver driver;
    driver.SetOutput(&std::cout);
    bool scripted = !o.Script.empty();
    if (scripted) {
        if (o.Script == "-") {
            driver.StartStdin();
        } else {
            std::string err;
            if (!driver.LoadFile(o.Script, err)) {
                std::cerr << "inkling: " << err << "\n";
                return 2;
            }
        }
    }

    std::unique_ptr<IBackend> backend;
    SdlBackend* pWindow = nullptr;  // owned by the engine below
    const std::filesystem::path windowFile = dataDir / "window.json";
    std::optional<WindowStateKeeper> windowKeeper;
    // Paces the loop when nothing else does: no vsync, or a frame left undrawn.
    std::chrono::microseconds interval(16667);
    InstallOffscreenRenderer();
    if (o.Headless) {
        backend = std::make_unique<HeadlessBackend>();
    } else {
        SdlBackend::Options so;
        so.Width = o.Width;
        so.Height = o.Height;
        // As the player left it, unless this run asks for a size.
        const std::optional<WindowState> stored = WindowState::Load(windowFile);
        windowKeeper.emplace(windowFile, stored);
        if (auto last = o.WindowGiven ? std::nullopt : stored) {
            so.Width = last->W;
            so.Height = last->H;
            so.X = last->X;
            so.Y = last->Y;
            so.FullScreen = last->FullScreen;
        }
        so.VSync = !o.FixedStep;  // fixed steps run as fast as the machine allows
        auto sdl = std::make_unique<SdlBackend>(so);
        if (!sdl->IsOpen()) {
            std::cerr << "inkling: cannot open a window: " << SDL_GetError() << "\n(use --headless, or SDL_VIDEODRIVER=offscreen)\n";
            return 1;
        }
        interval = std::chrono::microseconds(std::lround(sdl->RefreshInterval() * 1e6));
        pWindow = sdl.get();
        backend = std::move(sdl);
    }
    Engine engine(std::move(backend), std::filesystem::path(o.Assets.empty() ? std::string(INKLING_ASSETS_DIR) : o.Assets));
    AppConfig cfg;
    cfg.DataDir = dataDir;
    cfg.NoAds = o.NoAds;
    cfg.Debug = o.Debug;
    cfg.Autoplay = o.Autoplay;
    cfg.CloudUrl = o.CloudUrl;
    cfg.CloudDb = o.CloudDb;
    std::string first = o.Scene.empty() ? FirstScene() : o.Scene;
    // Nobody watches a headless or automated run: it ends at a start-up fault. A player sees why.
    const bool bWatched = !(o.Headless || scripted || o.Autoplay > 0);
    // A player's start screen shows sooner: its loading bar covers the rest of the language.
    // A scene opened directly, or a run nobody watches, gets everything before its first frame.
    cfg.LanguageAfterFirstFrame = bWatched && first == FirstScene();
    // A pulse or a bob needs far fewer pictures a second than the display shows; steps of
    // it are too small to see, and the frames between them are not drawn at all. Fixed
    // steps (tests, screenshots) keep every frame as it is.
    if (!o.FixedStep) engine.Tweens().DecorationRate = kDecorationRate;
    // An idle screen costs a battery nothing once its pulse and sparkles rest; the next
    // touch wakes them. Fixed steps (tests, screenshots) never rest.
    if (!o.FixedStep) engine.AmbientRestAfter = kAmbientRest;
    // It settles at once rather than playing out a loop of several seconds nobody asked for.
    if (!o.FixedStep) engine.Tweens().RestEase = kRestEase;
    RegisterScenes(engine, cfg);
    int nExit = 0;
    if (const std::string sError = OpenGameServices(engine, cfg); !sError.empty()) {
        std::cerr << "inkling: the game cannot start: " << sError << "\n";
        if (!bWatched) return 2;
        RegisterStartErrorScene(engine, sError);
        first = kStartErrorSceneName;
        nExit = 2;
    }
    if (!engine.HasScene(first)) {
        std::cerr << "inkling: no scene named '" << first << "'\n";
        return 2;
    }
    engine.LoadScene(first);
    // A warm start draws its first frame's text from the cache, without opening a font.
    if (pWindow && PictureCache::Current()) pWindow->KeepFirstFrameText(dataDir / "cache" / "text", engine.Text());

    using clock = std::chrono::steady_clock;
    const float kStep = 1.f / 60.f;
    auto last = clock::now();
    const auto started = last;
    auto wallSeconds = [&] { return std::chrono::duration<double>(clock::now() - started).count(); };
    int frames = 0;
    while (!engine.CloseRequested() && !Os::QuitRequested() && !g_nStopSignal) {
        // What waited for the first frame, read before the second (a run of one frame never
        // reads it); a fault in it shows the player why, and the run ends with 2.
        if (frames == 1 && nExit == 0) {
            if (const std::string sError = FinishGameServices(engine, cfg); !sError.empty()) {
                std::cerr << "inkling: the game cannot start: " << sError << "\n";
                RegisterStartErrorScene(engine, sError);
                engine.LoadScene(kStartErrorSceneName);
                nExit = 2;
            }
        }
        float dt = kStep;
        if (!o.FixedStep) {
            auto now = clock::now();
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        if (scripted) {
            driver.Step(engine, dt);
            if (driver.Done()) break;
        }
        engine.Tick(dt);
        // Written as it changes, so a killed game still opens as the player left it.
        if (windowKeeper) windowKeeper->Update(pWindow->State(), wallSeconds());
        ++frames;
        if (o.Frames > 0 && frames >= o.Frames) {
            if (!o.Screenshot.empty() && !engine.SaveScreenshot(o.Screenshot)) {
                std::cerr << "inkling: cannot write " << o.Screenshot << "\n";
                return 1;
            }
            break;
        }
        if (!o.FixedStep) {
            auto spent = clock::now() - last;
            if (spent < interval) std::this_thread::sleep_for(interval - spent);
        }
    }
    if (g_nStopSignal) spdlog::info("stopped by signal {}", static_cast<int>(g_nStopSignal));
    if (windowKeeper) {
        windowKeeper->Update(pWindow->State(), wallSeconds());
        windowKeeper->Flush();
    }
    spdlog::info("exit after {} frames, {} drawn", frames, engine.PresentedFrames());
    // The cloud client's worker ends while everything it reports to is still alive.
    SdkManager::instance().SetCloudClient(nullptr);
    if (nExit != 0) return nExit;
    if (Autoplay::ExitCode() != 0) return Autoplay::ExitCode();
    return scripted ? driver.ExitCode() : 0;
}

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Textures, canvases and pictures of a megabyte or more come and go with scenes. After the
    // first such free glibc raises its threshold and serves them from the heap, whose freed
    // holes stay resident (levels in a row grew by 24 MB over 14); a fixed threshold gives
    // each its own pages, returned when it is freed.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
    UsePixelMemoryForSdl();
    // First, so a stop during start-up still ends through the ordinary exit.
    InstallStopSignals();
    int code = 0;
    auto o = ParseOptions(argc, argv, code);
    if (!o) return code;
    return Run(*o);
}
