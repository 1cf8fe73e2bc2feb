// Loading all content is on the start-up path; the extra-word lists dominate it.
#include <benchmark/benchmark.h>

#include "content/ContentLoader.h"

// Times a full content load on each pass and, after one untimed load, single lookups in the
// English extra-word data; a failed load skips the benchmark with its error text.
static void BM_LoadAllContent(benchmark::State& state)
{
    const auto assetsDir = DefaultAssetsDir();
    for (auto _ : state) {
        ContentLoadResult result = LoadGameContent(assetsDir);
        if (!result.Ok()) {
            state.SkipWithError(result.Error().c_str());
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_LoadAllContent)->Unit(benchmark::kMillisecond);

static void BM_IsExtraWord(benchmark::State& state)
{
    ContentLoadResult result = LoadGameContent(DefaultAssetsDir());
    if (!result.Ok()) {
        state.SkipWithError(result.Error().c_str());
        return;
    }
    // The pointer leads into result, which must stay alive for the whole loop.
    const Country* pEnglish = GetCountry(result.Content().LanguageAsset, CountryType::English);
    const ExtraConfig& extra = *pEnglish->ExtraWordData;
    const std::string sWords[] = {"HOUSE", "QZXV", "garden", "WINTER"};
    size_t i = 0;
    // The mask works because the list has four words, a power of two.
    for (auto _ : state) benchmark::DoNotOptimize(extra.IsExtraWord(sWords[i++ & 3]));
}
BENCHMARK(BM_IsExtraWord);

BENCHMARK_MAIN();
