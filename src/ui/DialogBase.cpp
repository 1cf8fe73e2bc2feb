#include "ui/DialogBase.h"

#include "platform/Engine.h"
#include "ui/ReadOnShow.h"
#include "ui/Widgets.h"

namespace ink {

Node* DialogBase::BuildFrame(Vec2 boxSize, Vec2 boxPos) {
    Node* root = GetNode();
    root->Group.emplace();
    PanelImage = root;
    Ui::Shade(root, "Shade");
    BackImage = Ui::Panel(root, "BackImage", boxPos, boxSize, Palette::Card, 36);
    BackImage->RaycastTarget = true;
    return BackImage;
}

void DialogBase::ShowPanelEvent() {
    Node* root = GetNode();
    m_seqShow.Kill();
    m_tweenFade.Kill();
    if (PanelImage) {
        if (!PanelImage->Group) PanelImage->Group.emplace();
        PanelImage->Group->Alpha = 0.2f;
    }
    root->SetActive(true);
    TakeKeys();
    if (BackImage) BackImage->SetActive(false);
    if (PanelImage) {
        m_tweenFade = Tw::Fade(PanelImage, 1.f, 0.2f);
        // With reduced motion the box is whole at once instead of popping in, so nothing
        // kept its buttons from a tap until it showed: they wait for the fade, and a second
        // tap meant for what was there before does not land on a dialog barely shown.
        PanelImage->Group->Interactable = !Engine::Get().ReducedMotion();
        if (!PanelImage->Group->Interactable) {
            const NodeRef ref = PanelImage->Ref();
            m_tweenFade.OnComplete([ref] {
                if (Node* p = ref.Get(); p && p->Group) p->Group->Interactable = true;
            });
        }
    }
    if (!BackImage) return;
    Node* box = BackImage;
    if (!box->GetBehaviour<ReadOnShow>()) box->AddBehaviour<ReadOnShow>()->AllTexts = true;
    m_seqShow = Tw::Sequence(box);
    m_seqShow.Append(Tw::ScaleTo(box, 0.f, 0.12f))
        .AppendCallback([box] { box->SetActive(true); })
        .Append(Tw::ScaleTo(box, 1.01f, 0.24f).SetEase(Ease::InOutCubic))
        .Append(Tw::ScaleTo(box, 0.98f, 0.15f).SetEase(Ease::InOutCubic))
        .Append(Tw::ScaleTo(box, 1.f, 0.12f).SetEase(Ease::InOutCubic));
}

void DialogBase::TakeKeys() {
    // The focus ring stays inside the dialog while it is on top, and Escape is its own.
    Node* root = GetNode();
    if (!root->KeyScope) root->KeyScope.emplace();
    root->KeyScope->OnEscape = [this] { OnEscape(); };
}

void DialogBase::OnEscape() {
    Ui::PressIfReady(Ui::FirstReady(GetNode(), {"BtClose", "BtReturn", "BtNo", "CloseButton"}));
}

void DialogBase::Hide() { GetNode()->SetActive(false); }

bool DialogBase::IsShown() const { return GetNode()->ActiveInHierarchy(); }

}  // namespace ink
