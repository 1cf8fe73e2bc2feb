/*
 * Builds the head bar and runs it. BuildGameHead lays out the nodes and fills in the behaviour's
 * pointers, and Awake makes that bar the live instance and hooks it to balance changes. The stored
 * gold in DataManager is the real balance and the label only a view of it, so a coin flight counts
 * the label up and ends by reading the store again. Slides and flights start from positions that
 * CaptureRest records once, before anything has moved. Clicks go to the dialogs of whichever
 * screen controller is alive.
 */
#include "play/GameHead.h"

#include <cstdlib>

#include "frontend/LoadingManager.h"
#include "platform/Engine.h"
#include "play/CoinFlyObject.h"
#include "play/PlayLayout.h"
#include "frontend/LoadingManager.h"
#include "play/PlayManager.h"
#include "progression/ThemeDialog.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "ui/ButtonEffect.h"
#include "ui/CollectDialog.h"
#include "ui/FacebookDialog.h"
#include "ui/SettingDialog.h"
#include "ui/Widgets.h"

namespace ink {

GameHead* GameHead::instance = nullptr;

void GameHead::Awake() {
    instance = this;
    // The hook holds a bare this, so it must not outlive the bar; OnDestroy clears it. A newer
    // bar's Awake overwrites both the instance and the hook.
    if (DataManager::instance) DataManager::instance->RefreshGoldCountHook = [this] { RefreshGoldCount(); };
}

void GameHead::OnDestroy() {
    // If a newer bar has already run Awake, instance points to that one and stays.
    if (instance == this) instance = nullptr;
    // Only drop the hook when no newer bar has taken it over.
    if (DataManager::instance && instance == nullptr) DataManager::instance->RefreshGoldCountHook = nullptr;
}

void GameHead::Start() {
    CaptureRest();
    RefreshGoldCount();
}

// Records the laid-out places once. ShowAnim, HideAnim and FlyCoin call it too, since they may run
// before Start. The flag matters: a right group resting at x 0 stands at 300 once ShowAnim has
// shifted it, and a second reading would take 300 for its rest.
void GameHead::CaptureRest() {
    if (m_bRest) return;
    m_bRest = true;
    if (LeftGroup) m_vecLeftRest = LeftGroup->Position;
    if (RightGroup) m_vecRightRest = RightGroup->Position;
    if (CoinFly) m_vecFlyEnd = CoinFly->GetNode()->WorldPosition();
}

// Puts both groups 300 units outside their rest places at once, so they wait there during fDelay,
// then slides them in over 0.3 s. Buttons that HideAnim switched off are not switched on again
// here.
void GameHead::ShowAnim(float fDelay) {
    CaptureRest();
    // Old slides are stopped first, or two tweens would write the same Position.
    m_tweenLeft.Kill();
    m_tweenRight.Kill();
    if (RightGroup) {
        RightGroup->Position = m_vecRightRest + Vec2{kSlide, 0};
        m_tweenRight = Tw::LocalMove(RightGroup, m_vecRightRest, kSlideTime).SetEase(Ease::Linear).SetDelay(fDelay);
    }
    if (LeftGroup) {
        LeftGroup->Position = m_vecLeftRest - Vec2{kSlide, 0};
        m_tweenLeft = Tw::LocalMove(LeftGroup, m_vecLeftRest, kSlideTime).SetEase(Ease::Linear).SetDelay(fDelay);
    }
}

void GameHead::HideAnim(float fDelay) {
    CaptureRest();
    // BtThemeShop is null on a bar built without bHome, hence the test on each pointer.
    for (Node* bt : {BtReturn, BtSetting, BtThemeShop, BtCollect})
        if (bt && bt->Button) bt->Button->Interactable = false;
    m_tweenLeft.Kill();
    m_tweenRight.Kill();
    // The target is counted from where the group is now, not from its rest: a right group caught
    // at x 120 while sliding in goes out to 420.
    if (RightGroup)
        m_tweenRight = Tw::LocalMove(RightGroup, RightGroup->Position + Vec2{kSlide, 0}, kSlideTime)
                           .SetEase(Ease::Linear)
                           .SetDelay(fDelay);
    if (LeftGroup)
        m_tweenLeft = Tw::LocalMove(LeftGroup, LeftGroup->Position - Vec2{kSlide, 0}, kSlideTime)
                          .SetEase(Ease::Linear)
                          .SetDelay(fDelay);
}

// Without a DataManager the label keeps its last number.
void GameHead::RefreshGoldCount() {
    if (DataManager::instance) SetGoldText(DataManager::instance->GetCurrencyCount(Currency::Gold));
}

void GameHead::SetGoldText(int nCoin) {
    if (GoldCount) GoldCount->SetText(std::to_string(nCoin));
}

// Reads the number back from the label, because during a flight the label may lag behind the
// stored balance. A missing label, or text that does not start with a number, counts as 0.
int GameHead::ShownGold() const {
    if (!GoldCount || !GoldCount->Text) return 0;
    return std::atoi(GoldCount->Text->Content.c_str());
}

void GameHead::FlyCoin(Vec2 pos, std::function<void()> overEvent) {
    if (!CoinFly) return;
    CaptureRest();
    Node* fly = CoinFly->GetNode();
    fly->SetActive(true);
    // The coins were stored without refreshing the counter; count up from what it shows
    // to the stored total as they land, and land exactly on it with the last one.
    int nFrom = ShownGold();
    // With no DataManager both ends are equal, so the counter stands still during the flight.
    int nTo = DataManager::instance ? DataManager::instance->GetCurrencyCount(Currency::Gold) : nFrom;
    CoinFly->InitFlyGoldShow(
        pos, m_vecFlyEnd, 1.f,
        [this, overEvent] {
            // The label is set before overEvent runs, so the callback already finds the final
            // total on it. The balance is read afresh, so gold gained or spent during the flight
            // is included.
            RefreshGoldCount();
            if (overEvent) overEvent();
        },
        [this, nFrom, nTo](int nLanded) {
            // Multiplying before dividing keeps the integer steps even: going from 100 to 150, the
            // label shows 125 when half the coins are down. The last coin is left out here, as the
            // end callback writes the total.
            if (nLanded < CoinFlyObject::kCoins) SetGoldText(nFrom + (nTo - nFrom) * nLanded / CoinFlyObject::kCoins);
        });
}

void GameHead::OnClickBtSetting() {
    // The screen is told apart by the active scene's name, as the head bar serves both.
    if (Engine::Get().ActiveScene() == "Loading") {
        SdkManager::instance().LogEvent("login:click:setting");
        if (LoadingManager* home = LoadingManager::instance; home && home->m_dialogSetting) home->m_dialogSetting->Show();
        return;
    }
    if (PlayManager* pm = PlayManager::instance; pm && pm->m_dialogSetting) pm->m_dialogSetting->Show();
}

void GameHead::OnClickBtFacebook() {
    LoadingManager* home = LoadingManager::instance;
    if (!home || !DataManager::instance) return;
    // Past this branch the gift has already been paid, so the login result is shown with the
    // already-received tip.
    if (!DataManager::instance->FacebookGoldReceived()) {
        if (home->m_dialogFacebook) home->m_dialogFacebook->Show(true);
        return;
    }
    // The bar may be gone when the result comes; the result finds the live screen itself.
    SdkManager::instance().FBLogin([](int num) {
        FacebookDialog::ShowLoginResult(num, SettingDialog::TipAlreadyReceived());
    });
}

void GameHead::WhenFBLogin(int num) { FacebookDialog::ShowLoginResult(num, SettingDialog::TipAlreadyReceived()); }

void GameHead::OnClickBtThemeShop() {
    SdkManager::instance().LogEvent("login:click:open");
    if (LoadingManager* home = LoadingManager::instance; home && home->m_dialogTheme) home->m_dialogTheme->Show(false);
}

void GameHead::OnClickBtReturn() {
    SdkManager::instance().LogEvent("level:click:back");
    Engine& e = Engine::Get();
    // Until the home screen exists, going back restarts the level from its saved board.
    e.LoadScene(e.HasScene("Loading") ? "Loading" : "Play");
}

void GameHead::OnClickBtCollect() {
    // The level scene has its controller; the home screen is the other screen with a bar.
    if (PlayManager* pm = PlayManager::instance) {
        // The return below comes even when there is no dialog, so a click in a level never clears
        // the home screen's mark.
        if (pm->m_dialogCollect) pm->m_dialogCollect->Show();
        return;
    }
    if (LoadingManager* home = LoadingManager::instance; home && home->m_dialogCollect) home->m_dialogCollect->Show();
    // The stored flag and the visible mark are cleared together, whether or not a dialog could be
    // opened.
    if (DataManager::instance) DataManager::instance->SetCollectCorner(false);
    if (BtCollect && !BtCollect->Children().empty()) BtCollect->Children().front()->SetActive(false);
}

// The click handlers keep head as a bare pointer; it sits on the root that their buttons hang
// under. Both groups stay at the root's origin, so the x values below count from the middle of the
// bar.
GameHead* BuildGameHead(Node* parent, bool bHome) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("GameHead", parent);
    root->Position = PlayLayout::HeadBar;
    root->Size = PlayLayout::HeadBarSize;
    auto* head = root->AddBehaviour<GameHead>();

    Node* bar = root->AddChild("HeadBg");
    // The extra 40 units of height and the shift of 20 cancel out at the lower edge, so the
    // background only grows upwards, 40 units past the top of the bar.
    bar->Size = {PlayLayout::HeadBarSize.x, PlayLayout::HeadBarSize.y + 40};
    bar->Position = {0, 20};
    bar->SetImage("gradv:1E293B:334155");
    bar->SetAlpha(0.92f);

    Node* left = root->AddChild("LeftGroup");
    head->LeftGroup = left;
    // The left buttons are 88 wide and stand 104 apart (-300, -196, -92), which leaves gaps of 16.
    head->BtReturn = Ui::IconButton(left, "BtReturn", {-300, 0}, 88, Palette::Primary, "\u2190",
                                    [head] { head->OnClickBtReturn(); });
    ButtonEffect::Attach(head->BtReturn);
    head->BtCollect = Ui::IconButton(left, "BtCollect", {-196, 0}, 88, Palette::Success, "\u2756",
                                     [head] { head->OnClickBtCollect(); });
    ButtonEffect::Attach(head->BtCollect);
    if (bHome) {
        head->BtThemeShop = Ui::IconButton(left, "BtThemeShop", {-92, 0}, 88, Palette::Video, "\u2605",
                                           [head] { head->OnClickBtThemeShop(); });
        ButtonEffect::Attach(head->BtThemeShop);
    }

    Node* right = root->AddChild("RightGroup");
    head->RightGroup = right;
    // The pill spans x 25 to 255 and the settings button begins at 256, so a wider pill would run
    // under that button.
    Node* pill = Ui::Panel(right, "GoldBg", {140, 0}, {230, 72}, Palette::Night, 36);
    Node* ring = pill->AddChild("GoldFrame");
    ring->Size = pill->Size;
    ring->SetImage("rbox:36:3", Palette::Gold);
    Node* coin = pill->AddChild("ImgGold");
    // Seen from the root the coin is at x 60 (0 + 140 - 80). The flight's end point below adds up
    // the same three positions, which holds only while these nodes are unscaled and unrotated.
    coin->Position = {-80, 0};
    coin->Size = {64, 64};
    coin->SetImage("coin");
    // The balance from the first drawn frame on, not a 0 until Start runs.
    const int nGold = DataManager::instance ? DataManager::instance->GetCurrencyCount(Currency::Gold) : 0;
    head->GoldCount = Ui::Label(pill, "GoldCount", std::to_string(nGold), {22, 0}, 40, Palette::GoldText);
    head->BtSetting = Ui::IconButton(right, "BtSetting", {300, 0}, 88, Palette::Neutral, "\u2699",
                                     [head] { head->OnClickBtSetting(); });
    ButtonEffect::Attach(head->BtSetting);

    // The flight ends on the counter's coin, where it rests in the laid-out bar.
    head->CoinFly = BuildCoinFly(root, right->Position + pill->Position + coin->Position);
    return head;
}

}  // namespace ink
