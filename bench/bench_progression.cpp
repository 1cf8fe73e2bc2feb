// The theme browser and the collection, headless, over the shipped content: building each
// (every theme's card; every theme row and the largest theme's quotations, all levels
// finished) and a frame of each while a finger drags it, next to an empty frame for a ratio.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "progression/ThemeDialog.h"
#include "state/DataManager.h"
#include "ui/CollectDialog.h"

using namespace ink;

namespace {

constexpr float kDt = 1.f / 60.f;

void FinishEverything(DataManager& dm) {
    // Themes are counted from 1 and the loop stops before GetThemeCount, so index 0 is left alone.
    // Setting the finished level to the theme's own level count gives the collection its fullest
    // lists.
    for (int t = 1; t < dm.GetThemeCount(); ++t) {
        dm.AddUnlockTheme(t);
        dm.SetThemeFinishedLevel(t, dm.GetThemeLevelCount(t));
    }
    dm.SetGuideFinished(9);
}

// The strict comparison keeps the first of equals: counts of 20, 30 and 30 for themes 1 to 3 give
// 2. Theme 1 is also the answer when there is nothing to compare.
int LargestTheme(const DataManager& dm) {
    int nBest = 1;
    for (int t = 1; t < dm.GetThemeCount(); ++t)
        if (dm.GetThemeLevelCount(t) > dm.GetThemeLevelCount(nBest)) nBest = t;
    return nBest;
}

// The world and the bare scene that each benchmark here starts from. World is declared first, so
// it exists before the constructor body uses it and outlives Root. The registered builder captures
// this, so a Scene has to stay where it was constructed.
struct Scene {
    bench::BenchWorld World;
    Node* Root = nullptr;
    Scene() {
        World.Eng->RegisterScene("Bench", [this](Engine& e) { Root = e.CreateNode("BenchScene"); });
        World.Eng->LoadScene("Bench");
        // LoadScene only asks for the scene; this frame applies the load and runs the builder.
        // Until then Root is null and no dialog can be built on it.
        World.Eng->Tick(kDt);
        FinishEverything(*DataManager::instance);
    }
    Engine& Eng() { return *World.Eng; }
};

void BM_ThemeBrowserBuild(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        ThemeDialog* dlg = BuildThemeDialog(s.Root);
        dlg->Show(false);
        // The teardown and the frame after it stay out of the timing, so only building and showing
        // count, and each pass starts without the previous dialog.
        state.PauseTiming();
        dlg->GetNode()->Destroy();
        s.Eng().Tick(kDt);
        state.ResumeTiming();
    }
}

void BM_ThemeBrowserDragFrame(benchmark::State& state) {
    Scene s;
    ThemeDialog* dlg = BuildThemeDialog(s.Root);
    dlg->Show(false);
    s.Eng().Tick(kDt);
    const Vec2 at{0, -64};
    // One press before the loop and no release, so each timed frame belongs to the same drag.
    s.Eng().PushPointer({PointerEvent::Kind::Down, at});
    s.Eng().Tick(kDt);
    int k = 0;
    for (auto _ : state) {
        // Back and forth under the threshold: the cards follow every frame.
        const float dx = 90.f * static_cast<float>((k++ % 40) - 20) / 20.f;
        // The offset is taken from the press point, not from the last position. It climbs in steps
        // of 4.5 from -90 (k = 0) through 0 (k = 20) to 85.5 (k = 39), then jumps back to -90.
        s.Eng().PushPointer({PointerEvent::Kind::Move, at + Vec2{dx, 0}});
        s.Eng().Tick(kDt);
    }
    state.counters["cards"] = static_cast<double>(dlg->ThemeItemList.size());
    state.counters["draw_items"] = static_cast<double>(s.Eng().GetDrawList().Items.size());
}

void BM_CollectionBuild(benchmark::State& state) {
    Scene s;
    // Looked up before the loop, so the search is not part of the build time.
    const int nTheme = LargestTheme(*DataManager::instance);
    size_t nRows = 0;
    for (auto _ : state) {
        CollectDialog* dlg = BuildCollectDialog(s.Root, 60);
        dlg->Show();
        dlg->ShowLevelPart(nTheme);
        // Overwritten in each pass: the counter reports the rows of the last dialog built, not a
        // sum. It has to be read before the dialog is destroyed.
        nRows = dlg->ThemeItemList.size() + dlg->SentenceItemList.size();
        state.PauseTiming();
        dlg->GetNode()->Destroy();
        s.Eng().Tick(kDt);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(nRows);
}

void BM_CollectionScrollFrame(benchmark::State& state) {
    Scene s;
    CollectDialog* dlg = BuildCollectDialog(s.Root, 60);
    dlg->Show();
    dlg->ShowLevelPart(LargestTheme(*DataManager::instance));
    s.Eng().Tick(kDt);
    const Vec2 at{0, -200};
    s.Eng().PushPointer({PointerEvent::Kind::Down, at});
    s.Eng().Tick(kDt);
    int k = 0;
    for (auto _ : state) {
        const float dy = 400.f * static_cast<float>((k++ % 60) - 30) / 30.f;
        // With dy from -400 (k = 0) to about 387 (k = 59) in steps of about 13, the list moves in
        // each frame; after 60 frames the finger jumps back to the start.
        s.Eng().PushPointer({PointerEvent::Kind::Move, at + Vec2{0, dy}});
        s.Eng().Tick(kDt);
    }
    state.counters["draw_items"] = static_cast<double>(s.Eng().GetDrawList().Items.size());
}

// The scene holds nothing but its root node here, so this is the engine's own cost per frame, the
// divisor for the two drag benchmarks.
void BM_EmptyFrame(benchmark::State& state) {
    Scene s;
    for (auto _ : state) s.Eng().Tick(kDt);
}

}  // namespace

// Three repetitions with only the aggregates reported: compare the medians, which one disturbed
// run moves less than the mean.
BENCHMARK(BM_ThemeBrowserBuild)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ThemeBrowserDragFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_CollectionBuild)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_CollectionScrollFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
