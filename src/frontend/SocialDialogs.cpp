#include "frontend/SocialDialogs.h"

#include "frontend/GoodsInfo.h"
#include "frontend/RewardDialog.h"
#include "ui/FacebookDialog.h"
#include "ui/TipsDialog.h"

namespace ink {

FacebookDialog* BuildSocialDialogs(Node* parent, RewardDialog* reward, LoadingDialog* loading) {
    FacebookDialog* dlg = BuildFacebookDialog(parent);
    dlg->m_dialogTips = BuildTipsDialog(parent);
    dlg->m_dialogLoading = loading;
    dlg->ShowFirstLoginReward = [reward] {
        // Not yet credited: the dialog credits the coins as it opens.
        if (reward)
            reward->Show(FacebookDialog::kRewardPlace, {GoodsInfo{GoodsInfo::kGold, FacebookDialog::kFirstLoginCoins}}, false);
    };
    return dlg;
}

}  // namespace ink
