#pragma once
// The level-complete dialog and both reward dialogs in a small stand-in "Play" scene,
// over the four-level test content (theme 1: levels 1-2, theme 2: levels 3-4; the
// interstitial threshold is level 3). WinLevel records the win as the sentence region
// does, and opens the dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameTestApp.h"
#include "frontend/RewardBuilder.h"
#include "frontend/RewardDialog.h"
#include "frontend/RewardVideoDialog.h"
#include "progression/CompletionBuilder.h"
#include "progression/WinDialog.h"
#include "ui/TipsDialog.h"

namespace ink::test {

// A stand-in ad service: records every request and plays the video or the advert as told.
struct FakeAds {
    enum class Video { Refuse, Complete, CompleteTwice };
    Video VideoOutcome = Video::Refuse;
    bool InterstitialShown = true;
    std::vector<std::string> VideoRequests;
    std::vector<std::string> InterstitialRequests;

    void Request(VideoType type, const std::function<void()>& over, const std::function<void()>& fail) {
        VideoRequests.push_back(VideoPlacement(type));
        (void)fail;
        if (VideoOutcome == Video::Refuse) return;
        over();
        if (VideoOutcome == Video::CompleteTwice) over();
    }
};

class WinApp : public GameTestApp {
public:
    explicit WinApp(std::filesystem::path assetsDir = INKLING_FIXTURES_DIR "/content/base")
        : GameTestApp(Options{.AssetsDir = std::move(assetsDir)}) {
        engine().RegisterScene("Play", [this](Engine& e) { BuildScene(e); });
        engine().RegisterScene("Loading", [](Engine& e) { e.CreateNode("Home"); });
    }

    WinDialog& Win() { return *m_pWin; }
    RewardDialog& Reward() { return *RewardDialog::instance; }
    RewardVideoDialog& Offer() { return *RewardVideoDialog::instance; }
    FakeAds Ads;
    std::function<std::string(const std::string&)> ShareLinkOf;
    std::vector<std::function<void(int)>> ShareCalls;
    int ThemeFinishShown = 0;
    bool WithThemeFinish = false;

    /// Plays the win of nLevel as the sentence region records it, with nExtra extra
    /// words on the board, and opens the dialog 0 s later.
    void WinLevel(int nLevel, bool bPassedBefore = false, int nExtra = 0) {
        DataManager& dm = data();
        dm.SetCurrentLevel(nLevel);
        if (bPassedBefore) dm.SetLevelPassed(nLevel);
        engine().LoadScene("Play");
        Frame();
        auto board = dm.CurrentBoard;
        ASSERT_TRUE(board && board->Level == nLevel);
        for (int k = 0; k < nExtra; ++k) board->ExtraWords.push_back("EXTRA" + std::to_string(k));
        const bool bPassed = dm.IsLevelPassed(nLevel);
        ASSERT_TRUE(dm.RecordWin(*board));
        Win().Show(bPassed);
    }

    /// Every step of the dialog has run: sentence typed, count and box done, both
    /// buttons clickable.
    void Settle() { Advance(12.f); }

    bool Clickable(const std::string& sName) {
        Node* n = Find(sName);
        return n && n->ActiveInHierarchy() && n->Button && n->Button->Interactable;
    }
    Node* Find(const std::string& sName) { return engine().FindNode(sName); }
    bool Shown(const std::string& sName) {
        Node* n = Find(sName);
        return n && n->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& sName) {
        Node* n = Find(sName);
        return n && n->Text ? n->Text->Content : "<no text>";
    }
    int Coins() { return data().GetCurrencyCount(Currency::Gold); }
    int Sounds(AudioEffect e) {
        const std::string& sClip = audioManager().EffectClip(e);
        int n = 0;
        for (const auto& p : audio().Played())
            if (p.Kind == AudioKind::Effect && p.Name == sClip) ++n;
        return n;
    }

private:
    void BuildScene(Engine& e) {
        Node* root = e.CreateNode("WinTestScene");
        data().CreateBoard();
        m_pWin = BuildWinDialog(root);
        RewardDialog* reward = BuildRewardDialog(root);
        (void)reward;
        BuildTipsDialog(root);  // says how a share went
        RewardVideoDialog* offer = BuildRewardVideoDialog(root);
        offer->RequestVideo = [this](VideoType t, std::function<void()> over, std::function<void()> fail) {
            Ads.Request(t, over, fail);
        };
        m_pWin->ShowInterstitial = [this](const std::string& sPlace) {
            Ads.InterstitialRequests.push_back(sPlace);
            return Ads.InterstitialShown;
        };
        m_pWin->GetShareLink = [this](const std::string& sPage) { return ShareLinkOf ? ShareLinkOf(sPage) : ""; };
        m_pWin->ShareLink = [this](const std::string&, std::function<void(int)> done) { ShareCalls.push_back(done); };
        if (WithThemeFinish) m_pWin->ShowThemeFinish = [this] { ++ThemeFinishShown; };
    }

    WinDialog* m_pWin = nullptr;
};

}  // namespace ink::test
