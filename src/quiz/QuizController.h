#pragma once
// The controller of the "Quiz" scene: presents the questions of one run, keeps its
// hearts and score, reacts to right and wrong answers and leaves the scene. It also
// keeps the run's own clock: every delayed step, tween and character of the run goes
// through it, so the pause dialog can hold the whole run still and let it go on.
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class QuizPauseDialog;
class QuizFailDialog;
class QuizAccountDialog;
class RewardDialog;
class QuizWaitDialog;
class NetworkDialog;

class QuizController : public Behaviour {
public:
    static QuizController* instance;

    static constexpr int kPower = 3;       // hearts at start and after a continue
    static constexpr int kRightScore = 10;  // points per right answer
    static constexpr float kMouseNextDelay = 0.2f;

    Node* ImgBg = nullptr;
    QuizPauseDialog* m_dialogPause = nullptr;
    QuizFailDialog* m_dialogFail = nullptr;
    QuizAccountDialog* m_dialogAccount = nullptr;
    RewardDialog* m_dialogReward = nullptr;
    QuizWaitDialog* m_dialogQuizWait = nullptr;
    NetworkDialog* m_dialogNetwork = nullptr;
    std::string m_sprMouse;    // background of the mole form
    std::string m_sprMonster;  // background of the monster form
    bool m_bHasResult = false;
    int m_nPower = kPower;
    int m_nScore = 0;

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    void InitBg();
    void ResetPower();
    void NextLevel();
    void WhenRight();
    void WhenWrong();
    /// Read aloud when the time bar runs out.
    void SayTimeUp();
    /// A question as it is read aloud: its blank as a word, then each answer with its number.
    static std::string SpokenQuestion(const std::string& sQuestion, const std::vector<std::string>& listAnswers);
    void ConsumePower();
    void ConsumeLater();
    void GotoLoadingScene();
    void RestartQuiz();
    int GetScore() const { return m_nScore; }

    /// Counts the questions shown in this scene; a delayed step of one question checks it
    /// so that it never acts on the next one.
    int QuestionSerial() const { return m_nQuestion; }

    // ---- The run's clock.
    /// Calls fn once after fSeconds of run time (time stands still while the run is
    /// paused), unless owner's node is destroyed or deactivated first.
    void After(Behaviour& owner, float fSeconds, std::function<void()> fn);
    /// A tween or sequence of the run: held while paused.
    TweenHandle Track(TweenHandle t);
    /// A character whose animation holds while paused.
    void TrackCharacter(Node* n);
    void PauseRun();
    void ResumeRun();
    bool IsRunPaused() const { return m_bPaused; }
    double RunTime() const { return m_dRunTime; }
    size_t PendingSteps() const { return m_listSteps.size(); }

private:
    struct Step {
        double Due;
        uint64_t Seq;
        NodeRef Owner;
        std::function<void()> Fn;
    };
    void RunDueSteps();

    int m_nQuestion = 0;
    int m_nPowerTakenAt = -1;  // the question whose heart was taken
    bool m_bPaused = false;
    double m_dRunTime = 0;
    uint64_t m_nStepSeq = 0;
    std::vector<Step> m_listSteps;
    std::vector<TweenHandle> m_listTweens;
    std::vector<std::pair<NodeRef, float>> m_listCharacters;  // and their time scale while paused
};

}  // namespace ink
