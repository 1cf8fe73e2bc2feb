// The --autoplay bot plays the real scenes through the pointer queue, from the start
// scene, and hands over once it has won its levels.
#include <gtest/gtest.h>

#include "frontend/FrontTestApp.h"
#include "play/Pan.h"
#include "play/SelectLetter.h"
#include "state/DataManager.h"

namespace ink::test {
namespace {

GameTestApp::Options ShippedContent() {
    GameTestApp::Options o;
    o.CreatePersistent = false;
    return o;
}

TEST(Autoplay, PlaysFromTheStartSceneAndStopsAfterItsLevels) {
    FrontTestApp app(ShippedContent());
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
    FrontTestApp app(ShippedContent());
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

// A game the bot cannot move on (here a scene with nothing to link or press) ends the
// run with a message and a non-zero code after a minute of game time, not never.
TEST(Autoplay, GivesUpWithAnErrorWhenNothingMovesOnForAMinute) {
    FrontTestApp app(ShippedContent());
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
