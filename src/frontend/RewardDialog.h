#pragma once
// Shows what the player received (coins, hints, magic) under a turning light. Closing
// flies the coins into the dialog's coin count and refreshes every counter. Each scene
// (home and level) holds one.
#include <functional>
#include <string>
#include <vector>

#include "frontend/GoodsInfo.h"
#include "ui/DialogBase.h"

namespace ink {

class CoinFlyObject;

class RewardDialog : public DialogBase {
public:
    // The live scene's reward dialog; there is one scene at a time.
    static RewardDialog* instance;
    static constexpr float kLightSpeed = 30.f;  // degrees per second, clockwise
    static constexpr float kLightStep = 30.f;   // the rays look the same after this turn (six bars through the centre)
    static constexpr float kFlyTime = 1.f;

    Node* CoinAndAd = nullptr;
    Node* Props = nullptr;
    Node* ImgCoin = nullptr;   // each tile has a child "RewardBg/TextReward"
    Node* ImgHint = nullptr;
    Node* ImgMagic = nullptr;
    Node* ImgLight = nullptr;
    CoinFlyObject* CoinFly = nullptr;
    Node* FlyEnd = nullptr;
    Node* TextGold = nullptr;
    Node* Multi_Title = nullptr;
    Node* Multi_OK = nullptr;
    Node* BtClose = nullptr;

    using DialogBase::BuildFrame;  // the builder lays the frame out

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    /// Shows the lines of goodsList. Coins not yet credited (bAdded false) are credited
    /// now with sPlace as the reason; hints and magics are only shown.
    void Show(const std::string& sPlace, const std::vector<GoodsInfo>& goodsList, bool bAdded = false,
              std::function<void()> closeAction = {});
    void OnClickBtClose();
    void HideAllItems();
    void FlyCoin(std::function<void()> overEvent = {});
    void RefreshGoldCount();

    /// The reward dialog of a scene by name, when that scene is the live one and has one.
    static RewardDialog* OfScene(const std::string& sScene);

    bool HasCoin() const { return m_bCoinAdd; }
    bool HasHint() const { return m_bHintAdd; }
    bool HasMagic() const { return m_bMagicAdd; }
    /// The scene this dialog was built in.
    const std::string& Scene() const { return m_sScene; }

private:
    static void SetTileAmount(Node* tile, int nNum);
    void Close();

    bool m_bCoinAdd = false;
    bool m_bHintAdd = false;
    bool m_bMagicAdd = false;
    bool m_bClosing = false;
    std::function<void()> m_actionClose;
    std::string m_sScene;
};

}  // namespace ink
