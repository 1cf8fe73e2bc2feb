/*
 * Runs a carousel of theme cards that wraps by rotating a list: a card's place in ThemeItemList
 * decides its x, and the card at index n / 2 sits at x 0 and gives the title. The cards are made
 * once and then stay, in whatever order paging has left them. The arrows and the drag surface end
 * in the same two paging methods, which stop running slides, move one card from one end of the
 * list to the other and shift the rest by a slot. The drag surface locks itself for a moment after
 * a drag; the arrows do not look at that lock.
 */
#include "progression/ThemeDialog.h"

#include <cmath>
#include <string>

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "progression/GuideSlider.h"
#include "progression/ThemeItem.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/DragRelay.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
constexpr int kThemePanelLayer = 60;  // over the home screen, under the reward dialogs
constexpr float kCarouselY = -64.f;

}  // namespace

// ---- The panel --------------------------------------------------------------------

void ThemeDialog::Show(bool bFinished) {
    // Keys stay inside while it is on top; Escape presses BtClose.
    Ui::KeyScope(GetNode(), {"BtClose"});
    SdkManager::instance().LogEvent("theme:open");
    GetNode()->SetActive(true);
    RefreshGold();
    FillItemContainer();
    // Must follow the fill, as paging does nothing with fewer than two cards. On a fresh carousel
    // of 5 the order 4 5 1 2 3 becomes 3 4 5 1 2, so card 5, the highest id, is centred; false
    // puts the cards in place without a slide.
    if (bFinished) OnClickBtPre(false);
    ShowGuide();
}

void ThemeDialog::Hide() { GetNode()->SetActive(false); }

bool ThemeDialog::IsShown() const { return GetNode()->ActiveInHierarchy(); }

void ThemeDialog::OnClickBtClose() {
    SdkManager::instance().LogEvent("theme:close");
    Hide();
}

// Called from Show, so the guide comes back at every opening until DataManager reports it
// finished.
void ThemeDialog::ShowGuide() {
    DataManager* dm = DataManager::instance;
    if (!dm || !m_guideSlider || dm->IsGuideFinished(GuideSlider::kGuide)) return;
    m_guideSlider->Show();
}

void ThemeDialog::RefreshGold() {
    if (TextGold && DataManager::instance)
        TextGold->SetText(std::to_string(DataManager::instance->GetCurrencyCount(Currency::Gold)));
}

void ThemeDialog::FillItemContainer() {
    // A filled list is left alone, so a later Show keeps the cards and their paged order. Without
    // a DataManager the list stays empty and the next Show tries again.
    if (!ThemeItemList.empty() || !ItemTemplate || !ItemContainer) return;
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    const int n = dm->GetThemeCount();
    const int a = n / 2;
    for (int i = 0; i < n; ++i) {
        ThemeItem* item = ItemTemplate(ItemContainer);
        ThemeItemList.push_back(item);
        TweenList.emplace_back();
        item->GetNode()->Position = {SlotX(i, n), 0.f};
        // The centre gets id 1, ids rise to the right and then go on from the left end. For n = 5,
        // a is 2 and the ids run 4 5 1 2 3; for n = 4 they run 3 4 1 2. Without the n % 2 term, 5
        // cards would show id 3 twice and id 5 not at all.
        const int nId = i >= a ? i - a + 1 : i + a + (n % 2) + 1;
        item->Init({{"ThemeId", std::to_string(nId)}, {"Lock", dm->IsThemeLock(nId) ? "True" : "False"}});
        // Has to wait for Init, as the title is read from the card itself.
        if (i == a) SetTitle(i);
    }
}

ThemeItem* ThemeDialog::CentreItem() const {
    const int n = static_cast<int>(ThemeItemList.size());
    return n ? ThemeItemList[n / 2] : nullptr;
}

// An index outside the list is ignored. The ribbon is the label's parent; the test against
// GetNode() keeps a nameless card from hiding the whole panel if the label sits straight on it.
void ThemeDialog::SetTitle(int i) {
    if (!ThemeName || i < 0 || i >= static_cast<int>(ThemeItemList.size())) return;
    const std::string sName = ThemeItemList[i]->GetThemeName();
    ThemeName->SetText(sName);
    // The coming-soon slot has no name: no empty ribbon either.
    if (Node* ribbon = ThemeName->Parent(); ribbon && ribbon != GetNode()) ribbon->SetActive(!sName.empty());
}

void ThemeDialog::StopSlides() {
    // Every card's slide stops before any starts, so a page during a page never leaves
    // an old slide pulling a card away from its new slot.
    for (TweenHandle& h : TweenList) h.Kill();
}

// TweenList goes by position, not by card: after a rotation, entry i receives the tween of a
// different card. Callers therefore run StopSlides first, while the old handles can still be
// reached.
void ThemeDialog::SlideTo(int i) {
    const int n = static_cast<int>(ThemeItemList.size());
    TweenList[i] = Tw::LocalMoveX(ThemeItemList[i]->GetNode(), SlotX(i, n), kSlideTime);
}

void ThemeDialog::OnClickBtNext() {
    const int n = static_cast<int>(ThemeItemList.size());
    if (n < 2) return;
    StopSlides();
    // With 5 cards, 4 5 1 2 3 becomes 5 1 2 3 4. The cards now at 0 to n - 2 slide one slot left,
    // while the one taken from the front jumps straight to x 1280, as a slide would carry it
    // across all the others.
    ThemeItem* moved = ThemeItemList.front();
    ThemeItemList.erase(ThemeItemList.begin());
    ThemeItemList.push_back(moved);
    for (int i = 0; i <= n - 2; ++i) {
        SlideTo(i);
        if (i == n / 2) SetTitle(i);
    }
    moved->GetNode()->Position.x = SlotX(n - 1, n);
    // With two cards the centre is index 1, the last one, which the loop does not reach, so its
    // title is set here.
    if (n / 2 == n - 1) SetTitle(n - 1);
}

// Mirrors OnClickBtNext: the last card goes to the front and jumps to slot 0, and the rest move
// one slot right, by a tween or at once depending on bMove.
void ThemeDialog::OnClickBtPre(bool bMove) {
    const int n = static_cast<int>(ThemeItemList.size());
    if (n < 2) return;
    StopSlides();
    ThemeItem* moved = ThemeItemList.back();
    ThemeItemList.pop_back();
    ThemeItemList.insert(ThemeItemList.begin(), moved);
    for (int i = 1; i <= n - 1; ++i) {
        if (bMove) SlideTo(i);
        else ThemeItemList[i]->GetNode()->Position.x = SlotX(i, n);
        if (i == n / 2) SetTitle(i);
    }
    moved->GetNode()->Position.x = SlotX(0, n);
    if (n / 2 == 0) SetTitle(0);
}

void ThemeDialog::DragThemes(float fDisX) {
    // The cards follow the finger; a slide still running would pull them away.
    StopSlides();
    // fDisX is the whole distance since the press, not the step since the last move, so each call
    // starts again from the slots and no error adds up. At -80 the centre card is at x -80 and its
    // right neighbour at 560.
    const int n = static_cast<int>(ThemeItemList.size());
    for (int i = 0; i < n; ++i) ThemeItemList[i]->GetNode()->Position.x = SlotX(i, n) + fDisX;
}

// The slides start from wherever the drag left the cards; list order and title have not changed,
// so only x needs restoring.
void ThemeDialog::CancleDrag() {
    StopSlides();
    for (int i = 0; i < static_cast<int>(ThemeItemList.size()); ++i) SlideTo(i);
}

// Enabling does not override a card's own state: one that is not available stays off.
void ThemeDialog::SetButtonsEnable(bool bEnable) {
    for (ThemeItem* item : ThemeItemList)
        if (Node* n = item->GetNode(); n->Button) n->Button->Interactable = bEnable && item->IsAvailable();
    for (Node* bt : {BtClose, BtPre, BtNext})
        if (bt && bt->Button) bt->Button->Interactable = bEnable;
}

// ---- The drag surface -------------------------------------------------------------

void ThemeSlider::OnPress(float fX) {
    m_bBegun = false;
    m_bDragging = false;
    m_fPressX = fX;
}

void ThemeSlider::OnMove(float fX) {
    // Once begun, a drag stays a drag even if the finger comes back within the slop. The first
    // OnDrag follows in the same call, so the cards catch up at once with the distance already
    // covered.
    if (!m_bBegun && std::abs(fX - m_fPressX) > Ui::kTapSlop) {
        m_bBegun = true;
        OnBeginDrag(m_fPressX);  // measured from where the finger went down
    }
    if (m_bBegun) OnDrag(fX);
}

void ThemeSlider::OnRelease(float fX) {
    if (!m_bBegun) return;
    m_bBegun = false;
    OnEndDrag(fX);
}

void ThemeSlider::OnBeginDrag(float fX) {
    m_bDragging = false;
    if (m_bSliding) return;
    m_bDragging = true;
    m_fPointStartX = fX;
    if (m_guideSlider && m_guideSlider->IsShown()) m_guideSlider->Hide();
}

void ThemeSlider::OnDrag(float fX) {
    if (m_bSliding || !m_bDragging || !m_dialogTheme) return;
    m_dialogTheme->DragThemes(fX - m_fPointStartX);
}

void ThemeSlider::OnEndDrag(float fX) {
    // A drag that began inside the lock is ignored to its end, even if the lock ran out.
    if (m_bSliding || !m_bDragging || !m_dialogTheme) return;
    m_bDragging = false;
    const float d = fX - m_fPointStartX;
    // Moving right brings in the card on the left. Pressed at 50 and lifted at 170, d is 120 and
    // the carousel pages back; at exactly 100 either way the cards return to their slots.
    if (d > kThreshold) m_dialogTheme->OnClickBtPre(true);
    else if (d < -kThreshold) m_dialogTheme->OnClickBtNext();
    else m_dialogTheme->CancleDrag();
    // The lock follows a cancelled drag too. Its 0.5 s equals kSlideTime, so a new drag is refused
    // while the slides started above are running.
    m_bSliding = true;
    auto unlock = [this] { m_bSliding = false; };
    if (DataManager::instance) DataManager::instance->CountTime(*this, kLockTime, unlock);
    else Invoke(kLockTime, unlock);
}

// ---- Building ---------------------------------------------------------------------

ThemeDialog* BuildThemeDialog(Node* parent) {
    Engine& e = Engine::Get();
    Node* root = e.CreateNode("ThemeDialog", parent);
    root->OverrideSorting = true;
    root->SortingOrder = kThemePanelLayer;
    auto* dlg = root->AddBehaviour<ThemeDialog>();

    Node* back = root->AddChild("ImgBack");
    back->Size = {kCanvasWidth * 1.5f, kCanvasHeight * 1.5f};
    back->SetImage("gradv:312E81:0F172A");
    back->RaycastTarget = true;  // the home screen below takes no presses
    for (int k = 0; k < 7; ++k) {
        Node* spark = back->AddChild("Spark" + std::to_string(k));
        const float s = 14.f + 6.f * (k % 3);
        // Scatters the sparks by arithmetic, so the pattern is the same on each build: k = 3 gives
        // x -10, y 470 - 180 - 360 = -70 and size 14.
        spark->Position = {-310.f + 100.f * k, 470.f - 60.f * ((k * 5) % 4) + (k % 2 ? -360.f : 0.f)};
        spark->Size = {s, s};
        spark->SetImage("star", Palette::Gold.WithAlpha(0.35f));
    }

    // Top: the panel title, the coins and the close button.
    dlg->Multi_Title = Ui::Label(root, "Multi_Title", Ui::Localized(TextId::ThemeBrowserTitle, "Choose a theme"), {0, 476}, 36,
                                 Palette::OnDark, FontId::Regular);
    Node* gold = Ui::Panel(root, "GoldBg", {-238, 570}, {200, 66}, Palette::Night, 33);
    Node* ring = gold->AddChild("GoldFrame");
    ring->Size = gold->Size;
    ring->SetImage("rbox:33:3", Palette::Gold);
    Node* coin = gold->AddChild("ImgGold");
    coin->Position = {-66, 0};
    coin->Size = {54, 54};
    coin->SetImage("coin");
    dlg->TextGold = Ui::Label(gold, "TextGold", "0", {20, 0}, 34, Palette::GoldText);
    dlg->BtClose = Ui::IconButton(root, "BtClose", {300, 570}, 88, Palette::Danger, "\u2715", [dlg] { dlg->OnClickBtClose(); });
    ButtonEffect::Attach(dlg->BtClose);

    Node* ribbon = Ui::Panel(root, "ThemeNameBg", {0, 392}, {440, 96}, Palette::Warning, 48);
    Node* edge = ribbon->AddChild("ThemeNameEdge");
    edge->Size = ribbon->Size;
    edge->SetImage("rbox:48:3", Palette::Gold);
    dlg->ThemeName = Ui::Label(ribbon, "ThemeName", "", {0, 0}, 50, Palette::OnDark);

    // The drag surface lies under the cards; the cards pass their drags on to it.
    Node* surface = root->AddChild("ThemeSlider");
    surface->Position = {0, kCarouselY};
    surface->Size = {kCanvasWidth * 1.5f, 800};
    surface->RaycastTarget = true;
    auto* slider = surface->AddBehaviour<ThemeSlider>();
    slider->m_dialogTheme = dlg;
    auto& drag = surface->Drag.emplace();
    // World x becomes canvas units here, the unit of the tap slop, kThreshold and SlotX.
    drag.OnBegin = [slider](Vec2 w) { slider->OnPress(w.x * kCanvasPerWorld); };
    drag.OnDrag = [slider](Vec2 w) { slider->OnMove(w.x * kCanvasPerWorld); };
    drag.OnEnd = [slider](Vec2 w) { slider->OnRelease(w.x * kCanvasPerWorld); };

    Node* container = root->AddChild("ItemContainer");
    container->Position = {0, kCarouselY};
    dlg->ItemContainer = container;
    // The template is stored and runs later, when the carousel is filled, so it keeps a reference
    // it can check instead of a bare pointer.
    NodeRef surfaceRef = surface->Ref();
    dlg->ItemTemplate = [surfaceRef](Node* p) {
        ThemeItem* item = BuildThemeItem(p);
        if (Node* s = surfaceRef.Get()) Ui::RelayDrag(item->GetNode(), s);
        return item;
    };

    dlg->BtPre = Ui::IconButton(root, "BtPre", {-312, kCarouselY + 60}, 88, Palette::Primary, "\u276E",
                                [dlg] { dlg->OnClickBtPre(true); });
    dlg->BtNext = Ui::IconButton(root, "BtNext", {312, kCarouselY + 60}, 88, Palette::Primary, "\u276F",
                                 [dlg] { dlg->OnClickBtNext(); });
    for (Node* bt : {dlg->BtPre, dlg->BtNext}) {
        Node* rim = bt->AddChild("Rim");
        rim->Size = bt->Size;
        rim->SetImage("ring:4", Palette::OnDark.WithAlpha(0.8f));
        ButtonEffect::Attach(bt);
    }

    dlg->m_guideSlider = BuildGuideSlider(root, dlg);
    // Both sides need the same guide: the dialog shows it and the first accepted drag hides it.
    slider->m_guideSlider = dlg->m_guideSlider;
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
