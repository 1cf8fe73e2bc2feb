/*
 * Shows the run's score, hearts and pause state on the top bar. Awake publishes the bar through a
 * static pointer, by which the pause dialog reaches it; Start fills in the saved best score and a
 * zero.
 */
#include "quiz/QuizHead.h"

#include <string>

#include "platform/Engine.h"
#include "quiz/QuizController.h"
#include "quiz/QuizPauseDialog.h"
#include "state/DataManager.h"

namespace ink {

QuizHead* QuizHead::instance = nullptr;

void QuizHead::Awake() { instance = this; }

void QuizHead::OnDestroy() {
    // A bar that has since taken over the pointer keeps it.
    if (instance == this) instance = nullptr;
}

void QuizHead::Start() {
    if (TextBest && DataManager::instance) TextBest->SetText(std::to_string(DataManager::instance->GetQuizBestScore()));
    if (TextScore) TextScore->SetText("0");
}

void QuizHead::SetCurrentScore(int nScore) {
    if (!TextScore) return;
    TextScore->SetText(std::to_string(nScore));
    // A small hop tells the eye the number changed.
    TextScore->Scale = {1.3f, 1.3f};
    Tw::ScaleTo(TextScore, 1.f, 0.25f).SetEase(Ease::OutBack);
}

// Hearts with an index below nPower stay: with three hearts and a power of 2, the third goes. Zero
// hides them all.
void QuizHead::SetCurrentPower(int nPower) {
    for (int i = 0; i < static_cast<int>(PowerArray.size()); ++i) {
        Node* heart = PowerArray[i];
        if (!heart) continue;
        const bool bShow = i < nPower;
        // Tested before SetActive, so a heart that is already hidden does not burst again.
        if (heart->ActiveSelf() && !bShow) {
            // The heart that goes leaves a little burst where it stood.
            if (Node* burst = heart->Parent() ? heart->Parent()->Child("HeartBurst" + std::to_string(i)) : nullptr)
                if (burst->Particles) burst->Particles->Play();
        }
        heart->SetActive(bShow);
        if (bShow && heart->Scale.x < 1.f) heart->Scale = {1, 1};
    }
}

void QuizHead::SetBtPause(bool bPause) {
    // True means the run is going and shows the pause glyph; the pause dialog passes false when it
    // opens.
    if (ImgPause) ImgPause->SetText(bPause ? PauseSpr : StartSpr);
}

void QuizHead::OnClickBtPause() {
    if (QuizController* ctl = QuizController::instance)
        if (ctl->m_dialogPause) ctl->m_dialogPause->Show();
}

}  // namespace ink
