/*
 * Tells the player the network is missing and passes their choice to the scene through two
 * callbacks. Retry asks SdkManager for the network state and either reopens the dialog or runs
 * WhenOnline; the offline button runs WhenOffline without asking. Both callbacks may be empty, and
 * then a press just closes the dialog.
 */
#include "ui/NetworkDialog.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "services/SdkManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/Widgets.h"
#include "ui/ReadingText.h"

namespace ink {

namespace {

// The dialog is also built before the language tables exist (a start-up offline);
// it then reads in English.
}  // namespace

// The offline button is decided at each opening, not at building, so a scene can set or clear
// WhenOffline after the dialog is built.
void NetworkDialog::ShowPanelEvent() {
    BtOffline->SetActive(static_cast<bool>(WhenOffline));
    DialogBase::ShowPanelEvent();
}

void NetworkDialog::OnClickBtOffline() {
    Hide();
    if (WhenOffline) WhenOffline();
}

void NetworkDialog::OnClickBtRetry() {
    // Closed before the check, so WhenOnline starts with the dialog already dismissed, and a
    // failed retry goes through ShowPanelEvent again as a fresh opening.
    Hide();
    if (!SdkManager::instance().NetworkAvailable()) {
        ShowPanelEvent();
        return;
    }
    if (WhenOnline) WhenOnline();
}

NetworkDialog* BuildNetworkDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("NetworkDialog", parent);
    auto* dialog = root->AddBehaviour<NetworkDialog>();
    Node* box = dialog->BuildFrame({560, 560});
    Node* ring = box->AddChild("Icon");
    ring->Position = {0, 182};
    ring->Size = {110, 110};
    ring->SetImage("circle", Palette::Warning);
    Ui::Label(ring, "Glyph", "!", {0, 2}, 72, Palette::OnDark);
    Ui::Label(box, "TextTitle", Ui::Localized(TextId::NoNetworkTitle, "No connection"), {0, 84}, 46, Palette::Ink);
    Node* msg = Ui::Label(box, "TextMessage", Ui::Localized(TextId::NoNetworkMessage, "Check your network and try again."), {0, 10},
                          30, Palette::InkSoft, FontId::Regular);
    ReadingText::Attach(msg, {460, 80});
    Node* bt = dialog->BtRetry = Ui::Button(box, "BtRetry", {0, -96}, {300, 88}, Palette::Primary, Ui::Localized(TextId::Retry, "Retry"),
                          [dialog] { dialog->OnClickBtRetry(); });
    ButtonEffect::Attach(bt);
    Node* btOffline = dialog->BtOffline = Ui::Button(box, "BtOffline", {0, -198}, {300, 88}, Palette::Neutral,
                                                     Ui::Localized(TextId::PlayOffline, "Play offline"),
                                 [dialog] { dialog->OnClickBtOffline(); }, 32.f);
    ButtonEffect::Attach(btOffline);
    // No callback can be set yet at this point; ShowPanelEvent turns the button on when there is
    // one.
    btOffline->SetActive(false);
    root->SetActive(false);
    return dialog;
}

}  // namespace ink
