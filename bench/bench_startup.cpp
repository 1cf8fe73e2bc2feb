// Start-up cost as a player waits for it: from nothing to the home screen's first
// interactive frame, with the 3 s loading bar itself left out (its frames run untimed),
// against a bare SDL program's first present. Both in this process, under the offscreen
// video driver; the ratio of the two is reported as a counter.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "content/ContentLoader.h"
#include "frontend/HomeScene.h"
#include "frontend/LoadingManager.h"
#include "frontend/StartManager.h"
#include "frontend/StartScene.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SoundLibrary.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "state/PersistentObjects.h"

namespace {

using namespace ink;
using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.f / 60.f;

double BareSdlFirstPresentMs() {
    const auto t0 = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return -1;
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 450, 800, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (r) {
        SDL_SetRenderDrawColor(r, 27, 42, 65, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        SDL_DestroyRenderer(r);
    }
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_BareSdlFirstPresent(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BareSdlFirstPresentMs());
}

// What the app owns for the player state, made fresh for every run as at a first start.
struct Run {
    std::filesystem::path Dir;
    std::unique_ptr<Engine> App;
    std::unique_ptr<GameContent> Content;
    std::unique_ptr<Prefs> Preferences;
    SystemClock Time;
    Random Rng{1};
    std::unique_ptr<SoundLibrary> Sounds;
    std::unique_ptr<SdlAudio> Audio;

    ~Run() {
        // Nodes first: their behaviours reach the preferences and the player.
        App.reset();
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

// Argument 1: every start finds the sounds and pictures made by an earlier one (the
// player's every start but the first); 0: the first start, with an empty cache.
void BM_StartupToHome(benchmark::State& state) {
    static int s_nRun = 0;
    const bool bWarm = state.range(0) == 1;
    const auto cacheDir = std::filesystem::temp_directory_path() / ("inkling-startup-cache-" + std::to_string(getpid()));
    if (bWarm) {
        SoundLibrary warm(cacheDir / "sound");
        for (const std::string& name : Synth::AllNames()) warm.Wav(name);
    }
    double fTotalMs = 0, fBareMs = 0, fFirstFrameMs = 0;
    for (auto _ : state) {
        auto run = std::make_unique<Run>();
        run->Dir = std::filesystem::temp_directory_path() /
                   ("inkling-startup-" + std::to_string(getpid()) + "-" + std::to_string(s_nRun++));
        SdkManager::instance().Reset();
        if (!bWarm) std::filesystem::remove_all(cacheDir);
        const auto t0 = Clock::now();

        // What main does, then the start scene's first frame.
        std::filesystem::create_directories(run->Dir);
        run->App = std::make_unique<Engine>(std::make_unique<SdlBackend>());
        // As the game reads it: each language's assets when it is first played.
        ContentLoadResult loaded = LoadGameContent(run->App->AssetsDir(), CountryAssets::WhenNeeded);
        if (!loaded.Ok()) {
            state.SkipWithError(loaded.Error().c_str());
            break;
        }
        run->Content = std::make_unique<GameContent>(loaded.TakeContent());
        run->Preferences = std::make_unique<Prefs>(run->Dir / "prefs.db");
        const Country* pPlayed =
            GetCountry(run->Content->LanguageAsset, LanguageManager::StartCountry(*run->Preferences, run->Content->LanguageAsset));
        // Its levels before the first frame, the rest before the second, as main reads them.
        if (const std::string sError = pPlayed ? EnsureCountryLevels(*pPlayed) : "no language to play"; !sError.empty()) {
            state.SkipWithError(sError.c_str());
            break;
        }
        run->Sounds = std::make_unique<SoundLibrary>(cacheDir / "sound");
        run->Audio = std::make_unique<SdlAudio>(run->Sounds.get());
        Run* r = run.get();
        run->App->RegisterScene(kStartSceneName, [r](Engine& e) {
            BuildStartScene(e, [r, &e] {
                return CreatePersistentObjects(e, GameServices{*r->Content, *r->Preferences, r->Time, r->Rng, *r->Audio});
            });
        });
        run->App->RegisterScene(kHomeSceneName, [](Engine& e) { BuildHomeScene(e); });
        run->App->LoadScene(kStartSceneName);
        run->App->Tick(kStep);
        if (const std::string sError = EnsureCountryContent(*pPlayed); !sError.empty()) {
            state.SkipWithError(sError.c_str());
            break;
        }
        if (DataManager::instance) DataManager::instance->TakeCountryAssets();
        run->App->Tick(kStep);
        // The start scene on screen: the first frame a player sees.
        fFirstFrameMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

        // The bar fills for 3 s: those frames are the wait the game means to show.
        state.PauseTiming();
        const auto tPause = Clock::now();
        while (StartManager::instance && StartManager::instance->LoadingElapsed() < StartManager::kLoadingTime - 1.5f * kStep)
            run->App->Tick(kStep);
        const auto tResume = Clock::now();
        state.ResumeTiming();

        // The last bar frame loads the home screen; its controller's first frame is the
        // first one a player can act on.
        while (!(LoadingManager::instance && run->App->ActiveScene() == kHomeSceneName)) run->App->Tick(kStep);
        run->App->Tick(kStep);
        const auto t1 = Clock::now();
        fTotalMs += std::chrono::duration<double, std::milli>((t1 - t0) - (tResume - tPause)).count();

        state.PauseTiming();
        run.reset();
        fBareMs += BareSdlFirstPresentMs();
        state.ResumeTiming();
    }
    // The sounds made for these runs go with them; each run of the program made its own folder.
    std::error_code ec;
    std::filesystem::remove_all(cacheDir, ec);
    if (fBareMs > 0) state.counters["ratio_to_bare_sdl"] = fTotalMs / fBareMs;
    state.counters["startup_ms"] = benchmark::Counter(fTotalMs, benchmark::Counter::kAvgIterations);
    state.counters["first_frame_ms"] = benchmark::Counter(fFirstFrameMs, benchmark::Counter::kAvgIterations);
    // What the home screen adds after the first drawn frame, the bar left out.
    state.counters["home_after_first_frame_ms"] =
        benchmark::Counter(fTotalMs - fFirstFrameMs, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_BareSdlFirstPresent)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupToHome)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
