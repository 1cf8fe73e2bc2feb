// The video offer: what each way out of it pays, and which of its actions runs.
#include <gtest/gtest.h>

#include "RewardTestApp.h"
#include "content/TextIds.h"

namespace ink::test {
namespace {

// One table over both offers and every way out. Credited is counted from before the
// offer opened; Shown is the amount on the reward dialog (0: none shown).
TEST(RewardVideoDialog, EachWayOutPaysWhatTheOfferSays) {
    using V = RewardApp::Video;
    // A row's Credited and Shown can differ: a double offer pays its base on opening, even if the
    // player then closes it and no reward dialog appears.
    struct Case {
        const char* Name;
        bool Double;
        const char* Button;  // "BtWatch", "BtNo" or "BtClose"
        V Outcome;
        int Credited;
        int Shown;
        int Actions;      // close actions run, counted after the reward dialog closed
        bool OfferOpen;
    };
    // With a base of 50, a watched double offer pays 50 on opening and 50 for the video, and the
    // reward dialog shows the sum, 100. Declining keeps and shows the first 50. A second
    // completion report must add nothing, so that row equals the one above it.
    const std::vector<Case> cases = {
        {"double, watched", true, "BtWatch", V::Complete, 100, 100, 1, false},
        {"double, reported twice", true, "BtWatch", V::CompleteTwice, 100, 100, 1, false},
        {"double, declined", true, "BtNo", V::Refuse, 50, 50, 1, false},
        {"double, no video ready", true, "BtWatch", V::Refuse, 50, 0, 0, true},
        {"double, closed", true, "BtClose", V::Refuse, 50, 0, 0, false},
        {"plain, watched", false, "BtWatch", V::Complete, 50, 50, 1, false},
        {"plain, declined", false, "BtNo", V::Refuse, 0, 0, 1, false},
        {"plain, no video ready", false, "BtWatch", V::Refuse, 0, 0, 0, true},
        {"plain, closed", false, "BtClose", V::Refuse, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RewardApp app;
        app.Outcome = c.Outcome;
        const int nBefore = app.Coins();
        int nActions = 0;
        app.Offer().Show(c.Double ? VideoType::Level : VideoType::Fly, 50, c.Double, [&] { ++nActions; });
        app.Advance(0.7f);
        EXPECT_EQ(app.TextIn(app.Offer(), "TextCount"), "50");
        // Checked before any button is tapped, which separates the base paid by Show from what the
        // button pays.
        EXPECT_EQ(app.Coins(), nBefore + (c.Double ? 50 : 0));
        ASSERT_TRUE(app.ClickIn(app.Offer(), c.Button));
        EXPECT_EQ(app.Coins(), nBefore + c.Credited);
        EXPECT_EQ(app.Offer().IsShown(), c.OfferOpen);
        EXPECT_EQ(app.Reward().IsShown(), c.Shown != 0);
        if (std::string(c.Button) == "BtWatch") {
            // Comparing the whole list proves that one tap makes exactly one request, filed under
            // the placement of the offer's video type.
            EXPECT_EQ(app.Requests, std::vector<std::string>{c.Double ? "levelbox" : "pic_icon"});
        }
        if (c.Shown != 0) {
            EXPECT_EQ(app.CoinTileText(), std::to_string(c.Shown));
            // The count starts where it stood before the coins on show.
            EXPECT_EQ(app.TextIn(app.Reward(), "TextGold"), std::to_string(nBefore + c.Credited - c.Shown));
            EXPECT_EQ(nActions, 0) << "the action waits for the reward dialog";
            app.Advance(0.7f);
            ASSERT_TRUE(app.ClickIn(app.Reward(), "BtClose"));
            app.Advance(2.f);
            EXPECT_FALSE(app.Reward().IsShown());
            EXPECT_EQ(app.TextIn(app.Reward(), "TextGold"), std::to_string(nBefore + c.Credited));
        }
        // Rows without a reward dialog are counted straight after the tap, the others once that
        // dialog has closed. Closing the offer, or finding no video, must leave the action unrun.
        EXPECT_EQ(nActions, c.Actions);
        // Repeated after the reward dialog has come and gone, to prove that showing the coins does
        // not credit them a second time.
        EXPECT_EQ(app.Coins(), nBefore + c.Credited);
    }
}

// Both kinds of offer must log the same single event of 50, although the double one raises the
// balance by 100 in total.
TEST(RewardVideoDialog, OnlyTheWatchedVideoIsCreditedWithTheGiftReason) {
    for (bool bDouble : {true, false}) {
        SCOPED_TRACE(bDouble ? "double" : "plain");
        RewardApp app;
        app.Outcome = RewardApp::Video::Complete;
        app.Offer().Show(VideoType::Level, 50, bDouble);
        app.Advance(0.7f);
        ASSERT_TRUE(app.ClickIn(app.Offer(), "BtWatch"));
        // The double offer's base amount is credited without a reason, so it logs nothing.
        EXPECT_EQ(app.analytics().Count("asset:add:2001"), 1u);
        const RecordedEvent* e = app.analytics().Last("asset:add:2001");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Fields.Find("reason")->Text(), "settlement:gift");
        EXPECT_EQ(e->Fields.Find("amount")->Int(), 50);
    }
}

// A double offer has already changed the balance when it is closed, so the counter must catch up
// then. Closing a plain offer has paid nothing and must not trigger a refresh.
TEST(RewardVideoDialog, ClosingADoubleOfferRefreshesTheCoinCounter) {
    for (bool bDouble : {true, false}) {
        SCOPED_TRACE(bDouble ? "double" : "plain");
        RewardApp app;
        int nRefreshed = 0;
        app.data().RefreshGoldCountHook = [&] { ++nRefreshed; };
        app.Offer().Show(VideoType::Level, 50, bDouble);
        EXPECT_EQ(nRefreshed, 0) << "the base amount is credited quietly";
        app.Advance(0.7f);
        ASSERT_TRUE(app.ClickIn(app.Offer(), "BtClose"));
        EXPECT_EQ(nRefreshed, bDouble ? 1 : 0);
        // The hook refers to nRefreshed, which is destroyed before app at the end of each pass, so
        // it is cleared while the counter still exists.
        app.data().RefreshGoldCountHook = nullptr;
    }
}

// The same dialog is shown twice, double first, so the plain showing must also undo what the
// double one set, including the hidden explanation.
TEST(RewardVideoDialog, LabelsFollowTheKindOfOffer) {
    RewardApp app;
    // Expected labels come from the text table by id, so rewording the content does not break the
    // test.
    auto text = [&](int nId) { return app.language().GetTextById(nId); };
    app.Offer().Show(VideoType::Level, 50, true);
    EXPECT_FALSE(app.Offer().Multi_Explain->ActiveSelf());
    EXPECT_EQ(app.Offer().Multi_Watch->Text->Content, text(TextId::VideoDoubleWatch));
    EXPECT_EQ(app.Offer().Multi_No->Text->Content, text(TextId::VideoDoubleDecline));
    app.Offer().Hide();
    app.Offer().Show(VideoType::Fly, 30, false);
    EXPECT_TRUE(app.Offer().Multi_Explain->ActiveSelf());
    EXPECT_EQ(app.Offer().Multi_Watch->Text->Content, text(TextId::VideoWatch));
    EXPECT_EQ(app.Offer().Multi_No->Text->Content, text(TextId::VideoDecline));
    EXPECT_EQ(app.TextIn(app.Offer(), "TextCount"), "30");
}

// The payment must not depend on the dialogs that asked for the video. It goes to the app's data,
// which outlives the scene, while the reward dialog and the close action are dropped with it.
TEST(RewardVideoDialog, AVideoEndingAfterItsSceneIsGonePaysButShowsNothing) {
    RewardApp app("Loading");
    app.Outcome = RewardApp::Video::Hold;
    const int nBefore = app.Coins();
    int nActions = 0;
    app.Offer().Show(VideoType::Fly, 50, false, [&] { ++nActions; });
    app.Advance(0.7f);
    ASSERT_TRUE(app.ClickIn(app.Offer(), "BtWatch"));
    // Proves that the request got through and was kept; calling an empty std::function below would
    // throw.
    ASSERT_TRUE(app.Held);
    app.engine().LoadScene("Play");
    app.Frame();
    // The completion runs only after the new scene is loaded and has had a frame, so Reward()
    // below resolves to the dialog of "Play".
    app.Held();
    EXPECT_EQ(app.Coins(), nBefore + 50);
    EXPECT_FALSE(app.Reward().IsShown()) << "the new scene's dialog is not the one the video was watched from";
    EXPECT_EQ(nActions, 0) << "whoever waited went with its scene";
}

}  // namespace
}  // namespace ink::test
