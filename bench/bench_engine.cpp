// Engine frame cost: a 600-node scene with 150 running tweens and 50 pending delayed
// calls, ticked headless. Also counts heap allocations in a steady frame (must be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/backends/headless/HeadlessBackend.h"

// Counting allocator: frees with free() what it took with malloc().
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_nAllocs{0};
// Replaces the global operator new, and the default array form calls it too, so both are counted.
// A size of 0 asks for 1 byte, since malloc(0) may return null and would look like a failure.
// Relaxed order is enough for a plain tally.
void* operator new(std::size_t n) {
    g_nAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace ink;

// A minimal Update, so its cost is mostly the engine's call; 17 nodes carry one.
struct Idle : Behaviour {
    float m_fPhase = 0;
    void Update(float dt) override { m_fPhase += dt; }
};

// The 20 groups of 1 + 29 nodes already make 600. Tweens come 8 to a group and stop at 150 in the
// 19th; delayed calls come 3 to a group and stop at 50 in the 17th. The two loops at the end only
// top up if those numbers change.
void BuildScene(Engine& e) {
    int made = 0, tweens = 0, timers = 0;
    for (int g = 0; g < 20; ++g) {
        Node* group = e.CreateNode("Group" + std::to_string(g));
        group->Position = {float(g % 4) * 150 - 225, float(g / 4) * 200 - 400};
        ++made;
        for (int i = 0; i < 29; ++i, ++made) {
            Node* n = group->AddChild("Item" + std::to_string(i));
            n->Size = {60, 60};
            n->Position = {float(i % 5) * 20, float(i / 5) * 20};
            if (i % 3 == 0) n->SetText("W" + std::to_string(i));
            else n->SetImage(i % 2 ? "circle" : "rbox:12");
            if (i % 2 == 0) n->Button.emplace();
            if (tweens < 150 && i % 4 == 0) {
                // Endless loops keep the tween count steady for the whole run.
                Tw::LocalMoveX(n, 200, 2.f).SetLoops(-1, LoopType::Yoyo);
                ++tweens;
            }
            if (timers < 50 && i == 1) {
                auto* b = n->AddBehaviour<Idle>();
                for (int k = 0; k < 3 && timers < 50; ++k, ++timers) b->Invoke(1000.f + k, [] {});
            }
        }
    }
    while (made++ < 600) e.CreateNode("Filler")->SetImage("star");
    while (tweens < 150) {
        Node* n = e.CreateNode("Extra");
        Tw::ScaleTo(n, 2.f, 1.f).SetLoops(-1, LoopType::Yoyo);
        ++tweens;
    }
}
}  // namespace

static void BM_EngineTick600(benchmark::State& state) {
    Engine e(std::make_unique<HeadlessBackend>());
    BuildScene(e);
    for (int i = 0; i < 10; ++i) e.Tick(1.f / 60);  // warm caches and scratch buffers
    long before = g_nAllocs.load();
    for (auto _ : state) e.Tick(1.f / 60);
    // Read before the counters are filled in, because adding those allocates.
    long allocs = g_nAllocs.load() - before;
    state.counters["nodes"] = double(e.NodeCount());
    state.counters["tweens"] = double(e.TweenCount());
    state.counters["timers"] = double(e.TimerCount());
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_EngineTick600)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// No tick runs inside the loop, so the scene stands still and the time is that of building the
// list alone.
static void BM_DrawListBuild600(benchmark::State& state) {
    Engine e(std::make_unique<HeadlessBackend>());
    BuildScene(e);
    e.Tick(1.f / 60);
    for (auto _ : state) e.BuildDrawList();
    state.counters["items"] = double(e.GetDrawList().Items.size());
}
BENCHMARK(BM_DrawListBuild600)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
