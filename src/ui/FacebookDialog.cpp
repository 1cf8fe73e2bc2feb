#include "ui/FacebookDialog.h"

#include <spdlog/spdlog.h>

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "ui/ButtonEffect.h"
#include "ui/LoadingDialog.h"
#include "ui/TipsDialog.h"
#include "ui/ReadingText.h"
#include "ui/Widgets.h"

namespace ink {

FacebookDialog* FacebookDialog::instance = nullptr;

void FacebookDialog::Awake() { instance = this; }

void FacebookDialog::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void FacebookDialog::Show(bool bFirst) {
    m_bBusy = false;
    ShowPanelEvent();
    if (FirstLogin) FirstLogin->SetActive(bFirst);
    if (Overwrite) Overwrite->SetActive(!bFirst);
    SetAnswersEnabled(true);
}

void FacebookDialog::OnClickBtLogin() {
    Hide();
    // The result may come after this screen has gone; it is shown on the screen live then.
    SdkManager::instance().FBLogin([](int num) {
        ShowLoginResult(num, Ui::Localized(TextId::SocialRewardReceived, "You have already received the reward!"));
    });
}

void FacebookDialog::WhenFBLogin(int num) {
    ShowLoginResult(num, Ui::Localized(TextId::SocialRewardReceived, "You have already received the reward!"));
}

void FacebookDialog::ShowLoginResult(int num, const std::string& sTipAlready) {
    FacebookDialog* dlg = instance;
    DataManager* dm = DataManager::instance;
    // Logged in now: the home screen's login button goes at once, not at the next visit.
    if (dlg && dlg->RefreshSocialButton) dlg->RefreshSocialButton();
    switch (num) {
    case 0:
        if (dlg && dlg->m_dialogTips) dlg->m_dialogTips->ShowTips(sTipAlready);
        break;
    case 1:
        if (!dm) break;
        // The flag and the coins reach the disk together: a kill in between neither
        // loses the gift nor pays it twice.
        dm->Atomically([dm, dlg] {
            dm->SetFacebookGoldReceived(true);
            if (dlg && dlg->ShowFirstLoginReward) dlg->ShowFirstLoginReward();
            else dm->AddCurrency(Currency::Gold, kFirstLoginCoins, kRewardPlace);
        });
        break;
    case 2:
        if (dlg) dlg->Show(false);
        else spdlog::info("social: the account holds another install's progress; asked again at the next login");
        break;
    default:
        spdlog::warn("social: unknown login result {}", num);
        break;
    }
}

void FacebookDialog::OnLoadDataYesButtonClick() {
    if (m_bBusy) return;
    m_bBusy = true;
    SetAnswersEnabled(false);
    if (m_dialogLoading) {
        m_dialogLoading->GetNode()->SetAsLastSibling();  // over this dialog while it waits
        m_dialogLoading->Show();
    }
    NodeRef self = GetNode()->Ref();
    SdkManager& sdk = SdkManager::instance();
    auto failed = [this, self] {
        if (!self.Get()) return;
        if (m_dialogLoading) m_dialogLoading->Hide();
        m_bBusy = false;
        SetAnswersEnabled(true);
        if (m_dialogTips)
            m_dialogTips->ShowTips(Ui::Localized(TextId::SocialLoadFailed,
                                                 "Your progress could not be loaded. Check the connection and try again."));
    };
    sdk.FBLoadGameData(1, [this, self, failed] {
        SdkManager& s = SdkManager::instance();
        // No mark left: nothing was taken over, and the player's own progress is not
        // reloaded as if it had been.
        if (!s.RestorePending()) {
            spdlog::warn("social: the other install's progress was not taken over");
            failed();
            return;
        }
        // The link tells whether the service did it (its answer may have been lost), so
        // the merged record is restored only when it is the merged one.
        s.FinishPendingRestore(
            [](const SdkManager::PlayerData& data) {
                // The player chose to take that progress; it is restored even when they
                // left this screen meanwhile, and every screen shows it from home on.
                return DataManager::instance && DataManager::instance->RestorePlayerData(data) >= 0;
            },
            [this, self, failed](bool bRestored) {
                if (!bRestored) {
                    spdlog::warn("social: the merged record could not be restored now");
                    failed();
                    return;
                }
                if (self.Get() && m_dialogLoading) m_dialogLoading->Hide();
                if (Engine* e = Engine::Current()) e->LoadScene("Loading");
            });
    });
}

void FacebookDialog::SetAnswersEnabled(bool bEnabled) {
    for (Node* bt : {BtYes, BtNo, BtClose})
        if (bt && bt->Button) bt->Button->Interactable = bEnabled;
}

void FacebookDialog::OnLoadDataNoButtonClick() {
    if (m_bBusy) return;
    m_bBusy = true;
    SetAnswersEnabled(false);
    NodeRef self = GetNode()->Ref();
    SdkManager::instance().FBLoadGameData(0, [this, self] {
        if (!self.Get()) return;
        m_bBusy = false;
        Hide();
    });
}

void FacebookDialog::OnEscape() {
    if (!m_bBusy) OnClickBtClose();
}

FacebookDialog* BuildFacebookDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogFacebook", parent);
    auto* dlg = root->AddBehaviour<FacebookDialog>();
    Node* box = dlg->BuildFrame({620, 720});

    // The offer: a coin pile, the amount and the login button.
    Node* first = box->AddChild("FirstLogin");
    dlg->FirstLogin = first;
    Node* band = Ui::Panel(first, "TitleBand", {0, 300}, {620, 120}, Palette::Primary, 36);
    Ui::Label(band, "Multi_Title", Ui::Localized(TextId::Reward, "Reward"), {0, 0}, 46, Palette::OnDark);
    Node* pile = first->AddChild("ImgCoins");
    pile->Position = {0, 120};
    for (int i = 0; i < 3; ++i) {
        Node* coin = pile->AddChild("Coin" + std::to_string(i));
        coin->Position = {static_cast<float>(i - 1) * 70.f, i == 1 ? 24.f : 0.f};
        coin->Size = {110, 110};
        coin->SetImage("coin");
    }
    Ui::Label(first, "TextAmount", "+" + std::to_string(FacebookDialog::kFirstLoginCoins), {0, 8}, 56, Palette::Gold);
    Node* offer = Ui::Label(first, "Multi_Offer", Ui::Localized(TextId::SocialFirstLoginOffer, "Log in and get 500 coins!"),
                            {0, -87}, 32, Palette::InkSoft, FontId::Regular);
    // Between the amount and the button.
    ReadingText::Attach(offer, {520, 118});
    dlg->BtLogin = Ui::Button(first, "BtLogin", {0, -200}, {400, 104}, Palette::Primary,
                              Ui::Localized(TextId::SocialLogin, "Log in"), [dlg] { dlg->OnClickBtLogin(); });
    ButtonEffect::Attach(dlg->BtLogin);

    // The question: what happens to which progress, in words, and both answers.
    Node* over = box->AddChild("Overwrite");
    dlg->Overwrite = over;
    Node* band2 = Ui::Panel(over, "TitleBand", {0, 300}, {620, 120}, Palette::Warning, 36);
    Ui::Label(band2, "Multi_Title", Ui::Localized(TextId::SocialOverwriteTitle, "Progress found"), {0, 0}, 46,
              Palette::OnDark);
    Node* question = Ui::Label(over, "Multi_Question",
                               Ui::Localized(TextId::SocialOverwriteQuestion,
                                             "This account holds progress from another device. Load it here? "
                                             "The progress on this device will be replaced."),
                               {0, 110}, 32, Palette::Ink, FontId::Regular);
    ReadingText::Attach(question, {520, 260});
    dlg->BtYes = Ui::Button(over, "BtYes", {0, -90}, {440, 104}, Palette::Warning,
                            Ui::Localized(TextId::SocialOverwriteYes, "Load it"), [dlg] { dlg->OnLoadDataYesButtonClick(); });
    ButtonEffect::Attach(dlg->BtYes);
    dlg->BtNo = Ui::Button(over, "BtNo", {0, -214}, {440, 104}, Palette::Success,
                           Ui::Localized(TextId::SocialOverwriteNo, "Keep this one"), [dlg] { dlg->OnLoadDataNoButtonClick(); });
    ButtonEffect::Attach(dlg->BtNo);

    dlg->BtClose = Ui::IconButton(box, "BtClose", {262, 312}, 88, Palette::Neutral, "\u2715", [dlg] { dlg->OnClickBtClose(); });
    ButtonEffect::Attach(dlg->BtClose);
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
