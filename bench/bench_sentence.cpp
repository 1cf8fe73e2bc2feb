// The sentence region: laying out a 40-word sentence (words measured, shrunk to fit the
// card, flowed into lines), and the check of a right word including its durable save.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchWorld.h"
#include "content/Utf8.h"
#include "platform/Engine.h"
#include "play/SentenceBuilder.h"
#include "play/Pan.h"
#include "play/SentenceWord.h"
#include "play/WheelBuilder.h"
#include "play/WordRegion.h"
#include "state/DataManager.h"

namespace {
using namespace ink;

// The world ticks once so its persistent objects are awake and started.
struct World : bench::BenchWorld {
    World() : BenchWorld(3) { Eng->Tick(1.f / 60.f); }
};

std::shared_ptr<WordBoard> FortyWords() {
    auto b = std::make_shared<WordBoard>();
    b->Level = 12;
    b->Name = "Bench";
    const char* words[] = {"the", "quiet", "river", "carries", "every", "small", "stone", "further", "than"};
    for (int i = 0; i < 40; ++i) {
        if (i) b->Sentence += ' ';
        b->Sentence += i % 8 == 3 ? "**" + std::to_string(i / 8) + "**" : std::string(words[i % 9]);
    }
    b->AllWords = {"patience", "gentle", "morning", "light", "always"};
    b->HintList.assign(b->AllWords.size(), 0);
    return b;
}

void BM_LayoutFortyWordSentence(benchmark::State& state) {
    World w;
    DataManager::instance->CurrentBoard = FortyWords();
    Node* parent = w.Eng->CreateNode("Scene");
    for (auto _ : state) {
        WordRegion* r = BuildSentence(parent);
        r->Init(0.f);
        benchmark::DoNotOptimize(r->LineList.size());
        state.PauseTiming();
        r->GetNode()->Destroy();
        w.Eng->Tick(0.f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutFortyWordSentence)->Unit(benchmark::kMicrosecond);

// The same sentence with its first blank a 7-letter word, so choosing it lays the wheel out too.
void BM_LayoutSentenceAndSevenLetterWheel(benchmark::State& state) {
    World w;
    auto board = FortyWords();
    board->AllWords[0] = "morning";
    DataManager::instance->CurrentBoard = board;
    Node* parent = w.Eng->CreateNode("Scene");
    Pan* pan = BuildWheel(parent);
    pan->Init(0.f);
    for (auto _ : state) {
        board->PanLetters.clear();
        WordRegion* r = BuildSentence(parent);
        r->Init(0.f);
        benchmark::DoNotOptimize(pan->GetShownLetters().size());
        state.PauseTiming();
        r->GetNode()->Destroy();
        w.Eng->Tick(0.f);
        state.ResumeTiming();
    }
    state.counters["wheel_letters"] = double(pan->GetShownLetters().size());
}
BENCHMARK(BM_LayoutSentenceAndSevenLetterWheel)->Unit(benchmark::kMicrosecond);

void BM_CheckRightWordWithSave(benchmark::State& state) {
    World w;
    DataManager& dm = *DataManager::instance;
    dm.SetCurrentLevel(12);
    dm.CreateBoard();  // a real level, held in the saved dictionary that every save writes
    auto board = dm.CurrentBoard;
    const std::string sWord = ToUpperLetters(board->AllWords[0]);
    Node* parent = w.Eng->CreateNode("Scene");
    WordRegion* r = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        if (r) r->GetNode()->Destroy();
        w.Eng->Tick(0.f);
        board->FoundedWords.clear();
        r = BuildSentence(parent);
        r->Init(0.f);
        state.ResumeTiming();
        r->CheckWord(sWord);
        benchmark::DoNotOptimize(board->FoundedWords.size());
    }
}
BENCHMARK(BM_CheckRightWordWithSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
