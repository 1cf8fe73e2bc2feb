#pragma once
// The question of the quiz: its text in a frame, the time bar with the heart beside it,
// the result shown after an answer and the broken heart of every heart lost.
#include <array>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"
#include "quiz/QuizPicture.h"

namespace ink {

class QuizSentence : public Behaviour {
public:
    static QuizSentence* instance;

    static constexpr float kTime = 10.f;        // seconds per question after the first
    static constexpr float kResultDelay = 1.5f;  // from a wrong answer to the heart lost
    static constexpr float kFirstDrain = 0.5f;
    static constexpr float kMentalityHeart = 0.5f;  // from the broken heart to the heart lost
    static constexpr Vec2 kHeartHalfRest{0.f, -21.5f};
    static constexpr const char* kHeartAnimation = "xin";

    Node* TextSentence = nullptr;
    Node* CheckBg = nullptr;
    Node* ImgLoadingFill = nullptr;
    Node* ImgKuang = nullptr;
    std::array<QuizPicture, 3> KuangSpr;   // [0] wrong, [1] right, [2] neutral
    std::array<QuizPicture, 2> CheckBgSpr;  // [0] wrong, [1] right
    Node* LeftHeart = nullptr;
    Node* RightHeart = nullptr;
    Node* Yanhua = nullptr;
    Node* ParticleRight = nullptr;
    Node* ParticleWrong = nullptr;
    Node* HeartBorken = nullptr;
    TweenHandle m_tweenLoading;
    bool m_bFirst = true;
    int m_nTextSizeChanges = 0;  // the text size the question was fitted at
    int m_nHeartTrack = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update(float dt) override;

    void Init();
    void ShowResult(bool bRight);
    void FirstWrong();
    void HeartBroken(bool bNext = true);
    void PauseLoading();
    void ResumeLoading();

    /// The question text, fitted to the card: smaller type for long questions.
    void FitQuestion();

private:
    TweenHandle m_seqHeart;
};

}  // namespace ink
