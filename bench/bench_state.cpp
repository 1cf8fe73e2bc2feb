// What a player feels of the state layer: a durable coin write (every reward and
// spend makes one) and selecting a language's content at start-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "content/ContentLoader.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "state/PersistentObjects.h"

namespace {

// A headless engine with the persistent object over a fresh preferences file.
struct StateBench {
    std::filesystem::path Dir;
    GameContent Content;
    std::unique_ptr<Prefs> Preferences;
    ManualClock Clock;
    Random Rng{1};
    SilentAudio Audio;
    std::unique_ptr<ink::Engine> Eng;

    StateBench()
    {
        std::random_device rd;
        Dir = std::filesystem::temp_directory_path() / ("inkling-bench-state-" + std::to_string(rd()));
        std::filesystem::create_directories(Dir);
        ContentLoadResult result = LoadGameContent(DefaultAssetsDir());
        if (!result.Ok()) throw std::runtime_error(result.Error());
        Content = result.TakeContent();
        Preferences = std::make_unique<Prefs>(Dir / "prefs.db");
        Eng = std::make_unique<ink::Engine>(std::make_unique<ink::HeadlessBackend>());
        ink::SdkManager::instance().Reset();
        ink::CreatePersistentObjects(*Eng, ink::GameServices{Content, *Preferences, Clock, Rng, Audio});
    }
    ~StateBench()
    {
        Eng.reset();  // the persistent node's behaviours go before what they use
        Preferences.reset();
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

void BM_SetCurrencyDurable(benchmark::State& state)
{
    StateBench bench;
    ink::DataManager& dm = *ink::DataManager::instance;
    int n = 0;
    for (auto _ : state) dm.SetCurrencyCount(ink::Currency::Gold, ++n);
    benchmark::DoNotOptimize(dm.GetCurrencyCount(ink::Currency::Gold));
}
BENCHMARK(BM_SetCurrencyDurable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AddCurrencyWithEvent(benchmark::State& state)
{
    StateBench bench;
    ink::DataManager& dm = *ink::DataManager::instance;
    for (auto _ : state) dm.AddCurrency(ink::Currency::Gold, 25, "level:word:extra", false);
}
BENCHMARK(BM_AddCurrencyWithEvent)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// InitGameInfo with a few saved boards, as after some levels left midway.
void BM_InitGameInfo(benchmark::State& state)
{
    StateBench bench;
    ink::DataManager& dm = *ink::DataManager::instance;
    for (int nLevel = 1; nLevel <= 5; ++nLevel) {
        dm.SetCurrentLevel(nLevel);
        dm.CreateBoard();
    }
    dm.AddUnlockTheme(2);
    for (auto _ : state) dm.InitGameInfo();
    benchmark::DoNotOptimize(dm.SavedBoardCount());
}
BENCHMARK(BM_InitGameInfo)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A memory read, for scale: getters go to the preferences every time.
void BM_GetCurrency(benchmark::State& state)
{
    StateBench bench;
    ink::DataManager& dm = *ink::DataManager::instance;
    for (auto _ : state) benchmark::DoNotOptimize(dm.GetCurrencyCount(ink::Currency::Gold));
}
BENCHMARK(BM_GetCurrency)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
