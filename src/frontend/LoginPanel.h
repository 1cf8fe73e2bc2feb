#pragma once
// The daily login reward: the player picks one of the closed gift boxes, the box opens
// on the reward (drawn before the pick, credited at the pick), a video may pay it a
// second time, and the reward flies to its counter: coins to the head bar, hints and
// magics to counters on the panel. The home screen and the level scene each hold one.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frontend/GoodsInfo.h"
#include "platform/Tween.h"
#include "state/Economy.h"
#include "ui/DialogBase.h"

namespace ink {

class LoginPanel : public DialogBase {
public:
    static LoginPanel* instance;

    static constexpr float kBoxFly = 0.5f;        // the chosen box flies to the reward view
    static constexpr float kOpenSound = 0.4f;     // after it lands, the box opens
    static constexpr float kCounterSlide = 0.5f;  // hint and magic counters slide 200 up, then down
    static constexpr float kCounterDrop = 200.f;
    static constexpr float kDropFly = 1.f;
    static constexpr float kDropFade = 0.5f;
    static constexpr float kBgFade = 0.6f;

    Node* PanelPrt = nullptr;  // the panel body; its group fades before a hint or magic flies
    Node* BgImage = nullptr;   // the dimmed background of the dialog
    Node* TitleText = nullptr;
    Node* ChooseTipsText = nullptr;
    Node* RewardTipsText = nullptr;
    Node* VideoButtonText = nullptr;
    Node* NOVideoButtonText = nullptr;
    Node* OKButtonText = nullptr;
    Node* CloseButton = nullptr;
    Node* ChoosePart = nullptr;
    std::vector<Node*> GiftsTrans;  // the boxes in order; their common parent bobs while idle
    Node* RewardPart = nullptr;
    // Per box index: the looks of the opened box's two halves (base, lid).
    std::vector<Color> Gift1Sprites;
    std::vector<Color> Gift2Sprites;
    std::array<Node*, 2> GiftImage{};  // the opened box; the first marks where the chosen box flies
    Node* GoodsLight = nullptr;
    Node* GoodsImage = nullptr;
    // Reward pictures: 0 gold, 1 hint, 2 magic.
    struct GoodsSprite {
        std::string Picture;
        Color Tint;
        std::string Glyph;
    };
    std::array<GoodsSprite, 3> GoodsSprites{};
    Node* GoodsNumText = nullptr;
    Node* VideoPart = nullptr;
    Node* OKPart = nullptr;
    Node* DropPart = nullptr;
    Node* MoveDropImage = nullptr;
    Node* BrushPart = nullptr;
    Node* BMovePoint = nullptr;
    Node* BCountText = nullptr;
    Node* MagicPart = nullptr;
    Node* MMovePoint = nullptr;
    Node* MCountText = nullptr;
    std::vector<GoodsInfo> RandomGoods;
    GoodsInfo currentGoods;
    bool isCilckGift = false;
    bool isHaveCoin = false;

    void Awake() override;
    void OnDestroy() override;

    void Show();
    void OnCloseButtonClick();
    void OnGiftButtonClick(int index);
    void OnVideoButtonClick();
    void OnNoVideoButtonClick();
    void OnOKButtonClick();
    /// Credits one reward and logs it; the picture index (0 gold, 1 hint, 2 magic).
    int AddGoodsCount(const GoodsInfo& goods);
    void InitDropText();
    void OnEscape() override;

    /// Both credits (the pick's and the video's) have been made, or only the first.
    int Credits() const { return m_nCredits; }
    bool Flying() const { return m_bFlying; }

private:
    void ShowGoodsPicture(Node* n, int nIndex) const;
    void RewardFly();
    void FlyCounter(Node* part, Node* target, float fEndScale);
    void OverEvent();

    TweenHandle m_seqIdle;
    TweenHandle m_seqFly;
    Vec2 m_vecGiftHome[8]{};
    int m_nCredits = 0;
    bool m_bVideoAsked = false;
    bool m_bFlying = false;
    bool m_bDoubled = false;
};

// Turns the light rays behind the reward while the reward view is shown: to 180 degrees
// in 5 s, to 360 in 5 s more, at constant speed, for ever; on an idle screen they turn on
// to where they look as they did at the start and hold there until the player is back.
class LoginGoodsLight : public Behaviour {
public:
    static constexpr float kHalfTurn = 5.f;
    /// The rays look the same after this part of a turn (eight bars, each through the centre).
    static constexpr int kRaySteps = 16;
    void OnEnable() override { GoodsLightRotate(); }
    void Update(float dt) override;
    void GoodsLightRotate();

private:
    float m_fTime = 0;
};

/// The panel, hidden, under parent; build it after the scene's own parts so it draws on top.
LoginPanel* BuildLoginPanel(Node* parent);

}  // namespace ink
