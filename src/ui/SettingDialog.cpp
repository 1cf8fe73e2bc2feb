/*
 * Builds the settings dialog in code and connects its controls to the audio, language, data and
 * SDK managers. The managers hold the state: a click changes it there, and the Init methods then
 * read it back to set the looks, as Show does on opening. Rows are created first and placed
 * afterwards by LayOutRows, which finds them by name. The language and accessibility pickers are
 * built beside the dialog, while the scene supplies the login offer, so the code allows for its
 * absence.
 */
#include "ui/SettingDialog.h"

#include <spdlog/spdlog.h>

#include <vector>

#include "content/Language.h"
#include "content/TextIds.h"
#include "platform/Engine.h"
#include "platform/Os.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/AccessibilityDialog.h"
#include "ui/ButtonEffect.h"
#include "ui/FacebookDialog.h"
#include "ui/FeedbackMail.h"
#include "ui/LanguageDialog.h"
#include "ui/ReadOnFocus.h"
#include "ui/TipsDialog.h"
#include "ui/ReadingText.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

constexpr float kBoxWidth = 640.f;
// From one row's top to the next; BuildRow makes the row itself 12 less, which is the gap between
// rows.
constexpr float kSettingRowStep = 112.f;
constexpr float kSocialRowStep = 210.f;  // room for two lines of its note at any text size
constexpr float kTitleHeight = 120.f;
constexpr int kLayer = 78;

// The message box of the live scene, to say what could not be done.
void Tell(const std::string& s) {
    // Without a live FacebookDialog or its message box the text is dropped.
    if (FacebookDialog* fb = FacebookDialog::instance; fb && fb->m_dialogTips) fb->m_dialogTips->ShowTips(s);
}

// A switch: a pill with its knob and its word, so its state never rests on colour alone.
Node* BuildSwitch(Node* parent, const std::string& sName, Vec2 pos, Node*& on, Node*& off, std::function<void()> onClick) {
    // Builds both looks and hands them back through on and off. Which one shows is left to
    // InitMusicButton and InitSoundButton, so they must run before the switch is seen.
    Node* bt = Engine::Get().CreateNode(sName, parent);
    bt->Position = pos;
    bt->Size = {176, Ui::kMinTouch};
    bt->Button.emplace();
    bt->Button->OnClick = std::move(onClick);
    for (bool bOn : {true, false}) {
        Node* look = Ui::Panel(bt, bOn ? "On" : "Off", {0, 0}, {168, 76}, bOn ? Palette::Success : Palette::Neutral, 38);
        Node* knob = look->AddChild("Knob");
        // The knob sits at the right for on and at the left for off, with the word on the free
        // side. Its outer edge is at 46 + 31 = 77 of the pill's half width of 84, which leaves 7,
        // the same as above and below it (38 - 31).
        knob->Position = {bOn ? 46.f : -46.f, 0};
        knob->Size = {62, 62};
        knob->SetImage("circle", Palette::Card);
        Ui::Label(look, "Text", bOn ? Ui::Localized(TextId::SwitchOn, "On") : Ui::Localized(TextId::SwitchOff, "Off"),
                  {bOn ? -30.f : 30.f, 0}, 28, Palette::OnDark);
        (bOn ? on : off) = look;
    }
    return bt;
}

// A row: a node across the box with its caption on the left.
Node* BuildRow(Node* box, const std::string& sName, const std::string& sGlyph, const std::string& sCaption,
               Node** pCaption) {
    Node* row = box->AddChild(sName);
    // The row gets no position here; LayOutRows sets it once all rows exist.
    row->Size = {kBoxWidth - 60.f, kSettingRowStep - 12.f};
    Ui::Label(row, "Icon", sGlyph, {-262, 0}, 40, Palette::Primary, FontId::Regular);
    // The caption starts beside the icon rather than centring on a point.
    Node* caption = Ui::Label(row, "Caption", sCaption, {-222, 0}, 36, Palette::Ink);
    caption->Text->Align = TextAlign::Left;
    // With the pivot at the left edge, x = -222 is where the words begin. At 250 wide the caption
    // ends at 28, short of the language button, whose left edge is at 170 - 120 = 50.
    caption->Pivot = {0.f, 0.5f};
    caption->Size = {250.f, 0.f};
    // A caller with no use for the caption passes null, as the accessibility row does.
    if (pCaption) *pCaption = caption;
    return row;
}

}  // namespace

// The dialog stays built while hidden, so what it shows of the managers' state is read again at
// each opening.
void SettingDialog::Show() {
    SdkManager::instance().LogEvent("setting:click:open");
    ShowPanelEvent();
    InitMusicButton();
    InitSoundButton();
    InitFacebook();
    if (BtLanguage) {
        const LanguageManager* lm = LanguageManager::instance;
        const Country* country = lm ? lm->GetCountryData() : nullptr;
        // Replaces the "English" the button was built with; when the country is unknown the label
        // stays as it was.
        if (country) Ui::SetLabel(BtLanguage, country->LocalName);
    }
}

// Shows one look and hides the other. Without an audio manager the switch reads as off.
void SettingDialog::InitMusicButton() {
    const bool bOn = AudioManager::instance && AudioManager::instance->MusicStatus();
    if (MusicOn) MusicOn->SetActive(bOn);
    if (MusicOff) MusicOff->SetActive(!bOn);
}

void SettingDialog::InitSoundButton() {
    const bool bOn = AudioManager::instance && AudioManager::instance->SoundStatus();
    if (SoundOn) SoundOn->SetActive(bOn);
    if (SoundOff) SoundOff->SetActive(!bOn);
}

// Sets the button's word and its coin from the login state. The coin shows while the player is
// logged out and the gift is still unpaid; without a data manager it stays hidden.
void SettingDialog::InitFacebook() {
    const bool bLoggedIn = SdkManager::instance().FBIsLoggedIn();
    if (Multi_Facebook)
        Multi_Facebook->SetText(bLoggedIn ? Ui::Localized(TextId::SocialLogout, "Log out") : Ui::Localized(TextId::SocialLogin, "Log in"));
    const bool bGift = !bLoggedIn && DataManager::instance && !DataManager::instance->FacebookGoldReceived();
    if (ImgCoin) ImgCoin->SetActive(bGift);
}

void SettingDialog::OnClickBtMusic() {
    AudioManager* am = AudioManager::instance;
    if (!am) return;
    const bool bOn = !am->MusicStatus();
    am->SetMusicStatus(bOn);
    // The looks change before the switch is spoken, because its spoken text takes the word from
    // the look that is active.
    InitMusicButton();
    ReadOnFocus::SayNowOn(BtMusic);
    SdkManager::instance().LogEvent("setting:click:music", "status", bOn ? "true" : "false");
}

void SettingDialog::OnClickBtSound() {
    AudioManager* am = AudioManager::instance;
    if (!am) return;
    const bool bOn = !am->SoundStatus();
    am->SetSoundStatus(bOn);
    // As for music, the new look must be in place before the switch is spoken.
    InitSoundButton();
    ReadOnFocus::SayNowOn(BtSound);
    SdkManager::instance().LogEvent("setting:click:sound", "status", bOn ? "true" : "false");
}

void SettingDialog::OnClickBtContact() {
    SdkManager::instance().LogEvent("setting:click:contact");
    const std::string& sAddress = SdkManager::instance().SupportEmail();
    // With no address there is no mail to build, so the click ends with a line in the log and the
    // player is told nothing.
    if (sAddress.empty()) {
        spdlog::warn("settings: no support address in the deployment's settings");
        return;
    }
    // On failure the message carries the address itself, so the player can still write from
    // elsewhere.
    if (!Os::OpenUrl(BuildFeedbackMail(sAddress)))
        Tell(Ui::Localized(TextId::MailNotOpened, "Your mail app could not be opened. Write to us at:") + "\n" + sAddress);
}

void SettingDialog::OnClickBtPrivacy() {
    SdkManager::instance().LogEvent("setting:click:privacy");
    const std::string& sUrl = SdkManager::instance().PrivacyUrl();
    // A deployment setting, but still only a web address goes to the system.
    if (!Os::IsOpenableUrl(sUrl) || sUrl.rfind("http", 0) != 0) {
        // An empty address ends here too, as it does not begin with "http".
        spdlog::warn("settings: the privacy page is missing or not a web address");
        return;
    }
    // As with the mail, a failure shows the address so that it can be opened by hand.
    if (!Os::OpenUrl(sUrl)) Tell(Ui::Localized(TextId::PageNotOpened, "The page could not be opened. You can read it at:") + "\n" + sUrl);
}

void SettingDialog::OnClickBtLanguage() {
    if (m_dialogLanguage) m_dialogLanguage->Show();
}

void SettingDialog::OnClickBtAccessibility() {
    if (m_dialogAccessibility) m_dialogAccessibility->Show();
}

void SettingDialog::OnClickBtFacebook() {
    SdkManager& sdk = SdkManager::instance();
    if (sdk.FBIsLoggedIn()) {
        sdk.FBLogout();
        if (Multi_Facebook) Multi_Facebook->SetText(Ui::Localized(TextId::SocialLogin, "Log in"));
        // Also brings the coin back if the gift was not yet paid.
        InitFacebook();
        // The callback is optional, so both the offer dialog and the function are tested.
        if (m_dialogFacebook && m_dialogFacebook->RefreshSocialButton) m_dialogFacebook->RefreshSocialButton();
        return;
    }
    // Logged out, this dialog makes way for the offer or for the login.
    Hide();
    if (DataManager::instance && !DataManager::instance->FacebookGoldReceived()) {
        if (m_dialogFacebook) m_dialogFacebook->Show(true);
        return;
    }
    // The result may come after this dialog's scene has gone.
    sdk.FBLogin([](int num) { FacebookDialog::ShowLoginResult(num, TipAlreadyReceived()); });
}

void SettingDialog::WhenFBLogin(int num) { FacebookDialog::ShowLoginResult(num, TipAlreadyReceived()); }

std::string SettingDialog::TipAlreadyReceived() {
    return Ui::Localized(TextId::SocialRewardReceived, kTipAlreadyReceived);
}

void SettingDialog::OnClickBtClose() {
    SdkManager::instance().LogEvent("setting:click:close");
    Hide();
}

// Sizes the box to its shown rows, then places them from the top down; y grows upwards from the
// box's centre. With all seven rows the height is 120 + 40 + 6 * 112 + 210 = 1042. The rows then
// start at 521 - 120 - 20 = 381, so the first is centred at 325 and the last ends at -501, 20
// above the bottom edge. Call it again after showing or hiding a row.
void SettingDialog::LayOutRows() {
    if (!BackImage) return;
    // A row is a child whose name begins with "Row", and child order is display order. The row's
    // own active flag is tested, not its ancestors', so the result is the same while the dialog is
    // hidden.
    std::vector<Node*> listRows;
    for (const auto& c : BackImage->Children())
        if (c->Name.rfind("Row", 0) == 0 && c->ActiveSelf()) listRows.push_back(c.get());
    // The 40 is 20 above the first row and 20 below the last.
    float fHeight = kTitleHeight + 40.f;
    for (Node* r : listRows) fHeight += r->Name == "RowFacebook" ? kSocialRowStep : kSettingRowStep;
    BackImage->Size = {kBoxWidth, fHeight};
    float y = fHeight / 2.f - kTitleHeight - 20.f;
    for (Node* r : listRows) {
        const float fStep = r->Name == "RowFacebook" ? kSocialRowStep : kSettingRowStep;
        r->Position = {0, y - fStep / 2.f};
        y -= fStep;
    }
    if (Node* band = BackImage->Child("TitleBand")) band->Position = {0, fHeight / 2.f - kTitleHeight / 2.f};
    // The close button is 88 wide, so this leaves 12 between it and the box's right edge.
    if (BtClose) BtClose->Position = {kBoxWidth / 2.f - 56.f, fHeight / 2.f - kTitleHeight / 2.f};
}

SettingDialog* BuildSettingDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogSetting", parent);
    auto* dlg = root->AddBehaviour<SettingDialog>();
    // The height is provisional: LayOutRows replaces it, and also moves the title band and the
    // close button, which start at the centre.
    Node* box = dlg->BuildFrame({kBoxWidth, 1000});

    Node* band = Ui::Panel(box, "TitleBand", {0, 0}, {kBoxWidth, kTitleHeight}, Palette::Primary, 36);
    dlg->Multi_Title = Ui::Label(band, "Multi_Title", Ui::Localized(TextId::Settings, "Settings"), {0, 0}, 48, Palette::OnDark);
    dlg->BtClose = Ui::IconButton(box, "BtClose", {0, 0}, 88, Palette::Neutral, "\u2715", [dlg] { dlg->OnClickBtClose(); });
    ButtonEffect::Attach(dlg->BtClose);

    Node* music = BuildRow(box, "RowMusic", "\u266B", Ui::Localized(TextId::Music, "Music"), &dlg->Multi_Music);
    dlg->BtMusic = BuildSwitch(music, "BtMusic", {200, 0}, dlg->MusicOn, dlg->MusicOff, [dlg] { dlg->OnClickBtMusic(); });
    ButtonEffect::Attach(dlg->BtMusic);
    Node* sound = BuildRow(box, "RowSound", "\u266A", Ui::Localized(TextId::Sound, "Sound"), &dlg->Multi_Sound);
    dlg->BtSound = BuildSwitch(sound, "BtSound", {200, 0}, dlg->SoundOn, dlg->SoundOff, [dlg] { dlg->OnClickBtSound(); });
    ButtonEffect::Attach(dlg->BtSound);
    // Each row read as its caption and the state it shows.
    auto spoken = [](Node* caption, Node* bt) {
        // The text is put together when it is asked for, so it follows later changes of switch and
        // language. The closure keeps the two node pointers, and both nodes belong to this dialog.
        return [caption, bt] {
            const Node* shown = nullptr;
            for (const char* sLook : {"On", "Off"})
                if (const Node* look = bt->Child(sLook); look && look->ActiveSelf()) shown = look->Child("Text");
            // A plain button has no On or Off child, so its own label is used, as for the language
            // row.
            if (!shown) shown = bt->Child("Text");
            // For example "Music, On"; without a state text the caption stands alone.
            return caption->Text->Content + (shown && shown->Text ? ", " + shown->Text->Content : "");
        };
    };
    ReadOnFocus::Attach(dlg->BtMusic, spoken(dlg->Multi_Music, dlg->BtMusic));
    ReadOnFocus::Attach(dlg->BtSound, spoken(dlg->Multi_Sound, dlg->BtSound));

    Node* languageCaption = nullptr;
    Node* language = BuildRow(box, "RowLanguage", "\u2691", Ui::Localized(TextId::Language, "Language"), &languageCaption);
    dlg->BtLanguage = Ui::Button(language, "BtLanguage", {170, 0}, {240, 88}, Palette::Primary, "English",
                                 [dlg] { dlg->OnClickBtLanguage(); }, 32);
    ButtonEffect::Attach(dlg->BtLanguage);
    ReadOnFocus::Attach(dlg->BtLanguage, spoken(languageCaption, dlg->BtLanguage));

    Node* access = BuildRow(box, "RowAccessibility", "\u267F", AccessibilityDialog::TitleText(), nullptr);
    dlg->BtAccessibility = Ui::Button(access, "BtAccessibility", {170, 0}, {240, 88}, Palette::Primary, "\u203A",
                                      [dlg] { dlg->OnClickBtAccessibility(); }, 40);
    ButtonEffect::Attach(dlg->BtAccessibility);

    Node* contact = box->AddChild("RowContact");
    dlg->BtContact = Ui::Button(contact, "BtContact", {0, 0}, {540, 96}, Palette::Neutral, Ui::Localized(TextId::Feedback, "Feedback"),
                                [dlg] { dlg->OnClickBtContact(); }, 36);
    dlg->Multi_Contact = dlg->BtContact->Child("Text");
    ButtonEffect::Attach(dlg->BtContact);
    Node* privacy = box->AddChild("RowPrivacy");
    dlg->BtPrivacy = Ui::Button(privacy, "BtPrivacy", {0, 0}, {540, 96}, Palette::Neutral,
                                Ui::Localized(TextId::Privacy, "Privacy policy"), [dlg] { dlg->OnClickBtPrivacy(); }, 36);
    dlg->Multi_Privacy = dlg->BtPrivacy->Child("Text");
    ButtonEffect::Attach(dlg->BtPrivacy);

    Node* social = box->AddChild("RowFacebook");
    dlg->Multi_Restore = Ui::Label(social, "Multi_Restore", Ui::Localized(TextId::SocialRestore, "Keep your progress on every device"),
                                   {0, 65}, 28, Palette::InkSoft, FontId::Regular);
    // The note takes y 26 to 104 of a row that reaches 105, and the button below it ends at 12, so
    // the two stay apart at any text size.
    ReadingText::Attach(dlg->Multi_Restore, {540, 78});
    dlg->BtFacebook = Ui::Button(social, "BtFacebook", {0, -38}, {540, 100}, Palette::Primary,
                                 Ui::Localized(TextId::SocialLogin, "Log in"), [dlg] { dlg->OnClickBtFacebook(); }, 40);
    dlg->Multi_Facebook = dlg->BtFacebook->Child("Text");
    ButtonEffect::Attach(dlg->BtFacebook);
    Node* coin = dlg->BtFacebook->AddChild("ImgCoin");
    // The badge sits on the button's top right corner and rises 12 above its edge.
    coin->Position = {236, 34};
    coin->Size = {56, 56};
    coin->SetImage("coin");
    dlg->ImgCoin = coin;

    // Has to come after the last row is added, since rows are collected from the box's children.
    dlg->LayOutRows();
    // Built under parent and not under this dialog's node, so hiding the settings does not hide
    // the picker with them.
    dlg->m_dialogLanguage = BuildLanguageDialog(parent);
    // Over the level-complete dialog, whose own head bar opens the settings too, and
    // under the reward dialogs; the language picker over the settings.
    root->OverrideSorting = true;
    root->SortingOrder = kLayer;
    dlg->m_dialogLanguage->GetNode()->OverrideSorting = true;
    dlg->m_dialogLanguage->GetNode()->SortingOrder = kLayer + 1;
    dlg->m_dialogAccessibility = BuildAccessibilityDialog(parent);
    dlg->m_dialogAccessibility->GetNode()->OverrideSorting = true;
    dlg->m_dialogAccessibility->GetNode()->SortingOrder = kLayer + 1;
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
