#pragma once
// Picks the quiz kind of the next run (Grammar or Mentality) and starts it. A kind not
// yet unlocked keeps its lock cover, which swallows presses.
#include <vector>

#include "ui/DialogBase.h"

namespace ink {

class QuizModeDialog : public DialogBase {
public:
    std::vector<Node*> BtArray;  // [0] Grammar, [1] Mentality; each with a child "Lock"
    Node* Multi_Title = nullptr;

    using DialogBase::BuildFrame;

    void Show();
    void OnClickBtClose();
    void OnClickBtQuiz(int nId);

private:
    bool m_bChosen = false;  // one choice per showing: the scene is on its way
};

/// Builds the hidden dialog under parent.
QuizModeDialog* BuildQuizModeDialog(Node* parent);

}  // namespace ink
