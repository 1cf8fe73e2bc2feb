#include "frontend/RewardVideoDialog.h"

#include <memory>
#include <vector>

#include "content/TextIds.h"
#include "frontend/RewardDialog.h"
#include "platform/Engine.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"

namespace ink {

RewardVideoDialog* RewardVideoDialog::instance = nullptr;

namespace {
std::string VideoText(int nId) {
    return LanguageManager::instance ? LanguageManager::instance->GetTextById(nId) : std::string();
}

// Shows one coin line on a scene's reward dialog. A scene without one runs the close
// action at once, so whoever waits on it moves on; once the scene is gone, so is
// whoever waited, and the action is dropped.
void ShowCoins(const std::string& sScene, int nCoins, std::function<void()> action) {
    if (RewardDialog* dlg = RewardDialog::OfScene(sScene)) {
        dlg->Show("", {GoodsInfo{GoodsInfo::kGold, nCoins}}, true, std::move(action));
    } else if (action && Engine::Get().ActiveScene() == sScene) {
        action();
    }
}
}  // namespace

void RewardVideoDialog::Awake() { instance = this; }

void RewardVideoDialog::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RewardVideoDialog::Show(VideoType type, int nCount, bool bDouble, std::function<void()> closeEvent,
                             bool bCredited) {
    ShowPanelEvent();
    m_actionClose = std::move(closeEvent);
    m_typeVideo = type;
    m_nCount = nCount;
    m_bDouble = bDouble;
    if (TextCount) TextCount->SetText(std::to_string(nCount));
    if (Multi_Explain) Multi_Explain->SetActive(!bDouble);
    if (Multi_Watch) Multi_Watch->SetText(VideoText(bDouble ? TextId::VideoDoubleWatch : TextId::VideoWatch));
    if (Multi_No) Multi_No->SetText(VideoText(bDouble ? TextId::VideoDoubleDecline : TextId::VideoDecline));
    // The double offer pays its base amount now; declining keeps it.
    if (bDouble && !bCredited && DataManager::instance)
        DataManager::instance->AddCurrency(Currency::Gold, nCount, "", false);
}

void RewardVideoDialog::OnClickBtWatch() {
    const std::string sScene = Engine::Get().ActiveScene();
    // The continuation may come after this showing is over; it carries what it pays.
    auto bPaid = std::make_shared<bool>(false);
    NodeRef self = GetNode()->Ref();
    const int nCount = m_nCount;
    const bool bDouble = m_bDouble;
    auto action = m_actionClose;
    auto overEvent = [bPaid, self, nCount, bDouble, action, sScene] {
        // A video pays once, however often its service reports the end.
        if (*bPaid) return;
        *bPaid = true;
        if (Node* n = self.Get()) n->SetActive(false);
        if (DataManager::instance) DataManager::instance->AddCurrency(Currency::Gold, nCount, "settlement:gift");
        ShowCoins(sScene, bDouble ? 2 * nCount : nCount, action);
    };
    if (RequestVideo) {
        RequestVideo(m_typeVideo, overEvent, {});
    } else if (DataManager::instance) {
        DataManager::instance->ShowRewardVideo(m_typeVideo, overEvent, {});
    }
}

void RewardVideoDialog::OnClickBtNo() {
    auto action = std::move(m_actionClose);
    m_actionClose = nullptr;
    Hide();
    if (m_bDouble) {
        ShowCoins(Engine::Get().ActiveScene(), m_nCount, std::move(action));
    } else if (action) {
        action();
    }
}

void RewardVideoDialog::OnClickBtClose() {
    Hide();
    // A double offer paid its base amount at the opening without touching the coin
    // counter; show the true count now that no reward dialog will.
    if (m_bDouble && DataManager::instance && DataManager::instance->RefreshGoldCountHook)
        DataManager::instance->RefreshGoldCountHook();
}

}  // namespace ink
