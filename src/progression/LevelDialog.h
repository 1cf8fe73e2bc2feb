#pragma once
// The level browser of the home screen: the levels of one theme as numbered buttons,
// twenty to a page, on pages swiped sideways with page dots. A level is open when every
// earlier level of its theme is finished; pressing it plays it. A plain panel, shown
// and hidden at once; pages are made when first needed and reused for later themes.
#include <functional>
#include <string>
#include <vector>

#include "content/Level.h"
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"
#include "ui/Palette.h"

namespace ink {

class LevelSlider;

class BtLevel : public Behaviour {
public:
    Node* Bt = nullptr;
    Node* Level = nullptr;      // the badge with the number
    Node* TextLevel = nullptr;
    Node* ImgLevel = nullptr;
    Node* ImgLock = nullptr;
    std::string NormalSpr = "gradv-rbox:34:4F46E5:3730A3";
    std::string HighestSpr = "gradv-rbox:34:C2410C:7C2D12";
    Color Blue = Color::Hex(0x1E3A8A);
    Color Yellow = Color::Hex(0xFDE047);

    const LevelItem* m_levelItem = nullptr;
    int m_nThemeId = 0, m_nPageId = 0, m_nLevelId = 0;
    int m_nThemeLevel = 0;
    int m_nLevel = 0;

    void Init(int nThemeId, int nPageId, int nLevelId);
    void OnClickBtLevel();
    bool IsOpen() const { return m_bOpen; }
    bool IsHighest() const { return m_bHighest; }

private:
    bool m_bOpen = false;
    bool m_bHighest = false;
};

class Page : public Behaviour {
public:
    static constexpr int kLevels = 20;
    std::vector<BtLevel*> LevelList;
    int m_nPageId = 0;
    int m_nThemeId = 0;

    void Init(int nPageId, int nThemeId);
};

class LevelDialog : public Behaviour {
public:
    static constexpr float kPageSpacing = 640.f;

    Node* TextTitle = nullptr;
    std::function<Page*(Node* parent)> PageTemplate;
    Node* Container = nullptr;
    LevelSlider* m_levelSlider = nullptr;
    std::vector<Node*> DotList;
    Node* ChoosenDot = nullptr;
    Node* DotContainer = nullptr;
    int m_nTheme = 0;
    std::vector<Page*> PageList;

    void Show(int nTheme);
    void FillPages();
    void SetPageDot(int nPageId);
    void OnClickBtReturn();
    void Hide() { GetNode()->SetActive(false); }
    bool IsShown() const { return GetNode()->ActiveInHierarchy(); }
    /// Pages the current theme fills.
    int PageCount() const { return m_nPageCount; }

private:
    int m_nPageCount = 0;
};

// The swipe surface over the pages; the page container follows the finger at half its
// travel and settles on a page when it is lifted.
class LevelSlider : public Behaviour {
public:
    static constexpr float kThreshold = 100.f;
    static constexpr float kFollow = 0.5f;
    static constexpr float kSlideTime = 0.5f;

    Node* Container = nullptr;
    float m_fPointStartX = 0.f;
    bool m_bSliding = false;
    int m_nPageCount = 1;
    int m_nPageId = 0;

    // Pointer x in canvas units.
    void OnPress(float fX);
    void OnDrag(float fX);
    void OnRelease(float fX);

private:
    bool m_bPressed = false;  // this press began outside a slide
    TweenHandle m_tweenSlide;
};

LevelDialog* BuildLevelDialog(Node* parent);

}  // namespace ink
