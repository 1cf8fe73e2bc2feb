/*
 * Builds the letter wheel, the link input and the word preview with its note and submit tick. The
 * wheel receives the tile and line builders as functions and makes its own pieces from them, so
 * changes to a tile or segment belong in those builders. The preview must exist before its note,
 * which is stored in it, and the link input before the tick, which calls it.
 */
#include "play/WheelBuilder.h"

#include "platform/Engine.h"
#include "play/LinkLineController.h"
#include "play/Pan.h"
#include "play/PlayLayout.h"
#include "play/SelectLetter.h"
#include "play/WordPreview.h"
#include "state/DataManager.h"
#include "ui/Palette.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
// A tile stays at least 88 units across at the smallest layout scale (0.8).
constexpr float kTileSize = 112.f;
constexpr float kLetterFont = 68.f;
constexpr float kPreviewHeight = 88.f;
constexpr float kPreviewFont = 56.f;
}  // namespace

SelectLetter* BuildLetter(Node* parent) {
    Engine& e = Engine::Get();
    Node* n = e.CreateNode("SelectLetter", parent);
    n->Tag = SelectLetter::kTag;
    n->Size = {kTileSize, kTileSize};
    n->HitBox.emplace();

    Node* shadow = e.CreateNode("ImgShadow", n);
    // Created first to lie under the tile. It is 6 wider, which leaves a rim of 3 on each side,
    // and sits 5 lower.
    shadow->Position = {0, -5};
    shadow->Size = {kTileSize + 6, kTileSize + 6};
    shadow->SetImage("circle", Color::Hex(0x0F172A).WithAlpha(0.18f));

    auto* letter = n->AddBehaviour<SelectLetter>();
    // Set before the background is created, so the tile starts in the very colour it returns to
    // when unlinked.
    letter->NormalColor = Palette::Paper;

    Node* bg = e.CreateNode("ImgBg", n);
    bg->Size = {kTileSize, kTileSize};
    bg->SetImage("circle", letter->NormalColor);
    letter->ImgBg = bg;

    Node* text = e.CreateNode("TextLetter", n);
    auto& t = text->SetText("");
    t.FontSize = kLetterFont;
    t.Font = FontId::Bold;
    t.Tint = Palette::Ink;
    letter->TextLetter = text;

    Node* burst = e.CreateNode("SelectParticle", n);
    // No tint is given here, so the burst keeps the default until one is set.
    burst->Particles = ParticleFacet{.Shape = "circle", .Count = 10, .Lifetime = 0.45f, .Speed = 190.f, .ParticleSize = 14.f};
    letter->SelectParticle = burst;
    return letter;
}

Node* BuildLineSegment(Node* parent) {
    Node* n = Engine::Get().CreateNode("Line", parent);
    // With the pivot on the start edge, stretching the width or rotating the segment leaves its
    // start point in place.
    n->Pivot = {0.f, 0.5f};
    n->Size = {Pan::kLineThickness, Pan::kLineThickness};
    n->SetImage("rbox:12", Palette::LinkColors[0]);
    return n;
}

Pan* BuildWheel(Node* parent) {
    Engine& e = Engine::Get();
    Node* n = e.CreateNode("Pan", parent);
    n->Position = PlayLayout::WheelCentre;
    n->Size = {PlayLayout::WheelDisc, PlayLayout::WheelDisc};

    Node* shadow = e.CreateNode("ImgPanShadow", n);
    shadow->Position = {0, -8};
    shadow->Size = {PlayLayout::WheelDisc + 16, PlayLayout::WheelDisc + 16};
    shadow->SetImage("circle", Color::Hex(0x0F172A).WithAlpha(0.16f));
    Node* disc = e.CreateNode("ImgPan", n);
    disc->Size = {PlayLayout::WheelDisc, PlayLayout::WheelDisc};
    disc->SetImage("circle", Palette::Wheel);

    // The line runs under the tiles, so a letter always reads on top of it.
    Node* lines = e.CreateNode("LineContainer", n);
    Node* letters = e.CreateNode("LetterContainer", n);

    auto* pan = n->AddBehaviour<Pan>();
    pan->LetterContainer = letters;
    pan->LineContainer = lines;
    // WordPreview::LayoutLetters reads this same list, so a letter's colour in the preview follows
    // the wheel's order of link colours.
    pan->ColorList.assign(Palette::LinkColors.begin(), Palette::LinkColors.end());
    // Without a DataManager the list simply keeps its default.
    if (DataManager::instance) pan->PanLetterSetList = DataManager::instance->Content().Settings.PanLetterSetList;
    pan->LetterTemplate = BuildLetter;
    pan->LineTemplate = BuildLineSegment;
    return pan;
}

LinkLineController* BuildLinkInput(Node* parent) {
    Node* n = Engine::Get().CreateNode("LinkLineController", parent);
    return n->AddBehaviour<LinkLineController>();
}

WordPreview* BuildPreview(Node* parent) {
    Engine& e = Engine::Get();
    // The outer node holds the place on the canvas, and the box moves inside it. The preview can
    // thus shake around local zero and return there, without knowing its canvas position.
    Node* root = e.CreateNode("PreviewRoot", parent);
    root->Position = PlayLayout::Preview;

    Node* box = e.CreateNode("WordPreview", root);
    // Just the padding, as there is no text yet; ShowWord adds the word's width.
    box->Size = {WordPreview::kBoxPadding, kPreviewHeight};
    box->SetImage("rbox:44", Palette::Card);
    // Hidden by alpha and not by deactivating, because ShowWord raises the alpha but never
    // activates the node.
    box->Group.emplace().Alpha = 0.f;

    Node* text = e.CreateNode("TextWord", box);
    auto& t = text->SetText("");
    t.FontSize = kPreviewFont;
    t.Font = FontId::Bold;
    // Transparent on purpose: this text only gives the word's width and font, while the coloured
    // letter nodes under it are what the player sees.
    t.Tint = Palette::Ink.WithAlpha(0.f);

    auto* preview = box->AddBehaviour<WordPreview>();
    preview->TextWord = text;
    // Has to follow the TextWord assignment, since ReserveLetters does nothing without it. One
    // letter node per link colour is made up front, and longer words add more on demand.
    preview->ReserveLetters(Palette::LinkColors.size());

    return preview;
}

Node* BuildWordNote(Node* parent, WordPreview* preview) {
    // In the wheel's empty middle, over the disc, under the eyes of a player looking at
    // the letters.
    Node* note = Ui::Panel(parent, "NoteBg", PlayLayout::WheelCentre, {120, 52}, Palette::Night, 26);
    note->Group.emplace();
    // ShowNote needs both the label and the background, and returns without effect if either is
    // missing.
    preview->TextNote = Ui::Label(note, "TextNote", "", {0, 0}, WordPreview::kNoteFont, Palette::OnDark);
    preview->NoteBg = note;
    note->SetActive(false);
    return note;
}

// The link is kept as a plain pointer and called without a null check, so it must be valid and
// live as long as the button.
Node* BuildSubmitButton(Node* previewRoot, LinkLineController* link) {
    // A tick beside the preview: the release of a tapped or typed word.
    Node* bt = Ui::IconButton(previewRoot, "BtSubmit", {0, 0}, Ui::kMinTouch, Palette::Success, "\u2713",
                              [link] { link->Submit(); });
    bt->SetActive(false);
    return bt;
}

}  // namespace ink
