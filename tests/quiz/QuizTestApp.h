#pragma once
// The game with its quiz: home, level and quiz scenes through their real builders, and
// verbs to play a run by pointer (start it from the home button, hit an answer by its
// slot, read the hearts, the score and the time bar), with the house ads when a test
// needs a rewarded video.
#include <gtest/gtest.h>

#include <string>

#include "frontend/FrontTestApp.h"
#include "../services/SdkTestSupport.h"
#include "platform/clients/HouseAdClient.h"
#include "quiz/BtMouse.h"
#include "quiz/BtSugar.h"
#include "quiz/ChooseContainer.h"
#include "quiz/QuizAccountDialog.h"
#include "quiz/QuizController.h"
#include "quiz/QuizFailDialog.h"
#include "quiz/QuizHead.h"
#include "quiz/QuizPauseDialog.h"
#include "quiz/QuizScene.h"
#include "quiz/QuizSentence.h"
#include "ui/QuizModeDialog.h"
#include "ui/QuizRestartTime.h"
#include "ui/QuizWaitDialog.h"

namespace ink::test {

inline GameTestApp::Options ShippedQuizContent() { return GameTestApp::Options{}; }

class QuizApp : public FrontTestApp {
public:
    enum class Form { Grammar, Mole, Monster };

    explicit QuizApp(Options options = ShippedQuizContent()) : FrontTestApp(std::move(options)) {
        engine().RegisterScene(kQuizSceneName, [](Engine& e) { BuildQuizScene(e); });
        // The level tutorials stay out of the way of the quiz's own offers.
        for (int n = 1; n <= 11; ++n)
            if (n != 8 && n != 11) data().SetGuideFinished(n);
        data().ToGetDialyReward();  // today's gift is taken, so it does not cover the home screen
        data().SetQuizEnable();
        data().SetQuizModeEnable(QuizType::Grammar);
        data().SetQuizModeEnable(QuizType::Mentality);
    }

    /// The house ads, as in the game; videos take LoadSeconds to be ready.
    HouseAdClient* UseHouseAds() {
        const auto dir = DataDir() / "assets";
        WriteSdkConfig(dir, {{"KEY_AdService", "house"}});
        SdkManager::instance().SetEnvironment({DataDir(), dir, &clock(), &prefs(), false});
        SdkManager::instance().InitSdk();
        m_pAds = dynamic_cast<HouseAdClient*>(SdkManager::instance().AdClient());
        return m_pAds;
    }
    HouseAdClient* Ads() const { return m_pAds; }
    /// Plays the rewarded video now on screen to its end (bWatch) or closes it early.
    bool FinishVideo(bool bWatch) {
        if (!m_pAds || !m_pAds->IsShowing()) return false;
        if (bWatch) Advance(m_pAds->GetOptions().VideoSeconds + 0.1f);
        else Advance(0.5f);
        return Click(HouseAdClient::kVideoCloseName);
    }

    /// From the home screen: the quiz button, then the kind. The form of a Mentality run
    /// is chosen by the stored switch, which the mode dialog flips.
    void StartFromHome(Form form) {
        if (form != Form::Grammar) data().SetMentalityMode(form == Form::Mole ? 1 : 0);
        Enter(kHomeSceneName);
        Advance(1.2f);
        ASSERT_TRUE(Click("BtQuiz"));
        Advance(0.7f);
        ASSERT_TRUE(Click(form == Form::Grammar ? "BtGrammar" : "BtMentality"));
        Frame();
        ASSERT_EQ(Scene(), kQuizSceneName);
        Frame();
    }

    QuizController& Ctl() { return *QuizController::instance; }
    QuizSentence& Sentence() { return *QuizSentence::instance; }
    ChooseContainer& Choose() { return *ChooseContainer::instance; }
    int Hearts() { return Ctl().m_nPower; }
    int HeartsShown() {
        int n = 0;
        for (Node* h : QuizHead::instance->PowerArray) n += h->ActiveInHierarchy() ? 1 : 0;
        return n;
    }
    float Bar() { return Sentence().ImgLoadingFill->Image->Fill; }
    int Question() { return Ctl().QuestionSerial(); }
    int Coins() { return data().GetCurrencyCount(Currency::Gold); }
    std::string Text(const std::string& sNode) {
        Node* n = engine().FindNode(sNode);
        return n && n->Text ? n->Text->Content : "<none>";
    }
    bool Shown(const std::string& sNode) {
        Node* n = engine().FindNode(sNode);
        return n && n->ActiveInHierarchy();
    }

    /// Presses a node of one dialog by name (several dialogs have a "BtClose").
    bool ClickIn(Node* root, const std::string& sName) {
        Node* n = root ? root->Find(sName) : nullptr;
        if (!n || !n->ActiveInHierarchy()) return false;
        Tap(n->CanvasPosition());
        return true;
    }
    /// Whether the topmost pick at p belongs to root's subtree.
    bool PickIsUnder(Vec2 p, const Node* root) {
        for (const Node* n = engine().PickAt(p); n; n = n->Parent())
            if (n == root) return true;
        return false;
    }

    /// The node a player presses for answer slot i in the current form. A slot the form
    /// does not have (there are three sweets) throws, which the test reports, rather than
    /// reading past the list.
    Node* SlotButton(int i) {
        ChooseContainer& c = Choose();
        const size_t k = static_cast<size_t>(i);
        if (c.m_typeQuiz == QuizType::Grammar) return c.BtArray.at(k);
        if (data().MentalityMode() == 0) return c.MouseBtArray.at(k)->Bt;
        return c.SugarBtArray.at(k)->Bt;
    }
    /// Taps answer slot i where it is shown (slot 0 holds the right answer).
    void Answer(int i) { Tap(SlotButton(i)->CanvasPosition()); }
    void AnswerRight() { Answer(0); }
    void AnswerWrong() { Answer(1); }
    /// Runs until the next question is shown; false when none came within fSeconds.
    bool WaitNextQuestion(float fSeconds = 6.f) {
        const int n = Question();
        return RunUntil([&] { return !QuizController::instance || Question() != n; }, fSeconds);
    }

private:
    HouseAdClient* m_pAds = nullptr;
};

}  // namespace ink::test
