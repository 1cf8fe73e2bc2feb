#pragma once
// The head bar: coins, return, settings, collection (and the theme list on the home
// screen). It slides in with its screen, slides out at a win, and receives the coin
// flights of payouts.
#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class CoinFlyObject;

class GameHead : public Behaviour {
public:
    static GameHead* instance;
    static constexpr float kSlide = 300.f;
    static constexpr float kSlideTime = 0.3f;

    Node* GoldCount = nullptr;   // the coin counter's text
    CoinFlyObject* CoinFly = nullptr;
    Node* BtReturn = nullptr;    // inside LeftGroup
    Node* BtSetting = nullptr;
    Node* BtThemeShop = nullptr;
    Node* BtCollect = nullptr;
    Node* LeftGroup = nullptr;
    Node* RightGroup = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Init(float fShowTime) { ShowAnim(fShowTime); }
    void ShowAnim(float fDelay);
    /// The bar's buttons stop reacting at once and stay so; the bar slides out at fDelay.
    void HideAnim(float fDelay);
    void RefreshGoldCount();
    void SetGoldText(int nCoin);
    /// The number the counter shows now.
    int ShownGold() const;
    /// Flies coins from a world point into the counter, which counts up as they land;
    /// then the counter shows the stored total and overEvent runs.
    void FlyCoin(Vec2 pos, std::function<void()> overEvent = {});
    Vec2 FlyEnd() const { return m_vecFlyEnd; }

    /// Opens the settings of whichever screen is live; only the home screen logs the click.
    void OnClickBtSetting();
    void OnClickBtThemeShop();  // the home screen's theme list
    void OnClickBtReturn();
    /// On the home screen the click also clears the collection's new-content mark (the
    /// button's first child); it opens the collection of whichever screen is live.
    void OnClickBtCollect();
    /// The home screen's social button: the first-login offer while the gift is unpaid,
    /// else the login at once.
    void OnClickBtFacebook();
    void WhenFBLogin(int num);

private:
    void CaptureRest();
    bool m_bRest = false;
    Vec2 m_vecLeftRest, m_vecRightRest, m_vecFlyEnd;
    TweenHandle m_tweenLeft, m_tweenRight;
};

/// Builds the bar at the top of the canvas under parent. bHome adds the theme-list
/// button, which only the home screen uses.
GameHead* BuildGameHead(Node* parent, bool bHome = false);

}  // namespace ink
