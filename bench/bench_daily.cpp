// The daily gift and the testers' jump: a frame of the home screen with the gift's light
// rays turning, beside the same screen at rest; and the jump to the last level (every
// level before it passed, in one durable commit), beside a single durable write.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "frontend/HelpDialog.h"
#include "frontend/HomeScene.h"
#include "frontend/LoginPanel.h"
#include "state/DataManager.h"

using namespace ink;

namespace {

constexpr float kDt = 1.f / 60.f;

// The home screen after its intro; with bGift, the gift picked and its reward view open.
void OpenHome(Engine& engine, bool bGift) {
    DataManager& dm = *DataManager::instance;
    if (bGift) dm.SetGuideFinished(10);
    else dm.ToGetDialyReward();
    engine.RegisterScene(kHomeSceneName, [](Engine& e) { BuildHomeScene(e); });
    engine.LoadScene(kHomeSceneName);
    for (int i = 0; i < 120; ++i) engine.Tick(kDt);
    if (!bGift) return;
    Vec2 at = LoginPanel::instance->GiftsTrans[1]->CanvasPosition();
    engine.PushPointer({PointerEvent::Kind::Down, at});
    engine.PushPointer({PointerEvent::Kind::Up, at});
    for (int i = 0; i < 60; ++i) engine.Tick(kDt);
}

}  // namespace

static void BM_HomeFrame(benchmark::State& state) {
    const bool bGift = state.range(0) != 0;
    bench::BenchWorld world;
    Engine& engine = *world.Eng;
    OpenHome(engine, bGift);
    if (bGift && !(LoginPanel::instance && LoginPanel::instance->RewardPart->ActiveInHierarchy())) {
        state.SkipWithError("the reward view did not open");
        return;
    }
    for (auto _ : state) engine.Tick(kDt);
    state.SetLabel(bGift ? "daily reward view, rays turning" : "at rest");
    state.counters["draw_items"] = static_cast<double>(engine.GetDrawList().Items.size());
}
BENCHMARK(BM_HomeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_JumpToLastLevel(benchmark::State& state) {
    bench::BenchWorld world;
    DataManager& dm = *DataManager::instance;
    const int nLast = static_cast<int>(dm.LevelAsset->levelArray.size());
    for (auto _ : state) {
        state.PauseTiming();
        dm.Preferences().DeleteAll();  // a new player each time: every value is written
        dm.InitGameInfo();
        state.ResumeTiming();
        if (!HelpDialog::UnlockUpTo(dm, nLast)) state.SkipWithError("the jump was not stored");
    }
    state.counters["level"] = nLast;
}
BENCHMARK(BM_JumpToLastLevel)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The yardstick: one durable preference write (one commit, one sync).
static void BM_OneDurableWrite(benchmark::State& state) {
    bench::BenchWorld world;
    int n = 0;
    for (auto _ : state) world.PrefsDb->SetInt("BenchValue", ++n);
}
BENCHMARK(BM_OneDurableWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
