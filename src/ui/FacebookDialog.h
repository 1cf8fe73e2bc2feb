#pragma once
// The social dialog: the first-login offer (log in, get coins once) and the question
// asked when the account logged in holds another install's progress (take it over, or
// keep this install's). It also turns any login's result into what the player sees, with
// the dialogs of the scene that is live when the result arrives.
#include <functional>
#include <string>

#include "ui/DialogBase.h"

namespace ink {

class LoadingDialog;
class TipsDialog;

class FacebookDialog : public DialogBase {
public:
    // The live scene's social dialog; there is one scene at a time.
    static FacebookDialog* instance;
    static constexpr int kFirstLoginCoins = 500;
    static constexpr const char* kRewardPlace = "facebook";

    Node* FirstLogin = nullptr;  // the offer, with BtLogin
    Node* Overwrite = nullptr;   // the question, with BtYes and BtNo
    Node* BtLogin = nullptr;
    Node* BtYes = nullptr;
    Node* BtNo = nullptr;
    Node* BtClose = nullptr;

    // The scene's message box and spinner, and its reward dialog showing kFirstLoginCoins
    // coins at kRewardPlace, not yet credited; set by the scene's builder.
    TipsDialog* m_dialogTips = nullptr;
    LoadingDialog* m_dialogLoading = nullptr;
    std::function<void()> ShowFirstLoginReward;
    // Shows the home screen's social button as the login state now is; none elsewhere.
    std::function<void()> RefreshSocialButton;

    using DialogBase::BuildFrame;  // the builder lays the frame out

    void Awake() override;
    void OnDestroy() override;

    void Show(bool bFirst);
    /// Starts the login and hides the dialog at once; the result comes to WhenFBLogin.
    void OnClickBtLogin();
    void WhenFBLogin(int num);
    /// Take over the other install's record, restore it here and reload the home screen.
    void OnLoadDataYesButtonClick();
    /// Keep this install's record; the other one is dropped.
    void OnLoadDataNoButtonClick();
    void OnClickBtClose() { Hide(); }
    void OnEscape() override;
    /// An answer is on its way to the service; the buttons wait for it.
    bool IsBusy() const { return m_bBusy; }

    /// What a login's result shows, whichever screen started it: 0 the tip sTipAlready,
    /// 1 the one-time coins, 2 the overwrite question.
    static void ShowLoginResult(int num, const std::string& sTipAlready);

private:
    void SetAnswersEnabled(bool bEnabled);
    bool m_bBusy = false;
};

/// Builds the hidden dialog under parent.
FacebookDialog* BuildFacebookDialog(Node* parent);

}  // namespace ink
