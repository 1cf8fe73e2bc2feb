// The game played without dragging, from the start scene on: once with the keyboard
// alone (the focus ring, Enter, typed words), once with taps alone (letters tapped one
// by one, the tick, the dialogs' buttons). Each player reads the screen as a person
// does and only sends its kind of input.
#include <gtest/gtest.h>

#include "frontend/FrontTestApp.h"
#include "content/Utf8.h"
#include "play/LinkLineController.h"
#include "play/Pan.h"
#include "play/SelectLetter.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "state/DataManager.h"

namespace ink::test {
namespace {

GameTestApp::Options FromTheStart() {
    GameTestApp::Options o;
    o.CreatePersistent = false;
    return o;
}

std::string Lower(const std::string& s) {
    std::string out;
    for (char c : s) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

// What a player who does not drag waits for and presses: the home screen's play button,
// the proceed buttons of dialogs and lessons, and the blank a lesson asks for.
Node* NextButton(FrontTestApp& app) {
    Engine& e = app.engine();
    if (Node* bt = Autoplay::FindProceedButton(e)) return bt;
    if (e.ActiveScene() == kHomeSceneName) {
        LoadingManager* home = LoadingManager::instance;
        Node* bt = home ? home->PlayButton() : nullptr;
        if (home && home->IntroDone() && bt && bt->ActiveInHierarchy() && e.PickAt(bt->CanvasPosition()) == bt) return bt;
    }
    if (PlayManager::instance && PlayManager::instance->IsDialogShowing()) return Autoplay::OtherBlank(e);
    return nullptr;
}

struct KeyboardPlayer {
    FrontTestApp& app;
    int nKeys = 0;

    void Key(ink::Key k, bool bShift = false) {
        app.engine().PushKey(k, bShift);
        app.Frame();
        ++nKeys;
    }
    // The ring moves with the arrows until it sits on the button; then Enter.
    bool FocusAndPress(Node* bt) {
        const NodeRef ref = bt->Ref();
        const size_t nRing = app.engine().FocusRing().size();
        for (size_t i = 0; i <= nRing && ref.Get() && app.engine().Focused() != ref.Get(); ++i) Key(Key::Right);
        if (!ref.Get() || app.engine().Focused() != ref.Get()) return false;
        EXPECT_TRUE(app.engine().FocusRingShown());
        Key(Key::Enter);
        return true;
    }
    bool Step() {
        const std::string sWord = Autoplay::WordToLink();
        if (!sWord.empty()) {
            // Typed as the system composes it, in lower case, then Enter.
            app.engine().PushText(Lower(sWord));
            app.Frame();
            EXPECT_EQ(LinkLineController::instance->GetLinkedWord(), sWord);
            Key(Key::Enter);
            return true;
        }
        if (Node* bt = NextButton(app)) return FocusAndPress(bt);
        app.Frame();
        return false;
    }
};

struct TapPlayer {
    FrontTestApp& app;

    bool Step() {
        const std::string sWord = Autoplay::WordToLink();
        if (!sWord.empty()) {
            const auto listPath = Autoplay::WordPath(sWord);
            if (listPath.empty()) return false;
            for (Vec2 p : listPath) app.Tap(p);
            EXPECT_EQ(LinkLineController::instance->GetLinkedWord(), sWord);
            Node* tick = app.engine().FindNode("BtSubmit");
            EXPECT_TRUE(tick && tick->ActiveInHierarchy()) << "the tick waits beside the preview";
            if (tick) app.Tap(tick->CanvasPosition());
            return true;
        }
        if (Node* bt = NextButton(app)) {
            app.Tap(bt->CanvasPosition());
            return true;
        }
        app.Frame();
        return false;
    }
};

// Plays from the start scene until five levels are won; the player's steps must win them.
template <class Player>
void WinFiveLevels(FrontTestApp& app, Player& player) {
    app.Enter(kStartSceneName);
    const int nFrames = static_cast<int>(400.f / TestApp::kFrame);
    for (int i = 0; i < nFrames && app.data().HighestLevel() <= 5; ++i) player.Step();
    EXPECT_GE(app.data().HighestLevel(), 6);
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(app.data().IsLevelPassed(n)) << "level " << n;
}

TEST(PlayAnyWay, FiveLevelsWonWithTheKeyboardAlone) {
    FrontTestApp app(FromTheStart());
    KeyboardPlayer player{app};
    WinFiveLevels(app, player);
    EXPECT_GT(player.nKeys, 0);
    // Nothing but keys reached the game.
    EXPECT_FALSE(app.engine().GetInput().PointerHeld());
}

TEST(PlayAnyWay, FiveLevelsWonWithTapsAlone) {
    FrontTestApp app(FromTheStart());
    // The player's own choice, stored before this start; it holds for every level.
    app.prefs().SetInt("TapToLink", 1);
    TapPlayer player{app};
    WinFiveLevels(app, player);
}

}  // namespace
}  // namespace ink::test
