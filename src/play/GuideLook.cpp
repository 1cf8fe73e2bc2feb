/*
 * Supplies the look that the lessons share: a pointing hand, text bubbles with a tail, and ringed
 * copies of controls shown on an overlay. A copy is a snapshot made of plain nodes: it takes over
 * pictures and texts but no button, is laid over its source by canvas position, and changes later
 * only through RefreshLook or PlaceOver. A bubble is built by Bubble, may get a hidden tail from
 * AddTail, and is then moved and pointed by PlaceBeside. LessonKeys lets the keyboard press a
 * lesson's button.
 */
#include "play/GuideLook.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "ui/Palette.h"
#include "ui/ReadOnShow.h"
#include "ui/Widgets.h"

namespace ink::GuideLook {

namespace {

// Position and Scale are left to the caller: children take them over unchanged, while the top node
// has a different parent and needs PlaceOver to work them out.
void CopyFacets(const Node* from, Node* to) {
    to->Size = from->Size;
    to->Pivot = from->Pivot;
    to->Rotation = from->Rotation;
    to->Image = from->Image;
    to->Text = from->Text;
    if (from->Group) {
        to->Group.emplace();
        to->Group->Alpha = from->Group->Alpha;
        // The copy takes the fade of its source but must not catch presses.
        to->Group->BlocksRaycasts = false;
    }
}

void CopyChildren(const Node* from, Node* to) {
    for (const auto& c : from->Children()) {
        // A skipped child drops out with everything below it. RefreshLook walks only the nodes
        // that were copied, so a child that becomes active later does not appear in the copy.
        if (!c->ActiveSelf() || c->Particles || c->Skeleton) continue;
        Node* copy = Engine::Get().CreateNode(c->Name, to);
        CopyFacets(c.get(), copy);
        copy->Position = c->Position;
        copy->Scale = c->Scale;
        CopyChildren(c.get(), copy);
    }
}

}  // namespace

// The node's origin is the fingertip: the index bar is 100 high and centred at -48, so it ends 2
// units above the origin. Callers can set the position straight onto a letter, and scaling or
// leaning the hand leaves the tip in place.
Node* Finger(Node* parent, const std::string& sName) {
    Node* finger = Engine::Get().CreateNode(sName, parent);
    // The hand leans a little, as a real one does; every part hangs below the fingertip,
    // which sits on the node's origin.
    Node* hand = Engine::Get().CreateNode("Hand", finger);
    hand->Rotation = 14.f;
    struct Part {
        const char* name;
        const char* picture;
        Vec2 pos, size;
        float rotation;
    };
    const Part parts[] = {
        {"Thumb", "bar", {-34, -104}, {30, 66}, 52.f},
        {"Palm", "rbox:26", {8, -118}, {86, 84}, 0.f},
        {"Index", "bar", {0, -48}, {34, 100}, 0.f},
    };
    // A soft shadow under the whole hand, then a dark rim and the white fill of each part.
    Node* shadow = Engine::Get().CreateNode("Shadow", hand);
    shadow->Position = {14, -96};
    shadow->Size = {150, 190};
    shadow->SetImage("shadow:40", Color::White());
    // All rims are made before any fill, since later siblings draw on top. Made part by part, the
    // rim of one would cross the white of another. The extra 8 units show as a rim 4 wide on each
    // side.
    for (const Part& p : parts) {
        Node* rim = Engine::Get().CreateNode(std::string(p.name) + "Rim", hand);
        rim->Position = p.pos;
        rim->Size = p.size + Vec2{8, 8};
        rim->Rotation = p.rotation;
        rim->SetImage(p.picture, Palette::Night.WithAlpha(0.75f));
    }
    for (const Part& p : parts) {
        Node* fill = Engine::Get().CreateNode(p.name, hand);
        fill->Position = p.pos;
        fill->Size = p.size;
        fill->Rotation = p.rotation;
        fill->SetImage(p.picture, Color::White());
    }
    // The curled fingers, drawn as creases across the palm.
    for (int i = 0; i < 3; ++i) {
        Node* crease = Engine::Get().CreateNode("Crease", hand);
        // The creases lie at y -96, -116 and -136, inside the palm, which reaches from -76 to
        // -160.
        crease->Position = {30, -96.f - i * 20.f};
        crease->Size = {34, 5};
        crease->SetImage("bar", Palette::InkSoft.WithAlpha(0.45f));
    }
    return finger;
}

// The children come in a fixed order, shadow, panel, text, and AddTail counts on the shadow being
// first.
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
    // Leaves 28 units free on each side: a bubble 660 wide wraps its text at 604.
    text->Text->WrapWidth = size.x - 56.f;
    // TextWord is not made here; it is the label that a caller may add, as the link lesson does.
    holder->AddBehaviour<ReadOnShow>()->Parts = {"TextTips", "TextWord"};
    return holder;
}

void AddTail(Node* bubble) {
    Node* tail = Engine::Get().CreateNode("Tail", bubble);
    tail->Size = {44, 44};
    // Turned by 45 degrees, the square is about 62 across, so half of it sticks out as a point
    // when its centre lies near the bubble's edge.
    tail->Rotation = 45;
    tail->SetImage("rbox:6", Palette::Card);
    tail->SetSiblingIndex(1);  // over the bubble's shadow, under its panel and text
    tail->SetActive(false);
}

// Puts the bubble against the side of the canvas opposite the target, slightly above the target's
// height, and returns the place chosen. The target is in canvas coordinates; bPoint decides
// whether the tail shows.
Vec2 PlaceBeside(Node* bubble, Vec2 target, bool bPoint) {
    const float side = target.x >= 0 ? 1.f : -1.f;
    const Vec2 size = bubble->Size;
    constexpr float kMargin = 24.f, kKeepClear = 140.f;  // from the sides; from the top and bottom
    Vec2 pos{-side * (kCanvasWidth / 2 - kMargin - size.x / 2), target.y + 40};
    // The bubble may be at most 280 units lower than the canvas is high, since std::clamp needs
    // its low bound not to exceed the high one.
    pos.y = std::clamp(pos.y, -kCanvasHeight / 2 + kKeepClear + size.y / 2, kCanvasHeight / 2 - kKeepClear - size.y / 2);
    bubble->SetCanvasPosition(pos);
    if (Node* tail = bubble->Child("Tail")) {
        // The tail stays level with the target but 40 units clear of the corners. For a bubble 330
        // high and a target at y 0, the bubble sits at 40 and the tail at -40, within its limits
        // of -125 and 125.
        tail->Position = {side * (size.x / 2 - 4), std::clamp(target.y - pos.y, -size.y / 2 + 40, size.y / 2 - 40)};
        tail->SetActive(bPoint);
    }
    return pos;
}

Node* CopyLook(const Node* source, Node* parent, const std::string& sName) {
    Node* copy = Engine::Get().CreateNode(sName, parent);
    // Without a source the caller still gets a node, just an empty one.
    if (!source) return copy;
    CopyFacets(source, copy);
    CopyChildren(source, copy);
    PlaceOver(copy, source);
    return copy;
}

void RefreshLook(Node* copy, const Node* source) {
    if (!copy || !source) return;
    copy->Image = source->Image;
    copy->Text = source->Text;
    // Children are matched by name, so siblings need different names to find their own source. One
    // whose source is gone keeps its last look.
    for (const auto& c : copy->Children())
        if (const Node* from = source->Child(c->Name)) RefreshLook(c.get(), from);
}

void PlaceOver(Node* n, const Node* source) {
    if (!n || !source) return;
    n->SetCanvasPosition(source->CanvasPosition());
    const Vec2 mine = n->Parent() ? n->Parent()->CanvasMatrix().ScaleFactors() : Vec2{1, 1};
    const Vec2 theirs = source->CanvasMatrix().ScaleFactors();
    // Makes up for the different parents: a source drawn at 0.9 under a parent drawn at 1.5 gives
    // a scale of 0.6. A parent scaled to 0 would mean dividing by zero, so 1 is used.
    n->Scale = {mine.x > 0 ? theirs.x / mine.x : 1.f, mine.y > 0 ? theirs.y / mine.y : 1.f};
    n->SetWorldRotation(source->WorldRotation());
}

// The source must not be null, as its size is read at once. The pulse handle goes back through the
// reference, so the caller can stop it.
Node* RingedCopy(const Node* source, Node* parent, const std::string& sName, TweenHandle& pulse) {
    Node* holder = Engine::Get().CreateNode(sName, parent);
    Node* ring = Engine::Get().CreateNode("Ring", holder);
    ring->Size = source->Size + Vec2{34, 34};
    ring->SetImage("ring:7", Palette::Gold);
    Node* look = CopyLook(source, holder, "Look");
    // CopyLook has already laid the look over the source. This is undone because the holder takes
    // that place next, and the offset and scale would otherwise count twice.
    look->Position = {0, 0};
    look->Scale = {1, 1};
    look->Rotation = 0;
    PlaceOver(holder, source);
    // A button near the canvas edge (the side columns) gets a tighter ring, so the ring
    // at the top of its pulse still fits on the screen.
    const Vec2 at = holder->CanvasPosition();
    const float fRoom = std::min(kCanvasWidth / 2 - std::abs(at.x), kCanvasHeight / 2 - std::abs(at.y));
    const float fScale = std::max(1e-3f, holder->CanvasMatrix().ScaleFactors().x);
    // The widest ring that still fits at full pulse, in the holder's own units. A button 88 wide
    // gets a ring of 122; with its centre 60 from the edge at scale 1, fFit is 120 / kPulseScale.
    const float fFit = 2 * fRoom / (kPulseScale * fScale);
    // The button's shorter side plus 8 is the lower limit, even if the ring then passes the edge,
    // so it never vanishes behind the button.
    if (ring->Size.x > fFit) ring->Size = Vec2{1, 1} * std::max(std::min(source->Size.x, source->Size.y) + 8, fFit);
    pulse = Pulse(ring);
    return holder;
}

void LessonKeys(Node* root, std::function<Node*()> target) {
    if (!root) return;
    if (!root->KeyScope) root->KeyScope.emplace();
    root->KeyScope->OnEscape = nullptr;
    // The target is asked for at each press, so a lesson can change its button between steps.
    root->KeyScope->OnKey = [target = std::move(target)](const KeyEvent& e) {
        if (e.Type != KeyEvent::Kind::Press || (e.Code != Key::Enter && e.Code != Key::Space)) return false;
        if (Engine::Get().Focused()) return false;  // the control the ring is on
        // Enter and Space count as handled even when there is no button to press, so they do not
        // reach the level below.
        Ui::PressIfReady(target ? target() : nullptr);
        return true;
    };
}

// One round lasts 0.6 s: 0.2 growing, 0.2 shrinking, 0.2 at rest, repeated until the handle is
// killed. The resting scale is read now, so a node must not be in mid-pulse when this is called.
TweenHandle Pulse(Node* n) {
    TweenHandle seq = Tw::Sequence(n);
    seq.Append(Tw::ScaleTo(n, n->Scale * kPulseScale, 0.2f).SetEase(Ease::Linear))
        .Append(Tw::ScaleTo(n, n->Scale, 0.2f).SetEase(Ease::Linear))
        .AppendInterval(0.2f)
        .SetLoops(-1);
    return seq;
}

}  // namespace ink::GuideLook
