#pragma once
// The accessibility options: text size (100, 125, 150 %), tapping letters one by one,
// high contrast, reduced motion,
// an untimed quiz, reading aloud, and pausing while the window has no focus. Each row
// shows its state in words as well as colour; a change is stored and takes effect at
// once (text size from the next sentence laid out).
#include <string>
#include <vector>

#include "ui/DialogBase.h"

namespace ink {

class AccessibilityDialog;
/// Builds the dialog hidden under parent; Show() opens it.
AccessibilityDialog* BuildAccessibilityDialog(Node* parent);

class AccessibilityDialog : public DialogBase {
public:
    enum class Option { TapToLink, HighContrast, ReducedMotion, UntimedQuiz, ReadAloud, PauseOnFocusLoss };
    struct Toggle {
        Option Which;
        Node* Button;
    };
    struct SizeChoice {
        int Percent;
        Node* Button;
    };
    std::vector<SizeChoice> SizeList;
    std::vector<Toggle> ToggleList;
    Node* BtClose = nullptr;

    void Show();
    /// Shows every row as stored.
    void Refresh();
    void OnClickBtTextSize(int nPercent);
    void OnClickBtToggle(Option which);
    void OnClickBtClose() { Hide(); }
    void OnEscape() override { Hide(); }

    static bool IsOn(Option which);
    /// What a row reads aloud: "High contrast, off"; "Text size, 125 %, chosen".
    static std::string SpokenToggle(Option which);
    static std::string SpokenSize(int nPercent);
    /// The dialog's title in the language in play (also the label of the way into it).
    static std::string TitleText();

private:
    void SayToggle(Option which);
    friend AccessibilityDialog* BuildAccessibilityDialog(Node* parent);
};

}  // namespace ink
