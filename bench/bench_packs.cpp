// What a content pack adds to the start: loading the content alone, beside loading it
// and adding one downloaded pack of one theme and four levels (read, merged, and the
// whole content linted with and without it).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "content/ContentLoader.h"
#include "content/ContentPack.h"

namespace fs = std::filesystem;

namespace {

// Writes a one-theme, four-level pack to disk and returns the upd folder that AddContentPacks
// reads. The random number keeps runs apart, and the caller has to remove the parent of the
// returned path, since that is the folder carrying the number.
fs::path MakeUpdFolder()
{
    std::random_device rd;
    const fs::path upd = fs::temp_directory_path() / ("inkling-bench-packs-" + std::to_string(rd())) / "upd";
    const fs::path pack = upd / "packs" / "0001-sea";
    fs::create_directories(pack);
    // Each stream is a temporary, closed at the end of its own statement, so the files are
    // complete before anything reads them.
    std::ofstream(pack / "pack.json") << R"({"LevelBgList": ["bg:9"]})";
    std::ofstream(pack / "theme.json") << R"({"ThemeList": [{"ThemeId": 9, "Type": "Coin", "ThemePrice": 500,
        "MultilingualNameList": [{"Type": "English", "Name": "Sea"}, {"Type": "Spain", "Name": "Mar"},
        {"Type": "French", "Name": "Mer"}]}]})";
    // A **n** in a sentence stands for entry n of its wordlist, counted from 0: in level 163,
    // **0** is "seas" and **1** is "sky". Chapter 9 repeats the ThemeId in theme.json, so the two
    // have to change together.
    std::ofstream(pack / "levels_en.json") << R"({"levelArray": [
 {"level": 161, "chapter": 9, "section": 1, "name": "Sea", "sentence": "Water, water, every where, nor any drop to **0**.", "wordlist": ["drink"], "author": "Samuel Taylor Coleridge"},
 {"level": 162, "chapter": 9, "section": 2, "name": "Sea", "sentence": "Roll on, thou deep and dark blue **0**, roll!", "wordlist": ["ocean"], "author": "Lord Byron"},
 {"level": 163, "chapter": 9, "section": 3, "name": "Sea", "sentence": "I must go down to the **0** again, to the lonely sea and the **1**.", "wordlist": ["seas", "sky"], "author": "John Masefield"},
 {"level": 164, "chapter": 9, "section": 4, "name": "Sea", "sentence": "A smooth sea never made a skilled **0**.", "wordlist": ["sailor"], "author": "Proverb"}]})";
    return upd;
}

}  // namespace

// The baseline to subtract from BM_StartContentWithOnePack, which makes the same load call first.
static void BM_StartContentAlone(benchmark::State& state)
{
    for (auto _ : state) {
        ContentLoadResult result = LoadGameContent(DefaultAssetsDir());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_StartContentAlone)->Unit(benchmark::kMillisecond);

static void BM_StartContentWithOnePack(benchmark::State& state)
{
    const fs::path upd = MakeUpdFolder();
    // The content is loaded anew in each pass, so the pack meets content it has not joined yet.
    // The folder is written once, outside the timing.
    for (auto _ : state) {
        ContentLoadResult result = LoadGameContent(DefaultAssetsDir());
        GameContent content = result.TakeContent();
        const ContentPackReport report = AddContentPacks(content, upd);
        // Without this check a refused pack would be timed as if it had been merged. SkipWithError
        // does not leave the loop by itself, hence the break.
        if (report.Added.size() != 1) {
            state.SkipWithError("the pack did not join");
            break;
        }
    }
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, so it cannot end the run.
    fs::remove_all(upd.parent_path(), ec);
}
BENCHMARK(BM_StartContentWithOnePack)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
