/*
 * Runs one mole from set-up to the outcome of a hit. ChooseContainer hands it an answer through
 * InitMouse and raises it with MouseUp; a tap then goes to OnClickBtMouse, which locks the moles,
 * shows the result and reports it to QuizController. Delayed steps lower the moles and ask for the
 * next question, or pass a miss on to QuizSentence.
 */
#include "quiz/BtMouse.h"

#include "platform/Engine.h"
#include "quiz/ChooseContainer.h"
#include "quiz/QuizController.h"
#include "quiz/QuizSentence.h"
#include "quiz/QuizText.h"

namespace ink {

namespace {
TweenHandle TrackMouse(TweenHandle t) { return QuizController::instance ? QuizController::instance->Track(t) : t; }
}

void BtMouse::InitMouse(const std::string& sWord) {
    if (m_canvas) m_canvas->SortingOrder = 1;
    m_sWord = sWord;
    SetEnable(true);
    NormalSpr.ApplyTo(ImgMouse);
    if (ImgCheck) ImgCheck->SetActive(false);
    if (TextWord) {
        TextWord->SetText(sWord);
        QuizText::Fit(TextWord, TextWord->Size.x, TextWord->Size.y, 36.f, 20.f);
    }
    if (Mouse && Mouse->Skeleton) {
        Mouse->Skeleton->Tracks.clear();
        Mouse->Skeleton->SetAnimation(0, "daiji", true);
    }
}

// The 160 of kMidHole cancels the -160 that InitMouseMode gives the left column, so the hole ends
// up at x 0. Passing false undoes the shift left by an earlier question.
void BtMouse::SetMouseMide(bool bMide) {
    // The lone mole of the second row of three stands in the middle.
    if (ImgHole) ImgHole->Position = bMide ? kMidHole : Vec2{0, 0};
}

void BtMouse::MouseUp() {
    if (!Mouse) return;
    // Killing the earlier tween keeps a rise and a fall from driving the same scale at once.
    m_tweenUp.Kill();
    m_tweenUp = TrackMouse(Tw::ScaleTo(Mouse, Vec2{1.f, 1.f}, kUpDown).SetEase(Ease::OutBack));
}

void BtMouse::MouseDown() {
    if (!Mouse) return;
    m_tweenUp.Kill();
    m_tweenUp = TrackMouse(Tw::ScaleTo(Mouse, Vec2{1.f, 0.f}, kUpDown).SetEase(Ease::InQuad));
}

void BtMouse::SetEnable(bool bEnable) {
    if (Bt && Bt->Button) Bt->Button->Interactable = bEnable;
}

void BtMouse::OnClickBtMouse() {
    QuizController* ctl = QuizController::instance;
    ChooseContainer* choose = ChooseContainer::instance;
    if (!ctl || ctl->m_bHasResult) return;
    if (choose) choose->SetAllMouseBtEnable(false);
    if (m_canvas) m_canvas->SortingOrder = 2;
    // Id 0 marks the right answer, wherever the shuffle has put this mole on screen.
    const bool bRight = Id == 0;
    (bRight ? RightSpr : WrongSpr).ApplyTo(ImgMouse);
    if (ImgCheck) {
        (bRight ? RightCheck : WrongCheck).ApplyTo(ImgCheck);
        ImgCheck->SetActive(true);
        ImgCheck->Scale = {0.2f, 0.2f};
        TrackMouse(Tw::ScaleTo(ImgCheck, 1.f, 0.25f).SetEase(Ease::OutBack));
    }
    if (Mouse && Mouse->Skeleton) Mouse->Skeleton->SetAnimation(0, bRight ? "dayun" : "daku", false);
    if (bRight) {
        ctl->WhenRight();
        if (QuizSentence::instance) QuizSentence::instance->m_bFirst = false;
        // The moles start down at 1.6 s and need kUpDown, 0.2 s, so they are gone at 1.8 s, just
        // as the next question is asked for. Keep the three times in step.
        ctl->After(*this, kRightDown, [this] { HitEnd(); });
        ctl->After(*this, kRightNext, [] {
            if (QuizController::instance) QuizController::instance->NextLevel();
        });
    } else {
        ctl->WhenWrong();
        // m_bFirst is read when the delay ends, not at the tap.
        ctl->After(*this, kWrongHeart, [] {
            QuizSentence* s = QuizSentence::instance;
            if (!s) return;
            if (s->m_bFirst) s->FirstWrong();
            else s->HeartBroken(true);
        });
    }
}

void BtMouse::HitEnd() {
    if (ChooseContainer::instance) ChooseContainer::instance->AllMouseDown();
}

}  // namespace ink
