// The quiz scene headless: a frame while the monster walks to a sweet (moving
// characters, rigs posing every part, the time bar running), and the start of a run
// from the mode dialog's press to the first question shown.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "frontend/HomeScene.h"
#include "quiz/BtSugar.h"
#include "quiz/ChooseContainer.h"
#include "quiz/QuizController.h"
#include "quiz/QuizScene.h"
#include "quiz/QuizSentence.h"
#include "state/DataManager.h"
#include "ui/QuizModeDialog.h"
#include "ui/Widgets.h"

using namespace ink;

namespace {
constexpr float kDt = 1.f / 60.f;

void PrepareMentality(Engine& engine, int nForm) {
    DataManager& dm = *DataManager::instance;
    dm.SetQuizModeEnable(QuizType::Grammar);
    dm.SetQuizModeEnable(QuizType::Mentality);
    dm.SetMentalityMode(nForm == 0 ? 1 : 0);  // the mode dialog flips it
    engine.RegisterScene(kQuizSceneName, [](Engine& e) { BuildQuizScene(e); });
}
}  // namespace

static void BM_QuizFrameDuringMonsterWalk(benchmark::State& state) {
    bench::BenchWorld world;
    Engine& engine = *world.Eng;
    PrepareMentality(engine, 1);
    DataManager& dm = *DataManager::instance;
    dm.SetMentalityMode(1);
    dm.CurrentQuizType = QuizType::Mentality;
    dm.CreateQuizItem();
    engine.LoadScene(kQuizSceneName);
    for (int i = 0; i < 30; ++i) engine.Tick(kDt);
    // Answer until the right sweet hangs away from the monster, then pick it.
    ChooseContainer& choose = *ChooseContainer::instance;
    for (int k = 0; k < 40; ++k) {
        int nCount = 0, nIndex = 0;
        choose.SugarBtArray[0]->GetSelfPos(nCount, nIndex);
        if (nIndex == 3) break;
        const int nQuestion = QuizController::instance->QuestionSerial();
        choose.SugarBtArray[0]->OnClickBtSugar();
        for (int f = 0; f < 600 && QuizController::instance->QuestionSerial() == nQuestion; ++f) engine.Tick(kDt);
    }
    Node* monster = choose.MonsterAnim;
    const Vec2 home = monster->Position;
    int nFrames = 0;
    for (auto _ : state) {
        // Each walk lasts 1 s (60 frames); a fresh pick starts the next one.
        if (nFrames % 60 == 0) {
            state.PauseTiming();
            Tw::KillAll(monster);
            monster->Position = home;
            monster->Scale = {1, 1};
            choose.SetAllSugarBtEnable(true);
            QuizController::instance->m_bHasResult = false;
            choose.SugarBtArray[0]->MoveMonster();
            state.ResumeTiming();
        }
        engine.Tick(kDt);
        ++nFrames;
    }
    state.counters["draw_items"] = static_cast<double>(engine.GetDrawList().Items.size());
    state.counters["nodes"] = static_cast<double>(engine.NodeCount());
}
BENCHMARK(BM_QuizFrameDuringMonsterWalk)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// From the press on a kind in the mode dialog to the first question on screen: the
// scene load at the end of the frame, the scene's first frame (controller start,
// question and answers laid out) and its draw list.
static void BM_QuizStartToFirstQuestion(benchmark::State& state) {
    bench::BenchWorld world;
    Engine& engine = *world.Eng;
    const int nForm = static_cast<int>(state.range(0));
    PrepareMentality(engine, nForm);
    engine.RegisterScene(kHomeSceneName, [](Engine& e) {
        Node* root = e.CreateNode("HomeStandIn");
        BuildQuizModeDialog(root);
    });
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadScene(kHomeSceneName);
        engine.Tick(kDt);
        DataManager::instance->SetMentalityMode(nForm == 0 ? 1 : 0);
        QuizModeDialog* mode = engine.FindNode("m_dialogQuizMode")->GetBehaviour<QuizModeDialog>();
        mode->Show();
        state.ResumeTiming();
        mode->OnClickBtQuiz(nForm < 2 ? 2 : 1);
        engine.Tick(kDt);  // the load
        engine.Tick(kDt);  // the first question laid out and drawn
        if (!QuizSentence::instance || QuizSentence::instance->TextSentence->Text->Content.empty()) {
            state.SkipWithError("no question shown");
            break;
        }
    }
}
// 0 moles, 1 monster, 2 grammar.
BENCHMARK(BM_QuizStartToFirstQuestion)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
