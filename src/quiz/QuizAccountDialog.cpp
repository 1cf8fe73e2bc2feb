/*
 * Settles a finished quiz: it shows the score, pays it out as gold once, and offers to double it
 * with a video, share it, restart or leave. Show resets the three flags that hold the rules
 * together: m_bPaid keeps the opening payment single, m_bDoubled does so for the video, and
 * m_bLeaving blocks further ways out once one is taken. Leaving with a score runs in a fixed
 * order: lock the buttons, pay if still due, fly the coins, then change the scene.
 */
#include "quiz/QuizAccountDialog.h"

#include <string>

#include "frontend/GoodsInfo.h"
#include "frontend/RewardDialog.h"
#include "platform/Clock.h"
#include "play/CoinFlyObject.h"
#include "quiz/QuizController.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "ui/QuizRestartTime.h"
#include "ui/Widgets.h"
#include "ui/SharePicture.h"
#include "ui/TipsDialog.h"

namespace ink {

// A hidden parent counts as not shown, even if this node itself is active.
bool QuizAccountDialog::IsShown() const { return GetNode()->ActiveInHierarchy(); }

void QuizAccountDialog::Show() {
    // Keys stay inside while it is on top; Escape presses BtClose.
    Ui::KeyScope(GetNode(), {"BtClose"});
    DataManager& dm = *DataManager::instance;
    dm.SetQuizEndTime(dm.Clock().Now().ToText());
    // Read before anything is paid, so the total starts without this quiz's coins and is refreshed
    // when they have flown.
    RefreshGoldCount();
    SdkManager::instance().LogEvent("quiz:open:over");
    GetNode()->SetActive(true);
    m_bPaid = m_bDoubled = m_bLeaving = false;
    m_nPaid = 0;
    m_nScore = QuizController::instance ? QuizController::instance->m_nScore : 0;
    // Taken before the new record is stored, so TextBest shows the earlier best even when this
    // score beats it.
    const int nBest = dm.GetQuizBestScore();
    if (TextScore) TextScore->SetText(std::to_string(m_nScore));
    if (TextBest) TextBest->SetText(std::to_string(nBest));
    if (TextCoin) TextCoin->SetText(std::to_string(m_nScore));
    if (nBest < m_nScore) dm.SetQuizBestScore(m_nScore);
    if (m_nScore > 0) {
        // Paid shortly after opening; leaving before then still pays (see Pay's callers).
        if (QuizController::instance)
            QuizController::instance->After(*this, kPayDelay, [this] { Pay(m_nScore, ""); });
    }
    // With a score of 0 there is nothing to double.
    if (BtVideo) BtVideo->SetActive(m_nScore != 0);
    if (BtShare) BtShare->SetActive(true);
    if (CoinFly) CoinFly->GetNode()->SetActive(false);
    SetButtonsEnable(true);
}

void QuizAccountDialog::Pay(int nGold, const char* sReason) {
    // The opening payment happens once per showing, whatever path reaches it first.
    if (m_bPaid || nGold <= 0 || !DataManager::instance) return;
    m_bPaid = true;
    m_nPaid += nGold;
    DataManager::instance->AddCurrency(Currency::Gold, nGold, sReason, false);
}

void QuizAccountDialog::SetButtonsEnable(bool bEnable) {
    for (Node* bt : {BtClose, BtRestart, BtVideo, BtShare, BtSharePicture})
        if (bt && bt->Button) bt->Button->Interactable = bEnable;
}

void QuizAccountDialog::RefreshGoldCount() {
    if (TextGold && DataManager::instance)
        TextGold->SetText(std::to_string(DataManager::instance->GetCurrencyCount(Currency::Gold)));
}

void QuizAccountDialog::FlyCoin(std::function<void()> overEvent) {
    // Without the coins or their starting point the end event runs at once; otherwise leaving
    // would hang, as the scene change waits for it.
    if (!CoinFly || !ImgCoin) {
        RefreshGoldCount();
        if (overEvent) overEvent();
        return;
    }
    CoinFly->GetNode()->SetActive(true);
    CoinFly->InitFlyGoldShow(ImgCoin->WorldPosition(), CoinFly->GetNode()->WorldPosition(), kFlyTime,
                             [this, overEvent = std::move(overEvent)] {
                                 RefreshGoldCount();
                                 if (overEvent) overEvent();
                             });
}

void QuizAccountDialog::OnClickBtClose() {
    if (m_bLeaving) return;
    QuizController* ctl = QuizController::instance;
    // No coins to pay or fly, so the scene changes straight away.
    if (m_nScore == 0) {
        m_bLeaving = true;
        if (ctl) ctl->GotoLoadingScene();
        return;
    }
    m_bLeaving = true;
    SetButtonsEnable(false);
    // Leaving within the first tenth of a second must not leave the coins unpaid.
    Pay(m_nScore, "");
    FlyCoin([] {
        if (QuizController::instance) QuizController::instance->GotoLoadingScene();
    });
}

void QuizAccountDialog::OnClickBtRestart() {
    if (m_bLeaving) return;
    // Checked before m_bLeaving is set, so a refused restart leaves the buttons and the other ways
    // out working.
    if (!QuizRestartTime::CanQuizEnable()) return;  // the waiting dialog is open now
    QuizController* ctl = QuizController::instance;
    if (m_nScore == 0) {
        m_bLeaving = true;
        if (ctl) ctl->RestartQuiz();
        return;
    }
    m_bLeaving = true;
    SetButtonsEnable(false);
    Pay(m_nScore, "");
    FlyCoin([] {
        if (QuizController::instance) QuizController::instance->RestartQuiz();
    });
}

void QuizAccountDialog::OnClickBtVideo() {
    if (m_bLeaving || m_bDoubled || m_nScore <= 0 || !DataManager::instance) return;
    // While a video plays the buttons wait for its outcome; when none can start they stay.
    if (SdkManager::instance().VideoIsLoad()) SetButtonsEnable(false);
    // The video can outlast the dialog. Both callbacks ask this reference before they touch a
    // member.
    NodeRef self = GetNode()->Ref();
    DataManager::instance->ShowRewardVideo(
        VideoType::QuizReward,
        [this, self] {
            if (!self.Get() || m_bDoubled) return;
            m_bDoubled = true;
            // Set so that the other callback does not switch the buttons back on after a reward.
            m_bLeaving = true;
            SdkManager::instance().LogEvent(kDoubleReason);
            GetNode()->SetActive(false);
            Pay(m_nScore, "");  // the opening half, should the video have come first
            // With a score of 12 the opening pays 12 and the video another 12, so m_nPaid reaches
            // 24, the amount the reward dialog shows. If the opening was paid before, the Pay
            // above does nothing and the sum is the same.
            m_nPaid += m_nScore;
            DataManager::instance->AddCurrency(Currency::Gold, m_nScore, kDoubleReason, false);
            QuizController* ctl = QuizController::instance;
            auto home = [] {
                if (QuizController::instance) QuizController::instance->GotoLoadingScene();
            };
            // The way home runs when the reward dialog is done with it, or right away if there is
            // no such dialog.
            if (ctl && ctl->m_dialogReward) {
                ctl->m_dialogReward->Show("", {GoodsInfo{GoodsInfo::kGold, 2 * m_nScore}}, true, home);
            } else {
                home();
            }
        },
        [this, self] {
            if (self.Get() && !m_bLeaving) SetButtonsEnable(true);
        });
}

void QuizAccountDialog::OnClickBtShare() {
    SdkManager::instance().LogEvent("settlement:click:share");
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    const std::string sUrl = SdkManager::instance().GetShareLink(kShareType);
    // No link, nothing to share: the button stays as it is.
    if (sUrl.empty()) return;
    NodeRef self = GetNode()->Ref();
    SdkManager::instance().FBShareLink(sUrl, [this, self](int nValue) {
        if (self.Get()) WhenShareEnd(nValue);
    });
}

void QuizAccountDialog::OnClickBtSharePicture() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    ShareScreenPicture(GetNode());
}

void QuizAccountDialog::WhenShareEnd(int nValue) {
    // Any value but 0 takes the share button away until the next Show; 0 leaves it for another
    // try. The outcome is told either way.
    if (nValue != 0 && BtShare) BtShare->SetActive(false);
    TellShareOutcome(nValue);
}

}  // namespace ink
