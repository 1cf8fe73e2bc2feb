#pragma once
// The cool-down's waiting dialog: the time left before the next quiz run, and a video
// that skips the wait. It closes itself when the wait is over.
#include <functional>

#include "ui/DialogBase.h"

namespace ink {

class QuizWaitDialog : public DialogBase {
public:
    // The live scene's waiting dialog; there is one scene at a time.
    static QuizWaitDialog* instance;

    Node* TextTime = nullptr;
    int64_t ThreeMinutes = 180;
    /// What a skipped wait leads to in this scene: a new run, or the quiz mode dialog.
    std::function<void()> WhenRestart;

    using DialogBase::BuildFrame;

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    void Show();
    void CountTime();
    void OnClickBtClose();
    void OnClickBtVideo();
    void Restart();
    void VideoFail();
};

/// Builds the hidden dialog under parent.
QuizWaitDialog* BuildQuizWaitDialog(Node* parent);

}  // namespace ink
