#pragma once
// The social network's login screen: it covers the game while the social client waits
// for the player (the game's time stands still meanwhile, so it shows without any
// animation). Name and password, "Log in", "Create account" and "Cancel"; what went
// wrong (a wrong password, a taken name, the service out of reach) is said on the
// screen and the player may try again. Every word follows the language in play. It closes on a login, on Cancel or Escape, and
// reports a cancel if its scene goes away under it.
#include <memory>
#include <optional>

#include "content/ContentTypes.h"
#include "platform/clients/SocialClient.h"
#include "ui/DialogBase.h"

namespace ink {

class SocialLoginDialog : public DialogBase {
public:
    static constexpr const char* kNodeName = "m_dialogSocialLogin";
    static constexpr int kMaxName = 24;
    static constexpr int kMaxPassword = 128;
    static constexpr int kMinPassword = 8;

    Node* TextName = nullptr;      // the name field
    Node* TextPassword = nullptr;  // the password field (dots)
    Node* TextMessage = nullptr;   // what the last try gave
    Node* BtLogin = nullptr;
    Node* BtCreate = nullptr;
    Node* BtCancel = nullptr;

    // Builds the screen over the current scene for one login; the SocialLoginScreen the
    // app gives the social client.
    static SocialLoginDialog* Open(std::shared_ptr<ISocialLoginForm> form);

    void OnClickBtLogin() { Submit(false); }
    void OnClickBtCreate() { Submit(true); }
    void OnClickBtCancel();
    void OnEscape() override { OnClickBtCancel(); }
    void OnDestroy() override;
    void Update(float dt) override;
    bool Busy() const { return m_bBusy; }
    // Text nId of the language in play under the fields (0: none), "{0}" standing for
    // nValue; said again in another language when the language changes.
    void ShowMessage(int nId, bool bError, int nValue = 0);
    using DialogBase::BuildFrame;

private:
    void Submit(bool bCreate);
    void SetBusy(bool bBusy);
    void ShowLanguage();

    int m_nMessage = 0;
    int m_nMessageValue = 0;
    bool m_bMessageError = false;
    std::optional<CountryType> m_shown;  // the language the hints and message are in

    std::shared_ptr<ISocialLoginForm> m_pForm;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
    bool m_bBusy = false;
    bool m_bDone = false;
    bool m_bFocusPending = true;
};

}  // namespace ink
