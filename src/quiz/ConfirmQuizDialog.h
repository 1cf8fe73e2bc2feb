#pragma once
// The level scene's quiz offer: it announces a quiz kind that has just opened, or asks
// whether to go to the quiz now (the level's quiz button).
#include "content/ContentTypes.h"
#include "ui/DialogBase.h"

namespace ink {

class QuizModeDialog;

class ConfirmQuizDialog : public DialogBase {
public:
    static constexpr int kGrammarGuide = 8;
    static constexpr int kMentalityGuide = 11;

    Node* TextTitle = nullptr;
    Node* FirstQuiz = nullptr;   // the Grammar picture
    Node* SecondQuiz = nullptr;  // the Mentality picture
    Node* TextConfirm = nullptr;
    Node* TextUnlock = nullptr;
    QuizModeDialog* ModeDialog = nullptr;  // the scene's quiz mode dialog

    using DialogBase::BuildFrame;

    void Show(QuizType quizType, bool bConfirm = true);
    void OnClickBtYes();
    void OnClickBtClose();
    QuizType Type() const { return m_type; }

private:
    QuizType m_type = QuizType::Grammar;
};

/// Builds the hidden dialog under parent; Yes opens modeDialog.
ConfirmQuizDialog* BuildConfirmQuizDialog(Node* parent, QuizModeDialog* modeDialog);

}  // namespace ink
