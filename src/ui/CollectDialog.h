#pragma once
// The collection, in the home screen and the level scene alike: first the themes with
// their progress, then, for an open theme, the whole quotation of every finished level.
// Shown and hidden at once. Rows are made as needed and reused while the scene lives.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "ui/DialogBase.h"
#include "ui/Palette.h"

namespace ink {

class ScrollList;

class CollectItem : public Behaviour {
public:
    Node* ImgStatus = nullptr;
    std::string LightStatusSpr = "star";
    std::string DarkStatusSpr = "star";
    Color LightTint = Palette::Gold;
    Color DarkTint = Color::Hex(0x94A3B8);
    Node* TextTheme = nullptr;
    Node* TextLevel = nullptr;
    Node* ImgLoadingFill = nullptr;
    Node* TextPercent = nullptr;
    Node* BtOpen = nullptr;
    Node* ImgTheme = nullptr;  // the theme's picture
    Node* ImgLock = nullptr;
    int ThemeId = 0;

    void InitItem(int nId);
    void OnClickBtOpenTheme();
};

class SentenceItem : public Behaviour {
public:
    static constexpr float kPadding = 61.f;  // the label line and the margins around the text

    Node* TextLevel = nullptr;
    Node* TextSentence = nullptr;
    Node* Bg = nullptr;  // the row's card, as tall as the row
    int LevelId = 0;

    void InitItem(int nLevel);
    float Height() const { return GetNode()->Size.y; }
};

class CollectDialog : public DialogBase {
public:
    static constexpr float kThemeRow = 156.f;
    static constexpr float kGap = 16.f;

    Node* ThemePart = nullptr;
    Node* LevelPart = nullptr;
    ScrollList* ThemeList = nullptr;     // the theme part's scrolled list
    ScrollList* SentenceList = nullptr;  // the level part's
    std::vector<CollectItem*> ThemeItemList;
    Node* TextTheme = nullptr;
    Node* TextLevel = nullptr;
    Node* TextPercent = nullptr;
    Node* ImgLoadingFill = nullptr;
    Node* ImgStatus = nullptr;
    Node* EmptyTip = nullptr;  // the level part with nothing collected yet
    std::string LightStatusSpr = "star";
    std::string DarkStatusSpr = "star";
    std::vector<SentenceItem*> SentenceItemList;

    void Show();
    void ShowThemePart();
    void FillThemeList();
    void ShowLevelPart(int nThemeId);
    void OnClickBtReturn();
    bool IsLevelPartShown() const { return LevelPart && LevelPart->ActiveSelf(); }
    int ShownTheme() const { return m_nTheme; }

private:
    int m_nTheme = 0;
};

/// Builds the hidden collection under parent, on the given drawing layer.
CollectDialog* BuildCollectDialog(Node* parent, int nLayer);

}  // namespace ink
