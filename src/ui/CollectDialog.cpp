/*
 * Draws the collection as two parts under one dialog node: a list of themes with their progress,
 * and the finished sentences of one theme. BuildCollectDialog makes the hidden frame; the rows are
 * made later, by FillThemeList and ShowLevelPart, and each row's InitItem reads its own data from
 * DataManager. A tap on a theme row climbs to the dialog and opens the level part, and the return
 * button leads back to the themes and from there closes. ShowThemePart has to come first, because
 * ShowLevelPart neither activates the dialog's node nor takes the keys.
 */
#include "ui/CollectDialog.h"

#include <algorithm>

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/DragRelay.h"
#include "ui/ScrollList.h"
#include "ui/ReadingText.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
constexpr float kRowWidth = 640.f;
constexpr float kSentenceWrap = 560.f;
constexpr float kListTop = 466.f;      // the theme part's list window
constexpr float kLevelListTop = 300.f;  // the level part's, under its summary
constexpr float kListBottom = -600.f;

// Falls back to the English name while no country is chosen, and gives an empty text when the data
// manager or the theme is not there.
std::string ThemeNameOf(int nTheme) {
    DataManager* dm = DataManager::instance;
    const Theme* t = dm ? dm->GetThemeItem(nTheme) : nullptr;
    if (!t) return "";
    return t->ThemeName(dm->CurrentCountry() ? dm->CurrentCountry()->CountryType : CountryType::English);
}

// Text that starts at its node's x rather than centring on it.
void AlignLeft(Node* label, float fWidth) {
    label->Text->Align = TextAlign::Left;
    // With the pivot on the left edge, Position.x is where the text begins, so a longer name grows
    // to the right only. The label must already have its Text.
    label->Pivot = {0.f, 0.5f};
    label->Size = {fWidth, 0.f};
}

std::string CollectRatio(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }
// A theme without levels gives 0 rather than a division by zero; 3 of 4 levels gives 0.75.
float Fraction(int a, int b) { return b > 0 ? static_cast<float>(a) / static_cast<float>(b) : 0.f; }

Node* CollectShape(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, const std::string& sPicture, Color tint) {
    Node* n = parent->AddChild(sName);
    n->Position = pos;
    n->Size = size;
    n->SetImage(sPicture, tint);
    return n;
}
}  // namespace

// ---- A theme row ------------------------------------------------------------------

void CollectItem::InitItem(int nId) {
    // Fills a row whose nodes are already assigned; a node still null is skipped without notice,
    // so this runs last when a row is built.
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    ThemeId = nId;
    GetNode()->Tag = "theme:" + std::to_string(nId);
    const bool bUnlocked = !dm->IsThemeLock(nId);
    const int nTotal = dm->GetThemeLevelCount(nId);
    const int f = dm->GetThemeFinishedLevel(nId);
    if (ImgStatus) {
        // The star and the lock share the row's right end, so exactly one of them is active: the
        // star when the theme is unlocked, the lock otherwise.
        ImgStatus->SetActive(bUnlocked);
        if (ImgStatus->Image) {
            // Both pictures are "star" by default, so it is the tint that tells a finished theme
            // from an unfinished one.
            ImgStatus->Image->Picture = f >= nTotal ? LightStatusSpr : DarkStatusSpr;
            ImgStatus->Image->Tint = f >= nTotal ? LightTint : DarkTint;
        }
    }
    if (TextTheme) TextTheme->SetText(ThemeNameOf(nId));
    if (TextLevel) TextLevel->SetText("1-" + std::to_string(nTotal));
    if (ImgLoadingFill && ImgLoadingFill->Image) ImgLoadingFill->Image->Fill = Fraction(f, nTotal);
    if (TextPercent) TextPercent->SetText(CollectRatio(f, nTotal));
    if (BtOpen && BtOpen->Button) BtOpen->Button->Interactable = bUnlocked;
    if (ImgTheme && ImgTheme->Image) {
        auto bg = dm->GetThemeBg(nId);
        ImgTheme->Image->Picture = bg.value_or("");
        ImgTheme->Image->Tint = bg ? Color::White() : Palette::Night;
    }
    if (ImgLock) ImgLock->SetActive(!bUnlocked);
}

void CollectItem::OnClickBtOpenTheme() {
    // The dialog is looked up among the parents at the tap, so a row needs no pointer to it and
    // does nothing outside one.
    if (auto* dlg = GetNode()->GetBehaviourInParent<CollectDialog>()) dlg->ShowLevelPart(ThemeId);
}

// ---- A sentence row ---------------------------------------------------------------

void SentenceItem::InitItem(int nLevel) {
    LevelId = nLevel;
    DataManager* dm = DataManager::instance;
    const LevelItem* item = dm ? dm->GetLevelData(nLevel) : nullptr;
    if (!item) return;
    GetNode()->Tag = "level:" + std::to_string(nLevel);
    if (TextLevel) TextLevel->SetText(Ui::Localized(TextId::CollectionLevel, "Level") + " " + std::to_string(item->section));
    if (TextSentence) TextSentence->SetText(CompleteSentence(*item));
    // The text has to be set, and its wrap width too, before it is measured here, because the
    // row's height follows from the wrapped lines.
    const float fText = TextSentence ? TextSentence->PreferredTextSize().y : 0.f;
    GetNode()->Size = {GetNode()->Size.x, fText + kPadding};
    // The label sits on the top edge, the text fills the rest.
    const float h = GetNode()->Size.y;
    if (Bg) Bg->Size = {Bg->Size.x, h};
    // Positions count from the row's centre, so h / 2 is its top edge. A text 80 high gives h =
    // 141: the label sits at 46.5 and the text's centre at -17.5, which leaves 48 above the text
    // and 13 below it, together kPadding.
    if (TextLevel) TextLevel->Position.y = h / 2.f - 24.f;
    if (TextSentence) TextSentence->Position.y = h / 2.f - 48.f - fText / 2.f;
}

// ---- The dialog -------------------------------------------------------------------

void CollectDialog::Show() { ShowThemePart(); }

void CollectDialog::ShowThemePart() {
    // This dialog opens without ShowPanelEvent, which would otherwise take the keys, so they are
    // taken here.
    TakeKeys();
    GetNode()->SetActive(true);
    if (ThemePart) ThemePart->SetActive(true);
    if (LevelPart) LevelPart->SetActive(false);
    FillThemeList();
    if (ThemeList) ThemeList->ScrollToTop();
}

void CollectDialog::FillThemeList() {
    // The rows are built once; when the list already holds some, nothing is built or filled again.
    if (!ThemeItemList.empty() || !ThemeList) return;
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    const int n = dm->GetThemeCount();
    float y = 0.f;
    for (int id = 1; id < n; ++id) {
        Node* row = ThemeList->Content->AddChild("CollectItem");
        row->Size = {kRowWidth, kThemeRow};
        // The content's top is y = 0 and rows go downwards, placed by their centres: the first at
        // -78, the second at -(172 + 78) = -250.
        row->Position = {0.f, -y - kThemeRow / 2.f};
        y += kThemeRow + kGap;
        auto* item = row->AddBehaviour<CollectItem>();
        item->LightStatusSpr = LightStatusSpr;
        item->DarkStatusSpr = DarkStatusSpr;
        CollectShape(row, "ImgRow", {0, 0}, row->Size, "rbox:30", Palette::Card);
        item->ImgTheme = CollectShape(row, "ImgTheme", {-242, 0}, {124, 124}, "", Color::White());
        // Added after the picture and 6 units larger, so it lies over the picture's edge.
        CollectShape(row, "ImgThemeFrame", {-242, 0}, {130, 130}, "rbox:20:8", Palette::Card);
        item->TextTheme = Ui::Label(row, "TextTheme", "", {-160, 34}, 36, Palette::Ink);
        AlignLeft(item->TextTheme, 380.f);
        Node* range = Ui::Label(row, "TextLevel", "", {-160, -2}, 26, Palette::InkSoft, FontId::Regular);
        AlignLeft(range, 380.f);
        item->TextLevel = range;
        CollectShape(row, "BarBg", {-20, -44}, {280, 24}, "bar", Palette::BlankBar);
        Node* fill = CollectShape(row, "ImgLoadingFill", {-20, -44}, {272, 16}, "bar", Palette::Success);
        fill->Image->Fill = 0.f;
        item->ImgLoadingFill = fill;
        item->TextPercent = Ui::Label(row, "TextPercent", "0/0", {170, -44}, 28, Palette::InkSoft);
        item->ImgStatus = CollectShape(row, "ImgStatus", {250, 26}, {72, 72}, "star", item->DarkTint);
        // The holder is itself invisible; it groups the two shapes so that one SetActive shows or
        // hides the whole lock.
        Node* lock = CollectShape(row, "ImgLock", {250, 20}, {60, 70}, "", Color::Clear());
        CollectShape(lock, "Shackle", {0, 14}, {40, 46}, "ring:7", Palette::InkSoft);
        CollectShape(lock, "Body", {0, -12}, {56, 42}, "rbox:10", Palette::InkSoft);
        item->ImgLock = lock;
        row->Button.emplace();
        row->Button->OnClick = [item] { item->OnClickBtOpenTheme(); };
        item->BtOpen = row;
        ButtonEffect::Attach(row);
        // Has to follow the OnClick assignment, because it wraps the handler set by then to drop a
        // click that became a drag.
        Ui::RelayDrag(row, ThemeList->GetNode());
        item->InitItem(id);
        ThemeItemList.push_back(item);
    }
    // Takes off the gap after the last row: three rows give 3 * 172 - 16 = 500. The max keeps an
    // empty list at 0 instead of -16.
    ThemeList->SetContentHeight(std::max(0.f, y - kGap));
}

void CollectDialog::ShowLevelPart(int nThemeId) {
    DataManager* dm = DataManager::instance;
    // Leaves before anything changes, so the part on screen and ShownTheme() stay as they were.
    if (!dm || !SentenceList) return;
    m_nTheme = nThemeId;
    if (ThemePart) ThemePart->SetActive(false);
    if (LevelPart) LevelPart->SetActive(true);
    if (TextTheme) TextTheme->SetText(ThemeNameOf(nThemeId));
    const int f = dm->GetThemeFinishedLevel(nThemeId);
    const int nTotal = dm->GetThemeLevelCount(nThemeId);
    if (TextLevel) TextLevel->SetText(Ui::Localized(TextId::CollectionLevels, "Levels") + " 1-" + std::to_string(nTotal));
    if (TextPercent) TextPercent->SetText(CollectRatio(f, nTotal));
    if (ImgLoadingFill && ImgLoadingFill->Image) ImgLoadingFill->Image->Fill = Fraction(f, nTotal);
    if (ImgStatus && ImgStatus->Image) {
        ImgStatus->Image->Picture = f >= nTotal ? LightStatusSpr : DarkStatusSpr;
        ImgStatus->Image->Tint = f >= nTotal ? Palette::Gold : Color::Hex(0x94A3B8);
    }
    const LevelItem* first = dm->GetLevelData(nThemeId, 1);
    // Rows are shared by all themes. After a theme with 5 sentences, one with 2 reuses the first
    // two rows, and the other three must stay hidden.
    for (SentenceItem* row : SentenceItemList) row->GetNode()->SetActive(false);
    float y = 0.f;
    // Capped by the theme's level count, and 0 when its first level has no data, so first is not
    // null whenever the loop below runs.
    const int nShown = first ? std::min(f, nTotal) : 0;
    for (int i = 0; i < nShown; ++i) {
        SentenceItem* row = nullptr;
        if (i < static_cast<int>(SentenceItemList.size())) {
            row = SentenceItemList[i];
        } else {
            Node* n = SentenceList->Content->AddChild("SentenceItem");
            n->Size = {kRowWidth, 120};
            row = n->AddBehaviour<SentenceItem>();
            row->Bg = CollectShape(n, "ImgRow", {0, 0}, n->Size, "rbox:26", Palette::Card);
            row->TextLevel = Ui::Label(n, "TextLevel", "", {-296, 0}, 26, Palette::Warning);
            AlignLeft(row->TextLevel, 300.f);
            row->TextSentence = Ui::Label(n, "TextSentence", "", {0, 0}, 32, Palette::Ink, FontId::Serif);
            // Set once, when the row is made, and before InitItem measures the text.
            row->TextSentence->Text->WrapWidth = kSentenceWrap;
            SentenceItemList.push_back(row);
        }
        row->GetNode()->SetActive(true);
        // Counts level numbers on from the theme's first: with first->level 21 and 3 finished, the
        // rows show 21, 22 and 23. This relies on a theme's levels being numbered in a row and
        // finished in order.
        row->InitItem(first->level + i);
        // Only after InitItem is the row's height known, so it is placed here; heights differ from
        // row to row, hence the running y.
        row->GetNode()->Position = {0.f, -y - row->Height() / 2.f};
        y += row->Height() + kGap;
    }
    if (EmptyTip) EmptyTip->SetActive(nShown == 0);
    SentenceList->SetContentHeight(std::max(0.f, y - kGap));
    SentenceList->ScrollToTop();
}

void CollectDialog::OnClickBtReturn() {
    // Going back to the themes also scrolls their list to the top again, as ShowThemePart does
    // each time.
    if (IsLevelPartShown()) ShowThemePart();
    else Hide();
}

// ---- Building ---------------------------------------------------------------------

CollectDialog* BuildCollectDialog(Node* parent, int nLayer) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("CollectDialog", parent);
    root->OverrideSorting = true;
    root->SortingOrder = nLayer;
    root->Group.emplace();
    auto* dlg = root->AddBehaviour<CollectDialog>();
    dlg->PanelImage = root;
    // Half as large again as the canvas each way, so the paper still covers a screen whose shape
    // shows more than the canvas.
    const Vec2 full{kCanvasWidth * 1.5f, kCanvasHeight * 1.5f};
    Node* back = CollectShape(root, "ImgBack", {0, 0}, full, "", Palette::Paper);
    // Takes the presses that meet no control, so they do not reach the screen behind the
    // collection.
    back->RaycastTarget = true;

    // What lies outside a list's window is covered by these, drawn above the lists.
    auto mask = [&](Node* part, const std::string& sName, float fTop, float fBottom) {
        const float h = fTop - fBottom;
        Node* m = CollectShape(part, sName, {0, (fTop + fBottom) / 2.f}, {full.x, h}, "", Palette::Paper);
        // A row scrolled under a mask is hidden but still there; the mask takes the press in its
        // place.
        m->RaycastTarget = true;
        return m;
    };

    // Theme part.
    Node* themePart = root->AddChild("ThemePart");
    dlg->ThemePart = themePart;
    dlg->ThemeList = BuildScrollList(themePart, "ThemeList", {0, (kListTop + kListBottom) / 2.f},
                                     {kRowWidth, kListTop - kListBottom});
    Node* themeTop = mask(themePart, "ThemeHeader", full.y / 2.f, kListTop);
    // The position counts from the header's centre: down by half its height, then up 2, so the
    // 4-unit rule rests on the list's top edge at 466.
    CollectShape(themeTop, "Rule", {0, -(full.y / 2.f - kListTop) / 2.f + 2.f}, {640, 4}, "bar", Color::Hex(0xE7D8B1));
    mask(themePart, "ThemeFooter", kListBottom, -full.y / 2.f);

    // Level part: a summary of the theme over its quotations.
    Node* levelPart = root->AddChild("LevelPart");
    dlg->LevelPart = levelPart;
    dlg->SentenceList = BuildScrollList(levelPart, "SentenceList", {0, (kLevelListTop + kListBottom) / 2.f},
                                        {kRowWidth, kLevelListTop - kListBottom});
    dlg->EmptyTip = Ui::Label(levelPart, "EmptyTip",
                              Ui::Localized(TextId::CollectionEmpty, "Finish a level of this theme to collect its quotation."),
                              {0, 120}, 32, Palette::InkSoft, FontId::Regular);
    ReadingText::Attach(dlg->EmptyTip, {520, 200});
    Node* levelTop = mask(levelPart, "LevelHeader", full.y / 2.f, kLevelListTop);
    mask(levelPart, "LevelFooter", kListBottom, -full.y / 2.f);
    // Subtracts the header's own centre, so the summary ends up at y = 370 in the level part
    // whatever the canvas height. It spans 311 to 429, just above the list's top at 300.
    const float fSummaryY = 370.f - (full.y / 2.f + kLevelListTop) / 2.f;
    Node* summary = Ui::Panel(levelTop, "Summary", {0, fSummaryY}, {kRowWidth, 118}, Palette::Night, 30);
    dlg->TextTheme = Ui::Label(summary, "TextTheme", "", {-296, 26}, 38, Palette::OnDark);
    AlignLeft(dlg->TextTheme, 400.f);
    dlg->TextLevel = Ui::Label(summary, "TextLevel", "", {164, 26}, 26, Palette::OnDark, FontId::Regular);
    CollectShape(summary, "BarBg", {-60, -28}, {420, 24}, "bar", Color::Hex(0x334155));
    Node* fill = CollectShape(summary, "ImgLoadingFill", {-60, -28}, {412, 16}, "bar", Palette::Success);
    fill->Image->Fill = 0.f;
    dlg->ImgLoadingFill = fill;
    dlg->TextPercent = Ui::Label(summary, "TextPercent", "0/0", {200, -28}, 28, Palette::GoldText);
    dlg->ImgStatus = CollectShape(summary, "ImgStatus", {280, 0}, {64, 64}, "star", Palette::Gold);

    // The title bar above both parts.
    Node* bar = root->AddChild("TitleBar");
    bar->Position = {0, 560};
    // DialogBase::OnEscape looks for the name "BtReturn", so Escape takes the same two steps as
    // this button; renaming it would break that.
    Node* btReturn = Ui::IconButton(bar, "BtReturn", {-300, 0}, 88, Palette::Primary, "\u2190",
                                    [dlg] { dlg->OnClickBtReturn(); });
    ButtonEffect::Attach(btReturn);
    Ui::Label(bar, "Multi_Title", Ui::Localized(TextId::Collection, "Collection"), {0, 0}, 48, Palette::Ink);

    levelPart->SetActive(false);
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
