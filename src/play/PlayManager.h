#pragma once
// The controller of the "Play" scene: starts one level in a fixed order, holds the
// scene's dialogs and tutorial templates for the other parts, and answers whether a
// dialog or tutorial overlay freezes the link input.
#include <functional>
#include <memory>
#include <vector>

#include "content/WordBoard.h"
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class Extra;
class Prop;
class PropNotice;
class ExtraDialog;
class LoadingDialog;
class NetworkDialog;
class GuideLink;
class GuideProps;
class GuideSwitch;
class GuideExtra;
class GuideRate;
class WinDialog;
class LoginPanel;
class RewardDialog;
class RewardVideoDialog;
class QuizModeDialog;
class ConfirmQuizDialog;
class CollectDialog;
class ThemeFinishDialog;
class SettingDialog;
class FacebookDialog;
class TipsDialog;

class PlayManager : public Behaviour {
public:
    static PlayManager* instance;

    // Flying video button: its start, its turning point and the time of one leg.
    static constexpr Vec2 kFlyStart{500.f, 85.f};
    static constexpr float kFlyTurnX = -500.f;
    static constexpr float kFlyLeg = 15.f;
    static constexpr float kGuideDelay = 1.f;
    static constexpr int kFlyReward = 50;  // coins the flying video button offers

    // Scene references.
    Extra* BtExtra = nullptr;
    Prop* BtHint = nullptr;
    Prop* BtMagic = nullptr;
    Node* BtShuffle = nullptr;
    Node* BtAd = nullptr;
    PropNotice* Notice = nullptr;  // what a refused Hint or Magic says
    Node* BtCollect = nullptr;
    Node* QuizBg = nullptr;
    Node* ImgBg = nullptr;
    Node* BgNode = nullptr;
    Node* BelowShadow = nullptr;
    Node* GuideNode = nullptr;

    // Tutorial templates: each makes one overlay under the given parent.
    std::function<GuideLink*(Node*)> m_guideLink;
    std::function<GuideProps*(Node*)> m_guideProps;
    std::function<GuideSwitch*(Node*)> m_guideSwitch;
    std::function<GuideExtra*(Node*)> m_guideExtra;
    std::function<GuideRate*(Node*)> m_guideRate;

    // Dialogs of the scene; the ones of later screens are not built yet.
    ExtraDialog* m_dialogExtra = nullptr;
    LoadingDialog* m_dialogLoading = nullptr;
    NetworkDialog* m_dialogNetwork = nullptr;
    WinDialog* m_dialogWin = nullptr;
    RewardDialog* m_dialogReward = nullptr;
    RewardVideoDialog* m_dialogRewardVideo = nullptr;
    QuizModeDialog* m_dialogQuizMode = nullptr;
    ConfirmQuizDialog* m_dialogConfirmQuiz = nullptr;
    CollectDialog* m_dialogCollect = nullptr;
    ThemeFinishDialog* m_dialogThemeFinish = nullptr;
    LoginPanel* m_dialogDialy = nullptr;
    SettingDialog* m_dialogSetting = nullptr;
    FacebookDialog* m_dialogFacebook = nullptr;
    TipsDialog* m_dialogTips = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Creates the board and starts the screen parts. False when the current level has
    /// no record: nothing is started and the scene moves to a level that exists.
    bool Init();
    void LogEvent();
    void FlyAd();
    void ShowGuide();
    void ShowButtons();
    void InitCollect();
    void ShowExtraGuide();
    bool IsDialogShowing() const;
    bool IsPassedLevel() const { return m_bPassed; }
    bool IsCollectEnable() const { return m_bCollect; }
    const std::shared_ptr<WordBoard>& Board() const { return m_board; }

    void OnClickBtExtra();
    void OnClickBtAd();
    void OnClickBtQuiz();

    /// Stops the video button's flight and hides it for the rest of the level.
    void HideFlyAd();
    bool IsFlying() const { return m_seqFly.IsAlive(); }


    /// A dialog whose being open freezes the link input.
    void AddBlockingDialog(Node* dialog);

private:
    void ShowGuideNow(std::function<void()> fn, bool bDelayed);
    void TrackOverlay(Node* overlay, bool bBlocks);
    void LeaveForMissingLevel();

    std::shared_ptr<WordBoard> m_board;
    bool m_bPassed = false;
    bool m_bCollect = false;
    bool m_bStarted = false;
    TweenHandle m_seqFly;
    std::vector<NodeRef> m_listBlockingDialogs;
    std::vector<NodeRef> m_listBlockingOverlays;
};

}  // namespace ink
