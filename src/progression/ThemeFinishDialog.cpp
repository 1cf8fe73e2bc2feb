/*
 * Plays the ceremony after a finished theme as a chain of timed steps, each started by the last
 * callback of the one before: the viewfinder shakes, the lamp flashes, the photo shrinks beside a
 * share button with a countdown, then flies to the themes button, and the next scene loads. m_seq
 * drives the short movements and m_seqShowPhoto the countdown, so sharing can pause the countdown
 * alone. Show hides the parts and each step reveals its own, which is why the steps must run in
 * this order. Most nodes are tested before use, so a missing one drops its effect but not the
 * chain.
 */
#include "progression/ThemeFinishDialog.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "play/PlayScene.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
constexpr int kFinishLayer = 77;  // over the level-complete dialog and the collection
constexpr Vec2 kPhotoSize{1000, 1320};  // at scale 1 the photo fills the view it was taken of
constexpr Vec2 kThemeButton{-92, 580};

void PlayFinishEffect(AudioEffect e) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(e);
}

// Count(3) gives "(3)".
std::string Count(int n) { return "(" + std::to_string(n) + ")"; }
}  // namespace

void ThemeFinishDialog::Show() {
    // Keys stay inside while it is on top; Escape presses BtTheme.
    Ui::KeyScope(GetNode(), {"BtTheme"});
    DataManager* dm = DataManager::instance;
    // The theme is taken from the board just played; without a board it is 0.
    m_nTheme = dm && dm->CurrentBoard ? dm->CurrentBoard->Chapter : 0;
    // Arms NextLevel again, which runs once per showing.
    m_bLeaving = false;
    GetNode()->SetActive(true);
    const std::string sPicture = dm ? dm->GetThemeBg(m_nTheme).value_or("") : "";
    // Backdrop and print share one picture, so the photo seems to be taken of what is behind it.
    // With no picture known, the name is empty.
    for (Node* n : {ImgBg, ImgTheme})
        if (n && n->Image) n->Image->Picture = sPicture;
    if (TextName && dm)
        if (const ::Theme* t = dm->GetThemeItem(m_nTheme))
            TextName->SetText(t->ThemeName(dm->CurrentCountry() ? dm->CurrentCountry()->CountryType : CountryType::English));
    for (Node* n : {ImgKuang, BtTheme, ImgLamp, BtShare, TextShareTip})
        if (n) n->SetActive(false);
    if (TextTitle) TextTitle->SetActive(false);
    // Without a viewfinder there is nothing to shake, so the flash comes at once.
    if (!ImgShot) {
        FlashLight();
        return;
    }
    ImgShot->SetActive(true);
    ImgShot->Position = {0, 0};
    m_seq.Kill();
    m_seq = Tw::Sequence(GetNode());
    // The last move returns to the centre, and the flash follows after four steps.
    m_seq.Append(Tw::LocalMove(ImgShot, {-10, 10}, kStep))
        .Append(Tw::LocalMove(ImgShot, {10, -10}, kStep))
        .Append(Tw::LocalMove(ImgShot, {-10, -20}, kStep))
        .Append(Tw::LocalMove(ImgShot, {0, 0}, kStep))
        .AppendCallback([this] { FlashLight(); });
}

void ThemeFinishDialog::FlashLight() {
    PlayFinishEffect(AudioEffect::Photo);
    m_seq.Kill();
    // Reached from the last callback of the shaking sequence, whose handle is replaced here.
    m_seq = Tw::Sequence(GetNode());
    if (ImgLamp) {
        ImgLamp->SetActive(true);
        ImgLamp->SetAlpha(0.f);
        m_seq.Append(Tw::Fade(ImgLamp, 1.f, 0.2f));
    }
    // Runs when the lamp is at full strength, so the print appears behind the white. The reset
    // matters on a later showing, as the flight leaves the photo small, turned and at the button.
    m_seq.AppendCallback([this] {
        if (!ImgKuang) return;
        ImgKuang->SetActive(true);
        ImgKuang->Scale = {1, 1};
        ImgKuang->Rotation = 0;
        ImgKuang->Position = {0, 0};
    });
    if (ImgLamp) m_seq.Append(Tw::Fade(ImgLamp, 0.f, 0.5f));
    // Comes 0.7 s after the start with a lamp, 0.2 in and 0.5 out, or straight away without one.
    m_seq.AppendCallback([this] { ShowPhoto(); });
}

void ThemeFinishDialog::ShowPhoto() {
    if (ImgShot) ImgShot->SetActive(false);
    if (ImgLamp) ImgLamp->SetActive(false);
    if (TextTitle) {
        TextTitle->SetActive(true);
        TextTitle->Scale = {0, 0};
        // Not part of the sequence below, so a pause for sharing does not hold the title back.
        Tw::ScaleTo(TextTitle, 1.f, 0.4f).SetEase(Ease::OutBack).SetDelay(0.3f);
    }
    m_seqShowPhoto.Kill();
    // All times below count from here. OnClickBtShare pauses this handle, which holds the
    // countdown, the hiding of the share button and the flight together.
    m_seqShowPhoto = Tw::Sequence(GetNode());
    // At half scale the 1000 by 1320 print measures 500 by 660, and the share button appears as
    // the shrinking ends.
    if (ImgKuang) m_seqShowPhoto.Insert(0.f, Tw::ScaleTo(ImgKuang, 0.5f, 0.5f));
    m_seqShowPhoto.InsertCallback(0.5f, [this] {
        if (BtShare) BtShare->SetActive(true);
        if (TextTime) TextTime->SetText(Count(kCountdown));
    });
    // One callback a second, each with its own copy of k: the first, at 1.5 s, shows kCountdown -
    // 1 and the last shows 0.
    for (int k = 1; k <= kCountdown; ++k)
        m_seqShowPhoto.InsertCallback(0.5f + k, [this, k] {
            if (TextTime) TextTime->SetText(Count(kCountdown - k));
        });
    m_seqShowPhoto.InsertCallback(5.75f, [this] {
        if (BtShare) BtShare->SetActive(false);
    });
    // The share button goes a quarter of a second earlier, so it cannot be pressed once the photo
    // is flying.
    m_seqShowPhoto.InsertCallback(6.f, [this] { FlyToThemeShop(); });
}

void ThemeFinishDialog::FlyToThemeShop() {
    if (BtTheme) BtTheme->SetActive(true);
    m_seq.Kill();
    m_seq = Tw::Sequence(GetNode());
    if (ImgKuang) {
        // Photo and button are children of the same root, so the button's local position serves
        // directly as the target of a local move.
        const Vec2 target = BtTheme ? BtTheme->Position : Vec2{0, 0};
        m_seq.Insert(0.f, Tw::LocalMove(ImgKuang, target, 1.f))
            .Insert(0.f, Tw::ScaleTo(ImgKuang, 0.1f, 1.f))
            .Insert(0.f, Tw::RotateTo(ImgKuang, 1080.f, 1.f));
    }
    m_seq.InsertCallback(1.f, [this] {
        if (ImgKuang) ImgKuang->SetActive(false);
        if (BtTheme && BtTheme->Particles) BtTheme->Particles->Play();
    });
    // Leaves a quarter of a second for the particle burst to be seen before the scene changes.
    m_seq.InsertCallback(1.25f, [this] { NextLevel(); });
}

void ThemeFinishDialog::NextLevel() {
    DataManager* dm = DataManager::instance;
    // The flag lets only the first call through, so the board is not created twice.
    if (!dm || m_bLeaving) return;
    m_bLeaving = true;
    Engine& e = Engine::Get();
    // Another scene is already on its way; it is left to load and no new board is made.
    if (!e.PendingScene().empty()) return;
    if (dm->CreateBoard()) {
        e.LoadScene(kPlaySceneName);
        return;
    }
    // Every level is played: home, at the first level again, with the coming-soon card.
    dm->ThemeFinished = true;
    dm->SetCurrentLevel(1);
    dm->SetHighestLevel(1);
    // Falls back to the play scene when no "Loading" scene is registered.
    e.LoadScene(e.HasScene("Loading") ? "Loading" : kPlaySceneName);
}

void ThemeFinishDialog::OnClickBtShare() {
    if (m_bSharing) return;
    SdkManager::instance().LogEvent("settlement:click:share");
    PlayFinishEffect(AudioEffect::Click);
    // GetShareLink and ShareLink, when set, take the place of the SDK calls. An empty link ends
    // the press before anything is paused, so the countdown simply runs on.
    const std::string sLink = GetShareLink ? GetShareLink(kSharePage) : SdkManager::instance().GetShareLink(kSharePage);
    if (sLink.empty()) return;
    // The countdown waits while the share screen is up.
    m_bSharing = true;
    // Flag and pause come before the share call: if the result arrived during that call, a pause
    // made afterwards would undo WhenShareEnd's resume and stop the ceremony for good.
    m_seqShowPhoto.Pause();
    // The result may come after the dialog is gone; the reference is checked first and a late
    // answer is dropped.
    NodeRef self = GetNode()->Ref();
    auto done = [this, self](int nValue) {
        if (self.Get()) WhenShareEnd(nValue);
    };
    if (ShareLink) ShareLink(sLink, done);
    else SdkManager::instance().FBShareLink(sLink, done);
}

// Zero means not shared: the button stays, so the player can try again in the time left. Any other
// value removes the button.
void ThemeFinishDialog::WhenShareEnd(int nValue) {
    m_bSharing = false;
    if (nValue != 0) {
        if (BtShare) BtShare->SetActive(false);
    } else if (TextShareTip) {
        // Cancelled or failed: say so; the ceremony goes on either way.
        TextShareTip->SetActive(true);
        Invoke(1.5f, [this] {
            if (TextShareTip) TextShareTip->SetActive(false);
        });
    }
    m_seqShowPhoto.Resume();
}

// ---- Building ---------------------------------------------------------------------

namespace {
// Children added later are drawn over earlier ones, so the order of calls sets the layers.
Node* FinishShape(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, const std::string& sPicture, Color tint) {
    Node* n = parent->AddChild(sName);
    n->Position = pos;
    n->Size = size;
    n->SetImage(sPicture, tint);
    return n;
}

// A camera viewfinder: four corner brackets, a centre mark and a recording light.
Node* BuildViewfinder(Node* parent) {
    Node* shot = parent->AddChild("ImgShot");
    shot->Size = {600, 860};
    const Color c = Palette::OnDark.WithAlpha(0.92f);
    const float w = 600, h = 860, arm = 110, t = 10;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            // Corner is the middle of the square where two arms meet. For sx = sy = 1 it is (295,
            // 425); the level arm is centred at x 245 and spans 190 to 300, flush with the frame's
            // edge.
            const Vec2 corner{sx * (w / 2 - t / 2), sy * (h / 2 - t / 2)};
            FinishShape(shot, "Arm", corner - Vec2{sx * (arm / 2 - t / 2), 0}, {arm, t}, "rbox:5", c);
            FinishShape(shot, "Arm", corner - Vec2{0, sy * (arm / 2 - t / 2)}, {t, arm}, "rbox:5", c);
        }
    FinishShape(shot, "Focus", {0, 0}, {120, 120}, "ring:5", c);
    FinishShape(shot, "CrossH", {0, 0}, {60, 5}, "bar", c);
    FinishShape(shot, "CrossV", {0, 0}, {5, 60}, "bar", c);
    FinishShape(shot, "Rec", {-230, 380}, {26, 26}, "circle", Palette::Danger);
    Ui::Label(shot, "TextRec", "REC", {-170, 380}, 28, Palette::OnDark)->Text->Outline = Palette::Night;
    return shot;
}
}  // namespace

ThemeFinishDialog* BuildThemeFinishDialog(Node* parent) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("ThemeFinishDialog", parent);
    root->OverrideSorting = true;
    root->SortingOrder = kFinishLayer;
    auto* dlg = root->AddBehaviour<ThemeFinishDialog>();
    const Vec2 full{kCanvasWidth * 1.5f, kCanvasHeight * 1.5f};

    dlg->ImgBg = FinishShape(root, "ImgBg", {0, 0}, {kCanvasWidth * 1.25f, kCanvasHeight * 1.25f}, "", Color::White());
    dlg->ImgBg->RaycastTarget = true;  // nothing below takes presses during the ceremony
    FinishShape(root, "ImgVeil", {0, 0}, full, "", Palette::Night.WithAlpha(0.25f));
    dlg->ImgShot = BuildViewfinder(root);

    // The photo: a white print with the picture and the theme's name on its margin.
    Node* kuang = root->AddChild("ImgKuang");
    kuang->Size = kPhotoSize;
    FinishShape(kuang, "PhotoShadow", {0, -24}, kPhotoSize + Vec2{60, 60}, "shadow:40", Color::White());
    FinishShape(kuang, "PhotoPaper", {0, 0}, kPhotoSize, "rbox:24", Palette::Card);
    // The picture reaches from y -440 to 620 on a print from -660 to 660: 40 units of margin at
    // the top and sides and 220 below, where the name goes.
    dlg->ImgTheme = FinishShape(kuang, "ImgTheme", {0, 90}, {920, 1060}, "", Color::White());
    dlg->TextName = Ui::Label(kuang, "TextName", "", {0, -560}, 84, Palette::Ink, FontId::Serif);
    dlg->ImgKuang = kuang;

    Node* ribbon = Ui::Panel(root, "TextTitle", {0, 470}, {600, 104}, Palette::Warning, 52);
    Node* edge = ribbon->AddChild("TitleEdge");
    edge->Size = ribbon->Size;
    edge->SetImage("rbox:52:3", Palette::Gold);
    Ui::Label(ribbon, "Text", Ui::Localized(TextId::ThemeComplete, "Theme complete!"), {0, 0}, 50, Palette::OnDark);
    dlg->TextTitle = ribbon;
    kuang->SetSiblingIndex(ribbon->GetSiblingIndex());  // the flying photo passes over the title

    dlg->BtShare = Ui::Button(root, "BtShare", {0, -450}, {340, 108}, Palette::Primary, "", [dlg] { dlg->OnClickBtShare(); });
    // The caption and the count are separate labels, so each tick rewrites only the number.
    Ui::Label(dlg->BtShare, "Label", "\u21AA " + Ui::Localized(TextId::Share, "Share"), {-36, 0}, 44, Palette::OnDark);
    dlg->TextTime = Ui::Label(dlg->BtShare, "TextTime", Count(ThemeFinishDialog::kCountdown), {110, 0}, 40, Palette::GoldText);
    ButtonEffect::Attach(dlg->BtShare);
    dlg->TextShareTip = Ui::Panel(root, "TextShareTip", {0, -560}, {420, 70}, Palette::Night, 35);
    Ui::Label(dlg->TextShareTip, "Text", Ui::Localized(TextId::ShareFailed, "Not shared"), {0, 0}, 30, Palette::OnDark);

    // Where the photo goes: the themes button of the head bar.
    Node* bt = FinishShape(root, "BtTheme", kThemeButton, {88, 88}, "circle", Palette::Video);
    Ui::Label(bt, "Icon", "\u2605", {0, 0}, 44, Palette::OnDark, FontId::Regular);
    auto& p = bt->Particles.emplace();
    p.Count = 18;
    p.Speed = 240.f;
    p.Lifetime = 0.6f;
    dlg->BtTheme = bt;

    // Added last, so the flash covers the photo, the title and the buttons.
    Node* lamp = FinishShape(root, "ImgLamp", {0, 0}, full, "", Color::White());
    dlg->ImgLamp = lamp;
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
