#include "quiz/QuizPauseDialog.h"

#include "platform/Node.h"
#include "quiz/QuizController.h"
#include "quiz/QuizHead.h"
#include "quiz/QuizSentence.h"
#include "services/SdkManager.h"
#include "state/Accessibility.h"
#include "ui/Widgets.h"

namespace ink {

void QuizPauseDialog::Show() {
    // Keys stay inside while it is on top; Escape presses BtResume.
    Ui::KeyScope(GetNode(), {"BtResume"});
    if (QuizHead::instance) QuizHead::instance->SetBtPause(false);
    GetNode()->SetActive(true);
    if (QuizSentence::instance) QuizSentence::instance->PauseLoading();
    // Not only the bar: a heart about to go or a question about to come waits too, or
    // the pause would let the run move on behind the panel.
    if (QuizController::instance) QuizController::instance->PauseRun();
    // The question being read waits with the run, and goes on when it resumes.
    if (Accessibility* a = Accessibility::instance) a->HoldWhileShown(GetNode());
}

void QuizPauseDialog::OnClickBtResume() {
    if (!IsShown()) return;
    if (QuizHead::instance) QuizHead::instance->SetBtPause(true);
    GetNode()->SetActive(false);
    if (QuizController::instance) QuizController::instance->ResumeRun();
    if (QuizSentence::instance) QuizSentence::instance->ResumeLoading();
}

void QuizPauseDialog::OnClickBtReturn() {
    SdkManager::instance().LogEvent("quiz:open:back");
    if (QuizController::instance) QuizController::instance->GotoLoadingScene();
}

bool QuizPauseDialog::IsShown() const { return GetNode()->ActiveInHierarchy(); }

}  // namespace ink
