#pragma once
// The photo ceremony at the end of a theme, in the level scene: a viewfinder wobbles
// over the theme's picture, a flash goes off, the picture becomes a framed photo with a
// five-second countdown during which it may be shared, then the photo spins away into
// the themes button and the game goes on to the next level (or home, when the content
// is over). A plain panel: shown at once.
#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class ThemeFinishDialog : public Behaviour {
public:
    static constexpr float kStep = 0.5f;     // each move of the viewfinder
    static constexpr int kCountdown = 5;
    static constexpr const char* kSharePage = "201";

    Node* ImgBg = nullptr;
    Node* ImgShot = nullptr;
    Node* ImgKuang = nullptr;
    Node* ImgTheme = nullptr;
    Node* BtTheme = nullptr;
    Node* ImgLamp = nullptr;
    Node* BtShare = nullptr;
    Node* TextTime = nullptr;
    Node* TextTitle = nullptr;   // "Theme complete!" over the photo
    Node* TextName = nullptr;    // the theme's name on the photo
    Node* TextShareTip = nullptr;  // says so when a share did not go through
    TweenHandle m_seqShowPhoto;

    // Outside services; empty ones go through SdkManager.
    std::function<std::string(const std::string& sPageType)> GetShareLink;
    std::function<void(const std::string& sLink, std::function<void(int)> onShared)> ShareLink;

    void Show();
    void FlashLight();
    void ShowPhoto();
    void FlyToThemeShop();
    void NextLevel();
    void OnClickBtShare();
    void WhenShareEnd(int nValue);

    bool IsShown() const { return GetNode()->ActiveInHierarchy(); }
    /// The theme being celebrated.
    int Theme() const { return m_nTheme; }

private:
    TweenHandle m_seq;
    int m_nTheme = 0;
    bool m_bSharing = false;
    bool m_bLeaving = false;
};

ThemeFinishDialog* BuildThemeFinishDialog(Node* parent);

}  // namespace ink
