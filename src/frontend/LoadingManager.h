#pragma once
// The home screen's controller: fills the screen from the player's state, animates it
// in and out, and sends the player on to a level. It holds the screen's dialogs, through
// which other code opens them; dialogs of screens still to come stay null.
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Tween.h"
#include "ui/Palette.h"

namespace ink {

class BtPlay;
class LanguageDialog;
class LoadingDialog;
class LoginPanel;
class HelpDialog;
class NetworkDialog;
class QuizModeDialog;
class QuizWaitDialog;
class RewardDialog;
class RewardVideoDialog;
class ThemeDialog;
class LevelDialog;
class CollectDialog;
class UpdateDialog;
class SettingDialog;
class FacebookDialog;
class TipsDialog;

class LoadingManager : public Behaviour {
public:
    static LoadingManager* instance;

    static constexpr float kGrow = 0.4f;      // each element's scale in or out
    static constexpr float kHeadDelay = 0.6f;  // the head bar slides in after this
    static constexpr float kHeadHideDelay = 0.4f;

    // Dialogs.
    RewardVideoDialog* m_dialogRewardVideo = nullptr;
    RewardDialog* m_dialogReward = nullptr;
    LoadingDialog* m_dialogLoading = nullptr;
    NetworkDialog* m_dialogNetwork = nullptr;
    ThemeDialog* m_dialogTheme = nullptr;
    LevelDialog* m_dialogLevel = nullptr;
    QuizModeDialog* m_dialogQuizMode = nullptr;
    QuizWaitDialog* m_dialogQuizWait = nullptr;
    CollectDialog* m_dialogCollect = nullptr;
    LanguageDialog* m_dialogLanguage = nullptr;  // the settings dialog's language row
    SettingDialog* m_dialogSetting = nullptr;
    FacebookDialog* m_dialogFacebook = nullptr;
    TipsDialog* m_dialogTips = nullptr;
    UpdateDialog* m_dialogUpdate = nullptr;
    LoginPanel* m_dialogDialy = nullptr;
    HelpDialog* m_dialogHelp = nullptr;
    // The testers' panel is reachable (its button shown) only in a --debug start.
    static inline bool ShowHelp = false;

    // Screen elements.
    Node* BtHelp = nullptr;
    Node* ImgQuiz = nullptr;
    Node* BtQuiz = nullptr;
    Node* BtFacebook = nullptr;
    Node* FacebookCoin = nullptr;
    Node* QuizCorner = nullptr;
    Color GrayMat = Palette::Neutral;  // the quiz button while it is locked
    Node* BtTheme = nullptr;
    Node* BtCollect = nullptr;  // its first child is its "new" corner mark
    Node* TextKnowledgeCount = nullptr;
    Node* ImgBg = nullptr;
    // One particle template per theme, theme 1 first; an empty entry adds nothing.
    std::vector<std::function<Node*(Node* parent)>> BgParticleList;
    Node* Multi_Logo = nullptr;       // its parent scales in and out
    Node* Multi_Play = nullptr;       // the play button is its parent
    Node* Multi_Quiz = nullptr;       // the quiz button is its grandparent
    Node* Multi_Knowledge = nullptr;  // the knowledge counter is its parent
    Node* ComingSoon = nullptr;       // the notice that more levels are on their way
    TweenHandle m_seq;

    // Shows an interstitial for a placement; the ad facade's by default.
    std::function<void(const std::string& sPlacement)> ShowInterstitial;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitMultilingual();
    void Init();
    void InitCollect();
    void InitFacebook();
    void ShowAnim();
    void HideAnim(std::function<void()> action);
    void ShowDialy();
    void CheckUpdate();
    void ShowComingSoon();

    void OnClickBtPlay();
    void OnClickBtQuiz();
    void OnClickBtHelp();

    Node* PlayButton() const { return Multi_Play ? Multi_Play->Parent() : nullptr; }
    Node* QuizButton() const;
    Node* LogoGroup() const { return Multi_Logo ? Multi_Logo->Parent() : nullptr; }
    Node* KnowledgeCounter() const { return Multi_Knowledge ? Multi_Knowledge->Parent() : nullptr; }
    BtPlay* PlayPulse() const;
    /// The intro has run to its end (the pulse and the offers have started).
    bool IntroDone() const { return m_bIntroDone; }

private:
    void ShowThemeBackground();
    bool m_bIntroDone = false;
};

}  // namespace ink
