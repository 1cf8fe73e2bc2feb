/*
 * Shows a praise word for a streak as a timed animation. The words begin as built-in defaults, and
 * Start overlays them with the current language's text, split at semicolons. ShowCombo picks a
 * word by streak length and restarts the animation from its first frame, even if one is still
 * running.
 */
#include "play/Combo.h"

#include <algorithm>

#include "content/TextIds.h"
#include "content/Utf8.h"
#include "platform/Node.h"
#include "state/LanguageManager.h"

namespace ink {

Combo* Combo::instance = nullptr;

void Combo::Awake() { instance = this; }

void Combo::Start() { InitMultiCombo(); }

void Combo::OnDestroy() {
    // Cleared only by its owner, so destroying an older object does not unregister a newer one.
    if (instance == this) instance = nullptr;
}

void Combo::InitMultiCombo() {
    if (!LanguageManager::instance) return;
    std::string sText = LanguageManager::instance->GetTextById(TextId::ComboPraise);
    if (sText.empty()) return;
    size_t i = 0, start = 0;
    // With "A;;C" the first and third words are replaced and the others keep their defaults; parts
    // beyond the list's size are ignored.
    while (i < ComboList.size() && start <= sText.size()) {
        size_t end = sText.find(';', start);
        if (end == std::string::npos) end = sText.size();
        // An empty part (a trailing ";") keeps the default rather than praising with nothing.
        if (end > start) ComboList[i] = sText.substr(start, end - start);
        ++i;
        start = end + 1;
    }
}

std::string Combo::ComboWord(int nCombo) const {
    // A count of 0 or less gives the first word, and 7 gives index 4, the last.
    int k = std::clamp(nCombo, 1, static_cast<int>(ComboList.size()));
    return ToUpperLetters(ComboList[static_cast<size_t>(k - 1)]);
}

void Combo::ShowCombo(int nCombo) {
    TextCombo->Text->Content = ComboWord(nCombo);
    // Killed before the start values are set, so a running sequence cannot overwrite them.
    m_seq.Kill();
    GetNode()->SetActive(true);
    ImgKuang->Image->Tint = Color(1, 1, 1, 0);
    TextCombo->Scale = {0, 0};
    ImgMove->Position.x = -736.f;
    m_seq = Tw::Sequence(GetNode());
    m_seq.Insert(0.f, Tw::Fade(ImgKuang, 1.f, 0.44f).SetEase(Ease::Linear))
        .Insert(0.f, Tw::LocalMoveX(ImgMove, 736.f, 2.f).SetEase(Ease::Linear))
        .Insert(0.f, Tw::ScaleTo(TextCombo, 1.f, 0.4f).SetEase(Ease::Linear))
        .Insert(1.16f, Tw::Fade(ImgKuang, 0.f, 0.44f).SetEase(Ease::Linear))
        .Insert(1.36f, Tw::ScaleTo(TextCombo, 0.f, 0.28f).SetEase(Ease::Linear));
}

}  // namespace ink
