/*
 * Shows one dialog in two modes and carries out the player's choice. BuildUpdateDialog creates all
 * the buttons and leaves the root inactive; Show then picks the mode by toggling two of them and
 * rewriting the texts. The handlers keep no record of the mode: it lives only in which buttons are
 * active.
 */
#include "ui/UpdateDialog.h"

#include <spdlog/spdlog.h>

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "platform/Os.h"
#include "services/SdkManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/Widgets.h"
#include "ui/ReadingText.h"

namespace ink {

namespace {

// Leaves the node's present text alone when there is no language manager or the entry is empty, so
// the English words given at build time serve as the fallback.
void SetTextById(Node* node, int nId)
{
    if (!node || !LanguageManager::instance) return;
    const std::string s = LanguageManager::instance->GetTextById(nId);
    if (!s.empty()) node->SetText(s);
}

}  // namespace

void UpdateDialog::Show(bool bForce)
{
    ShowPanelEvent();
    // BtNo and BtExit sit at the same place, (0, -222), so one must be hidden whenever the other
    // shows: Show(true) leaves Exit, Show(false) leaves "Not now".
    if (BtNo) BtNo->SetActive(!bForce);
    if (BtExit) BtExit->SetActive(bForce);
    SetTextById(TextTitle, bForce ? TextId::ForceUpdateTitle : TextId::UpdateTitle);
    SetTextById(TextTips, bForce ? TextId::ForceUpdateMessage : TextId::UpdateMessage);
    SetTextById(TextGo, bForce ? TextId::ForceUpdateGo : TextId::UpdateGo);
    if (BtNo) SetTextById(BtNo->Child("Text"), TextId::UpdateLater);
    if (BtExit) SetTextById(BtExit->Child("Text"), TextId::ForceUpdateExit);
}

void UpdateDialog::OnClickBtYes()
{
    // Read at each press rather than at build time, so a value that arrives while the dialog is
    // open is used.
    const std::string sUrl = SdkManager::instance().GetRemoteConfigStringValue("APP_CFG_LINK_DOWNLOAD");
    // A remote value names the page; only web addresses are handed to the system.
    if (!Os::IsOpenableUrl(sUrl)) {
        spdlog::warn("update: the store address is missing or not a web address");
        return;
    }
    Os::OpenUrl(sUrl);
}

void UpdateDialog::OnClickBtNo()
{
    Hide();
}

void UpdateDialog::OnClickBtExit()
{
    Os::RequestQuit();
}

UpdateDialog* BuildUpdateDialog(Node* parent)
{
    Node* root = Engine::Get().CreateNode("m_dialogUpdate", parent);
    auto* dlg = root->AddBehaviour<UpdateDialog>();
    Node* box = dlg->BuildFrame({600, 600});
    Node* band = Ui::Panel(box, "TitleBand", {0, 240}, {600, 120}, Palette::Primary, 36);
    dlg->TextTitle = Ui::Label(band, "TextTitle", "New version", {0, 0}, 46, Palette::OnDark);
    dlg->TextTips = Ui::Label(box, "TextTips", "A new version of the game is ready.", {0, 70}, 32, Palette::InkSoft,
                              FontId::Regular);
    ReadingText::Attach(dlg->TextTips, {500, 200});
    Node* yes = Ui::Button(box, "BtYes", {0, -100}, {400, 104}, Palette::Primary, "Update", [dlg] { dlg->OnClickBtYes(); });
    // Ui::Button names its label child "Text"; Show finds the labels of BtNo and BtExit by that
    // name too, so a rename must reach all three.
    dlg->TextGo = yes->Find("Text");
    ButtonEffect::Attach(yes);
    dlg->BtNo = Ui::Button(box, "BtNo", {0, -222}, {300, 80}, Palette::InkSoft, "Not now", [dlg] { dlg->OnClickBtNo(); }, 30);
    ButtonEffect::Attach(dlg->BtNo);
    dlg->BtExit = Ui::Button(box, "BtExit", {0, -222}, {300, 80}, Palette::Danger, "Exit", [dlg] { dlg->OnClickBtExit(); }, 30);
    ButtonEffect::Attach(dlg->BtExit);
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
