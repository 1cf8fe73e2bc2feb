// A frame of the Play scene, headless, while the player drags a link across the wheel
// with the line drawn between the linked letters and the finger; as authored (0) and in
// high contrast (1), where each frame also finds the texts' plates and the buttons' rims.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "play/LinkLineController.h"
#include "play/Pan.h"
#include "play/PlayScene.h"
#include "play/SelectLetter.h"
#include "state/Accessibility.h"
#include "state/DataManager.h"

using namespace ink;

static void BM_PlayFrameDuringLink(benchmark::State& state) {
    bench::BenchWorld world;
    Engine& engine = *world.Eng;
    {
        DataManager& dm = *DataManager::instance;
        for (int n = 1; n <= 11; ++n) dm.SetGuideFinished(n);
        dm.SetCurrentLevel(44);  // three blanks, the first one HEART
        if (Accessibility::instance) Accessibility::instance->SetHighContrast(state.range(0) == 1);
        engine.RegisterScene("Play", [](Engine& e) { BuildPlayScene(e); });
        engine.LoadScene("Play");
        const float dt = 1.f / 60.f;
        for (int i = 0; i < 120; ++i) engine.Tick(dt);

        // Link three letters and keep the finger moving beyond the last one.
        const auto& letters = Pan::instance->GetShownLetters();
        Vec2 a = letters[0]->GetNode()->CanvasPosition();
        Vec2 b = letters[1]->GetNode()->CanvasPosition();
        Vec2 c = letters[2]->GetNode()->CanvasPosition();
        engine.PushPointer({PointerEvent::Kind::Down, a});
        engine.Tick(dt);
        engine.PushPointer({PointerEvent::Kind::Move, b});
        engine.Tick(dt);
        engine.PushPointer({PointerEvent::Kind::Move, c});
        engine.Tick(dt);
        if (LinkLineController::instance->GetLinkedLetterCount() < 2) {
            state.SkipWithError("the link did not take");
            return;
        }
        int k = 0;
        for (auto _ : state) {
            // The free end wanders around the wheel's middle, never releasing.
            Vec2 p = Vec2::Lerp(c, Vec2{0, -330}, (k++ % 30) / 30.f);
            engine.PushPointer({PointerEvent::Kind::Move, p});
            engine.Tick(dt);
        }
        state.counters["draw_items"] = static_cast<double>(engine.GetDrawList().Items.size());
        state.counters["linked"] = LinkLineController::instance->GetLinkedLetterCount();
    }
}
BENCHMARK(BM_PlayFrameDuringLink)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
