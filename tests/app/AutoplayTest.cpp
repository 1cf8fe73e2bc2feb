// The --autoplay bot plays the real scenes through the pointer queue, from the start
// scene, and hands over once it has won its levels.
#include <gtest/gtest.h>

#include <functional>

#include "TestApp.h"
#include "frontend/FrontTestApp.h"
#include "play/Pan.h"
#include "play/SelectLetter.h"
#include "state/DataManager.h"

namespace ink::test {
namespace {

GameTestApp::Options ShippedOptions() {
    GameTestApp::Options o;
    o.CreatePersistent = false;
    return o;
}

TEST(Autoplay, PlaysFromTheStartSceneAndStopsAfterItsLevels) {
    FrontTestApp app(ShippedOptions());
    Autoplay* bot = Autoplay::Create(app.engine(), 3);
    int nDone = 0;
    bot->WhenDone = [&] { ++nDone; };
    app.Enter(kStartSceneName);
    ASSERT_TRUE(app.RunUntil([&] { return bot->IsDone(); }, 180.f)) << "won " << bot->LevelsWon();
    EXPECT_EQ(nDone, 1);
    EXPECT_EQ(bot->LevelsWon(), 3);
    EXPECT_EQ(app.data().HighestLevel(), 4);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(app.data().IsLevelPassed(n)) << n;
    // Done means done: no more input.
    app.Advance(30.f);
    EXPECT_EQ(bot->LevelsWon(), 3);
    EXPECT_EQ(nDone, 1);
}

TEST(Autoplay, WordPathPicksOneTilePerLetterInWordOrder) {
    FrontTestApp app(ShippedOptions());
    app.CreatePersistent();
    app.data().SetCurrentLevel(3);  // a level without a lesson
    app.Enter(kPlaySceneName);
    ASSERT_TRUE(app.RunUntil([] { return !Autoplay::WordToLink().empty(); }, 10.f));
    const std::string sWord = Autoplay::WordToLink();
    const auto listPath = Autoplay::WordPath(sWord);
    ASSERT_EQ(listPath.size(), sWord.size());  // the shipped words are ASCII
    std::string sSpelled;
    for (size_t i = 0; i < listPath.size(); ++i) {
        HitResult hit = app.engine().PointQuery(listPath[i] / kCanvasPerWorld);
        ASSERT_TRUE(hit) << i;
        auto* letter = hit.Hit->GetBehaviourInParent<SelectLetter>();
        ASSERT_NE(letter, nullptr);
        sSpelled += letter->GetLetterValue();
        for (size_t k = 0; k < i; ++k) EXPECT_NE(listPath[k], listPath[i]) << "one tile used twice";
    }
    EXPECT_EQ(sSpelled, sWord);
    // A word the wheel cannot spell has no path.
    EXPECT_TRUE(Autoplay::WordPath(sWord + "QQ").empty());
}

// Which button the bot presses on a screen of dialogs: the first name in its order that
// a player could press there, whatever the tree order; never one in a hidden, faded,
// locked or still growing dialog, nor one under another dialog.
TEST(Autoplay, PressesTheFirstButtonOfItsOrderThatAPlayerCouldPress) {
    struct Case {
        const char* Name;
        std::function<void(Node* front, Node* back)> Set;  // front draws over back
        const char* Expected;  // the pressed dialog's name, or nullptr
    };
    const std::vector<Case> cases = {
        {"both shown: the earlier name wins", [](Node*, Node*) {}, "back"},
        {"the earlier name later in the tree",
         [](Node* front, Node* back) {
             back->Find("BtClose")->Name = "BtNext";
             front->Find("BtNext")->Name = "BtClose";
         },
         "front"},
        {"hidden", [](Node*, Node* back) { back->SetActive(false); }, "front"},
        {"faded out", [](Node*, Node* back) { back->Group.emplace().Alpha = 0.f; }, "front"},
        {"locked", [](Node*, Node* back) { back->Group.emplace().Interactable = false; }, "front"},
        {"popping in", [](Node*, Node* back) { back->Scale = {0.6f, 0.6f}; }, "front"},
        {"covered", [](Node* front, Node*) { front->Find("BtNext")->Position = {0, 0}; }, "front"},
        {"nothing to press", [](Node* front, Node* back) {
             front->SetActive(false);
             back->SetActive(false);
         }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TestApp app;
        Engine& e = app.engine();
        auto dialog = [&](const char* sName, const char* sButton, Vec2 at) {
            Node* root = e.CreateNode(sName);
            Node* bt = e.CreateNode(sButton, root);
            bt->Size = {200, 100};
            bt->Position = at;
            bt->Button.emplace();
            return root;
        };
        Node* back = dialog("back", "BtClose", {0, 0});  // first in tree order and in the bot's order
        Node* front = dialog("front", "BtNext", {0, 300});
        c.Set(front, back);
        app.Frame();
        Node* bt = Autoplay::FindProceedButton(e);
        if (!c.Expected) {
            EXPECT_EQ(bt, nullptr);
            continue;
        }
        ASSERT_NE(bt, nullptr);
        EXPECT_EQ(bt->Parent()->Name, c.Expected);
    }
}

// A game the bot cannot move on (here a scene with nothing to link or press) ends the
// run with a message and a non-zero code after a minute of game time, not never.
TEST(Autoplay, GivesUpWithAnErrorWhenNothingMovesOnForAMinute) {
    FrontTestApp app(ShippedOptions());
    app.engine().RegisterScene("Nothing", [](Engine& e) { e.CreateNode("Empty"); });
    Autoplay* bot = Autoplay::Create(app.engine(), 3);
    app.Enter("Nothing");
    Os::ClearQuitRequest();
    app.Advance(Autoplay::kStuckSeconds - 1.f);
    EXPECT_FALSE(bot->IsDone());
    EXPECT_EQ(Autoplay::ExitCode(), 0);
    app.Advance(2.f);
    EXPECT_TRUE(bot->IsDone());
    EXPECT_EQ(Autoplay::ExitCode(), 1);
    EXPECT_TRUE(Os::QuitRequested());
    Os::ClearQuitRequest();
}

}  // namespace
}  // namespace ink::test
