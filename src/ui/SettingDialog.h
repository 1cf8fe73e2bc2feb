#pragma once
// The settings dialog of the home screen and of the level: music and sound switches
// (kept across restarts), the language, the feedback mail, the privacy page and the
// social login. The login's results use the social dialogs of the scene live when they
// arrive (FacebookDialog::ShowLoginResult).
#include <string>

#include "ui/DialogBase.h"

namespace ink {

class FacebookDialog;
class LanguageDialog;
class AccessibilityDialog;

class SettingDialog : public DialogBase {
public:
    static constexpr const char* kTipAlreadyReceived = "You have already received the reward!";
    // The tip in the language in play; kTipAlreadyReceived without the tables.
    static std::string TipAlreadyReceived();

    // The on and off looks of the two switches.
    Node* MusicOn = nullptr;
    Node* MusicOff = nullptr;
    Node* SoundOn = nullptr;
    Node* SoundOff = nullptr;
    Node* ImgCoin = nullptr;         // the coin badge on the social button
    Node* Multi_Facebook = nullptr;  // the social button's label
    Node* Multi_Title = nullptr;
    Node* Multi_Music = nullptr;
    Node* Multi_Sound = nullptr;
    Node* Multi_Contact = nullptr;
    Node* Multi_Privacy = nullptr;
    Node* Multi_Restore = nullptr;   // what logging in is good for, beside the social button

    Node* BtMusic = nullptr;
    Node* BtSound = nullptr;
    Node* BtLanguage = nullptr;
    Node* BtAccessibility = nullptr;
    Node* BtContact = nullptr;
    Node* BtPrivacy = nullptr;
    Node* BtFacebook = nullptr;
    Node* BtClose = nullptr;

    LanguageDialog* m_dialogLanguage = nullptr;
    AccessibilityDialog* m_dialogAccessibility = nullptr;
    FacebookDialog* m_dialogFacebook = nullptr;  // the scene's first-login offer

    using DialogBase::BuildFrame;  // the builder lays the frame out

    void Show();
    void InitMusicButton();
    void InitSoundButton();
    void InitFacebook();
    void OnClickBtMusic();
    void OnClickBtSound();
    /// The feedback mail, pre-filled with the app's and the device's facts.
    void OnClickBtContact();
    void OnClickBtPrivacy();
    void OnClickBtLanguage();
    void OnClickBtAccessibility();
    /// Logged in: log out, the dialog stays. Logged out: the dialog closes and the
    /// first-login offer opens, or (the gift already paid) the login starts at once.
    void OnClickBtFacebook();
    void WhenFBLogin(int num);
    void OnClickBtClose();
    void OnEscape() override { OnClickBtClose(); }

    /// Places the shown rows from the top of the box down, so a hidden row leaves no gap.
    void LayOutRows();
};

/// Builds the hidden dialog (and the language picker it opens) under parent.
SettingDialog* BuildSettingDialog(Node* parent);

}  // namespace ink
