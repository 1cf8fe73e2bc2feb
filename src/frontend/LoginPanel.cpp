/*
 * Runs the daily gift: the player picks one of three boxes, may double the reward with a video,
 * and sees it fly to its counter before the panel hides. Show draws the gift from the date, so the
 * box picked decides only the colours. The first share is credited at the pick and the second when
 * the video pays out; the flight afterwards is only display. The flags isCilckGift, m_bDoubled and
 * m_bFlying mark the stage reached and decide which handlers act, and nothing here clears them.
 * BuildLoginPanel makes the node tree these steps work on, and LoginGoodsLight turns the rays
 * behind the reward.
 */
#include "frontend/LoginPanel.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "play/GameHead.h"
#include "services/SdkManager.h"
#include "content/TextIds.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "state/FitLanguageItem.h"
#include "ui/ButtonEffect.h"
#include "ui/ReadingText.h"
#include "ui/Widgets.h"

namespace ink {

LoginPanel* LoginPanel::instance = nullptr;

namespace {

void SetPanelVisible(Node* n, bool b) {
    if (n) n->SetActive(b);
}

void PlayPanelEffect(AudioEffect e) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(e);
}

// The result indexes GoodsSprites, so it must match the order BuildLoginPanel fills that list in:
// coin, hint, magic. Goods of an unknown kind get the coin.
int PictureIndex(int nGoodsId) {
    return nGoodsId == GoodsInfo::kHint ? 1 : nGoodsId == GoodsInfo::kMagic ? 2 : 0;
}

// Credits one share of the reward and logs it; false for goods that are not a currency.
bool Credit(const GoodsInfo& goods) {
    DataManager* dm = DataManager::instance;
    if (!dm) return false;
    Currency c;
    switch (goods.GoodsId) {
        case GoodsInfo::kGold: c = Currency::Gold; break;
        case GoodsInfo::kHint: c = Currency::Hint; break;
        case GoodsInfo::kMagic: c = Currency::Magic; break;
        default:
            spdlog::warn("daily reward: goods {} is not a currency; nothing credited", goods.GoodsId);
            return false;
    }
    // No reason and no refresh: the counters rise when the reward lands.
    dm->AddCurrency(c, goods.GoodsNum, "", false);
    // The remaining count is read after the credit, so a player with 100 gold who gets 50 is
    // logged with 150.
    SdkManager::instance().LogEvent("asset:add:" + std::to_string(goods.GoodsId),
                                    EventFields{{"assetId", goods.GoodsId},
                                                {"amount", goods.GoodsNum},
                                                {"remain", dm->GetCurrencyCount(c)},
                                                {"reason", "good:add"}});
    return true;
}

}  // namespace

void LoginPanel::Awake() { instance = this; }

void LoginPanel::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LoginPanel::Show() {
    // One showing per panel: after a pick the panel does not offer itself again.
    if (isCilckGift) return;
    SetPanelVisible(PanelPrt, true);
    SetPanelVisible(ChoosePart, true);
    SetPanelVisible(CloseButton, true);
    // These belong to the later stages; the pick and the flight turn them on one by one.
    for (Node* n : {DropPart, RewardPart, BrushPart, MagicPart}) SetPanelVisible(n, false);
    // The flight fades both the box and the shade, so a showing starts by setting them back to
    // full.
    if (PanelPrt && PanelPrt->Group) PanelPrt->Group->Alpha = 1.f;
    if (BgImage) BgImage->SetAlpha(1.f);
    for (size_t i = 0; i < GiftsTrans.size() && i < std::size(m_vecGiftHome); ++i) m_vecGiftHome[i] = GiftsTrans[i]->Position;
    // Called before the gift is credited, so the counters hold the old amounts until the flight
    // refreshes them.
    InitDropText();
    ShowPanelEvent();
    // The boxes bob gently while the player chooses.
    if (!GiftsTrans.empty() && GiftsTrans.front()->Parent()) {
        Node* gifts = GiftsTrans.front()->Parent();
        // Show can run again after a close, so an earlier loop is ended first. One bob takes 0.6 +
        // 0.6 = 1.2 s and repeats until it is killed.
        m_seqIdle.Kill();
        m_seqIdle = Tw::Sequence(gifts);
        m_seqIdle.Append(Tw::ScaleTo(gifts, 1.04f, 0.6f).SetEase(Ease::InOutSine))
            .Append(Tw::ScaleTo(gifts, 1.f, 0.6f).SetEase(Ease::InOutSine))
            .SetLoops(-1);
    }
    // The day's gift follows from the local date, not the running random source, so
    // closing the game before a pick and coming back never draws a different one.
    if (!RandomGoods.empty() && DataManager::instance) {
        // Midnight's day number is the same at every hour of a date, so each draw that day has the
        // same seed. The index relies on Range leaving out its upper bound: six entries give 0 to
        // 5. The list repeats kinds to weight them, with three gold entries, two hint and one
        // magic. Changing its length or order changes which gift a date gives.
        Random dayRandom(static_cast<uint64_t>(DataManager::instance->Clock().Now().Midnight().DayNumber()));
        currentGoods = RandomGoods[dayRandom.Range(0, static_cast<int>(RandomGoods.size()))];
    }
}

void LoginPanel::OnCloseButtonClick() {
    // Closing works only before the pick. It uses up nothing: the day is not marked and
    // isCilckGift stays false, so Show can offer the gift again.
    if (isCilckGift) return;
    SdkManager::instance().LogEvent("loginreward:click:close");
    m_seqIdle.Kill();
    Hide();
}

void LoginPanel::OnGiftButtonClick(int index) {
    if (isCilckGift || index < 0 || index >= static_cast<int>(GiftsTrans.size())) return;
    // Set before anything is credited, so a tap on a second box, or on this one again, is turned
    // away by the test above.
    isCilckGift = true;
    SdkManager::instance().LogEvent("loginreward:click:close", "boxId", index);
    PlayPanelEffect(AudioEffect::Click);

    // Without player state nothing is credited and the picture stays the coin.
    int nPicture = 0;
    if (DataManager* dm = DataManager::instance) {
        // The day and the reward are stored as one change: a game killed half way has
        // either both (and the day is used) or neither (and the gift is offered again).
        Prefs::Transaction change(dm->Preferences());
        // Both calls have to stay inside this block, since the change covers only what is written
        // while it is in scope.
        dm->ToGetDialyReward();
        nPicture = AddGoodsCount(currentGoods);
    }
    // The same look goes on two nodes: the reward in the opened box and the copy that later flies
    // to the counter.
    ShowGoodsPicture(GoodsImage, nPicture);
    ShowGoodsPicture(MoveDropImage, nPicture);
    if (GoodsNumText) GoodsNumText->SetText("x" + std::to_string(currentGoods.GoodsNum));

    // The reward part is still hidden at this point, so its buttons are set before it is revealed.
    // With the close button gone, the player leaves through collect or OK.
    SetPanelVisible(OKPart, false);
    SetPanelVisible(CloseButton, false);
    SetPanelVisible(VideoPart, true);
    const size_t i = static_cast<size_t>(index);
    // The opened box takes the colours of the picked one: index 1 gives the blue body to
    // GiftImage[0] and the darker blue lid to GiftImage[1].
    if (GiftImage[0] && i < Gift1Sprites.size() && GiftImage[0]->Image) GiftImage[0]->Image->Tint = Gift1Sprites[i];
    if (GiftImage[1] && i < Gift2Sprites.size() && GiftImage[1]->Image) GiftImage[1]->Image->Tint = Gift2Sprites[i];

    m_seqIdle.Kill();
    Node* box = GiftsTrans[i];
    // The idle loop can be killed in mid-bob, at a scale of 1.02 for instance. The row goes back
    // to 1 so that the box flies at its true size.
    if (Node* gifts = box->Parent()) gifts->Scale = {1, 1};
    for (Node* other : GiftsTrans)
        if (other != box) other->SetActive(false);
    box->Scale = {1, 1};
    box->Pivot = {0.5f, 0.5f};
    // Without an opened box to fly to, the target is the box's own place: it stays put, but the
    // completion below still runs and reveals the reward.
    const Vec2 to = GiftImage[0] ? GiftImage[0]->WorldPosition() : box->WorldPosition();
    m_seqFly.Kill();
    m_seqFly = Tw::Move(box, to, kBoxFly).OnComplete([this] {
        // Until this swap Escape does nothing after a pick, because OnEscape waits for RewardPart
        // to be active.
        SetPanelVisible(ChoosePart, false);
        SetPanelVisible(RewardPart, true);
        if (DataManager::instance)
            DataManager::instance->CountTime(*this, kOpenSound, [] { PlayPanelEffect(AudioEffect::OpenDialyBox); });
    });
}

int LoginPanel::AddGoodsCount(const GoodsInfo& goods) {
    if (Credit(goods)) {
        // One panel reaches at most two: the pick's share and the video's.
        ++m_nCredits;
        // Remembered for OverEvent, which plays the coin sound only when gold was won.
        if (goods.GoodsId == GoodsInfo::kGold) isHaveCoin = true;
    }
    return PictureIndex(goods.GoodsId);
}

void LoginPanel::OnVideoButtonClick() {
    // Doubling is open only between the pick and the flight, and only once.
    if (m_bDoubled || m_bFlying || !isCilckGift) return;
    SdkManager::instance().LogEvent("loginreward:click:video");
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // The video may end after this panel is gone (its scene left): the second share is
    // still the player's, and is paid once.
    const NodeRef self = GetNode()->Ref();
    // A copy, because currentGoods belongs to a panel that may no longer exist when the video
    // ends.
    const GoodsInfo goods = currentGoods;
    // The flag is shared, so all copies of the callback see the same value; a bool captured by
    // value would be separate in each copy.
    auto pPaid = std::make_shared<bool>(false);
    dm->ShowRewardVideo(
        VideoType::Dialy,
        [this, self, goods, pPaid] {
            // A second call of the same callback pays nothing.
            if (*pPaid) return;
            *pPaid = true;
            // Until this test has passed only the captured copies may be used, as this may point
            // to a destroyed panel. In that case the share is credited without touching the
            // screen.
            if (!self.Get() || self.Get()->IsDestroyed()) {
                Credit(goods);
                return;
            }
            m_bDoubled = true;
            // The text shows the total while only one more share is credited: a gift of 50 reads
            // x100, made of 50 from the pick and 50 now.
            if (GoodsNumText) GoodsNumText->SetText("x" + std::to_string(2 * goods.GoodsNum));
            AddGoodsCount(goods);
            // From here OK is the way out, since m_bDoubled also turns OnNoVideoButtonClick away.
            SetPanelVisible(VideoPart, false);
            SetPanelVisible(OKPart, true);
        },
        nullptr);
}

void LoginPanel::OnNoVideoButtonClick() {
    // The single share was already credited at the pick, so collecting only starts the flight.
    if (m_bFlying || m_bDoubled || !isCilckGift) return;
    SdkManager::instance().LogEvent("loginreward:click:Collecte");
    RewardFly();
}

void LoginPanel::OnOKButtonClick() {
    // OK counts only once the video has paid out, and the flying test stops a second press from
    // restarting the flight.
    if (m_bFlying || !m_bDoubled) return;
    SdkManager::instance().LogEvent("loginreward:click:ok");
    RewardFly();
}

void LoginPanel::OnEscape() {
    // Escape acts as the button that fits the stage: close before a pick, OK after doubling,
    // collect once the reward is revealed. While the picked box is still flying it does nothing.
    if (!isCilckGift) OnCloseButtonClick();
    else if (m_bDoubled) OnOKButtonClick();
    else if (RewardPart && RewardPart->ActiveSelf()) OnNoVideoButtonClick();
}

void LoginPanel::InitDropText() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // Runs when the panel opens and again at the end of the picture's flight. The second run is
    // what makes the number rise, since the credit itself refreshed nothing.
    if (MCountText) {
        MCountText->SetText(std::to_string(dm->GetCurrencyCount(Currency::Magic)));
        MCountText->SetActive(true);
    }
    if (BCountText) {
        BCountText->SetText(std::to_string(dm->GetCurrencyCount(Currency::Hint)));
        BCountText->SetActive(true);
    }
    // The hook is optional; when set, it is told about both kinds, whichever one was won.
    if (dm->RefreshPropCountHook) {
        dm->RefreshPropCountHook(Currency::Hint);
        dm->RefreshPropCountHook(Currency::Magic);
    }
}

void LoginPanel::ShowGoodsPicture(Node* n, int nIndex) const {
    // An index outside the list leaves the node with the picture it had.
    if (!n || nIndex < 0 || nIndex >= static_cast<int>(GoodsSprites.size())) return;
    const GoodsSprite& look = GoodsSprites[static_cast<size_t>(nIndex)];
    n->SetImage(look.Picture, look.Tint);
    // The glyph is written even when it is empty, so a coin does not keep the mark of an earlier
    // look.
    if (Node* glyph = n->Child("Glyph")) glyph->SetText(look.Glyph);
}

void LoginPanel::RewardFly() {
    // Set first, because it closes the video, collect and OK handlers for the rest of the flight.
    m_bFlying = true;
    m_seqFly.Kill();
    // Gold has no counter on this panel. The box disappears at once and the coins fly from where
    // the reward stood to the head bar.
    if (currentGoods.GoodsId == GoodsInfo::kGold) {
        SetPanelVisible(PanelPrt, false);
        isHaveCoin = true;
        if (BgImage) Tw::Fade(BgImage, 0.f, kBgFade);
        // Each branch has to end in OverEvent, which hides the panel. Without a coin flight it
        // waits for the shade to fade, and without player state, which provides the timer, it ends
        // at once.
        if (GameHead::instance && GameHead::instance->CoinFly && GoodsImage)
            GameHead::instance->FlyCoin(GoodsImage->WorldPosition(), [this] { OverEvent(); });
        else
            DataManager::instance ? (void)DataManager::instance->CountTime(*this, kBgFade, [this] { OverEvent(); })
                                  : OverEvent();
        return;
    }
    // Gold has returned above, so what is not a hint goes to the magic counter.
    const bool bHint = currentGoods.GoodsId == GoodsInfo::kHint;
    FlyCounter(bHint ? BrushPart : MagicPart, bHint ? BMovePoint : MMovePoint, bHint ? 0.9f : 0.8f);
}

void LoginPanel::FlyCounter(Node* part, Node* target, float fEndScale) {
    // With a piece missing there is nothing to animate, but the panel must still finish and hide.
    if (!part || !target || !MoveDropImage || !GoodsImage) {
        OverEvent();
        return;
    }
    // The copy starts exactly over the reward, at its place and scale. It hangs under DropPart,
    // outside PanelPrt, so it stays visible while the box and the original fade.
    MoveDropImage->SetWorldPosition(GoodsImage->WorldPosition());
    MoveDropImage->Scale = GoodsImage->Scale;
    if (MoveDropImage->Group) MoveDropImage->Group->Alpha = 1.f;
    MoveDropImage->SetActive(true);
    SetPanelVisible(DropPart, true);
    // The resting height is kept because the counter is moved below it now, slides up to it, sinks
    // again and is put back at the end. A counter built at y -540 starts at -540 - kCounterDrop.
    const float fHome = part->Position.y;
    part->Position.y = fHome - kCounterDrop;
    part->SetActive(true);

    Node* root = GetNode();
    m_seqFly = Tw::Sequence(root);
    // Append starts a step after the previous one and Join runs beside it: the counter rises while
    // the box fades.
    m_seqFly.Append(Tw::LocalMoveY(part, fHome, kCounterSlide));
    if (PanelPrt) m_seqFly.Join(Tw::Fade(PanelPrt, 0.f, kCounterSlide));
    // Next the faded box is switched off, the copy flies and changes scale together, the counts
    // are read anew, and the copy fades while the counter sinks.
    m_seqFly.AppendCallback([this] { SetPanelVisible(PanelPrt, false); })
        .Append(Tw::ScaleTo(MoveDropImage, fEndScale, kDropFly))
        .Join(Tw::Move(MoveDropImage, target->WorldPosition(), kDropFly))
        .AppendCallback([this] { InitDropText(); })
        .Append(Tw::Fade(MoveDropImage, 0.f, kDropFade))
        .Join(Tw::LocalMoveY(part, fHome - kCounterDrop, kCounterSlide));
    // Joined to the last step, so the shade fades along with the copy and the counter.
    if (BgImage) m_seqFly.Join(Tw::Fade(BgImage, 0.f, kBgFade));
    m_seqFly.OnComplete([this, part, fHome] {
        // The sequence leaves the counter lowered; this returns it to the height it was built at.
        part->Position.y = fHome;
        OverEvent();
    });
}

void LoginPanel::OverEvent() {
    // The common end of every flight. The gold was credited without a refresh, so the head bar's
    // number is brought up to date here.
    if (GameHead::instance) GameHead::instance->RefreshGoldCount();
    if (isHaveCoin) PlayPanelEffect(AudioEffect::GetCoin);
    Hide();
}

// Only the time is rewound; the angle follows at the next Update.
void LoginGoodsLight::GoodsLightRotate() { m_fTime = 0; }

void LoginGoodsLight::Update(float dt) {
    // Two half turns of kHalfTurn seconds each, at constant speed: one turn per cycle.
    const float fTurn = 2 * kHalfTurn;
    float fNext = m_fTime + dt;
    if (Engine::Get().AmbientResting()) {
        // Left alone, the rays stop where they look as at the start, so the idle screen
        // is not drawn again; the next touch turns them on from there.
        const float fStep = fTurn / kRaySteps;
        // The stop is the next whole step: from 2.4 steps the rays run on to 3. The small margin
        // keeps a time already on a step there despite rounding: 3.0004 less 0.001 still rounds up
        // to 3, not 4. The min lets them reach it at normal speed.
        fNext = std::min(fNext, std::ceil(m_fTime / fStep - 1e-3f) * fStep);
    }
    // Wrapping keeps the time within one turn, and a full turn becomes 0, which is the same angle.
    m_fTime = std::fmod(fNext, fTurn);
    GetNode()->Rotation = 180.f * m_fTime / kHalfTurn;
}

}  // namespace ink

// ---- The panel as authored ---------------------------------------------------------

namespace ink {

namespace {

constexpr int kLoginLayer = 80;  // with the other dialogs, above the scene and its head bar
constexpr float kTitleRoom = 410;  // the ribbon's width, less the close button over its end
constexpr float kLineRoom = 580;   // a line across the box, clear of its rounded edges

struct GiftLook {
    uint32_t Body, Lid, Ribbon;
};
// One entry per box. BuildLoginPanel makes three boxes and BuildGift does not check its index, so
// the two must change together.
constexpr GiftLook kGiftLooks[] = {
    {0xEF4444, 0xB91C1C, 0xFDE68A},
    {0x3B82F6, 0x1D4ED8, 0xFBCFE8},
    {0x22C55E, 0x15803D, 0xFEF3C7},
};

// A closed gift: a box with a lid, a ribbon both ways and a bow on top.
Node* BuildGift(Node* parent, int nIndex, Vec2 pos) {
    const GiftLook& look = kGiftLooks[nIndex];
    Node* gift = Engine::Get().CreateNode("Gift" + std::to_string(nIndex), parent);
    gift->Position = pos;
    gift->Size = {170, 170};
    // The button has no action yet; the caller sets OnClick.
    gift->Button.emplace();
    // The pieces are added from back to front, the shadow first and the bow's knot last.
    Node* shadow = gift->AddChild("Shadow");
    shadow->Position = {0, -78};
    shadow->Size = {170, 30};
    shadow->SetImage("circle", Color::Black().WithAlpha(0.18f));
    Node* body = gift->AddChild("Body");
    body->Position = {0, -20};
    body->Size = {140, 110};
    body->SetImage("rbox:14", Color::Hex(look.Body));
    Node* lid = gift->AddChild("Lid");
    lid->Position = {0, 44};
    lid->Size = {160, 40};
    lid->SetImage("rbox:12", Color::Hex(look.Lid));
    // Hung on the gift, not the body, because it crosses the lid too: it runs from the body's foot
    // at -75 to 75, just past the lid's top at 64.
    Node* ribbonV = gift->AddChild("RibbonV");
    ribbonV->Position = {0, 0};
    ribbonV->Size = {26, 150};
    ribbonV->SetImage("", Color::Hex(look.Ribbon));
    Node* ribbonH = body->AddChild("RibbonH");
    ribbonH->Size = {140, 22};
    ribbonH->SetImage("", Color::Hex(look.Ribbon));
    // Runs for -1 and 1 only, giving mirrored loops at x -26 and 26, turned by 20 and -20 degrees.
    for (int side = -1; side <= 1; side += 2) {
        Node* loop = gift->AddChild(side < 0 ? "BowLeft" : "BowRight");
        loop->Position = {side * 26.f, 80};
        loop->Size = {52, 40};
        loop->Rotation = side * -20.f;
        loop->SetImage("circle", Color::Hex(look.Ribbon));
    }
    Node* knot = gift->AddChild("BowKnot");
    knot->Position = {0, 76};
    knot->Size = {26, 26};
    knot->SetImage("circle", Color::Hex(look.Lid));
    return gift;
}

Node* BuildRays(Node* parent, Vec2 pos) {
    Node* light = Engine::Get().CreateNode("GoodsLight", parent);
    light->Position = pos;
    light->Size = {480, 480};
    Node* glow = light->AddChild("Glow");
    glow->Size = {320, 320};
    glow->SetImage("circle", Palette::Gold.WithAlpha(0.22f));
    // Each bar passes through the centre, so eight of them 22.5 degrees apart fill the half turn
    // and the pattern repeats 16 times in a full one. The resting steps in LoginGoodsLight::Update
    // depend on this spacing.
    for (int k = 0; k < 8; ++k) {
        Node* ray = light->AddChild("Ray" + std::to_string(k));
        ray->Size = {480, 40};
        ray->Rotation = 22.5f * k;
        ray->SetImage("bar", Palette::Gold.WithAlpha(0.3f));
    }
    light->AddBehaviour<LoginGoodsLight>();
    return light;
}

// A counter at the foot of the screen that a hint or magic reward flies into.
Node* BuildCounter(Node* parent, const char* sName, Vec2 pos, Color plate, const char* sGlyph, Node*& point,
                   Node*& count) {
    Node* part = Ui::Panel(parent, sName, pos, {230, 104}, Palette::Night.WithAlpha(0.9f), 52);
    Node* rim = part->AddChild("Rim");
    rim->Size = part->Size;
    rim->SetImage("rbox:52:4", Palette::Gold);
    // Handed back through the reference parameter, as FlyCounter needs it as the flight's target;
    // count is returned the same way for InitDropText.
    point = part->AddChild(std::string(sName) + "Point");
    point->Position = {-62, 0};
    point->Size = {80, 80};
    point->SetImage("circle", plate);
    Ui::Label(point, "Glyph", sGlyph, {0, 2}, 50, Palette::OnDark, FontId::Regular);
    count = Ui::Label(part, std::string(sName) + "Count", "0", {40, 0}, 46, Palette::GoldText);
    return part;
}

// The label follows the language in play; its built text stays for a language without the
// entry. With fMaxWidth, a longer text shrinks to stay clear of the box's edges.
Node* Localize(Node* label, int nId, float fMaxWidth = 0) {
    label->AddBehaviour<FitLanguageItem>(nId)->MaxWidth = fMaxWidth;
    return label;
}

Node* GoodsPicture(Node* parent, const char* sName, Vec2 pos) {
    Node* n = Engine::Get().CreateNode(sName, parent);
    n->Position = pos;
    n->Size = {150, 150};
    // A first look only; ShowGoodsPicture replaces it after the pick.
    n->SetImage("coin");
    n->Group.emplace();  // fades with its glyph
    // ShowGoodsPicture finds this child by its name, so the name has to stay the same in both
    // places.
    Ui::Label(n, "Glyph", "", {0, 4}, 88, Palette::OnDark, FontId::Regular);
    return n;
}

}  // namespace

LoginPanel* BuildLoginPanel(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogDialy", parent);
    root->OverrideSorting = true;
    root->SortingOrder = kLoginLayer;
    root->Group.emplace();
    auto* dlg = root->AddBehaviour<LoginPanel>();
    dlg->PanelImage = root;
    dlg->BgImage = Ui::Shade(root, "BgImage");

    // The box has its own group apart from the shade and the drop part, so the flight can fade it
    // while the counters stay visible.
    Node* prt = Engine::Get().CreateNode("PanelPrt", root);
    prt->Group.emplace();
    dlg->PanelPrt = prt;
    Node* box = Ui::Panel(prt, "BackImage", {0, 30}, {640, 780}, Palette::Card, 40);
    box->SetImage("gradv-rbox:40:FFFFFF:FFF1D6");
    box->RaycastTarget = true;
    dlg->BackImage = box;

    Node* ribbon = Ui::Panel(box, "TitleBg", {0, 370}, {460, 104}, Palette::Danger, 52);
    dlg->TitleText = Localize(Ui::Label(ribbon, "TitleText", "Daily Gift", {0, 2}, 54, Palette::OnDark), TextId::DailyGiftTitle,
                              kTitleRoom);
    dlg->TitleText->Text->Outline = Color::Hex(0x7F1D1D);
    dlg->CloseButton = Ui::IconButton(box, "CloseButton", {272, 370}, 88, Palette::Neutral, "\u2715",
                                      [dlg] { dlg->OnCloseButtonClick(); });
    ButtonEffect::Attach(dlg->CloseButton);

    // Choosing: three closed boxes.
    dlg->ChoosePart = box->AddChild("ChoosePart");
    dlg->ChooseTipsText = Localize(Ui::Label(dlg->ChoosePart, "ChooseTipsText", "Pick a gift box!", {0, 230}, 40, Palette::Ink),
                                   TextId::DailyGiftPick, kLineRoom);
    Node* gifts = dlg->ChoosePart->AddChild("Gifts");
    gifts->Position = {0, 20};
    for (int i = 0; i < 3; ++i) {
        // The boxes stand at x -200, 0 and 200, the middle one raised by 30.
        Node* gift = BuildGift(gifts, i, {-200.f + 200.f * i, i == 1 ? 30.f : 0.f});
        // The index is captured by value, so each box reports its own. It addresses GiftsTrans and
        // both colour lists alike, which is why all three are filled in this loop.
        gift->Button->OnClick = [dlg, i] { dlg->OnGiftButtonClick(i); };
        ButtonEffect::Attach(gift, false);  // the pick plays its own click
        dlg->GiftsTrans.push_back(gift);
        dlg->Gift1Sprites.push_back(Color::Hex(kGiftLooks[i].Body));
        dlg->Gift2Sprites.push_back(Color::Hex(kGiftLooks[i].Lid));
    }
    Localize(Ui::Label(dlg->ChoosePart, "ChooseNote", "Come back tomorrow for another gift", {0, -250}, 28,
                       Palette::InkSoft, FontId::Regular),
             TextId::DailyGiftTomorrow, kLineRoom);

    // The opened box with its reward.
    dlg->RewardPart = box->AddChild("RewardPart");
    dlg->GoodsLight = BuildRays(dlg->RewardPart, {0, 190});
    // The opened box: its lid leans on its left side, the reward rises out of it.
    Node* lid = dlg->RewardPart->AddChild("GiftImage1");
    lid->Position = {-150, 60};
    lid->Size = {200, 44};
    lid->Rotation = 62.f;
    // The first box's colours stand in until a pick tints the lid and the base.
    lid->SetImage("rbox:14", Color::Hex(kGiftLooks[0].Lid));
    dlg->GoodsImage = GoodsPicture(dlg->RewardPart, "GoodsImage", {0, 180});
    Node* base = dlg->RewardPart->AddChild("GiftImage0");
    base->Position = {0, 40};
    base->Size = {220, 130};
    base->SetImage("rbox:16", Color::Hex(kGiftLooks[0].Body));
    Node* band = base->AddChild("Ribbon");
    band->Size = {30, 130};
    band->SetImage("", Color::Hex(0xFDE68A));
    // The order matters: entry 0, the base, is where the picked box flies and takes the body
    // colour; entry 1 takes the lid colour.
    dlg->GiftImage = {base, lid};
    Node* pill = Ui::Panel(dlg->RewardPart, "GoodsNumBg", {0, 40}, {170, 66}, Palette::Night, 33);
    dlg->GoodsNumText = Ui::Label(pill, "GoodsNumText", "x0", {0, 0}, 44, Palette::GoldText);
    dlg->RewardTipsText = Localize(Ui::Label(dlg->RewardPart, "RewardTipsText", "Watch a video to double your gift!",
                                             {0, -90}, 32, Palette::InkSoft, FontId::Regular),
                                   TextId::DailyGiftDoubleTip);
    ReadingText::Attach(dlg->RewardTipsText, {540, 96});

    // This group and OKPart take turns: the video and collect buttons show first, and OK replaces
    // them once the reward is doubled.
    dlg->VideoPart = dlg->RewardPart->AddChild("VideoPart");
    Node* video = Ui::Button(dlg->VideoPart, "VideoButton", {0, -190}, {420, 104}, Palette::Video, "Double it",
                             [dlg] { dlg->OnVideoButtonClick(); });
    dlg->VideoButtonText = Localize(video->Child("Text"), TextId::VideoDoubleWatch, 280);  // clear of the play mark
    Ui::Label(video, "Play", "\u25B6", {-166, 0}, 40, Palette::OnDark, FontId::Regular);
    ButtonEffect::Attach(video);
    Node* collect = Ui::Button(dlg->VideoPart, "NOVideoButton", {0, -300}, {300, 88}, Palette::Success, "Collect",
                               [dlg] { dlg->OnNoVideoButtonClick(); }, 38);
    dlg->NOVideoButtonText = Localize(collect->Child("Text"), TextId::DailyGiftCollect, 260);
    ButtonEffect::Attach(collect);

    dlg->OKPart = dlg->RewardPart->AddChild("OKPart");
    Node* ok = Ui::Button(dlg->OKPart, "OKButton", {0, -240}, {320, 100}, Palette::Success, "OK",
                          [dlg] { dlg->OnOKButtonClick(); });
    dlg->OKButtonText = Localize(ok->Child("Text"), TextId::Ok, 280);
    ButtonEffect::Attach(ok);

    // In the order PictureIndex counts: 0 the coin, 1 a hint, 2 a magic.
    dlg->GoodsSprites = {LoginPanel::GoodsSprite{"coin", Color::White(), ""},
                         LoginPanel::GoodsSprite{"circle", Palette::Warning, "?"},
                         LoginPanel::GoodsSprite{"circle", Palette::Video, "\u2726"}};

    // Hints and magics fly from the box into counters that rise at the foot of the screen.
    dlg->DropPart = root->AddChild("DropPart");
    dlg->BrushPart = BuildCounter(dlg->DropPart, "BrushPart", {-150, -540}, Palette::Warning, "?", dlg->BMovePoint,
                                  dlg->BCountText);
    dlg->MagicPart = BuildCounter(dlg->DropPart, "MagicPart", {150, -540}, Palette::Video, "\u2726", dlg->MMovePoint,
                                  dlg->MCountText);
    dlg->MoveDropImage = GoodsPicture(dlg->DropPart, "MoveDropImage", {0, 0});

    // What a day's gift can be; one is drawn before the player picks.
    dlg->RandomGoods = {{GoodsInfo::kGold, 50}, {GoodsInfo::kGold, 100}, {GoodsInfo::kGold, 150},
                        {GoodsInfo::kHint, 2},  {GoodsInfo::kHint, 3},   {GoodsInfo::kMagic, 1}};
    // The panel is handed back hidden, with every field above filled in; it waits for Show.
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
