#include "play/PlayScene.h"

#include <string>

#include "content/TextIds.h"
#include "frontend/LoginPanel.h"
#include "frontend/RewardBuilder.h"
#include "frontend/RewardDialog.h"
#include "frontend/RewardVideoDialog.h"
#include "frontend/SocialDialogs.h"
#include "platform/Engine.h"
#include "play/Combo.h"
#include "play/Extra.h"
#include "play/ExtraDialog.h"
#include "play/GameHead.h"
#include "play/GuideBuilder.h"
#include "play/LinkKeys.h"
#include "play/LinkLineController.h"
#include "play/PlayLayout.h"
#include "play/PlayManager.h"
#include "play/Prop.h"
#include "play/PropButtons.h"
#include "play/PropNotice.h"
#include "play/SentenceBuilder.h"
#include "play/WheelBuilder.h"
#include "play/WordPreview.h"
#include "progression/CompletionBuilder.h"
#include "progression/ThemeFinishDialog.h"
#include "progression/WinDialog.h"
#include "quiz/ConfirmQuizDialog.h"
#include "state/DataManager.h"
#include "state/PersistentObjects.h"
#include "ui/ButtonEffect.h"
#include "ui/CollectDialog.h"
#include "ui/LoadingDialog.h"
#include "ui/NetworkDialog.h"
#include "ui/QuizModeDialog.h"
#include "ui/FacebookDialog.h"
#include "ui/LanguageDialog.h"
#include "ui/SettingDialog.h"
#include "ui/TipsDialog.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

// Above the level-complete dialog (70) and the reward dialogs (80).
constexpr int kSystemDialogLayer = 90;

struct PropLook {
    const char* Name;
    const char* Glyph;
    Color Tint;
};

PropLook LookOf(PropType t) {
    switch (t) {
    case PropType::Shuffle: return {"BtShuffle", "\u21BB", Palette::Primary};
    case PropType::Hint: return {"BtHint", "?", Palette::Warning};
    case PropType::Magic: return {"BtMagic", "\u2726", Palette::Video};
    }
    return {"BtProp", "", Palette::Neutral};
}

// The side buttons' places: Hint and Shuffle leave by the right edge, so they rest in
// the right column; Magic, extra words and the quiz entry in the left one.
Vec2 RightSlot(int k) { return PlayLayout::RightColumn - Vec2{0, PlayLayout::ColumnStep * k}; }
Vec2 LeftSlot(int k) {
    Vec2 left{-PlayLayout::RightColumn.x, PlayLayout::RightColumn.y};
    return left - Vec2{0, PlayLayout::ColumnStep * k};
}

Node* BuildFlyAdButton(Node* parent, PlayManager* manager) {
    Node* bt = Ui::IconButton(parent, "BtAd", PlayManager::kFlyStart, PlayLayout::SideButton, Palette::Video, "\u25B6",
                              [manager] { manager->OnClickBtAd(); });
    Node* ring = bt->AddChild("Ring");
    ring->Size = {PlayLayout::SideButton, PlayLayout::SideButton};
    ring->SetImage("ring:5", Palette::Gold);
    Node* reward = Ui::Panel(bt, "RewardBg", {0, -54}, {92, 40}, Palette::Night, 20);
    Node* coin = reward->AddChild("ImgGold");
    coin->Position = {-26, 0};
    coin->Size = {30, 30};
    coin->SetImage("coin");
    Ui::Label(reward, "TextReward", "50", {12, 0}, 26, Palette::GoldText);
    ButtonEffect::Attach(bt);
    bt->SetActive(false);
    return bt;
}

Node* BuildQuizButton(Node* parent, PlayManager* manager, Vec2 pos) {
    Node* bg = Engine::Get().CreateNode("QuizBg", parent);
    bg->Position = pos;
    bg->Size = {PlayLayout::SideButton + 24, PlayLayout::SideButton + 24};
    bg->SetImage("circle", Palette::Gold.WithAlpha(0.35f));
    Node* bt = Ui::IconButton(bg, "BtQuiz", {0, 0}, PlayLayout::SideButton, Palette::Success, "Q",
                              [manager] { manager->OnClickBtQuiz(); });
    ButtonEffect::Attach(bt);
    bg->SetActive(false);
    return bg;
}

}  // namespace

Node* BuildPropButton(Node* parent, int nPropType, Vec2 pos) {
    auto type = static_cast<PropType>(nPropType);
    PropLook look = LookOf(type);
    Engine& e = Engine::Get();
    const float d = PlayLayout::SideButton;
    Node* bt = e.CreateNode(look.Name, parent);
    bt->Position = pos;
    bt->Size = {d, d};
    bt->Button.emplace();
    Node* shadow = bt->AddChild("ImgShadow");
    shadow->Position = {0, -6};
    shadow->Size = {d + 8, d + 8};
    shadow->SetImage("circle", Color::Hex(0x0F172A).WithAlpha(0.25f));
    Node* disc = bt->AddChild("ImgDisc");
    disc->Size = {d, d};
    disc->SetImage("circle", look.Tint);
    Node* rim = bt->AddChild("ImgRim");
    rim->Size = {d, d};
    rim->SetImage("ring:4", Palette::OnDark.WithAlpha(0.7f));
    Node* img = bt->AddChild("Img");
    img->Size = {d, d};
    Ui::Label(img, "Icon", look.Glyph, {0, 2}, d * 0.52f, Palette::OnDark, FontId::Bold);

    auto* prop = bt->AddBehaviour<Prop>();
    prop->Type = type;
    prop->Img = img;
    prop->CountBg = Ui::Badge(bt, "CountBg", {36, 36}, "0");
    prop->TextCount = prop->CountBg->Child("Text");
    // The price hangs from the button's lower rim, clear of its glyph and of the button
    // below it.
    const Vec2 tagPos{0, -(d / 2 + 11)};
    const Vec2 tagSize{96, 34};
    Node* cost = Ui::Panel(bt, "CostBg", tagPos, tagSize, Palette::Night, 17);
    Node* coin = cost->AddChild("ImgGold");
    coin->Position = {-28, 0};
    coin->Size = {30, 30};
    coin->SetImage("coin");
    prop->CostBg = cost;
    prop->TextCost = Ui::Label(cost, "TextCost", "0", {12, 0}, 26, Palette::GoldText);
    prop->FreeBg = Ui::Panel(bt, "FreeBg", tagPos, tagSize, Palette::Success, 17);
    Ui::Label(prop->FreeBg, "TextFree", Ui::Localized(TextId::PropFree, "Free"), {0, 0}, 24, Palette::OnDark);
    prop->FreeBg->SetActive(false);
    bt->Button->OnClick = [prop] { prop->OnClickBtProp(); };
    ButtonEffect::Attach(bt);
    return bt;
}

void BuildPlayScene(Engine& e, const GameServices* services) {
    if (!DataManager::instance && services) CreatePersistentObjects(e, *services);

    Node* root = e.CreateNode("PlayScene");
    root->Size = {kCanvasWidth, kCanvasHeight};

    // The picture covers the letterbox margins of wider and taller windows too.
    Node* bg = e.CreateNode("ImgBg", root);
    bg->Size = {kCanvasWidth * 1.25f, kCanvasHeight * 1.25f};
    bg->SetImage("bg:1");

    Node* bgNode = e.CreateNode("BgNode", root);
    bgNode->Group.emplace();

    auto* manager = root->AddBehaviour<PlayManager>();
    auto* buttons = root->AddBehaviour<PropButtons>();
    manager->ImgBg = bg;
    manager->BgNode = bgNode;

    GameHead* head = BuildGameHead(bgNode);
    manager->BtCollect = head->BtCollect;

    Node* side = e.CreateNode("SideButtons", bgNode);
    Node* btHint = BuildPropButton(side, static_cast<int>(PropType::Hint), RightSlot(1));
    Node* btShuffle = BuildPropButton(side, static_cast<int>(PropType::Shuffle), RightSlot(0));
    Node* btMagic = BuildPropButton(side, static_cast<int>(PropType::Magic), LeftSlot(1));
    Extra* extra = BuildExtraButton(side);
    extra->GetNode()->Position = LeftSlot(0);
    ButtonEffect::Attach(extra->GetNode());
    Node* quiz = BuildQuizButton(side, manager, LeftSlot(2));

    manager->BtHint = btHint->GetBehaviour<Prop>();
    manager->BtMagic = btMagic->GetBehaviour<Prop>();
    manager->BtShuffle = btShuffle;
    manager->BtExtra = extra;
    manager->QuizBg = quiz;
    buttons->BtHint = btHint;
    buttons->BtMagic = btMagic;
    buttons->BtShuffle = btShuffle;
    buttons->BtExtra = extra->GetNode();
    buttons->BtQuiz = quiz;

    // The video button's flight line runs through the gap under the sentence card.
    Node* flyLane = e.CreateNode("FlyAdLane", bgNode);
    flyLane->Position = {0, -40};
    manager->BtAd = BuildFlyAdButton(flyLane, manager);

    // The dimming layer lies over the bar and the side buttons but under the sentence
    // and the wheel, which stay lit for the linking lesson and the win.
    Node* shadow = Ui::Shade(bgNode, "BelowShadow");
    shadow->SetActive(false);
    manager->BelowShadow = shadow;
    BuildSentence(bgNode);
    WordPreview* preview = BuildPreview(bgNode);
    BuildWheel(bgNode);
    BuildWordNote(bgNode, preview);
    BuildCombo(bgNode);
    LinkLineController* link = BuildLinkInput(root);
    link->BtSubmit = BuildSubmitButton(preview->GetNode()->Parent(), link);
    root->AddBehaviour<LinkKeys>();
    manager->Notice = BuildPropNotice(bgNode);
    manager->GuideNode = e.CreateNode("GuideNode", root);

    Node* dialogs = e.CreateNode("DialogNode", root);
    manager->m_dialogExtra = BuildExtraDialog(dialogs);
    manager->m_dialogNetwork = BuildNetworkDialog(dialogs);
    manager->m_dialogLoading = BuildLoadingDialog(dialogs);
    manager->AddBlockingDialog(manager->m_dialogExtra->GetNode());
    manager->AddBlockingDialog(manager->m_dialogLoading->GetNode());
    // What follows a won level, and the coin rewards, which may open over it.
    manager->m_dialogWin = BuildWinDialog(dialogs);
    manager->m_dialogReward = BuildRewardDialog(dialogs);
    manager->m_dialogRewardVideo = BuildRewardVideoDialog(dialogs);
    manager->m_dialogQuizMode = BuildQuizModeDialog(dialogs);
    manager->m_dialogConfirmQuiz = BuildConfirmQuizDialog(dialogs, manager->m_dialogQuizMode);
    // Above the level-complete dialog, whose own head bar opens it too.
    manager->m_dialogCollect = BuildCollectDialog(dialogs, 75);
    manager->AddBlockingDialog(manager->m_dialogCollect->GetNode());
    // The end of a theme: the level-complete dialog hands over to the photo ceremony.
    manager->m_dialogThemeFinish = BuildThemeFinishDialog(dialogs);
    manager->AddBlockingDialog(manager->m_dialogThemeFinish->GetNode());
    manager->m_dialogDialy = BuildLoginPanel(dialogs);
    // The head bar's settings, with the language picker and the social dialogs it opens;
    // its login row works here as on the home screen.
    manager->m_dialogSetting = BuildSettingDialog(dialogs);
    manager->m_dialogFacebook = BuildSocialDialogs(dialogs, manager->m_dialogReward, manager->m_dialogLoading);
    manager->m_dialogTips = manager->m_dialogFacebook->m_dialogTips;
    manager->m_dialogSetting->m_dialogFacebook = manager->m_dialogFacebook;
    for (Node* n : {manager->m_dialogSetting->GetNode(), manager->m_dialogSetting->m_dialogLanguage->GetNode(),
                    manager->m_dialogFacebook->GetNode(), manager->m_dialogTips->GetNode()})
        manager->AddBlockingDialog(n);
    // The level-complete dialog is not one of the blocking dialogs: the won level has no link left.
    for (Node* n : {manager->m_dialogReward->GetNode(), manager->m_dialogRewardVideo->GetNode()})
        manager->AddBlockingDialog(n);
    // The offline notice and the spinner answer requests made from any dialog: on top.
    for (Node* n : {manager->m_dialogNetwork->GetNode(), manager->m_dialogLoading->GetNode()}) {
        n->OverrideSorting = true;
        n->SortingOrder = kSystemDialogLayer;
    }

    manager->m_guideLink = [](Node* p) { return BuildGuideLink(p); };
    manager->m_guideProps = [](Node* p) { return BuildGuideProps(p); };
    manager->m_guideSwitch = [](Node* p) { return BuildGuideSwitch(p); };
    manager->m_guideExtra = [](Node* p) { return BuildGuideExtra(p); };
    manager->m_guideRate = [](Node* p) { return BuildGuideRate(p); };
}

}  // namespace ink
