/*
 * Builds and runs the panel where the player picks a text size and turns six options on or off.
 * The builder creates the buttons, records them in SizeList and ToggleList, and leaves the panel
 * hidden until Show. A click changes the setting at its owner, then Refresh redraws the buttons
 * from the settings and ReadOnFocus is asked to speak the pressed one. The dialog keeps no copy of
 * a setting: tap-to-link is read from DataManager, the others from Accessibility.
 */
#include "ui/AccessibilityDialog.h"

#include "content/ContentTypes.h"
#include "content/TextIds.h"
#include "platform/Engine.h"
#include "state/Accessibility.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/ReadOnFocus.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

using Option = AccessibilityDialog::Option;

// Distance between row centres; with buttons 88 high it leaves a gap of 16.
constexpr float kOptionRowStep = 104.f;
// A check mark before the label, so the chosen state shows in the text as well as in the tint.
constexpr const char* kOnMark = "\u2713 ";

// The dialog's own words in the three languages of the content.
enum class Phrase { Title, TextSize, HighContrast, ReducedMotion, UntimedQuiz, ReadAloud, PauseOnFocusLoss, On, Off, TapToLink, Chosen };
// The enum value is the index into the lists, so the three lists must keep the order of Phrase and
// have an entry for each member. TapToLink is 9 and gives "Tap letters", "Tocar letras" or
// "Toucher les lettres". The language is looked up on each call, with English when there is no
// LanguageManager.
std::string PhraseText(Phrase w) {
    static const char* const kEn[] = {"Accessibility", "Text size", "High contrast", "Reduced motion", "Untimed quiz",
                                      "Read aloud", "Pause when away", "On", "Off", "Tap letters", "chosen"};
    static const char* const kEs[] = {"Accesibilidad", "Tamaño del texto", "Alto contraste", "Menos movimiento",
                                      "Test sin tiempo", "Leer en voz alta", "Pausa al salir", "Sí", "No", "Tocar letras",
                                      "elegido"};
    static const char* const kFr[] = {"Accessibilité", "Taille du texte", "Contraste élevé", "Moins d'animation",
                                      "Quiz sans chrono", "Lecture à voix haute", "Pause hors fenêtre", "Oui", "Non",
                                      "Toucher les lettres", "choisi"};
    const CountryType type = LanguageManager::instance ? LanguageManager::instance->GetCurrentCountryType() : CountryType::English;
    const char* const* list = type == CountryType::Spain ? kEs : type == CountryType::French ? kFr : kEn;
    return list[static_cast<int>(w)];
}

Phrase PhraseOf(Option o) {
    switch (o) {
        case Option::TapToLink: return Phrase::TapToLink;
        case Option::HighContrast: return Phrase::HighContrast;
        case Option::ReducedMotion: return Phrase::ReducedMotion;
        case Option::UntimedQuiz: return Phrase::UntimedQuiz;
        case Option::ReadAloud: return Phrase::ReadAloud;
        case Option::PauseOnFocusLoss: return Phrase::PauseOnFocusLoss;
    }
    return Phrase::HighContrast;
}

// Node names of the switches. The builder cuts the first two letters to name the row's label, so a
// name must start with "Bt"; an option left without a case would yield an empty string, on which
// substr(2) throws.
const char* NameOf(Option o) {
    switch (o) {
        case Option::TapToLink: return "BtTapToLink";
        case Option::HighContrast: return "BtHighContrast";
        case Option::ReducedMotion: return "BtReducedMotion";
        case Option::UntimedQuiz: return "BtUntimedQuiz";
        case Option::ReadAloud: return "BtReadAloud";
        case Option::PauseOnFocusLoss: return "BtPauseOnFocusLoss";
    }
    return "";
}

}  // namespace

bool AccessibilityDialog::IsOn(Option which) {
    // Answered before the Accessibility check because this setting lives in DataManager and must
    // work without the other object. A missing owner reads as off.
    if (which == Option::TapToLink) return DataManager::instance && DataManager::instance->IsTapToLink();
    const Accessibility* a = Accessibility::instance;
    if (!a) return false;
    switch (which) {
        case Option::TapToLink: break;
        case Option::HighContrast: return a->HighContrast();
        case Option::ReducedMotion: return a->ReducedMotion();
        case Option::UntimedQuiz: return a->UntimedQuiz();
        case Option::ReadAloud: return a->ReadAloud();
        case Option::PauseOnFocusLoss: return a->PauseOnFocusLoss();
    }
    return false;
}

// In English the chosen size reads "Text size, 100 %, chosen", the others stop after the percent
// sign. Without Accessibility 100 counts as chosen, the same default Refresh uses, so speech and
// picture agree.
std::string AccessibilityDialog::SpokenSize(int nPercent) {
    const bool bChosen = (Accessibility::instance ? Accessibility::instance->TextSize() : 100) == nPercent;
    return PhraseText(Phrase::TextSize) + ", " + std::to_string(nPercent) + " %" + (bChosen ? ", " + PhraseText(Phrase::Chosen) : "");
}

std::string AccessibilityDialog::SpokenToggle(Option which) {
    return PhraseText(PhraseOf(which)) + ", " + PhraseText(IsOn(which) ? Phrase::On : Phrase::Off);
}

// Rewrites the label and tint of the recorded buttons from the current settings. A size that
// matches none of the choices leaves them all unmarked. Titles and row names are not touched; they
// are written when the dialog is built.
void AccessibilityDialog::Refresh() {
    const int nSize = Accessibility::instance ? Accessibility::instance->TextSize() : 100;
    for (const SizeChoice& c : SizeList) {
        const bool bChosen = c.Percent == nSize;
        const std::string sLabel = std::to_string(c.Percent) + " %";
        Ui::SetLabel(c.Button, bChosen ? kOnMark + sLabel : sLabel);
        if (c.Button->Image) c.Button->Image->Tint = bChosen ? Palette::Success : Palette::Neutral;
    }
    for (const Toggle& t : ToggleList) {
        const bool bOn = IsOn(t.Which);
        Ui::SetLabel(t.Button, bOn ? kOnMark + PhraseText(Phrase::On) : PhraseText(Phrase::Off));
        if (t.Button->Image) t.Button->Image->Tint = bOn ? Palette::Success : Palette::Neutral;
    }
}

void AccessibilityDialog::Show() {
    // Settings may have changed while the panel was hidden, so the buttons are brought up to date
    // before it appears.
    Refresh();
    ShowPanelEvent();
}

void AccessibilityDialog::OnClickBtTextSize(int nPercent) {
    if (Accessibility* a = Accessibility::instance) a->SetTextSize(nPercent);
    // Comes after the setter and before the speech, so the button already shows the new choice
    // when it is read out.
    Refresh();
    for (const SizeChoice& c : SizeList)
        if (c.Percent == nPercent) ReadOnFocus::SayNowOn(c.Button);
}

std::string AccessibilityDialog::TitleText() { return PhraseText(Phrase::Title); }

void AccessibilityDialog::OnClickBtToggle(Option which) {
    if (which == Option::TapToLink) {
        // Writes the opposite of the state read now. Without a DataManager nothing is stored, and
        // the button is redrawn and spoken as off.
        if (DataManager::instance) DataManager::instance->SetTapToLink(!IsOn(which));
        Refresh();
        SayToggle(which);
        return;
    }
    Accessibility* a = Accessibility::instance;
    if (!a) return;
    // Taken before the setter runs, as IsOn reads the live setting; the same value is then stored
    // by the matching case.
    const bool b = !IsOn(which);
    switch (which) {
        case Option::TapToLink: break;
        case Option::HighContrast: a->SetHighContrast(b); break;
        case Option::ReducedMotion: a->SetReducedMotion(b); break;
        case Option::UntimedQuiz: a->SetUntimedQuiz(b); break;
        case Option::ReadAloud: a->SetReadAloud(b); break;
        case Option::PauseOnFocusLoss: a->SetPauseOnFocusLoss(b); break;
    }
    Refresh();
    SayToggle(which);
}

void AccessibilityDialog::SayToggle(Option which) {
    for (const Toggle& t : ToggleList)
        if (t.Which == which) ReadOnFocus::SayNowOn(t.Button);
}

// Positions count from the centre of the box, y upwards, and y runs down from the top as rows are
// added. The click handlers hold a plain pointer to the dialog, so the buttons must not outlive
// it.
AccessibilityDialog* BuildAccessibilityDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("AccessibilityDialog", parent);
    auto* dialog = root->AddBehaviour<AccessibilityDialog>();
    const Option listOption[] = {Option::TapToLink, Option::HighContrast, Option::ReducedMotion, Option::UntimedQuiz, Option::ReadAloud,
                                 Option::PauseOnFocusLoss};
    const int nRows = 1 + static_cast<int>(std::size(listOption));
    // The box grows with the rows. One size row and six switches make 7, so the height is 330 +
    // 728 + 60 = 1118 and fTop is 559.
    const float fBoxHeight = 330.f + kOptionRowStep * static_cast<float>(nRows) + 60.f;
    Node* box = dialog->BuildFrame({660, fBoxHeight});
    const float fTop = fBoxHeight / 2.f;
    Ui::Label(box, "TextTitle", PhraseText(Phrase::Title), {0, fTop - 76.f}, 46, Palette::Ink);

    // Text size: a label over three choices.
    float y = fTop - 160.f;
    Ui::Label(box, "TextTextSize", PhraseText(Phrase::TextSize), {0, y}, 32, Palette::Ink);
    y -= 76.f;
    // Centres for exactly three buttons: -200, 0 and 200, each 180 wide. A fourth at 400 would
    // fall outside the box, whose half width is 330.
    float x = -200.f;
    for (int nPercent : Accessibility::kTextSizes) {
        Node* bt = Ui::Button(box, "BtTextSize" + std::to_string(nPercent), {x, y}, {180, 88}, Palette::Neutral, "",
                              [dialog, nPercent] { dialog->OnClickBtTextSize(nPercent); }, 32);
        ButtonEffect::Attach(bt);
        ReadOnFocus::Attach(bt, [nPercent] { return AccessibilityDialog::SpokenSize(nPercent); });
        dialog->SizeList.push_back({nPercent, bt});
        x += 200.f;
    }
    y -= kOptionRowStep + 10.f;

    // One row per switch: its name on the left, its state in words on the right.
    for (Option o : listOption) {
        // "BtReadAloud" gives the label name "TextReadAloud". The label is 400 wide around -90 and
        // ends at 110, just where the button, 190 wide around 205, begins; widening one needs the
        // other moved.
        Node* label = Ui::Label(box, "Text" + std::string(NameOf(o)).substr(2), PhraseText(PhraseOf(o)), {-90, y}, 32, Palette::Ink);
        label->Text->Align = TextAlign::Left;
        label->Size = {400, 60};
        Node* bt = Ui::Button(box, NameOf(o), {205, y}, {190, 88}, Palette::Neutral, "",
                              [dialog, o] { dialog->OnClickBtToggle(o); }, 32);
        ButtonEffect::Attach(bt);
        ReadOnFocus::Attach(bt, [o] { return AccessibilityDialog::SpokenToggle(o); });
        dialog->ToggleList.push_back({o, bt});
        y -= kOptionRowStep;
    }
    // Placed from the bottom edge, not from y. With six switches the last row sits at -311 and
    // this button at -479, so added rows move both apart from the top alike.
    dialog->BtClose = Ui::Button(box, "BtClose", {0, -fTop + 80.f}, {300, 92}, Palette::Neutral,
                                 Ui::Localized(TextId::Close, "Close"), [dialog] { dialog->OnClickBtClose(); }, 36);
    ButtonEffect::Attach(dialog->BtClose);
    // The buttons were made with empty labels; this fills them, and so must follow the loops that
    // record them.
    dialog->Refresh();
    root->SetActive(false);
    return dialog;
}

}  // namespace ink
