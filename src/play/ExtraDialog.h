#pragma once
// The list of this level's extra words, as chips, with the progress towards the next payout.
#include <vector>

#include "ui/DialogBase.h"

namespace ink {

class Node;

class ExtraDialog : public DialogBase {
public:
    static constexpr size_t kChipCount = 20;

    Node* Content = nullptr;         // the area the chips are laid out in
    Node* ImgLoadingFill = nullptr;  // progress bar, filled by fraction
    Node* ChipTemplate = nullptr;    // inactive: an image with a child text "TextWord"
    std::vector<Node*> AllWordsList;
    std::vector<Node*> UsedWordsList;

    void Show();
    void OnClickBtClose();

private:
    Node* MakeChip();
};

}  // namespace ink
