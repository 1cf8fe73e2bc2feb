/*
 * Shows a modal screen for a name and password and passes them to an ISocialLoginForm, either to
 * log in or to create an account. Submit checks the fields, locks the buttons and waits for the
 * form's answer, which either closes the screen or puts a message under the fields. The screen
 * ends by a login, by Cancel or by its node being destroyed; m_bDone marks the end, so the form is
 * not cancelled after a success or cancelled twice. Messages are kept as text ids, which lets them
 * be said again after a language switch.
 */
#include "ui/SocialLoginDialog.h"

#include <spdlog/spdlog.h>

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "platform/TextEdit.h"
#include "platform/TextField.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/Palette.h"
#include "ui/ReadingText.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

// Room for one-line labels: the ribbon less its rounded ends, a caption over its field,
// a button's label clear of the button's rounded ends.
constexpr float kTitleRoom = 420;
constexpr float kCaptionRoom = 530;
// Kept free at both ends of a label: the 200 wide Cancel button leaves its word 200 - 48 = 152.
constexpr float kButtonMargin = 24;

// A text id with its English words, kept together so that a caller cannot pair them wrongly.
struct Said {
    int Id;
    const char* English;  // what the screen says where a language has no entry
};

constexpr Said kNameHint{TextId::LoginNameHint, "Your name"};
constexpr Said kPasswordHint{TextId::LoginPasswordHint, "At least 8 characters"};

// Makes a caption, a frame and an input field around the height y. The field is 96 high and so
// reaches y + 48; the caption, 40 high and centred at y + 70, starts at y + 50, just above it.
Node* Field(Node* box, const std::string& sName, Said caption, float y, int nMaxLength)
{
    Node* label = Ui::Label(box, sName + "Caption", caption.English, {0, y + 70}, 30, Palette::InkSoft, FontId::Regular);
    label->Size = {kCaptionRoom, 40};  // left-aligned over the field's left edge
    label->Text->Align = TextAlign::Left;
    Ui::Localize(label, caption.Id, kCaptionRoom);
    Node* frame = Ui::Panel(box, sName + "Frame", {0, y}, {540, 96}, Palette::Night.WithAlpha(0.08f), 24);
    Node* rim = frame->AddChild("Rim");
    rim->Size = frame->Size;
    rim->SetImage("rbox:24:3", Palette::Primary);
    // Same place and size as the frame, and created after it.
    Node* field = TextField::Create(box, sName, {0, y}, {540, 96}, 40);
    field->TextField->MaxLength = nMaxLength;
    return field;
}

Node* Button(Node* box, const char* sName, Vec2 pos, Vec2 size, Color tint, Said label, std::function<void()> onClick,
             float fFontSize = 44.f)
{
    Node* bt = Ui::Button(box, sName, pos, size, tint, label.English, std::move(onClick), fFontSize);
    // Uses the built button's width, so the label's room follows the size passed in.
    Ui::Localize(bt->Child("Text"), label.Id, bt->Size.x - 2 * kButtonMargin);
    ButtonEffect::Attach(bt);
    return bt;
}

// Every text the screen can say under its fields.
constexpr Said kMessages[] = {
    {TextId::LoginNoName, "Type your player name."},
    {TextId::LoginNoPassword, "Type your password."},
    {TextId::LoginShortPassword, "A password needs at least 8 characters."},
    {TextId::LoginCreating, "Creating your account..."},
    {TextId::LoginLoggingIn, "Logging in..."},
    {TextId::LoginWrongPassword, "Wrong name or password. Please try again."},
    {TextId::LoginNameTaken, "That name is taken. Choose another one."},
    {TextId::LoginNameNotAllowed, "A name is 3 to 24 characters: letters A to Z, digits, spaces, '.', '_' or '-'."},
    {TextId::LoginPasswordNotAllowed, "A password is 8 to 128 characters."},
    {TextId::LoginLockedMinute, "Too many wrong passwords. Try again in 1 minute."},
    {TextId::LoginLockedMinutes, "Too many wrong passwords. Try again in {0} minutes."},
    {TextId::LoginNoService, "The service cannot be reached. Check the connection and try again."},
    {TextId::LoginNotUnderstood, "The service gave an answer this game does not understand."},
    {TextId::LoginRefused, "The service refused this login. Please try again later."},
};

std::string Say(int nId)
{
    for (const Said& said : kMessages)
        if (said.Id == nId) return Ui::Localized(nId, said.English);
    // An id that is not in the table has no English words to fall back on.
    return Ui::Localized(nId, "");
}

// What the screen says of an answer that did not log in.
int Saying(const LoginAnswer& answer)
{
    using Reason = LoginAnswer::Reason;
    // Picks the message by reason; the outcome plays no part here. An answer that gives no reason
    // is told as a wrong name or password.
    switch (answer.Why) {
    case Reason::None:
    case Reason::WrongPassword: return TextId::LoginWrongPassword;
    case Reason::NameTaken: return TextId::LoginNameTaken;
    case Reason::NameNotAllowed: return TextId::LoginNameNotAllowed;
    case Reason::PasswordNotAllowed: return TextId::LoginPasswordNotAllowed;
    // Two minutes or more use the sentence with a number; one or less gets the fixed "1 minute"
    // sentence.
    case Reason::TooManyTries: return answer.RetryMinutes > 1 ? TextId::LoginLockedMinutes : TextId::LoginLockedMinute;
    case Reason::NoService: return TextId::LoginNoService;
    case Reason::NotUnderstood: return TextId::LoginNotUnderstood;
    case Reason::Other: break;
    }
    // Reached for Other and for a value with no case above.
    return TextId::LoginRefused;
}

}  // namespace

SocialLoginDialog* SocialLoginDialog::Open(std::shared_ptr<ISocialLoginForm> form)
{
    Engine& engine = Engine::Get();
    Node* root = engine.CreateNode(kNodeName, engine.Root());
    root->OverrideSorting = true;
    root->SortingOrder = 300;  // above every dialog and ad of the game
    auto* dlg = root->AddBehaviour<SocialLoginDialog>();
    // The screen shares ownership of the form, which therefore lasts at least as long as the
    // screen holds it.
    dlg->m_pForm = std::move(form);
    // The buttons keep clear of the box's rounded edge, as the fields keep from its sides.
    Node* box = dlg->BuildFrame({640, 900});
    box->SetImage("gradv-rbox:36:FFFFFF:EEF2FF");
    root->KeyScope.emplace();
    root->KeyScope->OnEscape = [dlg] { dlg->OnEscape(); };

    Node* ribbon = Ui::Panel(box, "TitleBg", {0, 400}, {460, 96}, Palette::Primary, 48);
    Ui::Localize(Ui::Label(ribbon, "TextTitle", "Social account", {0, 2}, 44, Palette::OnDark), TextId::LoginTitle, kTitleRoom);
    // The language item first, so the text is fitted to its room in the frame its words change.
    Node* note = Ui::Localize(Ui::Label(box, "TextNote", "Log in to keep your progress on every computer you play on.",
                                        {0, 295}, 28, Palette::InkSoft, FontId::Regular),
                              TextId::LoginNote);
    ReadingText::Attach(note, {540, 114});

    dlg->TextName = Field(box, "TextName", {TextId::LoginNameCaption, "Player name"}, 140, kMaxName);
    dlg->TextPassword = Field(box, "TextPassword", {TextId::LoginPasswordCaption, "Password"}, -40, kMaxPassword);
    dlg->TextPassword->GetBehaviour<TextField>()->Masked = true;
    // Submitting the name moves on to the password, and submitting the password logs in, so the
    // form can be filled in without the pointer.
    dlg->TextName->TextField->OnSubmit = [dlg](const std::string&) { Engine::Get().SetFocus(dlg->TextPassword); };
    dlg->TextPassword->TextField->OnSubmit = [dlg](const std::string&) { dlg->OnClickBtLogin(); };
    for (Node* f : {dlg->TextName, dlg->TextPassword})
        f->TextField->OnChange = [dlg](const std::string&) {
            // Typing clears the last message, but not the progress text while an answer is
            // awaited.
            if (!dlg->m_bBusy) dlg->ShowMessage(0, false);
        };

    dlg->TextMessage = Ui::Label(box, "TextMessage", "", {0, -140}, 28, Palette::Danger, FontId::Regular);
    // Attached while the label is still empty; ReadingText fits it again when ShowMessage changes
    // the words.
    ReadingText::Attach(dlg->TextMessage, {560, 100});
    dlg->TextMessage->SetActive(false);

    dlg->BtLogin = Button(box, "BtLogin", {0, -240}, {540, 100}, Palette::Success, {TextId::SocialLogin, "Log in"},
                          [dlg] { dlg->OnClickBtLogin(); });
    dlg->BtCreate = Button(box, "BtCreate", {-110, -355}, {320, 96}, Palette::Primary, {TextId::LoginCreate, "Create account"},
                           [dlg] { dlg->OnClickBtCreate(); }, 32);
    dlg->BtCancel = Button(box, "BtCancel", {170, -355}, {200, 96}, Palette::Neutral, {TextId::LoginCancel, "Cancel"},
                           [dlg] { dlg->OnClickBtCancel(); }, 32);
    // Sets the hints and notes the language, so the first Update finds nothing to change.
    dlg->ShowLanguage();
    // While it is up the screen owns the pointer, as the network's own screen would.
    engine.AddPointerCapture(root);
    return dlg;
}

void SocialLoginDialog::Update(float /*dt*/)
{
    // Focus once the fields are in the tree and drawn; the game's time may stand still.
    if (m_bFocusPending && TextName && TextName->ActiveInHierarchy()) {
        // Cleared so that the focus is set once; otherwise later frames would pull the player back
        // out of the password field.
        m_bFocusPending = false;
        Engine::Get().SetFocus(TextName);
    }
    // The labels follow a switch by their own language items; the hints and the message
    // are set here, before the fields draw this frame.
    if (LanguageManager::instance && m_shown != LanguageManager::instance->GetCurrentCountryType()) ShowLanguage();
}

void SocialLoginDialog::ShowLanguage()
{
    // Noted first, so Update does not call this again until the language next changes.
    if (LanguageManager::instance) m_shown = LanguageManager::instance->GetCurrentCountryType();
    if (TextName) TextName->GetBehaviour<TextField>()->Placeholder = Ui::Localized(kNameHint.Id, kNameHint.English);
    if (TextPassword)
        TextPassword->GetBehaviour<TextField>()->Placeholder = Ui::Localized(kPasswordHint.Id, kPasswordHint.English);
    // The words on screen are in the old language, so they are made again from the stored id and
    // value.
    if (m_nMessage) ShowMessage(m_nMessage, m_bMessageError, m_nMessageValue);
}

// Shows the text for nId under the fields, or hides the label when nId is 0. The id, value and
// colour choice are stored for ShowLanguage to repeat. With LoginLockedMinutes and 5, the English
// text ends "Try again in 5 minutes."
void SocialLoginDialog::ShowMessage(int nId, bool bError, int nValue)
{
    if (!TextMessage) return;
    m_nMessage = nId;
    m_nMessageValue = nValue;
    m_bMessageError = bError;
    TextMessage->SetActive(nId != 0);
    TextMessage->Text->Content = nId ? Ui::WithValue(Say(nId), std::to_string(nValue)) : "";
    TextMessage->Text->Tint = bError ? Palette::Danger : Palette::InkSoft;
}

void SocialLoginDialog::SetBusy(bool bBusy)
{
    m_bBusy = bBusy;
    // Cancel is left out, so the player can still leave while an answer is awaited.
    for (Node* b : {BtLogin, BtCreate})
        if (b && b->Button) b->Button->Interactable = !bBusy;
}

// Checks what can be judged here, then hands name and password to the form. A failed check says
// why and puts the focus on the field to correct, and the form is not asked.
void SocialLoginDialog::Submit(bool bCreate)
{
    // The password field's submit key also leads here, and disabling the buttons does not stop
    // that.
    if (m_bBusy || m_bDone || !m_pForm) return;
    const std::string sName = TextName->TextField->Value;
    const std::string sPassword = TextPassword->TextField->Value;
    // True for a text with nothing but spaces, and for an empty one. The name itself is passed on
    // as typed.
    auto trimmed = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
    if (trimmed(sName)) {
        ShowMessage(TextId::LoginNoName, true);
        Engine::Get().SetFocus(TextName);
        return;
    }
    if (sPassword.empty()) {
        ShowMessage(TextId::LoginNoPassword, true);
        Engine::Get().SetFocus(TextPassword);
        return;
    }
    // Checked for a new account alone; when logging in, a short password goes to the form, which
    // decides.
    if (bCreate && TextEdit::Length(sPassword) < kMinPassword) {
        ShowMessage(TextId::LoginShortPassword, true);
        Engine::Get().SetFocus(TextPassword);
        return;
    }
    // Set before the form is asked, so that an answer arriving within the call still unlocks the
    // buttons last.
    SetBusy(true);
    ShowMessage(bCreate ? TextId::LoginCreating : TextId::LoginLoggingIn, false);
    // The answer may come after the screen has gone. OnDestroy drops m_pAlive, so this weak
    // pointer expires and the callback returns before it touches a member.
    std::weak_ptr<bool> alive = m_pAlive;
    m_pForm->Submit(bCreate, sName, sPassword, [this, alive](const LoginAnswer& answer) {
        if (alive.expired()) return;
        SetBusy(false);
        if (answer.Outcome == LoginAnswer::Kind::LoggedIn) {
            // Set before the node is destroyed, or OnDestroy would cancel the login that has just
            // succeeded.
            m_bDone = true;
            Engine::Get().SetFocus(nullptr);
            GetNode()->Destroy();
            return;
        }
        ShowMessage(Saying(answer), true, answer.RetryMinutes);
        // A refused or locked answer empties the password for a new try. Other failures, such as
        // no connection, leave it in place to be sent again.
        if (answer.Outcome == LoginAnswer::Kind::Refused || answer.Outcome == LoginAnswer::Kind::Locked) {
            TextEdit::SetValue(*TextPassword->TextField, "");
            Engine::Get().SetFocus(TextPassword);
        }
    });
}

void SocialLoginDialog::OnClickBtCancel()
{
    if (m_bDone) return;
    // Set first, so that OnDestroy does not cancel the form a second time.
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
    // Expires the weak pointer held by a pending answer.
    m_pAlive.reset();
}

}  // namespace ink
