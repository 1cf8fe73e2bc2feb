#pragma once
// The theme browser of the home screen: every theme as a card on a carousel that wraps
// around (theme 1 in the centre, the next ids to its right, the highest ids and the
// coming-soon slot to its left), paged by dragging or with the arrows. A plain panel,
// shown and hidden at once.
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class GuideSlider;
class ThemeItem;

class ThemeDialog : public Behaviour {
public:
    static constexpr float kSpacing = 640.f;  // between two card slots
    static constexpr float kSlideTime = 0.5f;

    // Scene references.
    Node* ThemeName = nullptr;      // the centred card's name
    Node* ItemContainer = nullptr;  // parent of the cards
    GuideSlider* m_guideSlider = nullptr;
    Node* BtClose = nullptr;
    Node* BtPre = nullptr;
    Node* BtNext = nullptr;
    Node* Multi_Title = nullptr;
    Node* TextGold = nullptr;  // the player's coins, for the prices on the cards
    // The card template: makes one card under the given parent.
    std::function<ThemeItem*(Node* parent)> ItemTemplate;

    std::vector<ThemeItem*> ThemeItemList;  // carousel order, left to right
    std::vector<TweenHandle> TweenList;     // one slide slot per list position

    void Show(bool bFinished = false);
    void Hide();
    bool IsShown() const;
    void OnClickBtClose();
    void OnClickBtNext();
    void OnClickBtPre(bool bMove = true);
    void ShowGuide();
    void FillItemContainer();
    void DragThemes(float fDisX);
    void CancleDrag();
    void SetButtonsEnable(bool bEnable);
    void RefreshGold();

    /// The card in the centre slot, or nullptr before the carousel is filled.
    ThemeItem* CentreItem() const;
    /// The local x of list position i among n cards.
    static float SlotX(int i, int n) { return static_cast<float>(i - n / 2) * kSpacing; }

private:
    void SlideTo(int i);
    void StopSlides();
    void SetTitle(int i);
};

// The invisible drag surface over the carousel. After a drag ends it ignores the
// pointer for the length of a slide.
class ThemeSlider : public Behaviour {
public:
    static constexpr float kThreshold = 100.f;  // canvas units the finger must travel
    static constexpr float kLockTime = 0.5f;

    ThemeDialog* m_dialogTheme = nullptr;
    GuideSlider* m_guideSlider = nullptr;
    float m_fPointStartX = 0.f;
    bool m_bSliding = false;

    // Pointer x in canvas units. A press becomes a drag once it wanders past the tap
    // slop; a tap on a card is never a drag.
    void OnPress(float fX);
    void OnMove(float fX);
    void OnRelease(float fX);
    void OnBeginDrag(float fX);
    void OnDrag(float fX);
    void OnEndDrag(float fX);

private:
    bool m_bDragging = false;  // this drag began outside the lock
    bool m_bBegun = false;     // this press has become a drag
    float m_fPressX = 0.f;
};

/// Builds the hidden browser (backdrop, titles, carousel, arrows, tutorial) under parent.
ThemeDialog* BuildThemeDialog(Node* parent);

}  // namespace ink
