/*
 * Runs the game-over panel: a timed entrance, a beating heart and the two ways out. Show puts the
 * texts back at rest, hides the pieces and queues their entrances on one sequence, which later
 * starts HeartBeat on a second handle and then unlocks the buttons. Both handles outlive Show, so
 * Hide kills them before switching the node off. After a rewarded video the controller resets the
 * power; declining opens the account dialog instead.
 */
#include "quiz/QuizFailDialog.h"

#include "quiz/QuizAccountDialog.h"
#include "quiz/QuizController.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
void SetEnable(Node* n, bool b) {
    if (n && n->Button) n->Button->Interactable = b;
}
}  // namespace

bool QuizFailDialog::IsShown() const { return GetNode()->ActiveInHierarchy(); }

void QuizFailDialog::Hide() {
    m_seqShow.Kill();
    m_seqHeart.Kill();
    GetNode()->SetActive(false);
}

void QuizFailDialog::SetButtonsEnable(bool bEnable) {
    SetEnable(BtWatch, bEnable);
    SetEnable(BtNo, bEnable);
}

// Shifts the text from where it is now, so the resting place has to be restored first; two calls
// in a row would sink it 60 units.
void QuizFailDialog::TextClear(Node* text) {
    if (!text) return;
    text->SetAlpha(0.f);
    text->Position.y -= 30.f;
}

// The target is worked out when the tween is queued, so TextClear must have run: a text resting at
// y 100 is cleared to 70 and rises to 70 + 30 = 100.
void QuizFailDialog::TextEnter(TweenHandle& seq, float fAt, Node* text) {
    if (!text) return;
    seq.Insert(fAt, Tw::Fade(text, 1.f, 0.4f).SetEase(Ease::OutQuart));
    seq.Insert(fAt, Tw::LocalMoveY(text, text->Position.y + 30.f, 0.4f).SetEase(Ease::OutQuart));
}

void QuizFailDialog::Show() {
    // Keys stay inside while it is on top; Escape presses BtNo.
    Ui::KeyScope(GetNode(), {"BtNo"});
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::QuizFail);
    GetNode()->SetActive(true);
    // The old tweens must stop before the positions are restored, or a running rise would move the
    // texts again.
    m_seqShow.Kill();
    m_seqHeart.Kill();
    // The texts rise from their authored places every time, however the last showing ended.
    if (!m_bHasRest) {
        // The first showing records the places before TextClear has shifted anything.
        m_bHasRest = true;
        if (GameOver) m_posGameOver = GameOver->Position;
        if (Continue) m_posContinue = Continue->Position;
        if (NoThanks) m_posNoThanks = NoThanks->Position;
    } else {
        if (GameOver) GameOver->Position = m_posGameOver;
        if (Continue) Continue->Position = m_posContinue;
        if (NoThanks) NoThanks->Position = m_posNoThanks;
    }
    m_seqShow = Tw::Sequence(GetNode());
    SetButtonsEnable(false);
    TextClear(NoThanks);
    TextClear(Continue);
    TextClear(GameOver);
    for (Node* n : {BtWatch, ImgHeart, ImgNum})
        if (n) n->Scale = {0, 0};
    TextEnter(m_seqShow, 0.f, GameOver);
    TextEnter(m_seqShow, 0.3f, Continue);
    if (ImgHeart) m_seqShow.Insert(0.3f, Tw::ScaleTo(ImgHeart, 1.f, 0.4f).SetEase(Ease::OutQuart));
    // Overshoots to 1.5 by 0.7 s; the tween back to 1 starts at that moment, so the two don't
    // compete for the scale.
    if (ImgNum) m_seqShow.Insert(0.3f, Tw::ScaleTo(ImgNum, 1.5f, 0.4f).SetEase(Ease::Linear));
    if (BtWatch) m_seqShow.Insert(0.6f, Tw::ScaleTo(BtWatch, 1.2f, 0.4f).SetEase(Ease::Linear));
    // The heart's growth ends at 0.3 + 0.4 = 0.7 s, just as the beat takes over its scale.
    m_seqShow.InsertCallback(0.7f, [this] { HeartBeat(); });
    if (ImgNum) m_seqShow.Insert(0.7f, Tw::ScaleTo(ImgNum, 1.f, 0.25f).SetEase(Ease::Linear));
    if (BtWatch) m_seqShow.Insert(1.0f, Tw::ScaleTo(BtWatch, 1.f, 0.15f).SetEase(Ease::Linear));
    TextEnter(m_seqShow, 1.1f, NoThanks);
    // The last text settles at 1.1 + 0.4 = 1.5 s, so the buttons wake 0.2 s later.
    m_seqShow.InsertCallback(kEnableAt, [this] { SetButtonsEnable(true); });
}

void QuizFailDialog::HeartBeat() {
    if (!ImgHeart) return;
    m_seqHeart.Kill();
    // One beat takes 0.7 s and repeats without end until the handle is killed.
    m_seqHeart = Tw::Sequence(ImgHeart);
    m_seqHeart.Append(Tw::ScaleTo(ImgHeart, 0.8f, 0.35f).SetEase(Ease::Linear))
        .Append(Tw::ScaleTo(ImgHeart, 1.f, 0.35f).SetEase(Ease::Linear))
        .SetLoops(-1);
}

void QuizFailDialog::OnClickBtWatch() {
    if (!DataManager::instance) return;
    NodeRef self = GetNode()->Ref();
    // The video owns the screen while it plays; a failed one leaves the panel as it is.
    DataManager::instance->ShowRewardVideo(
        VideoType::ResumeQuiz,
        [this, self] {
            // The panel can be destroyed during the video, so the reference is tested before any
            // member is touched.
            if (!self.Get()) return;
            SdkManager::instance().LogEvent("quiz:open:video_life");
            Hide();
            if (QuizController::instance) QuizController::instance->ResetPower();
        },
        {});
}

void QuizFailDialog::OnClickBtNo() {
    Hide();
    if (QuizController::instance && QuizController::instance->m_dialogAccount)
        QuizController::instance->m_dialogAccount->Show();
}

}  // namespace ink
