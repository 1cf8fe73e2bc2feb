// Switching the language as the picker does: the content, progress and texts move to
// the other language (InitGameInfo with saved boards in both), and the home screen is
// built again on the next frame. Its intro animation is not counted: only the frame
// that applies the load. Alongside, a home rebuild without a switch, for the ratio.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "frontend/HomeScene.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"

namespace ink::bench {
namespace {

constexpr float kFrame = 1.f / 60.f;

void SeedBoards(DataManager& dm) {
    for (int nLevel = 1; nLevel <= 5; ++nLevel) {
        dm.SetCurrentLevel(nLevel);
        dm.CreateBoard();
    }
}

struct HomeWorld : BenchWorld {
    HomeWorld() {
        Eng->RegisterScene("Loading", [](Engine& e) { BuildHomeScene(e); });
        LanguageManager& lm = *LanguageManager::instance;
        for (CountryType type : {CountryType::Spain, CountryType::French, CountryType::English}) {
            lm.SwitchCountry(type);
            SeedBoards(*DataManager::instance);
        }
        Eng->LoadScene("Loading");
        for (int i = 0; i < 10; ++i) Eng->Tick(kFrame);
    }
};

void BM_SwitchCountryAndHome(benchmark::State& state) {
    HomeWorld world;
    LanguageManager& lm = *LanguageManager::instance;
    bool bSpanish = false;
    for (auto _ : state) {
        bSpanish = !bSpanish;
        lm.SwitchCountry(bSpanish ? CountryType::Spain : CountryType::English);
        world.Eng->Tick(kFrame);
    }
}
BENCHMARK(BM_SwitchCountryAndHome)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HomeReloadOnly(benchmark::State& state) {
    HomeWorld world;
    for (auto _ : state) {
        world.Eng->LoadScene("Loading");
        world.Eng->Tick(kFrame);
    }
}
BENCHMARK(BM_HomeReloadOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace ink::bench

BENCHMARK_MAIN();
