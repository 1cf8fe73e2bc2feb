/*
 * Runs one showing of a reward from opening to close. Show resets the previous state, fills the
 * tiles and makes sure the coins are credited; the close button then flies the coins, and Close
 * refreshes, hides and runs the caller's action. The stored total is already final before the
 * flight, so the animation only lets the visible count catch up. Flags set while opening decide at
 * the close whether coins fly and which counters refresh.
 */
#include "frontend/RewardDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Engine.h"
#include "play/CoinFlyObject.h"
#include "state/DataManager.h"

namespace ink {

RewardDialog* RewardDialog::instance = nullptr;

void RewardDialog::Awake() {
    instance = this;
    m_sScene = Engine::Get().ActiveScene();
}

// Clears the pointer only if it is still this dialog's, so a newer dialog that has already
// registered itself stays reachable.
void RewardDialog::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Both checks matter to callbacks that arrive late: the dialog must belong to the named scene, and
// that scene must still be the live one.
RewardDialog* RewardDialog::OfScene(const std::string& sScene) {
    if (!instance || instance->m_sScene != sScene) return nullptr;
    if (Engine::Get().ActiveScene() != sScene) return nullptr;
    return instance;
}

void RewardDialog::Update(float dt) {
    if (!ImgLight) return;
    // Rotation falls as the rays turn. At rest the floor picks the next multiple of 30 below: from
    // -44 it gives -60, and max stops the turn there. The small 1e-3 absorbs rounding, since
    // -60.00001 would otherwise floor to -90 and start another step.
    float fNext = ImgLight->Rotation - kLightSpeed * dt;
    // Left alone, the rays stop where they look as at the start, so the idle screen is not
    // drawn again; the next touch turns them on from there.
    if (Engine::Get().AmbientResting())
        fNext = std::max(fNext, std::floor(ImgLight->Rotation / kLightStep + 1e-3f) * kLightStep);
    ImgLight->Rotation = fNext;
}

void RewardDialog::HideAllItems() {
    for (Node* n : {CoinAndAd, Props, ImgCoin, ImgHint, ImgMagic})
        if (n) n->SetActive(false);
}

// Follows the child names that the builder's Tile gives; if a link is missing, the tile is left as
// it is.
void RewardDialog::SetTileAmount(Node* tile, int nNum) {
    if (!tile) return;
    Node* bg = tile->Child("RewardBg");
    Node* text = bg ? bg->Child("TextReward") : nullptr;
    if (text) text->SetText(std::to_string(nNum));
}

void RewardDialog::Show(const std::string& sPlace, const std::vector<GoodsInfo>& goodsList, bool bAdded,
                        std::function<void()> closeAction) {
    ShowPanelEvent();
    m_actionClose = std::move(closeAction);
    m_bCoinAdd = m_bHintAdd = m_bMagicAdd = false;
    m_bClosing = false;
    if (BtClose && BtClose->Button) BtClose->Button->Interactable = true;
    if (CoinFly) CoinFly->GetNode()->SetActive(false);
    HideAllItems();
    DataManager* dm = DataManager::instance;
    for (const GoodsInfo& g : goodsList) {
        switch (g.GoodsId) {
        case GoodsInfo::kGold: {
            // The count starts where it stood before this reward, and rises when the
            // coins land.
            const int nNow = dm ? dm->GetCurrencyCount(Currency::Gold) : 0;
            // With a stored total of 150 and a reward of 50 already credited, this shows 100. If
            // it is not yet credited, the total read above is still the old one, so the credit has
            // to come after that read.
            if (TextGold) TextGold->SetText(std::to_string(nNow - (bAdded ? g.GoodsNum : 0)));
            if (!bAdded && dm) dm->AddCurrency(Currency::Gold, g.GoodsNum, sPlace, false);
            m_bCoinAdd = true;
            if (CoinAndAd) CoinAndAd->SetActive(true);
            if (ImgCoin) ImgCoin->SetActive(true);
            SetTileAmount(ImgCoin, g.GoodsNum);
            break;
        }
        case GoodsInfo::kHint:
        case GoodsInfo::kMagic: {
            const bool bHint = g.GoodsId == GoodsInfo::kHint;
            (bHint ? m_bHintAdd : m_bMagicAdd) = true;
            Node* tile = bHint ? ImgHint : ImgMagic;
            if (Props) Props->SetActive(true);
            if (tile) tile->SetActive(true);
            SetTileAmount(tile, g.GoodsNum);
            break;
        }
        default:
            break;
        }
    }
}

void RewardDialog::Close() {
    // Adding zero changes no amount; the call is made for its last argument, which refreshes the
    // coin counter that the credit in Show left alone.
    if (DataManager* dm = DataManager::instance) dm->AddCurrency(Currency::Gold, 0, "", true);
    Hide();
    // The action may show this dialog again; it must not be cleared after that.
    auto action = std::move(m_actionClose);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_actionClose = nullptr;
    if (action) action();
}

void RewardDialog::OnClickBtClose() {
    // One close per showing: a second tap during the coin flight must not pay the
    // close action twice.
    if (m_bClosing) return;
    m_bClosing = true;
    if (BtClose && BtClose->Button) BtClose->Button->Interactable = false;
    // Copied first because Close can run inside this call, and its action may show the dialog
    // again, which resets the flags.
    const bool bHint = m_bHintAdd, bMagic = m_bMagicAdd;
    if (m_bCoinAdd) {
        FlyCoin([this] { Close(); });
    } else {
        Close();
    }
    if (DataManager* dm = DataManager::instance) {
        if (bHint) dm->AddCurrency(Currency::Hint, 0, "", true);
        if (bMagic) dm->AddCurrency(Currency::Magic, 0, "", true);
    }
}

void RewardDialog::FlyCoin(std::function<void()> overEvent) {
    // Without the parts for a flight the count jumps to the total and overEvent still runs, so the
    // dialog can always finish closing.
    if (!CoinFly || !ImgCoin || !FlyEnd) {
        RefreshGoldCount();
        if (overEvent) overEvent();
        return;
    }
    CoinFly->GetNode()->SetActive(true);
    // The count rises with each coin that lands and ends on the stored total.
    const int nFrom = TextGold && TextGold->Text ? std::atoi(TextGold->Text->Content.c_str()) : 0;
    const int nTo = DataManager::instance ? DataManager::instance->GetCurrencyCount(Currency::Gold) : nFrom;
    CoinFly->InitFlyGoldShow(
        ImgCoin->WorldPosition(), FlyEnd->WorldPosition(), kFlyTime,
        [this, overEvent = std::move(overEvent)] {
            RefreshGoldCount();
            if (overEvent) overEvent();
        },
        [this, nFrom, nTo](int nLanded) {
            // Multiplying before dividing keeps the integer steps: going from 100 to 150, a coin
            // landing at three tenths of the way gives 100 + 50 * 3 / 10 = 115. The last coin is
            // left to the end callback, which writes the stored total.
            if (TextGold && nLanded < CoinFlyObject::kCoins)
                TextGold->SetText(std::to_string(nFrom + (nTo - nFrom) * nLanded / CoinFlyObject::kCoins));
        });
}

void RewardDialog::RefreshGoldCount() {
    if (TextGold && DataManager::instance)
        TextGold->SetText(std::to_string(DataManager::instance->GetCurrencyCount(Currency::Gold)));
}

}  // namespace ink
