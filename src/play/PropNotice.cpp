/*
 * Places a short message above a button, then fades it out and hides it by itself. One node is
 * reused for every message: Show sets its text, size and place and restarts the timer, while Hide
 * stops the timer and may be called at any moment. The video offer passes its click on to
 * PlayManager.
 */
#include "play/PropNotice.h"

#include <algorithm>

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "play/PlayManager.h"
#include "ui/ButtonEffect.h"
#include "ui/Palette.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
constexpr float kWidth = 330.f;
constexpr float kMargin = 12.f;     // from the canvas edge
constexpr float kAbove = 96.f;      // from the button's centre to the message's
}  // namespace

void PropNotice::Show(const Node* button, const std::string& sText, bool bVideo) {
    Node* n = GetNode();
    if (TextMessage) TextMessage->SetText(sText);
    if (BtVideo) BtVideo->SetActive(bVideo);
    const float fHeight = bVideo ? 172.f : 84.f;
    if (Panel) Panel->Size = {kWidth, fHeight};
    if (TextMessage) TextMessage->Position = {0, bVideo ? 42.f : 0.f};
    if (button) {
        const Vec2 at = button->CanvasPosition();
        const float fHalf = kWidth / 2;
        // Keeps the whole panel on the canvas. At a width of 720 the centre stays within -183 and
        // 183, so a button at x 300 gets a panel whose right edge is at 348, 12 from the border.
        const float x = std::clamp(at.x, -kCanvasWidth / 2 + kMargin + fHalf, kCanvasWidth / 2 - kMargin - fHalf);
        // The lower edge stays 54 above the button's centre at both heights: the plain message is
        // centred at 96 (96 - 42), the taller one at 140 (140 - 86). It grows upwards only.
        n->SetCanvasPosition({x, at.y + kAbove + fHeight / 2 - 42.f});
    }
    n->SetActive(true);
    if (!n->Group) n->Group.emplace();
    // An earlier message may have been fading or have ended at alpha 0.
    n->Group->Alpha = 1.f;
    m_seq.Kill();
    m_seq = Tw::Sequence(n)
                .AppendInterval(bVideo ? kVideoShowTime : kShowTime)
                .Append(Tw::Fade(n, 0.f, 0.25f).SetEase(Ease::Linear))
                .AppendCallback([this] { Hide(); });
}

void PropNotice::Hide() {
    m_seq.Kill();
    GetNode()->SetActive(false);
}

void PropNotice::OnClickBtVideo() {
    // Hidden first, so the message and its running timer are gone before the click is handled.
    Hide();
    if (PlayManager::instance) PlayManager::instance->OnClickBtAd();
}

PropNotice* BuildPropNotice(Node* parent) {
    Node* root = Engine::Get().CreateNode("PropNotice", parent);
    // Over the side buttons and the wheel, under the dialogs.
    root->OverrideSorting = true;
    root->SortingOrder = 30;
    auto* notice = root->AddBehaviour<PropNotice>();
    notice->Panel = Ui::Panel(root, "NoticeBg", {0, 0}, {kWidth, 84}, Palette::Night.WithAlpha(0.94f), 24);
    notice->TextMessage = Ui::Label(root, "TextNotice", "", {0, 0}, 30, Palette::OnDark, FontId::Regular);
    notice->TextMessage->Text->WrapWidth = kWidth - 30;
    notice->BtVideo = Ui::Button(root, "BtNoticeVideo", {0, -38}, {290, 76}, Palette::Video,
                                 "\u25B6  +" + std::to_string(PlayManager::kFlyReward), [notice] { notice->OnClickBtVideo(); },
                                 32.f);
    Node* coin = notice->BtVideo->AddChild("ImgGold");
    coin->Position = {92, 0};
    coin->Size = {44, 44};
    coin->SetImage("coin");
    if (Node* label = notice->BtVideo->Child("Text")) label->Position = {-22, 0};
    ButtonEffect::Attach(notice->BtVideo);
    root->SetActive(false);
    return notice;
}

}  // namespace ink
