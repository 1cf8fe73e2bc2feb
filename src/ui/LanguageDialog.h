#pragma once
// The language picker: one button per language of the content, named as its speakers
// name it, the one in play marked. Picking another language switches the whole game to
// it (content, progress, texts) and reloads the home screen; the settings screens open
// it from their settings button.
#include <vector>

#include "content/ContentTypes.h"
#include "ui/DialogBase.h"

namespace ink {

class LanguageDialog;
/// Builds the hidden dialog under parent from the language records of the content.
LanguageDialog* BuildLanguageDialog(Node* parent);

class LanguageDialog : public DialogBase {
public:
    struct Choice {
        CountryType Type;
        Node* Button;
    };
    std::vector<Choice> ChoiceList;  // in the content's order
    Node* BtClose = nullptr;

    /// Marks the language in play; called whenever the dialog opens.
    void Refresh();
    void Show();
    void OnClickBtLanguage(CountryType type);
    void OnClickBtClose() { Hide(); }

private:
    friend LanguageDialog* BuildLanguageDialog(Node* parent);
};

}  // namespace ink
