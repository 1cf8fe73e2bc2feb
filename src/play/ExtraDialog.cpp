/*
 * Shows the current board's extra words, one chip each, and fills the bar for the next payout. The
 * chips are made on the first opening and reused afterwards: AllWordsList holds the whole pool,
 * UsedWordsList the chips now on show, which are hidden both when the dialog is filled again and
 * when it closes.
 */
#include "play/ExtraDialog.h"

#include <algorithm>

#include "platform/Engine.h"
#include "state/DataManager.h"
#include "ui/Palette.h"

namespace ink {

// The name takes its number from the pool's size, so each chip must be appended before the next
// one is made.
Node* ExtraDialog::MakeChip() {
    Node* chip = Engine::Get().CreateNode("Chip" + std::to_string(AllWordsList.size()), ChipTemplate->Parent());
    chip->SetImage(ChipTemplate->Image->Picture, ChipTemplate->Image->Tint);
    chip->Size = ChipTemplate->Size;
    Node* src = ChipTemplate->Child("TextWord");
    Node* t = Engine::Get().CreateNode("TextWord", chip);
    t->Text = src->Text;
    chip->SetActive(false);
    return chip;
}

void ExtraDialog::Show() {
    ShowPanelEvent();
    GetNode()->SetActive(true);
    if (AllWordsList.empty())
        for (size_t i = 0; i < kChipCount; ++i) AllWordsList.push_back(MakeChip());

    DataManager* dm = DataManager::instance;
    float fFill = dm && dm->FullExtra > 0 ? static_cast<float>(dm->ExtraCount()) / static_cast<float>(dm->FullExtra) : 0.f;
    ImgLoadingFill->Image->Fill = std::clamp(fFill, 0.f, 1.f);

    std::vector<std::string> listWord;
    if (dm && dm->CurrentBoard) listWord = dm->CurrentBoard->ExtraWords;
    // More words than chips: the last chip tells how many more there are.
    if (listWord.size() > kChipCount) {
        // One chip is given up to the number, so 25 words keep the first 19 and end in "+6".
        size_t nMore = listWord.size() - (kChipCount - 1);
        listWord.resize(kChipCount - 1);
        listWord.push_back("+" + std::to_string(nMore));
    }
    for (Node* chip : UsedWordsList) chip->SetActive(false);
    UsedWordsList.clear();
    for (size_t i = 0; i < listWord.size(); ++i) {
        Node* chip = AllWordsList[i];
        chip->SetActive(true);
        Node* text = chip->Child("TextWord");
        text->Text->Content = listWord[i];
        // The width follows the text, so the content has to be set first.
        chip->Size = {text->PreferredTextWidth() + 20, 46};
        chip->SetParent(Content);
        UsedWordsList.push_back(chip);
    }

    // Rows 50 apart, the first centred at y = 183, 10 units before every chip.
    float w = Content->Size.x;
    Vec2 cursor{-w / 2, 213};
    for (Node* chip : UsedWordsList) {
        float c = chip->Size.x;
        if (w / 2 > cursor.x + c + 10) {
            chip->Position = {cursor.x + 10 + c / 2, cursor.y - 30};
            cursor.x += c + 10;
        } else {
            // The first wrap from y = 213 puts the chip at 213 - 80 = 133 and the cursor at 163,
            // so the next chip in that row gets 163 - 30 = 133 as well.
            chip->Position = {-w / 2 + 10 + c / 2, cursor.y - 80};
            cursor = {-w / 2 + c + 10, cursor.y - 50};
        }
    }
}

void ExtraDialog::OnClickBtClose() {
    for (Node* chip : UsedWordsList) chip->SetActive(false);
    UsedWordsList.clear();
    Hide();
}

}  // namespace ink
