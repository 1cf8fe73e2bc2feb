// The side buttons in the real scene: Hint and Magic paid from stock and from coins,
// refused for lack of coins, Shuffle, the badges, reminders and the slides.
#include <gtest/gtest.h>

#include "PlaySceneTestApp.h"
#include "play/PropButtons.h"
#include "play/PropNotice.h"
#include "frontend/RewardVideoDialog.h"

namespace ink::test {

namespace {

// One row of the payment table: what the player owns before a single click, which two events that
// click must log in order, and what is left afterwards. Stock names the currency and also picks
// the expected effect, since a Hint row checks for one shown letter and a Magic row for a filled
// blank.
struct PropCase {
    const char* Name;
    const char* Button;
    Currency Stock;
    int nStock;
    int nGold;
    const char* Click;        // the click's own event
    const char* Pay;          // the paying event, or the refusal
    // What must be left after the click. HintFromCoins starts with 0 hints and 40 coins and pays
    // 30, so 0 and 10 remain; HintRefused has 29 coins, one short of the price, and keeps them.
    int nRemainStock;
    int nRemainGold;
};

class PropPayment : public testing::TestWithParam<PropCase> {};

}  // namespace

// Clicks one side button once, then checks the result from four sides: the event log, the notice,
// the blank and the badge. Stock is used before coins, so HintFromStock keeps its 100 coins, and a
// refusal must leave both amounts and the blank as they were.
TEST_P(PropPayment, PaysFromStockThenCoinsOrRefuses) {
    const PropCase& c = GetParam();
    PlaySceneApp app;
    for (PropType p : {PropType::Hint, PropType::Magic, PropType::Shuffle}) app.data().SetPropShow(p);
    app.data().SetCurrencyCount(c.Stock, c.nStock);
    app.data().SetCurrencyCount(Currency::Gold, c.nGold);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    // Taken before the click, because a filled blank stops being the one to fill and Chosen() may
    // then name another. The checks below must look at the blank that was paid for.
    SentenceWord* blank = app.Chosen();
    // Marks the end of the log so far, so the events of opening the level are not mistaken for
    // those of the click.
    size_t nFrom = app.analytics().Events().size();

    ASSERT_TRUE(app.Click(c.Button));
    app.Advance(0.1f);

    auto names = app.EventNamesSince(nFrom);
    // An assertion that stops the test, as the next two lines index the first two names.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], c.Click);
    EXPECT_EQ(names[1], c.Pay);
    const RecordedEvent* pay = app.analytics().Last(c.Pay);
    // With a start position of 0, rfind can match at index 0 alone, which makes this a test for a
    // prefix: "asset:lack:1001" gives true, "asset:add:2001" gives false.
    bool bRefused = std::string(c.Pay).rfind("asset:lack:", 0) == 0;
    // A refusal says why beside the button, on the screen, and goes by itself.
    PropNotice& notice = *app.Manager().Notice;
    EXPECT_EQ(notice.IsShown(), bRefused);
    if (bRefused) {
        EXPECT_EQ(app.TextField(pay, "reason"), c.Click);
        EXPECT_EQ(blank->GetHintCount(), 0);
        EXPECT_FALSE(blank->IsDone());
        EXPECT_EQ(notice.TextMessage->Text->Content, "Not enough coins");
        EXPECT_FALSE(notice.BtVideo->ActiveSelf()) << "this level offers no coin video";
        // Positions are measured from the middle of the canvas, so the panel is inside the screen
        // when its distance from the middle plus half its width is at most half the canvas width.
        const Vec2 at = notice.Panel->CanvasPosition(), size = notice.Panel->Size;
        EXPECT_LE(std::abs(at.x) + size.x / 2, kCanvasWidth / 2);
        // The button's centre must fall within the width of the panel, which still allows the
        // panel to be shifted inwards to stay on the screen.
        EXPECT_LT(std::abs(at.x - app.Find(c.Button)->CanvasPosition().x), size.x / 2) << "beside its button";
        app.Advance(PropNotice::kShowTime + 0.3f);
        EXPECT_FALSE(notice.IsShown());
    } else {
        EXPECT_EQ(app.TextField(pay, "reason"), c.Click);
        // The paying event tells which currency its "remain" field counts. HintFromCoins logs the
        // 10 coins left, while HintFromStock logs the 1 hint left.
        bool bCoins = std::string(c.Pay) == "asset:add:2001";
        EXPECT_EQ(app.IntField(pay, "remain"), bCoins ? c.nRemainGold : c.nRemainStock);
        if (c.Stock == Currency::Hint) {
            EXPECT_EQ(blank->GetHintCount(), 1);
        } else {
            EXPECT_TRUE(blank->IsDone());
        }
    }
    EXPECT_EQ(app.data().GetCurrencyCount(c.Stock), c.nRemainStock);
    EXPECT_EQ(app.data().GetCurrencyCount(Currency::Gold), c.nRemainGold);

    // The badge follows the stock: the count while any is owned, else the price.
    Prop* prop = app.Find(c.Button)->GetBehaviour<Prop>();
    EXPECT_EQ(prop->CountBg->ActiveSelf(), c.nRemainStock > 0);
    EXPECT_EQ(prop->CostBg->ActiveSelf(), c.nRemainStock <= 0);
    // The count's text matters only while its badge is up, so nothing is demanded of it once the
    // stock is 0.
    if (c.nRemainStock > 0) {
        EXPECT_EQ(prop->TextCount->Text->Content, std::to_string(c.nRemainStock));
    }
    // Read from the settings in use, so the badge is compared with the price that was really
    // charged. The text must be right even while the price badge is hidden behind the count.
    int nPrice = c.Stock == Currency::Hint ? app.data().HintCost : app.data().MagicCost;
    EXPECT_EQ(prop->TextCost->Text->Content, std::to_string(nPrice));
    EXPECT_FALSE(prop->FreeBg->ActiveSelf());
}

// HintCost 30, MagicCost 60 in the shipped settings.
INSTANTIATE_TEST_SUITE_P(
    Scene, PropPayment,
    testing::Values(PropCase{"HintFromStock", "BtHint", Currency::Hint, 2, 100, "level:click:lamp", "asset:add:1001", 1, 100},
                    PropCase{"HintFromCoins", "BtHint", Currency::Hint, 0, 40, "level:click:lamp", "asset:add:2001", 0, 10},
                    PropCase{"HintRefused", "BtHint", Currency::Hint, 0, 29, "level:click:lamp", "asset:lack:1001", 0, 29},
                    PropCase{"MagicFromStock", "BtMagic", Currency::Magic, 1, 100, "level:click:magic", "asset:add:1002", 0, 100},
                    PropCase{"MagicFromCoins", "BtMagic", Currency::Magic, 0, 60, "level:click:magic", "asset:add:2001", 0, 0},
                    PropCase{"MagicRefused", "BtMagic", Currency::Magic, 0, 59, "level:click:magic", "asset:lack:1002", 0, 59}),
    [](const testing::TestParamInfo<PropCase>& i) { return i.param.Name; });

// Covers two different reasons for a notice. Lack of coins can be helped by a video, so the notice
// carries a button for it; a blank with its letters all shown cannot, so there the button stays
// away.
TEST(PlaySceneProps, ARefusalOffersTheCoinVideoWhereTheLevelHasOneAndAFullHintSaysSo) {
    PlaySceneApp app;
    for (PropType p : {PropType::Hint, PropType::Magic}) app.data().SetPropShow(p);
    app.data().SetCurrencyCount(Currency::Magic, 0);
    app.data().SetCurrencyCount(Currency::Gold, 0);
    // With no coins, each hint has to come out of this stock, so it must be larger than the number
    // of letters in the chosen word.
    app.data().SetCurrencyCount(Currency::Hint, 20);
    app.StartLevel(20);  // a level with the flying video button
    // Confirms the choice of level first; if level 20 lost its flying button, the test would stop
    // here and not at the notice.
    ASSERT_TRUE(app.Shown("BtAd"));
    PropNotice& notice = *app.Manager().Notice;

    ASSERT_TRUE(app.Click("BtMagic"));
    ASSERT_TRUE(notice.IsShown());
    EXPECT_EQ(notice.TextMessage->Text->Content, "Not enough coins");
    ASSERT_TRUE(notice.BtVideo->ActiveInHierarchy());
    ASSERT_TRUE(app.Click("BtNoticeVideo"));
    EXPECT_FALSE(notice.IsShown());
    EXPECT_TRUE(app.Manager().m_dialogRewardVideo->IsShown()) << "the flying button's own offer";
    EXPECT_EQ(app.analytics().Count("level:click:video"), 1u);
    // The offer is closed and given half a second to leave before the Hint button is tapped.
    app.Manager().m_dialogRewardVideo->OnClickBtClose();
    app.Advance(0.5f);

    // Every letter shown: the next hint takes nothing and says so.
    SentenceWord* blank = app.Chosen();
    // One click for each letter. Hints do not finish the blank, so the same one stays chosen
    // through the loop, and the click that shows the last letter must still pass without a notice.
    for (int k = 0; k < blank->LetterCount(); ++k) {
        ASSERT_TRUE(app.Click("BtHint"));
        app.Advance(0.3f);
    }
    EXPECT_FALSE(notice.IsShown());
    // Read after the loop, so the comparison covers just the one click that has no letter left to
    // show.
    const int nHints = app.data().GetCurrencyCount(Currency::Hint);
    ASSERT_TRUE(app.Click("BtHint"));
    EXPECT_EQ(app.data().GetCurrencyCount(Currency::Hint), nHints);
    ASSERT_TRUE(notice.IsShown());
    EXPECT_EQ(notice.TextMessage->Text->Content, "Every letter is already shown");
    EXPECT_FALSE(notice.BtVideo->ActiveSelf());
}

// No frame is run between AddCurrency and the checks, so the badge has to be updated within that
// call and not by a later redraw.
TEST(PlaySceneProps, ARewardOfHintsSwapsThePriceBadgeForTheCountAtOnce) {
    PlaySceneApp app;
    app.data().SetPropShow(PropType::Hint);
    app.data().SetCurrencyCount(Currency::Hint, 0);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    Prop* hint = app.Manager().BtHint;
    EXPECT_TRUE(hint->CostBg->ActiveSelf());
    app.data().AddCurrency(Currency::Hint, 3, "test");
    EXPECT_TRUE(hint->CountBg->ActiveSelf());
    EXPECT_FALSE(hint->CostBg->ActiveSelf());
    EXPECT_EQ(hint->TextCount->Text->Content, "3");
}

// The coins are set to 0 so that a shuffle with a price could not go through. The letters are then
// compared twice: against their old positions to see a change, and against the set of places to
// see that none is new.
TEST(PlaySceneProps, ShuffleIsFreeAndMovesTheLettersToOtherPlaces) {
    PlaySceneApp app;
    app.data().SetPropShow(PropType::Shuffle);
    app.data().SetCurrencyCount(Currency::Gold, 0);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    Prop* shuffle = app.Manager().BtShuffle->GetBehaviour<Prop>();
    EXPECT_FALSE(shuffle->CountBg->ActiveSelf());
    EXPECT_FALSE(shuffle->CostBg->ActiveSelf());

    // Lists positions in the order GetShownLetters gives them, so two lists are equal only when
    // each index has the same position as before.
    auto places = [&] {
        std::vector<std::pair<float, float>> v;
        for (SelectLetter* l : Pan::instance->GetShownLetters())
            v.emplace_back(l->GetNode()->Position.x, l->GetNode()->Position.y);
        return v;
    };
    auto before = places();
    bool bMoved = false;
    // A shuffle may draw the same arrangement; a few in a row will not all do so.
    for (int k = 0; k < 4 && !bMoved; ++k) {
        ASSERT_TRUE(app.Click("BtShuffle"));
        // Lets the letters arrive before they are read; one caught between two places would count
        // as moved and then fail the check on known places.
        app.Advance(0.6f);
        bMoved = places() != before;
    }
    EXPECT_TRUE(bMoved);
    // The letters keep the wheel's places, only who stands where changes.
    for (auto [x, y] : places()) {
        bool bKnown = false;
        // Accepts a place when both axes are within half a unit: with an old x of 100, 100.4
        // matches and 100.6 does not.
        for (auto [bx, by] : before) bKnown |= std::abs(bx - x) < 0.5f && std::abs(by - y) < 0.5f;
        EXPECT_TRUE(bKnown) << "a letter stands at (" << x << ", " << y << ")";
    }
    // The loop ends at the first change, so the number of clicks is anywhere from one to four.
    EXPECT_GE(app.analytics().Count("level:click:brush"), 1u);
    EXPECT_EQ(app.analytics().Count("asset:add:2001"), 0u);
    // The word still links after the shuffle.
    app.Link("FRIENDS");
    EXPECT_TRUE(app.Region().GetBlankWord(0)->IsDone());
}

TEST(PlaySceneProps, SideButtonsSlideInFromTheirEdgesAndOutAtTheWin) {
    PlaySceneApp app;
    for (PropType p : {PropType::Hint, PropType::Magic, PropType::Shuffle}) app.data().SetPropShow(p);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    // StartLevel has already waited 1.5 s, longer than the 1.1 s of delay and slide, so these are
    // the resting places. They are copied as values and outlast the reload below.
    Vec2 hintRest = app.Find("BtHint")->Position, magicRest = app.Find("BtMagic")->Position;
    EXPECT_GT(hintRest.x, 0) << "Hint rests on the right";
    EXPECT_LT(magicRest.x, 0) << "Magic rests on the left";

    // A fresh start: pushed off their edges while waiting, at rest 0.3 s after the 0.8 s delay.
    app.engine().LoadScene(kPlaySceneName);
    app.Frame();
    // Looked up again after the reload, since the scene is built anew and pointers to the former
    // nodes must not be used.
    Node* hint = app.Find("BtHint");
    Node* magic = app.Find("BtMagic");
    // At 0.5 s the 0.8 s delay is still running; the next step brings the total to 1.2 s, just
    // past the end of the slide at 1.1 s.
    app.Advance(0.5f);
    EXPECT_FLOAT_EQ(hint->Position.x, hintRest.x + 130);
    EXPECT_FLOAT_EQ(magic->Position.x, magicRest.x - 130);
    app.Advance(0.7f);
    EXPECT_FLOAT_EQ(hint->Position.x, hintRest.x);
    EXPECT_FLOAT_EQ(magic->Position.x, magicRest.x);

    // The win slides them out at once.
    app.Advance(0.5f);
    app.LinkChosen();
    app.LinkChosen();
    // Linked without the 1.6 s wait of LinkChosen, so that the buttons are read 0.35 s after the
    // win, right after a 0.3 s slide.
    app.Link("SOUL");
    app.Advance(0.35f);
    EXPECT_FLOAT_EQ(hint->Position.x, hintRest.x + 130);
    EXPECT_FLOAT_EQ(magic->Position.x, magicRest.x - 130);
}

// Guards against a jump when a slide is cut short. Hide must add its 130 to the button's present
// place: stopped at rest + 60, the button ends at rest + 190 and not at rest + 130.
TEST(PlaySceneProps, ASlideOutDuringTheSlideInMovesFromWhereTheButtonIs) {
    PlaySceneApp app;
    app.data().SetPropShow(PropType::Hint);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    Node* hint = app.Find("BtHint");
    Vec2 rest = hint->Position;
    auto& buttons = *PropButtons::instance;
    buttons.ShowAnim(0.f);
    // Half of the 0.3 s slide, so the button is between its two ends; the two checks below confirm
    // that before Hide is called.
    app.Advance(0.15f);
    float fMid = hint->Position.x;
    EXPECT_GT(fMid, rest.x);
    EXPECT_LT(fMid, rest.x + 130);
    buttons.Hide(0.f);
    app.Advance(0.4f);
    EXPECT_NEAR(hint->Position.x, fMid + 130, 3.f);
}

// Both reminders start together, then Hint's is started again at 0.6 s. That sets their ends
// apart, at 2.8 s for Magic and 3.4 s for Hint, and shows that a second call begins the full time
// anew.
TEST(PlaySceneProps, RemindersThrobMagicAndWobbleHintForTwoPointEightSeconds) {
    PlaySceneApp app;
    for (PropType p : {PropType::Hint, PropType::Magic}) app.data().SetPropShow(p);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    Prop* magic = app.Manager().BtMagic;
    Prop* hint = app.Manager().BtHint;
    magic->RemindProp();
    hint->RemindProp();
    app.Advance(0.2f);
    EXPECT_NEAR(magic->Img->Scale.x, 1.15f, 0.02f);
    EXPECT_NEAR(hint->Img->Rotation, -20.f, 1.f);
    app.Advance(0.4f);
    EXPECT_NEAR(magic->Img->Scale.x, 0.85f, 0.02f);
    EXPECT_NEAR(hint->Img->Rotation, 20.f, 1.f);
    // A second reminder restarts from where the icon is.
    hint->RemindProp();
    EXPECT_FLOAT_EQ(hint->Img->Rotation, 0.f);
    // Now at 2.85 s: Magic's 2.8 s are over, while Hint has run for 2.25 s since its second start.
    // The last step takes Hint to 2.85 s as well.
    app.Advance(2.25f);
    EXPECT_NEAR(magic->Img->Scale.x, 1.f, 0.01f);
    EXPECT_FALSE(magic->IsReminding());
    EXPECT_TRUE(hint->IsReminding());
    app.Advance(0.6f);
    EXPECT_NEAR(hint->Img->Rotation, 0.f, 0.01f);
    EXPECT_FALSE(hint->IsReminding());
}

}  // namespace ink::test
