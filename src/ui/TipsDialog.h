#pragma once
// A small message box: one line of news for the player (a reward already paid, a share
// that went through or not) and an OK button. It appears at once, without the pop-in.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"

namespace ink {

class TipsDialog : public Behaviour {
public:
    // The live scene's message box; there is one scene at a time.
    static TipsDialog* instance;

    Node* TextTips = nullptr;
    Node* BtClose = nullptr;

    void Awake() override { instance = this; }
    void OnDestroy() override;

    void ShowTips(const std::string& sTips);
    void OnClickBtClose();
    bool IsShown() const { return GetNode()->ActiveInHierarchy(); }
};

/// Builds the hidden message box under parent.
TipsDialog* BuildTipsDialog(Node* parent);

/// Tells the player how a share went (1 shared, else not) in the live scene's message box.
void TellShareOutcome(int nResult);

}  // namespace ink
