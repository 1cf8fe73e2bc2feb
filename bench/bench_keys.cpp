// Keyboard play, headless: a typed letter lights its wheel tile in the frame that reads
// the key (frames_to_highlight counts how many frames that took), beside a frame of the
// same level with no key; and a home-screen frame while the focus ring glides from one
// button to the next, beside one with the ring at rest.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "frontend/HomeScene.h"
#include "play/LinkLineController.h"
#include "play/Pan.h"
#include "play/PlayScene.h"
#include "play/SelectLetter.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "state/DataManager.h"
#include "ui/Palette.h"

using namespace ink;

namespace {

constexpr float kDt = 1.f / 60.f;

bool OpenLevel(Engine& engine) {
    DataManager& dm = *DataManager::instance;
    for (int n = 1; n <= 11; ++n) dm.SetGuideFinished(n);
    dm.ToGetDialyReward();
    dm.SetCurrentLevel(44);
    engine.RegisterScene("Play", [](Engine& e) { BuildPlayScene(e); });
    engine.LoadScene("Play");
    for (int i = 0; i < 120; ++i) engine.Tick(kDt);
    return WordRegion::instance && WordRegion::instance->CurrentChoosenWord && LinkLineController::instance->CanLink();
}

// Whether the drawn frame shows the tile lit in the first link colour.
bool DrawnLit(const Engine& engine, const SelectLetter* letter) {
    for (const DrawItem& d : engine.GetDrawList().Items)
        if (d.Source == letter->ImgBg && d.Tint == Palette::LinkColors[0]) return true;
    return false;
}

}  // namespace

static void BM_LevelFrame(benchmark::State& state) {
    bench::BenchWorld world;
    Engine& engine = *world.Eng;
    if (!OpenLevel(engine)) {
        state.SkipWithError("the level did not open");
        return;
    }
    for (auto _ : state) engine.Tick(kDt);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_KeyToHighlight(benchmark::State& state) {
    bench::BenchWorld world;
    Engine& engine = *world.Eng;
    if (!OpenLevel(engine)) {
        state.SkipWithError("the level did not open");
        return;
    }
    const std::string sWord = WordRegion::instance->CurrentChoosenWord->GetUpperWord();
    const std::string sKey(1, static_cast<char>(sWord[0] - 'A' + 'a'));
    int nMostFrames = 0;
    for (auto _ : state) {
        // From the key to the frame that shows its tile lit.
        engine.PushText(sKey);
        int nFrames = 0;
        const SelectLetter* lit = nullptr;
        do {
            engine.Tick(kDt);
            ++nFrames;
            const auto& linked = LinkLineController::instance->GetLinkedLetters();
            lit = linked.empty() ? nullptr : linked.back();
        } while ((!lit || !DrawnLit(engine, lit)) && nFrames < 10);
        nMostFrames = std::max(nMostFrames, nFrames);
        state.PauseTiming();
        engine.PushKey(Key::Escape);
        engine.Tick(kDt);
        state.ResumeTiming();
    }
    state.counters["frames_to_highlight"] = nMostFrames;
}
BENCHMARK(BM_KeyToHighlight)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Arg 1: a key every 8 frames keeps the ring gliding (each glide lasts 9); arg 0: it rests.
static void BM_HomeFrameFocusRing(benchmark::State& state) {
    bench::BenchWorld world;
    Engine& engine = *world.Eng;
    DataManager::instance->ToGetDialyReward();
    engine.RegisterScene(kHomeSceneName, [](Engine& e) { BuildHomeScene(e); });
    engine.LoadScene(kHomeSceneName);
    for (int i = 0; i < 150; ++i) engine.Tick(kDt);
    engine.PushKey(Key::Tab);
    for (int i = 0; i < 30; ++i) engine.Tick(kDt);
    if (!engine.FocusRingShown()) {
        state.SkipWithError("no focus ring");
        return;
    }
    const bool bMove = state.range(0) != 0;
    int k = 0, nMoving = 0, nFrames = 0;
    for (auto _ : state) {
        if (bMove && k++ % 8 == 0) engine.PushKey(Key::Right);
        engine.Tick(kDt);
        nMoving += engine.FocusRingMoving();
        ++nFrames;
    }
    state.counters["moving_frames"] = benchmark::Counter(nFrames ? double(nMoving) / nFrames : 0.0);
}
BENCHMARK(BM_HomeFrameFocusRing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
