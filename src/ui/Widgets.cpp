/*
 * Assembles nodes for the common pieces and runs the key-driven side of buttons. The builders
 * share child names, "Text" or "Icon", and SetLabel relies on them. ReadyButton is the one test of
 * whether a press counts; PressIfReady and FirstReady build on it, and KeyScope turns Escape into
 * a PressIfReady on the first candidate that accepts.
 */
#include "ui/Widgets.h"

#include <algorithm>

#include "platform/Engine.h"
#include "state/FitLanguageItem.h"
#include "state/LanguageManager.h"

namespace ink::Ui {

// An empty string counts as a missing entry, so callers get the fallback both without a manager
// and without a text.
std::string Localized(int nId, const std::string& sFallback) {
    std::string s = LanguageManager::instance ? LanguageManager::instance->GetTextById(nId) : std::string();
    return s.empty() ? sFallback : s;
}

Node* Localize(Node* label, int nId, float fMaxWidth) {
    if (label) label->AddBehaviour<FitLanguageItem>(nId)->MaxWidth = fMaxWidth;
    return label;
}

std::string WithValue(std::string sText, const std::string& sValue) {
    // The search resumes behind the inserted value, so a value that itself holds "{0}" is not
    // expanded again and the loop ends. With "{0}/{0}" and "12", the first hit is at 0, the next
    // search starts at 2 and finds 3, giving "12/12".
    for (size_t i = sText.find("{0}"); i != std::string::npos; i = sText.find("{0}", i + sValue.size()))
        sText.replace(i, 3, sValue);
    return sText;
}

Node* Panel(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, Color tint, float fRadius) {
    Node* n = Engine::Get().CreateNode(sName, parent);
    n->Position = pos;
    n->Size = size;
    n->SetImage("rbox:" + std::to_string(static_cast<int>(fRadius)), tint);
    return n;
}

Node* Label(Node* parent, const std::string& sName, const std::string& sText, Vec2 pos, float fSize, Color tint, FontId font) {
    Node* n = Engine::Get().CreateNode(sName, parent);
    n->Position = pos;
    auto& t = n->SetText(sText);
    t.FontSize = fSize;
    t.Tint = tint;
    t.Font = font;
    return n;
}

Node* Button(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, Color tint, const std::string& sLabel,
             std::function<void()> onClick, float fFontSize) {
    // Must come before the radius is worked out: a height of 60 becomes 88, half of which is 44.
    // As no height stays below 88, the radius comes out as 44 for every button.
    size = {std::max(size.x, kMinTouch), std::max(size.y, kMinTouch)};
    Node* n = Panel(parent, sName, pos, size, tint, std::min(size.y / 2, 44.f));
    n->Button.emplace();
    n->Button->OnClick = std::move(onClick);
    Label(n, "Text", sLabel, {0, 0}, fFontSize, Palette::OnDark);
    return n;
}

Node* IconButton(Node* parent, const std::string& sName, Vec2 pos, float fDiameter, Color tint, const std::string& sGlyph,
                 std::function<void()> onClick) {
    // Grown before use, so the glyph scales with the final circle: a diameter of 60 becomes 88 and
    // the glyph is drawn at 44.
    fDiameter = std::max(fDiameter, kMinTouch);
    Node* n = Engine::Get().CreateNode(sName, parent);
    n->Position = pos;
    n->Size = {fDiameter, fDiameter};
    n->SetImage("circle", tint);
    n->Button.emplace();
    n->Button->OnClick = std::move(onClick);
    Label(n, "Icon", sGlyph, {0, 0}, fDiameter * 0.5f, Palette::OnDark, FontId::Regular);
    return n;
}

Node* Badge(Node* parent, const std::string& sName, Vec2 pos, const std::string& sText, Color tint) {
    Node* n = Engine::Get().CreateNode(sName, parent);
    n->Position = pos;
    n->Size = {48, 48};
    n->SetImage("circle", tint);
    Label(n, "Text", sText, {0, 0}, 28, Palette::OnDark);
    return n;
}

Node* Shade(Node* parent, const std::string& sName, Color tint) {
    Node* n = Engine::Get().CreateNode(sName, parent);
    n->Size = {kCanvasWidth * 1.5f, kCanvasHeight * 1.5f};  // covers letterbox margins too
    n->SetImage("", tint);
    n->RaycastTarget = true;
    return n;
}

// Changes only the content, so size, tint and font stay as built; a button with neither child is
// left alone.
void SetLabel(Node* button, const std::string& sText) {
    if (!button) return;
    Node* t = button->Child("Text");
    if (!t) t = button->Child("Icon");
    if (t && t->Text) t->Text->Content = sText;
}

bool ReadyButton(const Node* bt) {
    if (!bt || bt->IsDestroyed() || !bt->ActiveInHierarchy() || !bt->Button || !bt->Button->Interactable ||
        !bt->Button->OnClick)
        return false;
    // Starts at the button itself and climbs to the top, since a fading or disabled group anywhere
    // above blocks the press. Each node's own scale is tested, not the product: two levels at 0.6
    // still pass.
    for (const Node* p = bt; p; p = p->Parent()) {
        if (p->Group && (!p->Group->Interactable || p->Group->Alpha <= 0.f)) return false;
        if (p->Scale.x < 0.5f) return false;  // still popping in
    }
    return true;
}

bool PressIfReady(Node* bt) {
    if (!ReadyButton(bt)) return false;
    // Any of the callbacks may destroy the node, so the pointer is fetched again through the
    // reference after each one.
    const NodeRef ref = bt->Ref();
    if (bt->Button->OnDown) bt->Button->OnDown();
    if ((bt = ref.Get()) && bt->Button && bt->Button->OnUp) bt->Button->OnUp();
    // Readiness is asked again because the down or up handler may have disabled or hidden the
    // button; the click is then left out.
    if ((bt = ref.Get()) && ReadyButton(bt)) {
        auto click = bt->Button->OnClick;  // the handler may destroy its own button
        click();
    }
    // True means the press was begun, even if the click was left out, so KeyScope does not go on
    // to another button.
    return true;
}

Node* FirstReady(const Node* root, std::initializer_list<const char*> listName) {
    if (!root) return nullptr;
    for (const char* sName : listName) {
        // Root itself may be one of the names, so it is compared before its descendants are
        // searched.
        Node* bt = root->Name == sName ? const_cast<Node*>(root) : root->Find(sName);
        if (ReadyButton(bt)) return bt;
    }
    return nullptr;
}

void KeyScope(Node* root, std::initializer_list<const char*> listEscape) {
    if (!root) return;
    if (!root->KeyScope) root->KeyScope.emplace();
    // The handler outlives this call but the initializer list's array does not, so the names are
    // copied.
    std::vector<std::string> listName(listEscape.begin(), listEscape.end());
    NodeRef ref = root->Ref();
    root->KeyScope->OnEscape = [ref, listName] {
        Node* n = ref.Get();
        if (!n) return;
        for (const std::string& sName : listName) {
            // Looked up at each Escape, so buttons added or shown later count. Hidden ones are
            // passed over, which lets one list cover several states of a dialog.
            Node* bt = n->Name == sName ? n : n->Find(sName);
            if (PressIfReady(bt)) return;
        }
    };
}

}  // namespace ink::Ui
