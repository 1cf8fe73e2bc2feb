#pragma once
// One card of the theme browser: the theme's picture, name and progress; a locked
// theme shows its lock and price (coins, or videos watched of those required), a slot
// without a playable theme shows "coming soon". Pressing it opens the theme's levels,
// buys it or plays a video towards it.
#include <map>
#include <string>

#include "content/Theme.h"
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "ui/Palette.h"

namespace ink {

class ThemeItem : public Behaviour {
public:
    static constexpr const char* kPurchasePlace = "theme:purchase:icon";

    // Scene references.
    Node* ImgTheme = nullptr;
    Node* TextName = nullptr;     // its parent holds the name
    Node* TextPercent = nullptr;  // its parent holds the progress bar and count
    Node* ImgProgress = nullptr;  // the progress bar's fill
    Node* ImgClear = nullptr;     // progress badge
    Color GrayMat = Color::Hex(0x94A3B8);  // ImgClear until the theme is complete
    Color ClearColor = Palette::Gold;
    Node* ImgLock = nullptr;
    Node* TextCoin = nullptr;   // parent: the coin badge; grandparent: the price area
    Node* TextVideo = nullptr;  // parent: the video badge
    Node* ImgShadow = nullptr;
    Node* UnlockParticle = nullptr;
    Node* Multi_Coming = nullptr;

    bool m_bLock = false;
    const Theme* m_theme = nullptr;
    int ThemeId = 0;

    /// Reads "ThemeId" and "Lock" from their text forms.
    void Init(const std::map<std::string, std::string>& data);
    void OnClickBtTheme();
    void VideoEnd();
    void UnlockTheme();
    std::string GetThemeName() const;
    /// Whether the slot holds a playable theme.
    bool IsAvailable() const { return m_bAvailable; }
    /// Counts one watched video towards a theme without its card; true when it unlocked it.
    static bool CountVideo(int nThemeId, int nPrice);

private:
    Node* CoinBadge() const { return TextCoin ? TextCoin->Parent() : nullptr; }
    Node* VideoBadge() const { return TextVideo ? TextVideo->Parent() : nullptr; }
    Node* PriceArea() const;
    void SetClear(bool bComplete);
    void SetProgress(int nFinished, int nTotal);
    bool m_bAvailable = false;
};

/// Builds one card (hidden parts set by Init) under parent.
ThemeItem* BuildThemeItem(Node* parent);

}  // namespace ink
