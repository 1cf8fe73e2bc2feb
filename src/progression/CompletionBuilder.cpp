#include "progression/CompletionBuilder.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "play/CoinFlyObject.h"
#include "play/GameHead.h"
#include "progression/WinDialog.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
constexpr int kCompletionLayer = 70;  // above the scene, below the reward dialogs
constexpr Vec2 kCard{0, 172};
constexpr Vec2 kCompletionCardSize{650, 370};
constexpr Vec2 kBook{0, -128};
constexpr float kButtonsY = -458.f;

Node* CompletionShape(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, const std::string& sPicture, Color tint,
            float fRotation = 0.f) {
    Node* n = parent->AddChild(sName);
    n->Position = pos;
    n->Size = size;
    n->Rotation = fRotation;
    n->SetImage(sPicture, tint);
    return n;
}

// An open book: a cover behind two paper pages with lines of print, and a loose page
// that swings about the spine while the knowledge counts up.
Node* BuildBook(Node* parent, WinDialog* dlg) {
    Node* book = parent->AddChild("Book");
    book->Position = kBook;
    book->Size = {340, 210};
    auto& sk = book->Skeleton.emplace();
    sk.Durations[WinDialog::kPageTurn] = 0.6f;
    sk.Picture = "";
    sk.Tint = Color::Clear();  // drawn by its pages below
    CompletionShape(book, "BookShadow", {0, -96}, {360, 40}, "shadow:18", Color::White());
    CompletionShape(book, "Cover", {0, -6}, {356, 212}, "rbox:18", Color::Hex(0x7C2D12));
    CompletionShape(book, "CoverEdge", {0, -6}, {356, 212}, "rbox:18:4", Palette::Gold);
    const Color paper = Palette::Paper;
    Node* left = CompletionShape(book, "PageLeft", {-82, 4}, {164, 196}, "rbox:10", paper, 2.f);
    Node* right = CompletionShape(book, "PageRight", {82, 4}, {164, 196}, "rbox:10", paper, -2.f);
    for (int k = 0; k < 6; ++k) {
        const float y = 62.f - 24.f * k;
        const float w = k == 5 ? 70.f : 120.f;
        CompletionShape(left, "Line" + std::to_string(k), {(w - 120.f) / 2.f, y}, {w, 7}, "bar", Palette::BlankBar);
        CompletionShape(right, "Line" + std::to_string(k), {(w - 120.f) / 2.f, y}, {w, 7}, "bar", Palette::BlankBar);
    }
    CompletionShape(book, "Spine", {0, 2}, {10, 200}, "bar", Color::Hex(0xD6C7A1));
    Node* page = CompletionShape(book, "BookPage", {0, 4}, {160, 192}, "rbox:10", paper);
    page->Pivot = {0.f, 0.5f};
    for (int k = 0; k < 6; ++k) {
        const float w = k == 5 ? 70.f : 120.f;
        // The page's origin is its spine edge; its lines sit on its middle.
        CompletionShape(page, "Line" + std::to_string(k), {80.f + (w - 120.f) / 2.f, 62.f - 24.f * k}, {w, 7}, "bar",
              Palette::BlankBar);
    }
    dlg->BookPage = page;
    // A ribbon marker hangs from the spine.
    CompletionShape(book, "Ribbon", {8, -112}, {14, 60}, "rbox:4", Palette::Danger);
    dlg->Book = book;
    return book;
}

// The knowledge counter and the level box with its bar and reward.
Node* BuildContainer(Node* parent, WinDialog* dlg) {
    Node* c = parent->AddChild("Container");
    Node* grade = Ui::Panel(c, "GradeBg", {0, -254}, {300, 76}, Palette::Night, 38);
    CompletionShape(grade, "GradeRing", {0, 0}, grade->Size, "rbox:38:3", Palette::Gold);
    Node* star = CompletionShape(grade, "ImgGrade", {-106, 0}, {58, 58}, "star", Palette::Gold);
    (void)star;
    dlg->TextGrade = Ui::Label(grade, "TextGrade", "0", {24, 0}, 44, Palette::GoldText);

    Node* box = c->AddChild("LevelBox");
    box->Position = {0, -340};
    Node* chest = Ui::Panel(box, "ImgBox", {-250, 0}, {76, 66}, Palette::Warning, 14);
    CompletionShape(chest, "Lid", {0, 20}, {84, 22}, "rbox:8", Color::Hex(0x9A3412));
    CompletionShape(chest, "Band", {0, 0}, {14, 66}, "", Palette::Gold);
    CompletionShape(chest, "Lock", {0, 8}, {22, 22}, "circle", Palette::Gold);
    CompletionShape(box, "BarBg", {10, 0}, {380, 40}, "bar", Palette::Night);
    Node* fill = CompletionShape(box, "ImgLoadingFill", {10, 0}, {372, 32}, "bar", Palette::Success);
    fill->Image->Fill = 0.f;
    dlg->ImgLoadingFill = fill;
    dlg->TextPercent = Ui::Label(box, "TextPercent", "0/10", {10, 0}, 28, Palette::OnDark);
    Node* prize = Ui::Panel(box, "BoxReward", {262, 0}, {108, 56}, Palette::Night, 28);
    CompletionShape(prize, "Coin", {-28, 0}, {40, 40}, "coin", Color::White());
    Ui::Label(prize, "TextBoxReward", std::to_string(WinDialog::kBoxReward), {18, 0}, 28, Palette::GoldText);
    return c;
}
}  // namespace

WinDialog* BuildWinDialog(Node* parent) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("WinDialog", parent);
    root->OverrideSorting = true;
    root->SortingOrder = kCompletionLayer;
    auto* dlg = root->AddBehaviour<WinDialog>();

    // The dialog's own night sky, behind everything it shows.
    Node* back = CompletionShape(root, "WinBack", {0, 0}, {kCanvasWidth * 1.5f, kCanvasHeight * 1.5f}, "gradv:1E1B4B:0F172A",
                       Color::White());
    back->RaycastTarget = true;  // nothing below reacts while the dialog is up

    Node* bg = root->AddChild("ImgBg");
    bg->Group.emplace();
    dlg->ImgBg = bg;
    for (int k = 0; k < 9; ++k) {
        const float x = -300.f + 75.f * k;
        const float y = (k % 2 ? -20.f : 40.f) + (k % 3) * 26.f - 560.f + 1040.f * ((k * 37) % 9) / 9.f;
        CompletionShape(bg, "Spark" + std::to_string(k), {x, y}, {18.f + 6 * (k % 3), 18.f + 6 * (k % 3)}, "star",
              Palette::Gold.WithAlpha(0.55f));
    }

    // Title ribbon.
    Node* ribbon = Ui::Panel(root, "TitleBg", {0, 458}, {460, 92}, Palette::Warning, 46);
    CompletionShape(ribbon, "TitleEdge", {0, 0}, ribbon->Size, "rbox:46:3", Palette::Gold);
    dlg->TextTitle = Ui::Label(ribbon, "TextTitle", "", {0, 0}, 50, Palette::OnDark);
    Ui::Label(root, "TextComplete", Ui::Localized(TextId::LevelComplete, "Level complete!"), {0, 384}, 34, Palette::OnDark,
              FontId::Regular);

    // The paper card the quotation is typed on.
    CompletionShape(root, "CardShadow", kCard + Vec2{0, -10}, kCompletionCardSize + Vec2{40, 40}, "shadow:22", Color::White());
    Node* card = Ui::Panel(root, "SentenceCard", kCard, kCompletionCardSize, Palette::Paper, 28);
    // A tap on the card shows the rest of the quotation at once.
    card->Button.emplace();
    card->Button->OnClick = [dlg] { dlg->ShowWholeSentence(); };
    dlg->SentenceCard = card;
    CompletionShape(card, "CardEdge", {0, 0}, kCompletionCardSize, "rbox:28:3", Color::Hex(0xE7D8B1));
    Ui::Label(card, "Quote", "\u201C", {-272, 122}, 110, Palette::Gold, FontId::Serif);
    dlg->TextSentence = Ui::Label(card, "TextSentence", "", {0, 22}, 40, Palette::Ink, FontId::Serif);
    dlg->TextSentence->Text->WrapWidth = 560;
    dlg->TextAuthor = Ui::Label(card, "TextAuthor", "", {0, -138}, 30, Palette::InkSoft, FontId::Regular);

    // The frame that packs the sentence away on Next.
    Node* kuang = root->AddChild("ImgKuang");
    kuang->Position = kCard;
    kuang->Size = kCompletionCardSize + Vec2{24, 24};
    kuang->Group.emplace();
    kuang->SetImage("rbox:34", Palette::Paper);
    CompletionShape(kuang, "KuangEdge", {0, 0}, kuang->Size, "rbox:34:8", Palette::Gold);
    Node* copy = Ui::Label(kuang, "TextKuang", "", {0, 10}, 40, Palette::Ink, FontId::Serif);
    copy->Text->WrapWidth = 560;
    kuang->SetActive(false);
    dlg->ImgKuang = kuang;

    // Bursts over the title as the dialog opens.
    const Vec2 listBurst[] = {{-220, 330}, {230, 300}, {10, 470}};
    const Color listTint[] = {Palette::Gold, Color::Hex(0xF472B6), Color::Hex(0x60A5FA)};
    for (int k = 0; k < 3; ++k) {
        Node* fw = root->AddChild("Firework" + std::to_string(k));
        fw->Position = listBurst[k];
        auto& p = fw->Particles.emplace();
        p.Count = 26;
        p.ParticleSize = 28.f;
        p.Speed = 300.f;
        p.Lifetime = 1.1f;
        p.Tint = listTint[k];
        p.Seed = 11u + 7u * k;
        dlg->Fireworks.push_back(fw);
    }

    BuildBook(bg, dlg);
    dlg->Container = BuildContainer(bg, dlg);

    // Buttons: the picture and the link shares on the left, a big Next in the middle, Skip
    // on the right.
    dlg->BtShare = Ui::IconButton(root, "BtShare", {-200, kButtonsY}, 104, Palette::Primary, "\u21AA",
                                  [dlg] { dlg->OnClickBtShare(); });
    dlg->BtSharePicture = Ui::IconButton(root, "BtSharePicture", {-304, kButtonsY}, 88, Palette::Video, "\u25A3",
                                         [dlg] { dlg->OnClickBtSharePicture(); });
    ButtonEffect::Attach(dlg->BtSharePicture, false);
    dlg->BtNext = Ui::Button(root, "BtNext", {20, kButtonsY}, {320, 118}, Palette::Success, Ui::Localized(TextId::Next, "Next"),
                             [dlg] { dlg->OnClickBtNext(); }, 56);
    ButtonEffect::Attach(dlg->BtShare, false);  // share and Next play their own sounds
    ButtonEffect::Attach(dlg->BtNext, false);
    Node* particle = dlg->BtNext->AddChild("NextParticle");
    auto& p = particle->Particles.emplace();
    p.Count = 16;
    p.Speed = 320.f;
    p.Lifetime = 0.8f;
    dlg->NextParticle = particle;
    // It skips the flight to the next level: the arrow says which way it goes.
    dlg->BtSkip = Ui::Button(root, "BtSkip", {262, kButtonsY}, {150, 88}, Palette::Neutral,
                             Ui::Localized(TextId::Skip, "Skip") + " \u00BB", [dlg] { dlg->OnClickBtSkip(); }, 36);
    ButtonEffect::Attach(dlg->BtSkip);
    dlg->BtSkip->SetActive(false);

    Node* trail = root->AddChild("FlySentenceParticle");
    auto& t = trail->Particles.emplace();
    t.Loop = true;
    t.Count = 24;
    t.Speed = 90.f;
    t.Lifetime = 0.5f;
    t.ParticleSize = 26.f;
    trail->SetActive(false);
    dlg->FlySentenceParticle = trail;

    // The dialog's own head bar; the scene's bar keeps its role until the dialog shows
    // this one.
    GameHead* sceneHead = GameHead::instance;
    std::function<void()> sceneHook = DataManager::instance ? DataManager::instance->RefreshGoldCountHook : nullptr;
    dlg->m_gameHead = BuildGameHead(root);
    GameHead::instance = sceneHead;
    if (DataManager::instance) DataManager::instance->RefreshGoldCountHook = sceneHook;
    if (dlg->m_gameHead->CoinFly) dlg->m_gameHead->CoinFly->GetNode()->SortingOrder = kCompletionLayer + 5;
    dlg->m_gameHead->GetNode()->SetActive(false);
    // The collection icon is the flight's target; it brightens once the collection is on.
    dlg->BtCollect = dlg->m_gameHead->BtCollect;
    if (dlg->BtCollect) {
        // A picture in its own colours, so a grey tint dims it and white shows it fully.
        dlg->BtCollect->SetImage("gradv-rbox:44:22C55E:15803D", Color::Hex(0x8A9099));
    }

    root->SetActive(false);
    return dlg;
}

}  // namespace ink
