#pragma once
// The update prompt the operators ask for in the remote configuration: optional (go to
// the store page, or not now) or forced (go to the store page, or leave the game).
#include "ui/DialogBase.h"

namespace ink {

class UpdateDialog : public DialogBase {
public:
    Node* TextTitle = nullptr;
    Node* TextTips = nullptr;
    Node* TextGo = nullptr;
    Node* BtNo = nullptr;
    Node* BtExit = nullptr;

    using DialogBase::BuildFrame;

    void Show(bool bForce);
    // Opens the store page of "APP_CFG_LINK_DOWNLOAD"; the dialog stays open.
    void OnClickBtYes();
    void OnClickBtNo();
    void OnClickBtExit();
};

/// Builds the hidden dialog under parent.
UpdateDialog* BuildUpdateDialog(Node* parent);

}  // namespace ink
