/*
 * Gives reward tests a running app whose two scenes each build both dialogs, so a test can also
 * switch scenes midway. A test picks Outcome, opens a dialog, taps its buttons by node name and
 * then reads labels, coins, requests and sounds. Tapping the watch button reaches the replaced
 * RequestVideo, which logs the placement and runs the completion as Outcome says. The dialogs are
 * looked up through their static instances at each call, so a reference kept across a scene load
 * must not be reused.
 */
#pragma once
// Both reward dialogs in stand-in "Loading" and "Play" scenes, with a stand-in ad
// service for the rewarded video.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameTestApp.h"
#include "frontend/RewardBuilder.h"
#include "frontend/RewardDialog.h"
#include "frontend/RewardVideoDialog.h"

namespace ink::test {

class RewardApp : public GameTestApp {
public:
    enum class Video { Refuse, Complete, CompleteTwice, Hold };

    // Read when a video is requested, not when the app is built, so it can be set at any point
    // before the tap.
    Video Outcome = Video::Refuse;
    std::vector<std::string> Requests;
    std::function<void()> Held;  // the completion of a video still playing (Hold)

    // Both scenes are registered before LoadScene because their builders run on loading. The
    // lambda copies s, a pointer to a string literal, so it stays valid after the loop ends.
    explicit RewardApp(const std::string& sScene = "Loading")
        : GameTestApp(Options{.AssetsDir = INKLING_FIXTURES_DIR "/content/base"}) {
        for (const char* s : {"Loading", "Play"})
            engine().RegisterScene(s, [this, s](Engine& e) {
                Node* root = e.CreateNode(std::string(s) + "Root");
                BuildRewardDialog(root);
                RewardVideoDialog* offer = BuildRewardVideoDialog(root);
                // Refuse calls neither callback: the request is logged and the offer hears nothing
                // more. The third parameter is unnamed because no outcome uses it.
                offer->RequestVideo = [this](VideoType t, std::function<void()> over, std::function<void()>) {
                    Requests.push_back(VideoPlacement(t));
                    if (Outcome == Video::Hold) Held = over;
                    if (Outcome == Video::Complete || Outcome == Video::CompleteTwice) over();
                    if (Outcome == Video::CompleteTwice) over();
                };
            });
        engine().LoadScene(sScene);
        Frame();
    }

    RewardDialog& Reward() { return *RewardDialog::instance; }
    RewardVideoDialog& Offer() { return *RewardVideoDialog::instance; }
    int Coins() { return data().GetCurrencyCount(Currency::Gold); }
    Node* Find(const std::string& sName) { return engine().FindNode(sName); }
    // A node of one dialog by name (both dialogs have a BtClose).
    Node* In(DialogBase& dlg, const std::string& sName) { return dlg.GetNode()->Find(sName); }
    // True means only that a tap was sent to an active node's position, not that anything reacted;
    // callers must check the effect themselves.
    bool ClickIn(DialogBase& dlg, const std::string& sName) {
        Node* n = In(dlg, sName);
        if (!n || !n->ActiveInHierarchy()) return false;
        Tap(n->CanvasPosition());
        return true;
    }
    std::string TextIn(DialogBase& dlg, const std::string& sName) {
        Node* n = In(dlg, sName);
        return n && n->Text ? n->Text->Content : "<no text>";
    }
    // Searched from ImgCoin because the hint and magic tiles have a TextReward of their own.
    std::string CoinTileText() {
        Node* n = Reward().ImgCoin->Find("TextReward");
        return n && n->Text ? n->Text->Content : "<no text>";
    }
    int Sounds(AudioEffect e) {
        const std::string& sClip = audioManager().EffectClip(e);
        int n = 0;
        for (const auto& p : audio().Played())
            if (p.Kind == AudioKind::Effect && p.Name == sClip) ++n;
        return n;
    }
};

}  // namespace ink::test
