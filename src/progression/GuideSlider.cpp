#include "progression/GuideSlider.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "progression/ThemeDialog.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/Widgets.h"

namespace ink {

void GuideSlider::Show() {
    if (DataManager::instance) DataManager::instance->SetGuideFinished(kGuide);
    if (m_dialogTheme) m_dialogTheme->SetButtonsEnable(false);
    GetNode()->SetActive(true);
    seq.Kill();
    if (!ImgFinger) return;
    Node* finger = ImgFinger;
    // Under reduced motion the hand rests in the middle of the cards it would swipe.
    if (Engine::Get().ReducedMotion()) {
        finger->Position = {0, finger->Position.y};
        return;
    }
    seq = Tw::Sequence(GetNode());
    seq.AppendCallback([finger] { finger->Position = {0, finger->Position.y}; })
        .AppendInterval(0.25f)
        .Append(Tw::LocalMoveX(finger, -kReach, 1.f))
        .AppendInterval(0.25f)
        .AppendCallback([finger] { finger->Position = {0, finger->Position.y}; })
        .AppendInterval(0.25f)
        .Append(Tw::LocalMoveX(finger, kReach, 1.f))
        .AppendInterval(0.25f)
        .SetLoops(-1);
}

void GuideSlider::Hide() {
    // Cards that are not available stay off; SetButtonsEnable checks each one.
    if (m_dialogTheme) m_dialogTheme->SetButtonsEnable(true);
    seq.Kill();
    GetNode()->SetActive(false);
}

bool GuideSlider::IsShown() const { return GetNode()->ActiveInHierarchy(); }

GuideSlider* BuildGuideSlider(Node* parent, ThemeDialog* dialog) {
    Node* root = Engine::Get().CreateNode("GuideSlider", parent);
    auto* guide = root->AddBehaviour<GuideSlider>();
    guide->m_dialogTheme = dialog;
    // The lesson lets every press through to the carousel: the first drag ends it.
    Node* veil = root->AddChild("ImgBg");
    veil->Position = {0, -64};
    veil->Size = {kCanvasWidth * 1.5f, 800};
    veil->SetImage("", Palette::Shade.WithAlpha(0.35f));
    Node* tip = Ui::Panel(root, "Tip", {0, 226}, {560, 96}, Palette::Card, 48);
    std::string sTip = LanguageManager::instance ? LanguageManager::instance->GetTextById(TextId::GuideSlider) : "";
    Ui::Label(tip, "TextTip", sTip.empty() ? "Swipe to see every theme" : sTip, {0, 0}, 34, Palette::Ink);
    Node* finger = root->AddChild("ImgFinger");
    finger->Position = {0, -90};
    finger->Size = {120, 120};
    Node* ring = finger->AddChild("Ring");
    ring->Size = {120, 120};
    ring->SetImage("ring:8", Palette::OnDark.WithAlpha(0.9f));
    Node* tipDot = finger->AddChild("Dot");
    tipDot->Size = {64, 64};
    tipDot->SetImage("circle", Palette::OnDark.WithAlpha(0.85f));
    Ui::Label(finger, "Hand", "\u261D", {10, -70}, 96, Palette::OnDark, FontId::Regular)->Text->Outline =
        Palette::Night;
    guide->ImgFinger = finger;
    // With the browser's buttons waiting, the keys would reach nothing: Left and Right page
    // the carousel as the first swipe does (and end the lesson), Enter or Space just ends it.
    // Escape does what a tap does here: nothing.
    root->KeyScope.emplace();
    root->KeyScope->OnKey = [guide](const KeyEvent& e) {
        if (e.Type != KeyEvent::Kind::Press) return false;
        const bool bPage = e.Code == Key::Left || e.Code == Key::Right;
        if (!bPage && e.Code != Key::Enter && e.Code != Key::Space) return false;
        guide->Hide();
        if (ThemeDialog* dlg = guide->m_dialogTheme; dlg && bPage) Ui::PressIfReady(e.Code == Key::Left ? dlg->BtPre : dlg->BtNext);
        return true;
    };
    root->SetActive(false);
    return guide;
}

}  // namespace ink
