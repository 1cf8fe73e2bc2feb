/*
 * Creates the node trees for the sentence card, its words, the extra-word button, the praise
 * banner and the extra-word list, and hands their nodes to the behaviour attached to each tree.
 * The code here only builds, sizes, colours and wires; text, final widths and visibility are set
 * later by those behaviours. The word builder is stored in the region as a function, so one recipe
 * serves each word made through it. Creation order matters, because later siblings draw and pick
 * above earlier ones.
 */
#include "play/SentenceBuilder.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "play/Combo.h"
#include "play/Extra.h"
#include "play/ExtraDialog.h"
#include "play/PlayLayout.h"
#include "play/PlayManager.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "state/LanguageManager.h"
#include "ui/Palette.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
// Only fills in the settings and starts nothing. The shape, lifetime and speed are not touched, so
// they keep the facet's defaults.
Node* MakeParticles(Node* parent, const std::string& sName, Color tint, int nCount, float fSize, bool bLoop = false) {
    Node* n = Engine::Get().CreateNode(sName, parent);
    auto& p = n->Particles.emplace();
    p.Tint = tint;
    p.Count = nCount;
    p.ParticleSize = fSize;
    p.Loop = bLoop;
    return n;
}

// The fallback covers two cases: no LanguageManager exists yet, or the lookup gives an empty text.
// Callers therefore get a visible label either way, as long as their fallback is not empty.
std::string Localized(int nId, const char* sFallback) {
    std::string s = LanguageManager::instance ? LanguageManager::instance->GetTextById(nId) : std::string();
    return s.empty() ? std::string(sFallback) : s;
}
}  // namespace

SentenceWord* BuildSentenceWord(Node* parent) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("SentenceWord", parent);
    // The width of 10 is a placeholder. SentenceWord::Init measures the text and sets the real
    // width through FitWordLength.
    root->Size = {10, SentenceWord::kHeight};
    auto* w = root->AddBehaviour<SentenceWord>();

    w->ImgBlank = e.CreateNode("ImgBlank", root);
    w->ImgBlank->SetImage("rbox:14", Palette::BlankBar);
    // The count badge, rim and pointer are children of the bar. Switching off ImgBlank for a plain
    // or filled word therefore hides them too, without touching each one.
    w->ImgLetterCountBg = e.CreateNode("ImgLetterCountBg", w->ImgBlank);
    w->ImgLetterCountBg->Size = {28, 28};
    w->ImgLetterCountBg->SetImage("circle", Palette::Neutral);
    w->TextLetterCount = Ui::Label(w->ImgLetterCountBg, "TextLetterCount", "", {0, 0}, 18, Palette::OnDark, FontId::Bold);
    // The chosen blank is told by its outline and a pointer too, not by its colour alone.
    w->ImgChosenRim = e.CreateNode("ImgChosenRim", w->ImgBlank);
    w->ImgChosenRim->SetImage("rbox:18:4", Palette::Ink);
    // Rim and pointer start hidden and are switched together by SentenceWord::SetBlankColor, so
    // they stay in step with the bar's colour.
    w->ImgChosenRim->SetActive(false);
    w->ImgChosenMark = Ui::Label(w->ImgBlank, "ImgChosenMark", "\u25BC", {0, 0}, 20, Palette::Ink, FontId::Regular);
    w->ImgChosenMark->SetActive(false);

    w->TextWord = e.CreateNode("TextWord", root);
    auto& t = w->TextWord->SetText("");
    t.FontSize = 38;
    t.Font = FontId::Serif;
    t.Tint = Palette::Ink;
    t.Align = TextAlign::Left;

    // Holder of the copy that flies in from the preview. LinkRight moves it onto TextWord, which
    // makes local zero the landing point.
    w->LetterContainer = e.CreateNode("LetterContainer", root);
    w->NodeSparkle = e.CreateNode("Node", root);
    // A chip of its own, so the "+N" reads where it passes over the line above.
    w->TextKnowledge = Ui::Label(root, "TextKnowledge", "", {0, 0}, 30, Palette::OnDark, FontId::Bold);
    w->TextKnowledge->SetImage("rbox:20", Palette::Found);
    w->TextKnowledge->OverrideSorting = true;
    // One above the 15 that FlyWord gives the flying copy, so the "+N" ranks over a word still in
    // flight.
    w->TextKnowledge->SortingOrder = 16;
    w->TextKnowledge->SetActive(false);
    w->BomeParticle = MakeParticles(root, "BomeParticle", Palette::Badge, 16, 20);
    w->BomeParticle->SetActive(false);

    // Last, so it is the topmost pick over the word.
    w->BtChoose = e.CreateNode("BtChoose", root);
    w->BtChoose->Button.emplace();
    // The button is a child of the word's own node and keeps a plain pointer to it, so the handler
    // must not be moved to a button that outlives the word. A tap passes false for the rotate
    // flag.
    w->BtChoose->Button->OnClick = [w] { w->ChooseWord(false); };
    return w;
}

WordRegion* BuildSentence(Node* parent) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("WordRegion", parent);
    root->Position = PlayLayout::Sentence;
    root->Size = PlayLayout::SentenceSize;
    root->Group.emplace();
    auto* r = root->AddBehaviour<WordRegion>();
    // The region's fade works on the root's group, so card, title, counter and lines all fade as
    // one.
    r->m_fadeGroup = root;

    Node* shadow = e.CreateNode("CardShadow", root);
    shadow->Position = {0, -8};
    // Adds 36 to both sides, so the shadow shows 18 beyond each edge of the card before the shift
    // of 8 downwards. It is created before the card to lie under it.
    shadow->Size = PlayLayout::SentenceSize + Vec2{36, 36};
    shadow->SetImage("shadow:18", Color::Black());
    Ui::Panel(root, "Card", {0, 0}, PlayLayout::SentenceSize, Palette::Paper, 32);

    // Both layout points are canvas positions, while children are placed relative to the region.
    // With a title at y 500 and a sentence centre at y 300, for instance, the local y is 200.
    Vec2 title = PlayLayout::Title - PlayLayout::Sentence;
    r->TextTitle = Ui::Label(root, "TextTitle", "", title, 34, Palette::OnDark, FontId::Bold);
    r->TextTitle->Size = {200, 64};
    r->TextTitle->SetImage("rbox:32", Palette::Night);

    r->ImgKnowledge = Ui::Panel(root, "ImgKnowledge", title, {230, 64}, Palette::Night, 32);
    // Shares the title's place, so it starts both transparent and inactive. Activating it alone
    // shows nothing until its alpha is raised.
    r->ImgKnowledge->Group.emplace().Alpha = 0;
    r->ImgKnowledge->SetActive(false);
    Node* star = e.CreateNode("ImgStar", r->ImgKnowledge);
    star->Position = {-70, 0};
    star->Size = {40, 40};
    star->SetImage("star", Palette::Gold);
    r->TextKnowledge = Ui::Label(r->ImgKnowledge, "TextKnowledge", "0", {20, 0}, 36, Palette::GoldText, FontId::Bold);
    r->ParticleKnowledge = MakeParticles(r->ImgKnowledge, "ParticleKnowledge", Palette::Gold, 10, 14, true);
    r->ParticleKnowledge->SetActive(false);

    Node* lines = e.CreateNode("LineContainer", root);
    r->LineNodeTemplate = e.CreateNode("LineNodeTemplate", lines);
    r->LineNodeTemplate->Size = {WordRegion::kLineWidth, WordRegion::kLineHeight};
    r->LineNodeTemplate->SetActive(false);
    // The template takes just the parent node, so the region can make words without knowing how
    // they are built.
    r->SentenceWordTemplate = [](Node* p) { return BuildSentenceWord(p); };
    return r;
}

Extra* BuildExtraButton(Node* parent) {
    Vec2 pos = PlayLayout::RightColumn;
    // The manager is looked up at the time of the click, not when the button is built, so the
    // build order of the two does not matter. Without a manager the tap does nothing.
    Node* bt = Ui::IconButton(parent, "BtExtra", pos, PlayLayout::SideButton, Palette::Primary, "", [] {
        if (PlayManager::instance) PlayManager::instance->OnClickBtExtra();
    });
    Ui::Label(bt, "Abc", "abc", {0, 2}, 30, Palette::OnDark, FontId::Bold);
    auto* x = bt->AddBehaviour<Extra>();
    Node* badge = Ui::Badge(bt, "ImgCount", {36, 36}, "0");
    // Relies on Ui::Badge naming its label "Text"; renaming it there would break this lookup.
    x->TextCount = badge->Child("Text");
    x->ParticleContainer = Engine::Get().CreateNode("ParticleContainer", bt);
    x->TextKnowledge = Ui::Label(bt, "TextKnowledge", "+1", {42.5f, 0}, 34, Palette::GoldText, FontId::Bold);
    x->TextKnowledge->Text->Outline = Palette::Night;
    x->TextKnowledge->SetActive(false);
    return x;
}

Combo* BuildCombo(Node* parent) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("Combo", parent);
    root->Position = {0, 60};
    auto* c = root->AddBehaviour<Combo>();
    c->ImgKuang = Ui::Panel(root, "ImgKuang", {0, 0}, {380, 84}, Color(1, 1, 1, 0), 42);
    c->ImgMove = e.CreateNode("ImgMove", root);
    c->ImgMove->Size = {70, 84};
    c->ImgMove->Rotation = -18;
    c->ImgMove->SetImage("bar", Palette::Gold.WithAlpha(0.35f));
    // Parked far to the left of the 380 wide frame, whose own left edge is at -190, so the bar
    // begins its sweep from outside.
    c->ImgMove->Position = {-736, 0};
    c->TextCombo = Ui::Label(root, "TextCombo", "", {0, 0}, 50, Palette::Primary, FontId::Bold);
    // Scaled to nothing, so the praise stays invisible until its scale is raised.
    c->TextCombo->Scale = {0, 0};
    return c;
}

ExtraDialog* BuildExtraDialog(Node* parent) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("ExtraDialog", parent);
    auto* d = root->AddBehaviour<ExtraDialog>();
    Node* box = Ui::Panel(root, "BackImage", {0, 0}, {620, 640}, Palette::Card, 36);
    d->PanelImage = root;
    root->Group.emplace();
    // Shade first so the box draws over it.
    Node* shade = Ui::Shade(root, "Shade");
    shade->SetAsFirstSibling();
    // The box takes hits itself, so a tap on its empty parts stops there and does not fall through
    // to the shade behind.
    box->RaycastTarget = true;
    d->BackImage = box;

    Ui::Label(box, "TextTitle", Localized(TextId::ExtraWords, "Extra words"), {0, 270}, 40, Palette::Ink, FontId::Bold);
    Node* barBg = Ui::Panel(box, "ImgLoadingBg", {0, 205}, {500, 26}, Palette::BlankBar, 13);
    d->ImgLoadingFill = Ui::Panel(barBg, "ImgLoadingFill", {0, 0}, {500, 26}, Palette::Gold, 13);
    d->ImgLoadingFill->Image->Fill = 0;
    Node* coin = e.CreateNode("ImgCoin", barBg);
    // The bar ends at x 250, half of its 500, so the coin's centre sits 20 past the right end.
    coin->Position = {270, 0};
    coin->Size = {44, 44};
    coin->SetImage("coin");

    d->Content = e.CreateNode("Content", box);
    d->Content->Position = {0, -40};
    d->Content->Size = {560, 440};
    d->ChipTemplate = Ui::Panel(d->Content, "ChipTemplate", {0, 0}, {100, 46}, Palette::BlankChosen, 23);
    Ui::Label(d->ChipTemplate, "TextWord", "", {0, 0}, 28, Palette::Ink, FontId::Bold);
    // Stays switched off as the pattern for the word chips; its label must keep the name
    // "TextWord" if chips are filled through that name.
    d->ChipTemplate->SetActive(false);

    Ui::Button(
        box, "BtClose", {0, -270}, {240, 88}, Palette::Primary, Localized(TextId::Ok, "OK"),
        [d] { d->OnClickBtClose(); }, 40);
    root->SetActive(false);
    return d;
}

}  // namespace ink
