/*
 * Runs one question's display: the text, the clock, the verdict and the breaking heart. Init
 * resets everything for a new question and starts the clock, which ends either in ShowResult, when
 * an answer comes, or in HeartBroken, when time runs out. The heart itself is taken by the
 * controller's ConsumePower, called from delayed steps. Those steps remember the question's serial
 * number and leave the heart alone if the quiz has moved on.
 */
#include "quiz/QuizSentence.h"

#include <algorithm>

#include "platform/Engine.h"
#include "quiz/ChooseContainer.h"
#include "quiz/QuizController.h"
#include "quiz/QuizText.h"
#include "state/Accessibility.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"

namespace ink {

QuizSentence* QuizSentence::instance = nullptr;

namespace {
QuizType CurrentType() { return DataManager::instance ? DataManager::instance->CurrentQuizType : QuizType::None; }

// Hands the tween to the controller when there is one, else returns it as it is, so callers can
// use the result either way.
TweenHandle TrackSentence(TweenHandle t) { return QuizController::instance ? QuizController::instance->Track(t) : t; }

// The player chose a quiz without a clock: no time bar and no time-out.
bool Untimed() { return Accessibility::instance && Accessibility::instance->UntimedQuiz(); }
}  // namespace

void QuizSentence::Awake() { instance = this; }

void QuizSentence::OnDestroy() {
    // Clears the pointer only if it is still this object; a newer sentence that has already
    // registered stays in place.
    if (instance == this) instance = nullptr;
}

void QuizSentence::Update(float) {
    // A text size chosen while the quiz is open applies to the question on screen.
    if (m_nTextSizeChanges != Accessibility::TextSizeChanges()) FitQuestion();
}

void QuizSentence::Start() {
    if (HeartBorken && HeartBorken->Skeleton) {
        NodeRef heart = HeartBorken->Ref();
        // The callback keeps a node reference rather than a pointer, so it does nothing once the
        // heart is gone. The played heart is hidden by zero alpha, and HeartBroken turns it white
        // again.
        HeartBorken->Skeleton->OnComplete = [heart](int, const std::string&) {
            if (Node* n = heart.Get()) n->Skeleton->Tint = Color::White().WithAlpha(0.f);
        };
    }
}

void QuizSentence::FitQuestion() {
    // Recorded before the early return, or Update would call this every frame while there is no
    // text.
    m_nTextSizeChanges = Accessibility::TextSizeChanges();
    if (!TextSentence || !TextSentence->Text) return;
    // Larger text asks for a larger start; the fit still keeps it inside its box.
    const float fScale = Accessibility::instance ? Accessibility::instance->TextScale() : 1.f;
    // A text scale of 1.5 raises the starting size from 46 to 69; the lower limit stays 28.
    QuizText::Fit(TextSentence, TextSentence->Size.x, TextSentence->Size.y, 46.f * fScale, 28.f);
}

void QuizSentence::Init() {
    const QuizItem* item = DataManager::instance ? DataManager::instance->CurrentQuizItem : nullptr;
    if (TextSentence) {
        TextSentence->SetText(item ? item->question : std::string());
        FitQuestion();
    }
    if (CheckBg) CheckBg->SetActive(false);
    KuangSpr[2].ApplyTo(ImgKuang);
    if (ImgLoadingFill && ImgLoadingFill->Image) ImgLoadingFill->Image->Fill = 1.f;
    for (Node* half : {LeftHeart, RightHeart}) {
        if (!half) continue;
        half->Position = kHeartHalfRest;
        half->Rotation = 0;
    }
    m_seqHeart.Kill();
    // The previous clock has to go before the new question runs, or its time-out would break a
    // heart for a question already answered.
    m_tweenLoading.Kill();
    if (Node* bar = ImgLoadingFill ? ImgLoadingFill->Parent() : nullptr) bar->SetActive(!Untimed());
    // The first question shows a full bar that does not move. In this class m_bFirst falls only
    // with a Grammar answer.
    if (!m_bFirst && ImgLoadingFill && !Untimed()) {
        // The fill drops evenly over kTime, so after 4 of the 10 seconds it stands at 0.6.
        m_tweenLoading = TrackSentence(Tw::Fill(ImgLoadingFill, 0.f, kTime).SetEase(Ease::Linear).OnComplete([this] {
            if (QuizController::instance) QuizController::instance->SayTimeUp();
            HeartBroken(true);
        }));
    }
}

void QuizSentence::ShowResult(bool bRight) {
    KuangSpr[bRight ? 1 : 0].ApplyTo(ImgKuang);
    if (CheckBg) {
        CheckBg->SetActive(true);
        CheckBgSpr[bRight ? 1 : 0].ApplyTo(CheckBg);
    }
    // From here the time-out can no longer fire on top of the answer.
    m_tweenLoading.Kill();
    const bool bGrammar = CurrentType() == QuizType::Grammar;
    if (bRight) {
        if (ParticleRight && ParticleRight->Particles) ParticleRight->Particles->Play();
        if (bGrammar && Yanhua && Yanhua->Particles) Yanhua->Particles->Play();
    } else {
        if (ParticleWrong && ParticleWrong->Particles) ParticleWrong->Particles->Play();
        QuizController* ctl = QuizController::instance;
        if (ctl) {
            const int nQuestion = ctl->QuestionSerial();
            ctl->After(*this, kResultDelay, [this, bGrammar, nQuestion] {
                // The looping burst is stopped whatever question is on by then; only the heart
                // depends on the serial.
                if (ParticleWrong && ParticleWrong->Particles) ParticleWrong->Particles->Stop();
                QuizController* ctl = QuizController::instance;
                if (bGrammar && ctl && ctl->QuestionSerial() == nQuestion) ctl->ConsumePower();
            });
        }
        // For Mentality a wrong answer ends here with the particles; its heart is taken through
        // HeartBroken.
        if (bGrammar) {
            if (m_bFirst) FirstWrong();
            else HeartBroken(true);
        }
    }
    if (bGrammar) m_bFirst = false;
}

// The first question had no running clock, so its full bar is drained in kFirstDrain seconds
// before the heart breaks. Without a clock the bar is hidden and the heart breaks at once. Both
// pass false because ShowResult has already scheduled the loss of the heart.
void QuizSentence::FirstWrong() {
    m_tweenLoading.Kill();
    if (Untimed()) {
        m_bFirst = false;
        HeartBroken(false);
        return;
    }
    if (ImgLoadingFill) {
        m_tweenLoading = TrackSentence(Tw::Fill(ImgLoadingFill, 0.f, kFirstDrain).OnComplete([this] { HeartBroken(false); }));
    }
    m_bFirst = false;
}

// Locks all answers, plays the break and schedules the loss of the heart. bNext matters only for
// Grammar; Mentality takes the heart after kMentalityHeart either way.
void QuizSentence::HeartBroken(bool bNext) {
    if (ChooseContainer* choose = ChooseContainer::instance) {
        choose->SetAllGrammarBtEnable(false);
        choose->SetAllMouseBtEnable(false);
        choose->SetAllSugarBtEnable(false);
    }
    const QuizType type = CurrentType();
    if (type == QuizType::Grammar && HeartBorken && HeartBorken->Skeleton) {
        auto& sk = *HeartBorken->Skeleton;
        sk.Tint = Color::White();
        // One track per use keeps each break its own animation; the older ones are done.
        sk.Tracks.clear();
        sk.SetAnimation(m_nHeartTrack, kHeartAnimation, false);
        ++m_nHeartTrack;
    }
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::HeartBroken);
    m_seqHeart.Kill();
    if (LeftHeart && RightHeart) {
        m_seqHeart = Tw::Sequence(GetNode());
        // The halves tilt apart until 0.2 s, then drop from y = -21.5 to -70 by 0.5 s.
        m_seqHeart.Insert(0.f, Tw::RotateTo(LeftHeart, 20.f, 0.2f).SetEase(Ease::Linear))
            .Insert(0.f, Tw::RotateTo(RightHeart, -20.f, 0.2f).SetEase(Ease::Linear))
            .Insert(0.2f, Tw::LocalMoveY(LeftHeart, -70.f, 0.3f).SetEase(Ease::Linear))
            .Insert(0.2f, Tw::LocalMoveY(RightHeart, -70.f, 0.3f).SetEase(Ease::Linear));
        TrackSentence(m_seqHeart);
    }
    QuizController* ctl = QuizController::instance;
    if (!ctl) return;
    const int nQuestion = ctl->QuestionSerial();
    if (type == QuizType::Mentality) {
        ctl->After(*this, kMentalityHeart, [nQuestion] {
            QuizController* ctl = QuizController::instance;
            if (ctl && ctl->QuestionSerial() == nQuestion) ctl->ConsumePower();
        });
    }
    if (bNext && type == QuizType::Grammar) {
        ctl->After(*this, kResultDelay, [this, nQuestion] {
            QuizController* ctl = QuizController::instance;
            // The question may have moved on already (a wrong answer's own step took the
            // heart); then this step has nothing left to do, and the new timer stays.
            if (!ctl || ctl->QuestionSerial() != nQuestion) return;
            m_tweenLoading.Kill();
            if (!ctl->m_bHasResult) ctl->ConsumePower();
        });
    }
}

// Holds the clock only; the heart's sequence was handed to the controller by TrackSentence.
void QuizSentence::PauseLoading() { m_tweenLoading.Pause(); }

void QuizSentence::ResumeLoading() { m_tweenLoading.Resume(); }

}  // namespace ink
