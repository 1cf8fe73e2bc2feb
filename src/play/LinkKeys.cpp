#include "play/LinkKeys.h"

#include <algorithm>

#include "content/Utf8.h"
#include "platform/Engine.h"
#include "play/GameHead.h"
#include "play/LinkLineController.h"
#include "play/PlayManager.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"

namespace ink {

namespace {

// Expects one whole UTF-8 character and judges it by its first byte: é starts with 0xC3 and
// passes, while digits and spaces are dropped.
bool IsTypedLetter(const std::string& c) {
    if (c.empty()) return false;
    const auto b = static_cast<unsigned char>(c[0]);
    // Every character beyond ASCII is a letter here (accents, ñ, œ); in ASCII only a-z.
    if (b >= 0x80) return true;
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

bool DialogOpen() { return PlayManager::instance && PlayManager::instance->IsDialogShowing(); }

}  // namespace

void LinkKeys::Awake() {
    Node* n = GetNode();
    if (!n->KeyScope) n->KeyScope.emplace();
    n->KeyScope->WantsText = true;
    n->KeyScope->OnKey = [this](const KeyEvent& e) { return OnKey(e); };
    n->KeyScope->OnEscape = [this] { OnEscape(); };
}

void LinkKeys::Update(float) {
    LinkLineController* link = LinkLineController::instance;
    if (m_listHeld.empty() || !link) return;
    if (!link->TakesInput()) return;
    // Asked again before each letter, so if linking one stops the input, the rest stay held.
    while (!m_listHeld.empty() && link->TakesInput()) {
        std::string c = std::move(m_listHeld.front());
        m_listHeld.pop_front();
        link->LinkTypedLetter(c);
    }
}

void LinkKeys::TypeLetters(const std::string& sText) {
    LinkLineController* link = LinkLineController::instance;
    if (!link) return;
    for (const std::string& c : SplitUtf8Chars(sText)) {
        if (!IsTypedLetter(c)) continue;
        // The wheel turns between blanks: what is typed meanwhile waits for it. Under a
        // dialog or a lesson nothing is taken.
        if (!link->TakesInput()) {
            if (!DialogOpen() && link->GetLinkedLetterCount() == 0 && m_listHeld.size() < kMaxHeld &&
                !(WordRegion::instance && WordRegion::instance->IsWin()))
                m_listHeld.push_back(c);
            continue;
        }
        // Letters still waiting were typed earlier, so this one queues behind them instead of
        // overtaking.
        if (!m_listHeld.empty()) {
            m_listHeld.push_back(c);
            continue;
        }
        link->LinkTypedLetter(c);
    }
}

bool LinkKeys::OnKey(const KeyEvent& e) {
    LinkLineController* link = LinkLineController::instance;
    if (!link) return false;
    if (e.Type == KeyEvent::Kind::Text) {
        TypeLetters(e.Text);
        return true;
    }
    switch (e.Code) {
        case Key::Backspace:
            // The newest letter goes first, and a held one is newer than any linked one.
            if (!m_listHeld.empty()) m_listHeld.pop_back();
            else link->TakeBackLast();
            return true;
        case Key::Enter:
            // With letters linked Enter sends them; otherwise it presses the focused button.
            if (link->GetLinkedLetterCount() == 0) return false;
            link->Submit();
            return true;
        case Key::Escape:
            // Returning false leaves the key unused, so Escape can go on to mean leaving the
            // level.
            if (link->GetLinkedLetterCount() == 0 && m_listHeld.empty()) return false;
            m_listHeld.clear();
            if (link->TakesInput()) link->ClearLink();
            return true;
        case Key::Tab:
            ChooseNextBlank(e.Shift);
            return true;
        default:
            return false;
    }
}

bool LinkKeys::ChooseNextBlank(bool bBack) {
    WordRegion* region = WordRegion::instance;
    if (!region || region->IsWin() || DialogOpen()) return false;
    const auto& list = region->BlankWordList;
    if (list.empty()) return false;
    auto it = std::find(list.begin(), list.end(), region->CurrentChoosenWord);
    const size_t n = list.size();
    size_t i = it == list.end() ? (bBack ? 0 : n - 1) : static_cast<size_t>(it - list.begin());
    for (size_t step = 1; step < n + 1; ++step) {
        SentenceWord* w = list[(i + (bBack ? n - step % n : step)) % n];
        if (!w || w->IsDone() || w == region->CurrentChoosenWord) continue;
        // A blank that takes no tap now (a lesson names the blanks in turn) takes no Tab.
        if (!w->BtChoose || !w->BtChoose->Button || !w->BtChoose->Button->Interactable) continue;
        // As a tap on the blank does; refused while the wheel turns.
        w->ChooseWord(false);
        return region->CurrentChoosenWord == w;
    }
    return false;
}

void LinkKeys::OnEscape() {
    // Nothing linked: back to the home screen, as the head bar's return button does.
    if (DialogOpen()) return;
    GameHead* head = GameHead::instance;
    Node* bt = head ? head->BtReturn : nullptr;
    if (!bt || !bt->ActiveInHierarchy() || !bt->Button || !bt->Button->Interactable || !bt->Button->OnClick) return;
    // Called through a copy, because the handler may replace or destroy the button that owns it
    // while it runs.
    auto click = bt->Button->OnClick;
    click();
}

}  // namespace ink
