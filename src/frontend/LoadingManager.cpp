/*
 * Drives the home screen from the player's state. Start fills in the elements and runs the intro,
 * whose completion starts the play button's pulse and then offers the daily gift and the update
 * prompt. Pressing play locks the buttons and runs the outro, and the next scene is loaded from
 * the outro's completion. Intro and outro share the handle m_seq, and each kills what it holds
 * before building its own sequence. Most nodes and dialogs may be null and are tested before use,
 * while the helpers called from Start rely on its check that DataManager exists.
 */
#include "frontend/LoadingManager.h"

#include <spdlog/spdlog.h>

#include <string>

#include "content/TextIds.h"
#include "ui/UpdateDialog.h"
#include "frontend/BtPlay.h"
#include "frontend/HelpDialog.h"
#include "frontend/LoginPanel.h"
#include "platform/Engine.h"
#include "play/GameHead.h"
#include "play/PlayScene.h"
#include "progression/ThemeDialog.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "state/FitLanguageItem.h"
#include "state/LanguageManager.h"
#include "ui/NetworkDialog.h"
#include "ui/QuizModeDialog.h"
#include "ui/QuizRestartTime.h"

namespace ink {

LoadingManager* LoadingManager::instance = nullptr;

namespace {
void SetLoadingVisible(Node* n, bool b) {
    if (n) n->SetActive(b);
}
// A node without a button is passed over too, so callers can hand in whatever the lookups return.
void SetClickable(Node* n, bool b) {
    if (n && n->Button) n->Button->Interactable = b;
}
}  // namespace

void LoadingManager::Awake() {
    instance = this;
    // The default is set here, so a replacement has to be assigned after Awake or it is
    // overwritten.
    ShowInterstitial = [](const std::string& sPlacement) { SdkManager::instance().ShowAdInterstitial({}, sPlacement); };
    // The hook captures this and must not outlive the manager, which is why OnDestroy clears it.
    // The dialog is looked up when the hook runs, so it may be assigned after Awake.
    if (DataManager::instance)
        DataManager::instance->ShowNetworkDialogHook = [this] {
            if (m_dialogNetwork) m_dialogNetwork->ShowPanelEvent();
        };
}

void LoadingManager::OnDestroy() {
    // Another manager may have registered itself in the meantime; its pointer is left alone.
    if (instance == this) instance = nullptr;
    if (DataManager::instance) DataManager::instance->ShowNetworkDialogHook = nullptr;
}

Node* LoadingManager::QuizButton() const {
    // The label's direct parent is a group inside the button, the one Start centres when the icon
    // is hidden, so the button is one step further up.
    if (!Multi_Quiz || !Multi_Quiz->Parent()) return nullptr;
    return Multi_Quiz->Parent()->Parent();
}

BtPlay* LoadingManager::PlayPulse() const {
    Node* bt = PlayButton();
    return bt ? bt->GetBehaviour<BtPlay>() : nullptr;
}

void LoadingManager::Start() {
    DataManager* dm = DataManager::instance;
    // Returning here also leaves out the intro, and with it the pulse and the offers.
    if (!dm) {
        spdlog::error("home: no player state; the home screen needs the start scene first");
        return;
    }
    InitMultilingual();
    SdkManager::instance().LogEvent("login:open");
    if (AudioManager::instance) AudioManager::instance->PlayBackgroundMusic(false);
    if (TextKnowledgeCount) TextKnowledgeCount->SetText(std::to_string(dm->KnowledgeCount()));
    if (dm->CanPlayBanner()) dm->ShowBanner();
    if (dm->ThemeFinished) ShowComingSoon();
    ShowThemeBackground();

    const Country* country = LanguageManager::instance ? LanguageManager::instance->GetCountryData() : nullptr;
    const bool bQuiz = dm->IsQuizEnable();
    // The icon needs both the player's quiz unlock and a country that opens the quiz; without
    // country data it stays hidden.
    SetLoadingVisible(ImgQuiz, bQuiz && country && country->IsOpenQuiz);
    // Without its icon the label takes the middle of the button.
    if (ImgQuiz && !ImgQuiz->ActiveSelf() && Multi_Quiz && Multi_Quiz->Parent()) Multi_Quiz->Parent()->Position.x = 0;
    if (Node* bt = QuizButton()) {
        SetClickable(bt, bQuiz);
        // A locked quiz reads as locked: the button greys out.
        if (bt->Image && !bQuiz) bt->Image->Tint = GrayMat;
    }
    SetLoadingVisible(BtTheme, dm->IsThemeEnable());

    Init();
    InitFacebook();
    ShowAnim();
    SetLoadingVisible(BtHelp, ShowHelp);
}

void LoadingManager::InitMultilingual() {
    const Country* country = LanguageManager::instance ? LanguageManager::instance->GetCountryData() : nullptr;
    if (!country || !country->LOGOImage || !Multi_Logo) return;
    Multi_Logo->SetImage(*country->LOGOImage);
    // Without the hook, or when it has no size for this picture, the logo keeps the size it was
    // built with.
    if (FitLanguageItem::PictureSize)
        if (auto size = FitLanguageItem::PictureSize(*country->LOGOImage)) Multi_Logo->Size = *size;
}

void LoadingManager::ShowThemeBackground() {
    DataManager* dm = DataManager::instance;
    const LevelItem* level = dm->GetLevelData(dm->CurrentLevel());
    if (!level) return;
    if (ImgBg)
        if (auto bg = dm->GetThemeBg(level->chapter)) ImgBg->SetImage(*bg);
    // Chapters count from 1 and the list from 0: chapter 1 takes entry 0, while a chapter 0 would
    // give -1 and is rejected by the range test.
    const int nIndex = level->chapter - 1;
    if (ImgBg && nIndex >= 0 && nIndex < static_cast<int>(BgParticleList.size()) && BgParticleList[nIndex]) {
        if (Node* fx = BgParticleList[nIndex](ImgBg)) {
            fx->Position = {0, 0};
            fx->Scale = {1, 1};
        }
    }
}

void LoadingManager::Init() {
    SetLoadingVisible(QuizCorner, DataManager::instance->QuizCornerEnable());
    InitCollect();
}

void LoadingManager::InitCollect() {
    DataManager* dm = DataManager::instance;
    SetLoadingVisible(BtCollect, dm->IsCollectEnable());
    if (BtCollect && !BtCollect->Children().empty()) BtCollect->Children().front()->SetActive(dm->IsCollectCorner());
}

void LoadingManager::InitFacebook() {
    if (!BtFacebook) return;
    if (SdkManager::instance().FBIsLoggedIn()) {
        BtFacebook->SetActive(false);
        return;
    }
    BtFacebook->SetActive(true);
    SetLoadingVisible(FacebookCoin, !DataManager::instance->FacebookGoldReceived());
}

void LoadingManager::ShowAnim() {
    // The order pairs each node with its start time in listStart. A missing node is skipped and
    // the others keep their times.
    Node* listNodes[] = {LogoGroup(), KnowledgeCounter(), PlayButton(), QuizButton()};
    for (Node* n : listNodes)
        if (n) n->Scale = {0, 0};
    if (GameHead::instance) GameHead::instance->Init(kHeadDelay);
    m_seq.Kill();
    m_seq = Tw::Sequence(GetNode());
    // With kGrow at 0.4 s the logo grows from 0.2 to 0.6 s and the quiz button from 0.5 to 0.9 s,
    // which ends the intro.
    const float listStart[] = {0.2f, 0.3f, 0.4f, 0.5f};
    for (int i = 0; i < 4; ++i)
        if (listNodes[i]) m_seq.Insert(listStart[i], Tw::ScaleTo(listNodes[i], 1.f, kGrow).SetEase(Ease::Linear));
    m_seq.OnComplete([this] {
        m_bIntroDone = true;
        if (BtPlay* pulse = PlayPulse()) pulse->Enable();
        ShowDialy();
        CheckUpdate();
    });
}

void LoadingManager::HideAnim(std::function<void()> action) {
    m_seq.Kill();
    m_seq = Tw::Sequence(GetNode());
    // The reverse of the intro's order: the quiz button shrinks first and the logo last, from 0.3
    // to 0.7 s, after which the action runs.
    Node* listNodes[] = {QuizButton(), PlayButton(), KnowledgeCounter(), LogoGroup()};
    const float listStart[] = {0.f, 0.1f, 0.2f, 0.3f};
    for (int i = 0; i < 4; ++i)
        if (listNodes[i]) m_seq.Insert(listStart[i], Tw::ScaleTo(listNodes[i], 0.f, kGrow).SetEase(Ease::Linear));
    if (GameHead::instance) GameHead::instance->HideAnim(kHeadHideDelay);
    m_seq.OnComplete([action = std::move(action)] {
        if (action) action();
    });
}

void LoadingManager::ShowDialy() {
    if (m_dialogDialy && DataManager::instance->CanGetDialyReward(false)) m_dialogDialy->Show();
}

void LoadingManager::CheckUpdate() {
    // 1 an optional prompt, 2 a forced one.
    const int status = SdkManager::instance().AppUpdateStatus();
    if (status != 0 && m_dialogUpdate) m_dialogUpdate->Show(status == 2);
}

void LoadingManager::ShowComingSoon() {
    // Every level is done: the notice stays up for the rest of the run, on every visit,
    // and the theme browser opens on its coming-soon card.
    if (ComingSoon) {
        ComingSoon->SetActive(true);
        ComingSoon->Scale = {0, 0};
        // The delay of 0.9 s equals the intro's length, so the notice pops up as the last element
        // settles.
        Tw::ScaleTo(ComingSoon, 1.f, 0.4f).SetEase(Ease::OutBack).SetDelay(0.9f);
    }
    if (m_dialogTheme) m_dialogTheme->Show(true);
}

void LoadingManager::OnClickBtPlay() {
    SdkManager::instance().LogEvent("login:click:play");
    // Both buttons are locked before the outro begins, so a second press during its 0.7 s cannot
    // start another one.
    SetClickable(PlayButton(), false);
    if (BtPlay* pulse = PlayPulse()) pulse->Stop();
    SetClickable(QuizButton(), false);
    DataManager* dm = DataManager::instance;
    // Play goes on from the highest level reached, whichever level was current before.
    dm->SetCurrentLevel(dm->HighestLevel());
    HideAnim([this] {
        DataManager* dm = DataManager::instance;
        if (dm && dm->CanPlayInterstitialPlay()) {
            dm->CheckNetwork();
            if (ShowInterstitial) ShowInterstitial("start_advert");
        }
        // The level loads at once; an advert, if any, closes over it.
        Engine::Get().LoadScene(kPlaySceneName);
    });
}

void LoadingManager::OnClickBtQuiz() {
    // While the cool-down runs the check opens the waiting dialog instead.
    if (!QuizRestartTime::CanQuizEnable()) return;
    // The mark is hidden now and its stored flag cleared, so Init does not bring it back on the
    // next visit.
    SetLoadingVisible(QuizCorner, false);
    DataManager::instance->SetQuizCornerEnable(false);
    SdkManager::instance().LogEvent("login:click:quiz");
    if (m_dialogQuizMode) m_dialogQuizMode->Show();
}

void LoadingManager::OnClickBtHelp() {
    if (ShowHelp && m_dialogHelp) m_dialogHelp->Show();
}

}  // namespace ink
