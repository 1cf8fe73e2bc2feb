#include "play/GuideLook.h"

#include "platform/Engine.h"
#include "ui/Palette.h"
#include "ui/Widgets.h"

namespace ink::GuideLook {

namespace {

// U+261D, the pointing index, from the bundled font.
constexpr const char* kHandGlyph = "\xE2\x98\x9D";

void CopyFacets(const Node* from, Node* to) {
    to->Size = from->Size;
    to->Pivot = from->Pivot;
    to->Rotation = from->Rotation;
    to->Image = from->Image;
    to->Text = from->Text;
    if (from->Group) {
        to->Group.emplace();
        to->Group->Alpha = from->Group->Alpha;
        to->Group->BlocksRaycasts = false;
    }
}

void CopyChildren(const Node* from, Node* to) {
    for (const auto& c : from->Children()) {
        if (!c->ActiveSelf() || c->Particles || c->Skeleton) continue;
        Node* copy = Engine::Get().CreateNode(c->Name, to);
        CopyFacets(c.get(), copy);
        copy->Position = c->Position;
        copy->Scale = c->Scale;
        CopyChildren(c.get(), copy);
    }
}

}  // namespace

Node* Finger(Node* parent, const std::string& sName) {
    Node* finger = Engine::Get().CreateNode(sName, parent);
    // The glyph is drawn centred on its node, so the fingertip sits near its top edge;
    // shifting it down puts the tip on the finger node's origin.
    const Vec2 tip{-6.f, -kFingerSize * 0.42f};
    Node* shadow = Ui::Label(finger, "Shadow", kHandGlyph, tip + Vec2{7.f, -8.f}, kFingerSize, Palette::Night.WithAlpha(0.35f),
                             FontId::Regular);
    shadow->Scale = {1.06f, 1.06f};
    Node* rim = Ui::Label(finger, "Rim", kHandGlyph, tip, kFingerSize * 1.08f, Palette::Night.WithAlpha(0.55f), FontId::Regular);
    (void)rim;
    Ui::Label(finger, "Hand", kHandGlyph, tip, kFingerSize, Color::White(), FontId::Regular);
    return finger;
}

Node* Bubble(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, const std::string& sMessage, float fFontSize) {
    Node* holder = Engine::Get().CreateNode(sName, parent);
    holder->Position = pos;
    holder->Size = size;
    Node* shadow = Engine::Get().CreateNode("Shadow", holder);
    shadow->Position = {0, -8};
    shadow->Size = size + Vec2{36, 36};
    shadow->SetImage("shadow:18", Color::White());
    Node* panel = Ui::Panel(holder, "Panel", {0, 0}, size, Palette::Card, 30);
    (void)panel;
    Node* text = Ui::Label(holder, "TextTips", sMessage, {0, 0}, fFontSize, Palette::Ink);
    text->Text->WrapWidth = size.x - 56.f;
    return holder;
}

Node* CopyLook(const Node* source, Node* parent, const std::string& sName) {
    Node* copy = Engine::Get().CreateNode(sName, parent);
    if (!source) return copy;
    CopyFacets(source, copy);
    CopyChildren(source, copy);
    PlaceOver(copy, source);
    return copy;
}

void PlaceOver(Node* n, const Node* source) {
    if (!n || !source) return;
    n->SetCanvasPosition(source->CanvasPosition());
    const Vec2 mine = n->Parent() ? n->Parent()->CanvasMatrix().ScaleFactors() : Vec2{1, 1};
    const Vec2 theirs = source->CanvasMatrix().ScaleFactors();
    n->Scale = {mine.x > 0 ? theirs.x / mine.x : 1.f, mine.y > 0 ? theirs.y / mine.y : 1.f};
    n->SetWorldRotation(source->WorldRotation());
}

Node* RingedCopy(const Node* source, Node* parent, const std::string& sName, TweenHandle& pulse) {
    Node* holder = Engine::Get().CreateNode(sName, parent);
    Node* ring = Engine::Get().CreateNode("Ring", holder);
    ring->Size = source->Size + Vec2{34, 34};
    ring->SetImage("ring:7", Palette::Gold);
    Node* look = CopyLook(source, holder, "Look");
    look->Position = {0, 0};
    look->Scale = {1, 1};
    look->Rotation = 0;
    PlaceOver(holder, source);
    pulse = Pulse(ring);
    return holder;
}

TweenHandle Pulse(Node* n) {
    TweenHandle seq = Tw::Sequence(n);
    seq.Append(Tw::ScaleTo(n, n->Scale * 1.1f, 0.2f).SetEase(Ease::Linear))
        .Append(Tw::ScaleTo(n, n->Scale, 0.2f).SetEase(Ease::Linear))
        .AppendInterval(0.2f)
        .SetLoops(-1);
    return seq;
}

}  // namespace ink::GuideLook
