/*
 * Drives a quiz run from question to question. Start sets the background and fills the hearts,
 * which brings up the first question; from then on NextLevel loads each question into the sentence
 * and the answer container, and ConsumePower decides between another question and the fail dialog.
 * Delayed work is queued with After and run from Update on a clock that stops while the run is
 * paused, and tracked tweens and characters stop with it. OnDestroy drops whatever is still
 * queued.
 */
#include "quiz/QuizController.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "frontend/HomeScene.h"
#include "platform/Engine.h"
#include "quiz/ChooseContainer.h"
#include "quiz/QuizFailDialog.h"
#include "quiz/QuizHead.h"
#include "quiz/QuizScene.h"
#include "quiz/QuizSentence.h"
#include "content/TextIds.h"
#include "services/SdkManager.h"
#include "state/Accessibility.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/NetworkDialog.h"

namespace ink {

QuizController* QuizController::instance = nullptr;

namespace {
constexpr double kStepEps = 1e-6;  // the engine's own tolerance for due times

// Gives an empty string without a LanguageManager, so speech loses the word but nothing fails.
std::string Word(int nId) { return LanguageManager::instance ? LanguageManager::instance->GetTextById(nId) : std::string(); }

void Say(const std::string& sText, const Node* pOwner) {
    if (Accessibility* a = Accessibility::instance) a->Say(sText, pOwner);
}
}  // namespace

// A whole run of underscores becomes one word followed by a comma: "I ___ here" is read as "I ",
// the blank word, "," and " here". Two separate runs give two blank words. Answers are numbered
// from 1 in the order passed in, so the caller must pass them in screen order for the numbers to
// match the buttons.
std::string QuizController::SpokenQuestion(const std::string& sQuestion, const std::vector<std::string>& listAnswers) {
    // The question's blank is said as a word; its length is not, as the screen shows none.
    std::string s;
    for (size_t i = 0; i < sQuestion.size();) {
        if (sQuestion[i] != '_') {
            s += sQuestion[i++];
            continue;
        }
        while (i < sQuestion.size() && sQuestion[i] == '_') ++i;
        s += Word(TextId::SpokenBlank) + ",";
    }
    const std::string sAnswer = Word(TextId::SpokenAnswer);
    for (size_t k = 0; k < listAnswers.size(); ++k) s += " " + sAnswer + " " + std::to_string(k + 1) + ", " + listAnswers[k] + ".";
    return s;
}

void QuizController::Awake() {
    instance = this;
    if (DataManager::instance)
        DataManager::instance->ShowNetworkDialogHook = [this] {
            if (m_dialogNetwork) m_dialogNetwork->ShowPanelEvent();
        };
}

void QuizController::OnDestroy() {
    if (instance == this) instance = nullptr;
    // The hook captures this, so it must not outlive the controller.
    if (DataManager::instance) DataManager::instance->ShowNetworkDialogHook = nullptr;
    // The steps' functions point into the scene that is going away with this node.
    m_listSteps.clear();
}

void QuizController::Start() {
    DataManager* dm = DataManager::instance;
    if (!dm) {
        // Stops before InitBg and ResetPower, which use DataManager without checking it.
        spdlog::error("quiz: no player state; the quiz needs the start scene first");
        return;
    }
    if (dm->CanPlayBanner()) dm->ShowBanner();
    InitBg();
    ResetPower();
}

void QuizController::Update(float dt) {
    if (m_bPaused) return;
    m_dRunTime += dt;
    RunDueSteps();
}

// The picture already set stays when the quiz type is neither of these, or when the level or its
// chapter's background is not found.
void QuizController::InitBg() {
    DataManager& dm = *DataManager::instance;
    if (!ImgBg) return;
    if (dm.CurrentQuizType == QuizType::Mentality) {
        ImgBg->SetImage(dm.MentalityMode() != 0 ? m_sprMonster : m_sprMouse);
    } else if (dm.CurrentQuizType == QuizType::Grammar) {
        if (const LevelItem* level = dm.GetLevelData(dm.CurrentLevel()))
            if (auto bg = dm.GetThemeBg(level->chapter)) ImgBg->SetImage(*bg);
    }
}

// Also moves on to a new question. The score is left as it is, so refilling the hearts in the
// middle of a run keeps the points.
void QuizController::ResetPower() {
    m_nPower = kPower;
    if (QuizHead::instance) QuizHead::instance->SetCurrentPower(m_nPower);
    NextLevel();
}

void QuizController::NextLevel() {
    m_bHasResult = false;
    // Raised before anything else is set up: it gives the new question its own serial for delayed
    // steps to compare, and lets ConsumePower take a heart again.
    ++m_nQuestion;
    DataManager& dm = *DataManager::instance;
    dm.NextQuiz();
    dm.CreateQuizItem();
    if (!dm.CurrentQuizItem) spdlog::error("quiz: no question numbered {} in this quiz", dm.GetCurrentQuizLevel());
    if (QuizSentence::instance) QuizSentence::instance->Init();
    if (ChooseContainer::instance) ChooseContainer::instance->Init();
    // Comes after the container's Init, because AnswersOnScreen depends on the order drawn there
    // for this question.
    if (dm.CurrentQuizItem && ChooseContainer::instance)
        Say(SpokenQuestion(dm.CurrentQuizItem->question, ChooseContainer::instance->AnswersOnScreen()), GetNode());
}

// Only records and shows the result; moving on to the next question is left to the caller.
// m_bHasResult stays set until NextLevel clears it.
void QuizController::WhenRight() {
    m_bHasResult = true;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::QuizRight);
    SdkManager::instance().LogEvent("quiz:open:right");
    m_nScore += kRightScore;
    if (QuizHead::instance) QuizHead::instance->SetCurrentScore(m_nScore);
    if (QuizSentence::instance) QuizSentence::instance->ShowResult(true);
    Say(Word(TextId::SpokenRight), GetNode());
}

// Takes no heart by itself; that is a separate call to ConsumePower.
void QuizController::WhenWrong() {
    m_bHasResult = true;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::QuizWrong);
    SdkManager::instance().LogEvent("quiz:open:wrong");
    if (QuizSentence::instance) QuizSentence::instance->ShowResult(false);
    Say(Word(TextId::SpokenWrong), GetNode());
}

void QuizController::SayTimeUp() { Say(Word(TextId::SpokenTimeUp), GetNode()); }

void QuizController::ConsumePower() {
    // A wrong answer and the end of the time bar may both ask for the heart of one
    // question; it is taken once.
    if (m_nPowerTakenAt == m_nQuestion) return;
    // Marked before ConsumeLater, which may call NextLevel and raise m_nQuestion. Marked
    // afterwards, question 5 would count as paid for by the mistake in question 4, and its own
    // heart would never be taken.
    m_nPowerTakenAt = m_nQuestion;
    m_nPower -= 1;
    if (QuizHead::instance) QuizHead::instance->SetCurrentPower(m_nPower);
    ConsumeLater();
}

void QuizController::ConsumeLater() {
    ChooseContainer* choose = ChooseContainer::instance;
    // From three hearts, the third loss brings the count to 0 and ends here instead of at another
    // question.
    if (m_nPower <= 0) {
        if (choose) choose->AllMouseDown();
        if (m_dialogFail) m_dialogFail->Show();
        return;
    }
    DataManager& dm = *DataManager::instance;
    switch (dm.CurrentQuizType) {
    case QuizType::Grammar:
        NextLevel();
        break;
    case QuizType::Mentality:
        if (dm.MentalityMode() == 0) {
            if (choose) choose->AllMouseDown();
            // Leaves the moles 0.2 s of run time to go down before the next question reuses them;
            // a pause in between holds the change back.
            After(*this, kMouseNextDelay, [this] { NextLevel(); });
        } else {
            NextLevel();
        }
        break;
    default:
        break;
    }
}

void QuizController::GotoLoadingScene() {
    if (AudioManager::instance) AudioManager::instance->PlayBackgroundMusic(false);
    Engine::Get().LoadScene(kHomeSceneName);
}

// Loads the scene afresh instead of resetting fields, so score, hearts and question count start
// from their defaults.
void QuizController::RestartQuiz() { Engine::Get().LoadScene(kQuizSceneName); }

// ---- The run's clock -------------------------------------------------------------

void QuizController::After(Behaviour& owner, float fSeconds, std::function<void()> fn) {
    // A negative delay counts as zero. At run time 5.0 a delay of 0.2 is due at 5.2. The owner is
    // kept as a reference that can be found empty later, not as a bare pointer.
    m_listSteps.push_back(Step{m_dRunTime + std::max(0.f, fSeconds), ++m_nStepSeq, owner.GetNode()->Ref(), std::move(fn)});
}

void QuizController::RunDueSteps() {
    // Due steps run by due time, then in the order they were asked for; a step may add
    // steps, which wait for the next frame unless they are due already.
    for (;;) {
        // Searched again on every pass, since the step just run may have added others. Seq breaks
        // ties, so steps with equal due times keep the order of their After calls.
        auto it = std::min_element(m_listSteps.begin(), m_listSteps.end(), [](const Step& a, const Step& b) {
            return a.Due != b.Due ? a.Due < b.Due : a.Seq < b.Seq;
        });
        // The pause is tested here too, because a step may itself pause the run; the remaining
        // steps then stay queued.
        if (it == m_listSteps.end() || it->Due > m_dRunTime + kStepEps || m_bPaused) return;
        // Taken out of the list before it is called: the function may call After, and a growing
        // vector would invalidate the iterator.
        Step step = std::move(*it);
        m_listSteps.erase(it);
        Node* owner = step.Owner.Get();
        // A step whose owner is gone or inactive at its due time is dropped, not put off until the
        // owner is active again.
        if (owner && owner->ActiveInHierarchy() && step.Fn) step.Fn();
        // Compares the static instance, which OnDestroy clears, so no member is touched after the
        // controller has gone.
        if (instance != this) return;  // the step left the scene
    }
}

TweenHandle QuizController::Track(TweenHandle t) {
    // Finished tweens are dropped as new ones come, so the list stays short.
    std::erase_if(m_listTweens, [](const TweenHandle& h) { return !h.IsAlive(); });
    m_listTweens.push_back(t);
    // A tween started during a pause would otherwise run on while everything else stands still.
    if (m_bPaused) t.Pause();
    return t;
}

void QuizController::TrackCharacter(Node* n) {
    if (n && n->Skeleton) m_listCharacters.emplace_back(n->Ref(), n->Skeleton->TimeScale);
}

void QuizController::PauseRun() {
    // A second pause must not get through: it would save the time scale 0 set by the first one,
    // and ResumeRun would then leave the characters frozen.
    if (m_bPaused) return;
    m_bPaused = true;
    for (TweenHandle& t : m_listTweens)
        if (t.IsAlive()) t.Pause();
    for (auto& [ref, fScale] : m_listCharacters)
        if (Node* n = ref.Get(); n && n->Skeleton) {
            // Saved at each pause, as the scale may have changed since TrackCharacter stored it.
            fScale = n->Skeleton->TimeScale;
            n->Skeleton->TimeScale = 0.f;
        }
}

void QuizController::ResumeRun() {
    if (!m_bPaused) return;
    m_bPaused = false;
    for (TweenHandle& t : m_listTweens)
        if (t.IsAlive()) t.Resume();
    for (auto& [ref, fScale] : m_listCharacters)
        if (Node* n = ref.Get(); n && n->Skeleton) n->Skeleton->TimeScale = fScale;
}

}  // namespace ink
