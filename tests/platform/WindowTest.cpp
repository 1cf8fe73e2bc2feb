// The desktop window as players expect it: a wanted size lands on the display (shrunk as a
// whole, centred, or at a remembered place still on it), F11 goes full screen and back,
// size and place come back in the next run, focus is reported to the engine, and a
// resized window keeps the canvas letterboxed with text at the window's pixel size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "PipeFeeder.h"
#include "SpawnGame.h"
#include "platform/Engine.h"
#include "platform/WindowState.h"
#include "platform/backends/sdl/DrawListRenderer.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace ink;


TEST(WindowPlace, AWantedSizeLandsOnTheDisplay) {
    const WindowRect display{0, 0, 1920, 1040};  // usable: a 1080p screen less its panel
    struct Case {
        const char* what;
        WindowState want;
        WindowRect place;
    };
    auto at = [](int w, int h, std::optional<int> x = {}, std::optional<int> y = {}) {
        WindowState s;
        s.W = w, s.H = h, s.X = x, s.Y = y;
        return s;
    };
    const std::vector<Case> cases = {
        {"fits: centred", at(450, 800), {735, 120, 450, 800}},
        {"too tall: shrunk as a whole, still portrait", at(900, 1600), {667, 0, 585, 1040}},
        {"too wide and tall", at(4000, 3000), {267, 0, 1386, 1040}},
        {"remembered place on the display: kept", at(450, 800, 100, 50), {100, 50, 450, 800}},
        {"remembered place off the display (a monitor unplugged): centred", at(450, 800, 2500, 50), {735, 120, 450, 800}},
        {"half off the bottom: centred", at(450, 800, 100, 600), {735, 120, 450, 800}},
        {"tiny: the minimum", at(20, 30), {870, 360, kMinWindowW, kMinWindowH}},
        {"a place so far right that adding the width wraps an int: centred", at(450, 800, INT_MAX - 100, 50),
         {735, 120, 450, 800}},
        {"a place so far down that adding the height wraps an int: centred", at(450, 800, 100, INT_MAX - 100),
         {735, 120, 450, 800}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceWindow(c.want, display), c.place) << c.what;
    // A second display to the right: places on it are on a display too.
    EXPECT_EQ(PlaceWindow(at(450, 800, 2000, 100), {1920, 0, 1280, 1000}), (WindowRect{2000, 100, 450, 800}));
}

TEST(WindowPlace, TheStateRoundTripsAndADamagedFileOpensTheDefault) {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("inkling-window-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "window.json";
    EXPECT_EQ(WindowState::Load(file), std::nullopt) << "none yet";
    WindowState s;
    s.W = 612, s.H = 1088, s.X = 40, s.Y = -20, s.FullScreen = true;
    ASSERT_TRUE(s.Save(file));
    EXPECT_EQ(WindowState::Load(file), s);
    WindowState centred;
    centred.W = 500, centred.H = 900;
    ASSERT_TRUE(centred.Save(file));
    EXPECT_EQ(WindowState::Load(file), centred);
    for (const char* damaged : {"", "{", "[1,2]", R"({"w":"wide","h":800})", R"({"w":10,"h":20})", R"({"w":450})",
                                R"({"w":450,"h":800,"fullscreen":"yes"})", R"({"w":450,"h":99999999})",
                                // Numbers an int cannot hold: converted, they would wrap into a valid size or place.
                                R"({"w":4294967746,"h":800})", R"({"w":450,"h":-4294966496})",
                                R"({"w":450,"h":800,"x":1e300,"y":0})", R"({"w":450,"h":800,"x":0,"y":18446744073709551615})",
                                R"({"w":450.5,"h":800})", R"({"w":450,"h":800,"x":true,"y":0})"}) {
        std::ofstream(file, std::ios::trunc) << damaged;
        EXPECT_EQ(WindowState::Load(file), std::nullopt) << damaged;
    }
    // A pipe in the file's place opens the default without waiting on it, even one that
    // would hand a reader a whole state.
    std::filesystem::remove(file);
    {
        test::PipeFeeder pipe(file, R"({"w":500,"h":900})");
        ASSERT_TRUE(pipe.Made());
        EXPECT_EQ(WindowState::Load(file), std::nullopt);
    }
    std::filesystem::remove_all(dir);
}

// The keeper writes a change once it has held for the quiet moment: a drag's stream of
// places is one write of the last, a move and back is none, exit writes what still waits.
TEST(WindowPlace, TheKeeperWritesAChangeOnceItHasHeld) {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("inkling-keeper-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "window.json";
    auto at = [](int w, int h, int x, int y, bool bFull = false) {
        WindowState s;
        s.W = w, s.H = h, s.X = x, s.Y = y, s.FullScreen = bFull;
        return s;
    };
    const WindowState start = at(450, 800, 100, 100);
    ASSERT_TRUE(start.Save(file));
    WindowStateKeeper keeper(file, start, 0.5);
    struct Step {
        const char* what;
        double t;
        WindowState now;
        WindowState stored;  // what the file holds after the step
    };
    const std::vector<Step> steps = {
        {"unchanged: nothing written", 0.0, start, start},
        {"dragged", 1.0, at(450, 800, 110, 100), start},
        {"still dragging", 1.3, at(450, 800, 150, 120), start},
        {"dragging stops", 1.6, at(450, 800, 200, 140), start},
        {"not yet quiet", 2.0, at(450, 800, 200, 140), start},
        {"quiet: the last place written", 2.1, at(450, 800, 200, 140), at(450, 800, 200, 140)},
        {"resized", 3.0, at(600, 1000, 200, 140), at(450, 800, 200, 140)},
        {"and back before the moment", 3.2, at(450, 800, 200, 140), at(450, 800, 200, 140)},
        {"nothing left to write", 4.0, at(450, 800, 200, 140), at(450, 800, 200, 140)},
        {"full screen", 5.0, at(450, 800, 200, 140, true), at(450, 800, 200, 140)},
        {"full screen kept", 5.5, at(450, 800, 200, 140, true), at(450, 800, 200, 140, true)},
    };
    for (const Step& s : steps) {
        keeper.Update(s.now, s.t);
        EXPECT_EQ(WindowState::Load(file), s.stored) << s.what;
    }
    keeper.Update(at(500, 900, 0, 0), 6.0);
    EXPECT_TRUE(keeper.Pending());
    keeper.Flush();
    EXPECT_EQ(WindowState::Load(file), at(500, 900, 0, 0)) << "exit writes what still waits";
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    std::filesystem::remove_all(dir);
}

namespace {

pid_t StartGame(const std::filesystem::path& dataDir, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--no-ads", "--data-dir", dataDir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return SpawnGame(std::move(args));
}

int WaitGame(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The size the window opened with, from the game's log.
std::string OpenedSize(const std::filesystem::path& dataDir) {
    std::ifstream in(dataDir / "inkling.log");
    std::string line, size;
    while (std::getline(in, line))
        if (auto at = line.find("sdl: window "); at != std::string::npos) size = line.substr(at + 12, line.find(' ', at + 12) - at - 12);
    return size;
}
}  // namespace

// A game killed while it runs (no ordinary exit) still opens as the player left it the
// next time; a damaged file opens the default window.
TEST(WindowPlace, AKilledGameKeepsItsWindowAndADamagedFileOpensTheDefault) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("inkling-window-kill-" + std::to_string(rd()));
    const auto file = dir / "window.json";
    const pid_t pid = StartGame(dir, {"--window", "500x900"});
    ASSERT_GT(pid, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::optional<WindowState> stored;
    while (!(stored = WindowState::Load(file)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGKILL);
    EXPECT_EQ(WaitGame(pid), 128 + SIGKILL);
    ASSERT_TRUE(stored) << "nothing written while the game ran";
    EXPECT_EQ(stored->W, 500);
    EXPECT_EQ(stored->H, 900);
    EXPECT_FALSE(stored->FullScreen);

    std::filesystem::remove(dir / "inkling.log");
    ASSERT_EQ(WaitGame(StartGame(dir, {"--fixed-step", "--frames", "3"})), 0);
    EXPECT_EQ(OpenedSize(dir), "500x900") << "the killed run's window";

    std::ofstream(file, std::ios::trunc) << R"({"w":500,"h")";
    std::filesystem::remove(dir / "inkling.log");
    ASSERT_EQ(WaitGame(StartGame(dir, {"--fixed-step", "--frames", "3"})), 0);
    EXPECT_EQ(OpenedSize(dir), "450x800") << "a damaged file opens the default";
    EXPECT_EQ(WindowState::Load(file)->W, 450) << "and is replaced by the window that opened";
    std::filesystem::remove_all(dir);
}

namespace {
// Opens a real SDL window inside an engine and drives it through SDL's event queue. Pushed events
// take effect only at the next Tick.
class WindowTest : public ::testing::Test {
protected:
    // The last argument 0 leaves a driver already set in the environment alone, so the suite can
    // also be run on a real screen.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    // The engine owns the backend. The pointer put in out is only borrowed and dies with the
    // engine, and it is not set when the window fails to open and null is returned.
    static std::unique_ptr<Engine> Open(SdlBackendOptions o, SdlBackend** out) {
        o.VSync = false;
        auto backend = std::make_unique<SdlBackend>(o);
        if (!backend->IsOpen()) return nullptr;
        *out = backend.get();
        return std::make_unique<Engine>(std::move(backend));
    }
    static void PushWindowEvent(SdlBackend* sdl, Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(sdl->Window());
        SDL_PushEvent(&e);
    }
    static void PushKey(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
};
}  // namespace

TEST_F(WindowTest, ASizeLargerThanTheDisplayIsShrunkToItAndCentred) {
    // Only a real screen has a size to keep to (run the suite under Xvfb to see it here).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    // The name is copied into a string before the video subsystem is shut down again, because SDL
    // owns the original.
    const std::string sDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (sDriver == "offscreen" || sDriver == "dummy") GTEST_SKIP() << "no screen with the " << sDriver << " driver";
    SdlBackend* sdl = nullptr;
    SdlBackendOptions o;
    o.Width = 5000, o.Height = 9000;
    auto engine = Open(o, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(sdl->Window(), &w, &h);
    SDL_GetWindowPosition(sdl->Window(), &x, &y);
    EXPECT_LE(w, usable.w);
    EXPECT_LE(h, usable.h);
    EXPECT_NEAR(double(w) / h, 5000.0 / 9000.0, 0.01) << "the shape kept";
    // One pixel of slack covers the halving of an odd remainder.
    EXPECT_NEAR(x, usable.x + (usable.w - w) / 2, 1);
    EXPECT_NEAR(y, usable.y + (usable.h - h) / 2, 1);
}

TEST_F(WindowTest, F11GoesFullScreenAndBackAndTheStateKeepsTheWindowedSize) {
    SdlBackend* sdl = nullptr;
    SdlBackendOptions o;
    o.Width = 400, o.Height = 700, o.X = 10, o.Y = 20;
    auto engine = Open(o, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    EXPECT_FALSE(sdl->IsFullScreen());
    PushKey(SDLK_F11);
    engine->Tick(1 / 60.f);
    EXPECT_TRUE(sdl->IsFullScreen());
    // State is read while full screen: it must report the flag together with the 400 x 700 of
    // before, not the size of the screen.
    WindowState s = sdl->State();
    EXPECT_TRUE(s.FullScreen);
    EXPECT_EQ(s.W, 400);
    EXPECT_EQ(s.H, 700) << "the windowed size, to come back to";
    PushKey(SDLK_F11);
    engine->Tick(1 / 60.f);
    EXPECT_FALSE(sdl->IsFullScreen());
    EXPECT_FALSE(sdl->State().FullScreen);
    // A remembered full-screen state opens full screen.
    engine.reset();
    o.FullScreen = true;
    // The old engine is gone by now and sdl dangles until Open sets it again.
    engine = Open(o, &sdl);
    ASSERT_TRUE(engine);
    EXPECT_TRUE(sdl->IsFullScreen());
}

TEST_F(WindowTest, FocusLostAndGainedReachTheEngine) {
    SdlBackend* sdl = nullptr;
    auto engine = Open({}, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    engine->PauseOnFocusLoss = true;
    engine->Tick(1 / 60.f);
    const double t = engine->Time();
    PushWindowEvent(sdl, SDL_WINDOWEVENT_FOCUS_LOST);
    engine->Tick(1 / 60.f);
    EXPECT_FALSE(engine->WindowFocused());
    engine->Tick(1 / 60.f);
    engine->Tick(1 / 60.f);
    // The frame that takes the focus event may still advance the clock, hence the one frame
    // allowed. The two ticks after it must add nothing.
    EXPECT_LE(engine->Time(), t + 1 / 60.f + 1e-6) << "game time stands still from the next frame";
    PushWindowEvent(sdl, SDL_WINDOWEVENT_FOCUS_GAINED);
    engine->Tick(1 / 60.f);
    EXPECT_TRUE(engine->WindowFocused());
    // Measured after the frame that regained focus, so the test asks only that the next frame
    // moves time on.
    const double t2 = engine->Time();
    engine->Tick(1 / 60.f);
    EXPECT_GT(engine->Time(), t2);
}

TEST_F(WindowTest, AResizedWindowLetterboxesTheCanvasAndDrawsTextAtItsPixelSize) {
    SdlBackend* sdl = nullptr;
    auto engine = Open({}, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    Node* n = engine->CreateNode("Label");
    n->SetText("Crisp").FontSize = 40;
    struct Case {
        int W, H;
    };
    // Each size gives another scale, so a raster kept from the pass before would not fit. With one
    // pixel per window unit the scales are 0.625, 1.25 and 600 / 1280 = 0.469.
    for (Case c : {Case{450, 800}, Case{900, 1600}, Case{1200, 600}}) {
        SDL_SetWindowSize(sdl->Window(), c.W, c.H);
        engine->Tick(1 / 60.f);
        int pw = 0, ph = 0;
        // The renderer's size is in pixels, which on a high-density display differs from the
        // window size set above.
        SDL_GetRendererOutputSize(sdl->Renderer(), &pw, &ph);
        const Letterbox box = Letterbox::Fit(pw, ph);
        EXPECT_NEAR(box.Scale, std::min(pw / 720.f, ph / 1280.f), 1e-4) << c.W << "x" << c.H;
        // The canvas stays 9:16 and centred: bars on the sides of a wide window.
        if (c.W * 16 > c.H * 9) {
            // Only 1200 x 600 gets here, as the other two are exactly 9:16. At a scale of 0.469
            // the canvas is 337.5 wide, which leaves a bar of about 431 on each side.
            EXPECT_GT(box.X, 0.f);
        }
        // Text is rasterised again for the window's pixels, not a small raster stretched.
        EXPECT_EQ(sdl->Drawer().LastStats().TextRuns, 1);
        EXPECT_EQ(sdl->Drawer().LastStats().TextsRasterised, 1) << c.W << "x" << c.H;
        // The canvas has its origin in the middle, so the window's centre maps to 0, 0 at any
        // scale. The argument is in window units, not pixels.
        EXPECT_EQ(sdl->WindowToCanvas({c.W / 2.f, c.H / 2.f}), (Vec2{0, 0}));
    }
}
