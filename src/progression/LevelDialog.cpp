/*
 * Shows the levels of one theme as swipeable pages of numbered buttons, and starts the Play scene
 * on the level that is tapped. Show fills the pages through FillPages, then moves the container to
 * the page with the player's furthest level and hands the page count and page number to the
 * slider. From then on the slider owns the current page: it drags the container, settles it on a
 * page and tells the dialog which dot to mark. Pages are built on first need and kept for the next
 * theme, so each Init has to reset whatever an earlier theme left on the buttons.
 */
#include "progression/LevelDialog.h"

#include <algorithm>

#include "content/TextIds.h"
#include "frontend/LoadingManager.h"
#include "platform/Engine.h"
#include "play/PlayScene.h"
#include "progression/ThemeDialog.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/DragRelay.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
constexpr int kLevelPanelLayer = 60;
// Shared by the sheet, the swipe surface and the page container, so the three stay aligned.
constexpr float kPagesY = -10.f;
// Distance between button centres: with buttons 118 wide, 140 leaves gaps of 22 across and 150
// leaves 32 down.
constexpr float kColumn = 140.f;
constexpr float kRow = 150.f;
constexpr float kButton = 118.f;
constexpr int kMaxDots = 8;

}  // namespace

// ---- A level button ---------------------------------------------------------------

void BtLevel::Init(int nThemeId, int nPageId, int nLevelId) {
    // Turns a place on a page into a level of the theme. nPageId and nLevelId count from 0 and
    // m_nThemeLevel from 1, so the first button of the first page is level 1. m_nLevel is the
    // number stored in the level's data, and stays 0 when there is no such level.
    DataManager* dm = DataManager::instance;
    m_nThemeId = nThemeId;
    m_nPageId = nPageId;
    m_nLevelId = nLevelId;
    m_nThemeLevel = nLevelId + nPageId * Page::kLevels + 1;
    m_levelItem = dm ? dm->GetLevelData(nThemeId, m_nThemeLevel) : nullptr;
    m_nLevel = m_levelItem ? m_levelItem->level : 0;
    GetNode()->Tag = "level:" + std::to_string(m_nLevel);
    if (TextLevel) TextLevel->SetText(std::to_string(m_nThemeLevel));
    // The levels already finished are open, and one more: with 4 finished, levels 1 to 5 can be
    // played and 6 shows the lock.
    m_bOpen = m_levelItem && dm && dm->GetThemeFinishedLevel(nThemeId) + 1 >= m_nThemeLevel;
    if (Bt && Bt->Button) Bt->Button->Interactable = m_bOpen;
    if (Level) Level->SetActive(m_bOpen);
    // The number hangs from the button's root and not from the badge, so it has to be switched
    // separately.
    if (TextLevel) TextLevel->SetActive(m_bOpen);
    if (ImgLock) ImgLock->SetActive(!m_bOpen);
    m_bHighest = dm && m_nLevel == dm->HighestLevel();
    if (ImgLevel && ImgLevel->Image) ImgLevel->Image->Picture = m_bHighest ? HighestSpr : NormalSpr;
    const Color outline = m_bHighest ? Yellow : Blue;
    if (TextLevel && TextLevel->Text) TextLevel->Text->Outline = outline;
    if (Level) {
        if (Node* ring = Level->Child("LevelOutline"); ring && ring->Image) ring->Image->Tint = outline;
    }
}

void BtLevel::OnClickBtLevel() {
    DataManager* dm = DataManager::instance;
    if (!dm || !m_bOpen || !m_levelItem) return;
    Engine& e = Engine::Get();
    if (!e.PendingScene().empty()) return;  // a second tap in the same frame
    // LoadScene is given only a scene name, so the chosen level travels through DataManager and
    // must be set first.
    dm->SetCurrentLevel(m_nLevel);
    e.LoadScene(kPlaySceneName);
}

// ---- A page -----------------------------------------------------------------------

void Page::Init(int nPageId, int nThemeId) {
    // Without a DataManager the count is 0 and the whole page stays empty. Buttons past the
    // theme's last level are hidden without Init, so they keep the values of their previous use.
    m_nPageId = nPageId;
    m_nThemeId = nThemeId;
    const int nCount = DataManager::instance ? DataManager::instance->GetThemeLevelCount(nThemeId) : 0;
    for (int i = 0; i < static_cast<int>(LevelList.size()); ++i) {
        BtLevel* bt = LevelList[i];
        const bool bShow = i + nPageId * kLevels < nCount;
        bt->GetNode()->SetActive(bShow);
        if (bShow) bt->Init(nThemeId, nPageId, i);
    }
}

// ---- The panel --------------------------------------------------------------------

void LevelDialog::Show(int nTheme) {
    // Keys stay inside while it is on top; Escape presses BtReturn.
    Ui::KeyScope(GetNode(), {"BtReturn"});
    m_nTheme = nTheme;
    GetNode()->SetActive(true);
    DataManager* dm = DataManager::instance;
    std::string sName;
    // The title uses the English name when no country is set, and is empty when the theme is not
    // found.
    if (dm)
        if (const Theme* t = dm->GetThemeItem(nTheme))
            sName = t->ThemeName(dm->CurrentCountry() ? dm->CurrentCountry()->CountryType : CountryType::English);
    if (TextTitle) TextTitle->SetText(sName);
    FillPages();
    // The page that holds the player's furthest level, when it is in this theme.
    int nPage = 0;
    // This must follow FillPages, which sets m_nPageCount for the clamp. The section counts from
    // 1, hence the minus 1: the last level of a full page still belongs to that page.
    if (dm)
        if (const LevelItem* item = dm->GetLevelData(dm->HighestLevel()); item && item->chapter == nTheme)
            nPage = std::clamp((item->section - 1) / Page::kLevels, 0, std::max(0, m_nPageCount - 1));
    // Page k stands at k * kPageSpacing, so moving the container left by the same amount brings it
    // to the middle, here without an animation.
    if (Container) Container->Position.x = -nPage * kPageSpacing;
    // The slider works on its own copy of the page state. Clearing m_bSliding matters because
    // presses are ignored while it is set.
    if (m_levelSlider) {
        m_levelSlider->m_nPageCount = m_nPageCount;
        m_levelSlider->m_nPageId = nPage;
        m_levelSlider->m_bSliding = false;
    }
    // FillPages has just put the marker on the first dot; this moves it to the page really shown.
    if (m_nPageCount > 1) SetPageDot(nPage);
}

void LevelDialog::FillPages() {
    DataManager* dm = DataManager::instance;
    const int nCount = dm ? dm->GetThemeLevelCount(m_nTheme) : 0;
    // Division rounded up, so a single level over a full page adds a page. A theme without levels
    // gives p = 0, while m_nPageCount is kept at 1 or more.
    const int p = (nCount + Page::kLevels - 1) / Page::kLevels;
    m_nPageCount = std::max(p, 1);
    for (int k = 0; k < p; ++k) {
        Page* page = nullptr;
        if (k < static_cast<int>(PageList.size())) {
            page = PageList[k];
        } else {
            if (!PageTemplate || !Container) break;
            page = PageTemplate(Container);
            PageList.push_back(page);
        }
        page->GetNode()->SetActive(true);
        page->GetNode()->Position = {k * kPageSpacing, 0.f};
        page->Init(k, m_nTheme);
    }
    // A theme with fewer pages than an earlier one leaves spare pages, which are hidden and kept.
    for (int k = p; k < static_cast<int>(PageList.size()); ++k) PageList[k]->GetNode()->SetActive(false);
    if (!DotContainer) return;
    if (p <= 1) {
        DotContainer->SetActive(false);
        return;
    }
    DotContainer->SetActive(true);
    // The dots stay centred whatever their number.
    const float fStep = 44.f;
    for (int i = 0; i < static_cast<int>(DotList.size()); ++i) {
        DotList[i]->SetActive(i < p);
        // With 3 pages the dots stand at -44, 0 and 44.
        DotList[i]->Position = {(i - (p - 1) / 2.f) * fStep, 0.f};
    }
    SetPageDot(0);
}

// Moves the marker by making it a child of the page's dot, so position 0 centres it there. A page
// number without a dot leaves the marker where it was.
void LevelDialog::SetPageDot(int nPageId) {
    if (!ChoosenDot || nPageId < 0 || nPageId >= static_cast<int>(DotList.size())) return;
    ChoosenDot->SetParent(DotList[nPageId]);
    ChoosenDot->Position = {0, 0};
}

void LevelDialog::OnClickBtReturn() {
    for (Page* page : PageList) page->GetNode()->SetActive(false);
    Hide();
    // The theme browser is reached through LoadingManager; without one the panel just closes.
    if (LoadingManager* home = LoadingManager::instance; home && home->m_dialogTheme) home->m_dialogTheme->Show(false);
}

// ---- The swipe surface ------------------------------------------------------------

void LevelSlider::OnPress(float fX) {
    // Cleared before the checks, so a press refused during a slide cannot leave an older press
    // active for OnDrag and OnRelease.
    m_bPressed = false;
    if (m_nPageCount <= 1 || m_bSliding) return;
    m_bPressed = true;
    m_fPointStartX = fX;
}

void LevelSlider::OnDrag(float fX) {
    if (m_nPageCount <= 1 || m_bSliding || !m_bPressed || !Container) return;
    // Measured from the press point and the current page's resting place, not added up from drag
    // to drag, so errors cannot build up.
    Container->Position.x = (fX - m_fPointStartX) * kFollow - m_nPageId * LevelDialog::kPageSpacing;
}

void LevelSlider::OnRelease(float fX) {
    if (m_nPageCount <= 1 || m_bSliding || !m_bPressed || !Container) return;
    m_bPressed = false;
    const float d = fX - m_fPointStartX;
    // Dragging right goes back a page and dragging left goes forward, one page at most per swipe.
    // The distance is the pointer's own, without kFollow. A short drag, or one past either end,
    // keeps the page and the slide below brings it back.
    if (d > kThreshold && m_nPageId > 0) --m_nPageId;
    else if (d < -kThreshold && m_nPageId + 1 < m_nPageCount) ++m_nPageId;
    m_bSliding = true;
    m_tweenSlide.Kill();
    m_tweenSlide = Tw::LocalMoveX(Container, -m_nPageId * LevelDialog::kPageSpacing, kSlideTime).OnComplete([this] {
        m_bSliding = false;
    });
    // The dot changes as the slide starts, not when it ends.
    if (LoadingManager* home = LoadingManager::instance; home && home->m_dialogLevel) home->m_dialogLevel->SetPageDot(m_nPageId);
}

// ---- Building ---------------------------------------------------------------------

namespace {
Node* LevelShape(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, const std::string& sPicture, Color tint) {
    Node* n = parent->AddChild(sName);
    n->Position = pos;
    n->Size = size;
    n->SetImage(sPicture, tint);
    return n;
}

BtLevel* BuildBtLevel(Node* parent, Vec2 pos, Node* surface) {
    Node* root = parent->AddChild("BtLevel");
    root->Position = pos;
    root->Size = {kButton, kButton};
    root->Button.emplace();
    auto* bt = root->AddBehaviour<BtLevel>();
    bt->Bt = root;
    root->Button->OnClick = [bt] { bt->OnClickBtLevel(); };
    LevelShape(root, "ImgShadow", {0, -8}, {kButton + 16, kButton + 16}, "shadow:14", Color::White());
    Node* badge = root->AddChild("Level");
    badge->Size = {kButton, kButton};
    bt->Level = badge;
    bt->ImgLevel = LevelShape(badge, "ImgLevel", {0, 0}, {kButton, kButton}, bt->NormalSpr, Color::White());
    // BtLevel::Init looks this ring up by its name to recolour it, so the two names must match.
    LevelShape(badge, "LevelOutline", {0, 0}, {kButton, kButton}, "rbox:34:5", bt->Blue);
    bt->TextLevel = Ui::Label(root, "TextLevel", "1", {0, 2}, 52, Palette::OnDark);
    Node* lock = LevelShape(root, "ImgLock", {0, 0}, {kButton, kButton}, "rbox:34", Color::Hex(0x334155));
    LevelShape(lock, "LockEdge", {0, 0}, {kButton, kButton}, "rbox:34:4", Color::Hex(0x64748B));
    LevelShape(lock, "Shackle", {0, 14}, {44, 50}, "ring:8", Color::Hex(0x94A3B8));
    LevelShape(lock, "Body", {0, -14}, {60, 46}, "rbox:10", Color::Hex(0x94A3B8));
    LevelShape(lock, "Keyhole", {0, -12}, {14, 14}, "circle", Color::Hex(0x334155));
    bt->ImgLock = lock;
    ButtonEffect::Attach(root);
    // Passes drags that begin on a button to the swipe surface, so the grid can be swiped from
    // anywhere.
    Ui::RelayDrag(root, surface);
    return bt;
}

Page* BuildPage(Node* parent, Node* surface) {
    Node* root = parent->AddChild("Page");
    root->Size = {600, 760};
    auto* page = root->AddBehaviour<Page>();
    for (int i = 0; i < Page::kLevels; ++i) {
        const int col = i % 4, row = i / 4;
        // Four columns centred on the page, at x = -210, -70, 70 and 210; rows go down from y =
        // 300, so the second is at 150.
        const Vec2 pos{(col - 1.5f) * kColumn, 300.f - row * kRow};
        page->LevelList.push_back(BuildBtLevel(root, pos, surface));
    }
    return page;
}
}  // namespace

LevelDialog* BuildLevelDialog(Node* parent) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("LevelDialog", parent);
    root->OverrideSorting = true;
    root->SortingOrder = kLevelPanelLayer;
    auto* dlg = root->AddBehaviour<LevelDialog>();

    Node* back = root->AddChild("ImgBack");
    back->Size = {kCanvasWidth * 1.5f, kCanvasHeight * 1.5f};
    back->SetImage("gradv:1E3A8A:0F172A");
    back->RaycastTarget = true;

    Node* btReturn = Ui::IconButton(root, "BtReturn", {-300, 560}, 88, Palette::Primary, "\u2190",
                                    [dlg] { dlg->OnClickBtReturn(); });
    ButtonEffect::Attach(btReturn);
    Ui::Label(root, "Multi_Title", Ui::Localized(TextId::LevelBrowserTitle, "Choose a level"), {30, 560}, 38, Palette::OnDark,
              FontId::Regular);
    Node* ribbon = Ui::Panel(root, "TitleBg", {0, 452}, {440, 96}, Palette::Warning, 48);
    Node* edge = ribbon->AddChild("TitleEdge");
    edge->Size = ribbon->Size;
    edge->SetImage("rbox:48:3", Palette::Gold);
    dlg->TextTitle = Ui::Label(ribbon, "TextTitle", "", {0, 0}, 50, Palette::OnDark);

    // A paper sheet behind the grid, as wide as one page.
    Node* sheet = Ui::Panel(root, "Sheet", {0, kPagesY}, {620, 800}, Palette::Card.WithAlpha(0.08f), 40);
    (void)sheet;

    Node* surface = root->AddChild("LevelSlider");
    surface->Position = {0, kPagesY};
    surface->Size = {kCanvasWidth * 1.5f, 820};
    surface->RaycastTarget = true;
    auto* slider = surface->AddBehaviour<LevelSlider>();
    auto& drag = surface->Drag.emplace();
    // The pointer arrives in world units; the slider's threshold and the container's position are
    // in canvas units.
    drag.OnBegin = [slider](Vec2 w) { slider->OnPress(w.x * kCanvasPerWorld); };
    drag.OnDrag = [slider](Vec2 w) { slider->OnDrag(w.x * kCanvasPerWorld); };
    drag.OnEnd = [slider](Vec2 w) { slider->OnRelease(w.x * kCanvasPerWorld); };
    dlg->m_levelSlider = slider;

    Node* container = root->AddChild("Container");
    container->Position = {0, kPagesY};
    dlg->Container = container;
    slider->Container = container;
    // The template outlives this function, so it holds a reference to the surface and resolves it
    // each time a page is built.
    NodeRef surfaceRef = surface->Ref();
    dlg->PageTemplate = [surfaceRef](Node* p) { return BuildPage(p, surfaceRef.Get()); };

    Node* dots = root->AddChild("DotContainer");
    dots->Position = {0, -470};
    dlg->DotContainer = dots;
    // The dots are all built here; FillPages only shows and places them.
    for (int i = 0; i < kMaxDots; ++i) {
        Node* dot = LevelShape(dots, "Dot" + std::to_string(i), {0, 0}, {24, 24}, "circle", Palette::OnDark.WithAlpha(0.4f));
        dlg->DotList.push_back(dot);
    }
    dlg->ChoosenDot = LevelShape(dlg->DotList[0], "ChoosenDot", {0, 0}, {32, 32}, "circle", Palette::Gold);
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
