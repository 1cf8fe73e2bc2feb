/*
 * BuildTipsDialog makes the box once and leaves it inactive; ShowTips swaps the text and raises
 * it, and the OK button only hides it, so the same nodes serve one message after another.
 * TellShareOutcome has no pointer to a box and goes through the static instance.
 */
#include "ui/TipsDialog.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "ui/ButtonEffect.h"
#include "ui/Widgets.h"
#include "ui/ReadingText.h"

namespace ink {

TipsDialog* TipsDialog::instance = nullptr;

void TipsDialog::OnDestroy() {
    // Another box may have taken over instance by now; only the registered one clears it.
    if (instance == this) instance = nullptr;
}

void TellShareOutcome(int nResult) {
    // With no live box the outcome is dropped.
    if (!TipsDialog::instance) return;
    TipsDialog::instance->ShowTips(nResult == 1 ? Ui::Localized(TextId::Shared, "Shared!")
                                                : Ui::Localized(TextId::ShareFailed, "Not shared"));
}

void TipsDialog::ShowTips(const std::string& sTips) {
    if (TextTips) TextTips->SetText(sTips);
    Node* root = GetNode();
    root->SetActive(true);
    // Drawn above whatever dialog opened it, and Escape closes it first.
    root->SetAsLastSibling();
}

void TipsDialog::OnClickBtClose() { GetNode()->SetActive(false); }

TipsDialog* BuildTipsDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogTips", parent);
    auto* dlg = root->AddBehaviour<TipsDialog>();
    Ui::Shade(root, "Shade");
    Node* box = Ui::Panel(root, "BackImage", {0, 0}, {560, 360}, Palette::Card, 36);
    box->RaycastTarget = true;
    dlg->TextTips = Ui::Label(box, "TextTips", "", {0, 60}, 34, Palette::Ink, FontId::Regular);
    ReadingText::Attach(dlg->TextTips, {480, 200});
    dlg->BtClose = Ui::Button(box, "BtClose", {0, -100}, {260, 96}, Palette::Primary, Ui::Localized(TextId::Ok, "OK"),
                              [dlg] { dlg->OnClickBtClose(); }, 38);
    ButtonEffect::Attach(dlg->BtClose);
    // Escape goes through BtClose's own press, so it works only while that button is ready.
    Ui::KeyScope(root, {"BtClose"});
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
