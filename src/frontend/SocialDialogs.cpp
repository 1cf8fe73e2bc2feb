#include "frontend/SocialDialogs.h"

#include <algorithm>

#include "frontend/GoodsInfo.h"
#include "platform/Node.h"
#include "ui/LoadingDialog.h"
#include "frontend/RewardDialog.h"
#include "ui/FacebookDialog.h"
#include "ui/TipsDialog.h"

namespace ink {

namespace {

// Over the scene's panels and reward dialogs (80), which may open the message box; the
// spinner above them all while the cloud answers.
constexpr int kSocialLayer = 82;
constexpr int kTipsLayer = 86;
constexpr int kSpinnerLayer = 90;

void OnLayer(Node* n, int nLayer) {
    n->OverrideSorting = true;
    n->SortingOrder = std::max(n->SortingOrder, nLayer);
}

}  // namespace

FacebookDialog* BuildSocialDialogs(Node* parent, RewardDialog* reward, LoadingDialog* loading) {
    FacebookDialog* dlg = BuildFacebookDialog(parent);
    OnLayer(dlg->GetNode(), kSocialLayer);
    dlg->m_dialogTips = BuildTipsDialog(parent);
    OnLayer(dlg->m_dialogTips->GetNode(), kTipsLayer);
    dlg->m_dialogLoading = loading;
    if (loading) OnLayer(loading->GetNode(), kSpinnerLayer);
    dlg->ShowFirstLoginReward = [reward] {
        // Not yet credited: the dialog credits the coins as it opens.
        if (reward)
            reward->Show(FacebookDialog::kRewardPlace, {GoodsInfo{GoodsInfo::kGold, FacebookDialog::kFirstLoginCoins}}, false);
    };
    return dlg;
}

}  // namespace ink
