// Reading aloud, headless: a level frame while espeak-ng makes the quotation's voice on
// its own thread (asked again as soon as each voice is handed over, so every measured
// frame runs beside the synthesiser), beside the same frame with reading off. The
// counters give the slowest single frame of each and how many voices were handed over
// (none means espeak-ng has no English voice here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchWorld.h"
#include "platform/Speech.h"
#include "play/PlayScene.h"
#include "play/WordRegion.h"
#include "state/Accessibility.h"
#include "state/DataManager.h"

using namespace ink;

namespace {
constexpr float kDt = 1.f / 60.f;
}  // namespace

// Arg 0: reading off; arg 1: on.
static void BM_LevelFrameReadAloud(benchmark::State& state) {
    SilentAudio audio;
    EspeakSpeech speech(audio);
    bench::BenchWorld world(7, &speech);
    Engine& engine = *world.Eng;
    DataManager& dm = *DataManager::instance;
    for (int n = 1; n <= 11; ++n) dm.SetGuideFinished(n);
    dm.ToGetDialyReward();
    dm.SetCurrentLevel(44);
    const bool bOn = state.range(0) != 0;
    Accessibility::instance->SetReadAloud(bOn);
    engine.RegisterScene("Play", [](Engine& e) { BuildPlayScene(e); });
    engine.LoadScene("Play");
    for (int i = 0; i < 120; ++i) engine.Tick(kDt);
    if (!WordRegion::instance) {
        state.SkipWithError("the level did not open");
        return;
    }
    const std::string sText = WordRegion::instance->SpokenSentence();
    double fSlowest = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (bOn && !speech.Preparing()) {
            Accessibility::instance->Say(sText, WordRegion::instance->GetNode());
        }
        engine.Tick(kDt);
        fSlowest = std::max(fSlowest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    if (bOn && !speech.Usable()) state.SkipWithError("no espeak-ng library here");
    state.counters["slowest_frame_us"] = fSlowest;
    state.counters["voices"] = static_cast<double>(audio.Voices().size());
}
// A fixed count, so each run lasts long enough for several voices to be made.
BENCHMARK(BM_LevelFrameReadAloud)->Arg(0)->Arg(1)->Iterations(6000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
