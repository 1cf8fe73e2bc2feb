#include "ui/SocialLoginDialog.h"

#include <spdlog/spdlog.h>

#include "platform/Engine.h"
#include "platform/TextEdit.h"
#include "platform/TextField.h"
#include "ui/ButtonEffect.h"
#include "ui/Palette.h"
#include "ui/ReadingText.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

Node* Field(Node* box, const std::string& sName, const std::string& sCaption, const std::string& sHint, float y,
            int nMaxLength)
{
    Node* caption = Ui::Label(box, sName + "Caption", sCaption, {0, y + 70}, 30, Palette::InkSoft, FontId::Regular);
    caption->Size = {530, 40};  // left-aligned over the field's left edge
    caption->Text->Align = TextAlign::Left;
    Node* frame = Ui::Panel(box, sName + "Frame", {0, y}, {540, 96}, Palette::Night.WithAlpha(0.08f), 24);
    Node* rim = frame->AddChild("Rim");
    rim->Size = frame->Size;
    rim->SetImage("rbox:24:3", Palette::Primary);
    Node* field = TextField::Create(box, sName, {0, y}, {540, 96}, 40);
    field->TextField->MaxLength = nMaxLength;
    field->GetBehaviour<TextField>()->Placeholder = sHint;
    return field;
}

}  // namespace

SocialLoginDialog* SocialLoginDialog::Open(std::shared_ptr<ISocialLoginForm> form)
{
    Engine& engine = Engine::Get();
    Node* root = engine.CreateNode(kNodeName, engine.Root());
    root->OverrideSorting = true;
    root->SortingOrder = 300;  // above every dialog and ad of the game
    auto* dlg = root->AddBehaviour<SocialLoginDialog>();
    dlg->m_pForm = std::move(form);
    Node* box = dlg->BuildFrame({640, 860}, {0, 20});
    box->SetImage("gradv-rbox:36:FFFFFF:EEF2FF");
    root->KeyScope.emplace();
    root->KeyScope->OnEscape = [dlg] { dlg->OnEscape(); };

    Node* ribbon = Ui::Panel(box, "TitleBg", {0, 380}, {460, 96}, Palette::Primary, 48);
    Ui::Label(ribbon, "TextTitle", "Social account", {0, 2}, 44, Palette::OnDark);
    Node* note = Ui::Label(box, "TextNote", "Log in to keep your progress on every computer you play on.", {0, 275}, 28,
                           Palette::InkSoft, FontId::Regular);
    ReadingText::Attach(note, {540, 114});

    dlg->TextName = Field(box, "TextName", "Player name", "Your name", 120, kMaxName);
    dlg->TextPassword = Field(box, "TextPassword", "Password", "At least 8 characters", -60, kMaxPassword);
    dlg->TextPassword->GetBehaviour<TextField>()->Masked = true;
    dlg->TextName->TextField->OnSubmit = [dlg](const std::string&) { Engine::Get().SetFocus(dlg->TextPassword); };
    dlg->TextPassword->TextField->OnSubmit = [dlg](const std::string&) { dlg->OnClickBtLogin(); };
    for (Node* f : {dlg->TextName, dlg->TextPassword})
        f->TextField->OnChange = [dlg](const std::string&) {
            if (!dlg->m_bBusy) dlg->ShowMessage("", false);
        };

    dlg->TextMessage = Ui::Label(box, "TextMessage", "", {0, -160}, 28, Palette::Danger, FontId::Regular);
    ReadingText::Attach(dlg->TextMessage, {560, 100});
    dlg->TextMessage->SetActive(false);

    dlg->BtLogin = Ui::Button(box, "BtLogin", {0, -260}, {540, 100}, Palette::Success, "Log in", [dlg] { dlg->OnClickBtLogin(); });
    dlg->BtCreate = Ui::Button(box, "BtCreate", {-110, -375}, {320, 96}, Palette::Primary, "Create account",
                               [dlg] { dlg->OnClickBtCreate(); }, 32);
    dlg->BtCancel =
        Ui::Button(box, "BtCancel", {170, -375}, {200, 96}, Palette::Neutral, "Cancel", [dlg] { dlg->OnClickBtCancel(); }, 32);
    for (Node* b : {dlg->BtLogin, dlg->BtCreate, dlg->BtCancel}) ButtonEffect::Attach(b);
    // While it is up the screen owns the pointer, as the network's own screen would.
    engine.AddPointerCapture(root);
    return dlg;
}

void SocialLoginDialog::Update(float /*dt*/)
{
    // Focus once the fields are in the tree and drawn; the game's time may stand still.
    if (m_bFocusPending && TextName && TextName->ActiveInHierarchy()) {
        m_bFocusPending = false;
        Engine::Get().SetFocus(TextName);
    }
}

void SocialLoginDialog::ShowMessage(const std::string& sText, bool bError)
{
    if (!TextMessage) return;
    TextMessage->SetActive(!sText.empty());
    TextMessage->Text->Content = sText;
    TextMessage->Text->Tint = bError ? Palette::Danger : Palette::InkSoft;
}

void SocialLoginDialog::SetBusy(bool bBusy)
{
    m_bBusy = bBusy;
    for (Node* b : {BtLogin, BtCreate})
        if (b && b->Button) b->Button->Interactable = !bBusy;
}

void SocialLoginDialog::Submit(bool bCreate)
{
    if (m_bBusy || m_bDone || !m_pForm) return;
    const std::string sName = TextName->TextField->Value;
    const std::string sPassword = TextPassword->TextField->Value;
    auto trimmed = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
    if (trimmed(sName)) {
        ShowMessage("Type your player name.", true);
        Engine::Get().SetFocus(TextName);
        return;
    }
    if (sPassword.empty()) {
        ShowMessage("Type your password.", true);
        Engine::Get().SetFocus(TextPassword);
        return;
    }
    if (bCreate && TextEdit::Length(sPassword) < kMinPassword) {
        ShowMessage("A password needs at least 8 characters.", true);
        Engine::Get().SetFocus(TextPassword);
        return;
    }
    SetBusy(true);
    ShowMessage(bCreate ? "Creating your account..." : "Logging in...", false);
    std::weak_ptr<bool> alive = m_pAlive;
    m_pForm->Submit(bCreate, sName, sPassword, [this, alive](const LoginAnswer& answer) {
        if (alive.expired()) return;
        SetBusy(false);
        if (answer.Outcome == LoginAnswer::Kind::LoggedIn) {
            m_bDone = true;
            Engine::Get().SetFocus(nullptr);
            GetNode()->Destroy();
            return;
        }
        ShowMessage(answer.Message, true);
        if (answer.Outcome == LoginAnswer::Kind::Refused || answer.Outcome == LoginAnswer::Kind::Locked) {
            TextEdit::SetValue(*TextPassword->TextField, "");
            Engine::Get().SetFocus(TextPassword);
        }
    });
}

void SocialLoginDialog::OnClickBtCancel()
{
    if (m_bDone) return;
    m_bDone = true;
    Engine::Get().SetFocus(nullptr);
    if (m_pForm) m_pForm->Cancel();
    GetNode()->Destroy();
}

void SocialLoginDialog::OnDestroy()
{
    // Gone with its scene before an answer: the login is over, cancelled.
    if (!m_bDone && m_pForm) m_pForm->Cancel();
    m_bDone = true;
    m_pAlive.reset();
}

}  // namespace ink
