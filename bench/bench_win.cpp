// A frame of the level-complete dialog, headless, while the quotation is being typed
// (the longest quotation of the shipped content, so the text is widest), next to a
// frame of an empty scene on the same engine for a ratio.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "content/Utf8.h"
#include "frontend/RewardBuilder.h"
#include "progression/CompletionBuilder.h"
#include "progression/WinDialog.h"
#include "state/DataManager.h"

using namespace ink;

namespace {

constexpr float kDt = 1.f / 60.f;

int LongestLevel(const DataManager& dm) {
    int nBest = 1;
    size_t nLen = 0;
    for (const LevelItem& l : dm.LevelAsset->levelArray) {
        if (l.sentence.size() > nLen) {
            nLen = l.sentence.size();
            nBest = l.level;
        }
    }
    return nBest;
}

void RunWin(benchmark::State& state, bool bDialog) {
    bench::BenchWorld world;
    Engine& engine = *world.Eng;
    {
        DataManager& dm = *DataManager::instance;
        const int nLevel = LongestLevel(dm);
        WinDialog* win = nullptr;
        engine.RegisterScene("Win", [&](Engine& e) {
            Node* root = e.CreateNode("WinScene");
            dm.SetCurrentLevel(nLevel);
            dm.CreateBoard();
            if (!bDialog) return;
            win = BuildWinDialog(root);
            BuildRewardDialog(root);
            BuildRewardVideoDialog(root);
        });
        engine.LoadScene("Win");
        engine.Tick(kDt);
        auto restart = [&] {
            if (!win) return;
            win->Show(false);
            for (int i = 0; i < 125; ++i) engine.Tick(kDt);  // past the 2 s before typing
        };
        restart();
        for (auto _ : state) {
            engine.Tick(kDt);
            if (win && win->SentenceIndex() >= win->SentenceUnits()) {
                state.PauseTiming();
                restart();
                state.ResumeTiming();
            }
        }
        state.counters["draw_items"] = static_cast<double>(engine.GetDrawList().Items.size());
        state.counters["nodes"] = static_cast<double>(engine.NodeCount());
        if (win) state.counters["units"] = win->SentenceUnits();
    }
}

void BM_WinFrameWhileTyping(benchmark::State& state) { RunWin(state, true); }
void BM_EmptySceneFrame(benchmark::State& state) { RunWin(state, false); }

}  // namespace

BENCHMARK(BM_WinFrameWhileTyping)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
