/*
 * Turns the content's language records into a picker and keeps its buttons in step with
 * LanguageManager. BuildLanguageDialog makes one button per record and stores it with its type in
 * ChoiceList; Refresh walks that list to write names and colours, so reopening needs no
 * rebuilding. A press closes the picker first, then hands a different language to SwitchCountry,
 * with a tip if that reports failure.
 */
#include "ui/LanguageDialog.h"

#include "content/Language.h"
#include "content/TextIds.h"
#include "platform/Engine.h"
#include "services/SdkManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/TipsDialog.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

// Distance between button centres; the buttons are 100 high, so 18 units stay free between two of
// them.
constexpr float kChoiceStep = 118.f;
constexpr const char* kCurrentMark = "\u2713 ";

std::string LanguageText(int nId) { return LanguageManager::instance ? LanguageManager::instance->GetTextById(nId) : std::string(); }

}  // namespace

void LanguageDialog::Refresh() {
    const LanguageManager* lm = LanguageManager::instance;
    if (!lm || !lm->LanguageAsset) return;
    const CountryType current = lm->GetCurrentCountryType();
    // A type whose record is not found gets an empty name rather than keeping its old label.
    for (const Choice& choice : ChoiceList) {
        const Country* country = GetCountry(*lm->LanguageAsset, choice.Type);
        const bool bCurrent = choice.Type == current;
        const std::string sName = country ? country->LocalName : std::string();
        Ui::SetLabel(choice.Button, bCurrent ? kCurrentMark + sName : sName);
        if (choice.Button->Image) choice.Button->Image->Tint = bCurrent ? Palette::Success : Palette::Primary;
    }
}

void LanguageDialog::Show() {
    Refresh();
    ShowPanelEvent();
}

void LanguageDialog::OnClickBtLanguage(CountryType type) {
    Hide();
    LanguageManager* lm = LanguageManager::instance;
    // Picking the language already in play only closes the picker: nothing is logged or reloaded.
    if (!lm || lm->GetCurrentCountryType() == type) return;
    SdkManager::instance().LogEvent("setting:click:language", "language", std::string(CountryTypeName(type)));
    // Refused, the player is told in the language still in play; the log says why.
    if (!lm->SwitchCountry(type) && TipsDialog::instance)
        TipsDialog::instance->ShowTips(Ui::Localized(TextId::LanguageUnavailable, "This language can't be loaded now."));
}

LanguageDialog* BuildLanguageDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("LanguageDialog", parent);
    auto* dialog = root->AddBehaviour<LanguageDialog>();
    const LanguageManager* lm = LanguageManager::instance;
    std::vector<CountryType> listType;
    if (lm && lm->LanguageAsset)
        for (const Country& country : lm->LanguageAsset->CountryList) listType.push_back(country.CountryType);

    // The box grows with the list. With three languages it is 300 + 354 = 654 high, so fTop is
    // 327, the buttons sit at y 157, 39 and -79, and the close button at -247.
    const float fListHeight = kChoiceStep * static_cast<float>(listType.size());
    const float fBoxHeight = 300.f + fListHeight;
    Node* box = dialog->BuildFrame({560, fBoxHeight});
    const float fTop = fBoxHeight / 2.f;
    Ui::Label(box, "TextTitle", LanguageText(TextId::Language), {0, fTop - 76.f}, 46, Palette::Ink);
    float y = fTop - 170.f;
    for (CountryType type : listType) {
        // The label starts empty because Refresh writes it, together with the mark and colour.
        Node* bt = Ui::Button(box, std::string("BtLanguage") + CountryTypeName(type), {0, y}, {420, 100}, Palette::Primary,
                              "", [dialog, type] { dialog->OnClickBtLanguage(type); }, 40);
        ButtonEffect::Attach(bt);
        dialog->ChoiceList.push_back({type, bt});
        y -= kChoiceStep;
    }
    dialog->BtClose = Ui::Button(box, "BtClose", {0, -fTop + 80.f}, {300, 92}, Palette::Neutral, LanguageText(TextId::Close),
                                 [dialog] { dialog->OnClickBtClose(); }, 36);
    ButtonEffect::Attach(dialog->BtClose);
    // Must follow the loop, since Refresh reaches only the buttons already in ChoiceList.
    dialog->Refresh();
    root->SetActive(false);
    return dialog;
}

}  // namespace ink
